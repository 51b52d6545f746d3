// The synthesizer's 96 waveforms and 16 envelope shapes, and the wave table
// file "tones.wdt" that replaces them: 3072 bytes of waveforms (32 unsigned
// 8-bit steps each, 128 is silence) then 512 bytes of shapes (32 levels 0-15).
#pragma once
#include <cstdint>
#include <string>

namespace mevok {

constexpr int kTableWaves = 96;
constexpr int kNoiseWave = 95;
constexpr int kShapes = 16;
constexpr int kWaveSteps = 32;
constexpr int kWaveTableFileSize = (kTableWaves + kShapes) * kWaveSteps;

struct TWaveTable {
  uint8_t waves[kTableWaves][kWaveSteps];
  uint8_t shapes[kShapes][kWaveSteps];

  // Square waves and linear decays, the tables before any file is read.
  TWaveTable();
};

// Reads a wave table file into *table; throws std::runtime_error naming the
// file when it cannot be opened or is shorter than 3584 bytes (the table is
// then unchanged).
void LoadWaveTable(const std::string& path, TWaveTable* table);

}  // namespace mevok
