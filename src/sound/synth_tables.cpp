/*
 * Turns note periods into phase increments and fills the vibrato sine, each inside a
 * function-local static, so the first call builds the table and later ones return the same array.
 */
#include "synth_tables.h"

#include <cmath>

namespace mevok {

const std::array<uint16_t, kNoteCount> kNotePeriods = {
    3421, 3228, 3047, 2876, 2715, 2562, 2419, 2283, 2155, 2034, 1920, 1812,
    1711, 1614, 1524, 1438, 1358, 1281, 1210, 1142, 1078, 1017, 960, 906,
    855, 807, 762, 719, 679, 641, 605, 571, 539, 509, 480, 453,
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 227,
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,
    107, 101, 95, 90, 85, 80, 76, 71, 67, 64, 60, 57,
    53, 50, 48, 45, 42, 40, 38, 36, 34, 32, 30, 28,
    27, 25, 24, 22, 21, 20, 19, 18, 17, 16, 15, 14};

const std::array<int32_t, kNoteCount>& NoteIncrements() {
  static const std::array<int32_t, kNoteCount> table = [] {
    std::array<int32_t, kNoteCount> t{};
    // The cast drops the fraction. Note 0 with period 3421 gets about 3.18 million, and note 12
    // with 1711, about half the period, gets about twice that, an octave higher.
    for (int i = 0; i < kNoteCount; ++i)
      t[i] = static_cast<int32_t>(7330908160.0 / kNotePeriods[i] * 65536.0 / 44100.0);
    return t;
  }();
  return table;
}

const std::array<int8_t, 2048>& SineTable() {
  static const std::array<int8_t, 2048> table = [] {
    std::array<int8_t, 2048> t{};
    // The step constant is the one the music was tuned with, not 2*pi exactly.
    for (int i = 0; i < 2048; ++i) t[i] = static_cast<int8_t>(std::sin(i * 6.2831852 / 2048) * 127);
    return t;
  }();
  return table;
}

}  // namespace mevok
