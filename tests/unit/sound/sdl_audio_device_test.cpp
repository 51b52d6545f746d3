#include "sound/sdl_audio_device.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

namespace mevok {
namespace {

// Whether the condition comes true within a few seconds; looked at every few
// milliseconds, as the device's thread changes what it reads.
bool Eventually(const std::function<bool()>& condition) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// SDL's dummy driver plays at real speed without a sound card.
TEST(SdlAudioDevice, PlaysTheRingAndCountsUnderruns) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string error;
  std::unique_ptr<TSdlAudioDevice> device = TSdlAudioDevice::Create(&error);
  if (!device) GTEST_SKIP() << "no SDL audio: " << error;
  std::vector<int16_t> ring(44100, 7);
  ASSERT_EQ(device->Start(ring.data(), static_cast<uint32_t>(ring.size())), kDeviceOk);
  device->SetComputedUpTo(10 * 44100);
  ASSERT_TRUE(Eventually([&] { return device->Position() >= 4096; }));
  EXPECT_EQ(device->Underruns(), 0u);
  device->SetComputedUpTo(device->Position());  // nothing computed beyond what was played
  EXPECT_TRUE(Eventually([&] { return device->Underruns() > 0; }));
  device->Stop();
  const uint32_t stopped = device->Position();
  const uint64_t out = device->SamplesOut();
  // The device goes on asking for sound, and gets silence without moving on.
  ASSERT_TRUE(Eventually([&] { return device->SamplesOut() >= out + 4096; }));
  EXPECT_EQ(device->Position(), stopped);
}

}  // namespace
}  // namespace mevok
