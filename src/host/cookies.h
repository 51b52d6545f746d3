// The cookies: the player's own settings (last page, recent pages, status bar,
// drawing method, sound, code completion, sound delay) as "env:NAME=VALUE"
// lines of "Kernel\Cookies.ini" in the program folder (in the user's
// configuration folder when the program folder is read-only). Read once at
// start-up; written back at each change, through a temporary file beside it
// that replaces it whole, so the file is never seen half written.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace mevok {

class TCookieStore {
 public:
  // A larger file is not a settings file; it is refused as a whole.
  static constexpr size_t kMaxFileSize = 1 << 20;

  // The lines of the text (LF or CR LF), in order.
  void LoadText(std::string_view text);
  // Missing file: an empty store, silently. A file that cannot be read, is too
  // large or holds lines that are no settings is reported on the console; the
  // readable lines are kept.
  void LoadFile(const std::string& path);

  // The value of the first line whose text before the first '=' is "env:" +
  // name, ignoring case; empty when there is none.
  std::string Get(std::string_view name) const;
  // Removes the lines that begin with "env:" + name + "=" (exact case), then
  // appends that line with the value.
  void Set(std::string_view name, std::string_view value);
  // Removes those lines and appends none.
  void Remove(std::string_view name);

  // The file the store is written to; empty: it stays in memory.
  std::string path;
  // Writes the settings lines to `path` when they differ from what was read or
  // last written. A failure is reported on the console once and changes
  // nothing on disk.
  void Store();

  const std::vector<std::string>& Lines() const { return lines_; }
  void Clear() {
    lines_.clear();
    stored_.clear();
    failureReported_ = false;
  }

 private:
  std::vector<std::string> lines_;
  std::string stored_;  // the file's text as read or last written
  bool failureReported_ = false;
};

// The process-wide store.
TCookieStore& Cookies();
// Reads "Kernel/Cookies.ini" of HomeDir (found ignoring case) into the store,
// or "Cookies.ini" of the user's configuration folder when HomeDir is
// read-only, and makes that file the one the store is written to.
void LoadCookies();
std::string GetCookie(std::string_view name);
// Set, then Store.
void SetCookie(std::string_view name, std::string_view value);

}  // namespace mevok
