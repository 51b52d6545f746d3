// Pages: loading a page file into the folder usr, running its Boot object in
// execute or design mode, stopping it, and the recent-page list.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace mevok {

class TClassRecord;
struct TScriptObject;

// The state of the page being played (gResources.page, resources_state.h).
struct TPageState {
  // The last compilation of project.classes succeeded: the page can run.
  bool compiledOk = false;
  // The page's Boot runs "design" rather than "execute" (true at start-up).
  bool designMode = true;
  // The page's Boot object (held once), or nullptr.
  TScriptObject* bootObject = nullptr;
  // Page files played, most recent first, at most 9 (the cookies keep them).
  std::vector<std::string> recentPages;
};

int LoadPage(const std::string& path);
void StopPage();
void ForgetValues();
void RunPage(const std::string& path);
void StartDesign();
void RunCurrentPage();
void NoteRecentPage(const std::string& path);
void LoadRecentPages(const std::function<std::string(const std::string& key)>& cookie);


}  // namespace mevok
