/*
 * Builds a static web page from a game and a web player built beforehand. ExportWeb finds the
 * project and the player, gathers kernel, game and font in one TPack, fills in the placeholders of
 * index.html.in, and then writes each output file and adds the same bytes to a TZip in one loop.
 * All content is held in memory until it is written. A failure leaves through Fail, and files
 * written before it stay where they are.
 */
#include "web_export.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/web/bundled_face.h"
#include "runtime/sjis.h"

namespace mevok {

namespace fs = std::filesystem;

namespace {

// An empty file gives true and an empty string. When the file cannot be opened, `bytes` keeps its
// old value.
bool ReadFile(const fs::path& file, std::string* bytes) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  *bytes = s.str();
  return true;
}

bool WriteFile(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing before the test makes a failed flush, such as on a full disk, count as a failed write.
  out.close();
  return static_cast<bool>(out);
}

// Returns 1 so that ExportWeb can print the reason and leave with its exit status in one
// statement.
int Fail(const std::string& line) {
  std::fprintf(stderr, "mevok: --export-web: %s\n", line.c_str());
  return 1;
}

// Lowest byte first whatever the machine's own byte order: 0x04034b50 goes out as 50 4b 03 04.
void PutU32(std::string* s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s->push_back(static_cast<char>(v >> (8 * i) & 0xFF));
}
void PutU16(std::string* s, uint32_t v) {
  s->push_back(static_cast<char>(v & 0xFF));
  s->push_back(static_cast<char>(v >> 8 & 0xFF));
}

// The page's data file: "MEVOKPACK1\n", then per file the 32-bit
// little-endian length of its path, the path, the length of its bytes, the
// bytes (index.html unpacks it into the player's file system).
class TPack {
 public:
  TPack() : bytes_("MEVOKPACK1\n") {}
  void Add(const std::string& path, const std::string& data) {
    PutU32(&bytes_, static_cast<uint32_t>(path.size()));
    bytes_ += path;
    PutU32(&bytes_, static_cast<uint32_t>(data.size()));
    bytes_ += data;
  }
  // Every regular file under `folder` at `at` + its relative path, leaving
  // out what a player writes there (saved files, temporary files, signals).
  bool AddFolder(const fs::path& folder, const std::string& at, std::string* error) {
    std::error_code ec;
    // With an error code instead of exceptions, a failed step ends the loop just as the last entry
    // does; `ec` is looked at again after the loop to tell the two apart.
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      std::string name = it->path().filename().string();
      if (it->is_directory() && (name == "files" || name == "Temp")) {
        // Must come before the increment, which would otherwise go down into the folder. This
        // holds at any depth, so a game's own subfolder named "files" is left out too.
        it.disable_recursion_pending();
        continue;
      }
      if (!it->is_regular_file() || name == "sig" || name == "sig.new" || name == "Cookies.ini") continue;
      std::string data;
      if (!ReadFile(it->path(), &data)) {
        *error = "cannot read " + it->path().string();
        return false;
      }
      // With `folder` /g/Foo and `at` /mevok/Games/Foo, the file /g/Foo/a/b.txt is packed as
      // /mevok/Games/Foo/a/b.txt; generic_string keeps the slashes forward.
      Add(at + "/" + fs::relative(it->path(), folder).generic_string(), data);
    }
    if (ec) *error = "cannot read " + folder.string() + ": " + ec.message();
    return !ec;
  }
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// A zip archive of whole files, each deflated (or stored when that is not smaller).
class TZip {
 public:
  // Writes a file's record to bytes_ and its directory entry to directory_ together. Both carry
  // the same 26 header bytes, so they are built once; the directory entry only puts "made by"
  // before them and more fields after.
  void Add(const std::string& name, const std::string& data) {
    uint32_t crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()),
                                               static_cast<uInt>(data.size())));
    std::string packed = Deflated(data);
    // Also covers a failed compression: Deflated then returns the data itself, the sizes are
    // equal, and the file is marked as stored. Empty data is stored as well, since its deflated
    // form is longer than nothing.
    bool deflated = packed.size() < data.size();
    if (!deflated) packed = data;
    std::string header;
    PutU16(&header, 20);                  // version needed
    PutU16(&header, 0);                   // flags
    PutU16(&header, deflated ? 8 : 0);    // method
    PutU32(&header, 0x00210000);          // time and date: 1980-01-01
    PutU32(&header, crc);
    PutU32(&header, static_cast<uint32_t>(packed.size()));
    PutU32(&header, static_cast<uint32_t>(data.size()));
    PutU16(&header, static_cast<uint32_t>(name.size()));
    PutU16(&header, 0);                   // extra
    // Taken before the signature is appended, because the directory entry has to point at the
    // record's first byte.
    uint32_t offset = static_cast<uint32_t>(bytes_.size());
    PutU32(&bytes_, 0x04034b50);
    bytes_ += header + name + packed;
    PutU32(&directory_, 0x02014b50);
    PutU16(&directory_, 20);              // made by
    directory_ += header;
    PutU16(&directory_, 0);               // comment
    PutU16(&directory_, 0);               // disk
    PutU16(&directory_, 0);               // internal attributes
    PutU32(&directory_, 0);               // external attributes
    PutU32(&directory_, offset);
    directory_ += name;
    ++count_;
  }
  // Puts the directory and the end record behind a copy of the records, so the archive itself is
  // unchanged and more files could still be added. The directory starts where the records end,
  // which is why the size of bytes_ serves as its offset.
  std::string Finish() const {
    std::string end = bytes_ + directory_;
    PutU32(&end, 0x06054b50);
    PutU16(&end, 0);
    PutU16(&end, 0);
    PutU16(&end, count_);
    PutU16(&end, count_);
    PutU32(&end, static_cast<uint32_t>(directory_.size()));
    PutU32(&end, static_cast<uint32_t>(bytes_.size()));
    PutU16(&end, 0);
    return end;
  }

 private:
  static std::string Deflated(const std::string& data) {
    z_stream z{};
    // Negative window bits ask zlib for a bare deflate stream without its own header and checksum,
    // as the zip format wants; the CRC is in the zip header instead.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return data;
    // The bound is the largest size these settings can produce, so one deflate call with Z_FINISH
    // has room to complete the stream.
    std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return rc == Z_STREAM_END ? out : data;
  }
  std::string bytes_, directory_;
  uint32_t count_ = 0;
};

