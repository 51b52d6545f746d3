// The mark-and-sweep collector for objects that reference counting cannot take
// back (cycles, objects reachable only from unreachable ones), and its checking
// mode that verifies reference counts instead of freeing.
//
// Outside a pass every markCount is 0. During a pass markCount is the number of
// times the object was reached; the sweep resets it.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "value.h"

namespace mevok {

class TProcess;

extern bool gCheckingMode;
extern TProcess* gRootProcess;

void MarkValue(const TValue& v);
void MarkObject(TScriptObject* o);
// The sweep of one instance block (count 0 or more) in the current mode.
void SweepObject(TScriptObject* o);

// A checking pass, then a collecting pass; nothing without a root process.
void Collect();
void RunPass(bool checking);

// Lines of the checking pass: class HandleText ":r=" found ",f=" count "," handle.
extern std::vector<std::string> gCheckLines;

}  // namespace mevok
