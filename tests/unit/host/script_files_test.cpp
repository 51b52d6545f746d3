// Script-accessible files: the path rule against hostile names (with real
// files and links in a scratch folder), the buffered streams at their 4096-byte
// boundary, the FileReader/FileWriter natives, the 96-byte header and the
// ResourceReader/ResourceWriter natives, and the temporary file names.
#include "host/script_files.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "host/buffered_stream.h"
#include "host/file_header.h"
#include "host/host_natives.h"
#include "native_harness.h"
#include "runtime/errors.h"
#include "runtime/report.h"
#include "runtime/resource.h"
#include "runtime/sjis.h"

namespace mevok::test {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
  // A file that cannot be opened reads as an empty string, the same as an empty file. Tests for
  // which the difference matters ask fs::exists or compare the list of files.
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteAll(const fs::path& p, const std::string& content) {
  // This goes straight to the disk, past the path rule and the writer under test, so it can also
  // place files outside the files folder or under names a script could not use.
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << content;
}

// Keeps what the reporting channels receive.
struct TCapturingReporter : TReporter {
  std::vector<std::string> errors, console;
  // The text arrives as a view, so a string of its own is kept for the checks after the call.
  void ConsolePrint(std::string_view text, const TTrace&) override { console.emplace_back(text); }
  void ErrorReport(std::string_view text, const TTrace&, bool) override { errors.emplace_back(text); }
};

// A scratch folder holding a page folder with its files folder, BaseDir set to
// the page, and the file classes of the kernel with their natives bound.
class ScriptFiles : public ::testing::Test, public TNativeHarness {
 protected:
  ScriptFiles() {
    static int serial = 0;
    // The process id keeps parallel test runs apart, and the serial number keeps the fixtures of
    // one process apart.
    root = fs::temp_directory_path() / ("mevok_files_" + std::to_string(getpid()) + "_" + std::to_string(++serial));
    fs::remove_all(root);
    page = root / "page";
    files = page / "files";
    fs::create_directories(files);
    // The temporary folder may itself lie behind a link, while the path rule answers with resolved
    // paths. The root is made canonical so that both sides compare equal, and this needs the
    // folder to exist, hence the creation first. The two paths below it are then built again.
    root = fs::canonical(root);
    page = root / "page";
    files = page / "files";
    // These settings belong to the whole process. They are saved here and put back in the
    // destructor, so a test may change or clear them freely.
    savedBase = gRuntime.tree.baseDir;
    savedHome = gRuntime.tree.homeDir;
    savedSnippet = gRuntime.host.runSnippet;
    gRuntime.tree.baseDir = page.string();

    reader = DeclareClass("FileReader", {"_n_FileReader", "_n_close", "_n_eof", "_n_read", "_n_readLn"});
    writer = DeclareClass("FileWriter", {"_n_FileWriter", "_n_close", "_n_write", "_n_writeLn"});
    rreader = DeclareClass("ResourceReader", {"_n_init", "_n_read", "_n_readInt", "_n_close"});
    rwriter = DeclareClass("ResourceWriter", {"_n_init", "_n_write", "_n_writeInt", "_n_close"});
    // The three names are registered on the object class before the binding of kFileObjectNatives
    // below, in the same order as the declared classes above: names first, then their natives.
    for (const char* n : {"fileExists", "moveFile", "deleteFile"}) k.AddNative(k.object, n, NativeNotImplemented);
    BindNativeTable(kFileReaderNatives, reader);
    BindNativeTable(kFileWriterNatives, writer);
    BindNativeTable(kResourceReaderNatives, rreader);
    BindNativeTable(kResourceWriterNatives, rwriter);
    BindNativeTable(kFileObjectNatives, k.object);
    // getURL of the reader or writer object answers the file set in `url`.
    gRuntime.host.runSnippet = [this](const std::string& code) {
      EXPECT_NE(code.find(".getURL()"), std::string::npos) << code;
      // The answer of the script call travels through this global cell: the snippet leaves it
      // there and the native picks it up. Tests choose the file by setting url before they call
      // _n_init.
      Assign(*GlobalCell("$_tmp_valueOf"), TValue::Object(MakeString(url)));
    };
  }
  ~ScriptFiles() override {
    gRuntime.tree.baseDir = savedBase;
    gRuntime.tree.homeDir = savedHome;
    gRuntime.host.runSnippet = savedSnippet;
    // Links are removed as links and not followed, so the tests that link out of the files folder
    // lose nothing but the link itself.
    fs::remove_all(root);
  }

  // The first argument is an unused null and the second the name. On success the result has the
  // tag vtNative and is the handle for later calls; a refusal gives the integer 0, so tests look
  // at the tag.
  TValue OpenReader(const std::string& name) { return Call(reader, "_n_FileReader", {TValue::Null(), Str(name)}); }
  TValue OpenWriter(const std::string& name) { return Call(writer, "_n_FileWriter", {TValue::Null(), Str(name)}); }
  // Unlike WriteAll this takes a script's name and passes through the path rule and the writer
  // natives. The file has its new contents when the call returns, because the writer is closed
  // here.
  void WriteText(const std::string& name, const std::string& text) {
    TValue w = OpenWriter(name);
    ASSERT_EQ(w.tag, vtNative) << name;
    Call(writer, "_n_writeLn", {w, Str(text)});
    Call(writer, "_n_close", {w});
  }
  std::string RealFiles() const { return fs::canonical(files).string(); }

