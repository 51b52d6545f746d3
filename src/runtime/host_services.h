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

namespace mevok {

class TClassRecord;
class TResource;
struct TValue;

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

  // --- Input and clock (set by the player's window, or the headless replay) ---
  // Whether the key with the virtual-key code vk (0-255) is down now.
  // Empty: no key is down.
  std::function<bool(int vk)> keyDown;
  // Whether that key went down since the last frame ended, even if it is up
  // again. Empty: none did.
  std::function<bool(int vk)> keyPressed;
  // Whether the player's window has input focus. Empty: it has.
  std::function<bool()> appActive;
  // Whether the page runs in design mode, where every getkey call polls the key
  // again and the frame loop does not pause. Set by boot (the page's mode).
  // Empty: run mode.
  std::function<bool()> designMode;

  // --- Sound (set by the sound part) -------------------------------------------
  // Fills the audio ring ahead of the device (_n_refresh, and the frame loop
  // after every batch of frames). Empty: silent.
  std::function<void()> soundRefresh;

  // --- Screen, as page loading and the frame loop need it (set by the screen) --
  // Empties the sprite list. Empty: nothing to clear.
  std::function<void()> clearSprites;
  // Shows or hides the busy indicator while a page loads. Empty: nothing shown.
  std::function<void(bool busy)> loadingIndicator;
  // Whether the player stands without a page (a failed load or compile: the
  // white screen). Empty: nothing.
  std::function<void(bool noPage)> noPageState;
  // Cuts the pattern list back to the kernel's before the page's usr.patterns
  // is initialized. Empty: nothing to cut.
  std::function<int()> loadPatterns;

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

// The record itself is gRuntime.host (runtime_state.h): filled by app/boot.cpp
// and app/player.cpp (and by tests); read everywhere below.

// The members a running player sets (all but the debugger's two and the
// clock of getTime, which have their plain behaviour there): the name of the
// first that is empty, or nullptr when every one is set.
const char* FirstUnsetPlayerService(const THostServices& services);

}  // namespace mevok
