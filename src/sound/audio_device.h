// The sound device the audio stream plays through (TAudioDevice, the platform
// layer's interface), and the texts of its result codes.
#pragma once
#include <cstdint>

#include "platform/audio_device.h"

namespace mevok {

// The text kept for a device result code.
const char* DeviceErrorText(int32_t code, char* buffer);

}  // namespace mevok
