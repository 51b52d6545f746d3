// The mark-and-sweep collector for objects that reference counting cannot take
// back (cycles, objects reachable only from unreachable ones), and its checking
// mode that verifies reference counts instead of freeing.
//
// Outside a pass every markCount is 0. During a pass markCount is the number of
// times the object was reached; the sweep resets it.
#pragma once
#include <string>
#include <vector>

#include "runtime_state.h"
#include "value.h"

namespace mevok {

class TProcess;
class TResource;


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
