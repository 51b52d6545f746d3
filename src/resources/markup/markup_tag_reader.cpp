// The tag reader. It works tag by tag: a tag is a "<" up to the first ">"
// after it, whatever stands between; attributes are the name="value" pairs
// found inside a tag, and whatever else the tag holds is ignored.
#include <optional>
#include <string>

#include "markup/markup_error.h"
#include "markup/markup_message.h"
#include "runtime/msg.h"
#include "markup/markup_reader.h"

namespace mevok {

namespace {

struct TTagSpan {
  size_t start;
  size_t end;  // behind the ">"
};

std::optional<TTagSpan> FindTag(std::string_view text, size_t from) {
  size_t lt = text.find('<', from);
  if (lt == std::string_view::npos) return std::nullopt;
  size_t gt = text.find('>', lt + 1);
  if (gt == std::string_view::npos) return std::nullopt;
  return TTagSpan{lt, gt + 1};
}

// Every name="value" in `rest`, leftmost first: the name is the run of name
// characters right before the "=" (possibly empty), the value runs to the
// next quote. Values are decoded once and stored with SetAttr, so a repeated
// name keeps its last value.
void ReadTagAttrs(std::string_view rest, TMarkupElement& e) {
  size_t i = 0;
  while (i < rest.size()) {
    size_t nameLen = AttrNameLength(rest, i);
    size_t eq = i + nameLen;
    if (rest.substr(eq, 2) == "=\"") {
      size_t close = rest.find('"', eq + 2);
      if (close == std::string_view::npos) return;  // no closing quote anywhere after
      e.SetAttr(rest.substr(i, nameLen), UnescapeAttr(rest.substr(eq + 2, close - eq - 2)));
      i = close + 1;
      continue;
    }
    // No pair starts inside this run of name characters: every start in it
    // reaches the same end. Step over the run, or over one character.
    if (nameLen > 0) {
      i = eq;
    } else {
      i += IsMarkupLeadByte(static_cast<unsigned char>(rest[i])) ? 2 : 1;
    }
  }
}

std::unique_ptr<TMarkupElement> ReadTag(TMarkupCursor& c, int depth) {
  std::string_view t = c.text;
  std::optional<TTagSpan> span = FindTag(t, c.pos);
  if (!span) throw EMarkupError(Msg("Tag Error"));
  c.pos = span->end;
  std::string_view tag = t.substr(span->start, span->end - span->start);

  auto e = std::make_unique<TMarkupElement>();
  bool empty = tag.ends_with("/>");
  size_t nameLen = AttrNameLength(tag, 1);
  e->tagName = std::string(tag.substr(1, nameLen));
  ReadTagAttrs(tag.substr(1 + nameLen), *e);
  if (empty || IsChildlessTag(e->tagName)) return e;

  for (;;) {
    std::optional<TTagSpan> next = FindTag(t, c.pos);
    if (!next) {
      ShowMarkupMessage(Msg("invalid Tag : ") + std::string(c.Rest()));
      c.pos = t.size();
      break;
    }
    e->texts.push_back(UnescapeAttr(t.substr(c.pos, next->start - c.pos)));
    if (t.substr(next->start, 2) == "</") {
      c.pos = next->end;
      break;
    }
    if (depth >= kMaxMarkupDepth) {
      ShowMarkupMessage(Msg("Markup nested too deeply"));
      c.pos = t.size();
      break;
    }
    e->AddChild(ReadTag(c, depth + 1));
  }
  return e;
}

}  // namespace

std::unique_ptr<TMarkupElement> ParseTag(TMarkupCursor& cursor) { return ReadTag(cursor, 1); }

std::unique_ptr<TMarkupElement> ParseTag(std::string_view text) {
  TMarkupCursor cursor(text);
  return ParseTag(cursor);
}

}  // namespace mevok
