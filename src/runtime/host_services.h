// Everything the script runtime and the layers above it ask of the program that
// hosts them, in one record. app/boot.cpp (and the player, for what exists only
// in a running player) fills it at start-up; tests fill what they need.
//
// Each member says who sets it and what an empty member means, so a part that
// does not exist yet (or a test that does not need it) simply leaves it empty.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "value.h"

namespace mevok {

class TClassRecord;
class TResource;

struct THostServices {
  // --- Messages (set by boot; tests capture them) --------------------------------
  // Translates a message key through the message table (Msg; set by
  // InstallMessageTable). Empty: a key is its own text.
  std::function<std::string(std::string_view key)> messageLookup;
  // Shows a message of the markup code (a missing file, an unknown tag) or of
  // the compiler's grammar component, for the user to acknowledge. Empty: the
  // text goes to standard error.
  std::function<void(std::string_view text)> showMarkupMessage;
  std::function<void(const std::string& text)> showCompilerMessage;

  // --- Compiler (set by boot) -------------------------------------------------
  // Compiles a class record from its source file; may load a stored class file
  // instead. Empty: classes stay uncompiled.
  std::function<void(TClassRecord* cls)> compileFromSource;
  // A class record's src attribute as written back: its source path relative
  // to the resource base. Empty: the path as it is.
  std::function<std::string(const std::string& src)> relativeSource;
  // Compiles and runs a snippet of script text at once (a global's initial
  // value, _n_split's Array, the frame loop's pause snippets). Empty: nothing
  // runs, and _n_split makes its Array directly.
  std::function<void(const std::string& code)> runSnippet;
  // Runs "$_1.onDestroy();" for a resource's script object. Empty: nothing.
  std::function<void(TValue& scriptObject)> runOnDestroy;
  // The cell holding the script object that stands for a resource, creating
  // the wrapper on first use. Empty: the resource's own value cell.
  std::function<TValue*(TResource* resource)> scriptObject;

  // --- Interpreter and collector (set by the debugger, when there is one) -----
  // Called when the step allowance is used up; returns once it is positive
  // again. Empty: the full allowance is restored.
  std::function<void()> debuggerWait;
  // Called when the collector's checking pass finds a count that is too low.
  // Empty: the lines are only recorded.
  std::function<void()> countMismatch;

  // --- Input and clock (set by the player's window, or the headless replay) ---
  // Whether the key with the virtual-key code vk (0-255) is down now.
  // Empty: no key is down.
  std::function<bool(int vk)> keyDown;
  // Whether that key went down since the last frame ended, even if it is up
  // again. Empty: none did.
  std::function<bool(int vk)> keyPressed;
  // Called by the frame loop after each frame, and each period the game is
  // paused: presses from then on belong to the next frame. Empty: nothing.
  std::function<void()> frameEnded;
  // Whether the player's window has input focus. Empty: it has.
  std::function<bool()> appActive;
  // Whether the page runs in design mode, where every getkey call polls the key
  // again and the frame loop does not pause. Set by boot (the page's mode).
  // Empty: run mode.
  std::function<bool()> designMode;
  // The millisecond counter of getTime. Empty: the monotonic system clock.
  std::function<int32_t()> milliseconds;

  // The frame loop's design-mode single step: one run of the root process,
  // then a drawing pass. Empty: nothing.
  std::function<void()> designStep;
  // One idle call of the frame loop, from inside an input event (a drag).
  // Empty: nothing.
  std::function<void()> runFrameLoop;

  // --- Sound (set by the sound part) -------------------------------------------
  // Fills the audio ring ahead of the device (_n_refresh, and the frame loop
  // after every batch of frames). Empty: silent.
  std::function<void()> soundRefresh;
  // The menu's sound switch: off stops all music and keeps effects and music
  // from starting; and its current state. Empty: no sound to switch, on.
  std::function<void(bool on)> setSoundOn;
  std::function<bool()> soundOn;
  // The calibration window: starts the synthesizer and plays test pulses of
  // `width` (0 ends them) at `offset`, the correction of the play position.
  // Empty: nothing.
  std::function<void(int32_t width, int32_t offset)> calibrateSound;

  // --- Screen, as page loading and the frame loop need it (set by the screen) --
  // Empties the sprite list. Empty: nothing to clear.
  std::function<void()> clearSprites;
  // Shows or hides the busy indicator while a page loads. Empty: nothing shown.
  std::function<void(bool busy)> loadingIndicator;
  // Whether the player stands without a page (the white screen). Empty: nothing.
  std::function<void(bool noPage)> noPageState;
  // Clears the screen to its start-up state before a page runs. Empty: nothing.
  std::function<void()> resetScreen;
  // Cuts the pattern list back to the kernel's before the page's usr.patterns
  // is initialized. Empty: nothing to cut.
  std::function<int()> loadPatterns;
  // Shows whether the page runs in design or run mode. Empty: nothing.
  std::function<void()> designState;
  // Whether the frame being computed is the one that will be drawn; drawing
  // natives add sprites only then. Empty: never (there is no screen).
  std::function<bool()> drawingFrame;

  // --- Screen, as the frame loop needs it (set by the screen and its windows) --
  // The drawing pass: draws the sprite list to the window. Empty: nothing drawn.
  std::function<void()> draw;
  // Whether drawing is switched off (frames run, none is drawn). Empty: no.
  std::function<bool()> drawingDisabled;
  // Whether the joystick calibration window is open; while it is, the loop only
  // refreshes it. Empty: never open.
  std::function<bool()> calibrationVisible;
  std::function<void()> refreshCalibration;
  // Shows the loader window after an error escaped a frame, with the position
  // caption (the line of the failing process, or empty). Empty: nothing shown.
  std::function<void(const std::string& caption)> showLoader;
  // Shows the statistics line, after every batch of frames. Empty: not shown.
  std::function<void(const std::string& line)> statistics;

  // --- Project and identity (set by the player) --------------------------------
  // Stores the cookie "AutoLoadPage". Empty: not remembered.
  std::function<void(const std::string& path)> storeAutoLoadPage;
  // The page hash sum of the project's files. Empty: 0.
  std::function<int32_t()> enumerateFiles;
  // The project's FileHash and the boot hash sum that enter the ranking
  // identifier. Empty: 0.
  std::function<uint32_t()> projectFileHash;
  std::function<uint32_t()> bootHashSum;
};

// The one record of the running program: filled by app/boot.cpp and
// app/player.cpp (and by tests); read everywhere below.
extern THostServices gHost;

}  // namespace mevok
