// The encoding of class sources and markup files. In a Shift-JIS project every
// text is Shift-JIS (CP932) inside the system: a file saved as UTF-8 is
// converted when it is read, and a file the player writes back keeps the
// encoding it was read in. In a UTF-8 project (runtime/text_encoding.h) the
// bytes are kept as they are, only a byte-order mark is dropped and written
// back.
//
// A file is UTF-8 when it starts with a byte-order mark, or when the whole file
// is valid UTF-8 and holds at least one multi-byte sequence. Anything else is
// Shift-JIS, as files of this system have always been.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace mevok {

enum class TTextEncoding { ShiftJis, Utf8, Utf8WithBom };

TTextEncoding DetectTextEncoding(std::string_view raw);

struct TDecodedText {
  std::string sjis;  // the text in Shift-JIS (a byte-order mark dropped)
  TTextEncoding encoding = TTextEncoding::ShiftJis;
  // A character without a Shift-JIS form stops the conversion: which one, and
  // where (line and column from 1, columns counting characters).
  bool unconvertible = false;
  bool invalidByte = false;  // after a byte-order mark: a byte that starts no UTF-8 character
  uint32_t codePoint = 0;    // or that byte
  int line = 0;
  int column = 0;
};

// The file's bytes as the project's text (the member keeps its old name).
TDecodedText DecodeText(std::string_view raw);

// "U+00E9": how a message names a character that Shift-JIS cannot hold.
std::string CodePointName(uint32_t codePoint);

// The project's text in the given encoding, for writing a file back.
std::string EncodeText(std::string_view sjis, TTextEncoding encoding);

}  // namespace mevok
