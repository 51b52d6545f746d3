// The binding tables of every subsystem in the order start-up binds them. A
// new subsystem adds its tables here (its *_natives.cpp file defines them).
#include "native_tables.h"

#include "graphics/graphics_natives.h"
#include "host/dialogs/dialog_natives.h"
#include "host/host_natives.h"
#include "resources/resource_natives.h"
#include "runtime/boot_natives.h"
#include "runtime/class_record.h"
#include "runtime/names.h"
#include "runtime/natives.h"
#include "sound/sound_natives.h"
#include "system_natives.h"

namespace mevok {

namespace {

// The array holds pointers only, and its length comes from its rows, so a new row needs no count
// changed elsewhere. Rows are bound from top to bottom, which decides the winner when two tables
// bind the same declaration.
const TNativeTable* const kTables[] = {
    &kArrayNatives,             // runtime/array_natives.cpp
    &kObjectNatives,            // runtime/object_natives.cpp
    &kObjectMathNatives,        // runtime/math_natives.cpp
    &kFileObjectNatives,        // host/script_file_natives.cpp
    &kStringNatives,            // runtime/string_natives.cpp
    &kProcessNatives,           // runtime/process_natives.cpp
    &kSpriteNatives,            // graphics/sprite_natives.cpp
    &kObjectDrawingNatives,
    &kWindowNatives,            // graphics/input_natives.cpp
    &kMouseNatives,
    &kJoyStickNatives,
    &kPanelNatives,             // graphics/panel_natives.cpp
    &kGeneratorObjectNatives,   // resources/generator_natives.cpp
    &kCharNatives,
    &kBootNatives,
    &kBootBookkeepingNatives,   // runtime/boot_natives.cpp
    &kPageNatives,              // resources/page_natives.cpp
    &kProjectManagerNatives,
    &kResourceReaderNatives,    // host/script_file_natives.cpp
    &kResourceWriterNatives,
    &kSoundEffectNatives,       // sound/sound_natives.cpp
    &kBgmNatives,
    &kMediaPlayerNatives,
    &kInputBoxNatives,          // host/dialogs/dialog_natives.cpp
    &kSelectBoxNatives,
    &kTextEditorNatives,
    &kAbstractHashTableNatives, // runtime/hashtable_natives.cpp
    &kHashTableNatives,
    &kLightHashTableNatives,
    &kRankingNatives,           // host/ranking_natives.cpp
    &kSystemNatives,            // app/system_natives.cpp
    &kFileReaderNatives,        // host/script_file_natives.cpp
    &kFileWriterNatives,
    &kPageHashObjectNatives,    // resources/page_natives.cpp
    &kCustomResourceNatives,    // resources/resource_object_natives.cpp
    &kBuiltInResourceNatives,
    &kCMMLNatives,
};

}  // namespace

// The span views the static array, so it stays valid for the whole run and callers need not copy
// it.
std::span<const TNativeTable* const> KernelNativeTables() { return kTables; }

std::vector<std::string> BindNativeTables(std::span<const TNativeTable* const> tables) {
  std::vector<std::string> missing;
  // A table that fails to bind does not end the loop: if the second of three fails, the third is
  // still bound and the result holds one name. Two failing tables of one class give its name
  // twice.
  for (const TNativeTable* table : tables)
    if (!BindNativeTable(*table)) missing.emplace_back(table->className);
  return missing;
}

std::vector<std::string> BindKernelNatives() {
  std::vector<std::string> missing = BindNativeTables(kTables);
  // Needs the core classes, so BootKernel looks them up before it calls this. The field is found
  // by its interned name and kept for the runtime. With no Array class the step is passed over,
  // while a missing class in the list does not prevent it.
  if (gRuntime.core.array) gRuntime.core.arrayListField = gRuntime.core.array->fieldNames.Find(Intern("_x"));
  return missing;
}

}  // namespace mevok
