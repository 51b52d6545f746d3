/*
 * Converts script values to text, integers and floats, and compares them. TNumberText writes a
 * number into its own fixed buffer, and TextOf, SourceText and Compare's text comparison take
 * their number text from there. No conversion reports an error: a value without a numeric meaning
 * becomes 0, and values that cannot be matched compare as 1.
 */
#include "convert.h"

#include <charconv>
#include <cstdio>
#include <cmath>

#include "hostobject.h"
#include "names.h"
#include "class_record.h"
#include "string_body.h"

namespace mevok {

TNumberText::TNumberText(int32_t n) {
  // Two digits at a time from the last, at the end of the buffer.
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  char* end = bytes_ + sizeof bytes_;
  char* p = end;
  // Negating as unsigned also handles the smallest integer, whose magnitude 2147483648 does not
  // fit in int32_t.
  uint32_t u = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
  // For -1234 this writes 34 and leaves 12, which is written below as one pair before the sign.
  // The text ends at the buffer's end, so start_ is needed to find it.
  while (u >= 100) {
    uint32_t pair = u % 100;
    u /= 100;
    p -= 2;
    p[0] = kPairs[2 * pair];
    p[1] = kPairs[2 * pair + 1];
  }
  if (u >= 10) {
    p -= 2;
    p[0] = kPairs[2 * u];
    p[1] = kPairs[2 * u + 1];
  } else {
    *--p = static_cast<char>('0' + u);
  }
  if (n < 0) *--p = '-';
  start_ = static_cast<uint8_t>(p - bytes_);
  size_ = static_cast<uint8_t>(end - p);
}

TNumberText::TNumberText(float x) {
  double v = x;
  std::string_view special;
  if (std::isnan(v))
    special = "NAN";
  else if (std::isinf(v))
    special = v > 0 ? "INF" : "-INF";
  else if (v == 0)
    special = "0";
  if (!special.empty()) {
    size_ = static_cast<uint8_t>(special.copy(bytes_, special.size()));
    return;
  }
  // [-]d.dddddddddddddde[+-]xx: the 15 digits and the exponent.
  char sci[32];
#if __cpp_lib_to_chars >= 201611L
  // One digit before the point and 14 after it make 15. The float 0.1 gives 1.00000001490116e-01,
  // which ends up as 0.100000001490116.
  const char* end = std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific, 14).ptr;
#else
  // A C++ library without floating-point to_chars (the web build's): the C
  // library's, which rounds the same way.
  const char* end = sci + std::snprintf(sci, sizeof sci, "%.14e", v);
#endif
  const char* p = sci;
  bool negative = *p == '-';
  if (negative) ++p;
  char digits[15];
  int count = 0;
  for (; *p != 'e'; ++p)
    if (*p != '.') digits[count++] = *p;
  ++p;
  bool negativeExponent = *p == '-';
  int exponent = 0;
  // Starts after the sign because from_chars does not accept a plus.
  std::from_chars(p + 1, end, exponent);
  if (negativeExponent) exponent = -exponent;
  while (count > 1 && digits[count - 1] == '0') --count;

  char* out = bytes_;
  auto zeros = [&out](int n) {
    for (; n > 0; --n) *out++ = '0';
  };
  auto copy = [&out, &digits](int from, int to) {
    for (int i = from; i < to; ++i) *out++ = digits[i];
  };
  if (negative) *out++ = '-';
  // Two to the 50th has exponent 15 and becomes 1.12589990684262E15. The longest results, such as
  // a negative number with exponent -5, take 22 characters and fit the buffer.
  if (exponent >= 15 || std::fabs(v) < 0.00001) {
    // Scientific: d.ddddE[-]x
    *out++ = digits[0];
    if (count > 1) {
      *out++ = '.';
      copy(1, count);
    }
    *out++ = 'E';
    out = std::to_chars(out, bytes_ + sizeof bytes_, exponent).ptr;
  } else if (exponent < 0) {
    *out++ = '0';
    *out++ = '.';
    // 0.0078125 has exponent -3 and digits 78125, so two zeros follow the point.
    zeros(-exponent - 1);
    copy(0, count);
  } else if (count <= exponent + 1) {
    // 1500 has digits 15 and exponent 3, so two zeros are added.
    copy(0, count);
    zeros(exponent + 1 - count);
  } else {
    // 12.5 has digits 125 and exponent 1: two digits go before the point and one after.
    copy(0, exponent + 1);
    *out++ = '.';
    copy(exponent + 1, count);
  }
  size_ = static_cast<uint8_t>(out - bytes_);
}

