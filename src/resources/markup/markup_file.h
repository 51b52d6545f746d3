// Reading and writing the text files that hold resource markup. Relative paths
// are resolved against the base folder handed in (normally BaseDir); file
// names are matched ignoring letter case.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace mevok {

// The file's lines, each followed by CR LF (CR LF, LF and a lone CR all end a
// line), in Shift-JIS: a file saved as UTF-8 (see host/source_encoding.h) is
// converted, unless `detectUtf8` is false (the player's own files in Temp). A
// file that cannot be read shows path + " is not found." and raises
// EInOutError with the same text; so does a UTF-8 file holding a character
// that Shift-JIS cannot hold, naming it and its line and column.
std::string ReadTextFile(std::string_view path, std::string_view baseDir = {}, bool detectUtf8 = true);

// Stores the lines, each followed by CR LF, in the encoding the file was read
// in (Shift-JIS for a file never read). An entry may hold several lines
// already joined with CR LF. False when the file cannot be written.
bool WriteTextLines(std::string_view path, const std::vector<std::string>& lines, std::string_view baseDir = {});

bool TextFileExists(std::string_view path, std::string_view baseDir = {});

}  // namespace mevok

namespace mevok {

// Marks one linked file as being loaded for its lifetime. A file that links
// back to one being loaded, or links nested deeper than kMaxLinkDepth, would
// never end: Entered() is then false and the message
// file + " is linked recursively." has been shown.
class TLinkedFileGuard {
 public:
  static constexpr int kMaxLinkDepth = 64;

  explicit TLinkedFileGuard(const std::string& file);
  ~TLinkedFileGuard();
  TLinkedFileGuard(const TLinkedFileGuard&) = delete;
  TLinkedFileGuard& operator=(const TLinkedFileGuard&) = delete;

  bool Entered() const { return entered_; }

 private:
  bool entered_ = false;
};

}  // namespace mevok
