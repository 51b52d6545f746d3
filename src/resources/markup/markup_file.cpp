#include "markup/markup_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "markup/markup_error.h"
#include "markup/markup_message.h"
#include "markup/markup_path.h"
#include "host/file_lookup.h"
#include "host/source_encoding.h"
#include "resources_state.h"
#include "runtime/msg.h"

namespace mevok {

namespace fs = std::filesystem;

namespace {

// Reading and writing both go through here, so they reach the same key in ReadEncodings for the
// same file.
std::string OnDisk(std::string_view path, std::string_view baseDir) {
  return LookupPath(markup_detail::ResolvePath(path, baseDir));
}

bool IsRegularFile(const std::string& path) {
  std::error_code ec;
  // The error_code form reports a failed query as false instead of throwing.
  return fs::is_regular_file(path, ec);
}

// The message for a UTF-8 file that cannot become Shift-JIS text.
std::string UnconvertibleMessage(const std::string& file, const TDecodedText& d) {
  std::string where = file + ":" + std::to_string(d.line) + ":" + std::to_string(d.column);
  if (d.invalidByte)
    return where + Msg(": a byte that is not UTF-8 in a file that starts as UTF-8: ") + CodePointName(d.codePoint);
  return where + Msg(": the character ") + CodePointName(d.codePoint) + Msg(" has no Shift-JIS (CP932) form.");
}

}  // namespace

std::string ReadTextFile(std::string_view path, std::string_view baseDir, bool detectUtf8) {
  std::string file = OnDisk(path, baseDir);
  std::ifstream in;
  if (IsRegularFile(file)) in.open(file, std::ios::binary);
  std::string raw;
  if (in.is_open()) raw.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!in.is_open() || in.bad()) {
    std::string message = file + Msg(" is not found.");
    ShowMarkupMessage(message);
    throw EInOutError(message);
  }
  if (detectUtf8) {
    TDecodedText decoded = DecodeText(raw);
    if (decoded.unconvertible) {
      std::string message = UnconvertibleMessage(file, decoded);
      ShowMarkupMessage(message);
      throw EInOutError(message);
    }
    gResources.readEncodings[file] = decoded.encoding;
    raw = std::move(decoded.sjis);
  }

  std::string text;
  text.reserve(raw.size() + raw.size() / 16 + 2);
  size_t lineStart = 0;
  for (size_t i = 0; i < raw.size(); ++i) {
    char c = raw[i];
    if (c != '\r' && c != '\n') continue;
    text.append(raw, lineStart, i - lineStart);
    text += "\r\n";
    if (c == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
    lineStart = i + 1;
  }
  if (lineStart < raw.size()) {
    text.append(raw, lineStart, std::string::npos);
    text += "\r\n";
  }
  return text;
}

bool WriteTextLines(std::string_view path, const std::vector<std::string>& lines, std::string_view baseDir) {
  std::string file = OnDisk(path, baseDir);
  auto known = gResources.readEncodings.find(file);
  const TTextEncoding encoding = known == gResources.readEncodings.end() ? TTextEncoding::ShiftJis : known->second;
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out << EncodeText(text, encoding);
  out.close();
  return !out.fail();
}

bool TextFileExists(std::string_view path, std::string_view baseDir) {
  return IsRegularFile(OnDisk(path, baseDir));
}

}  // namespace mevok

namespace mevok {

TLinkedFileGuard::TLinkedFileGuard(const std::string& file) {
  std::string onDisk = LookupPath(file);
  auto& open = gResources.filesBeingLinked;
  bool again = std::find(open.begin(), open.end(), onDisk) != open.end();
  if (again || static_cast<int>(open.size()) >= kMaxLinkDepth) {
    ShowMarkupMessage(file + Msg(" is linked recursively."));
    return;
  }
  open.push_back(std::move(onDisk));
  entered_ = true;
}

TLinkedFileGuard::~TLinkedFileGuard() {
  if (entered_) gResources.filesBeingLinked.pop_back();
}

}  // namespace mevok
