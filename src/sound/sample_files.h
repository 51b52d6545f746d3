// Where the sample files a song names (its command 'u') are found: the
// synthesizer asks a TSampleFiles; the player's looks for a name as given and
// then below the program folder.
#pragma once
#include <string>

namespace mevok {

class TSampleFiles {
 public:
  virtual ~TSampleFiles() = default;
  // The file's path, empty when it is not there.
  virtual std::string Find(const std::string& name) = 0;
};

class TProgramSampleFiles : public TSampleFiles {
 public:
  explicit TProgramSampleFiles(std::string home) : home_(std::move(home)) {}
  std::string Find(const std::string& name) override;

 private:
  std::string home_;
};

}  // namespace mevok
