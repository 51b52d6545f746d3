// A scratch folder for tests that touch the file system, removed afterwards.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace mevok {

// Gives a test its own folder, named after the process id and the test so that processes running
// side by side keep apart.
class TScratchDir : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = std::filesystem::temp_directory_path() /
            ("mevok_host_" + std::to_string(getpid()) + "_" + info->name());
    // Clears what a run that ended early may have left.
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  // An absolute rel would replace root_ instead of being joined to it.
  std::string Path(const std::string& rel) const { return (root_ / rel).string(); }
  void MakeDir(const std::string& rel) const { std::filesystem::create_directories(root_ / rel); }
  // Creates missing parent folders first, since opening the stream does not; an existing file is
  // overwritten.
  void MakeFile(const std::string& rel, const std::string& content = "x") const {
    std::filesystem::create_directories((root_ / rel).parent_path());
    std::ofstream(root_ / rel, std::ios::binary) << content;
  }

  std::filesystem::path root_;
};

}  // namespace mevok