// Where the web player (mevok.js, mevok.wasm, index.html.in) may be:
// $MEVOK_WEB_PLAYER when set (and then only there), else an installed player's
// web/ in its program folder, else the web build of this source tree.
std::vector<fs::path> WebPlayerCandidates(const std::string& home) {
  // An empty variable counts as unset. NoWebPlayerMessage makes the same test and must stay in
  // step with it.
  if (const char* env = std::getenv("MEVOK_WEB_PLAYER"); env && *env) return {env};
  std::vector<fs::path> candidates{fs::path(home) / "web"};
#ifdef MEVOK_WEB_PLAYER_DIR
  candidates.emplace_back(MEVOK_WEB_PLAYER_DIR);
#endif
  return candidates;
}

// ExportWeb reads all three files later, so a folder with only some of them is passed over for the
// next candidate.
bool HoldsWebPlayer(const fs::path& folder) {
  return fs::exists(folder / "mevok.wasm") && fs::exists(folder / "mevok.js") && fs::exists(folder / "index.html.in");
}

// What to do when no candidate holds the web player: an installed player was
// installed before the web player was built.
std::string NoWebPlayerMessage(const std::vector<fs::path>& candidates) {
  if (std::getenv("MEVOK_WEB_PLAYER") && *std::getenv("MEVOK_WEB_PLAYER"))
    return "MEVOK_WEB_PLAYER=" + candidates.front().string() +
           " holds no web player (mevok.js, mevok.wasm and index.html.in)";
  std::string places;
  for (const fs::path& c : candidates) places += (places.empty() ? "" : " or ") + c.string();
  return "no web player in " + places +
         ": build it in the source tree with tools/web/build_web.sh (an install made after that puts it into the "
         "program folder's web/), or set MEVOK_WEB_PLAYER to the folder holding mevok.js, mevok.wasm and "
         "index.html.in";
}

