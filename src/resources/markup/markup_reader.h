// The two readers of the resource markup.
//
// ParseElement, the file reader, reads every resource file and the texts the
// program builds for single resources. It never fails: a text cut short gives
// the elements read so far, and text it cannot use is skipped.
//
// ParseTag, the tag reader, reads the texts handled by CMML objects. It also
// keeps the text between child elements, and raises EMarkupError when there is
// no tag at all.
#pragma once
#include <cstddef>
#include <memory>
#include <string_view>

#include "markup/markup_element.h"

namespace mevok {

// A position in one markup text. The text must outlive the cursor.
struct TMarkupCursor {
  std::string_view text;
  size_t pos = 0;

  explicit TMarkupCursor(std::string_view t, size_t p = 0) : text(t), pos(p) {}
  bool AtEnd() const { return pos >= text.size(); }
  std::string_view Rest() const { return AtEnd() ? std::string_view() : text.substr(pos); }
};

// Both readers recurse once per level. Real resource files nest a handful of
// levels; deeper text is reported and reading stops there, keeping what was read.
inline constexpr int kMaxMarkupDepth = 500;

// The next element from the cursor, or nullptr when the text ends first or the
// cursor stands on an end tag ("</", left unread for the caller).
std::unique_ptr<TMarkupElement> ParseElement(TMarkupCursor& cursor);
std::unique_ptr<TMarkupElement> ParseElement(std::string_view text);

// The next element from the cursor (never nullptr). Raises EMarkupError
// "Tag Error" when no tag follows the cursor.
std::unique_ptr<TMarkupElement> ParseTag(TMarkupCursor& cursor);
std::unique_ptr<TMarkupElement> ParseTag(std::string_view text);

}  // namespace mevok
