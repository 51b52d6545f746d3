/*
 * Carries class files from one boot to the next in a single file. Find loads the bundle on first
 * use, Taken and TakenFromFile collect entries for the next one, and EndBoot writes it and lets
 * everything go. Entries are views into read_ or fromFiles_, so those strings must outlive them.
 */
#include "class_bundle.h"

#include <charconv>
#include <cstdint>
#include <system_error>

#include "cache_bytes.h"
#include "host/script_files.h"

namespace mevok {

namespace {

constexpr std::string_view kMagic = "mevok class files 1\n";
constexpr std::size_t kMaxFileBytes = 16 << 20;

std::string TimeText(const timespec& t) { return std::to_string(t.tv_sec) + "." + std::to_string(t.tv_nsec); }

// Reads what TimeText wrote. The part after the dot is a count, not a fraction: "12.5" is 12
// seconds and 5 nanoseconds.
bool ParseTime(std::string_view text, timespec* t) {
  const char* end = text.data() + text.size();
  int64_t seconds = 0, nanoseconds = 0;
  auto [dot, e1] = std::from_chars(text.data(), end, seconds);
  if (e1 != std::errc() || dot == end || *dot != '.' || seconds < 0) return false;
  auto [last, e2] = std::from_chars(dot + 1, end, nanoseconds);
  if (e2 != std::errc() || last != end || nanoseconds < 0 || nanoseconds >= 1000000000) return false;
  t->tv_sec = static_cast<time_t>(seconds);
  t->tv_nsec = static_cast<long>(nanoseconds);
  return true;
}

// The next length-prefixed string of `in`, as a view into it.
bool TakeView(std::string_view& in, std::string_view* s) {
  if (in.size() < 4) return false;
  uint32_t n = 0;
  for (int i = 0; i < 4; ++i) n |= static_cast<uint32_t>(static_cast<unsigned char>(in[i])) << (8 * i);
  in.remove_prefix(4);
  if (n > in.size()) return false;
  *s = in.substr(0, n);
  in.remove_prefix(n);
  return true;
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

bool TClassBundle::Parse(std::string bytes) {
  // The views below point into read_, so the bytes must be in their final place before any is
  // taken.
  read_ = std::move(bytes);
  stored_.clear();
  std::string_view in(read_);
  bool whole = in.substr(0, kMagic.size()) == kMagic;
  if (whole) in.remove_prefix(kMagic.size());
  while (whole && !in.empty()) {
    std::string_view name, time;
    TEntry entry;
    whole = TakeView(in, &name) && TakeView(in, &time) && ParseTime(time, &entry.written) && TakeView(in, &entry.bytes);
    if (whole) stored_[std::string(name)] = entry;
  }
  // One damaged record drops the whole bundle, including entries already read.
  if (!whole) {
    stored_.clear();
    read_.clear();
  }
  return whole;
}

void TClassBundle::ReadFileOnce() {
  if (readOnce_) return;
  // Set before reading, so a missing or damaged bundle is not tried again for each class.
  readOnce_ = true;
  Parse(ReadCacheFile(FileName(), kMaxFileBytes));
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

void TClassBundle::TakenFromFile(const std::string& name, const timespec& written, std::string bytes) {
  if (!booting_) return;
  // The view has to point at the map's own string, which stays in place when the map grows; the
  // argument is gone after the call.
  std::string& kept = fromFiles_[name] = std::move(bytes);
  taken_[name] = TEntry{written, kept};
}

void TClassBundle::EndBoot() {
  if (!booting_) return;
  booting_ = false;
  // Only saves time: a bundle that cannot be written leaves the next boot reading the files.
  if (!fromFiles_.empty()) WriteCacheFile(FileName(), Serialize());
  // Only after Serialize, which reads through these views. Pointers from Find end here, and later
  // calls find nothing because readOnce_ stays set.
  taken_.clear();
  stored_.clear();
  fromFiles_.clear();
  read_.clear();
  read_.shrink_to_fit();
}

}  // namespace mevok
