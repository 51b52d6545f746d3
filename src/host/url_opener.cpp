/*
 * Decides whether an address may be opened and passes it to the platform's opener. OpenUrl tests
 * every address with IsOpenableAddress, then asks ShellOpensFiles for those that are local files;
 * a refusal is reported and gives -1.
 */
#include "host/url_opener.h"

#include <sys/stat.h>

#include <cctype>

#include "platform/shell.h"
#include "runtime/msg.h"
#include "runtime/report.h"

namespace mevok {

namespace {

bool IsWebAddress(std::string_view url) {
  auto begins = [&](std::string_view scheme) {
    if (url.size() <= scheme.size()) return false;
    for (size_t i = 0; i < scheme.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return true;
  };
  return begins("http://") || begins("https://");
}

}  // namespace

bool IsOpenableAddress(std::string_view url) {
  // Runs before both kinds are told apart. A zero byte is refused too, which would otherwise cut
  // the path short at c_str() and have stat check a different file.
  for (unsigned char c : url)
    if (c < 0x20 || c == 0x7F) return false;
  if (IsWebAddress(url)) return true;
  // A local document (a help file): an absolute path, never taken for an option.
  struct stat st;
  // The leading '/' rules out anything starting with '-'. stat follows links, so a link to a
  // regular file passes, while a folder or a dangling link does not.
  return !url.empty() && url[0] == '/' && stat(std::string(url).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

long OpenUrl(const std::string& url) {
  if (!IsOpenableAddress(url) || (!IsWebAddress(url) && !ShellOpensFiles())) {
    ErrorReport(Msg("Only http:// and https:// addresses can be opened: ") + url.substr(0, 200), {}, true);
    return -1;
  }
  return OpenAddress(url);
}

}  // namespace mevok