// The search goes on behind the inserted text, so `with` may contain `what` without being replaced
// again. `what` must not be empty, as an empty string is found at every position.
void ReplaceAll(std::string* s, const std::string& what, const std::string& with) {
  for (size_t at = s->find(what); at != std::string::npos; at = s->find(what, at + with.size()))
    s->replace(at, what.size(), with);
}

// Text for a JavaScript string in double quotes.
std::string JsEscaped(const std::string& text) {
  std::string out;
  // Unsigned, so that UTF-8 bytes from 0x80 up do not compare as negative and below 0x20; they
  // pass through unchanged.
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (c < 0x20 || c == '<') {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\u%04x", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// This is a printf format whose only argument is the title: a percent sign added to the text has
// to be doubled.
const char* const kReadme =
    "%s as a web page, made by mevok --export-web.\n"
    "\n"
    "Put this folder on any static web server and open index.html through it, for example:\n"
    "\n"
    "    python3 -m http.server 8000      (in this folder; then http://localhost:8000/)\n"
    "\n"
    "Opened straight from the disk (file://) the page cannot load its files: browsers refuse that.\n"
    "The game starts at the first click or key. Its saved files stay in the browser's storage\n"
    "for this address. MIDI music is silent in the browser; web addresses open in a new tab.\n";

}  // namespace

// Searches the text without parsing it: value=" must follow name="title" before the tag's '>'. So
// name="title" value="A &amp; B" gives "A & B", while a tag with the value written first gives the
// fallback.
std::string ProjectTitle(const std::string& projectText, const std::string& fallback) {
  const std::string key = "name=\"title\"";
  size_t at = projectText.find(key);
  if (at == std::string::npos) return fallback;
  size_t end = projectText.find('>', at);
  size_t value = projectText.find("value=\"", at);
  if (value == std::string::npos || value > end) return fallback;
  value += 7;
  size_t close = projectText.find('"', value);
  if (close == std::string::npos) return fallback;
  std::string title = projectText.substr(value, close - value);
  // A project file is UTF-8 or the player's Shift-JIS.
  bool utf8 = true;
  // Steps over one character at a time, with n its length from the first byte: 0xE3 gives 3, and
  // the two bytes after it must then begin with the bits 10. A stray following byte or a character
  // cut off at the end means the text is not UTF-8.
  for (size_t i = 0; i < title.size() && utf8;) {
    unsigned char c = title[i];
    int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > title.size()) utf8 = false;
    for (int k = 1; k < n && utf8; ++k) utf8 = (static_cast<unsigned char>(title[i + k]) >> 6) == 2;
    i += n ? n : 1;
  }
  if (!utf8) title = ToUtf8(title);
  // &amp; comes last, so that "&amp;lt;" ends as "&lt;" and is not decoded a second time to "<".
  for (auto [entity, c] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}})
    ReplaceAll(&title, entity, c);
  return title.empty() ? fallback : title;
}

// Both kinds of quote are written as entities, so the result fits inside an attribute value as
// well as in plain text.
std::string HtmlEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

