// Writes the samples the device played to a 44100 Hz mono 16-bit WAV file
// (--record-audio); the header's lengths are completed when it closes.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace mevok {

class TWavRecorder {
 public:
  ~TWavRecorder() { Close(); }
  // False when the file cannot be created.
  bool Open(const std::string& path);
  bool isOpen() const { return file_ != nullptr; }
  void Append(const int16_t* samples, size_t count);
  void AppendSilence(uint64_t count);
  void Close();
  uint64_t samplesWritten() const { return written_; }

 private:
  std::FILE* file_ = nullptr;
  uint64_t written_ = 0;
};

}  // namespace mevok
