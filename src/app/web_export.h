// mevok --export-web GAME OUT: the game as a web page. OUT becomes a folder of
// static files (index.html, the web player's mevok.js and mevok.wasm, one
// game.data holding the kernel, the game and the bundled font, a README), and
// OUT.zip the same folder packed; the page reads nothing outside its folder.
#pragma once
#include <string>

namespace mevok {

// GAME is a project file, a page file or a game folder (holding
// default.mevokprj). 0 when written; otherwise 1 after a line on stderr.
int ExportWeb(const std::string& game, const std::string& out, const std::string& home);

// The game's title from its project file's "title" parameter (UTF-8), or
// `fallback` when it has none.
std::string ProjectTitle(const std::string& projectText, const std::string& fallback);

// `text` with the characters that mean something in HTML written as entities.
std::string HtmlEscaped(const std::string& text);

}  // namespace mevok
