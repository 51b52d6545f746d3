// Where the frame loop reads time and sleeps: the real clock of a desktop or a
// browser, or the headless player's virtual one.
#pragma once

namespace mevok {

class TClock {
 public:
  virtual ~TClock() = default;
  virtual double NowMs() = 0;
  virtual void SleepMs(int ms) = 0;
};

}  // namespace mevok