int ExportWeb(const std::string& game, const std::string& out, const std::string& home) {
  std::error_code ec;
  fs::path gamePath = fs::absolute(game, ec);
  fs::path folder, start;
  if (fs::is_directory(gamePath, ec)) {
    folder = gamePath;
    // A folder has to hold this project file to start from. A file given directly is itself the
    // start, and the folder around it is what gets packed.
    start = folder / "default.mevokprj";
    if (!fs::exists(start)) return Fail(game + " holds no default.mevokprj");
  } else if (fs::is_regular_file(gamePath, ec)) {
    folder = gamePath.parent_path();
    start = gamePath;
  } else {
    return Fail("no game at " + game);
  }
  folder = folder.lexically_normal();
  std::string name = folder.filename().string();
  if (name.empty()) name = "game";
  const std::vector<fs::path> candidates = WebPlayerCandidates(home);
  // The first candidate that fits wins, so the order of WebPlayerCandidates is the order of
  // preference.
  auto found = std::find_if(candidates.begin(), candidates.end(), HoldsWebPlayer);
  if (found == candidates.end()) return Fail(NoWebPlayerMessage(candidates));
  const fs::path player = *found;

  TPack pack;
  std::string error;
  if (!pack.AddFolder(fs::path(home) / "kernel", "/mevok/kernel", &error)) return Fail(error);
  std::string bytes;
  // The wave table is optional and simply left out when it cannot be read, unlike the font below,
  // without which the export fails.
  if (ReadFile(fs::path(home) / "tones.wdt", &bytes)) pack.Add("/mevok/tones.wdt", bytes);
  const std::string gameAt = "/mevok/Games/" + name;
  if (!pack.AddFolder(folder, gameAt, &error)) return Fail(error);
  if (!ReadFile(kBundledFontFile, &bytes)) return Fail(std::string("the font ") + kBundledFontFile + " is missing");
  pack.Add(kBundledFontFile, bytes);

  std::string project;
  std::string title = name;
  // The title comes from the folder's default project even when another file is the start; without
  // one the folder's name serves.
  if (ReadFile(folder / "default.mevokprj", &project)) title = ProjectTitle(project, name);
  std::string page;
  if (!ReadFile(player / "index.html.in", &page)) return Fail("cannot read " + (player / "index.html.in").string());
  // The title is escaped for HTML, the name and start page for a JavaScript string, so the
  // template must use each placeholder in its own kind of place.
  ReplaceAll(&page, "@TITLE@", HtmlEscaped(title));
  ReplaceAll(&page, "@NAME@", JsEscaped(name));
  // Has to equal the path AddFolder gave the file in the pack, for example
  // /mevok/Games/Foo/default.mevokprj.
  ReplaceAll(&page, "@PAGE@", JsEscaped(gameAt + "/" + fs::relative(start, folder).generic_string()));
  char readme[2048];
  std::snprintf(readme, sizeof readme, kReadme, title.c_str());

  fs::path outDir = fs::absolute(out, ec).lexically_normal();
  // "out/" normalizes to a path with an empty last part. Dropping it puts the archive beside the
  // folder as out.zip; otherwise it would land inside as ".zip".
  if (outDir.filename().empty()) outDir = outDir.parent_path();
  fs::create_directories(outDir, ec);
  if (ec) return Fail("cannot create " + out + ": " + ec.message());
  // Both are read before the first file is written, so an unreadable web player leaves no
  // half-filled page behind.
  std::string wasm, loader;
  if (!ReadFile(player / "mevok.wasm", &wasm) || !ReadFile(player / "mevok.js", &loader))
    return Fail("cannot read the web player in " + player.string());
  // Pointers spare copies of large contents, and the strings they point to must outlive the loop.
  // The null stands for the README, which the loop takes from readmeText.
  const std::vector<std::pair<std::string, const std::string*>> files = {
      {"index.html", &page}, {"mevok.js", &loader}, {"mevok.wasm", &wasm},
      {"game.data", &pack.Bytes()}, {"README.txt", nullptr}};
  std::string readmeText = readme;
  TZip zip;
  // Every archive entry sits under the folder's name, so unpacking gives one folder.
  const std::string top = outDir.filename().string() + "/";
  for (const auto& [file, data] : files) {
    const std::string& content = data ? *data : readmeText;
    if (!WriteFile(outDir / file, content)) return Fail("cannot write " + (outDir / file).string());
    zip.Add(top + file, content);
  }
  fs::path zipFile = outDir.string() + ".zip";
  if (!WriteFile(zipFile, zip.Finish())) return Fail("cannot write " + zipFile.string());
  std::printf("mevok: %s written to %s and %s\n", title.c_str(), outDir.c_str(), zipFile.c_str());
  return 0;
}

}  // namespace mevok
