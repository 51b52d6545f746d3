// Natives of classes.scr.Sprite (and the drawing ones of classes.lang.Object):
// each drawing call adds one sprite to the screen's list, owned by the receiver.
#include "graphics_natives.h"

#include <memory>
#include <type_traits>

#include "drawing_state.h"
#include "patterns.h"
#include "runtime/convert.h"
#include "runtime/host_services.h"
#include "runtime/natives.h"
#include "runtime/native_table.h"
#include "runtime/report.h"
#include "runtime/valhelpers.h"
#include "screen.h"

namespace mevok {

bool DrawingFrame() { return Screen().DrawingFrame(); }

namespace {

// Arguments count from 1, so argument i is present when argc is at least i.
int32_t IntOr(TValue* result, int32_t argc, int i, int32_t otherwise) { return argc >= i ? IntArg(result, i) : otherwise; }
// On entry the result slot still holds the receiver, so this must run before a native writes its
// answer there. Any other value gives no owner, and hit tests pass such a sprite over.
TScriptObject* Owner(TValue* result) { return result->tag == vtObject ? result->obj() : nullptr; }

// Pattern sprites come from the sprite list's spares where possible; the other kinds are allocated
// for each call.
template <class S>
std::unique_ptr<S> Fresh() {
  if constexpr (std::is_same_v<S, TPatternSprite>) return Screen().Sprites().NewPatternSprite();
  else return std::make_unique<S>();
}

// Sets what the sprites share. The adjustment is taken off here, once: x 100 with an adjustX of 30
// is stored as 70. The subtraction runs in 64 bits and is then brought back to 32, since a script
// may pass any 32-bit value.
template <class S>
std::unique_ptr<S> Made(TValue* result, int32_t x, int32_t y, int32_t depth) {
  auto s = Fresh<S>();
  s->owner = Owner(result);
  s->x = Wrap(int64_t{x} - DrawingState().adjustX);
  s->y = Wrap(int64_t{y} - DrawingState().adjustY);
  s->depth = depth;
  return s;
}

void NativeInit(TValue* result, int32_t, int32_t) { ValSetInt(result, 1); }

// Outside the frame that will be drawn the call does nothing, so game code can run without filling
// the list. Argument 1 is not read, and only the value 1 mirrors the pattern.
void NativeSet(TValue* result, int32_t argc, int32_t) {
  if (argc < 4 || !DrawingFrame()) return;
  auto s = Made<TPatternSprite>(result, IntArg(result, 2), IntArg(result, 3), IntOr(result, argc, 6, 0));
  s->pattern = IntArg(result, 4);
  s->mirrored = IntOr(result, argc, 5, 0) == 1;
  Screen().Sprites().Add(std::move(s));
}

void NativeSetText(TValue* result, int32_t argc, int32_t) {
  if (argc < 3 || !DrawingFrame()) return;
  // Three or four arguments are reported, yet the text is still drawn with the default colour or
  // size.
  if (argc < 5) ErrorReport("SetText..." + std::to_string(argc), {}, true);
  auto s = Made<TTextSprite>(result, IntArg(result, 1), IntArg(result, 2), IntOr(result, argc, 6, 0));
  s->text = TextArg(result, 3);
  s->color = IntOr(result, argc, 4, 16777215);
  s->size = IntOr(result, argc, 5, 12);
  s->font = DrawingState().font;
  // Text measurement uses the font of the last text added, not the one last set: after a font
  // change, native_textExtent keeps the old font until another text is added in a drawn frame.
  DrawingState().lastMeasured = s->font;
  Screen().Sprites().Add(std::move(s));
}

// Replaces the whole style, so a flag left out switches that style off. It works in any frame, and
// texts already in the list keep the font they were given.
void NativeSetFont(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  TFontStyle& f = DrawingState().font;
  f.face = TextArg(result, 1);
  f.bold = argc >= 2 && FlagArg(result, 2);
  f.italic = argc >= 3 && FlagArg(result, 3);
  f.underline = argc >= 4 && FlagArg(result, 4);
}

void NativeTextExtent(TValue* result, int32_t argc, int32_t) {
  if (argc < 3) return;
  TTextSize s = MeasureText(TextArg(result, 2), DrawingState().lastMeasured, IntArg(result, 3));
  // A non-zero first argument asks for the height, zero for the width. That argument is read
  // before the answer overwrites the result slot.
  ValSetInt(result, IntArg(result, 1) ? s.height : s.width);
}

// Shared by lines and rectangles. Both points get the same adjustment, so the shape moves without
// changing size: 10 to 50 with an adjustment of 30 becomes -20 to 20.
template <class S>
void AddTwoPoint(TValue* result, int32_t argc) {
  if (argc < 4 || !DrawingFrame()) return;
  auto s = Made<S>(result, IntArg(result, 1), IntArg(result, 2), IntOr(result, argc, 6, 0));
  s->x2 = Wrap(int64_t{IntArg(result, 3)} - DrawingState().adjustX);
  s->y2 = Wrap(int64_t{IntArg(result, 4)} - DrawingState().adjustY);
  s->color = IntOr(result, argc, 5, 16777215);
  Screen().Sprites().Add(std::move(s));
}
void NativeDrawLine(TValue* result, int32_t argc, int32_t) { AddTwoPoint<TLineSprite>(result, argc); }
void NativeFillRect(TValue* result, int32_t argc, int32_t) { AddTwoPoint<TRectSprite>(result, argc); }

// Point i takes slots 2i and 2i + 1, so point 3 fills slots 6 and 7. The points are kept between
// calls and are not tied to a drawn frame; an index outside 0 to 99 is ignored.
void NativeSetPolygon(TValue* result, int32_t argc, int32_t) {
  if (argc < 3) return;
  int32_t i = IntArg(result, 1);
  if (i < 0 || i >= 100) return;
  DrawingState().polygon[2 * i] = IntArg(result, 2);
  DrawingState().polygon[2 * i + 1] = IntArg(result, 3);
}

void NativeFillPolygon(TValue* result, int32_t argc, int32_t) {
  if (argc < 3 || !DrawingFrame()) return;
  auto s = Made<TPolygonSprite>(result, IntArg(result, 1), IntArg(result, 2), IntOr(result, argc, 5, 0));
  s->color = IntOr(result, argc, 4, 16777215);
  // The sprite gets its own copy of the points, so the script can set up the next polygon at once.
  // They are offset from the adjusted position, which applies the adjustment once.
  s->points = PolygonPoints(s->x, s->y, IntArg(result, 3));
  Screen().Sprites().Add(std::move(s));
}

// The argument order differs from the plain pattern call: the pattern is argument 3 and the depth
// is argument 5, which has no default. Without a ninth argument the horizontal scale serves for
// both directions.
void NativeDrawDxSprite(TValue* result, int32_t argc, int32_t) {
  if (argc < 8 || !DrawingFrame()) return;
  auto s = Made<TTransformedSprite>(result, IntArg(result, 1), IntArg(result, 2), IntArg(result, 5));
  s->pattern = IntArg(result, 3);
  s->mirrored = IntArg(result, 4) == 1;
  s->angle = IntArg(result, 6);
  s->alpha = IntArg(result, 7);
  s->scaleX = FloatArg(result, 8);
  s->scaleY = argc >= 9 ? FloatArg(result, 9) : s->scaleX;
  Screen().Sprites().Add(std::move(s));
}

// A number that no set holds gives 0, while a call without arguments leaves the result slot
// untouched.
void NativePatternWidth(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  ValSetInt(result, Patterns().Width(IntArg(result, 1)));
}

void NativePatternHeight(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  ValSetInt(result, Patterns().Height(IntArg(result, 1)));
}

void NativeNothing(TValue*, int32_t, int32_t) {}

// The process-wide map layer has no surface in this system: its map sprites
// and chips draw nothing, but the call rules still hold.
void NativeDrawMapSprite(TValue* result, int32_t argc, int32_t) {
  if (argc < 4 || !DrawingFrame()) return;
  // Built directly, so it takes neither an owner nor the adjustment from the call, and its default
  // depth is 10 instead of 0.
  auto s = std::make_unique<TMapSprite>();
  s->depth = IntOr(result, argc, 5, 10);
  s->scrollX = IntArg(result, 1);
  s->scrollY = IntArg(result, 2);
  s->mapWidth = s->viewWidth = IntArg(result, 3);
  s->mapHeight = s->viewHeight = IntArg(result, 4);
  Screen().Sprites().Add(std::move(s));
}

// Affects only sprites made afterwards, because positions are fixed when a sprite is created.
void NativeSetAdjust(TValue* result, int32_t argc, int32_t) {
  if (argc < 2) return;
  DrawingState().adjustX = IntArg(result, 1);
  DrawingState().adjustY = IntArg(result, 2);
}

// Pairs the script's method names with the functions above. Names bound to NativeNothing accept
// the call, whatever its arguments, and leave the result slot as it was.
constexpr TNativeBinding kSpriteBindings[] = {
    {"native_init", NativeInit},
    {"native_set", NativeSet},
    {"native_setText", NativeSetText},
    {"_n_setFont", NativeSetFont},
    {"native_textExtent", NativeTextExtent},
    {"native_drawLine", NativeDrawLine},
    {"native_fillRect", NativeFillRect},
    {"_n_setPolygon", NativeSetPolygon},
    {"_n_fillPolygon", NativeFillPolygon},
    {"_n_drawDxSprite", NativeDrawDxSprite},
    {"native_getPWidth", NativePatternWidth},
    {"native_getPHeight", NativePatternHeight},
    {"native_free", NativeNothing},
    {"_n_drawMapSprite", NativeDrawMapSprite},
    {"_n_drawChip", NativeNothing},
};

constexpr TNativeBinding kObjectDrawingBindings[] = {
    {"setAdjust", NativeSetAdjust},
    {"pset", NativeNothing},
    {"setMapPat", NativeNothing},
};

}  // namespace

// A count of 100 or more gives 99 points, and zero or a negative count gives none. Each point
// takes two entries in the returned list, x before y.
std::vector<int32_t> PolygonPoints(int32_t x, int32_t y, int32_t count) {
  if (count >= 100) count = 99;
  std::vector<int32_t> points;
  for (int32_t i = 0; i < count; ++i) {
    points.push_back(Wrap(int64_t{DrawingState().polygon[2 * i]} + x));
    points.push_back(Wrap(int64_t{DrawingState().polygon[2 * i + 1]} + y));
  }
  return points;
}

const TNativeTable kSpriteNatives = {"classes.scr.Sprite", kSpriteBindings};
const TNativeTable kObjectDrawingNatives = {"classes.lang.Object", kObjectDrawingBindings};

}  // namespace mevok
