#include "convert.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "hostobject.h"
#include "names.h"
#include "class_record.h"
#include "string_body.h"

namespace mevok {

std::string FloatText(float x) {
  double v = x;
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v > 0 ? "INF" : "-INF";
  if (v == 0) return "0";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14e", v);  // d.dddddddddddddde[+-]xx: 15 digits
  std::string s(buf);
  std::size_t e = s.find('e');
  int exponent = std::atoi(s.c_str() + e + 1);
  bool negative = s[0] == '-';
  std::string digits;
  for (std::size_t i = negative ? 1 : 0; i < e; ++i)
    if (s[i] != '.') digits += s[i];
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out = negative ? "-" : "";
  if (exponent >= 15 || std::fabs(v) < 0.00001) {
    // Scientific: d.ddddE[-]x
    out += digits[0];
    if (digits.size() > 1) out += "." + digits.substr(1);
    out += "E" + std::to_string(exponent);
  } else if (exponent < 0) {
    out += "0." + std::string(-exponent - 1, '0') + digits;
  } else if (static_cast<int>(digits.size()) <= exponent + 1) {
    out += digits + std::string(exponent + 1 - digits.size(), '0');
  } else {
    out += digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
  }
  return out;
}

int32_t TruncToInt(double x) {
  if (!(x == x)) return 0;
  double t = std::trunc(x);
  if (t >= 9.2e18 || t <= -9.2e18) return 0;
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(t))));
}

static std::string TextOfDepth(const TValue& v, int depth) {
  switch (v.tag) {
    case vtNull: return "null";
    case vtInt: return std::to_string(v.i);
    case vtFloat: return FloatText(v.f);
    case vtObject: {
      TScriptObject* o = v.obj();
      if (IsString(o)) return std::string(StringText(o));
      return o->Class()->name + "@" + std::to_string(o->Handle());
    }
    case vtRef:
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
  if (v.tag == vtUnset) return "";
  return TextOf(v);
}

float Compare(const TValue& l, const TValue& r) {
  switch (l.tag) {
    case vtNull:
    case vtUnset: return (r.tag == vtNull || r.tag == vtUnset) ? 0.0f : 1.0f;
    case vtInt:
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
      return (r.tag == vtObject && r.ref == l.ref) ? 0.0f : 1.0f;
    default: return 1.0f;
  }
}

}  // namespace mevok
