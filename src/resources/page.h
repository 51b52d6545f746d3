// Pages: loading a page file into the folder usr, running its Boot object in
// execute or design mode, stopping it, and the recent-page list.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace mevok {

class TClassRecord;
struct TScriptObject;

extern bool gCompiledOk;   // the last compilation of project.classes succeeded
extern bool gDesignMode;   // the page's Boot runs "design" (true at start-up)
extern TScriptObject* gBootObject;
extern std::vector<std::string> gRecentPages;  // most recent first, at most 9

int LoadPage(const std::string& path);
void StopPage();
void ForgetValues();
void RunPage(const std::string& path);
void StartDesign();
void RunCurrentPage();
void NoteRecentPage(const std::string& path);
void LoadRecentPages(const std::function<std::string(const std::string& key)>& cookie);


}  // namespace mevok
