#include "generator.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string_view>

#include "compiler/compile_class.h"
#include "host/file_lookup.h"
#include "host/paths.h"
#include "host/script_files.h"
#include "markup/markup_file.h"
#include "markup/markup_path.h"
#include "page_hash.h"
#include "resource_kinds.h"
#include "runtime/convert.h"
#include "runtime/errors.h"
#include "runtime/function.h"
#include "runtime/interpreter.h"
#include "runtime/markup_escape.h"
#include "runtime/msg.h"
#include "runtime/names.h"
#include "runtime/object.h"
#include "runtime/process.h"
#include "runtime/report.h"
#include "runtime/class_record.h"
#include "markup/markup_element.h"

namespace mevok {

namespace {

constexpr std::string_view kConstPrefix = "const_";
constexpr std::string_view kInstPrefix = "inst_";
constexpr const char* kCrLf = "\r\n";
// Every creation statement runs in a subclass of Object.
constexpr const char* kSnippetHead = "extends classes.lang.Object;\r\n";

// Entries are "name=value"; names never hold "=".
std::string EntryName(const std::string& entry) { return entry.substr(0, entry.find('=')); }
std::string EntryValue(const std::string& entry) {
  std::size_t eq = entry.find('=');
  return eq == std::string::npos ? std::string() : entry.substr(eq + 1);
}

// The first entry whose name equals `name` ignoring case, or end().
std::vector<std::string>::const_iterator FindEntry(const std::vector<std::string>& list, std::string_view name) {
  for (auto it = list.begin(); it != list.end(); ++it)
    if (SameName(EntryName(*it), name)) return it;
  return list.end();
}

// The storage of a $ global that exists already. Unlike GlobalCell it never
// creates one: a generator going away must not add globals to the tree.
TValue* ExistingGlobalCell(const std::string& name) {
  if (name.empty() || name[0] != '$' || !gRuntime.tree.root) return nullptr;
  TResource* r = gRuntime.tree.root->FindChild(name);
  if (!r && gRuntime.tree.userGlobals) r = gRuntime.tree.userGlobals->FindChild(name);
  return r ? r->GetValueCell() : nullptr;
}

TGenerator* GeneratorOf(const TValue& v) { return dynamic_cast<TGenerator*>(HostAs<TResource>(v)); }

}  // namespace

// --- The resource kind --------------------------------------------------------

TGenerator::TGenerator(const TMarkupElement& e, const std::string& baseDir)
    : TResource(e.GetAttr("name"), markup_detail::ResolvePath(e.GetAttr("src"), baseDir)),
      className(e.GetAttr("classname")) {
  for (int i = 0; i < e.AttrCount(); ++i) {
    std::string name = e.AttrName(i);
    std::string value = e.AttrValue(i);
    // An empty value is no value: it would make an incomplete statement, and
    // the writers drop empty attributes anyway.
    if (value.empty()) continue;
    if (name.starts_with(kConstPrefix))
      consts.push_back(name.substr(kConstPrefix.size()) + "=" + value);
    else if (name.starts_with(kInstPrefix))
      insts.push_back(name.substr(kInstPrefix.size()) + "=" + value);
  }
}

TGenerator::~TGenerator() {
  if (TValue* cell = ExistingGlobalCell(name); cell && cell->tag == vtObject) {
    TScriptObject* o = cell->obj();
    TClassRecord* cls = o->Class();
    int field = cls->fieldNames.Find(kNameGenerator);
    if (field >= 0 && field < cls->InstanceFieldCount()) {
      TValue& link = o->Field(field);
      if (GeneratorOf(link) == this) {
        Assign(link, TValue::Null());
        ConsolePrint(Msg("TGenerator.Destroy :") + name + Msg(" matched."));
      } else {
        ConsolePrint(Msg("TGenerator.Destroy : ") + name + Msg(" UNmatched."));
      }
    }
  }
  // The hand-over global must not keep pointing at a generator that is gone.
  if (TValue* tmp = ExistingGlobalCell("$_tmp_gen"); tmp && GeneratorOf(*tmp) == this) Assign(*tmp, TValue::Null());
}

TClassRecord* TGenerator::ResolveClass() const {
  // An empty name would resolve to the root, a $ name to a global.
  if (className.empty() || className[0] == '$') return nullptr;
  return ClassNamed(className);
}

std::string TGenerator::ConstructorArguments(TClassRecord* cls) const {
  auto* ctor = dynamic_cast<TNormalFunction*>(cls->ConstructorOf());
  if (!ctor) return {};
  std::string args;
  for (std::size_t i = 0; i < ctor->argNames.size(); ++i) {
    auto it = FindEntry(consts, ctor->argNames[i]);
    std::string value = it == consts.end() ? std::string() : EntryValue(*it);
    if (i) args += ",";
    args += value.empty() ? "null" : value;
  }
  return args;
}

std::vector<std::string> TGenerator::FieldAssignments(TClassRecord* cls) const {
  std::vector<std::string> statements;
  for (const std::string& e : insts) {
    std::string field = EntryName(e);
    if (cls->HasField(Intern(field))) statements.push_back(name + "." + field + "=" + EntryValue(e) + ";");
  }
  return statements;
}

void TGenerator::InitStep(TInitContext& context) {
  if (state == kIdle) {
    TClassRecord* cls = ResolveClass();
    if (!cls) {
      state = kClassMissing;
      ErrorReport(Msg("Class") + className + Msg(" does not exist. Cannot create."), {}, false);
    } else if (!cls->compiled) {
      throw ERuntimeError(cls->name + Msg(" has not compiled yet. Cannot create Object."));
    } else {
      state = kStatementFailed;
      std::string code = kSnippetHead + name + "=new " + className + "(" + ConstructorArguments(cls) + ");" + kCrLf;
      if (EvalReport(code) == kSnippetRan) state = kCreated;
    }
  } else if (state == kCreated) {
    SetGlobal("$_tmp_gen", TValue::Native(this));
    if (TClassRecord* cls = ResolveClass()) {
      std::string code = kSnippetHead;
      for (const std::string& s : FieldAssignments(cls)) code += s + kCrLf;
      code += name + ".setGenerator($_tmp_gen);" + kCrLf;
      code += name + ".onGenerate();" + kCrLf;
      state = EvalReport(code) == kSnippetRan ? kIdle : kStatementFailed;
    }
  }
  switch (state) {
    case kIdle: ++context.done; break;
    case kCreated: ++context.pending; break;
    default: ++context.failed; break;
  }
}

void TGenerator::WriteTo(std::vector<std::string>& lines, const std::string&, int) {
  // The object may first store its current state into the generator.
  if (!name.empty()) EvalReport("if (" + name + ") " + name + ".onSaveToGen();");
  std::string line = "<generator className=\"" + EscapeAttr(className) + "\" name=\"" + EscapeAttr(name) + "\"";
  if (!src.empty()) line += " src=\"" + EscapeAttr(MakeRelative(src, gRuntime.tree.baseDir)) + "\"";
  for (const std::string& e : insts)
    line += " " + std::string(kInstPrefix) + EntryName(e) + "=\"" + EscapeAttr(EntryValue(e)) + "\"";
  for (const std::string& e : consts)
    line += " " + std::string(kConstPrefix) + EntryName(e) + "=\"" + EscapeAttr(EntryValue(e)) + "\"";
  lines.push_back(line + "/>");
}

void TGenerator::SetInst(const std::string& name, const std::string& value) {
  // Matched ignoring case, like every attribute name: an entry written
  // inst_MSG is the one that msg replaces, so no second spelling piles up.
  if (auto it = FindEntry(insts, name); it != insts.end()) insts.erase(it);
  if (!value.empty()) insts.push_back(name + "=" + value);
}

void RegisterGeneratorKind() {
  Tags().Register("generator", [](const TMarkupElement& e, const std::string& baseDir) -> std::unique_ptr<TResource> {
    return std::make_unique<TGenerator>(e, baseDir);
  });
}

}  // namespace mevok
