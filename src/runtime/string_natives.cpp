// The natives of classes.lang.String. Texts are the project's bytes (Shift-JIS
// or UTF-8, runtime/text_encoding.h); every operation that produces text makes
// a new String object, the receiver is never changed (except by native_init,
// which gives a new String its body).
//
// In a Shift-JIS project length, charAt and substring count bytes, wlength and
// wsubstring characters. In a UTF-8 project all of them count characters:
// charAt gives a code point (U+FFFD for a broken byte), native_init makes the
// character of a code point, and an index past the end gives what it gives in
// bytes (charAt nothing, substring the empty text or the rest).
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "convert.h"
#include "elementlist.h"
#include "names.h"
#include "natives.h"
#include "resource.h"
#include "class_record.h"
#include "sjis.h"
#include "text_encoding.h"
#include "string_body.h"

namespace mevok {

namespace {

// The receiver when it is a String (or of a subclass), else nullptr.
TScriptObject* SelfString(TValue* result) {
  if (result->tag != vtObject || !gRuntime.core.string) return nullptr;
  TScriptObject* o = result->obj();
  return o->Class()->IsSubclassOf(gRuntime.core.string) ? o : nullptr;
}

// The (to - from) bytes from `from`, a start below 0 read as 0 without
// shortening the count, the count cut to the bytes available.
std::string_view Substring(std::string_view s, int64_t from, int64_t to) {
  int64_t count = to - from;
  if (from < 0) from = 0;
  int64_t size = static_cast<int64_t>(s.size());
  if (count <= 0 || from >= size) return {};
  return s.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(std::min(count, size - from)));
}

// _n_wlength counts every byte from 0x80 up as the first of two.
int32_t WideLength(std::string_view s) {
  int32_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++n) i += static_cast<unsigned char>(s[i]) >= 0x80 ? 2 : 1;
  return n;
}

// _n_wsubstring's character walk: 0x80-0x9F and 0xE0 up start two bytes,
// everything else (half-width katakana too) is one byte.
bool StartsWideChar(unsigned char b) { return (b >= 0x80 && b <= 0x9F) || b >= 0xE0; }

int64_t ByteOffsetOfChar(std::string_view s, int64_t chars) {
  std::size_t i = 0;
  for (int64_t c = 0; c < chars && i < s.size(); ++c) i += StartsWideChar(static_cast<unsigned char>(s[i])) ? 2 : 1;
  return static_cast<int64_t>(std::min(i, s.size()));
}

// Perl's split by a literal separator, matching only where a character
// starts: limit 0 drops trailing empty fields, limit > 0 gives at most limit
// fields (the last holds the rest), limit < 0 keeps every field.
std::vector<std::string> SplitLiteral(std::string_view s, std::string_view sep, int32_t limit) {
  std::vector<std::string> fields;
  if (s.empty()) return fields;
  const bool utf8 = Utf8Texts();
  std::size_t start = 0, pos = 0;
  while (pos < s.size()) {
    if (limit > 0 && static_cast<int64_t>(fields.size()) >= limit - 1) break;
    if (s.compare(pos, sep.size(), sep) == 0) {
      fields.emplace_back(s.substr(start, pos - start));
      pos += sep.size();
      start = pos;
      continue;
    }
    pos += utf8 ? Utf8CharLen(s, pos) : (IsSjisLead(static_cast<unsigned char>(s[pos])) ? 2 : 1);
  }
  fields.emplace_back(s.substr(start));
  if (limit == 0)
    while (!fields.empty() && fields.back().empty()) fields.pop_back();
  return fields;
}

// A new Array holding the list: through the kernel's own code when snippets can
// be run, else made here with the list in its field _x.
void ArrayOfList(TValue* result, TElementList* list) {
  if (gRuntime.host.runSnippet && gRuntime.tree.root) {
    // $_2 is cleared first so that a snippet that failed is not mistaken for
    // one that made an Array; the list is then still ours.
    SetGlobal("$_2", TValue::Null());
    SetGlobal("$_1", TValue::Native(list));
    gRuntime.host.runSnippet("$_2=new Array();$_2._setBody($_1);");
    TValue* made = GlobalCell("$_2");
    if (made && made->tag == vtObject) {
      Assign(*result, *made);
      return;
    }
  }
  if (!gRuntime.core.array) {
    delete list;
    return;
  }
  TScriptObject* a = gRuntime.core.array->NewInstance();
  // The field's index is known once Array is compiled, which NewInstance checked.
  if (gRuntime.core.arrayListField < 0) gRuntime.core.arrayListField = gRuntime.core.array->fieldNames.Find(Intern("_x"));
  int f = gRuntime.core.arrayListField;
  if (f < 0 || f >= a->Class()->InstanceFieldCount()) {
    delete list;
    return;
  }
  // A new instance's fields are vtUnset: nothing to release.
  a->Field(f) = TValue::Native(list);
  Assign(*result, TValue::Object(a));
}

// --- Natives -----------------------------------------------------------------

