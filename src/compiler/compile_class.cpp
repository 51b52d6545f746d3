#include "compile_class.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "classfile.h"
#include "context.h"
#include "host/file_lookup.h"
#include "host/paths.h"
#include "host/script_files.h"
#include "node_factory.h"
#include "runtime/msg.h"
#include "runtime/report.h"
#include "runtime/resource.h"
#include "runtime/class_record.h"
#include "syntax_tree.h"
#include "grammar.h"

namespace mevok {

TGrammar& Grammar() {
  static TGrammar* yup = [] {
    auto* y = new TGrammar();
    y->onCreateList = NodeClassFactory;
    return y;
  }();
  return *yup;
}

namespace {

void Report(const TClassRecord* cls, const std::string& text, int32_t offset) {
  ErrorReport(text, {{cls->src, std::to_string(offset), cls->FullName()}}, true);
}

// The contents of the open file fd, at most `size` bytes (its length by fstat).
std::string ReadWhole(int fd, off_t size) {
  std::string bytes(static_cast<std::size_t>(size), '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  bytes.resize(done);
  return bytes;
}

bool Before(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// Tries the stored class file; true when the class is compiled from it. At
// start-up this runs for every kernel class, and file-system calls are most
// of its cost: one stat of the source and one open of the class file.
bool TryClassFile(TClassRecord* cls) {
  std::string file = KnownTempDir() + "/" + ClassFileName(cls->src, gHomeDir);
  int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat cache;
  bool regular = fstat(fd, &cache) == 0 && S_ISREG(cache.st_mode);
  std::string bytes = regular ? ReadWhole(fd, cache.st_size) : std::string();
  close(fd);
  if (!regular) return false;

  // The stored time stamp has a resolution of two seconds: a source saved
  // again within that time would still match. A source not older than its
  // class file is compiled again.
  struct stat source;
  bool sourceAsNamed = stat(cls->src.c_str(), &source) == 0 && !S_ISDIR(source.st_mode);
  int32_t sourceAge = sourceAsNamed ? PackFileTime(static_cast<int64_t>(source.st_mtime)) : -1;
  // A source found only by the case-insensitive lookup is dated by that file.
  bool dated = sourceAsNamed || stat(LookupPath(cls->src).c_str(), &source) == 0;
  if (dated && !Before(source.st_mtim, cache.st_mtim)) return false;
  try {
    if (LoadClassFileBytes(cls, bytes, sourceAge)) return true;
  } catch (const std::exception&) {
    ConsolePrint(Msg("not a valid Class File"));
  }
  // What a failed load filled in is cleared before compiling from source.
  cls->Uncompile();
  cls->superclass = nullptr;
  return false;
}

void StoreClassFile(TClassRecord* cls) {
  std::string file = TempDir() + "/" + ClassFileName(cls->src, gHomeDir);
  try {
    SaveClassFile(cls, file);
  } catch (const std::exception& e) {
    // The cache only saves time: a class file that cannot be written is told, not fatal.
    ConsolePrint(std::string(e.what()));
  }
}

}  // namespace

bool CompileClassText(TClassRecord* cls, const std::string& text, bool report) {
  return CompileClassSource(cls, [&text] { return text; }, report);
}

bool CompileClassSource(TClassRecord* cls, const std::function<std::string()>& readText, bool report) {
  if (!cls->src.empty()) {
    ConsolePrint("Compiling " + MakeRelative(cls->src, gBaseDir));
    if (TryClassFile(cls)) return true;
  }
  std::string text;
  try {
    text = readText();
  } catch (const std::exception&) {
    // The source cannot be read (its reader has said why): the class fails.
    cls->compileFailed = true;
    return false;
  }
  TGrammar& yup = Grammar();
  std::unique_ptr<TTokenList> tokens = yup.Lex(std::string_view(text));
  tokens->RemoveKind("COMM");
  std::unique_ptr<TParseList> tree = yup.Parse(*tokens);
  // Text after a NUL byte would be dropped without a word: it is a syntax error there.
  bool nul = tokens->EndedAtNul();
  if (!tree || nul) {
    cls->compileFailed = true;
    if (report) {
      int32_t at = nul ? static_cast<int32_t>(text.find('\0')) : tokens->LastStartOffset();
      Report(cls, Msg("Syntax Error") + cls->src, at);
    }
    return false;
  }
  TContext context;
  context.rootResource = gRootResource;
  context.curClass = cls;
  context.sourceStart = tokens->SourceStart();
  cls->compileFailed = false;
  bool failed = false;
  try {
    if (auto* program = dynamic_cast<TSyntaxNodeBase*>(tree.get())) program->Compile(context);
  } catch (const std::exception& e) {
    cls->compileFailed = true;
    failed = true;
    if (report) Report(cls, e.what(), context.stmtPos);
  }
  tree.reset();
  tokens.reset();
  if (!failed && !cls->src.empty() && cls->compiled) StoreClassFile(cls);
  return !failed;
}

}  // namespace mevok
