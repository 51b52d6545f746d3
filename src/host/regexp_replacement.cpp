/*
 * Turns a Perl-style replacement text into a list of items once, then replays that list into an
 * output string for a match. Literal pieces become text items, while group references and case
 * changes stay symbolic, because the text they act on is known only when the spans of a match are
 * given. Both passes step by whole Shift-JIS characters, so a second byte that looks like a
 * backslash or a letter is not taken for one.
 */
#include "host/regexp_replacement.h"

#include <cctype>

#include "host/sjis_text.h"
#include "runtime/text_encoding.h"

namespace mevok {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A code from \x{..}: one byte up to 0xFF, else the two bytes of a double-byte code.
std::string CodeBytes(unsigned v) {
  // 0x41 gives one byte, 0x8140 gives 0x81 then 0x40; bits above the low sixteen are dropped.
  if (v <= 0xFF) return std::string(1, static_cast<char>(v));
  return {static_cast<char>((v >> 8) & 0xFF), static_cast<char>(v & 0xFF)};
}

// Appends text under the current case change.
class TCaseWriter {
 public:
  explicit TCaseWriter(std::string& out) : out_(out) {}
  void SetMode(int mode) { mode_ = mode; }
  void SetNext(int mode) { next_ = mode; }
  void Append(std::string_view text) {
    if (mode_ == 0 && next_ == 0) {
      out_ += text;
      return;
    }
    for (size_t i = 0; i < text.size();) {
      size_t n = CharLenAt(text, i);
      int how = next_ != 0 ? next_ : mode_;
      next_ = 0;
      if (n == 1) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // Single bytes from 0x80 up, such as half-width katakana, must stay as they are whatever
        // the locale says.
        if (c < 0x80)
          c = static_cast<unsigned char>(how == 1 ? std::toupper(c) : how == 2 ? std::tolower(c) : c);
        out_ += static_cast<char>(c);
      } else {
        out_ += text.substr(i, n);
      }
      i += n;
    }
  }

 private:
  std::string& out_;
  int mode_ = 0;  // 0 as written, 1 upper, 2 lower
  int next_ = 0;  // the same for the next character only
};

}  // namespace

void TReplacement::AddText(std::string_view text) {
  // Joining neighbouring literals keeps the list short: "a\tb" ends as one item.
  if (!items_.empty() && items_.back().part == TPart::Text) {
    items_.back().text += text;
  } else {
    items_.push_back({TPart::Text, std::string(text)});
  }
}

