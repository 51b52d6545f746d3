/*
 * Keeps settings in memory as text lines of the form env:name=value, in one store shared by the
 * whole process. LoadCookies empties that store and refills it from a Cookies.ini chosen by
 * whether the home folder is writable. GetCookie and SetCookie then search and change the lines
 * directly, with no separate table of names.
 */
#include "host/cookies.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "host/file_lookup.h"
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
  size_t eq = line.find('=');
  return eq != std::string_view::npos && eq >= kPrefix.size() && StartsWithText(line, kPrefix);
}

}  // namespace

void TCookieStore::LoadText(std::string_view text) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // A last line without a newline still counts; a final newline adds no empty line.
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines_.emplace_back(line);
    start = end + 1;
  }
}

void TCookieStore::LoadFile(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return;  // no file: no settings
  std::ifstream in(path, std::ios::binary);
  // The type is checked too, since opening a directory as a stream can succeed.
  if (!in || !S_ISREG(st.st_mode)) {
    ConsolePrint(path + Msg(" cannot be read."));
    return;
  }
  if (static_cast<size_t>(st.st_size) > kMaxFileSize) {
    ConsolePrint(path + Msg(" is too large for a settings file and was ignored."));
    return;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // LoadText appends, so only the lines from this file are counted below. Stray lines stay in the
  // list.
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
    size_t eq = line.find('=');
    // The first matching line wins, and its value is all that follows the first '=': env:a=b=c
    // gives b=c. A missing name and an empty value both give an empty string.
    if (eq != std::string::npos && SameTextNoCase(std::string_view(line).substr(0, eq), key))
      return line.substr(eq + 1);
  }
  return {};
}

void TCookieStore::Set(std::string_view name, std::string_view value) {
  std::string head = std::string(kPrefix) + std::string(name) + "=";
  // Runs backwards, because erasing shifts later lines down and a rising index would skip one.
  for (size_t i = lines_.size(); i-- > 0;)
    if (lines_[i].compare(0, head.size(), head) == 0) lines_.erase(lines_.begin() + static_cast<long>(i));
  lines_.push_back(head + std::string(value));
}

TCookieStore& Cookies() {
  static TCookieStore store;
  return store;
}

void LoadCookies() {
  // Cleared first, so without a home folder the store ends up empty.
  Cookies().Clear();
  if (gHomeDir.empty()) return;
  // An installed player's settings are the user's own.
  if (!WritableFolder(gHomeDir)) {
    Cookies().LoadFile(UserConfigFolder() + "/Cookies.ini");
    return;
  }
  Cookies().LoadFile(LookupPath(ResolvePath("Kernel/Cookies.ini", gHomeDir)));
}

std::string GetCookie(std::string_view name) { return Cookies().Get(name); }

void SetCookie(std::string_view name, std::string_view value) { Cookies().Set(name, value); }

}  // namespace mevok
