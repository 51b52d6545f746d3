// The natives of FileReader, FileWriter, ResourceReader and ResourceWriter, and
// fileExists, moveFile and deleteFile of classes.lang.Object. A stream handle
// is argument 1 of every native that uses one; a handle that is not a live
// stream of the right kind makes the native do nothing (eof answers 1).
#include <sys/stat.h>
#include <unistd.h>
#include "runtime/natives.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "host/buffered_stream.h"
#include "host/file_header.h"
#include "host/file_lookup.h"
#include "host/host_natives.h"
#include "host/paths.h"
#include "host/script_files.h"
#include "runtime/convert.h"
#include "runtime/errors.h"
#include "runtime/interpreter.h"
#include "runtime/msg.h"
#include "runtime/report.h"
#include "runtime/resource.h"
#include "runtime/class_record.h"
#include "runtime/string_body.h"

namespace mevok {

namespace {

template <class T>
T* StreamArg(TValue* result, int i) {
  return dynamic_cast<T*>(HostOf(*NativeArg(result, i)));
}

void SetHandle(TValue* result, TBufferedStream* stream) { MoveInto(*result, TValue::Native(stream)); }

void Print(const std::string& text) { ConsolePrint(text, gInterpreter.currentProcess ? Trace(gInterpreter.currentProcess) : TTrace{}); }

// The stream's handle, or the integer 0 when it could not be opened.
void SetHandleOrZero(TValue* result, TBufferedStream* stream) {
  if (stream)
    SetHandle(result, stream);
  else
    MoveInto(*result, TValue::Int(0));
}

// The bytes in the files below `folder` (links not followed).
uint64_t FolderBytes(const std::string& folder) {
  namespace fs = std::filesystem;
  uint64_t total = 0;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec) && !it->is_symlink(ec)) total += it->file_size(ec);
  return total;
}

// What a script may still write: one file at most kMaxScriptFileBytes, and the
// folder files at most kMaxFilesFolderBytes in all.
uint64_t WriteAllowance(bool inFilesFolder) {
  if (!inFilesFolder) return kMaxScriptFileBytes;
  uint64_t used = FolderBytes(FilesFolder());
  return used >= kMaxFilesFolderBytes ? 0 : std::min(kMaxScriptFileBytes, kMaxFilesFolderBytes - used);
}

// A write the allowance refused stops the script, saying why.
void CheckNotFull(const TBufferedOutputStream& out) {
  if (out.Full())
    throw ERuntimeError(Msg("File too large: a game may write at most ") + std::to_string(kMaxScriptFileBytes >> 20) +
                        Msg(" MB to one file and ") + std::to_string(kMaxFilesFolderBytes >> 20) +
                        Msg(" MB to the folder files"));
}

// A name SafeFilePath refused, said on the console so that the game's author
// sees why nothing was opened.
void ReportRefusedName(std::string_view name) {
  std::string shown(name.substr(0, 200));
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20) c = '?';
  Print(Msg("File name refused (a game's files stay inside its folder files): ") + shown);
}


// The name of argument 2 of the constructors; "untitled" when empty.
std::string FileNameArg(TValue* result) {
  std::string name = TextOf(*NativeArg(result, 2));
  return name.empty() ? "untitled" : name;
}

// --- Shared stream natives ---------------------------------------------------

void NativeClose(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  if (auto* stream = StreamArg<TBufferedStream>(result, 1)) {
    stream->Close();
    delete stream;
  }
}

void NativeRead(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  auto* in = StreamArg<TBufferedInputStream>(result, 1);
  int b = in ? in->ReadByte() : -1;
  if (b < 0)
    MoveInto(*result, TValue::Null());
  else
    MoveInto(*result, TValue::Int(b));
}

// --- FileReader, FileWriter --------------------------------------------------

void NativeFileReader(TValue* result, int32_t argc, int32_t) {
  if (argc < 2) return;
  std::string name = FileNameArg(result);
  std::string path = SafeFilePath(name);
  if (path.empty()) ReportRefusedName(name);
  std::unique_ptr<TFileReader> reader = path.empty() || !FileExists(path) ? nullptr : TFileReader::Open(path);
  SetHandleOrZero(result, reader.release());
}

void NativeEof(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  auto* in = StreamArg<TBufferedInputStream>(result, 1);
  MoveInto(*result, TValue::Int(!in || in->AtEnd() ? 1 : 0));
}