TReplacement::TReplacement(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    size_t n = CharLenAt(s, i);
    // A lone backslash or dollar at the very end is literal; this test also guarantees that s[i +
    // 1] exists below.
    if (n == 2 || (s[i] != '\\' && s[i] != '$') || i + 1 == s.size()) {
      AddText(s.substr(i, n));
      i += n;
      continue;
    }
    char c = s[i + 1];
    if (s[i] == '$') {
      if (c == '&') {
        items_.push_back({TPart::Group, {}, 0});
        i += 2;
      } else if (c == '`' || c == '\'') {
        items_.push_back({c == '`' ? TPart::Prematch : TPart::Postmatch});
        i += 2;
      } else if (std::isdigit(static_cast<unsigned char>(c))) {
        int g = 0;
        // Takes the whole run of digits: "$12x" gives 1, then 12, and stops at x.
        for (i += 1; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i)
          g = g * 10 + (s[i] - '0');
        items_.push_back({TPart::Group, {}, g});
      } else if (c == '{' && s.find('}', i + 2) != std::string_view::npos) {
        size_t close = s.find('}', i + 2);
        std::string_view inner = s.substr(i + 2, close - i - 2);
        // g means something only if digits stays true; "${}" and "${name}" are copied as written.
        bool digits = !inner.empty();
        int g = 0;
        for (char d : inner) {
          digits = digits && std::isdigit(static_cast<unsigned char>(d));
          g = g * 10 + (d - '0');
        }
        if (inner == "&")
          items_.push_back({TPart::Group, {}, 0});
        else if (digits)
          items_.push_back({TPart::Group, {}, g});
        else
          AddText(s.substr(i, close + 1 - i));
        i = close + 1;
      } else {
        // Only the dollar is consumed, so a backslash after it still starts an escape.
        AddText("$");
        i += 1;
      }
      continue;
    }
    // A backslash escape.
    i += 2;
    switch (c) {
      case 'n': AddText("\n"); break;
      case 't': AddText("\t"); break;
      case 'r': AddText("\r"); break;
      case 'f': AddText("\f"); break;
      case 'a': AddText("\a"); break;
      case 'e': AddText("\x1b"); break;
      case 'b': AddText("\b"); break;
      case 'U': items_.push_back({TPart::Upper}); break;
      case 'L': items_.push_back({TPart::Lower}); break;
      case 'E': items_.push_back({TPart::EndCase}); break;
      case 'u': items_.push_back({TPart::UpperNext}); break;
      case 'l': items_.push_back({TPart::LowerNext}); break;
      case 'c':
        if (i < s.size()) {
          // Flipping bit 64 maps A to 1 and [ to 27.
          AddText(std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(s[i])) ^ 64)));
          ++i;
        }
        break;
      case 'x': {
        unsigned v = 0;
        if (i < s.size() && s[i] == '{' && s.find('}', i) != std::string_view::npos) {
          size_t close = s.find('}', i);
          for (size_t k = i + 1; k < close; ++k) {
            if (HexDigit(s[k]) >= 0) v = v * 16 + HexDigit(s[k]);
          }
          i = close + 1;
        } else {
          // At most two digits are taken, so \x414 is the byte 0x41 followed by the text "4".
          for (int k = 0; k < 2 && i < s.size() && HexDigit(s[i]) >= 0; ++k, ++i) v = v * 16 + HexDigit(s[i]);
        }
        AddText(CodeBytes(v));
        break;
      }
      case '0': {
        unsigned v = 0;
        // Up to two octal digits after the zero: \012 gives 1 * 8 + 2 = 10, a newline.
        for (int k = 0; k < 2 && i < s.size() && s[i] >= '0' && s[i] <= '7'; ++k, ++i)
          v = v * 8 + (s[i] - '0');
        AddText(std::string(1, static_cast<char>(v)));
        break;
      }
      default:
        // One digit only, unlike the dollar form: \12 is group 1 followed by the text "2".
        if (c >= '1' && c <= '9') {
          items_.push_back({TPart::Group, {}, c - '0'});
        } else {
          // \<char> is the character itself; a double-byte one is kept whole.
          size_t len = CharLenAt(s, i - 1);
          AddText(s.substr(i - 1, len));
          i += len - 1;
        }
    }
  }
}

// The case state lives in a writer made per call, so an unclosed \U ends with this match.
void TReplacement::AppendTo(std::string& out, const TMatchSpans& m) const {
  TCaseWriter w(out);
  for (const TItem& item : items_) {
    switch (item.part) {
      case TPart::Text: w.Append(item.text); break;
      case TPart::Group:
        // A group number beyond the pattern's groups, or a group that took no part, adds nothing.
        if (item.group < m.groups && m.begin[item.group] >= 0) {
          w.Append(m.subject.substr(m.begin[item.group], m.end[item.group] - m.begin[item.group]));
        }
        break;
      // Group 0 is used unchecked here and for the postmatch, so the spans must come from a
      // successful match.
      case TPart::Prematch: w.Append(m.subject.substr(0, m.begin[0])); break;
      case TPart::Postmatch: w.Append(m.subject.substr(m.end[0])); break;
      case TPart::Upper: w.SetMode(1); break;
      case TPart::Lower: w.SetMode(2); break;
      case TPart::EndCase: w.SetMode(0); break;
      case TPart::UpperNext: w.SetNext(1); break;
      case TPart::LowerNext: w.SetNext(2); break;
    }
  }
}

}  // namespace mevok
