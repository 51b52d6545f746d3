#include "host/buffered_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace mevok {

namespace {

// Opens without blocking (a FIFO would otherwise hang the frame loop) and
// keeps the descriptor only for a regular file.
int OpenRegular(const std::string& path, int flags) {
  int fd = open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0666);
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
    return;
  }
  written_ += n;
  const auto* p = static_cast<const uint8_t*>(bytes);
  for (size_t i = 0; i < n; ++i) {
    if (pos_ >= kBufferSize) Flush();
    buffer_[pos_++] = p[i];
  }
}

void TBufferedOutputStream::Flush() {
  int done = 0;
  while (IsOpen() && done < pos_) {
    ssize_t w = write(file_, buffer_ + done, pos_ - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      failed_ = true;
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
  int fd = OpenRegular(path, O_RDONLY);
  if (fd < 0) return nullptr;
  return std::unique_ptr<TFileReader>(new TFileReader(fd));
}

std::unique_ptr<TFileWriter> TFileWriter::Create(const std::string& path) {
  // Emptied only once it is known to be a regular file.
  int fd = OpenRegular(path, O_WRONLY | O_CREAT);
  if (fd < 0) return nullptr;
  if (ftruncate(fd, 0) != 0) {
    close(fd);
    return nullptr;
  }
  return std::unique_ptr<TFileWriter>(new TFileWriter(fd));
}

}  // namespace mevok
