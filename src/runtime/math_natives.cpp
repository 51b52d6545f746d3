// The mathematical and conversion natives of classes.lang.Object: type tests,
// valueOf, the clock, the random generator, whole-degree sine and cosine, the
// approximate angle, distances, roots and rounding.
#include <charconv>
#include <cstdlib>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <string_view>

#include "convert.h"
#include "errors.h"
#include "msg.h"
#include "natives.h"
#include "class_record.h"

namespace mevok {


namespace {

// --- Random generator -------------------------------------------------------

constexpr uint32_t kRandomMultiplier = 48828125;
constexpr uint32_t kRandomRange = 1u << 30;  // next gives 30 bits

uint32_t NextRandom() {
  gRuntime.randomState = (gRuntime.randomState * kRandomMultiplier) & (kRandomRange - 1);
  return gRuntime.randomState;
}

// An integer in [0, n) for n > 0: the rejection scheme on 30-bit draws; a
// range beyond 2^30 (where 2^30 div n would be 0) takes two draws at once.
int32_t RandomBelow(int32_t n) {
  if (static_cast<uint32_t>(n) <= kRandomRange) {
    // Each result owns c consecutive draws. For n = 10, c is 107374182, so draws from 1073741820
    // up give q = 10, which is out of range, and are drawn again.
    uint32_t c = kRandomRange / static_cast<uint32_t>(n);
    uint32_t q;
    do q = NextRandom() / c;
    while (q >= static_cast<uint32_t>(n));
    return static_cast<int32_t>(q);
  }
  constexpr uint64_t kWide = uint64_t{1} << 60;
  uint64_t c = kWide / static_cast<uint64_t>(n);
  uint64_t q;
  do {
    // Drawn in a statement of its own: the operands of | have no fixed evaluation order, and
    // swapped halves would give another number for the same seed.
    uint64_t high = NextRandom();
    q = ((high << 30) | NextRandom()) / c;
  } while (q >= static_cast<uint64_t>(n));
  return static_cast<int32_t>(q);
}

// --- Sine and cosine of whole degrees ---------------------------------------

struct TDegreeTables {
  // Entry i belongs to i degrees, so an angle must first be brought into 0 to 359, as DegreeIndex
  // does.
  double sine[360];
  double cosine[360];
  TDegreeTables() {
    for (int i = 0; i < 360; ++i) {
      double a = i * std::numbers::pi / 180.0;
      sine[i] = std::sin(a);
      cosine[i] = std::cos(a);
    }
  }
};
const TDegreeTables kDegrees;

// Fractions are dropped; negative angles count back from 360.
int DegreeIndex(const TValue& v) {
  // Held in 64 bits so that even the smallest 32-bit integer can be negated.
  int64_t n = ToInt(v);
  // -90 becomes 270; -360 becomes 360 here, which the last modulo turns into 0.
  if (n < 0) n = 360 - ((-n) % 360);
  return static_cast<int>(n % 360);
}

// Direction of (x, y) in degrees, linear between the multiples of 45.
float Angle(double x, double y) {
  // The origin has no direction; x = 1 gives it an angle of about 0 and prevents 0 / 0 below.
  if (std::fabs(x) < 0.0001 && std::fabs(y) < 0.0001) x = 1;
  double sign = 1;
  // The lower half-plane is mirrored onto the upper one and the sign put back at the end, so
  // results run from -180 to 180.
  if (!(y >= 0)) {
    y = std::fabs(y);
    sign = -1;
  }
  double a;
  // The coordinate of larger magnitude is the divisor, which keeps the ratio within 1: (2, 1)
  // gives 22.5, (-1, 1) gives 135, and (-2, -1) gives 157.5 before the sign.
  if (x > 0)
    a = x > y ? y / x * 45 : 90 - x / y * 45;
  else
    a = -x > y ? 180 - y / (-x) * 45 : 90 + (-x) / y * 45;
  return static_cast<float>(a * sign);
}

// --- valueOf ----------------------------------------------------------------

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t SkipDigits(std::string_view s, std::size_t i) {
  while (i < s.size() && IsDigit(s[i])) ++i;
  return i;
}

enum class TNumberForm { None, Float, Integer };

// /^-?[0-9]*\.[0-9]+$/ -> Float, /^-?[0-9]+$/ -> Integer. As in Perl, "$" also
// matches before a final newline, which is then not part of the number.
TNumberForm NumberForm(std::string_view& s) {
  // This shortens the caller's view too, so the parser called next does not see the newline.
  if (!s.empty() && s.back() == '\n') s.remove_suffix(1);
  std::size_t i = !s.empty() && s[0] == '-' ? 1 : 0;
  std::size_t intEnd = SkipDigits(s, i);
  // An empty text or a lone "-" ends here without digits and is None.
  if (intEnd == s.size()) return intEnd > i ? TNumberForm::Integer : TNumberForm::None;
  if (s[intEnd] != '.') return TNumberForm::None;
  std::size_t fracEnd = SkipDigits(s, intEnd + 1);
  // Digits may be missing before the point but not after it: "-.5" is Float, "5." is None.
  return fracEnd > intEnd + 1 && fracEnd == s.size() ? TNumberForm::Float : TNumberForm::None;
}

float FloatValue(std::string_view s) {
  float x = 0;
#if __cpp_lib_to_chars >= 201611L
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), x);
  if (ec != std::errc::result_out_of_range) return x;
#else
  // Without floating-point from_chars (the web build's C++ library).
  std::string text(s);
  errno = 0;
  x = std::strtof(text.c_str(), nullptr);
  if (errno != ERANGE) return x;
#endif
  // Without an exponent only a long integer part overflows; a long run of
  // zeros after the point underflows.
  bool negative = s[0] == '-';
  bool large = false;
  for (char c : s.substr(0, s.find('.')))
    if (c >= '1' && c <= '9') large = true;
  float magnitude = large ? std::numeric_limits<float>::infinity() : 0.0f;
  return negative ? -magnitude : magnitude;
}

