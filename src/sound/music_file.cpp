/*
 * Splits a music file into the command bytes of its channels, with one parser for files on disk
 * and for bytes in memory.
 */
#include "music_file.h"

#include <fstream>
#include <iterator>

namespace mevok {

namespace {

int32_t Read32(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<int32_t>(static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
                              static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24);
}

}  // namespace

int32_t LoadMusicBytes(const std::vector<uint8_t>& bytes, TMusicData* music, const std::function<void()>& releasePrevious) {
  if (bytes.size() < 5 || bytes[4] != kChannels) return kMusicMalformed;
  int32_t version = Read32(bytes, 0);
  // Runs before the clear below, so that whoever still refers to the old bytes can let go while
  // they exist.
  if (releasePrevious) releasePrevious();
  for (auto& channel : *music) channel.clear();
  size_t at = 5;
  for (auto& channel : *music) {
    if (at + 4 > bytes.size()) {
      for (auto& c : *music) c.clear();
      return kMusicMalformed;
    }
    int32_t length = Read32(bytes, at);
    at += 4;
    if (length <= 0) continue;
    // The check above keeps at within the data, so the subtraction cannot wrap. In a file of 20
    // bytes the first channel starts at 9, which leaves 11, and a length of 12 is refused.
    if (static_cast<size_t>(length) > bytes.size() - at) {
      for (auto& c : *music) c.clear();
      return kMusicMalformed;
    }
    channel.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += static_cast<size_t>(length);
  }
  return version > kNewestMusicVersion ? kMusicNewer : kMusicOk;
}

int32_t LoadMusicFile(const std::string& path, TMusicData* music, const std::function<void()>& releasePrevious) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return kMusicCannotOpen;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return LoadMusicBytes(bytes, music, releasePrevious);
}

}  // namespace mevok