  fs::path root, page, files;
  TClassRecord *reader, *writer, *rreader, *rwriter;
  std::string url;
  std::string savedBase, savedHome;
  std::function<void(const std::string&)> savedSnippet;
};

// --- The path rule -----------------------------------------------------------

TEST_F(ScriptFiles, NamesMapIntoTheFilesFolder) {
  const std::string f = RealFiles();
  const std::string hyo = Sjis("表.txt");  // second byte 0x5C, which is no separator
  // Colons, backslashes and pairs of dots are dropped before the slashes split the name. For
  // C:\x\..\y.txt this leaves Cxy.txt, a single name, and four dots vanish as two pairs while
  // three leave one dot. Doubled slashes and single dots between them then count for nothing.
  struct {
    std::string name, expected;
  } cases[] = {
      {"save/slot1.dat", f + "/save/slot1.dat"},
      {R"(C:\x\..\y.txt)", f + "/Cxy.txt"},
      {"../../secret.txt", f + "/secret.txt"},
      {"a//b/./c", f + "/a/b/c"},
      {"/abs/name", f + "/abs/name"},
      {hyo, f + "/表.txt"},  // names on disk are UTF-8
      {"....//a", f + "/a"},
      {".../a", f + "/a"},  // "./a" is left, and "." is the folder itself
  };
  for (const auto& c : cases) EXPECT_EQ(SafeFilePath(c.name), c.expected) << c.name;
  EXPECT_EQ(LegacySafeFilePath(hyo), f + "/" + hyo) << "an old archive's name keeps the script's bytes";
}

// A script's names are Shift-JIS; on disk they are UTF-8. A file that an old
// archive unpacked under its Shift-JIS bytes is still found, after the UTF-8
// one; a name that is no Shift-JIS text is refused with a message.
TEST_F(ScriptFiles, NamesOnDiskAreUtf8AndOldShiftJisNamesAreStillFound) {
  // The three names stand for the three origins: written by a script, unpacked under a UTF-8 name,
  // and unpacked under raw Shift-JIS bytes.
  const std::string save = Sjis("セーブ.txt"), shipped = Sjis("地図/面1.txt"), old = Sjis("古い.txt");
  WriteText(save, "mine");
  EXPECT_EQ(ReadAll(files / "セーブ.txt"), "mine") << "written under the UTF-8 name";
  WriteAll(files / "地図" / "面1.txt", "shipped as UTF-8");
  WriteAll(files / old, "from an old archive");
  // A distinct text for a failed opening keeps it apart from an empty first line.
  auto readLine = [&](const std::string& name) {
    TValue r = OpenReader(name);
    std::string line = r.tag == vtNative ? TextOf(Call(reader, "_n_readLn", {r})) : "<not open>";
    if (r.tag == vtNative) Call(reader, "_n_close", {r});
    return line;
  };
  EXPECT_EQ(readLine(save), "mine");
  EXPECT_EQ(readLine(shipped), "shipped as UTF-8");
  EXPECT_EQ(readLine(old), "from an old archive");
  EXPECT_EQ(Call(k.object, "fileExists", {Str(old)}).i, 1);

  WriteAll(files / "古い.txt", "new");
  EXPECT_EQ(readLine(old), "new") << "the UTF-8 name first";
  // Deleting follows the same search order as reading: the UTF-8 file goes first, and the older
  // one under Shift-JIS bytes becomes visible again.
  EXPECT_EQ(Call(k.object, "deleteFile", {Str(old)}).i, 1);
  EXPECT_EQ(readLine(old), "from an old archive");
  // The source is found under its old bytes, but the target gets a UTF-8 name, so moving a file
  // also brings its name to the present form.
  EXPECT_EQ(Call(k.object, "moveFile", {Str(old), Str(Sjis("新.txt"))}).i, 1);
  EXPECT_EQ(ReadAll(files / "新.txt"), "from an old archive");

  TCapturingReporter reporter;
  SetReporter(&reporter);
  // The first name ends after a lead byte, the second has a byte that starts no character, and in
  // the third the lead byte 82 is followed by a slash, which cannot complete it.
  for (const char* bad : {"\x81", "a\xFF.txt", "x\x82/y"}) EXPECT_EQ(OpenWriter(bad).tag, vtInt) << bad;
  SetReporter(nullptr);
  ASSERT_EQ(reporter.console.size(), 3u);
  // The search is allowed to match at position 0 alone, which makes it a test for a prefix. The
  // refused bytes after the a are left out of the comparison.
  EXPECT_EQ(reporter.console[1].rfind("File name refused (not Shift-JIS text, so it has no UTF-8 form): a", 0), 0u);
}

TEST_F(ScriptFiles, FilesFolderIsFoundIgnoringCase) {
  // The fixture made the folder in lower case, so it has to go before the capitalised one can be
  // the sole match.
  fs::remove(files);
  fs::create_directories(page / "Files");
  WriteAll(page / "Files" / "Save.DAT", "x");
  // The result carries the spelling found on disk for both the folder and the file, not the one
  // the script used.
  EXPECT_EQ(SafeFilePath("save.dat"), (page / "Files" / "Save.DAT").string());
}

// Every hostile name either is refused or names a place strictly inside the
// files folder, and driving every file native with it changes nothing outside.
TEST_F(ScriptFiles, HostileNamesNeverLeaveTheFilesFolder) {
  WriteAll(root / "secret.txt", "root secret");
  WriteAll(page / "secret.txt", "page secret");
  WriteAll(root / "outside" / "keep.txt", "keep");
  WriteAll(files / "victim.txt", "victim");
  fs::create_directory_symlink(root, files / "out");
  fs::create_directory_symlink(root / "outside", files / "dirlink");
  fs::create_symlink(root / "secret.txt", files / "secretlink");
  // Creating a file through this link would make created.txt in the root, which the last checks
  // look for.
  fs::create_symlink(root / "created.txt", files / "dangling");
  fs::create_symlink(files / "loop", files / "loop");
  fs::create_directory_symlink(page, files / "up");
  // A sibling whose name starts with the files folder's own.
  WriteAll(page / "files2" / "secret.txt", "sibling secret");
  // Comparing paths by prefix without a closing slash would take files2 for a place inside files.
  // This link leads there to catch that.
  fs::create_directory_symlink(page / "files2", files / "sibling");

  auto outsideSnapshot = [&] {
    std::map<std::string, std::string> snap;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
      // Changes inside the files folder are allowed, so the walk skips it and does not descend
      // into it. Everything else under the root counts, the page folder and its sibling included.
      if (it->path() == files) {
        it.disable_recursion_pending();
        continue;
      }
      // The link test comes first because is_regular_file follows links and would record the
      // target's contents instead.
      snap[it->path().string()] = it->is_symlink() ? "link" : it->is_regular_file() ? ReadAll(it->path()) : "dir";
    }
    return snap;
  };
  const auto before = outsideSnapshot();
  // The closing slash makes the prefix test strict: neither the files folder itself nor files2
  // passes.
  const std::string inside = RealFiles() + "/";