// The value of a text of the integer form; too large for 32 bits is an error.
int32_t IntegerValue(std::string_view s, const std::string& text) {
  bool negative = s[0] == '-';
  int64_t n = 0;
  // The negative side reaches one further: -2147483648 is accepted, 2147483648 is not.
  const int64_t limit = negative ? int64_t{1} << 31 : (int64_t{1} << 31) - 1;
  for (char c : s.substr(negative ? 1 : 0)) {
    n = n * 10 + (c - '0');
    // Checked after each digit, so n is within the limit before the next step and cannot overflow
    // 64 bits, however long the text.
    if (n > limit) throw ERuntimeError("'" + text + Msg("' is not a valid integer value"));
  }
  return static_cast<int32_t>(negative ? -n : n);
}

// --- Natives -----------------------------------------------------------------

void NativeIsInt(TValue* result, int32_t argc, int32_t) {
  // Without an argument *result stays as it was; the other natives that require arguments do the
  // same.
  if (argc < 1) return;
  MoveInto(*result, TValue::Int(NativeArg(result, 1)->tag == vtInt ? 1 : 0));
}

void NativeIsFloat(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  MoveInto(*result, TValue::Int(NativeArg(result, 1)->tag == vtFloat ? 1 : 0));
}

void NativeValueOf(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  std::string text = TextArg(result, 1);
  std::string_view s = text;
  switch (NumberForm(s)) {
    case TNumberForm::Float:
      MoveInto(*result, TValue::Float(FloatValue(s)));
      break;
    case TNumberForm::Integer:
      MoveInto(*result, TValue::Int(IntegerValue(s, text)));
      break;
    case TNumberForm::None:
      MoveInto(*result, TValue::Null());
      break;
  }
}

void NativeGetTime(TValue* result, int32_t, int32_t) {
  auto since = std::chrono::steady_clock::now().time_since_epoch();
  auto count = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
  MoveInto(*result, TValue::Int(static_cast<int32_t>(static_cast<uint32_t>(count))));
}

void NativeRandomize(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  gRuntime.randomState = (static_cast<uint32_t>(IntArg(result, 1)) & 0xFFFFFF) ^ kRandomSeed;
}

void NativeRnd(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) {
    MoveInto(*result, TValue::Float(static_cast<float>(NextRandom() / static_cast<double>(kRandomRange))));
    return;
  }
  int32_t n = IntArg(result, 1);
  MoveInto(*result, TValue::Int(n > 0 ? RandomBelow(n) : 0));
}

void NativeSin(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  MoveInto(*result, TValue::Float(static_cast<float>(kDegrees.sine[DegreeIndex(*NativeArg(result, 1))])));
}

void NativeCos(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  MoveInto(*result, TValue::Float(static_cast<float>(kDegrees.cosine[DegreeIndex(*NativeArg(result, 1))])));
}

void NativeAngle(TValue* result, int32_t argc, int32_t) {
  if (argc < 2) return;
  MoveInto(*result, TValue::Float(Angle(FloatArg(result, 1), FloatArg(result, 2))));
}

void NativeDist(TValue* result, int32_t argc, int32_t) {
  if (argc < 2) return;
  double x = FloatArg(result, 1);
  double y = FloatArg(result, 2);
  MoveInto(*result, TValue::Float(static_cast<float>(std::sqrt(x * x + y * y))));
}

void NativeSqrt(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  double x = FloatArg(result, 1);
  MoveInto(*result, x < 0 ? TValue::Null() : TValue::Float(static_cast<float>(std::sqrt(x))));
}

void NativeTrunc(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  MoveInto(*result, TValue::Int(TruncToInt(FloatArg(result, 1))));
}

void NativeFloor(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  MoveInto(*result, TValue::Int(TruncToInt(std::floor(static_cast<double>(FloatArg(result, 1))))));
}

}  // namespace

// Pairs each script name with its function; no argument count is stored, which is why the natives
// test argc themselves.
constexpr TNativeBinding kObjectMathBindings[] = {
    {"isInt", NativeIsInt}, {"isFloat", NativeIsFloat}, {"valueOf", NativeValueOf},
    {"getTime", NativeGetTime}, {"_n_randomize", NativeRandomize}, {"rnd", NativeRnd}, {"sin", NativeSin},
    {"cos", NativeCos}, {"angle", NativeAngle}, {"dist", NativeDist}, {"sqrt", NativeSqrt},
    {"trunc", NativeTrunc}, {"floor", NativeFloor}};

const TNativeTable kObjectMathNatives = {"classes.lang.Object", kObjectMathBindings};

}  // namespace mevok
