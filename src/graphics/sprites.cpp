#include "sprites.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "blit.h"
#include "patterns.h"

namespace mevok {

namespace {
int32_t Half(int32_t v) { return v / 2; }  // toward zero

// Whole-number arithmetic of the original's float-to-int conversion.
int32_t Trunc(double v) { return static_cast<int32_t>(std::trunc(v)); }
}  // namespace

void TPatternSprite::Draw(TSurface& dst) const {
  TPatternRef ref = Patterns().Lookup(pattern);
  if (!ref) return;
  const TRect& r = ref.Elem().rect;
  BlitTransparent(dst, ref.set->Image(ref.index), x - Half(r.Width()), y - Half(r.Height()), mirrored);
}

TRect TPatternSprite::Bounds() const {
  TPatternRef ref = Patterns().Lookup(pattern);
  if (!ref) return {x, y, x + 1, y + 1};
  int32_t w = ref.Elem().rect.Width(), h = ref.Elem().rect.Height();
  return {x - Half(w), y - Half(h), x - Half(w) + w, y - Half(h) + h};
}

void TTransformedSprite::Draw(TSurface& dst) const {
  if (alpha <= 0) return;
  TPatternRef ref = Patterns().Lookup(pattern);
  if (!ref) return;
  const TRect& r = ref.Elem().rect;
  int32_t w = mirrored ? -r.Width() : r.Width();
  int32_t width = Trunc(w * scaleX + 0.5), height = Trunc(r.Height() * scaleY + 0.5);
  if (width == 0 || height == 0) return;
  DrawTransformed(dst, ref.set->Image(ref.index), x, y, width, height, TurnOfDegrees(angle), std::min(alpha, 255));
}

TRect TTransformedSprite::Bounds() const {
  TPatternRef ref = Patterns().Lookup(pattern);
  if (!ref) return {x, y, x + 1, y + 1};
  int32_t w = Trunc(ref.Elem().rect.Width() * scaleX), h = Trunc(ref.Elem().rect.Height() * scaleY);
  return {x - Half(w), y - Half(h), x - Half(w) + w, y - Half(h) + h};
}

void TTextSprite::Draw(TSurface& dst) const { DrawText(dst, x, y, text, font, PixelOfColor(color), size); }

TRect TTextSprite::Bounds() const {
  TTextSize s = MeasureText(text, font, size);
  return {x, y, x + s.width, y + s.height};
}

void TLineSprite::Draw(TSurface& dst) const { DrawLine(dst, x, y, x2, y2, PixelOfColor(color)); }

TRect TLineSprite::Bounds() const { return {std::min(x, x2), std::min(y, y2), std::max(x, x2), std::max(y, y2)}; }

void TRectSprite::Draw(TSurface& dst) const {
  if (x2 < x || y2 < y) return;
  dst.Fill({x, y, x2, y2}, PixelOfColor(color));
}

void TPolygonSprite::Draw(TSurface& dst) const {
  FillPolygon(dst, points.data(), static_cast<int>(points.size() / 2), PixelOfColor(color));
}

TRect TPolygonSprite::Bounds() const { return {x - 10, y - 10, x + 10, y + 10}; }

void TMapSprite::Draw(TSurface& dst) const {
  if (!map || alpha <= 0) return;
  if (rotated) {
    // Whole picture, colour key made transparent, then scaled and rotated.
    TSurface keyed(mapWidth, mapHeight);
    keyed.Fill({0, 0, keyed.Width(), keyed.Height()}, 0);
    CopyKeyed(keyed, *map, {0, 0, mapWidth, mapHeight}, 0, 0, colorKey, 255);
    DrawTransformed(dst, keyed, x, y, viewWidth, viewHeight, TurnOfDegrees(angle), std::min(alpha, 255));
    return;
  }
  const int32_t sx = scrollX, sy = scrollY, vw = viewWidth, vh = viewHeight;
  const int32_t c = std::min(vw, mapWidth - sx), f = std::min(vh, mapHeight - sy);
  const int a = std::min(alpha, 255);
  // Four pieces, so the picture wraps around at its right and bottom edges.
  CopyKeyed(dst, *map, {sx, sy, sx + c, sy + f}, x, y, colorKey, a);
  if (f < vh) CopyKeyed(dst, *map, {sx, 0, sx + c, vh - f}, x, y + f, colorKey, a);
  if (c < vw) CopyKeyed(dst, *map, {0, sy, vw - c, sy + f}, x + c, y, colorKey, a);
  if (f < vh && c < vw) CopyKeyed(dst, *map, {0, 0, vw - c, vh - f}, x + c, y + f, colorKey, a);
}

TRect TMapSprite::Bounds() const {
  if (!rotated) return {x, y, x + viewWidth, y + viewHeight};
  return {x - Half(viewWidth), y - Half(viewHeight), x + Half(viewWidth), y + Half(viewHeight)};
}

void TSpriteList::Clear() {
  while (!sprites_.empty()) sprites_.pop_back();  // last first
}

void TSpriteList::DrawAll(TSurface& dst) {
  // Equal depths keep no promised order.
  std::sort(sprites_.begin(), sprites_.end(),
            [](const std::unique_ptr<TSprite>& a, const std::unique_ptr<TSprite>& b) { return a->depth > b->depth; });
  for (const auto& s : sprites_) s->Draw(dst);
}

bool Touches(TRect q, TRect b) {
  int32_t e = Half(q.Width()), f = Half(q.Height()), g = Half(b.Width()), l = Half(b.Height());
  return std::abs((q.left + e) - (b.left + g)) < e + g && std::abs((q.top + f) - (b.top + l)) < f + l;
}

std::vector<TScriptObject*> TSpriteList::HitTest(TRect query) const {
  std::vector<TScriptObject*> owners;
  for (const auto& s : sprites_) {
    if (!s->owner || !Touches(query, s->Bounds())) continue;
    if (std::find(owners.begin(), owners.end(), s->owner) == owners.end()) owners.push_back(s->owner);
  }
  return owners;
}

}  // namespace mevok
