#include "cmml.h"

#include <string>

#include "compiler/snippet.h"
#include "runtime/convert.h"
#include "runtime/hostobject.h"
#include "runtime/resource.h"
#include "runtime/class_record.h"
#include "runtime/string_body.h"
#include "markup_reader.h"

namespace mevok {

// The host object behind a CMML object's handle. Owned by its document.
class TCMMLHandle : public THostObject {
 public:
  TCMMLHandle(TCMMLDocument* document, TMarkupElement* element)
      : THostObject(THostKind::Other), document(document), element(element) {}
  const char* TypeName() const override { return "TSGML"; }

  TCMMLDocument* const document;
  TMarkupElement* const element;
};

TCMMLDocument::TCMMLDocument(std::unique_ptr<TMarkupElement> root) : root_(std::move(root)) {}

TCMMLDocument::~TCMMLDocument() = default;

TValue TCMMLDocument::HandleOf(TMarkupElement* element) {
  std::unique_ptr<TCMMLHandle>& h = handles_[element];
  if (!h) h = std::make_unique<TCMMLHandle>(this, element);
  return TValue::Native(h.get());
}

namespace {

TCMMLHandle* HandleArg(TValue* result, int i) { return dynamic_cast<TCMMLHandle*>(HostOf(*(result - i))); }

std::string TextArg(TValue* result, int i) { return TextOf(*(result - i)); }


void NativeGetTagName(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  if (TCMMLHandle* h = HandleArg(result, 1))
    SetString(result, h->element->TagName);
  else
    MoveInto(*result, TValue::Null());
}

void NativeGetAttr(TValue* result, int32_t argc, int32_t) {
  if (argc < 2) return;
  if (TCMMLHandle* h = HandleArg(result, 1))
    SetString(result, h->element->GetAttr(TextArg(result, 2)));
  else
    MoveInto(*result, TValue::Null());
}

void NativeSetAttr(TValue* result, int32_t argc, int32_t) {
  if (argc < 3) return;
  if (TCMMLHandle* h = HandleArg(result, 1)) h->element->SetAttr(TextArg(result, 2), TextArg(result, 3));
}

void NativeSetTagName(TValue* result, int32_t argc, int32_t) {
  if (argc < 2) return;
  if (TCMMLHandle* h = HandleArg(result, 1)) h->element->SetTagName(TextArg(result, 2));
}

void NativeAddSubItem(TValue* result, int32_t argc, int32_t) {
  if (argc < 2) return;
  TCMMLHandle* h = HandleArg(result, 1);
  if (!h) {
    MoveInto(*result, TValue::Null());
    return;
  }
  // A text the tag reader cannot use raises its error, which ends the process.
  std::unique_ptr<TMarkupElement> item = ParseTag("<" + TextArg(result, 2) + "/>");
  TMarkupElement* child = h->element->AddChild(std::move(item));
  Assign(*result, MakeCMMLObject(*h->document, child));
}

void NativeGetSubItems(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  TCMMLHandle* h = HandleArg(result, 1);
  if (!h) {
    MoveInto(*result, TValue::Null());
    return;
  }
  SetGlobal("$_tmp_cmml_list", TValue::Null());
  EvalReport("$_tmp_cmml_list=new Array();");
  // By index: the snippets run script code while we walk.
  for (size_t i = 0; i < h->element->Children.size(); ++i) {
    MakeCMMLObject(*h->document, h->element->Children[i].get());
    EvalReport("$_tmp_cmml_list.add($_tmp_cmml);");
  }
  TValue* list = GlobalCell("$_tmp_cmml_list");
  Assign(*result, list ? *list : TValue::Null());
}

}  // namespace

TValue MakeCMMLObject(TCMMLDocument& document, TMarkupElement* element) {
  SetGlobal("$_tmp_cmml", TValue::Null());
  SetGlobal("$_tmp_cmml2", document.HandleOf(element));
  EvalReport("$_tmp_cmml=new CMML($_tmp_cmml2);");
  TValue* made = GlobalCell("$_tmp_cmml");
  return made ? *made : TValue::Null();
}

TMarkupElement* ElementOfHandle(const TValue& handle) {
  auto* h = dynamic_cast<TCMMLHandle*>(HostOf(handle));
  return h ? h->element : nullptr;
}

void BindCMMLNatives(TClassRecord* cls) {
  if (!cls) return;
  RegisterNative(cls, "_n_getTagName", NativeGetTagName);
  RegisterNative(cls, "_n_getAttr", NativeGetAttr);
  RegisterNative(cls, "_n_setAttr", NativeSetAttr);
  RegisterNative(cls, "_n_setTagName", NativeSetTagName);
  RegisterNative(cls, "_n_addSubItem", NativeAddSubItem);
  RegisterNative(cls, "_n_getSubItems", NativeGetSubItems);
}

}  // namespace mevok
