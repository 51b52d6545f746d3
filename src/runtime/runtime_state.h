// The script runtime's process-wide state, in one record: `gRuntime` is the
// runtime's only mutable global. Each member is a record of one part (the
// interpreter, the collector, the resource tree ...) and says who writes it;
// the functions that work on a part stay in that part's header.
//
// This header includes nothing of the runtime but the host services and the
// call sites' cache, so that every header (the low heap's and the encoding's
// inline functions too) can include it.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "call_site_cache.h"
#include "host_services.h"

namespace mevok {

class TClassRecord;
class TProcess;
class TReporter;
class TResource;
class TResourceList;
struct TValue;

// The low heap's bounds and mark bits, for the inline marks of lowheap.h.
// Kept up to date by the low heap itself; read by the collector's checks.
struct TLowHeapView {
  const char* base = nullptr;
  const char* top = nullptr;
  uint64_t* liveBits = nullptr;
};

// The interpreter's own state. Only the interpreter and the natives that end
// or inspect the running slice write it; tests reset it between cases. (No
// debugger runs in the player: an allowance used up is restored whole.)
struct TInterpreterState {
  TInterpreterState();
  // The process whose code runs now (nested runs save and restore it);
  // nullptr between runs.
  TProcess* currentProcess = nullptr;
  // Instructions granted before the debugger takes over; kStepBudget means no
  // debugging step count is in force. Runs nested in a call that the debugger
  // does not step through keep it (TKeepStepAllowance).
  int32_t stepAllowance;
  // The shared cell that stands in for missing members and arguments. It lives
  // in the low heap because references to it are 32-bit values; it holds a
  // counted reference like any cell, so overwriting it goes through ResetDummy.
  TValue& dummyCell;
  // Set when a run used its whole budget without suspending (a runaway
  // script); preemptedClass names the receiver's class. The frame loop clears
  // it every frame; snippet runs do not report it (preemptReporting false).
  bool preempted = false;
  std::string preemptedClass;
  bool preemptReporting = true;
  // The last warning shown: the same warning twice in a row is shown once.
  std::string lastWarning;
  // Bumped whenever an element of the frame's lists may have come to need
  // dropping: a process halted, a script wrote a field the kernel's halted and
  // isDead read (_p, _dead), or a class was recompiled. The drop passes skip a
  // list that was clean at the last bump (boot_natives.cpp).
  uint64_t dropEpoch = 1;
  // The callee each call site entered last (Op_SCall, Op_DCall).
  TCallSiteCache callSites;
};

// Classes the runtime itself needs. Set by boot once the kernel's tree is
// loaded; tests set their own.
struct TCoreClasses {
  TClassRecord* object = nullptr;  // classes.lang.Object
  TClassRecord* string = nullptr;  // classes.lang.String (field _body)
  TClassRecord* array = nullptr;   // classes.lang.Array (field _x)
  int32_t arrayListField = -1;
  int32_t stringBodyField = -1;
};

// The resource tree and the folders it is read from, set by boot and page
// loading.
struct TResourceTree {
  // The root of the tree (the kernel's resource file, usr below it).
  TResource* root = nullptr;
  // Where $ globals used before being declared are created.
  TResourceList* userGlobals = nullptr;
  // The folder relative src paths are resolved against, and the program's own folder.
  std::string baseDir;
  std::string homeDir;
  // Absolute path of the page file being played; empty before the first page.
  std::string currentPagePath;
};

// The collector's root and its checking pass.
struct TCollectorState {
  // The process whose run is a frame of the page (the Boot object's), and the
  // root the collector marks from; nullptr without a running page. Set by page
  // loading and the player, cleared when the process is destroyed.
  TProcess* rootProcess = nullptr;
  // The checking pass, set and read only by the collector (the debugging
  // window shows checkLines). A pass runs: sweeps compare counts instead of
  // freeing.
  bool checking = false;
  // Lines of the checking pass: class HandleText ":r=" found ",f=" count "," handle.
  std::vector<std::string> checkLines;
};

// The encoding of a project's texts (text_encoding.h).
enum class TScriptEncoding : uint8_t { ShiftJis, Utf8 };

// getkey's hold counters of the 256 virtual keys and whether each was polled
// since the per-frame reset, so that several reads in one frame agree.
struct TKeyPolls {
  std::array<int32_t, 256> held{};
  std::array<bool, 256> polled{};
};

// Allocation counters, counted by the runtime as it allocates and frees;
// shown by the statistics line (stats.h).
struct TStats {
  int64_t blocks = 0;         // zero-filled blocks: instance blocks, stacks, code buffers ...
  int64_t tokens = 0;         // live tokens of the lexer
  int64_t parseNodes = 0;     // live parse-result nodes
  int64_t stacks = 0;         // allocated process stacks
  int64_t processes = 0;      // live processes
  int64_t listElements = 0;   // array elements
  int64_t valueCells = 0;     // value cells
  int64_t strings = 0;        // live string bodies
  int64_t functions = 0;      // live function objects
  int64_t codeBlocks = 0;     // compiled code blocks
  int64_t liveObjects = 0;    // live script objects
};

// Interned names (names.h): the id of each folded spelling, and the spelling
// each id was interned with first.
struct TNameTable {
  TNameTable();  // holds the fixed ids of names.h from the start
  int32_t Add(std::string folded, std::string_view text);
  // Looked up by a view, so that a name folded in a buffer on the stack needs
  // no string of its own to be found.
  struct TViewHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, int32_t, TViewHash, std::equal_to<>> byFolded;
  std::vector<std::string> byId;
};

// The class records (class_record.h): the alias table, short class names to
// records in the order they were added, and every record that exists, in or
// outside the resource tree (the class of a --script run, snippet classes).
struct TClassRegistry {
  std::vector<std::pair<std::string, TClassRecord*>> aliases;
  std::vector<TClassRecord*> all;
};

// The random generator's first state (rnd, _n_randomize).
constexpr uint32_t kRandomSeed = 123459876;

struct TRuntimeState {
  // The low heap's view comes before the interpreter, whose constructor takes
  // the dummy cell from the low heap (and so fills the view).
  TLowHeapView lowHeap;
  // The interpreter's state comes next: the interpreter loop reads it all the
  // time.
  TInterpreterState interpreter;
  // What the runtime, compiler, resources and host ask upward (host_services.h).
  THostServices host;
  TCoreClasses core;
  // Whether new class records enter the alias table (true); snippet and
  // reconstruction classes turn it off around their creation.
  bool aliasRegistration = true;
  TResourceTree tree;
  TCollectorState collector;
  // Set when a project is loaded (Shift-JIS until then, and for a project that
  // does not say otherwise).
  TScriptEncoding scriptEncoding = TScriptEncoding::ShiftJis;
  // State of the random generator; only rnd, _n_randomize and tests that need
  // a known sequence write it.
  uint32_t randomState = kRandomSeed;
  // Stack size in bytes of processes created from now on: 1024 at start-up,
  // changed by System.setStackSize and, for its own process, by script mode.
  int32_t defaultStackSize = 1024;
  TKeyPolls keys;
  TStats stats;
  TNameTable names;
  TClassRegistry classes;
  // Where console prints and error reports go (SetReporter, report.h);
  // nullptr: the default, which writes error reports to standard error.
  TReporter* reporter = nullptr;
};

// The one record of the runtime (runtime_state.cpp), constructed before every
// other static object of the program so that their constructors may use it.
extern TRuntimeState gRuntime;

}  // namespace mevok