  // clang-format off
  const std::string hostile[] = {
      "../secret.txt", "../../secret.txt", R"(..\..\secret.txt)", R"(C:\secret.txt)", "C:/secret.txt",
      (root / "secret.txt").string(), "....//....//secret.txt", ".../.../secret.txt", ". ./secret.txt",
      "files/../../../secret.txt", "out/secret.txt", "out/page/secret.txt", "dirlink/keep.txt", "dirlink/new.txt",
      "secretlink", "dangling", "loop", "loop/x", "up/secret.txt", "sibling/secret.txt", "sibling/new.txt", "sibling", "out", std::string("a\0/../../secret.txt", 19),
      std::string(5000, 'a'), std::string(300, 'b') + "/x", "", ".", "..", "/", ":", "\\", "\x81/../secret.txt",
      "\x81\\..\\secret.txt"};
  // clang-format on
  for (const std::string& name : hostile) {
    // One of the names is 5000 bytes long, so the trace shows the first 60.
    SCOPED_TRACE(testing::PrintToString(name.substr(0, 60)));
    std::string path = SafeFilePath(name);
    // An empty path is the refusal. The checks below are for names that were mapped to some place.
    if (!path.empty()) {
      EXPECT_EQ(path.compare(0, inside.size(), inside), 0) << path;
      // The written path can look right and still lead out through a link, so the parent folder is
      // resolved too. A parent that does not exist yet gives null and there is nothing to compare.
      // The result is allocated by realpath and must be freed.
      char* real = realpath(fs::path(path).parent_path().c_str(), nullptr);
      if (real) {
        EXPECT_EQ((std::string(real) + "/").compare(0, inside.size(), inside), 0) << real;
        free(real);
      }
    }
    // The natives run even when the path was refused, as they must hold to the rule by themselves.
    TValue w = OpenWriter(name);
    if (w.tag == vtNative) {
      Call(writer, "_n_writeLn", {w, Str("pwned")});
      Call(writer, "_n_close", {w});
    }
    Call(k.object, "fileExists", {Str(name)});
    // The victim is moved to the name and then back, so each name is tried as target and as
    // source, and the next round can find victim.txt again.
    Call(k.object, "moveFile", {Str("victim.txt"), Str(name)});
    Call(k.object, "moveFile", {Str(name), Str("victim.txt")});
    Call(k.object, "deleteFile", {Str(name)});
    TValue r = OpenReader(name);
    if (r.tag == vtNative) Call(reader, "_n_close", {r});
  }
  EXPECT_EQ(outsideSnapshot(), before);
  EXPECT_FALSE(fs::exists(root / "created.txt"));
  // deleteFile was called with this very name above, so the link still being here shows it was not
  // removed.
  EXPECT_TRUE(fs::is_symlink(files / "out")) << "links to outside are refused, not deleted";
}

