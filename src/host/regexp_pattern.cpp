/*
 * Takes apart patterns written /.../flags, m#...#flags or s/.../.../flags, and rewrites
 * expressions that name Shift-JIS lead bytes so that they suit an engine that reads whole
 * characters. The two parsers share FindDelimiter and CheckFlags and throw ERegExpError on a
 * malformed form; escapes stay in the body for the engine to read. RewriteLeadByteRanges then
 * walks the body, handing each bracket class to RewriteClass, which reads it item by item. That
 * rewrite steps by Shift-JIS characters and is meant for such text alone, while the parsers run
 * for UTF-8 projects too.
 */
#include "host/regexp_pattern.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <vector>

#include "host/perl_regexp.h"
#include "host/sjis_text.h"
#include "runtime/text_encoding.h"
#include "runtime/msg.h"

namespace mevok {

namespace {

constexpr std::string_view kFlagLetters = "gimsxko";  // 'k' (Shift-JIS) and 'o' are always on

// Printable ASCII punctuation. Backslash is left out because it escapes the delimiter inside the
// pattern.
bool IsDelimiter(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return u > ' ' && u < 0x7F && !std::isalnum(u) && c != '\\';
}

// Offset of the next unescaped `delim` at or after `i`, or npos.
size_t FindDelimiter(std::string_view s, size_t i, char delim) {
  // Moves by whole characters, since a Shift-JIS trail byte can equal '\' or the delimiter. In
  // /a\/b/i, starting at 1, the backslash at 2 skips to 4 and the result is 5.
  while (i < s.size()) {
    if (s[i] == '\\' && CharLenAt(s, i) == 1) {
      i += 1 + (i + 1 < s.size() ? CharLenAt(s, i + 1) : 0);
    } else if (s[i] == delim && CharLenAt(s, i) == 1) {
      return i;
    } else {
      i += CharLenAt(s, i);
    }
  }
  return std::string_view::npos;
}

std::string CheckFlags(std::string_view flags) {
  for (char f : flags) {
    if (kFlagLetters.find(f) == std::string_view::npos) {
      throw ERegExpError(Msg("Unknown regexp modifier ") + "\"/" + std::string(1, f) + "\"");
    }
  }
  return std::string(flags);
}

// --- lead-byte rewrite ---

bool IsLead(int b) { return IsSjisLead(static_cast<unsigned char>(b)); }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads \xH or \xHH at s[i] (s[i] == '\\'); gives the byte and the length.
std::optional<std::pair<int, size_t>> ReadHexByte(std::string_view s, size_t i) {
  // The \x{...} notation fails the digit test here, so it is not taken for a byte and reaches the
  // engine as written.
  if (i + 2 >= s.size() || s[i + 1] != 'x' || HexValue(s[i + 2]) < 0) return std::nullopt;
  int v = HexValue(s[i + 2]);
  size_t len = 3;
  if (i + 3 < s.size() && HexValue(s[i + 3]) >= 0) {
    v = v * 16 + HexValue(s[i + 3]);
    len = 4;
  }
  return std::make_pair(v, len);
}

std::string Hex(int b) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "\\x%02X", b);
  return buf;
}

// The engine numbers a double-byte character as lead * 256 + trail, so leads 81 to 9F become
// \x{8140}-\x{9FFC}. The text has no brackets of its own; it must be placed inside a class.
std::string DoubleByteRange(int leadLo, int leadHi) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "\\x{%02X40}-\\x{%02XFC}", leadLo, leadHi);
  return buf;
}

// The class items that stand for bytes lo..hi, as the engine reads them.
std::string ByteRangeItems(int lo, int hi) {
  struct Band {
    int from, to;
    bool lead;
  };
  static constexpr Band kBands[] = {
      {0x00, 0x7F, false}, {0x80, 0x80, false}, {0x81, 0x9F, true},
      {0xA0, 0xDF, false}, {0xE0, 0xFC, true},  {0xFD, 0xFF, false},
  };
  // Cuts lo..hi at the band borders, because single bytes and leads need different notations. 0x41
  // to 0x85 gives \x41-\x7F, then \x80, then \x{8140}-\x{85FC}.
  std::string out;
  for (const Band& band : kBands) {
    int a = std::max(lo, band.from), b = std::min(hi, band.to);
    if (a > b) continue;
    if (band.lead) {
      out += DoubleByteRange(a, b);
    } else {
      out += Hex(a);
      if (b > a) out += "-" + Hex(b);
    }
  }
  return out;
}

struct TClassItem {
  std::string text;  // as written
  int byte = -1;     // the byte it stands for, or -1 for anything else
};

// One item of a class at s[i]; advances i.
TClassItem ReadClassItem(std::string_view s, size_t& i) {
  size_t start = i;
  if (s[i] == '\\' && i + 1 < s.size()) {
    if (auto hex = ReadHexByte(s, i)) {
      i += hex->second;
      return {std::string(s.substr(start, i - start)), hex->first};
    }
    char c = s[i + 1];
    static constexpr std::string_view kControls = "ntrfae";
    static constexpr char kControlBytes[] = {'\n', '\t', '\r', '\f', '\a', '\x1b'};
    i += 1 + SjisCharLen(s, i + 1);
    std::string text(s.substr(start, i - start));
    if (size_t k = kControls.find(c); k != std::string_view::npos) return {text, kControlBytes[k]};
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x80 && !std::isalnum(u)) return {text, u};  // escaped punctuation means itself
    return {text, -1};                                   // \w, \d, \p{..}, \x{..} ...
  }
  // Read as one item, so that the ']' inside it does not end the surrounding class.
  if (s[i] == '[' && i + 1 < s.size() && s[i + 1] == ':') {  // [:alpha:]
    size_t close = s.find(":]", i + 2);
    if (close != std::string_view::npos) {
      i = close + 2;
      return {std::string(s.substr(start, i - start)), -1};
    }
  }
  size_t n = SjisCharLen(s, i);
  i += n;
  std::string text(s.substr(start, n));
  return {text, n == 1 ? static_cast<unsigned char>(text[0]) : -1};
}

