/*
 * Turns picture files or bytes into surfaces and writes surfaces back out. Loading tries the
 * built-in plain BMP and PNG readers first; a null result from them is no error but passes the
 * input to the platform codec, and only the codec's failure throws. Saving a BMP builds all its
 * bytes in memory before the file is opened, while PNG output is left to cairo.
 */
#include "image_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "plain_bmp.h"
#include "plain_png.h"
#include "platform/image_codec.h"
#include "runtime/errors.h"

namespace mevok {

namespace {

std::unique_ptr<TSurface> ToPicture(const TDecodedImage& image) {
  auto picture = std::make_unique<TSurface>(image.width, image.height);
  // Copied row by row, since the decoded pixels are packed without gaps while a surface's rows may
  // be padded.
  for (int y = 0; y < image.height; ++y)
    std::memcpy(picture->Row(y), image.pixels.data() + static_cast<size_t>(y) * image.width,
                static_cast<size_t>(image.width) * 4);
  picture->MarkDirty();
  return picture;
}

constexpr TImageLimits kLimits{kMaxPictureSide, kMaxPicturePixels};

// A plain BMP or PNG from the start of an open file; nullptr for any other
// file. A PNG is read whole (compressed, it is small beside its picture).
std::unique_ptr<TSurface> ReadPlainPicture(std::FILE* file) {
  uint8_t head[8];
  // A file shorter than 8 bytes is left to the codec, which then reports the error.
  if (std::fread(head, 1, sizeof head, file) != sizeof head) return nullptr;
  if (!LooksLikePng(head, sizeof head)) {
    // The signature check has consumed 8 bytes, and the BMP is to be read from the start.
    std::rewind(file);
    return ReadPlainBmp(file);
  }
  constexpr long kMaxPlainPngBytes = 64L << 20;
  if (std::fseek(file, 0, SEEK_END) != 0) return nullptr;
  long size = std::ftell(file);
  if (size <= 0 || size > kMaxPlainPngBytes) return nullptr;
  std::rewind(file);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) return nullptr;
  return ReadPlainPng(bytes.data(), bytes.size());
}

}  // namespace

std::unique_ptr<TSurface> LoadImageFile(const std::string& path) {
  // A plain BMP or PNG is read here; every other file, and a missing one,
  // goes to the platform's codec (which says what is wrong).
  if (std::FILE* plain = std::fopen(path.c_str(), "rb")) {
    std::unique_ptr<TSurface> picture = ReadPlainPicture(plain);
    std::fclose(plain);
    if (picture) return picture;
  }
  TDecodedImage image;
  std::string error;
  if (!DecodeImageFile(path, kLimits, &image, &error)) throw ERuntimeError(path + ": " + error);
  return ToPicture(image);
}

std::unique_ptr<TSurface> LoadImageBytes(const std::string& bytes, const std::string& path) {
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  // The reader is chosen by the leading bytes; `path` plays no part in it and serves the error
  // message alone.
  if (auto picture = LooksLikePng(data, bytes.size()) ? ReadPlainPng(data, bytes.size()) : ReadPlainBmp(data, bytes.size()))
    return picture;
  TDecodedImage image;
  std::string error;
  if (!DecodeImageBytes(bytes, kLimits, &image, &error)) throw ERuntimeError(path + ": " + error);
  return ToPicture(image);
}

std::string BmpBytes(const TSurface& picture, TRect r) {
  r = ClipRect(r, picture.Width(), picture.Height());
  picture.Flush();
  // A rectangle that clips to nothing passes a null pointer and a size of 0 x 0, so no row outside
  // the picture is asked for.
  const uint32_t* first = r.Height() > 0 && r.Width() > 0 ? picture.Row(r.top) + r.left : nullptr;
  // The stride is in bytes, and dividing by 4 gives the row step in pixels.
  return EncodeBmp(first, first ? r.Width() : 0, first ? r.Height() : 0, picture.Stride() / 4);
}

bool SaveBmp(const TSurface& picture, TRect r, const std::string& path) {
  std::string bytes = BmpBytes(picture, r);
  // Checked before fopen, so a failed encoding does not truncate an existing file.
  if (bytes.empty()) return false;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Buffered data may reach the disk only at the close, so its result counts too. fclose stands
  // first so that the file is closed even after a short write.
  return std::fclose(f) == 0 && ok;
}

bool SavePng(const TSurface& picture, int width, int height, const std::string& path) {
  // At least one pixel each way, so a zero or negative size still gives a 1 x 1 file.
  width = std::clamp(width, 1, picture.Width());
  height = std::clamp(height, 1, picture.Height());
  picture.Flush();
  // Wraps the picture's own pixels without copying. Keeping the full stride makes a narrower part
  // step over the rest of each row, and destroying it leaves the pixels alone.
  cairo_surface_t* part = cairo_image_surface_create_for_data(
      cairo_image_surface_get_data(picture.Cairo()), CAIRO_FORMAT_ARGB32, width, height, picture.Stride());
  bool ok = cairo_surface_write_to_png(part, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(part);
  return ok;
}

}  // namespace mevok
