// The synthesizer's fixed tables: note periods, the phase increments derived
// from them, and the vibrato sine table. Computed once, on first use.
#pragma once
#include <array>
#include <cstdint>

namespace mevok {

constexpr int kNoteCount = 96;
constexpr int kSampleRate = 44100;

// Period of each note, note 0 first (about 32.7 Hz, a semitone per step).
extern const std::array<uint16_t, kNoteCount> kNotePeriods;

// Phase increment per output sample of each note on a 32-step table wave.
const std::array<int32_t, kNoteCount>& NoteIncrements();

// 2048 signed steps of one sine cycle, amplitude 127.
const std::array<int8_t, 2048>& SineTable();

}  // namespace mevok
