/*
 * Binds the System class's natives to functions that mostly just set a field of gPlayer, its frame
 * loop or gRuntime. Leaving the player is one of them: the native only raises exitRequested and
 * returns to its caller.
 */
#include "system_natives.h"

#include "frame_loop.h"
#include "player.h"
#include "runtime/convert.h"
#include "runtime/msg.h"
#include "runtime/native_args.h"
#include "runtime/process.h"
#include "runtime/class_record.h"
#include "runtime/valhelpers.h"
#include "runtime/version.h"

namespace mevok {

namespace {

void NativeExit(TValue*, int32_t, int32_t) { gPlayer.exitRequested = true; }

// There is no development environment on this platform: the player just closes.
void NativeOpenIDE(TValue*, int32_t, int32_t) { gPlayer.exitRequested = true; }

void NativeNothing(TValue*, int32_t, int32_t) {}

void NativeVersion(TValue* result, int32_t, int32_t) { ValSetInt(result, kVersionNumber); }

void NativeLocale(TValue* result, int32_t, int32_t) { ValSetString(result, Msg("locale").c_str()); }

void NativeSetStackSize(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  gRuntime.defaultStackSize = IntArg(result, 1);
}

void NativeSetFrameRate(TValue* result, int32_t argc, int32_t) {
  // The frame loop may not exist yet or any more; the call is then ignored.
  if (argc < 1 || !gPlayer.frameLoop) return;
  int32_t period = IntArg(result, 1);
  // A period of 9 or less is ignored and the old one stays, but a second argument still counts:
  // (5, 30) changes only the limit, (20, 0) only the period.
  if (period > 9) gPlayer.frameLoop->framePeriod = period;
  if (argc >= 2) {
    int32_t limit = IntArg(result, 2);
    if (limit > 0) gPlayer.frameLoop->frameLimit = limit;
  }
}

}  // namespace

// System: leaving the player, its version and locale, stack size and frame rate.
constexpr TNativeBinding kSystemBindings[] = {
    {"_n_exit", NativeExit}, {"_n_openIDE", NativeOpenIDE}, {"_n_editCode", NativeNothing},
    {"_n_version", NativeVersion}, {"_n_locale", NativeLocale}, {"_n_setStackSize", NativeSetStackSize},
    {"_n_setFrameRate", NativeSetFrameRate}};

const TNativeTable kSystemNatives = {"System", kSystemBindings};

}  // namespace mevok