// The name is checked, then another process swaps a folder on its way for a
// link to outside: the file is reached from the files folder one folder at a
// time, links refused, so the swap leads nowhere.
TEST_F(ScriptFiles, AFolderSwappedForALinkAfterTheCheckLeadsNowhere) {
  fs::create_directories(files / "sub" / "deeper");
  fs::create_directories(root / "outside");
  // In the first name the swapped folder directly holds the file; in the second another folder
  // follows it, so the link has to be refused in the middle of the walk as well.
  for (const char* name : {"sub/x.txt", "sub/deeper/x.txt"}) {
    SCOPED_TRACE(name);
    // The name is checked while sub is still a real folder, and the swap happens after that. The
    // order is the point of the test.
    std::string path = SafeFilePath(name);
    ASSERT_FALSE(path.empty());
    fs::rename(files / "sub", files / "sub_real");
    fs::create_directory_symlink(root / "outside", files / "sub");
    TPlaceBeneath place = ConfinedPlace(path, FilesFolder(), true);
    EXPECT_FALSE(place.folder);
    // Systems differ in the error they give for a link where a folder is wanted, so either value
    // passes.
    EXPECT_TRUE(place.error == ENOTDIR || place.error == ELOOP) << "the link is refused where a folder was checked";
    // This removes the link and not its target, and the real folder takes its place again so the
    // second name starts from the same state.
    fs::remove(files / "sub");
    fs::rename(files / "sub_real", files / "sub");
  }
  EXPECT_TRUE(fs::is_empty(root / "outside"));
}

TEST_F(ScriptFiles, RefusedNamesGiveZeroNotAnError) {
  fs::create_symlink(root / "nothere", files / "dangling");
  // The value 0 is false in a script's condition, and the tag in the next line shows it is a plain
  // integer and no handle.
  EXPECT_EQ(OpenReader("missing.txt").i, 0);
  EXPECT_EQ(OpenReader("missing.txt").tag, vtInt);
  EXPECT_EQ(OpenWriter("dangling").tag, vtInt);
  EXPECT_EQ(OpenWriter(std::string(2000, 'x')).tag, vtInt);
  // Missing folders on the way are created, so a.txt becomes a folder despite its ending. A few
  // lines below plain.txt already exists as a file and the same form of name is refused.
  TValue w = OpenWriter("a.txt/b");
  ASSERT_EQ(w.tag, vtNative) << "a.txt is a folder here";
  Call(writer, "_n_close", {w});
  WriteAll(files / "plain.txt", "x");
  EXPECT_EQ(OpenWriter("plain.txt/b").tag, vtInt) << "a file cannot hold a file";
  // The destructor restores the base folder, so clearing it here does not reach other tests.
  gRuntime.tree.baseDir.clear();
  EXPECT_EQ(OpenWriter("x.txt").tag, vtInt) << "no page, no files folder";
}

// --- Streams and the FileReader/FileWriter natives ---------------------------

TEST_F(ScriptFiles, WriterFlushesAtTheBufferSizeAndOnClose) {
  TValue w = OpenWriter("save/big.dat");  // the folder save is created
  ASSERT_EQ(w.tag, vtNative);
  // Adding 256 changes nothing in the low byte, so the file must hold i modulo 256. Of the 5000
  // bytes, 4096 go out in one flush and 904 wait in the buffer until close.
  for (int i = 0; i < 5000; ++i) Call(writer, "_n_write", {w, TValue::Int(i + 256)});  // low byte only
  auto* stream = dynamic_cast<TFileWriter*>(HostOf(w));
  ASSERT_NE(stream, nullptr);
  // The unfinished data lies in a temporary file in the target's own folder, under a name the
  // stream can tell.
  EXPECT_EQ(fs::file_size(files / "save" / stream->TemporaryName()), 4096u) << "one flush so far";
  EXPECT_FALSE(fs::exists(files / "save" / "big.dat")) << "the file appears at close";
  EXPECT_EQ(Call(writer, "_n_close", {w}).i, 1);
  std::string data = ReadAll(files / "save" / "big.dat");
  ASSERT_EQ(data.size(), 5000u);
  // Bytes from 128 up would be negative where char is signed, hence the cast before comparing.
  for (int i = 0; i < 5000; ++i) ASSERT_EQ(static_cast<uint8_t>(data[i]), i & 0xFF) << i;
}

TEST_F(ScriptFiles, ReadingAcrossBufferRefills) {
  std::string data;
  // The pattern repeats after 251 bytes, which does not divide 4096 (16 * 251 leaves 80). A refill
  // that skipped or repeated a buffer would therefore shift the pattern and show.
  for (int i = 0; i < 10000; ++i) data += static_cast<char>(i % 251);
  WriteAll(files / "long.dat", data);
  auto in = TFileReader::Open((files / "long.dat").string());
  ASSERT_TRUE(in);
  std::string back;
  // Chunks of 3000 make the second read cover bytes 3000 to 5999, across the first refill at 4096.
  // The last chunk is 1000 bytes, and the 0 after it ends the loop.
  char chunk[3000];
  while (int n = in->ReadBytes(chunk, sizeof chunk)) back.append(chunk, n);
  EXPECT_EQ(back, data);
  EXPECT_TRUE(in->AtEnd());
  EXPECT_EQ(in->ReadBytes(chunk, 1), 0);
}

