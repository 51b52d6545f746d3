// The sequencer's commands: one opcode byte, then its operands.
#include <algorithm>
#include <cstring>

#include "host/file_lookup.h"
#include "synth_tables.h"
#include "synthesizer.h"
#include "wav_loader.h"

namespace mevok {

namespace {

// Unsigned, so note lengths and tempo come out as 0 to 65535 and are not negative.
int32_t Read16(const uint8_t* p) { return p[0] | p[1] << 8; }
// Put together in uint32_t because shifting a high top byte into a signed int could overflow. The
// result is signed: FC FF FF FF gives -4, a jump backwards.
int32_t Read32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

// Length of the zero-terminated text at `from`, or -1 when the data ends first.
int64_t TextLength(std::span<const uint8_t> data, size_t from) {
  // `from` equals the size when the opcode is the last byte; the test keeps the subtraction from
  // wrapping and gives -1 instead.
  const void* end = from < data.size() ? std::memchr(data.data() + from, 0, data.size() - from) : nullptr;
  return end ? static_cast<const uint8_t*>(end) - (data.data() + from) : -1;
}

}  // namespace

// Starts a note or the rest 'c'. After a tie the envelope, phase and vibrato run on and only the
// pitch changes. An external channel keeps the pitch its events set, but its time still advances,
// so its data keeps pace with the other channels.
void TSynthesizer::PlayNote(TChannel& ch, int opcode, int32_t length) {
  bool tied = ch.tie;
  if (!ch.external) {
    if (opcode == 'c') {
      ch.rest = true;
    } else {
      ch.rest = false;
      if (!tied) {
        ch.envelopePosition = 0;
        if (ch.oneShot) ch.phase = 0;
        if (ch.vibratoReset != 0) ch.vibratoPhase = 0;
      }
      ch.increment = NoteIncrement(ch, opcode, ch.detune);
      ch.slideDuration = -1;
    }
  }
  if (!tied) ch.vibratoDelayLeft = ch.vibratoDelay;
  ch.tie = false;
  // A length counts double ticks: 48 puts the next command 96 ticks after the present one.
  ch.nextTime = TimeAfter(tickCounter_, 2 * static_cast<int64_t>(length));
}

void TSynthesizer::Slide(TChannel& ch, int a, int b, int32_t length) {
  // Set before the notes are checked, so a slide with a note out of range still takes up its time.
  ch.nextTime = TimeAfter(tickCounter_, 2 * static_cast<int64_t>(length));
  if (a >= kNoteCount || b >= kNoteCount) return;
  const auto& inc = NoteIncrements();
  ch.rest = false;
  // Detune is in 2048ths of the increment: 64 raises it by 1/32. The product is formed in 64 bits
  // so that it cannot overflow.
  ch.slideStart = static_cast<int32_t>(inc[a] + static_cast<int64_t>(ch.detune) * inc[a] / 2048);
  ch.slideEnd = static_cast<int32_t>(inc[b] + static_cast<int64_t>(ch.detune) * inc[b] / 2048);
  if (!ch.tie) ch.envelopePosition = 0;
  ch.tie = false;
  ch.slideDuration = 2 * length;
}

// Numbers from 112 up change nothing. An empty sample slot is noted in waveNumber, but the channel
// goes on with its previous waveform.
void TSynthesizer::SelectWave(TChannel& ch, int wave) {
  if (wave >= kFirstSampleWave + kSampleWaveSlots) return;
  ch.waveNumber = wave;
  if (wave < kTableWaves) {
    ch.waveform = waveTable_.waves[wave];
    ch.indexBits = 5;
    ch.oneShot = false;
    return;
  }
  const TSampleWave& sample = sampleWaves_[wave - kFirstSampleWave];
  if (sample.data.empty()) return;
  ch.waveform = sample.data.data();
  ch.indexBits = sample.indexBits;
  ch.oneShot = true;
}

void TSynthesizer::LoadSampleWave(const std::string& file, int wave) {
  if (wave < kFirstSampleWave || wave >= kFirstSampleWave + kSampleWaveSlots) return;
  std::string path = sampleFiles ? sampleFiles->Find(file) : file;
  if (path.empty() || !FileExists(path)) return;
  // These channels point into the slot's buffer, which the assign below may free, so they move to
  // wave 0 first. They are not moved back: the song has to select the wave again.
  for (TChannel& ch : channels_)
    if (ch.waveNumber == wave) SelectWave(ch, 0);
  TWavLoader wav(LookupPath(path));
  if (!wav.usable()) return;
  const std::vector<uint8_t>& s = wav.samples();
  TSampleWave& slot = sampleWaves_[wave - kFirstSampleWave];
  // The phase's top bits index the wave, so its size must be a power of two: 5000 samples give 13
  // bits, 8192 steps, the rest filled with silence.
  int bits = 0;
  while ((size_t{1} << bits) < s.size()) ++bits;
  slot.data.assign(size_t{1} << bits, 128);
  if (!s.empty()) std::copy(s.begin(), s.end() - 1, slot.data.begin());
  slot.indexBits = bits;
}

// Carries out the one command at ch.position. The position moves past a command before its helper
// runs, and operands are checked before they are read.
void TSynthesizer::RunCommand(TChannel& ch) {
  std::span<const uint8_t> data = ch.data;
  size_t at = ch.position;
  // Music data that ends inside a command, or jumps outside itself, stops the
  // channel rather than reading past its end.
  auto need = [&](size_t bytes) {
    if (at + bytes <= data.size()) return true;
    Stop(ch);
    return false;
  };
  if (!need(1)) return;
  const uint8_t* p = data.data() + at;
  int op = p[0];
  // Notes are 0 to 95 and the letters start at 'c' (99), so the two cannot clash.
  if (op < kNoteCount || op == 'c') {
    if (!need(3)) return;
    ch.position += 3;
    PlayNote(ch, op, Read16(p + 1));
    return;
  }
  switch (op) {
    case 'd': case 'e': case 'f': case 'k': case 'n': case 't': case 'v': case 'w': {
      // A number out of range for its table is skipped, but its two bytes are still consumed, so
      // the commands after it stay aligned.
      if (!need(2)) return;
      int n = p[1];
      ch.position += 2;
      if (op == 'd') ch.volume = static_cast<uint16_t>(n);
      if (op == 'e') ch.envelopeSpeed = static_cast<uint16_t>(n);
      if (op == 'f') SelectWave(ch, n);
      if (op == 'k' && n < kShapes) ch.envelopeShape = waveTable_.shapes[n];
      if (op == 'n') ch.detune = static_cast<int8_t>(n);
      // SelectWave sets oneShot as well, so 't' has to follow the 'f' whose wave it is to change.
      if (op == 't') ch.oneShot = n == 1;
      // PlayNote copies this at the next untied note; a note already sounding keeps its own
      // countdown.
      if (op == 'v') ch.vibratoDelay = n * 44100;
      if (op == 'w') ch.velocity = static_cast<uint16_t>(n);
      return;
    }
    case 'g':
      if (!need(3)) return;
      // One tempo for the whole synthesizer: any channel's 'g' changes it for the others too.
      tempo_ = Read16(p + 1);
      ch.position += 3;
      return;
    case 'h': {
      if (!need(5)) return;
      // The second jump counted stops the channel; otherwise a loop without notes would run
      // without end.
      if (++ch.jumpsThisSample >= 2) {
        Stop(ch);
        return;
      }
      // The offset counts from the opcode itself, not from the end of the command: -60 at position
      // 100 leads to 40.
      int64_t target = static_cast<int64_t>(at) + Read32(p + 1);
      if (target < 0 || target >= static_cast<int64_t>(data.size())) {
        Stop(ch);
        return;
      }
      ch.position = static_cast<size_t>(target);
      return;
    }
    case 'i':
      ch.tie = true;
      ch.position += 1;
      return;
    case 'j':
      if (!need(5)) return;
      ch.position += 5;
      Slide(ch, p[1], p[2], Read16(p + 3));
      return;
    case 'l':
      ch.position += 1;
      SyncWait(ch);
      return;
    case 'm': case 'o': {
      int64_t length = TextLength(data, at + 1);
      if (length < 0) {
        Stop(ch);
        return;
      }
      std::string text(reinterpret_cast<const char*>(p + 1), static_cast<size_t>(length));
      (op == 'm' ? lastMarker_ : lastFileName_) = text;
      // The opcode, the text and its zero: "ab" takes 4 bytes.
      ch.position += 2 + static_cast<size_t>(length);
      return;
    }
    case 'p':
      ch.position += 1;
      return;
    case 'q': case 'r': {
      if (!need(34)) return;
      int n = p[1];
      ch.position += 34;
      // Channels hold pointers into waveTable_, so a rewritten wave or shape also reaches those
      // already using it.
      if (op == 'q' && n < kTableWaves) std::memcpy(waveTable_.waves[n], p + 2, kWaveSteps);
      if (op == 'r' && n < kShapes)
        for (int j = 0; j < kWaveSteps; ++j) waveTable_.shapes[n][j] = std::min<uint8_t>(p[2 + j], 15);
      return;
    }
    case 's':
      if (!need(4)) return;
      ch.vibratoReset = static_cast<int8_t>(p[1]);
      ch.vibratoSpeed = static_cast<int8_t>(p[2]) * 65536;
      ch.vibratoDepth = static_cast<int8_t>(p[3]);
      // Clears the delay, so a 'v' meant for this vibrato must come after the 's'.
      ch.vibratoDelay = 0;
      ch.position += 4;
      return;
    case 'u': {
      int64_t length = TextLength(data, at + 1);
      // need() stops the channel itself when the slot byte is lacking, so only the unterminated
      // name is stopped here. For "a.wav" the command has 8 bytes, the slot number in the last.
      if (length < 0 || !need(3 + static_cast<size_t>(length))) {
        if (length < 0) Stop(ch);
        return;
      }
      std::string name(reinterpret_cast<const char*>(p + 1), static_cast<size_t>(length));
      int slot = p[2 + length];
      ch.position += 3 + static_cast<size_t>(length);
      LoadSampleWave(name, slot);
      return;
    }
    case 255:
      Stop(ch);
      return;
    default:
      // The operand count of an unknown opcode is not known, so there is no telling where the next
      // command starts.
      ch.position += 1;
      Stop(ch);
      return;
  }
}

}  // namespace mevok
