// The browser's shell for the web player: a web address opens in a new tab
// (no process is started), the page's files cannot be shown, and the folders
// are those of the page's memory file system, by the desktop's rules (there
// is no pictures folder).
#include <emscripten.h>

#include "platform/shell.h"
#include "platform/shell_pictures.h"

namespace mevok {

std::string ShellPicturesFolder() { return ""; }  // a page runs no xdg-user-dir

bool ShellOpensFiles() { return false; }

long OpenAddress(const std::string& address) {
  EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, address.c_str());
  return 0;
}

void ReapOpeners(bool) {}

std::string OpenerCommand() { return ""; }

}  // namespace mevok