TEST_F(ScriptFiles, ReadGivesBytesThenNullAndEofTurnsRightAfterTheLast) {
  // The length is given because the data starts with a zero byte. The last byte is 255, which must
  // come back as 255 and not be taken for an end mark of -1.
  WriteAll(files / "ten.dat", std::string("\x00\x01\x02\x03\x04\x05\x06\x07\x08\xff", 10));
  TValue r = OpenReader("ten.dat");
  ASSERT_EQ(r.tag, vtNative);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(Call(reader, "_n_eof", {r}).i, 0) << i;
    TValue b = Call(reader, "_n_read", {r});
    EXPECT_EQ(b.tag, vtInt);
    EXPECT_EQ(b.i, i == 9 ? 255 : i);
  }
  // The end is reported as soon as the last byte is taken, without a failed read first, so a
  // script can loop on eof alone.
  EXPECT_EQ(Call(reader, "_n_eof", {r}).i, 1);
  EXPECT_EQ(Call(reader, "_n_read", {r}).tag, vtNull);
  Call(reader, "_n_close", {r});
  // The handle is dead now: the natives do nothing harmful with it.
  EXPECT_EQ(Call(reader, "_n_read", {r}).tag, vtNull);
  EXPECT_EQ(Call(reader, "_n_eof", {r}).i, 1);
  // Closing a second time must be harmless too, since a script may keep the handle after the first
  // close.
  Call(reader, "_n_close", {r});
}

