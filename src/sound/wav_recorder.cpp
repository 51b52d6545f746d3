/*
 * Open writes a header with zero lengths to reserve its 44 bytes, Append adds samples behind it
 * and counts them, and Close rewrites the header from that count. Without an open file Append does
 * nothing.
 */
#include "wav_recorder.h"

#include <algorithm>
#include <vector>

namespace mevok {

namespace {

void Put16(uint8_t* p, uint32_t v) { p[0] = v & 0xff, p[1] = (v >> 8) & 0xff; }
void Put32(uint8_t* p, uint32_t v) { Put16(p, v & 0xffff), Put16(p + 2, v >> 16); }

void WriteHeader(std::FILE* f, uint64_t samples) {
  // The cap leaves room for the 36 added below, so a huge recording cannot wrap the 32-bit RIFF
  // size.
  uint32_t dataBytes = static_cast<uint32_t>(std::min<uint64_t>(samples * 2, 0xffffffffu - 36));
  uint8_t h[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                   16, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 16, 0,
                   'd', 'a', 't', 'a', 0, 0, 0, 0};
  Put32(h + 4, 36 + dataBytes);
  Put32(h + 24, 44100);
  Put32(h + 28, 88200);
  Put32(h + 40, dataBytes);
  std::fseek(f, 0, SEEK_SET);
  std::fwrite(h, 1, sizeof h, f);
  std::fseek(f, 0, SEEK_END);
}

}  // namespace

bool TWavRecorder::Open(const std::string& path) {
  // A recording still open is completed before the new one starts.
  Close();
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) return false;
  written_ = 0;
  WriteHeader(file_, 0);
  return true;
}

void TWavRecorder::Append(const int16_t* samples, size_t count) {
  if (!file_ || count == 0) return;
  // Samples are laid out low byte first, whatever the host's byte order.
  std::vector<uint8_t> bytes(count * 2);
  for (size_t i = 0; i < count; ++i) Put16(&bytes[2 * i], static_cast<uint16_t>(samples[i]));
  std::fwrite(bytes.data(), 1, bytes.size(), file_);
  written_ += count;
}

void TWavRecorder::AppendSilence(uint64_t count) {
  static const int16_t zeros[4096] = {};
  while (count > 0) {
    size_t n = static_cast<size_t>(std::min<uint64_t>(count, 4096));
    Append(zeros, n);
    count -= n;
  }
}

void TWavRecorder::Close() {
  if (!file_) return;
  WriteHeader(file_, written_);
  std::fclose(file_);
  file_ = nullptr;
}

}  // namespace mevok
