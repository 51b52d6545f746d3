// The standard conversions of values: text form, integer, float, truth,
// source-text form and the comparison difference.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "value.h"

namespace mevok {

std::string TextOf(const TValue& v);
int32_t ToInt(const TValue& v);
float ToFloat(const TValue& v);
// The truth of a value: non-zero numbers, objects and host objects are true.
inline bool Truth(const TValue& v) {
  switch (v.tag) {
    case vtInt: return v.i != 0;
    case vtFloat: return v.f != 0.0f;
    case vtObject:
    case vtNative: return true;
    default: return false;
  }
}
// The form written back into a markup attribute: "text" for strings,
// objectFromID(handle) for other objects, empty for vtUnset.
std::string SourceText(const TValue& v);
// The float difference that all comparisons use (0 means equal).
float Compare(const TValue& left, const TValue& right);

// The text form of a number, made in place: number-to-text on the way into
// a string costs no allocation of its own.
class TNumberText {
 public:
  explicit TNumberText(int32_t n);
  // 15 significant digits of the exact single value.
  explicit TNumberText(float x);
  std::string_view View() const { return {bytes_ + start_, size_}; }

 private:
  char bytes_[32];
  uint8_t start_ = 0;
  uint8_t size_ = 0;
};

// Text form of a float: 15 significant digits of the exact single value.
std::string FloatText(float x);
// Truncation toward zero into 32 bits (wrapping like a 64-bit truncation).
int32_t TruncToInt(double x);

}  // namespace mevok