void NativeReadLn(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  auto* in = StreamArg<TBufferedInputStream>(result, 1);
  std::string line;
  bool any = false;
  for (int b; in && (b = in->ReadByte()) >= 0;) {
    any = true;
    if (b == '\n') break;
    if (b != '\r') line += static_cast<char>(b);
  }
  if (any)
    SetString(result, std::move(line));
  else
    MoveInto(*result, TValue::Null());
}

void NativeFileWriter(TValue* result, int32_t argc, int32_t) {
  if (argc < 2) return;
  std::string name = FileNameArg(result);
  ForceFolders(FilesFolder());
  std::string path = SafeFilePath(name);
  if (path.empty()) ReportRefusedName(name);
  std::unique_ptr<TFileWriter> writer;
  if (!path.empty() && ForceFolders(ParentDir(path))) writer = TFileWriter::Create(path);
  if (writer) writer->SetAllowance(WriteAllowance(true));
  SetHandleOrZero(result, writer.release());
}

void NativeWrite(TValue* result, int32_t argc, int32_t) {
  if (argc < 2) return;
  if (auto* out = StreamArg<TBufferedOutputStream>(result, 1)) {
    out->WriteByte(ToInt(*NativeArg(result, 2)) & 0xFF);
    CheckNotFull(*out);
  }
}

void NativeWriteLn(TValue* result, int32_t argc, int32_t) {
  if (argc < 2) return;
  if (auto* out = StreamArg<TBufferedOutputStream>(result, 1)) {
    std::string text = TextOf(*NativeArg(result, 2));
    out->WriteBytes(text.data(), text.size());
    CheckNotFull(*out);
  }
}

// --- ResourceReader, ResourceWriter ------------------------------------------

// The file of the reader or writer object the script left in `holder`, asked
// for through its getURL method. The result global is cleared first so that a
// failed evaluation cannot hand over the previous file.
std::string ResourceFileOf(const char* holder) {
  if (TValue* out = GlobalCell("$_tmp_valueOf")) Assign(*out, TValue::Null());
  if (gHost.runSnippet) gHost.runSnippet(std::string("extends Object; $_tmp_valueOf=") + holder + ".getURL();");
  TValue* out = GlobalCell("$_tmp_valueOf");
  std::string url = out && StringOf(*out) ? TextOf(*out) : std::string();
  if (url.empty()) throw ERuntimeError(std::string(holder) + ".getURL()" + Msg(" does not exist."));
  return ResolvePath(url, gBaseDir);
}

// The real path of a resource file, confined to the page's folder, and the
// file opened for reading; a runtime error of the calling process when it is
// outside, missing or unreadable.
struct TResourceFile {
  std::string real;
  std::unique_ptr<TFileReader> reader;
};

TResourceFile OpenResourceFile(const std::string& path) {
  TResourceFile file{ConfinedPath(path, gBaseDir), nullptr};
  if (file.real.empty() && FileExists(path)) throw ERuntimeError(path + Msg(" is outside the page folder."));
  if (file.real.empty() || !FileExists(file.real)) throw ERuntimeError(path + Msg(" does not exist."));
  file.reader = TFileReader::Open(file.real);
  if (!file.reader) throw ERuntimeError(path + Msg(" cannot be read."));
  return file;
}

// Map files may be written without a header. The real file's name counts, so
// a link named *.map cannot open another file to writing.
bool IsMapFile(const std::string& path) { return ExtensionOf(path) == ".map"; }

// Reads and checks the header; warns on the console when it is not valid.
bool HeaderValid(TFileReader& reader) {
  if (TScriptFileHeader::ReadFrom(reader).valid) return true;
  Print(Msg("warning: not a mevok accessible"));
  return false;
}

void NativeResourceReaderInit(TValue* result, int32_t, int32_t) {
  std::string path = ResourceFileOf("$_tmp_rrdr");
  TResourceFile file = OpenResourceFile(path);
  if (!HeaderValid(*file.reader)) {
    if (!IsMapFile(file.real)) {
      Print(Msg("not a valid file. read aborted"));
      return;
    }
    file = OpenResourceFile(path);  // a map without header is read from byte 0
  }
  SetHandle(result, file.reader.release());
}

void NativeReadInt(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  auto* in = StreamArg<TBufferedInputStream>(result, 1);
  uint8_t b[4];
  if (!in || in->ReadBytes(b, 4) < 4) {
    MoveInto(*result, TValue::Null());
    return;
  }
  uint32_t n = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
  MoveInto(*result, TValue::Int(static_cast<int32_t>(n)));
}

