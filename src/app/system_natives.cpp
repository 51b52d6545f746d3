#include "system_natives.h"

#include "frame_loop.h"
#include "runtime/convert.h"
#include "runtime/msg.h"
#include "runtime/process.h"
#include "runtime/class_record.h"
#include "runtime/valhelpers.h"

namespace mevok {

bool gExitRequested = false;

namespace {

void NativeExit(TValue*, int32_t, int32_t) { gExitRequested = true; }

// There is no development environment on this platform: the player just closes.
void NativeOpenIDE(TValue*, int32_t, int32_t) { gExitRequested = true; }

void NativeNothing(TValue*, int32_t, int32_t) {}

void NativeVersion(TValue* result, int32_t, int32_t) { ValSetInt(result, 1270); }

void NativeLocale(TValue* result, int32_t, int32_t) { ValSetString(result, Msg("locale").c_str()); }

void NativeSetStackSize(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  gDefaultStackSize = ToInt(*ValArg(result, 1));
}

void NativeSetFrameRate(TValue* result, int32_t argc, int32_t) {
  if (argc < 1 || !gFrameLoop) return;
  int32_t period = ToInt(*ValArg(result, 1));
  if (period > 9) gFrameLoop->framePeriod = period;
  if (argc >= 2) {
    int32_t limit = ToInt(*ValArg(result, 2));
    if (limit > 0) gFrameLoop->frameLimit = limit;
  }
}

}  // namespace

void BindSystemNatives(TClassRecord* system) {
  if (!system) return;
  RegisterNative(system, "_n_exit", NativeExit);
  RegisterNative(system, "_n_openIDE", NativeOpenIDE);
  RegisterNative(system, "_n_editCode", NativeNothing);
  RegisterNative(system, "_n_version", NativeVersion);
  RegisterNative(system, "_n_locale", NativeLocale);
  RegisterNative(system, "_n_setStackSize", NativeSetStackSize);
  RegisterNative(system, "_n_setFrameRate", NativeSetFrameRate);
}

}  // namespace mevok
