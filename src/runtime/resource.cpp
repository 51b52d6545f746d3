/*
 * Keeps loaded resources in a tree, finds them by dotted name and passes initialization, saving,
 * marking and clearing down it. A list owns its children: tree-wide operations go to each child in
 * turn, and deleting the list deletes them. Script globals are leaves of the same tree; GlobalCell
 * reaches them through the root's Resolve, which can create a missing one under userGlobals.
 * Initialize repeats whole passes over the tree until nothing is pending.
 */
#include "resource.h"

#include <algorithm>

#include "class_record.h"
#include "collector.h"
#include "convert.h"
#include "errors.h"
#include "markup_escape.h"
#include "msg.h"
#include "names.h"
#include "report.h"
#include "runtime_state.h"
#include "string_body.h"

namespace mevok {


TResource::TResource(std::string name, std::string src)
    : THostObject(kKind), src(std::move(src)), name(std::move(name)) {}

// In a list the children are already gone here, as the derived destructor runs first, so the tree
// pointers below stay set while the children's onDestroy scripts run. The object's own script runs
// before its reference is dropped, and the cell is overwritten before the release so that it no
// longer names the object.
TResource::~TResource() {
  if (scriptObj.tag == vtObject) {
    if (gRuntime.host.runOnDestroy) gRuntime.host.runOnDestroy(scriptObj);
    TValue old = scriptObj;
    scriptObj = TValue::Int(0);
    ReleaseQuietly(old);
  }
  if (gRuntime.tree.root == this) gRuntime.tree.root = nullptr;
  if (gRuntime.tree.userGlobals == this) gRuntime.tree.userGlobals = nullptr;
}

std::string TResource::FullName() const {
  if (!parent || parent == gRuntime.tree.root) return name;
  return parent->FullName() + "." + name;
}

// For "classes.lang.Object" the child "classes" resolves "lang.Object", and so on. Aliases and new
// globals are tried just for a single segment asked of the root, after its own children, so a
// child hides an alias of the same name.
TResource* TResource::Resolve(std::string_view dotted) {
  if (dotted.empty()) return this;
  std::size_t dot = dotted.find('.');
  std::string_view segment = dotted.substr(0, dot);
  TResource* child = FindChild(segment);
  if (dot != std::string_view::npos) return child ? child->Resolve(dotted.substr(dot + 1)) : nullptr;
  if (this != gRuntime.tree.root || child) return child;
  if (TClassRecord* alias = FindAlias(segment)) return alias;
  if (!segment.empty() && segment[0] == '$' && gRuntime.tree.userGlobals) {
    if (TResource* g = gRuntime.tree.userGlobals->FindChild(segment)) return g;
    auto* g = new TGlobalValue(std::string(segment), "");
    gRuntime.tree.userGlobals->Add(g);
    return g;
  }
  return nullptr;
}

bool TResource::Initialize() {
  int previousDone = -1;
  for (;;) {
    TInitContext context;
    InitStep(context);
    if (context.failed > 0) {
      ConsolePrint(Msg("Initialization Failed"));
      throw ERuntimeError(Msg("Initialization Failed"));
    }
    // A pass that completes as many as the one before has made no progress: 5 done twice running
    // throws, while 5 and then 7 goes on. Starting from -1 lets the first pass through.
    if (context.done == previousDone) throw ERuntimeError(Msg("Recursive Inheritance"));
    previousDone = context.done;
    if (context.pending == 0) return true;
  }
}

void TResource::ClearValues() {
  if (scriptObj.tag == vtObject || scriptObj.tag == vtNative) scriptObj = TValue::Null();
}

void TResource::MarkValues() { MarkValue(scriptObj); }

void TResource::ListNames(std::vector<std::string>& lines, const std::string& path) { lines.push_back(path); }

TResourceList::~TResourceList() {
  // Children go first to last, each out of the list before its destructor
  // runs (an onDestroy script may look its siblings up). Taken from the back
  // of a reversed list, so that a list of a million children goes in linear
  // time; the siblings not yet destroyed are then seen last to first.
  std::reverse(children_.begin(), children_.end());
  while (!children_.empty()) {
    TResource* c = children_.back();
    children_.pop_back();
    delete c;
  }
}

void TResourceList::Add(TResource* child) {
  children_.push_back(child);
  child->parent = this;
  child->Attached(this);
}

TResource* TResourceList::FindChild(std::string_view name) {
  for (TResource* c : children_)
    if (SameName(c->name, name)) return c;
  return nullptr;
}

TResource* TResourceList::Detach(TResource* child) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return nullptr;
  children_.erase(it);
  child->parent = nullptr;
  return child;
}

