#include "host/file_header.h"

#include <cstring>
#include <string>

#include "host/buffered_stream.h"

namespace mevok {

namespace {

// One header line: the word padded with '_' to 30 characters, then CR LF.
std::string HeaderLine(std::string_view word) {
  std::string line(word);
  line.resize(30, '_');
  return line + "\r\n";
}

}  // namespace

TScriptFileHeader TScriptFileHeader::Standard() {
  TScriptFileHeader h;
  std::string text =
      HeaderLine("MEVOK_ACCESSIBLE_FILE_0001") + HeaderLine("READABLE_WRITEABLE") + HeaderLine("MEMORYCARD_0001");
  std::memcpy(h.bytes, text.data(), kSize);
  h.valid = true;
  return h;
}

TScriptFileHeader TScriptFileHeader::ReadFrom(TBufferedInputStream& in) {
  TScriptFileHeader h;
  in.ReadBytes(h.bytes, kSize);
  std::string_view text(h.bytes);  // cut at the first zero byte
  h.valid = text.substr(0, kMark.size()) == kMark;
  return h;
}

void TScriptFileHeader::WriteTo(TBufferedOutputStream& out) const { out.WriteBytes(bytes, kSize); }

}  // namespace mevok
