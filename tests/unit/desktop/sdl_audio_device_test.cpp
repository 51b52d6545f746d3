#include "platform/desktop/sdl_audio_device.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace mevok {
namespace {

// SDL's dummy driver plays at real speed without a sound card.
TEST(SdlAudioDevice, PlaysTheRingAndCountsUnderruns) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string error;
  std::unique_ptr<TSdlAudioDevice> device = TSdlAudioDevice::Create(&error);
  if (!device) GTEST_SKIP() << "no SDL audio: " << error;
  std::vector<int16_t> ring(44100, 7);
  ASSERT_EQ(device->Start(ring.data(), static_cast<uint32_t>(ring.size())), kDeviceOk);
  device->SetComputedUpTo(10 * 44100);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  uint32_t played = device->Position();
  EXPECT_GT(played, 0u);
  EXPECT_EQ(device->Underruns(), 0u);
  device->SetComputedUpTo(played);  // nothing computed beyond what was played
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_GT(device->Underruns(), 0u);
  device->Stop();
  uint32_t stopped = device->Position();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(device->Position(), stopped);
  EXPECT_GT(device->SamplesOut(), stopped);
}

}  // namespace
}  // namespace mevok
