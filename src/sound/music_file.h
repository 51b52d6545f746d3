// Music files (".wbr"): a 32-bit version, the channel count (10), then for
// each channel a signed 32-bit length and that many command bytes; all
// little-endian.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "synthesizer.h"

namespace mevok {

// The command bytes of each channel; empty: the channel has no data.
using TMusicData = std::array<std::vector<uint8_t>, kChannels>;

enum TMusicResult : int32_t {
  kMusicOk = 0,
  kMusicCannotOpen = 1,
  kMusicMalformed = 3,  // not 10 channels, or lengths beyond the file
  kMusicNewer = 5,      // a version above 1200; loaded anyway
};

constexpr int32_t kNewestMusicVersion = 1200;

// Reads the music file into *music. releasePrevious runs once the header is
// sound, before the channels are read: a file that cannot be opened or has
// the wrong channel count leaves the previous music in place, one whose
// channels run past its end leaves no music.
int32_t LoadMusicFile(const std::string& path, TMusicData* music, const std::function<void()>& releasePrevious);

// The same for a file's bytes already in memory.
int32_t LoadMusicBytes(const std::vector<uint8_t>& bytes, TMusicData* music, const std::function<void()>& releasePrevious);

}  // namespace mevok
