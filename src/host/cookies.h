// The cookies: the player's own settings (last page, recent pages, status bar,
// code completion, sound delay) as "env:NAME=VALUE" lines of
// "Kernel\Cookies.ini" in the program folder (in the user's configuration
// folder when the program folder is read-only). Read once at start-up, changed
// in memory only; the file is never written back.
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

  const std::vector<std::string>& Lines() const { return lines_; }
  void Clear() { lines_.clear(); }

 private:
  std::vector<std::string> lines_;
};

// The process-wide store.
TCookieStore& Cookies();
// Reads "Kernel/Cookies.ini" of HomeDir (found ignoring case) into the store.
void LoadCookies();
std::string GetCookie(std::string_view name);
void SetCookie(std::string_view name, std::string_view value);

}  // namespace mevok
