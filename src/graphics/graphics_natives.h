// Binding the natives of the screen, sprites, panels and input devices to the
// kernel's classes (one table per script class).
#pragma once
#include <cstdint>
#include <vector>

namespace mevok {

void BindSpriteNatives();   // classes.scr.Sprite, and Object's setAdjust, pset, setMapPat
void BindWindowNatives();   // Window
void BindInputNatives();    // MouseManager, JoyStick
void BindPanelNatives();    // Panel
void BindGraphicsNatives(); // all of the above

// The first count entries (at most 99) of the polygon point table offset by (x, y).
std::vector<int32_t> PolygonPoints(int32_t x, int32_t y, int32_t count);

}  // namespace mevok
