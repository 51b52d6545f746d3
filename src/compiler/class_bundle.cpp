#include "class_bundle.h"

#include "cache_bytes.h"
#include "host/script_files.h"

namespace mevok {

namespace {

constexpr std::string_view kMagic = "mevok class files 1\n";
constexpr std::size_t kMaxFileBytes = 16 << 20;

std::string TimeText(const timespec& t) { return std::to_string(t.tv_sec) + "." + std::to_string(t.tv_nsec); }

bool ParseTime(const std::string& text, timespec* t) {
  std::size_t dot = text.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == text.size() || text.size() > 32 ||
      text.find_first_not_of("0123456789.") != std::string::npos || text.find('.', dot + 1) != std::string::npos)
    return false;
  t->tv_sec = static_cast<time_t>(std::stoll(text.substr(0, dot)));
  t->tv_nsec = std::stol(text.substr(dot + 1));
  return t->tv_nsec < 1000000000L;
}

}  // namespace

std::string TClassBundle::FileName() { return KnownTempDir() + "/c127_bundle"; }

std::string TClassBundle::Serialize() const {
  std::string out(kMagic);
  for (const auto& [name, entry] : taken_) {
    PutString(out, name);
    PutString(out, TimeText(entry.written));
    PutString(out, entry.bytes);
  }
  return out;
}

bool TClassBundle::Parse(std::string_view in) {
  if (in.substr(0, kMagic.size()) != kMagic) return false;
  in.remove_prefix(kMagic.size());
  std::unordered_map<std::string, TEntry> entries;
  while (!in.empty()) {
    std::string name, time;
    TEntry entry;
    if (!TakeString(in, &name) || !TakeString(in, &time) || !ParseTime(time, &entry.written) ||
        !TakeString(in, &entry.bytes))
      return false;
    entries[std::move(name)] = std::move(entry);
  }
  stored_ = std::move(entries);
  return true;
}

void TClassBundle::ReadFileOnce() {
  if (read_) return;
  read_ = true;
  if (!Parse(ReadCacheFile(FileName(), kMaxFileBytes))) stored_.clear();
}

const TClassBundle::TEntry* TClassBundle::Find(const std::string& name) {
  ReadFileOnce();
  auto it = stored_.find(name);
  return it == stored_.end() ? nullptr : &it->second;
}

void TClassBundle::Taken(const std::string& name) {
  if (!booting_) return;
  auto it = stored_.find(name);
  if (it != stored_.end()) taken_[name] = it->second;
}

void TClassBundle::TakenFromFile(const std::string& name, TEntry entry) {
  if (!booting_) return;
  taken_[name] = std::move(entry);
  fromFiles_ = true;
}

void TClassBundle::EndBoot() {
  if (!booting_) return;
  booting_ = false;
  // Only saves time: a bundle that cannot be written leaves the next boot reading the files.
  if (fromFiles_) WriteCacheFile(FileName(), Serialize());
  stored_.clear();
  taken_.clear();
}

}  // namespace mevok
