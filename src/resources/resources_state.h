// The resources library's one mutable global: the page being played and the
// switches its project's parameters set.
#pragma once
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
};
extern TResourcesState gResources;

}  // namespace mevok
