#include "page_reconstruction.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <memory>

#include "compiler/compile_class.h"
#include "generator.h"
#include "host/file_lookup.h"
#include "host/paths.h"
#include "host/script_files.h"
#include "markup/markup_file.h"
#include "page_hash.h"
#include "runtime/msg.h"
#include "runtime/report.h"
#include "runtime/resource.h"
#include "runtime/class_record.h"

namespace mevok {

void TReconstructionPass::Visit(TResource* resource) {
  if (auto* g = dynamic_cast<TGenerator*>(resource)) {
    if (pass_ == 0)
      CreateObject(g);
    else
      SetUpObject(g);
  } else if (auto* global = dynamic_cast<TGlobalValue*>(resource)) {
    if (pass_ == 0 && !global->valueText.empty()) statements_.Add(global->name + "=" + global->valueText + ";");
  }
}

void TReconstructionPass::CreateObject(TGenerator* g) {
  TClassRecord* cls = g->ResolveClass();
  if (!cls) {
    ErrorReport(g->name + Msg(": Class") + g->className + Msg(" does not exist. Cannot create."), {}, false);
  } else if (!cls->compiled) {
    ConsolePrint(cls->name + Msg(" has not compiled yet. Cannot create Object."));
  } else {
    // Constructor arguments are not passed here.
    statements_.Add(g->name + "=new " + g->className + "();");
  }
}

void TReconstructionPass::SetUpObject(TGenerator* g) {
  // Only the objects that pass 0 created: the others were reported there.
  TClassRecord* cls = g->ResolveClass();
  if (!cls || !cls->compiled) return;
  const std::string& n = g->name;
  for (const std::string& s : g->FieldAssignments(cls)) statements_.Add(s);
  statements_.Add(n + ".setGenerator( getResource(\"" + g->FullName() + "\").getTObject() );");
  statements_.Add(n + ".onGenerate();");
  // Objects in sub-folders of usr.gen are made but not shown.
  if (g->parent && g->parent->FullName() == "usr.gen") {
    statements_.Add("if ($_design_mode==0) { appear(" + n + "); }else $chars.add(" + n + ");");
    statements_.Add("_n_refresh();");
  }
}

std::string ReconstructionFileName(const std::string& pagePath) {
  return ResolvePath(UniqueTempBaseName(pagePath, "i127_", gRuntime.tree.homeDir), TempDir()) + ".mevok";
}

namespace {

const std::string kHashLine = "$_hashCode=getPageHashCode()-(";

// The page hash as the signed value getPageHashCode gives; the literal
// 2147483648 does not exist, so the lowest value is spelled as a sum.
std::string CurrentPageHashLiteral() {
  int32_t hash = static_cast<int32_t>(PageHash(gRuntime.tree.currentPagePath));
  return hash == INT32_MIN ? std::string("-2147483647-1") : std::to_string(hash);
}

// Whether `text` (a start-up script read from its file) is whole and was
// built from the page as it is now: the hash it holds is the page's hash. A
// page edited since (an inst_ value, a global) is rebuilt, and so is a file
// cut short.
bool BuiltFromCurrentPage(const std::string& text) {
  if (!TMultiEvaluator::IsWhole(text)) return false;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(kHashLine, 0) == 0) {
      std::size_t end = line.find(')', kHashLine.size());
      return end != std::string::npos && line.substr(kHashLine.size(), end - kHashLine.size()) == CurrentPageHashLiteral();
    }
  return false;
}

// The bytes of the start-up script `file`; empty when it cannot be read.
std::string ReadScriptFile(const std::string& file) {
  std::ifstream in(LookupPath(file), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The statement list of the current page, stored as `file`. When the file
// cannot be written (Temp is full) that is reported and the page still starts
// from the text in memory.
std::string WriteReconstructionFile(const std::string& file) {
  ConsolePrint(Msg("Page Reconstruction"));
  TMultiEvaluator statements;
  // $_hashCode is 0 at run time exactly while the page is unchanged since now.
  statements.Add(kHashLine + CurrentPageHashLiteral() + ");");
  statements.Add("if (!$_design_mode) { for (p in $procs) p.kill();} $chars.clear();");
  if (TResource* usr = gRuntime.tree.root ? gRuntime.tree.root->Resolve("usr") : nullptr) {
    TReconstructionPass create(0, statements);
    usr->Accept(create);
    TReconstructionPass setUp(1, statements);
    usr->Accept(setUp);
  }
  int error = statements.SaveToFile(file);
  if (error != 0) ErrorReport(file + Msg(" could not be written: ") + std::strerror(error), {}, false);
  return statements.Text();
}

}  // namespace

void ReconstructPage() {
  std::string file = ReconstructionFileName(gRuntime.tree.currentPagePath);
  // Read once: the text checked is the text run. It is Shift-JIS, as written.
  std::string text = ReadScriptFile(file);
  if (!BuiltFromCurrentPage(text)) text = WriteReconstructionFile(file);
  // The class stays out of the short-name table, and it is compiled before it
  // gets its Src: a class file cached for a file that is rewritten within the
  // file-age resolution would otherwise be taken for the new text.
  bool aliasing = gRuntime.aliasRegistration;
  gRuntime.aliasRegistration = false;
  auto cls = std::make_unique<TClassRecord>("eval", "");
  gRuntime.aliasRegistration = aliasing;
  bool ok = CompileClassText(cls.get(), text, false);
  cls->src = file;
  if (!ok || !cls->compiled) {
    // A file that does not compile would be reused on every later call; the
    // next call writes it anew instead.
    ErrorReport(file + Msg(": Page Reconstruction failed to compile"), {}, false);
    std::remove(LookupPath(file).c_str());
    return;
  }
  RunBodyToEnd(cls.get(), cls->src);
}

}  // namespace mevok