// Rewrites the class that starts at s[i] == '['; advances i past its ']'.
std::string RewriteClass(std::string_view s, size_t& i) {
  std::string out = "[";
  ++i;
  if (i < s.size() && s[i] == '^') out += s[i++];
  // A ']' in first place, also after '^', is a member of the class and does not close it.
  bool first = true;
  while (i < s.size() && !(s[i] == ']' && !first)) {
    first = false;
    TClassItem lo = ReadClassItem(s, i);
    // A '-' right before the closing ']' is no range; the next round reads it as an item of its
    // own.
    if (i + 1 < s.size() && s[i] == '-' && s[i + 1] != ']') {
      size_t afterDash = i + 1;
      TClassItem hi = ReadClassItem(s, afterDash);
      i = afterDash;
      // Ranges that end below 0x80, such as a-z, need no rewrite. Reversed ranges and those with
      // an end that is not a single byte are also passed on as written.
      if (lo.byte >= 0 && hi.byte >= 0 && hi.byte >= 0x80 && lo.byte <= hi.byte) {
        out += ByteRangeItems(lo.byte, hi.byte);
      } else {
        out += lo.text + "-" + hi.text;
      }
    } else if (lo.byte >= 0x80 && IsLead(lo.byte)) {
      out += DoubleByteRange(lo.byte, lo.byte);
    } else {
      out += lo.text;
    }
  }
  if (i < s.size()) out += s[i++];  // ']'; an unclosed class is left for the engine to refuse
  return out;
}

}  // namespace

TPatternForm ParseMatchForm(std::string_view pattern) {
  size_t open = 0;
  if (!pattern.empty() && pattern[0] == 'm' && pattern.size() > 1 && IsDelimiter(pattern[1])) open = 1;
  // Without the leading m only '/' can open the pattern. The same character opens and closes it,
  // so brackets do not pair up.
  if (pattern.size() <= open || (open == 0 && pattern[0] != '/')) {
    throw ERegExpError(Msg("Pattern must be written /.../"));
  }
  char delim = pattern[open];
  size_t close = FindDelimiter(pattern, open + 1, delim);
  if (close == std::string_view::npos) throw ERegExpError(Msg("Search pattern not terminated"));
  TPatternForm form;
  form.body = pattern.substr(open + 1, close - open - 1);
  form.flags = CheckFlags(pattern.substr(close + 1));
  return form;
}

TPatternForm ParseSubstForm(std::string_view pattern) {
  if (pattern.size() < 2 || pattern[0] != 's' || !IsDelimiter(pattern[1])) {
    throw ERegExpError(Msg("Substitution must be written s/.../.../"));
  }
  // For s/a/b/g, mid is 3 and close is 5, giving body "a", replacement "b" and flags "g".
  char delim = pattern[1];
  size_t mid = FindDelimiter(pattern, 2, delim);
  if (mid == std::string_view::npos) throw ERegExpError(Msg("Substitution pattern not terminated"));
  size_t close = FindDelimiter(pattern, mid + 1, delim);
  if (close == std::string_view::npos) throw ERegExpError(Msg("Substitution replacement not terminated"));
  TPatternForm form;
  form.body = pattern.substr(2, mid - 2);
  form.replacement = pattern.substr(mid + 1, close - mid - 1);
  form.flags = CheckFlags(pattern.substr(close + 1));
  return form;
}

std::string RewriteLeadByteRanges(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    if (s[i] == '[') {
      out += RewriteClass(s, i);
    } else if (s[i] == '\\' && i + 1 < s.size()) {
      auto hex = ReadHexByte(s, i);
      // A lead byte with no hex byte after it stands for every character with that lead, so \x81
      // becomes [\x{8140}-\x{81FC}]. Followed by a hex byte, as in \x81\x40, it already spells one
      // character and is copied unchanged.
      if (hex && IsLead(hex->first) && !ReadHexByte(s, i + hex->second)) {
        out += "[" + DoubleByteRange(hex->first, hex->first) + "]";
        i += hex->second;
      } else if (hex && IsLead(hex->first)) {  // a lead and its trail: one character
        auto trail = ReadHexByte(s, i + hex->second);
        size_t len = hex->second + trail->second;
        out += s.substr(i, len);
        i += len;
      } else {
        // The escaped character is copied along with its backslash, so \[ does not open a class.
        // Of \x41 this copies \x, and the digits follow as plain characters.
        size_t len = 1 + SjisCharLen(s, i + 1);
        out += s.substr(i, len);
        i += len;
      }
    } else {
      // Copying the whole character keeps a trail byte equal to '[' or '\' from being read as
      // syntax.
      size_t len = SjisCharLen(s, i);
      out += s.substr(i, len);
      i += len;
    }
  }
  return out;
}

}  // namespace mevok
