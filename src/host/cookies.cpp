/*
 * Keeps the settings as raw text lines and finds them by text search. LoadCookies has to run
 * first: it empties the store, picks the file and reads it. After that SetCookie changes the lines
 * in memory and calls Store, which rebuilds the whole text and leaves the disk alone when that
 * text equals stored_. With an empty path nothing is written and the settings live only in memory.
 */
#include "host/cookies.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/file_lookup.h"
#include "host/host_state.h"
#include "host/paths.h"
#include "host/sjis_text.h"
#include "host/user_folders.h"
#include "runtime/msg.h"
#include "runtime/report.h"
#include "runtime/resource.h"

namespace mevok {

namespace {

constexpr std::string_view kPrefix = "env:";

// A setting line: "env:" (any case), a name, '='.
bool IsSetting(std::string_view line) {
  // The name may be empty: "env:=x" has its '=' at offset 4, the length of the prefix, and passes.
  size_t eq = line.find('=');
  return eq != std::string_view::npos && eq >= kPrefix.size() && StartsWithText(line, kPrefix);
}

}  // namespace

void TCookieStore::LoadText(std::string_view text) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines_.emplace_back(line);
    // Stepping past the break ends the loop at the end of the text: "a\n" gives one line, while
    // "a\n\nb" gives three with an empty one in the middle.
    start = end + 1;
  }
}

void TCookieStore::LoadFile(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return;  // no file: no settings
  std::ifstream in(path, std::ios::binary);
  if (!in || !S_ISREG(st.st_mode)) {
    ConsolePrint(path + Msg(" cannot be read."));
    return;
  }
  if (static_cast<size_t>(st.st_size) > kMaxFileSize) {
    ConsolePrint(path + Msg(" is too large for a settings file and was ignored."));
    return;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The raw text is kept, so a file with CR LF breaks or stray lines differs from what Store
  // builds and is rewritten at the next Store, even when no value changed.
  stored_ = text;
  size_t before = lines_.size();
  LoadText(text);
  int stray = 0;
  for (size_t i = before; i < lines_.size(); ++i)
    if (!lines_[i].empty() && !IsSetting(lines_[i])) ++stray;
  if (stray > 0) ConsolePrint(path + Msg(": lines that are not settings were ignored: ") + std::to_string(stray));
}

std::string TCookieStore::Get(std::string_view name) const {
  std::string key = std::string(kPrefix) + std::string(name);
  for (const std::string& line : lines_) {
    // Only the first '=' splits the line, so "env:A=b=c" gives "b=c" for A.
    size_t eq = line.find('=');
    if (eq != std::string::npos && SameTextNoCase(std::string_view(line).substr(0, eq), key))
      return line.substr(eq + 1);
  }
  return {};
}

void TCookieStore::Remove(std::string_view name) {
  // The '=' belongs to the compared head; without it, removing "A" would also remove "env:AB=1".
  std::string head = std::string(kPrefix) + std::string(name) + "=";
  // Walks from the end, so that an erase shifts only lines already looked at.
  for (size_t i = lines_.size(); i-- > 0;)
    if (lines_[i].compare(0, head.size(), head) == 0) lines_.erase(lines_.begin() + static_cast<long>(i));
}

void TCookieStore::Set(std::string_view name, std::string_view value) {
  Remove(name);
  lines_.push_back(std::string(kPrefix) + std::string(name) + "=" + std::string(value));
}

namespace {

// Writes text to a new file beside `path` and renames it over `path`: a reader
// sees the old file or the new one, never a part.
bool ReplaceFile(const std::string& path, const std::string& text) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  // The same folder means the same file system, which rename needs to replace the file in one
  // step.
  std::string temporary = path + ".XXXXXX";
  int fd = mkstemp(temporary.data());
  if (fd < 0) return false;
  bool ok = true;
  for (size_t done = 0; ok && done < text.size();) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write that takes no bytes counts as a failure; otherwise the loop could spin without
    // progress.
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  // No fsync: settings are written at every page load, and a file a power
  // cut damaged is read as far as it goes.
  ok = fchmod(fd, 0644) == 0 && ok;
  // The call stands before "&& ok" so that the descriptor is closed even after an earlier failure.
  ok = close(fd) == 0 && ok;
  ok = ok && std::rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) unlink(temporary.c_str());
  return ok;
}

}  // namespace

void TCookieStore::Store() {
  if (path.empty()) return;
  // Lines that are no settings (a damaged file's) are not written again.
  std::string text;
  for (const std::string& line : lines_)
    if (IsSetting(line)) text += line + "\n";
  if (text == stored_) return;
  if (ReplaceFile(path, text)) {
    stored_ = std::move(text);
  } else if (!failureReported_) {
    // stored_ keeps its old value here, so the next Store tries again, but without a second
    // message.
    failureReported_ = true;
    ConsolePrint(path + Msg(" cannot be written; the settings are kept until the player ends."));
  }
}

TCookieStore& Cookies() { return HostState().cookies; }

void LoadCookies() {
  TCookieStore& store = Cookies();
  store.Clear();
  store.path.clear();
  if (gRuntime.tree.homeDir.empty()) return;
  // An installed player's settings are the user's own.
  store.path = WritableFolder(gRuntime.tree.homeDir) ? LookupPath(ResolvePath("Kernel/Cookies.ini", gRuntime.tree.homeDir))
                                        : UserConfigFolder() + "/Cookies.ini";
  store.LoadFile(store.path);
}

std::string GetCookie(std::string_view name) { return Cookies().Get(name); }

void SetCookie(std::string_view name, std::string_view value) {
  Cookies().Set(name, value);
  Cookies().Store();
}

}  // namespace mevok
