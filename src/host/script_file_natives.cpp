// The natives of FileReader, FileWriter, ResourceReader and ResourceWriter, and
// fileExists, moveFile and deleteFile of classes.lang.Object. A stream handle
// is argument 1 of every native that uses one; a handle that is not a live
// stream of the right kind makes the native do nothing (eof answers 1).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include "runtime/natives.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "host/buffered_stream.h"
#include "host/file_header.h"
#include "host/file_lookup.h"
#include "host/host_state.h"
#include "host/file_names.h"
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

void SetHandle(TValue* result, TBufferedStream* stream) { MoveInto(*result, TValue::Native(stream)); }

void Print(const std::string& text) { ConsolePrint(text, gRuntime.interpreter.currentProcess ? Trace(gRuntime.interpreter.currentProcess) : TTrace{}); }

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
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    // A file that went between the listing and its size counts nothing (file_size gives -1 then).
    std::error_code sizeError;
    if (!it->is_regular_file(ec) || it->is_symlink(ec)) continue;
    uintmax_t size = it->file_size(sizeError);
    if (!sizeError) total += size;
  }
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

// A file that could not be written is reported, with its name and the
// system's reason; the old file stays. The first failure of each file opens
// the message, later ones go to the console only.
void ReportWriteFailure(TBufferedOutputStream& out) {
  auto* writer = dynamic_cast<TFileWriter*>(&out);
  if (!writer || !writer->Failed() || writer->failureReported) return;
  writer->failureReported = true;
  std::string name = writer->ShownName();
  bool first = HostState().reportedWriteFailures.insert(name).second;
  ErrorReport(name + Msg(" could not be written: ") + std::strerror(writer->Error()),
              gRuntime.interpreter.currentProcess ? Trace(gRuntime.interpreter.currentProcess) : TTrace{}, first);
}

// After a write: the allowance stops the script, a failed write is reported.
void CheckWritten(TBufferedOutputStream& out) {
  ReportWriteFailure(out);
  CheckNotFull(out);
}

// A name SafeFilePath refused, said on the console so that the game's author
// sees why nothing was opened.
void ReportName(const std::string& why, std::string_view name) {
  std::string shown(name.substr(0, 200));
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20) c = '?';
  Print(why + shown);
}

void ReportRefusedName(std::string_view name) {
  ReportName(Msg("File name refused (a game's files stay inside its folder files): "), name);
}


// The name of argument 2 of the constructors; "untitled" when empty.
std::string FileNameArg(TValue* result) {
  std::string name = TextArg(result, 2);
  return name.empty() ? "untitled" : name;
}

// --- Shared stream natives ---------------------------------------------------

// Closes and destroys the stream. A writer answers 1 when its file was
// written whole and replaced the old one, 0 when writing failed (the old file
// is unchanged); a reader answers 1.
void NativeClose(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  if (auto* stream = HostArg<TBufferedStream>(result, 1)) {
    stream->Close();
    bool ok = true;
    if (auto* out = dynamic_cast<TBufferedOutputStream*>(stream)) {
      ReportWriteFailure(*out);
      ok = !out->Failed();
    }
    delete stream;
    MoveInto(*result, TValue::Int(ok ? 1 : 0));
  }
}

void NativeRead(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  auto* in = HostArg<TBufferedInputStream>(result, 1);
  int b = in ? in->ReadByte() : -1;
  if (b < 0)
    MoveInto(*result, TValue::Null());
  else
    MoveInto(*result, TValue::Int(b));
}

// --- FileReader, FileWriter --------------------------------------------------

// The folder and name of the file a script name stands for, reached from the
// files folder; an empty folder for a name that is refused (said on the
// console) or whose folders are not there.
TPlaceBeneath ScriptFilePlace(const std::string& name, bool createFolders, bool reportRefused) {
  std::string utf8;
  if (!DiskName(name, &utf8)) {
    if (reportRefused) ReportName(Msg("File name refused (not Shift-JIS text, so it has no UTF-8 form): "), name);
    return {};
  }
  std::string path = SafeFilePath(name);
  TPlaceBeneath place = ConfinedPlace(path, FilesFolder(), createFolders);
  if (reportRefused && (path.empty() || place.error == ELOOP || place.error == ENOTDIR || place.error == EACCES))
    ReportRefusedName(name);
  return place;
}

