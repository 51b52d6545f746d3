#include "host/buffered_stream.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string_view>
#include <vector>

#include "host/host_state.h"

namespace mevok {

namespace {

// Opens without blocking (a FIFO would otherwise hang the frame loop) and
// keeps the descriptor only for a regular file.
int OpenRegular(int folder, const std::string& name, int flags) {
  int fd = openat(folder, name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace

// --- TBufferedStream ---------------------------------------------------------

TBufferedStream::~TBufferedStream() { CloseFile(); }

void TBufferedStream::Close() { CloseFile(); }

void TBufferedStream::CloseFile() {
  if (file_ >= 0) close(file_);
  file_ = -1;
}

// --- TBufferedOutputStream ---------------------------------------------------

TBufferedOutputStream::~TBufferedOutputStream() { Close(); }

void TBufferedOutputStream::Close() {
  if (!IsOpen()) return;
  Flush();
  CloseFile();
}

void TBufferedOutputStream::WriteBytes(const void* bytes, size_t n) {
  if (!IsOpen()) return;
  if (n > allowance_ - written_) {
    full_ = true;
    Fail(EFBIG);
    return;
  }
  written_ += n;
  const auto* p = static_cast<const uint8_t*>(bytes);
  for (size_t i = 0; i < n; ++i) {
    if (pos_ >= kBufferSize) Flush();
    buffer_[pos_++] = p[i];
  }
}

void TBufferedOutputStream::Fail(int error) {
  if (!failed_) error_ = error ? error : EIO;
  failed_ = true;
}

void TBufferedOutputStream::Flush() {
  int done = 0;
  while (IsOpen() && !failed_ && done < pos_) {
    ssize_t w = write(file_, buffer_ + done, pos_ - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      Fail(w < 0 ? errno : ENOSPC);
      break;
    }
    done += static_cast<int>(w);
  }
  pos_ = 0;
}

// --- TBufferedInputStream ----------------------------------------------------

void TBufferedInputStream::Refill() {
  pos_ = 0;
  avail_ = 0;
  if (!IsOpen()) return;
  ssize_t r;
  do {
    r = read(file_, buffer_, kBufferSize);
  } while (r < 0 && errno == EINTR);
  // A read error ends the input like the end of the file.
  avail_ = r > 0 ? static_cast<int>(r) : 0;
}

int TBufferedInputStream::ReadBytes(void* destination, int n) {
  if (!IsOpen() || AtEnd()) return 0;
  auto* d = static_cast<uint8_t*>(destination);
  int copied = 0;
  while (copied < n) {
    if (avail_ <= 0) Refill();
    if (avail_ <= 0) break;
    d[copied++] = buffer_[pos_++];
    --avail_;
  }
  // Look ahead so that AtEnd is true as soon as the last byte is gone.
  if (avail_ <= 0) Refill();
  return copied;
}

int TBufferedInputStream::ReadByte() {
  uint8_t b;
  return ReadBytes(&b, 1) == 1 ? b : -1;
}

// --- TFileReader, TFileWriter ------------------------------------------------

std::unique_ptr<TFileReader> TFileReader::Open(const std::string& path) {
  int fd = OpenRegular(AT_FDCWD, path, O_RDONLY);
  if (fd < 0) return nullptr;
  return std::unique_ptr<TFileReader>(new TFileReader(fd));
}

std::unique_ptr<TFileReader> TFileReader::Open(const TFileHandle& folder, const std::string& name) {
  int fd = OpenRegular(folder.Get(), name, O_RDONLY);
  if (fd < 0) return nullptr;
  return std::unique_ptr<TFileReader>(new TFileReader(fd));
}

namespace {

// Long names keep their temporaries within the 255 bytes a name may have.
std::string TemporaryStem(const std::string& name) {
  if (name.size() <= 200) return name;
  uint32_t hash = 2166136261u;  // FNV-1a
  for (unsigned char c : name) hash = (hash ^ c) * 16777619u;
  char suffix[10];
  std::snprintf(suffix, sizeof suffix, "%08x", hash);
  return name.substr(0, 180) + suffix;
}

// Removes the temporaries of `name` that no writer holds any more: a writer
// locks its own for as long as it lives, so one that can be locked was left
// by a player that was killed.
void RemoveStaleTemporaries(int folder, const std::string& name) {
  std::string prefix = TemporaryPrefix(name);
  int listed = dup(folder);
  if (listed < 0) return;
  DIR* dir = fdopendir(listed);
  if (!dir) {
    close(listed);
    return;
  }
  std::vector<std::string> stale;
  while (dirent* entry = readdir(dir)) {
    std::string_view n(entry->d_name);
    if (n.size() == prefix.size() + 6 && n.compare(0, prefix.size(), prefix) == 0) stale.emplace_back(n);
  }
  closedir(dir);
  for (const std::string& n : stale) {
    int fd = OpenRegular(folder, n, O_RDONLY);
    if (fd < 0) continue;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) unlinkat(folder, n.c_str(), 0);
    close(fd);
  }
}

// Creates a new temporary for `name` in `folder`, locked; -1 and errno set
// when that fails.
int CreateTemporary(int folder, const std::string& name, std::string* temporary) {
  static const char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[6];
#ifdef __EMSCRIPTEN__
    if (getentropy(random, sizeof random) != 0) return -1;  // the browser's C library has no getrandom
#else
    if (getrandom(random, sizeof random, 0) != sizeof random) return -1;
#endif
    std::string n = TemporaryPrefix(name);
    for (unsigned char r : random) n += kDigits[r % 36];
    int fd = openat(folder, n.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return -1;
    struct stat st;
    // A writer cleaning up between our create and our lock may have removed it.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || fstat(fd, &st) != 0 || st.st_nlink == 0) {
      close(fd);
      continue;
    }
    *temporary = n;
    return fd;
  }
  errno = EEXIST;
  return -1;
}

// The writers not closed yet: at the player's exit their temporaries go, so
// that a game that never closed a file leaves it as it was.
std::set<TFileWriter*>& OpenWriters() {
  THostState& state = HostState();  // made before the exit handler is registered, so it outlives it
  static bool registered = [] { return std::atexit(DiscardOpenWriters) == 0; }();
  (void)registered;
  return state.openWriters;
}

}  // namespace

void DiscardOpenWriters() {
  std::set<TFileWriter*> writers;
  writers.swap(OpenWriters());
  for (TFileWriter* w : writers) w->Discard();
}

std::string TemporaryPrefix(const std::string& name) { return ".~" + TemporaryStem(name) + "."; }

TFileWriter::TFileWriter(int fd, TFileHandle folder, std::string target, std::string temporary)
    : TBufferedOutputStream(fd), folder_(std::move(folder)), target_(std::move(target)), temporary_(std::move(temporary)) {
  OpenWriters().insert(this);
}

TFileWriter::~TFileWriter() { Discard(); }

std::unique_ptr<TFileWriter> TFileWriter::Create(TFileHandle folder, const std::string& name) {
  if (!folder || name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) return nullptr;
  // The target, when there, must be a regular file; its permissions carry over.
  struct stat target;
  bool exists = fstatat(folder.Get(), name.c_str(), &target, AT_SYMLINK_NOFOLLOW) == 0;
  if (exists && !S_ISREG(target.st_mode)) return nullptr;
  RemoveStaleTemporaries(folder.Get(), name);
  std::string temporary;
  int fd = CreateTemporary(folder.Get(), name, &temporary);
  if (fd < 0) return nullptr;
  if (exists) fchmod(fd, target.st_mode & 07777);
  return std::unique_ptr<TFileWriter>(new TFileWriter(fd, std::move(folder), name, std::move(temporary)));
}

std::unique_ptr<TFileWriter> TFileWriter::Create(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  TFileHandle handle(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return Create(std::move(handle), name);
}

void TFileWriter::Close() {
  if (!IsOpen()) return;
  OpenWriters().erase(this);
  Flush();
  if (!Failed() && fsync(file_) != 0) Fail(errno);
  // Renamed (or removed) while still open and locked, so that no other
  // writer takes it for a killed player's temporary in between.
  if (!Failed() && renameat(folder_.Get(), temporary_.c_str(), folder_.Get(), target_.c_str()) != 0) Fail(errno);
  if (Failed()) unlinkat(folder_.Get(), temporary_.c_str(), 0);
  CloseFile();
  // The rename reaches the disk with the folder. The new file is in place by
  // now, so a folder that cannot be synced is no failure of this write.
  if (!Failed()) fsync(folder_.Get());
  temporary_.clear();
  folder_.Reset();
}

void TFileWriter::Discard() {
  if (!IsOpen()) return;
  OpenWriters().erase(this);
  unlinkat(folder_.Get(), temporary_.c_str(), 0);
  CloseFile();
  temporary_.clear();
  folder_.Reset();
}

}  // namespace mevok
