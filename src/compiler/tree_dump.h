// A one-line text form of a parse result, for tests and the development tools:
// each list as its class name with its items in parentheses, each token as its
// text, items separated by single spaces.
#pragma once
#include <string>

#include "parse_list.h"

namespace mevok {

std::string DumpTree(const TParseList& list);

}  // namespace mevok