// What is at a place, links not followed; false when nothing is there.
bool StatAt(const TPlaceBeneath& place, struct stat* st) {
  return place.folder && fstatat(place.folder.Get(), place.name.c_str(), st, AT_SYMLINK_NOFOLLOW) == 0;
}

// The place of a file to read: under its UTF-8 name, or, when nothing is
// there, under its Shift-JIS bytes (games unpacked from old archives).
TPlaceBeneath ExistingScriptFilePlace(const std::string& name, bool reportRefused) {
  TPlaceBeneath place = ScriptFilePlace(name, false, reportRefused);
  struct stat st;
  if (!place.folder || StatAt(place, &st)) return place;
  std::string legacy = LegacySafeFilePath(name);
  if (legacy.empty() || legacy == SafeFilePath(name)) return place;
  TPlaceBeneath old = ConfinedPlace(legacy, FilesFolder(), false);
  return StatAt(old, &st) ? std::move(old) : std::move(place);
}

void NativeFileReader(TValue* result, int32_t argc, int32_t) {
  if (argc < 2) return;
  std::string name = FileNameArg(result);
  TPlaceBeneath place = ExistingScriptFilePlace(name, true);
  std::unique_ptr<TFileReader> reader = place.folder ? TFileReader::Open(place.folder, place.name) : nullptr;
  SetHandleOrZero(result, reader.release());
}

void NativeEof(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  auto* in = HostArg<TBufferedInputStream>(result, 1);
  MoveInto(*result, TValue::Int(!in || in->AtEnd() ? 1 : 0));
}

void NativeReadLn(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  auto* in = HostArg<TBufferedInputStream>(result, 1);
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
  TPlaceBeneath place = ScriptFilePlace(name, true, true);
  std::unique_ptr<TFileWriter> writer;
  if (place.folder) writer = TFileWriter::Create(std::move(place.folder), place.name);
  if (writer) {
    writer->SetAllowance(WriteAllowance(true));
    writer->SetShownName(name);
  }
  SetHandleOrZero(result, writer.release());
}

void NativeWrite(TValue* result, int32_t argc, int32_t) {
  if (argc < 2) return;
  if (auto* out = HostArg<TBufferedOutputStream>(result, 1)) {
    out->WriteByte(IntArg(result, 2) & 0xFF);
    CheckWritten(*out);
  }
}

void NativeWriteLn(TValue* result, int32_t argc, int32_t) {
  if (argc < 2) return;
  if (auto* out = HostArg<TBufferedOutputStream>(result, 1)) {
    std::string text = TextArg(result, 2);
    out->WriteBytes(text.data(), text.size());
    CheckWritten(*out);
  }
}

// --- ResourceReader, ResourceWriter ------------------------------------------

// The file of the reader or writer object the script left in `holder`, asked
// for through its getURL method. The result global is cleared first so that a
// failed evaluation cannot hand over the previous file.
std::string ResourceFileOf(const char* holder) {
  if (TValue* out = GlobalCell("$_tmp_valueOf")) Assign(*out, TValue::Null());
  if (gRuntime.host.runSnippet) gRuntime.host.runSnippet(std::string("extends Object; $_tmp_valueOf=") + holder + ".getURL();");
  TValue* out = GlobalCell("$_tmp_valueOf");
  std::string url = out && StringOf(*out) ? TextOf(*out) : std::string();
  if (url.empty()) throw ERuntimeError(std::string(holder) + ".getURL()" + Msg(" does not exist."));
  return ResolvePath(url, gRuntime.tree.baseDir);
}

