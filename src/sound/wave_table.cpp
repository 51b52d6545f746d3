/*
 * Fills the tables with built-in sounds and replaces them from a file.
 */
#include "wave_table.h"

#include <cstring>
#include <fstream>
#include <stdexcept>

namespace mevok {

TWaveTable::TWaveTable() {
  // The two halves lie 25 below and 25 above the silent level 128; the shapes fall from 15 at step
  // 0 to 0 at step 31.
  for (auto& wave : waves)
    for (int i = 0; i < kWaveSteps; ++i) wave[i] = i < 16 ? 103 : 153;
  for (auto& shape : shapes)
    for (int j = 0; j < kWaveSteps; ++j) shape[j] = static_cast<uint8_t>((31 - j) / 2);
}

void LoadWaveTable(const std::string& path, TWaveTable* table) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("I/O error: cannot open " + path);
  char bytes[kWaveTableFileSize];
  if (!in.read(bytes, sizeof bytes)) throw std::runtime_error("I/O error: " + path + " is shorter than 3584 bytes");
  std::memcpy(table->waves, bytes, sizeof table->waves);
  std::memcpy(table->shapes, bytes + sizeof table->waves, sizeof table->shapes);
}

}  // namespace mevok
