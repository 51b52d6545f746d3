// The buffered file streams behind the script classes FileReader, FileWriter,
// ResourceReader and ResourceWriter. A stream is handed to scripts as a
// vtNative handle; the natives check it with a dynamic_cast after HostOf.
//
// Output reaches the disk only when the buffer is full and on Close. Input
// reads the first buffer when the stream is opened, so an empty file is at its
// end from the start and AtEnd turns true right after the last byte was read.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "host/folder_handle.h"
#include "runtime/hostobject.h"

namespace mevok {

class TBufferedStream : public THostObject {
 public:
  // Bytes held in memory between two reads or writes of the file.
  static constexpr int kBufferSize = 4096;

  ~TBufferedStream() override;
  virtual void Close();
  bool IsOpen() const { return file_ >= 0; }

 protected:
  explicit TBufferedStream(int fd) : THostObject(THostKind::Other), file_(fd) {}
  void CloseFile();

  int file_;  // owned; -1 once closed
  uint8_t buffer_[kBufferSize] = {};
  int pos_ = 0;  // output: bytes in the buffer; input: read position
};

class TBufferedOutputStream : public TBufferedStream {
 public:
  ~TBufferedOutputStream() override;
  // Writes what is buffered, then closes the file.
  void Close() override;
  void WriteBytes(const void* bytes, size_t n);
  void WriteByte(uint8_t b) { WriteBytes(&b, 1); }
  // Writes the buffered bytes and empties the buffer.
  void Flush();
  // A write to the file failed at some point (the data after it is lost).
  bool Failed() const { return failed_; }
  // errno of the first failure, 0 while none.
  int Error() const { return error_; }
  // The most bytes the file may receive; a write that would pass it is dropped
  // whole and marks the stream Full.
  void SetAllowance(uint64_t bytes) { allowance_ = bytes; }
  bool Full() const { return full_; }

 protected:
  using TBufferedStream::TBufferedStream;
  void Fail(int error);

 private:
  bool failed_ = false;
  int error_ = 0;
  bool full_ = false;
  uint64_t written_ = 0;
  uint64_t allowance_ = UINT64_MAX;
};

class TBufferedInputStream : public TBufferedStream {
 public:
  // Copies up to n bytes; gives the number copied (0 when closed or at the end).
  int ReadBytes(void* destination, int n);
  // The next byte, or -1 at the end.
  int ReadByte();
  bool AtEnd() const { return avail_ <= 0; }
  void Refill();

 protected:
  explicit TBufferedInputStream(int fd) : TBufferedStream(fd) { Refill(); }

 private:
  int avail_ = 0;  // bytes of the buffer not read yet
};

class TFileReader : public TBufferedInputStream {
 public:
  const char* TypeName() const override { return "TFileReader"; }
  // Opens a regular file for reading; nullptr when it cannot be opened. A
  // symbolic link as the last segment is refused (callers resolve links first).
  static std::unique_ptr<TFileReader> Open(const std::string& path);
  // The same for the file `name` in an open folder.
  static std::unique_ptr<TFileReader> Open(const TFileHandle& folder, const std::string& name);

 private:
  using TBufferedInputStream::TBufferedInputStream;
};

// Writes a file in place of another: the bytes go to a temporary file beside
// the target (".~NAME.XXXXXX"), and only Close puts it in the target's place,
// after syncing it, by a rename, then syncs the folder. Until then the old
// file stays whole, also when the player is killed; a writer destroyed
// without Close, or one whose writing failed, removes its temporary and
// leaves the old file. A temporary left by a killed player is removed by the
// next writer of the same file (a live writer holds a lock on its own).
class TFileWriter : public TBufferedOutputStream {
 public:
  const char* TypeName() const override { return "TFileWriter"; }
  ~TFileWriter() override;
  // A writer of the file `name` in `folder`; nullptr when the temporary
  // cannot be made or `name` is there as something other than a regular file.
  static std::unique_ptr<TFileWriter> Create(TFileHandle folder, const std::string& name);
  // The same for a path, its folder opened by name.
  static std::unique_ptr<TFileWriter> Create(const std::string& path);
  // Replaces the target with what was written; Failed() after it tells
  // whether that happened (when not, the old file is unchanged).
  void Close() override;
  // The temporary's name in the target's folder (empty once closed).
  const std::string& TemporaryName() const { return temporary_; }
  // The name the file is known by in messages (the target's name until set).
  const std::string& ShownName() const { return shown_.empty() ? target_ : shown_; }
  void SetShownName(std::string name) { shown_ = std::move(name); }
  // Whether the failure has been reported to the player already.
  bool failureReported = false;

 private:
  friend void DiscardOpenWriters();
  TFileWriter(int fd, TFileHandle folder, std::string target, std::string temporary);
  void Discard();

  TFileHandle folder_;
  std::string target_, temporary_, shown_;
};

// Removes the temporaries of all writers not closed, leaving their targets as
// they were; runs by itself when the program exits.
void DiscardOpenWriters();

// The prefix of the temporary files of writers of `name` (".~" + name + ".").
std::string TemporaryPrefix(const std::string& name);

}  // namespace mevok
