/*
 * Converts text both ways between code page 932 and UTF-8 through one set of tables. Reading goes
 * through Convert, which copies ASCII itself and asks Cp932CharAt for other characters and their
 * byte lengths. Writing goes through AppendCp932, which looks the character up in a reverse table
 * derived from the reading tables on first use. Unmappable input is replaced or reported as
 * failure, depending on the entry point.
 */
#include "sjis.h"

#include <vector>

#include "cp932_table.h"
#include "text_encoding.h"

namespace mevok {

namespace {

bool IsTableLead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// The writer's code of every character of the first plane (kNoCp932Char:
// none; a code below 0x100 is one byte): the first code that reads as it,
// unless the table names another choice.
const std::vector<char16_t>& CodesOfCharacters() {
  static const std::vector<char16_t> codes = [] {
    std::vector<char16_t> c(0x10000, kNoCp932Char);
    auto take = [&c](char16_t character, int code) {
      // The first code taken stays, so a one-byte code wins over a two-byte one, and a lower lead
      // byte over a higher one.
      if (character != kNoCp932Char && c[character] == kNoCp932Char) c[character] = static_cast<char16_t>(code);
    };
    for (int b = 0; b < 256; ++b) take(kCp932Single[b], b);
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
      if (!IsTableLead(lead)) continue;
      // The two lead ranges share consecutive rows: 0x9F - 0x81 is row 30 and 0xE0 - 0xC1 is row
      // 31.
      for (int trail = 0x40; trail <= 0xFC; ++trail) take(kCp932Double[lead < 0xE0 ? lead - 0x81 : lead - 0xC1][trail - 0x40], lead << 8 | trail);
    }
    for (std::size_t i = 0; i < kCp932ChoiceCount; ++i) c[kCp932Choices[i].character] = kCp932Choices[i].code;
    return c;
  }();
  return codes;
}

// The UTF-8 bytes of a character of the table (the first plane).
void AppendUtf8(char32_t c, std::string* out) {
  if (c < 0x80) {
    *out += static_cast<char>(c);
  } else if (c < 0x800) {
    const char bytes[2] = {static_cast<char>(0xC0 | c >> 6), static_cast<char>(0x80 | (c & 0x3F))};
    out->append(bytes, 2);
  } else {
    // U+3042 gives E3 81 82: the top four bits, then two groups of six.
    const char bytes[3] = {static_cast<char>(0xE0 | c >> 12), static_cast<char>(0x80 | (c >> 6 & 0x3F)),
                           static_cast<char>(0x80 | (c & 0x3F))};
    out->append(bytes, 3);
  }
}

// Shift-JIS -> UTF-8, each byte that starts no character written as U+FFFD
// (`lenient`) or ending the conversion with false.
bool Convert(std::string_view sjis, bool lenient, std::string* out) {
  out->clear();
  out->reserve(sjis.size() * 3 / 2);
  for (std::size_t i = 0, n = 0; i < sjis.size(); i += n) {
    if (static_cast<unsigned char>(sjis[i]) < 0x80) {  // most text
      *out += sjis[i];
      n = 1;
      continue;
    }
    const char32_t c = Cp932CharAt(sjis, i, &n);
    if (c != kNoCp932Char)
      AppendUtf8(c, out);
    else if (lenient)
      out->append("\xEF\xBF\xBD", 3);
    else
      return false;
  }
  return true;
}

}  // namespace

char32_t Cp932CharAt(std::string_view s, std::size_t i, std::size_t* length) {
  const auto b = static_cast<unsigned char>(s[i]);
  *length = 1;
  if (kCp932Single[b] != kNoCp932Char) return kCp932Single[b];
  if (!IsTableLead(b) || i + 1 >= s.size()) return kNoCp932Char;
  const auto trail = static_cast<unsigned char>(s[i + 1]);
  if (trail < 0x40 || trail > 0xFC) return kNoCp932Char;
  const char16_t c = kCp932Double[b < 0xE0 ? b - 0x81 : b - 0xC1][trail - 0x40];
  // The length stays 1 for an unmapped pair, so the caller resumes at the trail byte: a bad lead
  // before 'A' costs only the lead, and the 'A' survives.
  if (c != kNoCp932Char) *length = 2;
  return c;
}

bool AppendCp932(char32_t c, std::string* out) {
  if (c >= kCp932DroppedFirst && c <= kCp932DroppedLast) return true;
  // Keeps the index inside the 0x10000 entries; the dropped characters lie above this limit, hence
  // their earlier test.
  if (c > 0xFFFF) return false;
  const char16_t code = CodesOfCharacters()[c];
  if (code == kNoCp932Char) return false;
  if (code > 0xFF) {
    const char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    out->append(bytes, 2);
  } else {
    *out += static_cast<char>(code);
  }
  return true;
}

bool Cp932ToUtf8(std::string_view sjis, std::string* utf8) {
  std::string out;
  // On failure *utf8 keeps its old content, since the partial text stays in the local string.
  if (!Convert(sjis, false, &out)) return false;
  *utf8 = std::move(out);
  return true;
}

std::string Sjis(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    if (static_cast<unsigned char>(utf8[i]) < 0x80) {  // most text
      out += utf8[i++];
      continue;
    }
    uint32_t c = 0;
    const std::size_t n = Utf8SequenceAt(utf8, i, &c);
    // A dropped character counts as success, so it leaves no '?' behind.
    if (n == 0 || !AppendCp932(c, &out)) out += '?';
    i += n ? n : 1;
  }
  return out;
}

std::string ToUtf8(std::string_view sjis) {
  std::string out;
  Convert(sjis, true, &out);
  return out;
}

std::string LowerSjis(std::string_view s, bool keepTrailBytes) {
  std::string out(s);
  char* p = out.data();
  size_t size = out.size();
  for (size_t i = 0; i < size; ++i) {
    unsigned char c = static_cast<unsigned char>(p[i]);
    if (c < 0x80) {
      if (c >= 'A' && c <= 'Z') p[i] = static_cast<char>(c - 'A' + 'a');
    } else if (keepTrailBytes && IsSjisLead(c) && i + 1 < size) {
      ++i;  // the trail byte stays as it is
    }
  }
  return out;
}

}  // namespace mevok