void NativeInit(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  TScriptObject* self = SelfString(result);
  int f = gRuntime.core.stringBodyField;
  if (!self || f < 0 || f >= self->Class()->InstanceFieldCount()) return;
  char code = static_cast<char>(IntArg(result, 1) & 0xFF);
  FreeStringBody(self->Field(f));
  // In a UTF-8 project the code is a code point.
  MoveInto(self->Field(f), TValue::Native(new TStringBody(Utf8Texts() ? Utf8Of(ToInt(*NativeArg(result, 1)))
                                                                      : std::string(1, code))));
}

void NativeStrcat(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  TScriptObject* self = SelfString(result);
  if (!self) return;
  Assign(*result, TValue::Object(MakeString(StringText(self), TTextOf(*NativeArg(result, 1)).View())));
}

void NativeLength(TValue* result, int32_t, int32_t) {
  if (TScriptObject* self = SelfString(result)) {
    std::string_view s = StringText(self);
    MoveInto(*result, TValue::Int(static_cast<int32_t>(Utf8Texts() ? Utf8Length(s) : s.size())));
  }
}

void NativeWLength(TValue* result, int32_t, int32_t) {
  if (TScriptObject* self = SelfString(result)) {
    std::string_view s = StringText(self);
    MoveInto(*result, TValue::Int(Utf8Texts() ? static_cast<int32_t>(Utf8Length(s)) : WideLength(s)));
  }
}

void NativeCharAt(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  TScriptObject* self = SelfString(result);
  if (!self) return;
  std::string_view s = StringText(self);
  int32_t i = IntArg(result, 1);
  if (i < 0 || i >= static_cast<int32_t>(s.size())) return;
  if (Utf8Texts()) {
    std::size_t at = Utf8ByteOffset(s, i);
    if (at >= s.size()) return;
    MoveInto(*result, TValue::Int(static_cast<int32_t>(Utf8CodePointAt(s, at))));
    return;
  }
  MoveInto(*result, TValue::Int(static_cast<unsigned char>(s[i])));
}

// from = arg1, to = arg2 (default: the byte length) of the receiver's text.
struct TRange {
  std::string_view text;
  int64_t from;
  int64_t to;
};
bool RangeArgs(TValue* result, int32_t argc, TRange* range) {
  if (argc < 1) return false;
  TScriptObject* self = SelfString(result);
  if (!self) return false;
  range->text = StringText(self);
  range->from = IntArg(result, 1);
  range->to = argc >= 2 ? IntArg(result, 2) : static_cast<int64_t>(range->text.size());
  return true;
}

void NativeWSubstring(TValue* result, int32_t argc, int32_t);

void NativeSubstring(TValue* result, int32_t argc, int32_t unused) {
  if (Utf8Texts()) return NativeWSubstring(result, argc, unused);
  TRange r;
  if (RangeArgs(result, argc, &r)) SetString(result, Substring(r.text, r.from, r.to));
}

// Character positions: the same start and count rules as native_substring,
// counted in characters and then turned into byte offsets, so a two-byte
// character is never cut at its start.
void NativeWSubstring(TValue* result, int32_t argc, int32_t) {
  TRange r;
  if (!RangeArgs(result, argc, &r)) return;
  std::string_view s = r.text;
  int64_t from = r.from;
  int64_t count = r.to - r.from;
  if (from < 0) from = 0;
  std::string text;
  if (count > 0) {
    const bool utf8 = Utf8Texts();
    int64_t start = utf8 ? static_cast<int64_t>(Utf8ByteOffset(s, from)) : ByteOffsetOfChar(s, from);
    int64_t end = utf8 ? static_cast<int64_t>(Utf8ByteOffset(s, from + count)) : ByteOffsetOfChar(s, from + count);
    text = s.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
  }
  SetString(result, std::move(text));
}

void NativeSplit(TValue* result, int32_t argc, int32_t) {
  TScriptObject* self = SelfString(result);
  if (!self) return;
  std::string sep = ",";
  if (argc >= 1 && NativeArg(result, 1)->tag != vtNull) {
    sep = TextArg(result, 1);
    if (sep.empty()) sep = ",";
  }
  int32_t limit = argc >= 2 ? IntArg(result, 2) : 0;
  std::vector<std::string> parts = SplitLiteral(StringText(self), sep, limit);
  auto* list = new TElementList();
  for (std::string& part : parts) list->Add(TValue::Object(MakeString(std::move(part))));
  ArrayOfList(result, list);
}

}  // namespace

constexpr TNativeBinding kStringBindings[] = {
    {"native_init", NativeInit}, {"native_strcat", NativeStrcat}, {"native_length", NativeLength},
    {"_n_wlength", NativeWLength}, {"native_charAt", NativeCharAt}, {"native_substring", NativeSubstring},
    {"_n_wsubstring", NativeWSubstring}, {"_n_split", NativeSplit}, {"_free_body", NativeFreeBody}};

const TNativeTable kStringNatives = {"classes.lang.String", kStringBindings};

}  // namespace mevok
