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

// One state shared by the natives here: the adjustment, font and polygon points set by one call
// stay in force for later ones.
TDrawingState& DrawingState() {
  static TDrawingState state;
  return state;
}

// Without a host hook this is false, so the natives that test it add no sprites.
bool DrawingFrame() { return gHost.drawingFrame && gHost.drawingFrame(); }

namespace {

int32_t Int(TValue* result, int i) { return ToInt(*NativeArg(result, i)); }
// Arguments are numbered from 1, so argc >= i means argument i was passed. Int itself does not
// check, so callers test argc first.
int32_t IntOr(TValue* result, int32_t argc, int i, int32_t otherwise) { return argc >= i ? Int(result, i) : otherwise; }
// On entry the result slot holds the receiver, so the owner must be read before a return value is
// written there.
TScriptObject* Owner(TValue* result) { return result->tag == vtObject ? result->obj() : nullptr; }

// Pattern sprites come from the sprite list's own maker, the other kinds from the heap. The test
// is for the exact type, so a type derived from TPatternSprite would take the second branch.
template <class S>
std::unique_ptr<S> Fresh() {
  if constexpr (std::is_same_v<S, TPatternSprite>) return Screen().Sprites().NewPatternSprite();
  else return std::make_unique<S>();
}

// Sets what the sprite kinds share. The adjustment is subtracted, so x 100 with adjustX 30 gives
// 70; the 64-bit subtraction cannot overflow before Wrap brings it back to 32 bits.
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

// Takes x, y and pattern as arguments 2 to 4, then optional mirroring and depth; argument 1 is not
// read.
void NativeSet(TValue* result, int32_t argc, int32_t) {
  if (argc < 4 || !DrawingFrame()) return;
  auto s = Made<TPatternSprite>(result, Int(result, 2), Int(result, 3), IntOr(result, argc, 6, 0));
  s->pattern = Int(result, 4);
  // Only the value 1 mirrors; other nonzero values do not.
  s->mirrored = IntOr(result, argc, 5, 0) == 1;
  Screen().Sprites().Add(std::move(s));
}

void NativeSetText(TValue* result, int32_t argc, int32_t) {
  if (argc < 3 || !DrawingFrame()) return;
  // Three or four arguments are reported, yet the text is still drawn with the defaults below.
  if (argc < 5) ErrorReport("SetText..." + std::to_string(argc), {}, true);
  auto s = Made<TTextSprite>(result, Int(result, 1), Int(result, 2), IntOr(result, argc, 6, 0));
  s->text = TextOf(*NativeArg(result, 3));
  s->color = IntOr(result, argc, 4, 16777215);
  s->size = IntOr(result, argc, 5, 12);
  s->font = DrawingState().font;
  // NativeTextExtent measures with this font, so a later font change affects measuring only after
  // another text has been drawn.
  DrawingState().lastMeasured = s->font;
  Screen().Sprites().Add(std::move(s));
}

// Style flags left out are switched off, not kept from the previous font. Sprites already added
// hold their own copy and do not change.
void NativeSetFont(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  TFontStyle& f = DrawingState().font;
  f.face = TextOf(*NativeArg(result, 1));
  f.bold = argc >= 2 && Truth(*NativeArg(result, 2));
  f.italic = argc >= 3 && Truth(*NativeArg(result, 3));
  f.underline = argc >= 4 && Truth(*NativeArg(result, 4));
}

void NativeTextExtent(TValue* result, int32_t argc, int32_t) {
  if (argc < 3) return;
  TTextSize s = MeasureText(TextOf(*NativeArg(result, 2)), DrawingState().lastMeasured, Int(result, 3));
  // A nonzero first argument asks for the height, zero for the width.
  ValSetInt(result, Int(result, 1) ? s.height : s.width);
}

template <class S>
void AddTwoPoint(TValue* result, int32_t argc) {
  if (argc < 4 || !DrawingFrame()) return;
  auto s = Made<S>(result, Int(result, 1), Int(result, 2), IntOr(result, argc, 6, 0));
  // Both points move by the same adjustment, so the shape keeps its size: x 10 to 50 with adjustX
  // 30 becomes -20 to 20.
  s->x2 = Wrap(int64_t{Int(result, 3)} - DrawingState().adjustX);
  s->y2 = Wrap(int64_t{Int(result, 4)} - DrawingState().adjustY);
  s->color = IntOr(result, argc, 5, 16777215);
  Screen().Sprites().Add(std::move(s));
}
void NativeDrawLine(TValue* result, int32_t argc, int32_t) { AddTwoPoint<TLineSprite>(result, argc); }
void NativeFillRect(TValue* result, int32_t argc, int32_t) { AddTwoPoint<TRectSprite>(result, argc); }

// Stores point i as a pair, so point 7 fills entries 14 and 15. Indexes outside 0 to 99 are
// ignored. No drawing frame is needed, and the adjustment is not applied here.
void NativeSetPolygon(TValue* result, int32_t argc, int32_t) {
  if (argc < 3) return;
  int32_t i = Int(result, 1);
  if (i < 0 || i >= 100) return;
  DrawingState().polygon[2 * i] = Int(result, 2);
  DrawingState().polygon[2 * i + 1] = Int(result, 3);
}

void NativeFillPolygon(TValue* result, int32_t argc, int32_t) {
  if (argc < 3 || !DrawingFrame()) return;
  auto s = Made<TPolygonSprite>(result, Int(result, 1), Int(result, 2), IntOr(result, argc, 5, 0));
  s->color = IntOr(result, argc, 4, 16777215);
  // s->x and s->y are already adjusted, so adding them to the stored points adjusts the whole
  // polygon once. The points are copied now, which lets the script reuse the slots for its next
  // polygon.
  s->points = PolygonPoints(s->x, s->y, Int(result, 3));
  Screen().Sprites().Add(std::move(s));
}

void NativeDrawDxSprite(TValue* result, int32_t argc, int32_t) {
  if (argc < 8 || !DrawingFrame()) return;
  auto s = Made<TTransformedSprite>(result, Int(result, 1), Int(result, 2), Int(result, 5));
  s->pattern = Int(result, 3);
  s->mirrored = Int(result, 4) == 1;
  s->angle = Int(result, 6);
  s->alpha = Int(result, 7);
  s->scaleX = ToFloat(*NativeArg(result, 8));
  // Without a ninth argument the vertical scale follows the horizontal one, which keeps the
  // proportions.
  s->scaleY = argc >= 9 ? ToFloat(*NativeArg(result, 9)) : s->scaleX;
  Screen().Sprites().Add(std::move(s));
}

void NativePatternWidth(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  // An unknown pattern number gives 0; with no argument the result slot is left as it was.
  ValSetInt(result, Patterns().Width(Int(result, 1)));
}

void NativePatternHeight(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  ValSetInt(result, Patterns().Height(Int(result, 1)));
}

// Lets a bound name be called without effect; the result slot is left untouched.
void NativeNothing(TValue*, int32_t, int32_t) {}

// The process-wide map layer has no surface in this system: its map sprites
// and chips draw nothing, but the call rules still hold.
void NativeDrawMapSprite(TValue* result, int32_t argc, int32_t) {
  if (argc < 4 || !DrawingFrame()) return;
  // Built without Made, so neither the owner nor the position adjustment is applied here, and the
  // default depth is 10 where other sprites use 0.
  auto s = std::make_unique<TMapSprite>();
  s->depth = IntOr(result, argc, 5, 10);
  s->scrollX = Int(result, 1);
  s->scrollY = Int(result, 2);
  s->mapWidth = s->viewWidth = Int(result, 3);
  s->mapHeight = s->viewHeight = Int(result, 4);
  Screen().Sprites().Add(std::move(s));
}

// Affects sprites made from now on, until the next call; those already in the list keep their
// positions.
void NativeSetAdjust(TValue* result, int32_t argc, int32_t) {
  if (argc < 2) return;
  DrawingState().adjustX = Int(result, 1);
  DrawingState().adjustY = Int(result, 2);
}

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

// Returns x and y alternately, each stored point shifted by the origin: a point (5, -3) with
// origin (70, 20) gives 75, 17. A count of 100 or more is cut to 99, and zero or a negative count
// gives an empty list.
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
