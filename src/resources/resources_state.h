// The resources library's one mutable global: the page being played, the
// project it belongs to, the switches its project's parameters set, and what
// the markup reader keeps between files.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "host/source_encoding.h"
#include "page.h"
#include "project.h"

namespace mevok {

struct TResourcesState {
  // Written by page loading and running (page.cpp); read by the natives and
  // the frame loop.
  TPageState page;
  // Set from the project's params when a project is loaded (project.cpp);
  // read by the frame loop and the natives.
  TPlayerSwitches switches;
  // The loaded project: its file, pages and parameters, and the page asked
  // for next (project.cpp).
  TProjectManager project;
  // The encoding each markup file was read in, so that writing it back keeps
  // it; and the files being linked now, innermost last, which stops a file
  // that links itself (markup/markup_file.cpp).
  std::map<std::string, TTextEncoding> readEncodings;
  std::vector<std::string> filesBeingLinked;
};
extern TResourcesState gResources;

}  // namespace mevok
