/*
 * Draws the sprites of a frame and answers which script objects own the ones touching a rectangle.
 * A sprite's fields are filled in before it enters the list; DrawAll then orders the list by depth
 * and draws it, and Clear empties it while keeping plain pattern sprites for reuse. Pattern
 * sprites store only a number, looked up anew for each draw and each bounds query, so a change in
 * the numbering shows at once.
 */
#include "sprites.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <typeinfo>

#include "blit.h"
#include "patterns.h"
#include "runtime/convert.h"

namespace mevok {

namespace {
int32_t Half(int32_t v) { return v / 2; }  // toward zero

int32_t Trunc(double v) { return TruncToInt(v); }

// An odd size puts the extra pixel on the right or bottom: width 5 at x 100 runs from 98 to 103.
// The sums are made in 64 bits because x may lie near the ends of the 32-bit range.
TRect CentredBounds(int32_t x, int32_t y, int32_t w, int32_t h) {
  int64_t left = static_cast<int64_t>(x) - Half(w), top = static_cast<int64_t>(y) - Half(h);
  return {Wrap(left), Wrap(top), Wrap(left + w), Wrap(top + h)};
}
}  // namespace

void TPatternSprite::Draw(TSurface& dst) const {
  TPatternRef ref = Patterns().Lookup(pattern);
  if (!ref) return;
  const TRect& r = ref.Elem().rect;
  TRect at = CentredBounds(x, y, r.Width(), r.Height());
  BlitTransparent(dst, ref.set->Image(ref.index), at.left, at.top, mirrored);
}

TRect TPatternSprite::Bounds() const {
  TPatternRef ref = Patterns().Lookup(pattern);
  // A sprite whose pattern does not exist draws nothing but still has a 1 x 1 box at its position.
  if (!ref) return CentredBounds(x, y, 1, 1);
  return CentredBounds(x, y, ref.Elem().rect.Width(), ref.Elem().rect.Height());
}

void TTransformedSprite::Draw(TSurface& dst) const {
  if (alpha <= 0) return;
  TPatternRef ref = Patterns().Lookup(pattern);
  if (!ref) return;
  const TRect& r = ref.Elem().rect;
  // Mirroring is passed on as a negative width. Because 0.5 is added after the sign is set, 11
  // pixels at scale 1.5 give 17 plain and -16 mirrored.
  int32_t w = mirrored ? -r.Width() : r.Width();
  int32_t width = Trunc(w * scaleX + 0.5), height = Trunc(r.Height() * scaleY + 0.5);
  if (width == 0 || height == 0) return;
  DrawTransformed(dst, ref.set->Image(ref.index), x, y, width, height, TurnOfDegrees(angle), std::min(alpha, 255));
}

// The box follows the scale but not the angle, and it leaves out the 0.5 used in drawing, so it
// can be a pixel smaller than the picture.
TRect TTransformedSprite::Bounds() const {
  TPatternRef ref = Patterns().Lookup(pattern);
  if (!ref) return CentredBounds(x, y, 1, 1);
  return CentredBounds(x, y, Trunc(ref.Elem().rect.Width() * scaleX), Trunc(ref.Elem().rect.Height() * scaleY));
}

void TTextSprite::Draw(TSurface& dst) const { DrawText(dst, x, y, text, font, PixelOfColor(color), size); }

// Text hangs from its top-left corner, unlike pattern sprites, which are centred on x and y.
TRect TTextSprite::Bounds() const {
  TTextSize s = MeasureText(text, font, size);
  return {x, y, Wrap(int64_t{x} + s.width), Wrap(int64_t{y} + s.height)};
}

void TLineSprite::Draw(TSurface& dst) const { DrawLine(dst, x, y, x2, y2, PixelOfColor(color)); }

// The two ends may come in any order, so the box sorts them.
TRect TLineSprite::Bounds() const { return {std::min(x, x2), std::min(y, y2), std::max(x, x2), std::max(y, y2)}; }

void TRectSprite::Draw(TSurface& dst) const {
  // Corners in reverse order draw nothing; they are not swapped.
  if (x2 < x || y2 < y) return;
  dst.Fill({x, y, x2, y2}, PixelOfColor(color));
}

void TPolygonSprite::Draw(TSurface& dst) const {
  FillPolygon(dst, points.data(), static_cast<int>(points.size() / 2), PixelOfColor(color));
}

// The box is a fixed 20 x 20 around the base point, whatever the points are.
TRect TPolygonSprite::Bounds() const {
  return {Wrap(int64_t{x} - 10), Wrap(int64_t{y} - 10), Wrap(int64_t{x} + 10), Wrap(int64_t{y} + 10)};
}

void TMapSprite::Draw(TSurface& dst) const {
  if (!map || alpha <= 0) return;
  if (rotated) {
    // Whole picture, colour key made transparent, then scaled and rotated.
    TSurface keyed(mapWidth, mapHeight);
    keyed.Fill({0, 0, keyed.Width(), keyed.Height()}, 0);
    // Copied at full strength, because the sprite's alpha is applied once, in the transform that
    // follows.
    CopyKeyed(keyed, *map, {0, 0, mapWidth, mapHeight}, 0, 0, colorKey, 255);
    DrawTransformed(dst, keyed, x, y, viewWidth, viewHeight, TurnOfDegrees(angle), std::min(alpha, 255));
    return;
  }
  const int64_t sx = scrollX, sy = scrollY, vw = viewWidth, vh = viewHeight;
  // How much of the view fits before the picture's right and bottom edges. With a picture 100
  // wide, scroll 80 and view 50, c is 20: columns 80 to 100 go to x, and columns 0 to 30 follow at
  // x + 20.
  const int64_t c = std::min(vw, mapWidth - sx), f = std::min(vh, mapHeight - sy);
  const int a = std::min(alpha, 255);
  auto piece = [&](int64_t l, int64_t t, int64_t r, int64_t b, int64_t atX, int64_t atY) {
    // Pieces outside the picture or the screen are empty (scrolls out of range).
    if (r <= l || b <= t || atX > INT32_MAX || atY > INT32_MAX) return;
    CopyKeyed(dst, *map, ClipRect(l, t, r - l, b - t, map->Width(), map->Height()), Wrap(atX), Wrap(atY), colorKey, a);
  };
  // Four pieces, so the picture wraps around at its right and bottom edges.
  piece(sx, sy, sx + c, sy + f, x, y);
  if (f < vh) piece(sx, 0, sx + c, vh - f, x, y + f);
  if (c < vw) piece(0, sy, vw - c, sy + f, x + c, y);
  if (f < vh && c < vw) piece(0, 0, vw - c, vh - f, x + c, y + f);
}

// An unrotated map has its top-left corner at x and y, a rotated one its centre. The angle itself
// does not widen the box.
TRect TMapSprite::Bounds() const {
  if (!rotated) return {x, y, Wrap(int64_t{x} + viewWidth), Wrap(int64_t{y} + viewHeight)};
  return {Wrap(int64_t{x} - Half(viewWidth)), Wrap(int64_t{y} - Half(viewHeight)), Wrap(int64_t{x} + Half(viewWidth)),
          Wrap(int64_t{y} + Half(viewHeight))};
}

// A reused sprite is overwritten with a default one, so no owner, position or mirroring from an
// earlier frame carries over.
std::unique_ptr<TPatternSprite> TSpriteList::NewPatternSprite() {
  if (spare_.empty()) return std::make_unique<TPatternSprite>();
  std::unique_ptr<TPatternSprite> s = std::move(spare_.back());
  spare_.pop_back();
  *s = TPatternSprite();
  return s;
}

void TSpriteList::Clear() {
  // Last first; the plain pattern sprites are kept for the next frame's list.
  while (!sprites_.empty()) {
    std::unique_ptr<TSprite>& s = sprites_.back();
    const TSprite& sprite = *s;
    // Compares the exact type, so a class derived from the pattern sprite is destroyed as usual.
    // The released pointer leaves an empty slot for the pop below.
    if (typeid(sprite) == typeid(TPatternSprite)) spare_.emplace_back(static_cast<TPatternSprite*>(s.release()));
    sprites_.pop_back();
  }
}

// Greater depths are drawn first and end up behind smaller ones. The list itself is reordered, so
// a later hit test also meets the deepest sprites first.
void TSpriteList::DrawAll(TSurface& dst) {
  // Equal depths keep the order they were drawn in; most frames come sorted
  // already (one depth for everything), and then sorting is one pass.
  auto deeper = [](const std::unique_ptr<TSprite>& a, const std::unique_ptr<TSprite>& b) { return a->depth > b->depth; };
  if (!std::is_sorted(sprites_.begin(), sprites_.end(), deeper))
    std::stable_sort(sprites_.begin(), sprites_.end(), deeper);
  for (const auto& s : sprites_) s->Draw(dst);
}

bool Touches(TRect q, TRect b) {
  // In 64 bits: scripts may draw anywhere in 32.
  auto half = [](int64_t lo, int64_t hi) { return (hi - lo) / 2; };
  int64_t e = half(q.left, q.right), f = half(q.top, q.bottom), g = half(b.left, b.right), l = half(b.top, b.bottom);
  // Boxes touch when their centres are closer than the sum of their half sizes on both axes. The
  // comparison is strict: 0 to 10 and 10 to 20 lie 10 apart with halves 5 and 5, so they do not
  // touch.
  return std::llabs((q.left + e) - (b.left + g)) < e + g && std::llabs((q.top + f) - (b.top + l)) < f + l;
}

std::vector<TScriptObject*> TSpriteList::HitTest(TRect query) const {
  std::vector<TScriptObject*> owners;
  for (const auto& s : sprites_) {
    if (!s->owner || !Touches(query, s->Bounds())) continue;
    // An object that drew several touching sprites is listed once, at the place of its first one.
    if (std::find(owners.begin(), owners.end(), s->owner) == owners.end()) owners.push_back(s->owner);
  }
  return owners;
}

}  // namespace mevok
