/*
 * Makes a new project by copying the template folder of the program home and then writing the new
 * title into two of the copied files. The template and the target are checked before anything is
 * written, so a refusal leaves the disk as it was. A failure during or after the copy leaves the
 * files made so far in place. Each failure goes through one helper that prints the reason and
 * gives the exit status.
 */
#include "new_project.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "runtime/markup_escape.h"

namespace mevok {

namespace {

namespace fs = std::filesystem;

constexpr const char* kTemplate = "Templates/NewProject";
// Must match the template's own text: the title is put in by searching for this one, and a search
// that finds nothing still counts as success.
constexpr const char* kTemplateTitle = "New game";

int Fail(const std::string& reason) {
  std::fprintf(stderr, "mevok: %s\n", reason.c_str());
  return 1;
}

// Every `from` in the file becomes `to`; false when the file cannot be rewritten.
bool ReplaceInFile(const fs::path& file, const std::string& from, const std::string& to) {
  std::ifstream in(file, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that could not be opened ends here, before the output stream below would create or
  // truncate it.
  if (!in.good() && !in.eof()) return false;
  // The search goes on after the inserted text. With the title "New game 2" the new text contains
  // the old one, and searching it again would never end.
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  // Closing flushes the buffer, so a write error that shows up only then is seen by the test
  // below.
  out.close();
  return !out.fail();
}

// The path as a shell command takes it.
std::string ShellWord(const std::string& path) {
  if (path.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_./-") ==
      std::string::npos)
    return path;
  std::string quoted = "'";
  // A single quote cannot stand inside single quotes, so it closes them, adds an escaped quote and
  // opens them again: it's becomes 'it'\''s'.
  for (char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

int CreateNewProject(const std::string& folder, const std::string& home) {
  const fs::path source = fs::path(home) / kTemplate;
  std::error_code ec;
  if (!fs::is_directory(source, ec)) return Fail("the project template " + source.string() + " is missing");
  const fs::path target = fs::absolute(folder, ec).lexically_normal();
  if (fs::exists(target, ec) && !(fs::is_directory(target, ec) && fs::is_empty(target, ec)))
    return Fail(folder + " already exists and is not an empty folder: choose a new one");
  fs::create_directories(target, ec);
  if (!ec) fs::copy(source, target, fs::copy_options::recursive, ec);
  if (ec) return Fail("cannot make " + folder + ": " + ec.message());

  // Named after its folder ("my game/" -> "my game"); the project is UTF-8.
  std::string title = (target.has_filename() ? target.filename() : target.parent_path().filename()).string();
  if (title.empty()) title = kTemplateTitle;
  // Only the project file needs the title escaped, as it stands in an attribute there; the README
  // takes it as it is.
  if (!ReplaceInFile(target / "default.mevokprj", "value=\"" + std::string(kTemplateTitle) + "\"",
                     "value=\"" + EscapeAttr(title) + "\"") ||
      !ReplaceInFile(target / "README.md", std::string("# ") + kTemplateTitle, "# " + title))
    return Fail("cannot write the project file in " + folder);

  std::printf(
      "Made the project %s.\n"
      "Play it:   cd %s && mevok title.cmml\n"
      "Change Hero.mevok, save, and press F5 in the game's window to restart it.\n"
      "Its README.md tells the rest.\n",
      target.string().c_str(), ShellWord(target.string()).c_str());
  return 0;
}

}  // namespace mevok
