/*
 * Holds the resource markup's element tree in memory and turns it back into text. Attributes stay
 * as raw "name=value" entries and are split again on each access, so their document order survives
 * until one is set. Lookups by name ignore ASCII letter case, while setting an attribute matches
 * its name exactly. Both the writer and the destructor walk the tree with a heap-held stack, so
 * nesting depth costs heap memory and not call stack.
 */
#include "markup/markup_element.h"

#include <array>

namespace mevok {

namespace {

// Without "=", find gives npos and the whole entry is the name. The first "=" splits, so "a=b=c"
// is name "a" and value "b=c".
std::string_view NamePart(std::string_view entry) { return entry.substr(0, entry.find('=')); }

std::string_view ValuePart(std::string_view entry) {
  size_t eq = entry.find('=');
  return eq == std::string_view::npos ? std::string_view() : entry.substr(eq + 1);
}

unsigned char FoldAscii(unsigned char b) { return b >= 'A' && b <= 'Z' ? b + ('a' - 'A') : b; }

// Leaves the tag unclosed, because Serialize picks "/>" or ">" by whether there are children.
void AppendStartTag(std::string& out, const TMarkupElement& e, std::string_view indent) {
  out += indent;
  out += '<';
  out += e.tagName;
  for (const std::string& entry : e.attrs) {
    std::string_view name = NamePart(entry);
    std::string_view value = ValuePart(entry);
    if (name.empty() || value.empty()) continue;
    out += ' ';
    out += name;
    out += "=\"";
    out += EscapeAttr(value);
    out += '"';
  }
}

}  // namespace

TMarkupElement::~TMarkupElement() {
  std::vector<std::unique_ptr<TMarkupElement>> pending = std::move(children);
  while (!pending.empty()) {
    std::unique_ptr<TMarkupElement> node = std::move(pending.back());
    pending.pop_back();
    // Each node gives up its children before it is destroyed, so its own destructor finds an empty
    // list and the nesting goes no deeper.
    for (auto& child : node->children) pending.push_back(std::move(child));
    node->children.clear();
  }
}

std::string TMarkupElement::GetAttr(std::string_view name) const {
  for (const std::string& entry : attrs)
    if (SameMarkupName(NamePart(entry), name)) return std::string(ValuePart(entry));
  return {};
}

std::string TMarkupElement::AttrName(int index) const {
  if (index < 0 || index >= AttrCount()) return {};
  return std::string(NamePart(attrs[index]));
}

std::string TMarkupElement::AttrValue(int index) const {
  if (index < 0 || index >= AttrCount()) return {};
  return std::string(ValuePart(attrs[index]));
}

void TMarkupElement::SetAttr(std::string_view name, std::string_view value) {
  for (auto it = attrs.begin(); it != attrs.end(); ++it) {
    if (NamePart(*it) == name) {
      attrs.erase(it);
      break;
    }
  }
  std::string entry(name);
  entry += '=';
  entry += value;
  attrs.push_back(std::move(entry));
}

// The child must not be null, since Serialize and the destructor dereference it. The returned
// pointer survives later additions: the vector moves only the owning pointers, not the elements.
TMarkupElement* TMarkupElement::AddChild(std::unique_ptr<TMarkupElement> child) {
  children.push_back(std::move(child));
  return children.back().get();
}

std::string TMarkupElement::Serialize(std::string_view indent) const {
  // An explicit stack instead of recursion: element trees built by scripts
  // may be nested arbitrarily deep.
  struct Frame {
    const TMarkupElement* element;
    size_t next;
    std::string indent;
  };
  std::string out;
  std::vector<Frame> stack;
  auto open = [&](const TMarkupElement& e, std::string ind) {
    AppendStartTag(out, e, ind);
    if (e.children.empty()) {
      out += "/>";
      return;
    }
    out += ">\r\n";
    stack.push_back({&e, 0, std::move(ind)});
  };
  open(*this, std::string(indent));
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next < top.element->children.size()) {
      // Advance `next` before open, whose push_back may reallocate the stack and leave `top`
      // dangling; the loop then fetches it anew.
      const TMarkupElement& child = *top.element->children[top.next++];
      open(child, top.indent + ' ');
      continue;
    }
    // No line break follows an end tag or "/>": element a with an empty child b gives "<a>", CR
    // LF, then " <b/></a>".
    out += top.indent;
    out += "</";
    out += top.element->tagName;
    out += '>';
    stack.pop_back();
  }
  return out;
}

// "%253c" becomes "%3c" and stays so, because "%25" is decoded last.
std::string UnescapeAttr(std::string_view value) {
  // Sequential whole-text replacements, as the writers' order requires: a
  // "%" restored by the last step never starts another escape.
  static constexpr std::array<std::pair<std::string_view, char>, 4> kSteps{
      {{"%3c", '<'}, {"%3e", '>'}, {"%22", '"'}, {"%25", '%'}}};
  std::string text(value);
  for (const auto& [code, c] : kSteps) {
    if (text.find(code) == std::string::npos) continue;
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    for (size_t hit; (hit = text.find(code, pos)) != std::string::npos; pos = hit + code.size()) {
      out.append(text, pos, hit - pos);
      out += c;
    }
    out.append(text, pos);
    text = std::move(out);
  }
  return text;
}

bool IsChildlessTag(std::string_view tagName) {
  return tagName == "class" || tagName == "globalvalue" || tagName == "link" || tagName == "generator" ||
         tagName == "cpattern";
}

// Returns 0 when no name starts at `pos`. In Shift-JIS text a half-width kana byte ends the name.
size_t AttrNameLength(std::string_view text, size_t pos) {
  size_t start = pos;
  while (pos < text.size()) {
    unsigned char b = static_cast<unsigned char>(text[pos]);
    if (IsAsciiNameChar(b)) {
      ++pos;
    } else if (IsMarkupLeadByte(b)) {
      pos += pos + 1 < text.size() ? 2 : 1;  // a lead byte at the very end stands alone
    } else if (b >= 0x80 && Utf8Texts()) {
      ++pos;
    } else {
      break;
    }
  }
  return pos - start;
}

bool SameMarkupName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (IsMarkupLeadByte(x)) {
      // Compare the double-byte character exactly: its second byte may look
      // like an ASCII letter.
      if (x != y) return false;
      if (i + 1 < a.size() && a[i + 1] != b[i + 1]) return false;
      // Steps over the second byte, already compared, so that it is never folded or taken for a
      // lead byte.
      ++i;
      continue;
    }
    if (FoldAscii(x) != FoldAscii(y)) return false;
  }
  return true;
}

}  // namespace mevok
