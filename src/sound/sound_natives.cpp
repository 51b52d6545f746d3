/*
 * Connects the script classes for effects, music and the media player to gSound. Each native takes
 * its arguments from `result`, counted from 1, and writes any answer back there. Without a sound
 * system, or with too few arguments, the natives that drive the sound do nothing. Effects are
 * loaded to a handle that later calls pass back; music goes either to the stream or to the MIDI
 * player, and musicMode records which, so that a later stop reaches the right one.
 */
#include "sound_natives.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

#include "host/file_lookup.h"
#include "music_file.h"
#include "runtime/convert.h"
#include "runtime/interpreter.h"
#include "runtime/msg.h"
#include "runtime/natives.h"
#include "runtime/report.h"
#include "runtime/valhelpers.h"
#include "sound_system.h"

namespace mevok {

namespace {


// The extension with its dot in lower case: "A.MID" gives ".mid". A dot in a folder name does not
// count, so "songs.v2/theme" gives "". Both slashes separate folders.
std::string LowerExtension(const std::string& file) {
  size_t dot = file.find_last_of('.');
  size_t slash = file.find_last_of("/\\");
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = file.substr(dot);
  // Taken as unsigned char because tolower is undefined for negative values, which bytes above 127
  // can be where char is signed.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

// A sound file that gives no sound is told, with the script's place (as a
// warning: once while it repeats), instead of playing silence.
void SoundFileProblem(const std::string& file, const std::string& what) {
  std::string text = file + what;
  if (gRuntime.interpreter.currentProcess)
    Warn(gRuntime.interpreter.currentProcess, text);
  else
    ErrorReport(text, {}, true);
}

// --- SoundEffect ---

void NativeLoadEffect(TValue* result, int32_t argc, int32_t) {
  // Hands the script a handle, or 0 when nothing was loaded. A missing sound system or an empty
  // name gives 0 without a warning; a file problem is also told.
  if (argc < 1) return;
  std::string file = TextArg(result, 1);
  int32_t handle = 0;
  if (!gSound || file.empty()) {
  } else if (!FileExists(file)) {
    SoundFileProblem(file, Msg(": no such sound effect file."));
  } else {
    // Cleared first, so that the message below describes this load and not an earlier failure.
    gSound->stream.status = kAudioOk;
    handle = gSound->stream.LoadEffect(LookupPath(file));
    if (handle == 0)
      SoundFileProblem(file, gSound->stream.status == kAudioCannotOpen ? Msg(" cannot be read.")
                             : gSound->stream.status == kAudioNotWav  ? Msg(" is not a WAV file.")
                                                                      : Msg(" holds no sound that can be played."));
  }
  ValSetInt(result, handle);
}

void NativePlayEffect(TValue* result, int32_t argc, int32_t) {
  // With the sound switched off the call is dropped, not put off: the effect does not start when
  // sound comes back.
  if (argc < 1 || !gSound || !gSound->soundOn) return;
  int32_t handle = IntArg(result, 1);
  if (!gSound->stream.HasEffect(handle)) return;
  bool loop = argc >= 2 && FlagArg(result, 2);
  // Without a third argument the volume is 128.
  int32_t volume = argc >= 3 ? IntArg(result, 3) : 128;
  gSound->stream.StartSynth();
  gSound->stream.PlayEffect(handle, loop, volume);
}

void NativeFreeEffect(TValue* result, int32_t argc, int32_t) {
  if (argc < 1 || !gSound) return;
  gSound->stream.FreeEffect(IntArg(result, 1));
}

void NativeDropEffect(TValue* result, int32_t argc, int32_t) {
  if (argc < 1 || !gSound) return;
  gSound->stream.DropEffect(IntArg(result, 1));
}

// --- BGM ---

void NativePlayMusic(TValue* result, int32_t argc, int32_t) {
  if (argc < 1 || !gSound) return;
  // Stored before the file is looked at, so a call with an empty name changes just the repeat
  // flag, and a call without the argument keeps the last setting.
  if (argc >= 2) gSound->repeat = FlagArg(result, 2);
  std::string file = TextArg(result, 1);
  if (file.empty()) return;
  if (!FileExists(file)) return SoundFileProblem(file, Msg(": no such music file."));
  std::string ext = LowerExtension(file);
  if (ext != ".wbr" && ext != ".mid" && ext != ".midi")
    return SoundFileProblem(file, Msg(" is not a music file: music is .wbr, .mid or .midi."));
  // Comes after the checks of name and type, so a script learns of a wrong file even while the
  // sound is off.
  if (!gSound->soundOn) return;
  // Absolute, because the MIDI player is a separate process and should not depend on its working
  // folder to find the file.
  std::string path = LookupAbsolute(file);
  if (ext == ".wbr") {
    // kMusicNewer matches neither test below, so a file of a newer version still plays. After
    // either failure musicMode stays as it was.
    int32_t status = gSound->stream.LoadMusic(path);
    if (status == kMusicCannotOpen) return SoundFileProblem(file, Msg(" cannot be read."));
    if (status == kMusicMalformed) return SoundFileProblem(file, Msg(" is not a .wbr music file."));
    gSound->stream.StartStreaming();
    gSound->musicMode = TMusicMode::Own;
  } else {
    // The MIDI player program opens the file itself and cannot answer.
    if (FILE* readable = std::fopen(path.c_str(), "rb"))
      std::fclose(readable);
    else
      return SoundFileProblem(file, Msg(" cannot be read."));
    // The mode is set along with the command so that NativeStop knows to send 'S'.
    gSound->musicMode = TMusicMode::Midi;
    gSound->midi.Send(gSound->repeat ? 'R' : 'P', path);
  }
}

// --- MediaPlayer ---

void NativeStart(TValue*, int32_t, int32_t) {
  if (!gSound) return;
  gSound->stream.StartSynth();
  gSound->musicMode = TMusicMode::Own;
}

void NativeStop(TValue*, int32_t, int32_t) {
  if (!gSound) return;
  // The stream is stopped whatever the mode. The mode must be read before it is reset to None, or
  // the MIDI player would play on.
  gSound->stream.StopAllMusic();
  if (gSound->musicMode == TMusicMode::Midi) gSound->midi.Send('S', "");
  gSound->musicMode = TMusicMode::None;
}

void NativeSetEnable(TValue* result, int32_t argc, int32_t) {
  if (argc >= 1 && gSound) gSound->stream.Enable(FlagArg(result, 1));
}

void NativeSetVolume(TValue* result, int32_t argc, int32_t) {
  if (argc >= 1 && gSound) gSound->stream.SetMasterVolume(IntArg(result, 1));
}

void NativeSetDelay(TValue* result, int32_t argc, int32_t) {
  if (argc >= 1 && gSound) gSound->stream.SetDelay(IntArg(result, 1));
}

void NativeSetLead(TValue* result, int32_t argc, int32_t) {
  if (argc >= 1 && gSound) gSound->stream.SetLead(IntArg(result, 1));
}

void NativeCalibration(TValue* result, int32_t argc, int32_t) {
  // Needs both numbers; a call with one is ignored.
  if (argc >= 2 && gSound) gSound->stream.Calibrate(IntArg(result, 1), IntArg(result, 2));
}

void NativeSound(TValue* result, int32_t argc, int32_t) {
  // An event needs all four values; a shorter call queues nothing.
  if (argc >= 4 && gSound)
    gSound->stream.QueueEvent(IntArg(result, 1), IntArg(result, 2), IntArg(result, 3), IntArg(result, 4));
}

void NativeGetPlayPos(TValue* result, int32_t argc, int32_t) {
  // The kind defaults to 0. An answer is written even without a sound system, so scripts that poll
  // the position then read 0.
  int32_t kind = argc >= 1 ? IntArg(result, 1) : 0;
  ValSetInt(result, gSound ? gSound->stream.Position(kind) : 0);
}

// Script names are matched within their class: "_n_play" here and in kBgm are different functions.
constexpr TNativeBinding kSoundEffect[] = {
    {"_n_loadSE", NativeLoadEffect},
    {"_n_play", NativePlayEffect},
    {"_n_freeSE", NativeFreeEffect},
    {"_n_dropSE", NativeDropEffect, TNativeUse::Leaf},
};
constexpr TNativeBinding kBgm[] = {
    {"_n_play", NativePlayMusic},
};
// The script names are the interface and can differ from the functions: "_n_setBSize" sets the
// stream's lead.
constexpr TNativeBinding kMediaPlayer[] = {
    {"_n_start", NativeStart},
    {"_n_stop", NativeStop},
    {"_n_setEnable", NativeSetEnable},
    {"_n_setVolume", NativeSetVolume},
    {"_n_setDelay", NativeSetDelay},
    {"_n_setBSize", NativeSetLead},
    {"_n_calibration", NativeCalibration},
    {"_n_sound", NativeSound},
    {"_n_getPlayPos", NativeGetPlayPos},
};

}  // namespace

// Const objects are local to their source file by default; the extern declarations in the included
// header make these three visible to others.
const TNativeTable kSoundEffectNatives{"SoundEffect", kSoundEffect};
const TNativeTable kBgmNatives{"BGM", kBgm};
const TNativeTable kMediaPlayerNatives{"MediaPlayer", kMediaPlayer};


}  // namespace mevok
