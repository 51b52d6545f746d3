// The project manager: the project folder of the resource tree (pages,
// parameters, the classes and sounds pages contribute), the page switches
// scripts ask for, and the switches that parameters control.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace mevok {

class TResource;
class TResourceList;
class TClassRecord;

// Runtime switches that project parameters set (gResources.switches,
// resources_state.h).
struct TPlayerSwitches {
  int sleepTime = 0;                  // "sleep_time": ms the frame loop sleeps after a frame
  bool pauseWhenInactive = false;     // "deactivation_pause"
  bool disablePause = false;          // "disable_pause"
  bool disableKeysWhenInactive = true;  // "deactivation_disablekey"
};

class TProjectManager {
 public:
  std::string projectFile;
  std::string currentPageName;
  std::string pendingPage;
  bool pendingDesign = false;
  int32_t fileHash = 0;

  void LoadProject(const std::string& file);
  // The project of the page's folder: its project file, or an empty project
  // in memory (named like the file it would be) when the folder has none.
  void OpenProjectFor(const std::string& pagePath);
  bool IsOtherProject(const std::string& pagePath) const;
  void CloseProject();
  void RebuildPages(const std::string& pagePath);
  void AddPage(const std::string& name, const std::string& file);
  void ClearPages();
  void FindCurrentPage();
  std::string GetParam(const std::string& name) const;
  void SetParam(const std::string& name, const std::string& value);
  TResourceList* ClassList();
  TResourceList* SoundList();
  TResourceList* PagesFolder() const;
  int32_t EnumerateFiles();
  void RequestPage(const std::string& path, bool design);
  bool HasPendingPage() const { return !pendingPage.empty(); }
  void LoadPendingPage();

  // The first page to open at start-up ("mainPage", else the first entry); empty for none.
  std::string StartupPage(const std::string& homeDir);
  // The same for the loaded project of the folder projectDir.
  std::string MainPage(const std::string& projectDir);

 private:
  // Makes the project at `path` the loaded one, read from the file, or from
  // `text` when given (a project that exists only in memory).
  void InstallProject(const std::string& path, const char* text);
  void ApplySwitch(const std::string& name, const std::string& value);
  TResourceList* ChildFolder(const char* name, const char* message);
};

// The project parameter that names the encoding of the project's texts:
// "utf-8" makes a UTF-8 project; without it (or "shift_jis") the project is
// Shift-JIS, as every project was before.
inline constexpr const char* kTextEncodingParam = "textEncoding";
enum class TScriptEncoding : uint8_t;
// The value of that parameter in a project file's markup, read before the file
// is parsed (its texts are in that encoding); empty when it has none.
std::string DeclaredTextEncoding(std::string_view markup);
// The encoding a value of that parameter names; an unknown one is told on the
// console and read as Shift-JIS.
TScriptEncoding ProjectTextEncoding(const std::string& value);

// The folder of a project file's "default.mevokprj".
std::string ProjectFileFor(const std::string& pagePath);

}  // namespace mevok