// Detach gives nullptr for a resource that is not a child, and deleting that does nothing.
void TResourceList::Remove(TResource* child) { delete Detach(child); }

void TResourceList::InitStep(TInitContext& context) {
  // Indexed because a global's snippet can create another global, growing a list in mid-loop;
  // iterators would then be invalid, while an index still reaches the new child.
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->InitStep(context);
}

void TResourceList::WriteTo(std::vector<std::string>& lines, const std::string& indent, int flag) {
  lines.push_back(indent + "<resourcelist name=\"" + EscapeAttr(name) + "\">");
  for (TResource* c : children_) c->WriteTo(lines, indent + " ", flag);
  lines.push_back(indent + "</resourcelist>");
}

void TResourceList::ClearValues() {
  TResource::ClearValues();
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->ClearValues();
}

void TResourceList::MarkValues() {
  TResource::MarkValues();
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->MarkValues();
}

void TResourceList::SweepValues() {
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->SweepValues();
}

void TResourceList::ListNames(std::vector<std::string>& lines, const std::string& path) {
  lines.push_back(path.empty() ? "<root>" : path);
  for (TResource* c : children_) c->ListNames(lines, path.empty() ? c->name : path + "." + c->name);
}

void TResourceList::Accept(TResourceIterator& visitor) {
  visitor.Visit(this);
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->Accept(visitor);
}

TGlobalValue::TGlobalValue(std::string name, std::string valueText)
    : TResource(std::move(name), ""), valueText(std::move(valueText)) {
  // The parameter has been moved from, so the member supplies the name.
  value = TValue::Unset(Intern(this->name));
}

TGlobalValue::~TGlobalValue() {
  TValue old = value;
  value = TValue::Null();
  ReleaseQuietly(old);
}

void TGlobalValue::InitStep(TInitContext& context) {
  ++context.done;
  // A "$n" with text 12 runs "$n=12;". This happens on each pass of Initialize, so the assignment
  // can be repeated.
  if (!valueText.empty() && gRuntime.host.runSnippet) gRuntime.host.runSnippet(name + "=" + valueText + ";");
}

// Gives text that InitStep can put after "=": the integer 12 becomes 12, and the string abc gains
// quotes. Other kinds of value give empty text, which InitStep skips.
std::string GlobalValueText(const TValue& v) {
  if (v.tag == vtInt) return std::to_string(v.i);
  if (TScriptObject* s = StringOf(v)) return "\"" + std::string(StringText(s)) + "\"";
  return "";
}

void TGlobalValue::WriteTo(std::vector<std::string>& lines, const std::string& indent, int) {
  TValue* cell = GlobalCell(name);
  lines.push_back(indent + "<globalvalue name=\"" + EscapeAttr(name) + "\" value=\"" +
                  EscapeAttr(cell ? GlobalValueText(*cell) : "") + "\"/>");
}

void TGlobalValue::ClearValues() {
  TResource::ClearValues();
  if (value.tag == vtObject || value.tag == vtNative) value = TValue::Null();
}

void TGlobalValue::MarkValues() {
  TResource::MarkValues();
  MarkValue(value);
}

TValue* GlobalCell(std::string_view name) {
  if (name.empty() || name[0] != '$' || !gRuntime.tree.root) return nullptr;
  TResource* r = gRuntime.tree.root->Resolve(name);
  return r ? r->GetValueCell() : nullptr;
}

// Without a cell, as before a root exists, the value is dropped without an error.
void SetGlobal(std::string_view name, const TValue& value) {
  if (TValue* cell = GlobalCell(name)) Assign(*cell, value);
}

}  // namespace mevok
