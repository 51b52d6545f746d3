// Sprites: what the scripts drew during the frame that will be shown. Each is
// plain data that draws itself and reports the rectangle hit tests use. The
// list sorts them by depth (greater depths behind) and is kept until the next
// drawn frame empties it, answering hit tests meanwhile.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "surface.h"
#include "text.h"

namespace mevok {

struct TScriptObject;
class TPatternList;

class TSprite {
 public:
  virtual ~TSprite() = default;
  virtual void Draw(TSurface& dst) const = 0;
  virtual TRect Bounds() const = 0;

  TScriptObject* owner = nullptr;  // not counted: used only by hit tests
  int32_t x = 0, y = 0, depth = 0;
};

// A pattern with its centre at (x, y).
class TPatternSprite : public TSprite {
 public:
  void Draw(TSurface& dst) const override;
  TRect Bounds() const override;
  int32_t pattern = 0;
  bool mirrored = false;
};

// A pattern scaled, rotated about its centre and blended.
class TTransformedSprite : public TPatternSprite {
 public:
  void Draw(TSurface& dst) const override;
  TRect Bounds() const override;
  double scaleX = 1, scaleY = 1;
  int32_t alpha = 255;
  int32_t angle = 0;  // whole degrees, clockwise
};

class TTextSprite : public TSprite {
 public:
  void Draw(TSurface& dst) const override;
  TRect Bounds() const override;
  TFontStyle font;
  int32_t color = 0, size = 12;
  std::string text;  // Shift-JIS
};

class TLineSprite : public TSprite {
 public:
  void Draw(TSurface& dst) const override;
  TRect Bounds() const override;
  int32_t x2 = 0, y2 = 0, color = 0;
};

class TRectSprite : public TLineSprite {
 public:
  void Draw(TSurface& dst) const override;
};

class TPolygonSprite : public TSprite {
 public:
  void Draw(TSurface& dst) const override;
  TRect Bounds() const override;
  std::vector<int32_t> points;  // x, y pairs, already offset by the anchor
  int32_t color = 0;
};

// A view on a picture that scrolls and wraps, or shows it whole, scaled and rotated.
class TMapSprite : public TSprite {
 public:
  void Draw(TSurface& dst) const override;
  TRect Bounds() const override;
  std::shared_ptr<const TSurface> map;  // none draws nothing
  uint32_t colorKey = 0;
  int32_t mapWidth = 0, mapHeight = 0, scrollX = 0, scrollY = 0, viewWidth = 0, viewHeight = 0;
  int32_t alpha = 255, angle = 0;
  bool rotated = false;
};

class TSpriteList {
 public:
  void Add(std::unique_ptr<TSprite> sprite) { sprites_.push_back(std::move(sprite)); }
  // A fresh plain pattern sprite, recycled from an earlier list when one is
  // spare: a swarm of objects draws thousands of them every frame.
  std::unique_ptr<TPatternSprite> NewPatternSprite();
  void Clear();
  // Sorts by depth, greater first (equal depths in the order they were
  // added), and draws every sprite in that order.
  void DrawAll(TSurface& dst);
  // Distinct owners of the sprites touching the query rectangle, in list order.
  std::vector<TScriptObject*> HitTest(TRect query) const;
  std::size_t Size() const { return sprites_.size(); }
  const TSprite& At(std::size_t i) const { return *sprites_[i]; }

 private:
  std::vector<std::unique_ptr<TSprite>> sprites_;
  std::vector<std::unique_ptr<TPatternSprite>> spare_;
};

// Whether two rectangles touch as the hit test counts it (by centres and half sizes).
bool Touches(TRect query, TRect bounds);

}  // namespace mevok
