// The file reader: one pass over the text with a moving position.
#include <algorithm>
#include <string>

#include "markup/markup_message.h"
#include "runtime/msg.h"
#include "markup/markup_reader.h"

namespace mevok {

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

void SkipBlanks(TMarkupCursor& c) {
  while (!c.AtEnd() && IsBlank(c.text[c.pos])) ++c.pos;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads a quoted value; the cursor stands behind the opening quote. False when
// the text ends before the closing quote. A "%" that is not followed by two
// hexadecimal digits stays as it is, so a bare "100%" cannot swallow the
// closing quote.
bool ReadValue(TMarkupCursor& c, std::string& value) {
  std::string_view t = c.text;
  while (!c.AtEnd()) {
    char ch = t[c.pos];
    if (ch == '"') {
      ++c.pos;
      return true;
    }
    if (ch == '%' && c.pos + 2 < t.size()) {
      int hi = HexDigit(t[c.pos + 1]);
      int lo = HexDigit(t[c.pos + 2]);
      if (hi >= 0 && lo >= 0) {
        value += static_cast<char>(hi * 16 + lo);
        c.pos += 3;
        continue;
      }
    }
    value += ch;
    ++c.pos;
  }
  return false;
}

// Reads the attributes and the end of the start tag. True when the start tag
// ended with ">" (the element may have children).
bool ReadStartTagRest(TMarkupCursor& c, TMarkupElement& e) {
  std::string_view t = c.text;
  SkipBlanks(c);
  while (!c.AtEnd()) {
    char ch = t[c.pos];
    if (ch == '>') {
      ++c.pos;
      return true;
    }
    if (ch == '/') {
      c.pos = std::min(c.pos + 2, t.size());
      return false;
    }
    size_t nameLen = AttrNameLength(t, c.pos);
    std::string entry(t.substr(c.pos, nameLen));
    c.pos += nameLen;
    // Whatever stands between the name and the opening quote is passed over,
    // but not the end of the tag: an attribute written without a value is
    // dropped instead of taking the next quoted text in the file, and a "<"
    // ends a start tag that lacks its ">".
    size_t stop = t.find_first_of("\"<>/", c.pos);
    if (stop == std::string_view::npos) {
      c.pos = t.size();
      return false;
    }
    c.pos = stop;
    if (t[stop] == '<') return true;
    if (t[stop] != '"') continue;
    ++c.pos;
    entry += '=';
    if (!ReadValue(c, entry)) return false;
    e.attrs.push_back(std::move(entry));
    SkipBlanks(c);
  }
  return false;
}

std::unique_ptr<TMarkupElement> ReadElement(TMarkupCursor& c, int depth) {
  std::string_view t = c.text;
  size_t lt = t.find('<', c.pos);
  if (lt == std::string_view::npos || lt + 1 == t.size()) {
    // A "<" as the very last byte may as well be a cut end tag: nothing follows.
    c.pos = t.size();
    return nullptr;
  }
  c.pos = lt;
  if (t[lt + 1] == '/') return nullptr;
  if (depth > kMaxMarkupDepth) {
    ShowMarkupMessage(Msg("Markup nested too deeply"));
    c.pos = t.size();
    return nullptr;
  }

  auto e = std::make_unique<TMarkupElement>();
  ++c.pos;
  SkipBlanks(c);
  size_t nameStart = c.pos;
  while (!c.AtEnd() && IsAsciiNameChar(static_cast<unsigned char>(t[c.pos]))) ++c.pos;
  e->tagName = std::string(t.substr(nameStart, c.pos - nameStart));

  bool mayHaveChildren = ReadStartTagRest(c, *e);
  if (!mayHaveChildren || IsChildlessTag(e->tagName)) return e;

  while (auto child = ReadElement(c, depth + 1)) e->AddChild(std::move(child));
  // The end tag; its name is not checked.
  size_t gt = t.find('>', c.pos);
  c.pos = gt == std::string_view::npos ? t.size() : gt + 1;
  return e;
}

}  // namespace

std::unique_ptr<TMarkupElement> ParseElement(TMarkupCursor& cursor) { return ReadElement(cursor, 1); }

std::unique_ptr<TMarkupElement> ParseElement(std::string_view text) {
  TMarkupCursor cursor(text);
  return ParseElement(cursor);
}

}  // namespace mevok
