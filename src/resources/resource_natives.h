// The resources layer's binding tables (runtime/native_table.h), one per
// script class; app/native_tables.cpp lists them in the kernel's order.
#pragma once
#include "runtime/native_table.h"

namespace mevok {

// generator_natives.cpp
extern const TNativeTable kGeneratorObjectNatives;  // _n_setGenAttr of Object
extern const TNativeTable kCharNatives;
extern const TNativeTable kBootNatives;
// page_natives.cpp
extern const TNativeTable kPageNatives;
extern const TNativeTable kProjectManagerNatives;
extern const TNativeTable kPageHashObjectNatives;  // getPageHashCode of Object
// resource_object_natives.cpp
extern const TNativeTable kCustomResourceNatives;
extern const TNativeTable kBuiltInResourceNatives;
extern const TNativeTable kCMMLNatives;

}  // namespace mevok
