// The node-class factory: which syntax-tree class the parse results of each
// grammar node get. It is the grammar component's OnCreateList handler.
#pragma once
#include <memory>
#include <string_view>

#include "parse_list.h"
#include "grammar.h"

namespace mevok {

// A new, empty instance of the class for that rule name (compared exactly);
// G_PlainList for every name without a class of its own.
std::unique_ptr<TSyntaxNodeBase> CreateNodeClass(std::string_view name);

// The OnCreateList handler: stores CreateNodeClass(p->name) in p->result.
void NodeClassFactory(TSyntaxNodeGetter* p);

}  // namespace mevok
