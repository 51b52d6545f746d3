#include "image_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/image_codec.h"
#include "runtime/errors.h"

namespace mevok {

namespace {

std::unique_ptr<TSurface> ToPicture(const TDecodedImage& image) {
  auto picture = std::make_unique<TSurface>(image.width, image.height);
  for (int y = 0; y < image.height; ++y)
    std::memcpy(picture->Row(y), image.pixels.data() + static_cast<size_t>(y) * image.width,
                static_cast<size_t>(image.width) * 4);
  picture->MarkDirty();
  return picture;
}

constexpr TImageLimits kLimits{kMaxPictureSide, kMaxPicturePixels};

}  // namespace

std::unique_ptr<TSurface> LoadImageFile(const std::string& path) {
  TDecodedImage image;
  std::string error;
  if (!DecodeImageFile(path, kLimits, &image, &error)) throw ERuntimeError(path + ": " + error);
  return ToPicture(image);
}

std::unique_ptr<TSurface> LoadImageBytes(const std::string& bytes, const std::string& path) {
  TDecodedImage image;
  std::string error;
  if (!DecodeImageBytes(bytes, kLimits, &image, &error)) throw ERuntimeError(path + ": " + error);
  return ToPicture(image);
}

std::string BmpBytes(const TSurface& picture, TRect r) {
  r = ClipRect(r, picture.Width(), picture.Height());
  picture.Flush();
  const uint32_t* first = r.Height() > 0 && r.Width() > 0 ? picture.Row(r.top) + r.left : nullptr;
  return EncodeBmp(first, first ? r.Width() : 0, first ? r.Height() : 0, picture.Stride() / 4);
}

bool SaveBmp(const TSurface& picture, TRect r, const std::string& path) {
  std::string bytes = BmpBytes(picture, r);
  if (bytes.empty()) return false;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

bool SavePng(const TSurface& picture, int width, int height, const std::string& path) {
  width = std::clamp(width, 1, picture.Width());
  height = std::clamp(height, 1, picture.Height());
  picture.Flush();
  cairo_surface_t* part = cairo_image_surface_create_for_data(
      cairo_image_surface_get_data(picture.Cairo()), CAIRO_FORMAT_ARGB32, width, height, picture.Stride());
  bool ok = cairo_surface_write_to_png(part, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(part);
  return ok;
}

}  // namespace mevok
