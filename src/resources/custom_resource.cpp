#include "custom_resource.h"
#include "runtime/natives.h"

#include <algorithm>

#include "compiler/snippet.h"
#include "host/paths.h"
#include "markup/markup_message.h"
#include "markup/markup_path.h"
#include "resource_kinds.h"
#include "runtime/convert.h"
#include "runtime/msg.h"
#include "runtime/names.h"
#include "runtime/class_record.h"
#include "runtime/string_body.h"

namespace mevok {

namespace {

// Tags are looked up as resource names, so only a plain markup tag name may
// take part: a "." would walk the tree and a "$" would create a global.
bool IsPlainTagName(std::string_view tag) {
  return !tag.empty() &&
         std::all_of(tag.begin(), tag.end(), [](char c) { return IsAsciiNameChar(static_cast<unsigned char>(c)); });
}

TClassRecord* CustomClassOfTag(const std::string& tag) { return ClassNamed("classes.customres." + tag); }

// The class whose instance stands for a custom tag: its class in
// classes.customres, else the tag at the root (a top-level name or a short
// class name, as Ranking is). The full name comes first: short names compare
// ignoring case, so "page" would otherwise find classes.sys.Page.
TClassRecord* ObjectClassOfTag(const std::string& tag) {
  if (!IsPlainTagName(tag)) return nullptr;
  if (TClassRecord* c = CustomClassOfTag(tag)) return c;
  return ClassNamed(tag);
}

// The field of `name` in an instance of o's class, or nullptr.
TValue* FieldOf(TScriptObject* o, int32_t nameId) {
  TClassRecord* cls = o->Class();
  int i = cls->fieldNames.Find(nameId);
  return i >= 0 && i < cls->InstanceFieldCount() ? &o->Field(i) : nullptr;
}

}  // namespace

TCustomResource::TCustomResource(const TMarkupElement& element, const std::string& baseDir)
    : TResource(element.GetAttr("name"), markup_detail::ResolvePath(element.GetAttr("src"), baseDir)) {
  const std::string& tag = element.tagName;
  if (tag == "Ranking" && !element.GetAttr("browserURL").empty()) {
    ShowMarkupMessage(Msg("This page are created by older version of Mevok: Ranking on the Net disabled."));
    return;
  }
  TClassRecord* cls = ObjectClassOfTag(tag);
  if (!cls) return;
  TScriptObject* o = cls->NewInstance();
  Assign(scriptObj, TValue::Object(o));
  hasCustomObject_ = true;

  // The object's methods hand _generator to the natives to reach this resource.
  if (TValue* generator = FieldOf(o, kNameGenerator)) Assign(*generator, TValue::Native(this));
  for (const auto& child : element.children) {
    if (child->tagName != "resinst" || child->GetAttr("type") != "string") continue;
    if (TValue* field = FieldOf(o, Intern(child->GetAttr("name")))) SetString(field, child->GetAttr("value"));
  }
}

TScriptObject* TCustomResource::CustomObject() const {
  return hasCustomObject_ && scriptObj.tag == vtObject ? scriptObj.obj() : nullptr;
}

void TCustomResource::InitStep(TInitContext& context) {
  // Without a custom object nobody answers; counting whatever $_tmp_val2 held
  // before could stall or fail the whole initialization.
  if (!CustomObject()) return;
  SetGlobal("$_tmp_val1", scriptObj);
  SetGlobal("$_tmp_val2", TValue::Null());
  int status = EvalReport("$_tmp_val2=$_tmp_val1.onInit();");
  SetGlobal("$_tmp_val1", TValue::Int(0));
  if (status != kSnippetRan) {
    // onInit ended with an error (already reported): it cannot become ready.
    ++context.failed;
    return;
  }
  TValue* answer = GlobalCell("$_tmp_val2");
  switch (answer ? ToInt(*answer) : 0) {
    case 0:
    case 1:
      ++context.pending;
      break;
    case 2:
      ++context.done;
      break;
    case 3:
      ++context.failed;
      break;
    default:
      break;
  }
}

void TCustomResource::WriteTo(std::vector<std::string>& lines, const std::string&, int) {
  TScriptObject* o = CustomObject();
  if (!o) return;
  TClassRecord* cls = o->Class();
  TMarkupElement element(cls->name);
  element.SetAttr("name", name);
  element.SetAttr("src", src.empty() ? src : MakeRelative(src, gRuntime.tree.baseDir));
  int fields = std::min(cls->fieldNames.Count(), cls->InstanceFieldCount());
  for (int i = 0; i < fields; ++i) {
    TScriptObject* s = StringOf(o->Field(i));
    if (!s) continue;
    auto resinst = std::make_unique<TMarkupElement>("resinst");
    resinst->SetAttr("type", "string");
    resinst->SetAttr("name", cls->fieldNames.NameAt(i));
    resinst->SetAttr("value", std::string(StringText(s)));
    element.AddChild(std::move(resinst));
  }
  lines.push_back(element.Serialize(""));
}

void TCustomResource::ClearValues() {
  TResource::ClearValues();
  hasCustomObject_ = false;
}

std::unique_ptr<TResource> CreateCustomResource(const TMarkupElement& element, const std::string& baseDir) {
  if (!ObjectClassOfTag(element.tagName)) return nullptr;
  return std::make_unique<TCustomResource>(element, baseDir);
}

void RegisterCustomResourceKinds() { Tags().SetFallback(CreateCustomResource); }

}  // namespace mevok
