// The one folder each shell finds its own way (posix: what xdg-user-dir
// names; the browser: none); user_folders.cpp lays out the others.
#pragma once
#include <string>

namespace mevok {

// The pictures folder, or empty when there is none but the home folder.
std::string ShellPicturesFolder();

}  // namespace mevok
