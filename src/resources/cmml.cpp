/*
 * Hands markup elements to scripts: a document keeps one native handle per element, a snippet
 * wraps that handle in a CMML object, and ElementOfHandle leads from a handle back to its element.
 */
#include "cmml.h"

#include <string>

#include "compiler/snippet.h"
#include "runtime/convert.h"
#include "runtime/hostobject.h"
#include "runtime/resource.h"
#include "runtime/class_record.h"
#include "runtime/string_body.h"
#include "markup/markup_reader.h"

namespace mevok {

TCMMLDocument::TCMMLDocument(std::unique_ptr<TMarkupElement> root) : root_(std::move(root)) {}

TCMMLDocument::~TCMMLDocument() = default;

TValue TCMMLDocument::HandleOf(TMarkupElement* element) {
  // A new element gets an empty slot here, filled below; later calls reuse its handle.
  std::unique_ptr<TCMMLHandle>& h = handles_[element];
  if (!h) h = std::make_unique<TCMMLHandle>(this, element);
  return TValue::Native(h.get());
}

TValue MakeCMMLObject(TCMMLDocument& document, TMarkupElement* element) {
  // Cleared first, so that a failed snippet yields null and not the previous call's object.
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

}  // namespace mevok
