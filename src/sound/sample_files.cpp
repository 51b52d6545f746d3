/*
 * Resolves a song's sample name to a path; the name as given wins over home_.
 */
#include "sample_files.h"

#include "host/file_lookup.h"

namespace mevok {

std::string TProgramSampleFiles::Find(const std::string& name) {
  if (FileExists(name)) return LookupPath(name);
  std::string inHome = home_ + "/" + name;
  return FileExists(inHome) ? LookupPath(inHome) : std::string();
}

}  // namespace mevok
