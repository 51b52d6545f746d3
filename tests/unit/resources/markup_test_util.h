// Helpers shared by the markup tests: a compact text form of element trees,
// a capture of the messages the markup code shows, and a scratch folder.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "resources/markup/markup_message.h"
#include "resources/markup/markup_element.h"

namespace mevok::test {

// tag(name=value,...){child,...}; the braces only when there are children.
inline std::string Dump(const TMarkupElement* e) {
  if (!e) return "<none>";
  std::string out = e->tagName + "(";
  for (size_t i = 0; i < e->attrs.size(); ++i) out += (i ? "," : "") + e->attrs[i];
  out += ")";
  if (!e->children.empty()) {
    out += "{";
    for (size_t i = 0; i < e->children.size(); ++i) out += (i ? "," : "") + Dump(e->children[i].get());
    out += "}";
  }
  return out;
}

// Collects every message shown while it lives.
class MessageLog {
 public:
  MessageLog() {
    SetMarkupMessageSink([this](std::string_view text) { messages.emplace_back(text); });
  }
  ~MessageLog() { SetMarkupMessageSink(nullptr); }
  std::vector<std::string> messages;
};

// A fresh folder, removed with everything in it afterwards.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mevok_markup_XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string File(const std::string& relative) const { return path + "/" + relative; }
  void Write(const std::string& relative, const std::string& content) const {
    std::filesystem::path p(File(relative));
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
  }
  std::string Read(const std::string& relative) const {
    std::ifstream in(File(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::string path;
};

}  // namespace mevok::test
