// The page hash: a 32-bit fingerprint of a file's bytes, shared by the
// getPageHashCode native, page reconstruction and the ranking identifier, and
// TPageFileList, which collects the files a resource tree comes from.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "runtime/resource.h"

namespace mevok {

class TClassRecord;

// CRC-32 of the file's bytes; 0 for a missing file and for the extensions
// ".dll" and ".mid" (compared exactly). Prints "hashCode .." + path first.
uint32_t PageHash(const std::string& path);

// Visits a tree and keeps every distinct Src (compared ignoring case), in the
// order first met.
class TPageFileList : public TResourceIterator {
 public:
  void Visit(TResource* resource) override;
  const std::vector<std::string>& Files() const { return files_; }
  // Wrapping sum of PageHash over the files.
  uint32_t HashSum() const;

 private:
  std::vector<std::string> files_;
  std::unordered_set<std::string> seen_;  // the files' comparable forms
  std::string lastSeen_;
};

}  // namespace mevok
