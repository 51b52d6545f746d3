// The encoding of a project's texts. A project is Shift-JIS (code page 932)
// unless its project file says UTF-8; the choice holds for every text the
// scripts see: sources, pages, resource files, strings, typed text.
//
// Shift-JIS projects pay one read of the flag where a native counts or cuts
// characters; nothing else changes for them.
//
// File names a script gives (FileReader, FileWriter, ...) are the project's
// bytes too: UTF-8 already in a UTF-8 project, so a conversion of Shift-JIS
// names for the disk applies only while !Utf8Texts(). In a UTF-8 project a character is
// one valid UTF-8 sequence, and a byte that starts none (a broken sequence, a
// stray continuation byte) is a character of its own, shown as U+FFFD.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/runtime_state.h"
#include "runtime/sjis.h"

namespace mevok {

// The project's encoding is gRuntime.scriptEncoding (runtime_state.h).
inline bool Utf8Texts() { return gRuntime.scriptEncoding == TScriptEncoding::Utf8; }

// The length of the valid UTF-8 sequence at s[i] (1 for ASCII), 0 when the
// bytes there are not one: overlong forms, surrogates and code points above
// U+10FFFF are refused. *cp receives the code point.
std::size_t Utf8SequenceAt(std::string_view s, std::size_t i, uint32_t* cp);

// The bytes of the UTF-8 character at s[i]: a valid sequence, else 1.
inline std::size_t Utf8CharLen(std::string_view s, std::size_t i) {
  if (static_cast<unsigned char>(s[i]) < 0x80) return 1;
  uint32_t cp;
  std::size_t n = Utf8SequenceAt(s, i, &cp);
  return n ? n : 1;
}

// True when b is a Shift-JIS lead byte in a Shift-JIS project: the byte after
// it belongs to the same character (and may look like '\\' or a letter).
inline bool TakesTrailByte(unsigned char b) { return IsSjisLead(b) && !Utf8Texts(); }

// ASCII letters lowered; in a Shift-JIS project the trail bytes of
// double-byte characters stay as they are (LowerSjis), in a UTF-8 project no
// byte of a character is ASCII. (The message table, Shift-JIS whatever the
// project, uses LowerSjis itself.)
inline std::string LowerText(std::string_view s) { return LowerSjis(s, !Utf8Texts()); }

// The bytes of the character at s[i] in the project's encoding.
inline std::size_t CharLenAt(std::string_view s, std::size_t i) {
  if (static_cast<unsigned char>(s[i]) < 0x80) return 1;  // ASCII reads no flag
  return Utf8Texts() ? Utf8CharLen(s, i) : SjisCharLen(s, i);
}

// Characters of a UTF-8 text, and the byte offset where character `chars`
// starts (the byte length when the text is shorter).
std::size_t Utf8Length(std::string_view s);
std::size_t Utf8ByteOffset(std::string_view s, int64_t chars);

// The code point of the character at s[i]; U+FFFD for a broken byte.
uint32_t Utf8CodePointAt(std::string_view s, std::size_t i);

// The UTF-8 bytes of a code point; U+FFFD for a surrogate or one beyond U+10FFFF.
std::string Utf8Of(uint32_t codePoint);

// A UTF-8 text with every broken byte replaced by U+FFFD.
std::string ValidUtf8(std::string_view s);

// Script text as UTF-8, for the screen, the console and error reports.
std::string ScriptTextToUtf8(std::string_view text);

// UTF-8 (typed text, fixed texts of the player) as script text. In a
// Shift-JIS project a character without a CP932 form becomes '?': callers
// that take typed text check HasCp932Form first.
std::string Utf8ToScriptText(std::string_view utf8);

// True when every character of the UTF-8 text has a CP932 form.
bool HasCp932Form(std::string_view utf8);

}  // namespace mevok
