#include "snippet_cache.h"

#include <sstream>

#include "cache_bytes.h"
#include "classfile.h"
#include "compile_class.h"
#include "host/script_files.h"
#include "runtime/class_record.h"
#include "runtime/resource.h"
#include "runtime/runtime_state.h"
#include "runtime/text_encoding.h"

namespace mevok {

namespace {

constexpr std::string_view kMagic = "mevok snippets 1\n";
// Bounds of what is kept: a start-up runs a handful of snippets.
constexpr std::size_t kMaxEntries = 64;
constexpr std::size_t kMaxFileBytes = 4 << 20;
// The stamp of the class files inside: they have no source file to date them by.
constexpr int32_t kStamp = 0;

std::string KeyOf(const std::string& text) { return (Utf8Texts() ? "u" : "s") + text; }

std::string FoundNow(const std::string& name) {
  TResource* r = gRuntime.tree.root ? gRuntime.tree.root->Resolve(name) : nullptr;
  return r ? r->TypeName() : "";
}

}  // namespace

std::string TSnippetCache::FileName() { return TempDir() + "/s127_snippets"; }

std::string TSnippetCache::Serialize() const {
  std::string out(kMagic);
  for (const auto& [key, entry] : entries_) {
    if (!entry.used) continue;
    PutString(out, key);
    PutString(out, std::to_string(entry.lookups.size()));
    for (const TTreeLookup& l : entry.lookups) {
      PutString(out, l.name);
      PutString(out, l.found);
    }
    PutString(out, entry.code);
  }
  return out;
}

bool TSnippetCache::Parse(std::string_view in) {
  if (in.substr(0, kMagic.size()) != kMagic) return false;
  in.remove_prefix(kMagic.size());
  std::unordered_map<std::string, TEntry> entries;
  while (!in.empty()) {
    std::string key, count;
    TEntry entry;
    if (!TakeString(in, &key) || !TakeString(in, &count) || count.empty() || count.size() > 4 ||
        count.find_first_not_of("0123456789") != std::string::npos)
      return false;
    for (int n = std::stoi(count); n > 0; --n) {
      TTreeLookup l;
      if (!TakeString(in, &l.name) || !TakeString(in, &l.found)) return false;
      entry.lookups.push_back(std::move(l));
    }
    if (!TakeString(in, &entry.code) || entries.size() >= kMaxEntries) return false;
    entries[std::move(key)] = std::move(entry);
  }
  entries_ = std::move(entries);
  return true;
}

void TSnippetCache::ReadFileOnce() {
  if (read_) return;
  read_ = true;
  if (!Parse(ReadCacheFile(FileName(), kMaxFileBytes))) entries_.clear();
}

bool TSnippetCache::Load(TClassRecord* cls, const std::string& text) {
  ReadFileOnce();
  auto it = entries_.find(KeyOf(text));
  if (it == entries_.end()) return false;
  TEntry& entry = it->second;
  for (const TTreeLookup& l : entry.lookups)
    if (FoundNow(l.name) != l.found) return false;
  bool loaded = false;
  try {
    loaded = LoadClassFileBytes(cls, entry.code, kStamp);
  } catch (const std::exception&) {
    loaded = false;  // a superclass gone or a name that no longer binds: compiled from the text
  }
  if (loaded) entry.used = true;
  return loaded;
}

void TSnippetCache::Keep(TClassRecord* cls, const std::string& text, std::vector<TTreeLookup> lookups) {
  if (!startingUp_) return;
  // Room is made by dropping what this run has not used (an older page's entries).
  if (entries_.size() >= kMaxEntries) std::erase_if(entries_, [](const auto& e) { return !e.second.used; });
  if (entries_.size() >= kMaxEntries) return;
  std::ostringstream code;
  try {
    SaveClassFile(cls, code, kStamp);
  } catch (const std::exception&) {
    return;
  }
  TEntry& entry = entries_[KeyOf(text)];
  entry.lookups = std::move(lookups);
  entry.code = std::move(code).str();
  entry.used = true;
  added_ = true;
}

void TSnippetCache::EndStartUp() {
  if (!startingUp_) return;
  startingUp_ = false;
  if (!added_) return;
  // Only saves time: a file that cannot be written leaves the next start compiling.
  WriteCacheFile(FileName(), Serialize());
}

}  // namespace mevok
