#include "compile_class.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include "class_bundle.h"
#include "classfile.h"
#include "compiler_state.h"
#include "snippet_cache.h"
#include "compile_stack.h"
#include "context.h"
#include "host/file_lookup.h"
#include "host/paths.h"
#include "host/script_files.h"
#include "node_factory.h"
#include "parser.h"
#include "runtime/msg.h"
#include "runtime/report.h"
#include "runtime/resource.h"
#include "runtime/sjis.h"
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

// A token kind as an author reads it: names, numbers and strings by what they
// are, every other kind as its own text in quotes.
std::string KindText(const std::string& kind) {
  if (kind == "SYMBOL") return Msg("a name");
  if (kind == "NUM") return Msg("a number");
  if (kind == "STRING") return Msg("a string");
  return "'" + kind + "'";
}

// The token text shown after "near": short, and on one line.
std::string NearText(const TToken* token) {
  if (!token) return Msg("the end of the file");
  std::string text = token->Text();
  constexpr std::size_t kShown = 24;
  if (text.size() > kShown) text = text.substr(0, kShown) + "...";
  return "'" + text + "'";
}

// "line:column" of a byte offset in the source, both from 1, columns counting
// characters.
std::string LineColumn(const char* source, const char* at) {
  int line = 1, column = 1;
  for (const char* c = source; c < at; ++c) {
    if (*c == '\n') {
      ++line;
      column = 1;
    } else if (*c != '\r') {
      if (IsSjisLead(static_cast<unsigned char>(*c)) && c + 1 < at) ++c;
      ++column;
    }
  }
  return std::to_string(line) + ":" + std::to_string(column);
}

// The innermost bracket opened before token `end` and not closed by then whose
// closing mark `closes` is one the grammar would take; null when none.
const TToken* UnclosedOpener(const TTokenList& tokens, int32_t end, const std::function<bool(const char*)>& closes) {
  static constexpr std::pair<const char*, const char*> kPairs[] = {{"(", ")"}, {"{", "}"}, {"[", "]"}};
  std::vector<const TToken*> open;
  for (int32_t i = 0; i < end; ++i) {
    const std::string& kind = tokens.Item(static_cast<size_t>(i))->Kind();
    for (const auto& [opener, closer] : kPairs) {
      if (kind == opener) open.push_back(tokens.Item(static_cast<size_t>(i)));
      if (kind == closer && !open.empty() && open.back()->Kind() == opener) open.pop_back();
    }
  }
  for (auto it = open.rbegin(); it != open.rend(); ++it)
    for (const auto& [opener, closer] : kPairs)
      if ((*it)->Kind() == opener && closes(closer)) return *it;
  return nullptr;
}

// What the grammar would have taken where the parse got furthest, in an
// author's words: a missing closing mark with the place of its opening one,
// a missing ';', an expression or a statement, else the few tokens it would
// take. Sets *offset to that place.
std::string SyntaxErrorDetail(TGrammar& grammar, TTokenList& tokens, int32_t* offset) {
  const int32_t index = tokens.FailureIndex();
  const TToken* at = index >= 0 ? tokens.Item(static_cast<size_t>(index)) : nullptr;
  if (at) {
    *offset = static_cast<int32_t>(at->Start() - tokens.SourceStart());
  } else if (tokens.Count() > 0) {
    *offset = static_cast<int32_t>(tokens.Item(tokens.Count() - 1)->End() - tokens.SourceStart());
  }
  const TFirst& expected = tokens.FailureExpected();
  auto expects = [&](const char* kind) {
    const TGrammarNode* rule = grammar.LexRule(kind);
    return rule && rule->rule_index >= 0 && rule->rule_index < 256 && expected.Has(static_cast<uint8_t>(rule->rule_index));
  };
  const std::string near = Msg(" near ") + NearText(at);
  const int32_t end = index >= 0 ? std::min<int32_t>(index, static_cast<int32_t>(tokens.Count())) : static_cast<int32_t>(tokens.Count());
  if (const TToken* opener = UnclosedOpener(tokens, end, expects)) {
    const char* closer = opener->Kind() == "(" ? ")" : opener->Kind() == "{" ? "}" : "]";
    return Msg("missing '") + closer + Msg("' to close the '") + opener->Kind() + Msg("' at ") +
           LineColumn(tokens.SourceStart(), opener->Start());
  }
  // A statement keyword fits where a whole statement does; a number only
  // where a value does.
  if (expects("while")) return Msg("expected a statement") + near;
  if (expects(";")) return Msg("expected ';' after the statement") + near;
  if (expects("NUM")) return Msg("expected an expression") + near;
  // Comments never reach the parser, although the grammar mentions them.
  std::vector<std::string> kinds;
  const TGrammarNode& lex = grammar.LexRoot();
  for (int k = 0; k < 256 && k < lex.Count(); ++k) {
    const std::string& name = lex.children[k].name;
    if (expected.Has(static_cast<uint8_t>(k)) && name != "COMM") kinds.push_back(KindText(name));
  }
  constexpr std::size_t kListed = 3;
  if (kinds.empty() || kinds.size() > kListed) return Msg("unexpected ") + NearText(at);
  std::string list;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    if (i > 0) list += i + 1 == kinds.size() ? Msg(" or ") : ", ";
    list += kinds[i];
  }
  return Msg("expected ") + list + near;
}

