// Natives of Window, MouseManager and JoyStick.
#include "graphics_natives.h"
#include "joystick.h"
#include "runtime/convert.h"
#include "runtime/natives.h"
#include "runtime/native_table.h"
#include "runtime/resource.h"
#include "runtime/valhelpers.h"
#include "screen.h"

namespace mevok {

namespace {


// Arguments are numbered from 1 and read through result. As in the other natives here, a call with
// too few of them returns before anything is read or changed.
void NativeSetSize(TValue* result, int32_t argc, int32_t) {
  if (argc < 3) return;
  Screen().SetSizeFromScript(IntArg(result, 1), IntArg(result, 2), FlagArg(result, 3));
}

void NativeSetPos(TValue* result, int32_t argc, int32_t) {
  if (argc < 2) return;
  if (TPresenter* p = Screen().Presenter()) p->MoveWindow(IntArg(result, 1), IntArg(result, 2));
}

void NativeSetDrawMode(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  int32_t mode = IntArg(result, 1);
  // A mode outside 1 to 3 is ignored and the current one stays.
  if (mode >= 1 && mode <= 3) Screen().drawMethod = mode;
}

// Three arguments are required although the first is not read; the position is in the second and
// third.
void NativeMoveCursor(TValue* result, int32_t argc, int32_t) {
  if (argc < 3) return;
  if (TPresenter* p = Screen().Presenter()) p->MovePointer(IntArg(result, 2), IntArg(result, 3));
}

void NativeShowCursor(TValue* result, int32_t argc, int32_t) {
  if (argc < 2) return;
  if (TPresenter* p = Screen().Presenter()) p->ShowPointer(FlagArg(result, 2));
}

// Without a presenter or a known pointer position both globals keep their old values.
void NativeRefreshXY(TValue*, int32_t argc, int32_t) {
  if (argc < 1) return;
  int x, y;
  TPresenter* p = Screen().Presenter();
  if (!p || !p->PointerPosition(&x, &y)) return;
  SetGlobal("$mouseX", TValue::Int(x));
  SetGlobal("$mouseY", TValue::Int(y));
}

// The lowest bit picks the joystick, so 2 reads joystick 0 and 3 reads joystick 1. A failed read
// returns the last reading.
void NativeJoyX(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  ValSetInt(result, static_cast<int32_t>(Joysticks().Poll(IntArg(result, 1) & 1).x));
}

void NativeJoyY(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  ValSetInt(result, static_cast<int32_t>(Joysticks().Poll(IntArg(result, 1) & 1).y));
}

// Each call polls and adds one to the hold count, so the count is in calls: 1 on the first call
// with the direction held, 2 on the next, and 0 once it is let go. Asking twice in one frame
// therefore counts twice.
template <TJoyDirection D>
void NativeJoyDirection(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  ValSetInt(result, Joysticks().Direction(IntArg(result, 1) & 1, D));
}

// The button number comes first and the joystick second, the reverse of the order Button takes
// them in.
void NativeJoyButton(TValue* result, int32_t argc, int32_t) {
  if (argc < 2) return;
  ValSetInt(result, Joysticks().Button(IntArg(result, 2) & 1, IntArg(result, 1)));
}

constexpr TNativeBinding kWindowBindings[] = {
    {"_n_setSize", NativeSetSize},
    {"_n_setPos", NativeSetPos},
    {"_n_setDrawMode", NativeSetDrawMode},
};

constexpr TNativeBinding kMouseBindings[] = {
    {"_n_moveCursor", NativeMoveCursor},
    {"_n_showCursor", NativeShowCursor},
    {"_n_refreshXY", NativeRefreshXY},
};

constexpr TNativeBinding kJoyStickBindings[] = {
    {"_n_getX", NativeJoyX},
    {"_n_getY", NativeJoyY},
    {"_n_left", NativeJoyDirection<kJoyLeft>},
    {"_n_right", NativeJoyDirection<kJoyRight>},
    {"_n_up", NativeJoyDirection<kJoyUp>},
    {"_n_down", NativeJoyDirection<kJoyDown>},
    {"_n_getButtons", NativeJoyButton},
};

}  // namespace

const TNativeTable kWindowNatives = {"Window", kWindowBindings};
const TNativeTable kMouseNatives = {"MouseManager", kMouseBindings};
const TNativeTable kJoyStickNatives = {"JoyStick", kJoyStickBindings};

}  // namespace mevok
