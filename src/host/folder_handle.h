// Opening files below a folder without ever leaving it. The path of a script
// file is checked as text first; between that check and the open another
// process could swap a folder on the way for a symbolic link. So the walk
// starts from a handle on the root folder and opens each folder of the path
// from the one before with O_NOFOLLOW | O_DIRECTORY: a link found there stops
// the walk instead of leading out.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace mevok {

// An owned file descriptor; -1 when empty.
class TFileHandle {
 public:
  TFileHandle() = default;
  explicit TFileHandle(int fd) : fd_(fd) {}
  TFileHandle(TFileHandle&& other) noexcept : fd_(other.Release()) {}
  TFileHandle& operator=(TFileHandle&& other) noexcept;
  TFileHandle(const TFileHandle&) = delete;
  TFileHandle& operator=(const TFileHandle&) = delete;
  ~TFileHandle() { Reset(); }

  int Get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int Release();
  void Reset();

 private:
  int fd_ = -1;
};

// The segments between '/' bytes, empty ones left out: what the kernel will
// walk, whatever a double-byte reading of the name says.
std::vector<std::string> SlashSegments(std::string_view path);

// The folder that holds a file, opened by the walk, and the file's own name in it.
struct TPlaceBeneath {
  TFileHandle folder;
  std::string name;
  int error = 0;  // errno of the step that failed when `folder` is empty
};

// Walks from the folder `root` (its real path; the root itself may be reached
// through links) to the folder of `path`, which must lie strictly below `root`
// as text. Every folder on the way is opened with O_NOFOLLOW | O_DIRECTORY;
// `createFolders` makes the missing ones. The last segment is not opened.
TPlaceBeneath PlaceBeneath(std::string_view root, std::string_view path, bool createFolders);

}  // namespace mevok
