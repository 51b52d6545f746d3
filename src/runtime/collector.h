// The mark-and-sweep collector for objects that reference counting cannot take
// back (cycles, objects reachable only from unreachable ones), and its checking
// mode that verifies reference counts instead of freeing.
//
// Outside a pass every markCount is 0. During a pass markCount is the number of
// times the object was reached; the sweep resets it.
#pragma once
#include <string>
#include <vector>

#include "value.h"

namespace mevok {

class TProcess;
class TResource;

// The collector's state: its root and its checking pass.
struct TCollectorState {
  // The process whose run is a frame of the page (the Boot object's), and the
  // root the collector marks from; nullptr without a running page. Set by page
  // loading and the player, cleared when the process is destroyed.
  TProcess* rootProcess = nullptr;
  // The checking pass, set and read only by the collector (the debugging
  // window shows checkLines). A pass runs: sweeps compare counts instead of
  // freeing.
  bool checking = false;
  // Lines of the checking pass: class HandleText ":r=" found ",f=" count "," handle.
  std::vector<std::string> checkLines;
};
extern TCollectorState gCollector;

void MarkValue(const TValue& v);
void MarkObject(TScriptObject* o);
// The sweep of one instance block (count 0 or more) in the current mode.
void SweepObject(TScriptObject* o);

// A checking pass, then a collecting pass; nothing without a root process.
void Collect();

// Forgets every object reference the tree under root holds (without releasing
// it) and destroys every object of its classes, as a page restart does.
void ClearValuesAndObjects(TResource* root);
void RunPass(bool checking);

}  // namespace mevok
