// TMarkupElement: one element of the resource markup held in memory, with the generic
// writer and the attribute escapes that every writer and reader shares.
//
// Texts are Shift-JIS bytes. An attribute is kept as one "name=value" entry;
// the name is the part before the first "=". Several entries may share a name.
#pragma once
#include "runtime/text_encoding.h"
#include "runtime/markup_escape.h"
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mevok {

class TMarkupElement {
 public:
  TMarkupElement() = default;
  explicit TMarkupElement(std::string tagName) : tagName(std::move(tagName)) {}
  // Frees deep trees without recursing, so a script that nests elements
  // without end cannot overflow the stack.
  ~TMarkupElement();
  TMarkupElement(const TMarkupElement&) = delete;
  TMarkupElement& operator=(const TMarkupElement&) = delete;

  std::vector<std::string> attrs;                 // "name=value", document order
  std::vector<std::unique_ptr<TMarkupElement>> children;   // empty for an empty element
  std::vector<std::string> texts;                 // text between children (tag reader only)
  std::string tagName;

  // Value of the first entry whose name equals `name` ignoring letter case;
  // empty when there is none.
  std::string GetAttr(std::string_view name) const;
  int AttrCount() const { return static_cast<int>(attrs.size()); }
  std::string AttrName(int index) const;   // empty for an index out of range
  std::string AttrValue(int index) const;  // empty for an index out of range
  // Removes the first entry named exactly `name` (letter case counts), then
  // appends name=value: a changed attribute moves to the end.
  void SetAttr(std::string_view name, std::string_view value);
  void SetTagName(std::string_view text) { tagName = std::string(text); }
  TMarkupElement* AddChild(std::unique_ptr<TMarkupElement> child);

  // The element and its children as markup. Without children: one line with
  // no line break. With children: the start tag and CR LF, every child with
  // `indent` + one blank, then indent + the end tag (no final line break).
  // Entries without a name or with an empty value are not written.
  std::string Serialize(std::string_view indent) const;
};

// EscapeAttr (runtime/markup_escape.h) writes the four attribute escapes.
// One decoding pass of the tag reader: "%3c", "%3e", "%22", "%25", in that
// order (lower-case hex, as the writers produce it).
std::string UnescapeAttr(std::string_view value);

// `class`, `globalvalue`, `link`, `generator` and `cpattern` never have
// children, whether or not they are written with "/>".
bool IsChildlessTag(std::string_view tagName);

// Shift-JIS helpers shared by the readers. A double-byte character starts with
// a byte in 0x80-0x9F or 0xE0-0xFF; half-width kana (0xA0-0xDF) are single bytes.
// A UTF-8 project has no lead bytes: every byte from 0x80 up stands alone (and
// counts as a name character), as no byte of a UTF-8 character is ASCII.
inline bool IsMarkupLeadByte(unsigned char b) { return !Utf8Texts() && ((b >= 0x80 && b <= 0x9F) || b >= 0xE0); }
inline bool IsAsciiNameChar(unsigned char b) {
  return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '_';
}
// Length of the attribute name (ASCII letters, digits, "_", double-byte
// characters) that starts at `text[pos]`.
size_t AttrNameLength(std::string_view text, size_t pos);
// Equality ignoring ASCII letter case; the second byte of a double-byte
// character is compared as it is.
bool SameMarkupName(std::string_view a, std::string_view b);

}  // namespace mevok
