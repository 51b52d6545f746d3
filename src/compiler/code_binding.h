// Binding: re-resolves the names in a code block's symbol records against a
// class and the resource tree, so that stored code (whose name ids, field
// indexes, slots and references are stale) becomes runnable in this run.
// Also the development listing of the records.
#pragma once
#include <string>
#include <vector>

#include "runtime/function.h"

namespace mevok {

class TClassRecord;

// Sets the code's owner to cls and rewrites every named operand. A name that
// does not resolve raises an exception with "Value"/"Method"/"Method super."/
// "native Method"/"Class", the name and " is not found.".
void Bind(TCodeBlock& code, TClassRecord* cls);

// "op=<name> ,addr=<offset> ,info=<text>" per record and offset.
std::vector<std::string> Listing(const TCodeBlock& code);

}  // namespace mevok
