// Natives of Panel: pictures a script draws into at once, copies between,
// saves, loads and shows on the screen as map sprites.
#include <algorithm>
#include <filesystem>
#include <memory>

#include "blit.h"
#include "drawing_state.h"
#include "graphics_natives.h"
#include "host/buffered_stream.h"
#include "host/file_lookup.h"
#include "host/file_names.h"
#include "host/paths.h"
#include "host/script_files.h"
#include "image_file.h"
#include "panel.h"
#include "runtime/convert.h"
#include "runtime/names.h"
#include "runtime/natives.h"
#include "runtime/native_table.h"
#include "runtime/class_record.h"
#include "runtime/resource.h"
#include "runtime/valhelpers.h"
#include "screen.h"

namespace mevok {

// An empty name becomes "untitled". Separators and colons are removed rather than refused, so
// "a/b:c" names the file "abc" directly inside the folder. Callers must be ready for an empty
// path.
std::string PanelFilePath(const std::string& given, bool create) {
  // The name on disk is UTF-8; in it no byte of a character looks like '\\'.
  std::string name;
  if (!DiskName(given.empty() ? "untitled" : given, &name)) return {};
  std::erase_if(name, [](char c) { return c == '\\' || c == ':' || c == '/'; });
  if (gRuntime.tree.baseDir.empty()) return {};
  if (create) {
    std::error_code ec;
    // The error code form keeps a failed creation from throwing; the steps below then run as
    // usual.
    std::filesystem::create_directories(FilesFolder(), ec);
  }
  std::string folder = FilesFolder();
  if (folder.empty()) return {};
  return ConfinedPath(ResolvePath(name, folder), folder);
}

namespace {

// Argument 1 is the panel's own picture unless another index is given. The pointer may be null, so
// callers test it before use.
TPanelPicture* Picture(TValue* result, int i = 1) { return HostArg<TPanelPicture>(result, i); }

void SetPicture(TValue* result, TPanelPicture* p) { ValSetNative(result, p); }

// The script holds the new picture by a plain pointer. It lives until NativeFree deletes it, or
// until NativeResize or NativeLoad puts another in its place.
void NativeInit(TValue* result, int32_t argc, int32_t) {
  if (argc < 2) return;
  SetPicture(result, new TPanelPicture(IntArg(result, 1), IntArg(result, 2)));
}

// Never shrinks a picture. The script must go on with the value returned here, since growing
// deletes the old picture and makes its pointer invalid.
void NativeResize(TValue* result, int32_t argc, int32_t) {
  if (argc < 3) return;
  TPanelPicture* p = Picture(result);
  if (!p) return;
  // Held in 64 bits so that adding 32 to a side near the 32-bit limit cannot overflow.
  int64_t w = IntArg(result, 2), h = IntArg(result, 3);
  if (p->surface->Width() < w || p->surface->Height() < h) {
    // Each side grows past the larger of the old and the asked size, so a
    // 32 x 32 picture asked for 33 x 20 becomes 64 x 64.
    w = std::max<int64_t>(w, p->surface->Width());
    h = std::max<int64_t>(h, p->surface->Height());
    // Sizes past what a picture can have fail in the picture, with a message.
    auto side = [](int64_t v) { return static_cast<int>(std::min<int64_t>((v + 32) / 32 * 32, 1 << 20)); };
    // The rounding goes to the next multiple of 32 above the side, even from an exact one: 64
    // becomes 96. The new picture is made and filled before the old one is deleted, so an
    // exception on the way leaves the old one in place.
    auto grown = new TPanelPicture(side(w), side(h));
    // Copied without a colour key, so pixels of the key colour come along as well. The added area
    // keeps the black of the constructor.
    CopyKeyed(*grown->surface, *p->surface, {0, 0, p->surface->Width(), p->surface->Height()}, 0, 0, std::nullopt, 255);
    // Map sprites made earlier share the old surface and go on showing it; drawing into the grown
    // picture does not reach them.
    delete p;
    p = grown;
  }
  SetPicture(result, p);
}

// Only the picture object goes at once. Its surface stays alive while a map sprite still shares
// it.
void NativeFree(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  delete Picture(result);
}

void NativeWidth(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  if (TPanelPicture* p = Picture(result)) ValSetInt(result, p->surface->Width());
}

void NativeHeight(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  if (TPanelPicture* p = Picture(result)) ValSetInt(result, p->surface->Height());
}

// NativeDraw copies the key into each map sprite, so a change here affects only sprites made
// afterwards.
void NativeSetTransparentColor(TValue* result, int32_t argc, int32_t) {
  if (argc < 2) return;
  if (TPanelPicture* p = Picture(result)) p->colorKey = PixelOfColor(IntArg(result, 2));
}

void NativeGetPixel(TValue* result, int32_t argc, int32_t) {
  if (argc < 3) return;
  TPanelPicture* p = Picture(result);
  if (!p) return;
  int x = IntArg(result, 2), y = IntArg(result, 3);
  const TSurface& s = *p->surface;
  // Outside the picture the system's pixel read gives "no colour" (-1).
  if (x < 0 || y < 0 || x >= s.Width() || y >= s.Height()) {
    ValSetInt(result, -1);
    return;
  }
  s.Flush();
  ValSetInt(result, ColorOfPixel(s.Pixel(x, y)));
}

// Draws a temporary sprite into the picture at once.
void DrawNow(TPanelPicture* p, const TSprite& s) { s.Draw(*p->surface); }

// The sprite lives only for this call and never enters the screen's list; what remains is the
// pixels it drew.
void NativeDrawSprite(TValue* result, int32_t argc, int32_t) {
  if (argc < 4) return;
  TPanelPicture* p = Picture(result);
  if (!p) return;
  TPatternSprite s;
  s.x = IntArg(result, 2);
  s.y = IntArg(result, 3);
  s.pattern = IntArg(result, 4);
  s.mirrored = argc >= 5 && FlagArg(result, 5);
  DrawNow(p, s);
}

void NativeDrawDxSprite(TValue* result, int32_t argc, int32_t) {
  if (argc < 8) return;
  TPanelPicture* p = Picture(result);
  if (!p) return;
  TTransformedSprite s;
  s.x = IntArg(result, 2);
  s.y = IntArg(result, 3);
  s.pattern = IntArg(result, 4);
  s.mirrored = FlagArg(result, 5);
  s.angle = IntArg(result, 6);
  s.scaleX = FloatArg(result, 7);
  // A null eighth argument means the same scale both ways, but it still has to be passed to get
  // past the count check.
  s.scaleY = NativeArg(result, 8)->tag == vtNull ? s.scaleX : FloatArg(result, 8);
  s.alpha = 255;
  DrawNow(p, s);
}

// S needs x, y, x2, y2 and color, and must be a TSprite for DrawNow to take it.
template <class S>
void DrawTwoPoint(TValue* result, int32_t argc) {
  if (argc < 6) return;
  TPanelPicture* p = Picture(result);
  if (!p) return;
  S s;
  s.x = IntArg(result, 2);
  s.y = IntArg(result, 3);
  s.x2 = IntArg(result, 4);
  s.y2 = IntArg(result, 5);
  s.color = IntArg(result, 6);
  DrawNow(p, s);
}
void NativeDrawLine(TValue* result, int32_t argc, int32_t) { DrawTwoPoint<TLineSprite>(result, argc); }
void NativeFillRect(TValue* result, int32_t argc, int32_t) { DrawTwoPoint<TRectSprite>(result, argc); }

void NativeFillPolygon(TValue* result, int32_t argc, int32_t) {
  if (argc < 5) return;
  TPanelPicture* p = Picture(result);
  if (!p) return;
  TPolygonSprite s;
  // The origin is moved by the drawing adjustment, so 100 with an adjustX of 30 gives 70. The
  // subtraction is done in 64 bits, where it cannot overflow. PolygonPoints takes the moved
  // origin, so this has to come first.
  s.x = Wrap(int64_t{IntArg(result, 2)} - DrawingState().adjustX);
  s.y = Wrap(int64_t{IntArg(result, 3)} - DrawingState().adjustY);
  s.points = PolygonPoints(s.x, s.y, IntArg(result, 4));
  s.color = IntArg(result, 5);
  DrawNow(p, s);
}

void NativeDrawText(TValue* result, int32_t argc, int32_t) {
  if (argc < 6) return;
  TPanelPicture* p = Picture(result);
  if (!p) return;
  TTextSprite s;
  s.x = IntArg(result, 2);
  s.y = IntArg(result, 3);
  s.text = TextArg(result, 4);
  s.color = IntArg(result, 5);
  s.size = IntArg(result, 6);
  // The font is the one set at the time of the call; a later change does not touch text already
  // drawn.
  s.font = DrawingState().font;
  DrawNow(p, s);
}

// Arguments 2 to 5 are the target's left, top, right and bottom, and 7 to 10 the same for the
// source picture in argument 6. The colour key used is the source's.
void NativeCopyRect(TValue* result, int32_t argc, int32_t) {
  if (argc < 10) return;
  TPanelPicture* p = Picture(result);
  TPanelPicture* from = Picture(result, 6);
  if (!p || !from) return;
  TRect dst{IntArg(result, 2), IntArg(result, 3), IntArg(result, 4), IntArg(result, 5)};
  TRect src{IntArg(result, 7), IntArg(result, 8), IntArg(result, 9), IntArg(result, 10)};
  const int64_t dw = int64_t{dst.right} - dst.left, dh = int64_t{dst.bottom} - dst.top;
  // Clipping comes before the sizes are compared. A source 100 wide that reaches 20 past the
  // picture's edge becomes 80 wide, and a target 100 wide then takes the stretched path.
  src = ClipRect(src, from->surface->Width(), from->surface->Height());
  if (dw == src.Width() && dh == src.Height()) {
    CopyKeyed(*p->surface, *from->surface, src, dst.left, dst.top, from->colorKey, 255);
  } else if (src.Width() > 0 && src.Height() > 0 && dw != 0 && dh != 0) {
    // Stretched: the source part with its key made transparent, then scaled.
    TSurface part(src.Width(), src.Height());
    // Pixels of the key colour are left out of the copy and keep this 0, so they stay transparent
    // when scaled.
    part.Fill({0, 0, part.Width(), part.Height()}, 0);
    CopyKeyed(part, *from->surface, src, 0, 0, from->colorKey, 255);
    // The target is given by its centre and size: from 10 to 50 the width is 40 and the centre 30.
    // The sizes are clamped before they are narrowed to int.
    DrawTransformed(*p->surface, part, dst.left + dw / 2.0, dst.top + dh / 2.0, static_cast<int>(std::clamp<int64_t>(dw, -65536, 65536)),
                    static_cast<int>(std::clamp<int64_t>(dh, -65536, 65536)), 0, 255);
  }
  // Also 1 when clipping left nothing to copy; only a missing picture or argument returns without
  // setting it.
  ValSetInt(result, 1);
}

// Unlike the natives that draw at once, this adds a map sprite to the screen's list. It shares the
// panel's surface, so later drawing into the panel shows in the sprite too.
void NativeDraw(TValue* result, int32_t argc, int32_t) {
  if (argc < 12) return;
  TPanelPicture* p = Picture(result);
  if (!p) return;
  auto s = std::make_unique<TMapSprite>();
  s->map = p->surface;
  s->colorKey = p->colorKey;
  s->x = Wrap(int64_t{IntArg(result, 2)} - DrawingState().adjustX);
  s->y = Wrap(int64_t{IntArg(result, 3)} - DrawingState().adjustY);
  s->mapWidth = IntArg(result, 4);
  s->mapHeight = IntArg(result, 5);
  s->scrollX = IntArg(result, 6);
  s->scrollY = IntArg(result, 7);
  s->viewWidth = IntArg(result, 8);
  s->viewHeight = IntArg(result, 9);
  s->depth = IntArg(result, 10);
  s->alpha = IntArg(result, 11);
  s->angle = IntArg(result, 12);
  s->rotated = argc >= 13 && FlagArg(result, 13);
  // The piece arithmetic needs the map inside the picture it reads.
  s->mapWidth = std::min(s->mapWidth, p->surface->Width());
  s->mapHeight = std::min(s->mapHeight, p->surface->Height());
  // The object in the caller's "target" field becomes the sprite's owner, the one whose mouseDown
  // a press on the sprite calls. Without such a field, or with another kind of value in it, no
  // owner is set here.
  if (result->tag == vtObject) {
    TScriptObject* self = result->obj();
    int i = self->Class()->fieldNames.Find(Intern("target"));
    if (i >= 0 && self->Field(i).tag == vtObject) s->owner = self->Field(i).obj();
  }
  Screen().Sprites().Add(std::move(s));
}

// The panel natives reach their file from a handle on the folder files, so a
// link swapped in for the file's name leads nowhere else (folder_handle.h).
TPlaceBeneath PanelPlace(const std::string& path) { return ConfinedPlace(path, FilesFolder(), false); }

// A picture file's bytes; false when it cannot be read or is larger than any
// picture the reader would take.
bool ReadPictureFile(TPlaceBeneath& place, std::string* bytes) {
  std::unique_ptr<TFileReader> in = place.folder ? TFileReader::Open(place.folder, place.name) : nullptr;
  if (!in) return false;
  constexpr size_t kMostBytes = size_t{300} << 20;
  char chunk[TBufferedStream::kBufferSize];
  // The limit of 300 MiB is checked after each chunk, so a file that is too large is given up at
  // most one chunk past it.
  for (int n; (n = in->ReadBytes(chunk, sizeof chunk)) > 0;) {
    bytes->append(chunk, static_cast<size_t>(n));
    if (bytes->size() > kMostBytes) return false;
  }
  return true;
}

// Gives 1 only when the file was created, written and closed without failure. An empty path, a
// missing folder or an empty picture part gives 0.
void NativeSave(TValue* result, int32_t argc, int32_t) {
  if (argc < 6) return;
  TPanelPicture* p = Picture(result);
  if (!p) return;
  std::string path = PanelFilePath(TextArg(result, 2), true);
  bool ok = false;
  if (TPlaceBeneath place = PanelPlace(path); place.folder) {
    std::string bytes = BmpBytes(*p->surface, {IntArg(result, 3), IntArg(result, 4), IntArg(result, 5), IntArg(result, 6)});
    // Like a FileWriter: the old picture stays until the new one is whole.
    std::unique_ptr<TFileWriter> out = bytes.empty() ? nullptr : TFileWriter::Create(std::move(place.folder), place.name);
    if (out) {
      out->WriteBytes(bytes.data(), bytes.size());
      out->Close();
      // Asked after Close, so that a failure while closing counts as well.
      ok = !out->Failed();
    }
  }
  ValSetInt(result, ok ? 1 : 0);
}

// The old picture is deleted only once the new one is decoded. A failed load returns 0 and leaves
// the old picture and its pointer valid.
void NativeLoad(TValue* result, int32_t argc, int32_t) {
  if (argc < 2) return;
  TPanelPicture* old = Picture(result);
  std::string path = PanelFilePath(TextArg(result, 2), false);
  TPlaceBeneath place = PanelPlace(path);
  std::string bytes;
  std::unique_ptr<TSurface> loaded;
  // An exception while reading or decoding ends as an ordinary failed load instead of leaving the
  // native.
  try {
    if (ReadPictureFile(place, &bytes)) loaded = LoadImageBytes(bytes, path);
  } catch (const std::exception&) {
  }
  if (!loaded) {
    ValSetInt(result, 0);
    return;
  }
  delete old;
  SetPicture(result, new TPanelPicture(std::move(loaded)));
}

constexpr TNativeBinding kPanelBindings[] = {
    {"_n_init", NativeInit},
    {"_n_resize", NativeResize},
    {"_n_free", NativeFree},
    {"_n_regetWidth", NativeWidth},
    {"_n_regetHeight", NativeHeight},
    {"_n_setTransparentColor", NativeSetTransparentColor},
    {"_n_getPixel", NativeGetPixel},
    {"_n_drawSprite", NativeDrawSprite},
    {"_n_drawDxSprite", NativeDrawDxSprite},
    {"_n_drawLine", NativeDrawLine},
    {"_n_fillRect", NativeFillRect},
    {"_n_fillPolygon", NativeFillPolygon},
    {"_n_drawText", NativeDrawText},
    {"_n_copyRect", NativeCopyRect},
    {"_n_draw", NativeDraw},
    {"_n_save", NativeSave},
    {"_n_load", NativeLoad},
};

}  // namespace

const TNativeTable kPanelNatives = {"Panel", kPanelBindings};

}  // namespace mevok