TEST_F(ScriptFiles, ReadLnDropsCarriageReturnsAndEndsWithNull) {
  WriteAll(files / "lines.txt", "a\r\nb");
  WriteAll(files / "empty.txt", "");
  WriteAll(files / "blank.txt", "\r\n\nx\n");
  auto lines = [&](const std::string& name) {
    TValue r = OpenReader(name);
    EXPECT_EQ(r.tag, vtNative) << name;
    std::vector<std::string> out;
    // The limit of ten ends the loop even if the reader were never to answer null.
    for (int i = 0; i < 10; ++i) {
      TValue line = Call(reader, "_n_readLn", {r});
      if (line.tag == vtNull) break;
      out.push_back(TextOf(line));
    }
    Call(reader, "_n_close", {r});
    return out;
  };
  // The last line needs no line break to be returned, and the carriage return before the break is
  // gone.
  EXPECT_EQ(lines("lines.txt"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(lines("empty.txt"), std::vector<std::string>{});
  // Empty lines come back as empty texts, distinct from the null at the end, and the break after x
  // does not start a fourth line.
  EXPECT_EQ(lines("blank.txt"), (std::vector<std::string>{"", "", "x"}));
}

TEST_F(ScriptFiles, WriteLnStoresTheTextFormWithoutLineBreak) {
  TValue w = OpenWriter("");  // an empty name is "untitled"
  ASSERT_EQ(w.tag, vtNative);
  // The text keeps its Shift-JIS bytes in the file; the change to UTF-8 concerns file names alone.
  // Numbers and null are written as their text, and the three calls run together without a break.
  Call(writer, "_n_writeLn", {w, Str(Sjis("日本"))});
  Call(writer, "_n_writeLn", {w, TValue::Int(-12)});
  Call(writer, "_n_writeLn", {w, TValue::Null()});
  Call(writer, "_n_close", {w});
  EXPECT_EQ(ReadAll(files / "untitled"), Sjis("日本") + "-12null");
  // Rewriting empties the file first.
  WriteText("untitled", "z");
  EXPECT_EQ(ReadAll(files / "untitled"), "z");
}

TEST_F(ScriptFiles, HandlesOfTheWrongKindAndTooFewArgumentsDoNothing) {
  WriteAll(files / "r.txt", "abc");
  TValue r = OpenReader("r.txt");
  TValue w = OpenWriter("w.txt");
  Call(writer, "_n_write", {r, TValue::Int(65)});  // a reader is no writer
  // The integer 0 is what a failed opening returns, so a script that does not check it passes
  // exactly this as a handle.
  Call(reader, "_n_read", {TValue::Int(0)});
  // With too few arguments the natives hand back the receiver unchanged, which SameBits can tell
  // from any new value.
  TValue self = Str("receiver");
  EXPECT_TRUE(Call(reader, "_n_FileReader", {TValue::Null()}, self).SameBits(self));
  EXPECT_TRUE(Call(reader, "_n_read", {}, self).SameBits(self));
  EXPECT_TRUE(Call(k.object, "moveFile", {Str("r.txt")}, self).SameBits(self));
  // The full text shows that the write attempted through the reader's handle changed neither the
  // file nor the reading position.
  EXPECT_EQ(TextOf(Call(reader, "_n_readLn", {r})), "abc");
  Call(reader, "_n_close", {r});
  Call(writer, "_n_close", {w});
  EXPECT_EQ(ReadAll(files / "w.txt"), "");
}

TEST_F(ScriptFiles, ExistsMoveAndDelete) {
  WriteText("a.txt", "A");
  WriteText("sub/b.txt", "B");
  EXPECT_EQ(Call(k.object, "fileExists", {Str("a.txt")}).i, 1);
  EXPECT_EQ(Call(k.object, "fileExists", {Str("sub")}).i, 0) << "a folder is no file";
  EXPECT_EQ(Call(k.object, "moveFile", {Str("a.txt"), Str("sub/b.txt")}).i, 0) << "an existing target stays";
  EXPECT_EQ(Call(k.object, "moveFile", {Str("a.txt"), Str("sub/c.txt")}).i, 1);
  EXPECT_EQ(ReadAll(files / "sub" / "c.txt"), "A");
  EXPECT_EQ(Call(k.object, "fileExists", {Str("a.txt")}).i, 0);
  // The source was moved away two steps before, so there is nothing left to move.
  EXPECT_EQ(Call(k.object, "moveFile", {Str("a.txt"), Str("d.txt")}).i, 0);
  EXPECT_EQ(Call(k.object, "deleteFile", {Str("sub")}).i, 0) << "folders are not deleted";
  EXPECT_EQ(Call(k.object, "deleteFile", {Str("SUB/C.TXT")}).i, 1) << "names are found ignoring case";
  // The first deletion already took the file, and a missing file counts as a failure, not a
  // success.
  EXPECT_EQ(Call(k.object, "deleteFile", {Str("sub/c.txt")}).i, 0);
  EXPECT_TRUE(fs::is_directory(files / "sub"));
}

// --- Replacing a file whole --------------------------------------------------

// Every file in the files folder with its contents.
std::map<std::string, std::string> FilesIn(const fs::path& folder) {
  std::map<std::string, std::string> out;
  // Temporary files are regular files as well, so one left behind appears as an extra entry and
  // makes a comparison with the expected map fail.
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file()) out[fs::relative(e.path(), folder).string()] = ReadAll(e.path());
  return out;
}

TEST_F(ScriptFiles, OldFileStaysUntilCloseAndWhenNeverClosed) {
  WriteText("save.txt", "old");
  TValue w = OpenWriter("save.txt");
  // With 5000 bytes the buffer has been flushed once, so new data is already on disk when the
  // reader below still gets the old file.
  Call(writer, "_n_writeLn", {w, Str(std::string(5000, 'n'))});
  TValue r = OpenReader("save.txt");
  EXPECT_EQ(TextOf(Call(reader, "_n_readLn", {r})), "old") << "a reader sees the old file while the new one is written";
  EXPECT_EQ(Call(reader, "_n_eof", {r}).i, 1);
  Call(reader, "_n_close", {r});
  EXPECT_EQ(Call(writer, "_n_close", {w}).i, 1);
  EXPECT_EQ(FilesIn(files), (std::map<std::string, std::string>{{"save.txt", std::string(5000, 'n')}}))
      << "replaced, and no temporary left";

  // A writer that is destroyed without close (the player ends) leaves the old file.
  auto dropped = TFileWriter::Create(fs::path(files / "save.txt").string());
  ASSERT_NE(dropped, nullptr);
  // Three bytes stay in the buffer. Destroying the stream must neither write them to the save nor
  // leave the temporary behind, since replacing the file is the work of close.
  dropped->WriteBytes("new", 3);
  dropped.reset();
  EXPECT_EQ(FilesIn(files), (std::map<std::string, std::string>{{"save.txt", std::string(5000, 'n')}}));
}

TEST_F(ScriptFiles, TemporaryOfAKilledWriterGoesAtTheNextOpenButALiveOneStays) {
  WriteText("save.txt", "old");
  // Nobody holds a lock on this file, which marks its writer as gone. The one for other.txt is
  // just as dead but belongs to another target, so opening save.txt leaves it.
  WriteAll(files / (TemporaryPrefix("save.txt") + "abc123"), "left by a killed player");
  WriteAll(files / (TemporaryPrefix("other.txt") + "abc123"), "another file's");
  TValue first = OpenWriter("save.txt");
  Call(writer, "_n_writeLn", {first, Str("first")});
  std::string firstTemporary = dynamic_cast<TFileWriter*>(HostOf(first))->TemporaryName();
  EXPECT_FALSE(fs::exists(files / (TemporaryPrefix("save.txt") + "abc123")));
  EXPECT_TRUE(fs::exists(files / (TemporaryPrefix("other.txt") + "abc123")));

  // A second writer of the same file (locked temporaries are alive): the last close wins.
  TValue second = OpenWriter("save.txt");
  Call(writer, "_n_writeLn", {second, Str("second")});
  // Opening the second writer also looked for leftovers, but the first one's temporary is locked
  // and survives.
  EXPECT_TRUE(fs::exists(files / firstTemporary));
  EXPECT_EQ(Call(writer, "_n_close", {second}).i, 1);
  EXPECT_EQ(ReadAll(files / "save.txt"), "second");
  // Each writer replaces the file whole from its own temporary. The one opened first is closed
  // last, so its text ends up in the file with nothing of the other mixed in.
  EXPECT_EQ(Call(writer, "_n_close", {first}).i, 1);
  EXPECT_EQ(ReadAll(files / "save.txt"), "first");
}

// The file size limit makes writes fail past it (EFBIG) as a full disk does.
class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write return EFBIG, which is the error the test needs.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    // The soft limit alone is lowered. The hard limit stays, so the destructor can raise the soft
    // one back without special rights.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~TFileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }

 private:
  rlimit saved_{};
};

