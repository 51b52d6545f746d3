// The 96-byte text header that marks a file as one scripts may read and write
// through ResourceReader and ResourceWriter: three words padded with '_' to 30
// characters, each followed by CR LF.
#pragma once
#include <string_view>

namespace mevok {

class TBufferedInputStream;
class TBufferedOutputStream;

struct TScriptFileHeader {
  static constexpr int kSize = 96;
  // A file is valid when its header text, cut at the first zero byte, begins so.
  static constexpr std::string_view kMark = "MEVOK_ACCESSIBLE_FILE";

  char bytes[kSize + 1] = {};  // the header and a terminating zero
  bool valid = false;

  // The header ResourceWriter writes.
  static TScriptFileHeader Standard();
  // Reads up to 96 bytes from the stream and checks them (no console output).
  static TScriptFileHeader ReadFrom(TBufferedInputStream& in);
  void WriteTo(TBufferedOutputStream& out) const;
};

}  // namespace mevok