bool Before(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// When the player program itself last changed: a class file written before
// that holds code of an older compiler. Zero when it cannot be told.
const timespec& ProgramChanged() {
  static const timespec changed = [] {
    struct stat self;
    return stat("/proc/self/exe", &self) == 0 ? self.st_mtim : timespec{};
  }();
  return changed;
}

// Compiles the class from a class file's bytes, written at `written`: true
// when they are taken. The stored time stamp has a resolution of two
// seconds: a source saved again within that time would still match. A
// source not older than its class file is compiled again. `quiet`: a class
// file that is broken is not said to be so (a copy, the file itself comes next).
bool TryClassBytes(TClassRecord* cls, const timespec& written, std::string_view bytes, bool quiet) {
  struct stat source;
  bool sourceAsNamed = stat(cls->src.c_str(), &source) == 0 && !S_ISDIR(source.st_mode);
  int32_t sourceAge = sourceAsNamed ? PackFileTime(static_cast<int64_t>(source.st_mtime)) : -1;
  // A source found only by the case-insensitive lookup is dated by that file.
  bool dated = sourceAsNamed || stat(LookupPath(cls->src).c_str(), &source) == 0;
  if (dated && !Before(source.st_mtim, written)) return false;
  if (Before(written, ProgramChanged())) return false;
  try {
    if (LoadClassFileBytes(cls, bytes, sourceAge)) return true;
  } catch (const std::exception&) {
    if (!quiet) ConsolePrint(Msg("not a valid Class File"));
  }
  // What a failed load filled in is cleared before compiling from source.
  cls->Uncompile();
  cls->superclass = nullptr;
  return false;
}

// Tries the stored class file, first as the boot's bundle holds it; true
// when the class is compiled from it. At start-up this runs for every kernel
// class, and file-system calls are most of its cost: one stat of the source,
// and the bundle or one open of the class file.
bool TryClassFile(TClassRecord* cls) {
  std::string name = ClassFileName(cls->src, gRuntime.tree.homeDir);
  if (const TClassBundle::TEntry* copy = gCompiler.classFiles.Find(name);
      copy && TryClassBytes(cls, copy->written, copy->bytes, true)) {
    gCompiler.classFiles.Taken(name);
    return true;
  }
  std::string file = KnownTempDir() + "/" + name;
  int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat cache;
  bool regular = fstat(fd, &cache) == 0 && S_ISREG(cache.st_mode);
  std::string bytes = regular ? ReadWhole(fd, cache.st_size) : std::string();
  close(fd);
  if (!regular || !TryClassBytes(cls, cache.st_mtim, bytes, false)) return false;
  gCompiler.classFiles.TakenFromFile(name, cache.st_mtim, std::move(bytes));
  return true;
}

// The source as it is on disk now (found ignoring case); false when it is not there.
bool StatSource(const std::string& src, struct stat* st) {
  return stat(src.c_str(), st) == 0 || stat(LookupPath(src).c_str(), st) == 0;
}

bool SameFileVersion(const struct stat& a, const struct stat& b) {
  return a.st_ino == b.st_ino && a.st_dev == b.st_dev && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// Stores the class file of a class compiled from the source as it was at
// `read` (stat'ed just before its text was read). A source changed since then
// (edited during the compile) leaves no class file, so the next start compiles
// the new text; a change after this check makes the source newer than the
// class file, which TryClassFile refuses.
void StoreClassFile(TClassRecord* cls, const struct stat& read) {
  std::string file = TempDir() + "/" + ClassFileName(cls->src, gRuntime.tree.homeDir);
  try {
    SaveClassFile(cls, file, PackFileTime(static_cast<int64_t>(read.st_mtime)));
  } catch (const std::exception& e) {
    // The cache only saves time: a class file that cannot be written is told, not fatal.
    ConsolePrint(std::string(e.what()));
    return;
  }
  struct stat now;
  if (!StatSource(cls->src, &now) || !SameFileVersion(read, now)) std::remove(file.c_str());
}

// The first check of the token list that the text fails, as a syntax error
// message with its offset; empty when the text can be parsed.
std::string SyntaxErrorBeforeParsing(const TTokenList& tokens, const std::string& text, int32_t* at) {
  if (tokens.UnterminatedStringOffset() >= 0) {
    *at = tokens.UnterminatedStringOffset();
    return Msg("unterminated string");
  }
  // Text after a NUL byte would be dropped without a word: it is a syntax error there.
  if (tokens.EndedAtNul()) {
    *at = static_cast<int32_t>(text.find('\0'));
    return Msg("NUL byte in the text");
  }
  for (size_t i = 0; i < tokens.Count(); ++i) {
    const TToken* t = tokens.Item(i);
    if (t->Kind() == "STRING" && t->View().size() > kMaxStringBytes + 2) {
      *at = static_cast<int32_t>(t->Start() - tokens.SourceStart());
      return Msg("string constant too long: the limit is ") + std::to_string(kMaxStringBytes) + Msg(" bytes");
    }
  }
  return {};
}

struct TCompileOutcome {
  bool failed = false;
  std::string message;  // what to report when failed
  int32_t offset = 0;
};

// Lexes, parses and compiles the class text; the tree and tokens are gone
// when it returns.
TCompileOutcome CompileText(TClassRecord* cls, const std::string& text, std::vector<TTreeLookup>* lookups) {
  TCompileOutcome outcome;
  TGrammar& yup = Grammar();
  std::unique_ptr<TTokenList> tokens = yup.Lex(std::string_view(text));
  tokens->RemoveKind("COMM");
  std::string detail = SyntaxErrorBeforeParsing(*tokens, text, &outcome.offset);
  std::unique_ptr<TParseList> tree = detail.empty() ? yup.Parse(*tokens) : nullptr;
  if (!tree) {
    cls->compileFailed = true;
    outcome.failed = true;
    if (detail.empty() && tokens->NestingTooDeep()) {
      outcome.offset = tokens->LastStartOffset();
      detail = Msg("nested too deeply: the limit is ") + std::to_string(kMaxNestingLevels) +
               Msg(" levels of parentheses, calls, blocks or statements");
    } else if (detail.empty() && tokens->ListTooLong()) {
      outcome.offset = tokens->LastStartOffset();
      detail = Msg("too many statements or list items: the limit is ") + std::to_string(kMaxRepetitions) +
               Msg(" in one list");
    } else if (detail.empty()) {
      detail = SyntaxErrorDetail(yup, *tokens, &outcome.offset);
    }
    outcome.message = Msg("Syntax Error") + ": " + detail + (cls->src.empty() ? "" : Msg(" in ") + FileNameOf(cls->src));
    return outcome;
  }
  TContext context;
  context.rootResource = gRuntime.tree.root;
  context.curClass = cls;
  context.sourceStart = tokens->SourceStart();
  context.lookups = lookups;
  cls->compileFailed = false;
  try {
    if (auto* program = dynamic_cast<TSyntaxNodeBase*>(tree.get())) program->Compile(context);
  } catch (const std::exception& e) {
    cls->compileFailed = true;
    outcome.failed = true;
    outcome.message = e.what();
    outcome.offset = context.stmtPos;
  }
  return outcome;
}

}  // namespace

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

bool WrittenBeforeProgram(const struct stat& file) { return Before(file.st_mtim, ProgramChanged()); }

bool CompileClassText(TClassRecord* cls, const std::string& text, bool report) {
  return CompileClassSource(cls, [&text] { return text; }, report);
}

bool CompileClassSource(TClassRecord* cls, const std::function<std::string()>& readText, bool report) {
  if (!cls->src.empty()) {
    // The relative name only for a console that shows it: it is worked out
    // for every class at start-up.
    ConsolePrint("Compiling " + (ConsoleShowsPlayerLines() ? MakeRelative(cls->src, gRuntime.tree.baseDir) : cls->src));
    if (TryClassFile(cls)) return true;
  }
  struct stat read{};
  bool dated = !cls->src.empty() && StatSource(cls->src, &read);
  std::string text;
  try {
    text = readText();
  } catch (const std::exception&) {
    // The source cannot be read (its reader has said why): the class fails.
    cls->compileFailed = true;
    return false;
  }
  // A snippet (a class of no file) of the shipped grammar may have been compiled at an earlier start.
  const bool snippet = cls->src.empty() && Grammar().Shipped();
  if (snippet && gCompiler.snippets.Load(cls, text)) return true;
  std::vector<TTreeLookup> lookups;
  // Lexing, parsing, compiling and freeing the tree recurse as deep as the
  // text nests: they run on a stack sized for the deepest nesting allowed.
  TCompileOutcome outcome;
  RunOnCompileStack([&] { outcome = CompileText(cls, text, snippet ? &lookups : nullptr); });
  if (outcome.failed && report) Report(cls, outcome.message, outcome.offset);
  if (!outcome.failed && dated && cls->compiled) StoreClassFile(cls, read);
  if (!outcome.failed && snippet && cls->compiled) gCompiler.snippets.Keep(cls, text, std::move(lookups));
  return !outcome.failed;
}

}  // namespace mevok