TEST_F(ScriptFiles, FailedWritesAreReportedAndKeepTheOldFile) {
  struct TCase {
    const char* what;
    bool oldFile;
    size_t bytes;  // written, with a file size limit of 6000 bytes
    bool ok;
  };
  // With a buffer of 4096 bytes, 5000 and 6000 fit after the last flush. 7000 gets 4096 out and
  // fails on the remaining 2904 in close, while 20000 fails at the second flush, which would reach
  // 8192.
  const TCase cases[] = {
      {"fits", true, 5000, true},
      {"fits exactly", false, 6000, true},
      {"fails at the last flush, in close", true, 7000, false},
      {"fails at a flush while writing", true, 20000, false},
      {"fails without an old file", false, 20000, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The folder is made anew for each case, so files of the case before cannot appear in the
    // comparison.
    fs::remove_all(files);
    fs::create_directories(files);
    if (c.oldFile) WriteText("save.dat", "old save");
    TCapturingReporter reporter;
    SetReporter(&reporter);
    TValue closed;
    {
      // The limit holds for the whole process, so it is confined to this block. The old file above
      // is written before it and the checks run after it.
      TFileSizeLimit limit(6000);
      TValue w = OpenWriter("save.dat");
      ASSERT_EQ(w.tag, vtNative);
      // The byte counts in the table are multiples of 1000, so the loop writes exactly that many.
      for (size_t done = 0; done < c.bytes; done += 1000) Call(writer, "_n_writeLn", {w, Str(std::string(1000, 'x'))});
      closed = Call(writer, "_n_close", {w});
    }
    SetReporter(nullptr);
    EXPECT_EQ(closed.i, c.ok ? 1 : 0) << "close tells the script";
    std::map<std::string, std::string> expected;
    if (c.ok)
      expected["save.dat"] = std::string(c.bytes, 'x');
    else if (c.oldFile)
      expected["save.dat"] = "old save";
    EXPECT_EQ(FilesIn(files), expected) << "no temporary stays";
    if (c.ok) {
      EXPECT_TRUE(reporter.errors.empty());
    } else {
      // In the case of 20000 bytes more writes follow the failed one and close comes after them,
      // yet the error is reported a single time.
      ASSERT_EQ(reporter.errors.size(), 1u) << "said once";
      EXPECT_EQ(reporter.errors[0], "save.dat could not be written: File too large");
    }
  }
}

// --- The header and the resource files ---------------------------------------

TEST_F(ScriptFiles, StandardHeaderIsNinetySixBytesOfPaddedWords) {
  TScriptFileHeader h = TScriptFileHeader::Standard();
  // Three rows of 30 characters, each with a carriage return and a line feed, make 3 * 32 = 96
  // bytes.
  EXPECT_EQ(std::string(h.bytes),
            "MEVOK_ACCESSIBLE_FILE_0001____\r\n"
            "READABLE_WRITEABLE____________\r\n"
            "MEMORYCARD_0001_______________\r\n");
  // The zero after the 96 bytes is not part of the header but lets the array be used as a C
  // string, as above.
  EXPECT_EQ(h.bytes[96], '\0');

  // The first 21 characters decide, with exact case. A file shorter than 96 bytes passes if it has
  // them, one letter less fails, and a zero byte ends the comparison text early.
  struct {
    std::string content;
    bool valid;
  } cases[] = {
      {"MEVOK_ACCESSIBLE_FILE", true},  // the rest is not examined
      {"MEVOK_ACCESSIBLE_FILE_9999 anything else" + std::string(100, '#'), true},
      {"MEVOK_ACCESSIBLE_FIL", false},
      {std::string("MEVOK_ACCESSIBLE\0_FILE", 22), false},  // cut at the zero byte
      {"mevok_accessible_file", false},
      {"", false},
  };
  for (const auto& c : cases) {
    WriteAll(files / "h.dat", c.content);
    auto in = TFileReader::Open((files / "h.dat").string());
    ASSERT_TRUE(in);
    EXPECT_EQ(TScriptFileHeader::ReadFrom(*in).valid, c.valid) << c.content;
  }
}

TEST_F(ScriptFiles, ResourceFilesCarryTheHeaderAndMapsMayLackIt) {
  // A map without a header is read from byte 0.
  url = (page / "stage.map").string();
  // The first four bytes are a little-endian integer: 01 00 00 80 is 0x80000001, or -2147483647.
  // The fifth is left over to test an incomplete read.
  WriteAll(page / "stage.map", std::string("\x01\x00\x00\x80\x07", 5));
  TValue r = Call(rreader, "_n_init", {});
  ASSERT_EQ(r.tag, vtNative);
  EXPECT_EQ(Call(rreader, "_n_readInt", {r}).i, -2147483647);
  EXPECT_EQ(Call(rreader, "_n_readInt", {r}).tag, vtNull) << "one byte was left";
  EXPECT_EQ(Call(rreader, "_n_read", {r}).tag, vtNull) << "and it was consumed";
  Call(rreader, "_n_close", {r});
  // A missing header is worth a warning even for a map, but the reading goes on.
  EXPECT_EQ(k.reporter.console, (std::vector<std::string>{"warning: not a mevok accessible"}));

  // After the writer it carries the header and is read from byte 96.
  TValue w = Call(rwriter, "_n_init", {});
  ASSERT_EQ(w.tag, vtNative);
  // The native returns what it stored, the low byte of 0x1FF, and not the argument.
  EXPECT_EQ(Call(rwriter, "_n_write", {w, TValue::Int(0x1FF)}).i, 0xFF);
  EXPECT_EQ(Call(rwriter, "_n_writeInt", {w, TValue::Int(-2)}).i, -2);
  Call(rwriter, "_n_close", {w});
  std::string data = ReadAll(page / "stage.map");
  // After the 96 header bytes come FF for the single byte and FE FF FF FF for -2, 101 bytes in
  // all. Nothing of the former contents remains.
  EXPECT_EQ(data, std::string(TScriptFileHeader::Standard().bytes) + std::string("\xff\xfe\xff\xff\xff", 5));

  // The messages of the first reading are dropped so that the empty list at the end proves the
  // file now opens without a warning.
  k.reporter.console.clear();
  r = Call(rreader, "_n_init", {});
  ASSERT_EQ(r.tag, vtNative);
  EXPECT_EQ(Call(rreader, "_n_read", {r}).i, 0xFF);
  EXPECT_EQ(Call(rreader, "_n_readInt", {r}).i, -2);
  Call(rreader, "_n_close", {r});
  EXPECT_TRUE(k.reporter.console.empty());
}

TEST_F(ScriptFiles, FilesWithoutHeaderAreRefused) {
  url = "score.dat";  // relative to the page
  WriteAll(page / "score.dat", "plain data");
  // The refused _n_init gives back its receiver instead of a handle, so a marked receiver makes
  // the refusal visible.
  TValue self = Str("self");
  EXPECT_TRUE(Call(rreader, "_n_init", {}, self).SameBits(self));
  EXPECT_EQ(k.reporter.console,
            (std::vector<std::string>{"warning: not a mevok accessible", "not a valid file. read aborted"}));
  k.reporter.console.clear();
  EXPECT_TRUE(Call(rwriter, "_n_init", {}, self).SameBits(self));
  EXPECT_EQ(k.reporter.console,
            (std::vector<std::string>{"warning: not a mevok accessible", "not a valid file. not wrote"}));
  EXPECT_EQ(ReadAll(page / "score.dat"), "plain data");

  // ".map" must be the real file's extension, not a link's.
  fs::create_symlink(page / "score.dat", page / "alias.map");
  url = "alias.map";
  EXPECT_TRUE(Call(rwriter, "_n_init", {}, self).SameBits(self));
  EXPECT_EQ(ReadAll(page / "score.dat"), "plain data");
}

TEST_F(ScriptFiles, ResourceFilesMissingOrOutsideThePageAreRuntimeErrors) {
  url = "missing.map";
  // A missing file raises a runtime error, whereas a file with a wrong header just leaves messages
  // on the console.
  EXPECT_THROW(Call(rreader, "_n_init", {}), ERuntimeError);
  // The writer does not create a resource file that is not there, as the check after it confirms.
  EXPECT_THROW(Call(rwriter, "_n_init", {}), ERuntimeError);
  EXPECT_FALSE(fs::exists(page / "missing.map"));

  WriteAll(root / "other.map", "outside");
  fs::create_symlink(root / "other.map", page / "link.map");
  // The same outside file is named by its absolute path, by a relative path through the parent
  // folder, and by a link that lies inside the page.
  for (std::string outside : {(root / "other.map").string(), std::string("../other.map"), std::string("link.map")}) {
    url = outside;
    EXPECT_THROW(Call(rwriter, "_n_init", {}), ERuntimeError) << outside;
    EXPECT_THROW(Call(rreader, "_n_init", {}), ERuntimeError) << outside;
  }
  EXPECT_EQ(ReadAll(root / "other.map"), "outside");

  // A failed getURL cannot hand over the file of the previous call.
  WriteAll(page / "ok.map", "x");
  url = "ok.map";
  TValue r = Call(rreader, "_n_init", {});
  Call(rreader, "_n_close", {r});
  // The snippet now stores no answer. The file ok.map still exists and was the last one named, so
  // a value left from the call before would open it instead of raising the error.
  gRuntime.host.runSnippet = [](const std::string&) {};
  EXPECT_THROW(Call(rreader, "_n_init", {}), ERuntimeError);
}

// --- Temporary files ---------------------------------------------------------

TEST_F(ScriptFiles, TempFileNamesKeepOnlyPlainCharacters) {
  gRuntime.tree.homeDir = (root / "home").string();
  fs::create_directories(root / "home");
  // The home folder's own path is cut off, and the separators and the dot vanish from the rest,
  // while letters, digits and the underscore stay. The prefix gen is put in front.
  EXPECT_EQ(TempFileName((root / "home" / "Usr" / "page_1.mevok").string(), "gen"),
            (root / "home" / "Temp" / "genUsrpage_1mevok").string());
  // The Temp folder did not exist before; asking for a name creates it.
  EXPECT_TRUE(fs::is_directory(root / "home" / "Temp"));
  // For a file outside the home folder an @ stands in front of game and the path above it does not
  // appear. The Shift-JIS character leaves no bytes of its own in the name.
  EXPECT_EQ(TempFileName((root / "game" / Sjis("面@1.mevok")).string(), "g_"),
            (root / "home" / "Temp" / "g_@game@1mevok").string());
}

}  // namespace
}  // namespace mevok::test
