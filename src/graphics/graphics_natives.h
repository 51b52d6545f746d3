// Binding the natives of the screen, sprites, panels and input devices to the
// kernel's classes (one table per script class).
#pragma once
#include <cstdint>
#include <vector>

#include "runtime/native_table.h"

namespace mevok {

extern const TNativeTable kSpriteNatives;         // sprite_natives.cpp: classes.scr.Sprite
extern const TNativeTable kObjectDrawingNatives;  // sprite_natives.cpp: Object's setAdjust, pset, setMapPat
extern const TNativeTable kWindowNatives;         // input_natives.cpp
extern const TNativeTable kMouseNatives;          // input_natives.cpp: MouseManager
extern const TNativeTable kJoyStickNatives;       // input_natives.cpp
extern const TNativeTable kPanelNatives;          // panel_natives.cpp

// The first count entries (at most 99) of the polygon point table offset by (x, y).
std::vector<int32_t> PolygonPoints(int32_t x, int32_t y, int32_t count);

}  // namespace mevok