std::string FloatText(float x) { return std::string(TNumberText(x).View()); }

int32_t TruncToInt(double x) {
  // Only NaN differs from itself.
  if (!(x == x)) return 0;
  double t = std::trunc(x);
  // Larger values would make the cast to int64_t undefined. Within the limit the low 32 bits are
  // kept, so 4294967301 becomes 5.
  if (t >= 9.2e18 || t <= -9.2e18) return 0;
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(t))));
}

static std::string TextOfDepth(const TValue& v, int depth) {
  switch (v.tag) {
    case vtNull: return "null";
    case vtInt: return std::string(TNumberText(v.i).View());
    case vtFloat: return FloatText(v.f);
    case vtObject: {
      TScriptObject* o = v.obj();
      if (IsString(o)) return std::string(StringText(o));
      return o->Class()->name + "@" + std::to_string(o->Handle());
    }
    case vtRef:
      // Stops references that lead back to themselves: such a value prints nine opening brackets,
      // then the dots.
      if (depth > 8) return "[...]";
      return "[" + TextOfDepth(*v.target(), depth + 1) + "]";
    case vtNative: {
      THostObject* h = HostOf(v);
      return h ? h->TypeName() : "TObject";
    }
    case vtError: return "Error #" + std::to_string(v.i);
    case vtUnset: return "Variable" + NameOf(v.i);
  }
  return "";
}

std::string TextOf(const TValue& v) { return TextOfDepth(v, 0); }

// Every object gives 1, strings included: their text is not parsed. ToFloat gives 0 for the same
// objects.
int32_t ToInt(const TValue& v) {
  switch (v.tag) {
    case vtInt: return v.i;
    case vtFloat: return TruncToInt(v.f);
    case vtObject: return 1;
    default: return 0;
  }
}

float ToFloat(const TValue& v) {
  switch (v.tag) {
    case vtInt: return static_cast<float>(v.i);
    case vtFloat: return v.f;
    default: return 0.0f;
  }
}

std::string SourceText(const TValue& v) {
  if (v.tag == vtObject) {
    if (IsString(v.obj())) return "\"" + std::string(StringText(v.obj())) + "\"";
    return "objectFromID(" + std::to_string(v.obj()->Handle()) + ")";
  }
  // TextOf would write the variable's name here.
  if (v.tag == vtUnset) return "";
  return TextOf(v);
}

// The left value's tag picks the rule. A string "12" on the left equals the integer 12 through its
// text, while the integer on the left gives 1 against any string.
float Compare(const TValue& l, const TValue& r) {
  switch (l.tag) {
    case vtNull:
    case vtUnset: return (r.tag == vtNull || r.tag == vtUnset) ? 0.0f : 1.0f;
    case vtInt:
      // Subtracting as integers keeps equality exact: 16777217 and 16777216 differ by 1, though
      // both become the same float. Unsigned arithmetic makes overflow wrap instead of being
      // undefined.
      if (r.tag == vtInt) return static_cast<float>(static_cast<int32_t>(static_cast<uint32_t>(l.i) - static_cast<uint32_t>(r.i)));
      if (r.tag == vtFloat) return static_cast<float>(l.i) - r.f;
      return 1.0f;
    case vtFloat:
      if (r.tag == vtInt) return l.f - static_cast<float>(r.i);
      if (r.tag == vtFloat) return l.f - r.f;
      return 1.0f;
    case vtObject:
      if (IsString(l.obj())) {
        // Two strings compare their texts as they are; anything else by its text form.
        if (TScriptObject* rs = StringOf(r)) return StringText(l.obj()) == StringText(rs) ? 0.0f : 1.0f;
        return StringText(l.obj()) == TextOf(r) ? 0.0f : 1.0f;
      }
      // Objects other than strings are equal only when both sides refer to the same one.
      return (r.tag == vtObject && r.ref == l.ref) ? 0.0f : 1.0f;
    default: return 1.0f;
  }
}

}  // namespace mevok
