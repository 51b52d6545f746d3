#include "compile_class.h"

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
#include "runtime/rtti.h"
#include "syntax_tree.h"
#include "yup.h"

namespace mevok {

TYup& Grammar() {
  static TYup* yup = [] {
    auto* y = new TYup();
    y->OnCreateList = NodeClassFactory;
    return y;
  }();
  return *yup;
}

std::string TempFolder() { return TempDir(); }

namespace {

void Report(const TRTTI* cls, const std::string& text, int32_t offset) {
  ErrorReport(text, {{cls->Src, std::to_string(offset), cls->FullName()}}, true);
}

// Tries the stored class file; true when the class is compiled from it.
bool TryClassFile(TRTTI* cls) {
  std::string file = TempFolder() + "/" + ClassFileName(cls->Src, gHomeDir);
  if (!FileExists(file)) return false;
  // The stored time stamp has a resolution of two seconds: a source saved
  // again within that time would still match. A source not older than its
  // class file is compiled again.
  std::error_code ec1, ec2;
  auto sourceTime = std::filesystem::last_write_time(LookupPath(cls->Src), ec1);
  auto cacheTime = std::filesystem::last_write_time(file, ec2);
  if (!ec1 && !ec2 && sourceTime >= cacheTime) return false;
  try {
    if (LoadClassFile(cls, file)) return true;
  } catch (const std::exception&) {
    ConsolePrint(Msg("not a valid Class File"));
  }
  // What a failed load filled in is cleared before compiling from source.
  cls->Uncompile();
  cls->superclass = nullptr;
  return false;
}

void StoreClassFile(TRTTI* cls) {
  std::string file = TempFolder() + "/" + ClassFileName(cls->Src, gHomeDir);
  try {
    SaveClassFile(cls, file);
  } catch (const std::exception& e) {
    // The cache only saves time: a class file that cannot be written is told, not fatal.
    ConsolePrint(std::string(e.what()));
  }
}

}  // namespace

bool CompileClass(TRTTI* cls, const std::string& text, bool report) {
  return CompileClassFrom(cls, [&text] { return text; }, report);
}

bool CompileClassFrom(TRTTI* cls, const std::function<std::string()>& readText, bool report) {
  if (!cls->Src.empty()) {
    ConsolePrint("Compiling " + MakeRelative(cls->Src, gBaseDir));
    if (TryClassFile(cls)) return false;
  }
  std::string text;
  try {
    text = readText();
  } catch (const std::exception&) {
    // The source cannot be read (its reader has said why): the class fails.
    cls->compileFailed = true;
    return true;
  }
  TYup& yup = Grammar();
  std::unique_ptr<TLexList> tokens = yup.Lex(std::string_view(text));
  tokens->RemoveKind("COMM");
  std::unique_ptr<TResultList> tree = yup.Parse(*tokens);
  // Text after a NUL byte would be dropped without a word: it is a syntax error there.
  bool nul = tokens->EndedAtNul();
  if (!tree || nul) {
    cls->compileFailed = true;
    if (report) {
      int32_t at = nul ? static_cast<int32_t>(text.find('\0')) : tokens->LastStartOffset();
      Report(cls, Msg("Syntax Error") + cls->Src, at);
    }
    return true;
  }
  TContext context;
  context.RootResource = gRootResource;
  context.CurClass = cls;
  context.SourceStart = tokens->SourceStart();
  cls->compileFailed = false;
  bool failed = false;
  try {
    if (auto* program = dynamic_cast<TResList*>(tree.get())) program->Compile(context);
  } catch (const std::exception& e) {
    cls->compileFailed = true;
    failed = true;
    if (report) Report(cls, e.what(), context.StmtPos);
  }
  tree.reset();
  tokens.reset();
  if (!failed && !cls->Src.empty() && cls->compiled) StoreClassFile(cls);
  return failed;
}

}  // namespace mevok
