/* A native module for the module tests: binds four natives of
 * modules.testmod.TestMod through the module interface, using every entry
 * point, and counts how often it was started. */
#include "resources/module_interface.h"

static const TModuleInterface* player;

/* Read by the tests through dlsym. */
int testmodStarts = 0;

static void Twice(TModuleValue* result, int32_t argc, int32_t reserved) {
  if (argc < 1) return;
  player->ValSetInt(player->ValSelf(result), 2 * player->ValToInt(player->ValArg(result, 1)));
}

static void Echo(TModuleValue* result, int32_t argc, int32_t reserved) {
  if (argc < 1) return;
  player->ValAssign(result, player->ValArg(result, 1));
}

static void TypeOf(TModuleValue* result, int32_t argc, int32_t reserved) {
  if (argc < 1) return;
  player->ValSetInt(result, player->ValType(player->ValArg(result, 1)));
}

static void TextLength(TModuleValue* result, int32_t argc, int32_t reserved) {
  char text[4096];
  if (argc < 1) return;
  player->ValSetInt(result, player->ValToText(player->ValArg(result, 1), text));
}

void initModule(const TModuleInterface* table) {
  player = table;
  ++testmodStarts;
  player->RegisterNative("modules.testmod.TestMod", "twice", Twice);
  player->RegisterNative("modules.testmod.TestMod", "echo", Echo);
  player->RegisterNative("TestMod", "typeOf", TypeOf);
  player->RegisterNative("modules.testmod.TestMod", "textLength", TextLength);
  /* Not a class: nothing happens. */
  player->RegisterNative("modules.testmod.NoSuchClass", "twice", Twice);
  player->RegisterNative("$notAClass", "twice", Twice);
}