// The real path of a resource file, confined to the page's folder, and the
// file opened for reading; a runtime error of the calling process when it is
// outside, missing or unreadable.
struct TResourceFile {
  std::string real;
  std::unique_ptr<TFileReader> reader;
};

TResourceFile OpenResourceFile(const std::string& path) {
  TResourceFile file{ConfinedPath(path, gRuntime.tree.baseDir), nullptr};
  if (file.real.empty() && FileExists(path)) throw ERuntimeError(path + Msg(" is outside the page folder."));
  if (file.real.empty() || !FileExists(file.real)) throw ERuntimeError(path + Msg(" does not exist."));
  TPlaceBeneath place = ConfinedPlace(file.real, gRuntime.tree.baseDir, false);
  if (place.folder) file.reader = TFileReader::Open(place.folder, place.name);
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
  auto* in = HostArg<TBufferedInputStream>(result, 1);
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
  TPlaceBeneath place = ConfinedPlace(file.real, gRuntime.tree.baseDir, false);
  std::unique_ptr<TFileWriter> writer = place.folder ? TFileWriter::Create(std::move(place.folder), place.name) : nullptr;
  if (!writer) throw ERuntimeError(path + Msg(" cannot be written."));
  writer->SetShownName(path);
  writer->SetAllowance(WriteAllowance(false));
  TScriptFileHeader::Standard().WriteTo(*writer);
  SetHandle(result, writer.release());
}

void NativeResourceWrite(TValue* result, int32_t argc, int32_t) {
  if (argc < 2) return;
  auto* out = HostArg<TBufferedOutputStream>(result, 1);
  if (!out) return;
  int32_t b = IntArg(result, 2) & 0xFF;
  out->WriteByte(static_cast<uint8_t>(b));
  CheckWritten(*out);
  MoveInto(*result, TValue::Int(b));
}

void NativeWriteInt(TValue* result, int32_t argc, int32_t) {
  if (argc < 2) return;
  auto* out = HostArg<TBufferedOutputStream>(result, 1);
  if (!out) return;
  int32_t n = IntArg(result, 2);
  uint32_t u = static_cast<uint32_t>(n);
  uint8_t b[4] = {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
  out->WriteBytes(b, 4);
  CheckWritten(*out);
  MoveInto(*result, TValue::Int(n));
}

// --- fileExists, moveFile, deleteFile ----------------------------------------

void NativeFileExists(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  struct stat st;
  bool exists = StatAt(ExistingScriptFilePlace(TextArg(result, 1), false), &st) && S_ISREG(st.st_mode);
  MoveInto(*result, TValue::Int(exists ? 1 : 0));
}

// Like the original platform's move, an existing target is not replaced.
void NativeMoveFile(TValue* result, int32_t argc, int32_t) {
  if (argc < 2) return;
  TPlaceBeneath from = ExistingScriptFilePlace(TextArg(result, 1), false);
  TPlaceBeneath to = ScriptFilePlace(TextArg(result, 2), false, false);
  struct stat st;
  bool ok = false;
  if (StatAt(from, &st) && to.folder) {
#ifdef __EMSCRIPTEN__
    int done = -1;
    errno = EINVAL;  // the browser's C library has no renameat2
#else
    int done = renameat2(from.folder.Get(), from.name.c_str(), to.folder.Get(), to.name.c_str(), RENAME_NOREPLACE);
#endif
    // A file system without RENAME_NOREPLACE: look first, then move.
    if (done != 0 && errno == EINVAL && !StatAt(to, &st))
      done = renameat(from.folder.Get(), from.name.c_str(), to.folder.Get(), to.name.c_str());
    ok = done == 0;
  }
  MoveInto(*result, TValue::Int(ok ? 1 : 0));
}

// Files only; folders stay.
void NativeDeleteFile(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  TPlaceBeneath place = ExistingScriptFilePlace(TextArg(result, 1), false);
  struct stat st;
  bool ok = StatAt(place, &st) && !S_ISDIR(st.st_mode) && unlinkat(place.folder.Get(), place.name.c_str(), 0) == 0;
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
