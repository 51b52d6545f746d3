#include "platform/desktop/sdl_audio_device.h"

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

// The first sound is found where the ring holds it, whatever came before;
// an empty ring's 128 is no sound, and later sound does not move it.
TEST(SdlAudioDevice, NotesWhereTheFirstSoundWentOut) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string error;
  std::unique_ptr<TSdlAudioDevice> device = TSdlAudioDevice::Create(&error);
  if (!device) GTEST_SKIP() << "no SDL audio: " << error;
  std::vector<int16_t> ring(8192, 128);
  ring[3000] = -129;
  ring[5000] = 20000;
  ASSERT_TRUE(Eventually([&] { return device->Buffers() >= 2; }));  // silence while not started
  const uint64_t before = device->SamplesOut();
  ASSERT_EQ(device->Start(ring.data(), static_cast<uint32_t>(ring.size())), kDeviceOk);
  const uint64_t after = device->SamplesOut();
  device->SetComputedUpTo(10 * 44100);
  ASSERT_TRUE(Eventually([&] { return device->Position() >= 6000; }));
  const int64_t started = device->FirstRingStartedAt();
  EXPECT_GE(started, static_cast<int64_t>(before));
  EXPECT_LE(started, static_cast<int64_t>(after));
  EXPECT_EQ(device->FirstSoundAt(), started + 3000);
  // A ring started after the first sound is not the one that played it.
  device->Stop();
  ASSERT_EQ(device->Start(ring.data(), static_cast<uint32_t>(ring.size())), kDeviceOk);
  EXPECT_EQ(device->FirstRingStartedAt(), started);
}

}  // namespace
}  // namespace mevok
