/*
 * Decodes one narrow form of BMP into a surface and answers nullptr or 0 for everything else. Both
 * public readers rest on the same header check, which turns the 54 header bytes into sizes and
 * offsets. The file reader first learns from the header how many bytes it needs, compares that
 * with the file's length, and then hands the whole block to the memory reader, which checks the
 * header again.
 */
#include "plain_bmp.h"

#include <cstdlib>
#include <vector>

#include "image_file.h"

namespace mevok {

namespace {

constexpr size_t kHeaderBytes = 54;  // the 14-byte file header and the 40-byte info header

// Reads a little-endian number from its last byte down: 36 03 00 00 gives 0x336, or 822.
uint32_t Le(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

struct TLayout {
  int width = 0, height = 0;
  bool topDown = false;
  size_t offset = 0, stride = 0;
};

bool Layout(const uint8_t* h, size_t size, TLayout* out) {
  if (size < kHeaderBytes || h[0] != 'B' || h[1] != 'M') return false;
  if (Le(h + 14, 4) != 40 || Le(h + 26, 2) != 1 || Le(h + 28, 2) != 24 || Le(h + 30, 4) != 0) return false;
  int64_t width = static_cast<int32_t>(Le(h + 18, 4));
  int64_t height = static_cast<int32_t>(Le(h + 22, 4));
  out->topDown = height < 0;
  // The height was widened to 64 bits beforehand, so even the lowest 32-bit value has a positive
  // counterpart here.
  height = std::abs(height);
  if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide ||
      width * height > kMaxPicturePixels)
    return false;
  out->offset = Le(h + 10, 4);
  // Pixels may not start inside the header. This also keeps the needed size at 54 or more, so the
  // file reader's subtraction of the header cannot go below zero.
  if (out->offset < kHeaderBytes) return false;
  out->width = static_cast<int>(width);
  out->height = static_cast<int>(height);
  // Rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and a stride of 16.
  out->stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  return true;
}

}  // namespace

size_t PlainBmpBytes(const uint8_t* head, size_t size) {
  TLayout l;
  if (!Layout(head, size, &l)) return 0;
  return l.offset + l.stride * static_cast<size_t>(l.height);
}

std::unique_ptr<TSurface> ReadPlainBmp(const uint8_t* bytes, size_t size) {
  TLayout l;
  if (!Layout(bytes, size, &l) || size < l.offset + l.stride * static_cast<size_t>(l.height)) return nullptr;
  auto picture = std::make_unique<TSurface>(l.width, l.height);
  for (int y = 0; y < l.height; ++y) {
    // Rows are stored bottom first unless the height was negative, so row 0 of a 10-row picture
    // normally comes from stored row 9.
    const uint8_t* src = bytes + l.offset + l.stride * static_cast<size_t>(l.topDown ? y : l.height - 1 - y);
    uint32_t* dst = picture->Row(y);
    for (int x = 0; x < l.width; ++x, src += 3)
      dst[x] = 0xFF000000u | uint32_t{src[2]} << 16 | uint32_t{src[1]} << 8 | src[0];
  }
  picture->MarkDirty();
  return picture;
}

std::unique_ptr<TSurface> ReadPlainBmp(std::FILE* file) {
  uint8_t head[kHeaderBytes];
  if (std::fread(head, 1, sizeof head, file) != sizeof head) return nullptr;
  size_t need = PlainBmpBytes(head, sizeof head);
  if (need == 0) return nullptr;
  // A header may promise more than the file holds: nothing is allocated for it.
  long here = std::ftell(file);
  if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return nullptr;
  long size = std::ftell(file);
  // Returns to just behind the header, which is already in memory, so that only the rest is read
  // below.
  if (size < 0 || static_cast<unsigned long>(size) < need || std::fseek(file, here, SEEK_SET) != 0) return nullptr;
  std::vector<uint8_t> bytes(need);
  std::copy(head, head + sizeof head, bytes.begin());
  size_t rest = need - sizeof head;
  if (std::fread(bytes.data() + sizeof head, 1, rest, file) != rest) return nullptr;
  return ReadPlainBmp(bytes.data(), bytes.size());
}

}  // namespace mevok