void NativeResourceWriterInit(TValue* result, int32_t, int32_t) {
  std::string path = ResourceFileOf("$_tmp_rwrt");
  TResourceFile file = OpenResourceFile(path);
  if (!HeaderValid(*file.reader) && !IsMapFile(file.real)) {
    Print(Msg("not a valid file. not wrote"));
    return;
  }
  file.reader.reset();
  std::unique_ptr<TFileWriter> writer = TFileWriter::Create(file.real);
  if (!writer) throw ERuntimeError(path + Msg(" cannot be written."));
  writer->SetAllowance(WriteAllowance(false));
  TScriptFileHeader::Standard().WriteTo(*writer);
  SetHandle(result, writer.release());
}

void NativeResourceWrite(TValue* result, int32_t argc, int32_t) {
  if (argc < 2) return;
  auto* out = StreamArg<TBufferedOutputStream>(result, 1);
  if (!out) return;
  int32_t b = ToInt(*NativeArg(result, 2)) & 0xFF;
  out->WriteByte(static_cast<uint8_t>(b));
  CheckNotFull(*out);
  MoveInto(*result, TValue::Int(b));
}

void NativeWriteInt(TValue* result, int32_t argc, int32_t) {
  if (argc < 2) return;
  auto* out = StreamArg<TBufferedOutputStream>(result, 1);
  if (!out) return;
  int32_t n = ToInt(*NativeArg(result, 2));
  uint32_t u = static_cast<uint32_t>(n);
  uint8_t b[4] = {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
  out->WriteBytes(b, 4);
  CheckNotFull(*out);
  MoveInto(*result, TValue::Int(n));
}

// --- fileExists, moveFile, deleteFile ----------------------------------------

bool Present(const std::string& path) {
  struct stat st;
  return !path.empty() && lstat(path.c_str(), &st) == 0;
}

void NativeFileExists(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  std::string path = SafeFilePath(TextOf(*NativeArg(result, 1)));
  MoveInto(*result, TValue::Int(!path.empty() && FileExists(path) ? 1 : 0));
}

// Like the original platform's move, an existing target is not replaced.
void NativeMoveFile(TValue* result, int32_t argc, int32_t) {
  if (argc < 2) return;
  std::string from = SafeFilePath(TextOf(*NativeArg(result, 1)));
  std::string to = SafeFilePath(TextOf(*NativeArg(result, 2)));
  bool ok = Present(from) && !to.empty() && !Present(to) && std::rename(from.c_str(), to.c_str()) == 0;
  MoveInto(*result, TValue::Int(ok ? 1 : 0));
}

// Files only; folders stay.
void NativeDeleteFile(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  std::string path = SafeFilePath(TextOf(*NativeArg(result, 1)));
  struct stat st;
  bool ok = !path.empty() && lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && unlink(path.c_str()) == 0;
  MoveInto(*result, TValue::Int(ok ? 1 : 0));
}

}  // namespace

constexpr TNativeBinding kFileReaderBindings[] = {
    {"_n_FileReader", NativeFileReader}, {"_n_close", NativeClose}, {"_n_eof", NativeEof},
    {"_n_read", NativeRead}, {"_n_readLn", NativeReadLn}};

constexpr TNativeBinding kFileWriterBindings[] = {
    {"_n_FileWriter", NativeFileWriter}, {"_n_close", NativeClose}, {"_n_write", NativeWrite},
    {"_n_writeLn", NativeWriteLn}};

constexpr TNativeBinding kResourceReaderBindings[] = {
    {"_n_init", NativeResourceReaderInit}, {"_n_read", NativeRead}, {"_n_readInt", NativeReadInt},
    {"_n_close", NativeClose}};

constexpr TNativeBinding kResourceWriterBindings[] = {
    {"_n_init", NativeResourceWriterInit}, {"_n_write", NativeResourceWrite}, {"_n_writeInt", NativeWriteInt},
    {"_n_close", NativeClose}};

// fileExists, moveFile and deleteFile of classes.lang.Object.
constexpr TNativeBinding kFileObjectBindings[] = {
    {"fileExists", NativeFileExists}, {"moveFile", NativeMoveFile}, {"deleteFile", NativeDeleteFile}};

const TNativeTable kFileReaderNatives = {"FileReader", kFileReaderBindings};
const TNativeTable kFileWriterNatives = {"FileWriter", kFileWriterBindings};
const TNativeTable kResourceReaderNatives = {"ResourceReader", kResourceReaderBindings};
const TNativeTable kResourceWriterNatives = {"ResourceWriter", kResourceWriterBindings};
const TNativeTable kFileObjectNatives = {"classes.lang.Object", kFileObjectBindings};

}  // namespace mevok
