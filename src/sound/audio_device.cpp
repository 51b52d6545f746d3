/*
 * Turns a device result code into its constant name, or writes a code without one as a number into
 * the caller's buffer.
 */
#include "audio_device.h"

#include <cstdio>

namespace mevok {

const char* DeviceErrorText(int32_t code, char* buffer) {
  switch (code) {
    case 0: return "MMSYSERR_NOERROR";
    case 2: return "MMSYSERR_BADDEVICEID";
    case 4: return "MMSYSERR_ALLOCATED";
    case 5: return "MMSYSERR_INVALHANDLE";
    case 6: return "MMSYSERR_NODRIVER";
    case 7: return "MMSYSERR_NOMEM";
    case 8: return "MMSYSERR_NOTSUPPORTED";
    case 32: return "WAVERR_BADFORMAT";
    case 34: return "WAVERR_UNPREPARED";
    case 35: return "WAVERR_SYNC";
  }
  // The longest result, MMSYSTEM-2147483648, takes 20 bytes with its NUL.
  std::snprintf(buffer, 24, "MMSYSTEM%d", static_cast<int>(code));
  return buffer;
}

}  // namespace mevok
