// CMML objects: scripts read and build markup elements through instances of
// classes.lang.CMML, each holding a native handle of one element.
//
// A TCMMLDocument owns an element tree on the host side and the handles that
// CMML objects hold for its elements; handles die with their document, so a
// CMML object that outlives it finds a dead handle and its natives do nothing.
#pragma once
#include <memory>
#include <unordered_map>

#include "runtime/hostobject.h"
#include "runtime/value.h"
#include "markup/markup_element.h"

namespace mevok {

class TClassRecord;
class TCMMLDocument;

// The host object behind a CMML object's handle. Owned by its document.
class TCMMLHandle : public THostObject {
 public:
  TCMMLHandle(TCMMLDocument* document, TMarkupElement* element)
      : THostObject(THostKind::Other), document(document), element(element) {}
  const char* TypeName() const override { return "TSGML"; }

  TCMMLDocument* const document;
  TMarkupElement* const element;
};

class TCMMLDocument {
 public:
  explicit TCMMLDocument(std::unique_ptr<TMarkupElement> root);
  ~TCMMLDocument();
  TCMMLDocument(const TCMMLDocument&) = delete;
  TCMMLDocument& operator=(const TCMMLDocument&) = delete;

  TMarkupElement* Root() const { return root_.get(); }
  // The vtNative handle of an element of this document's tree, made on first use.
  TValue HandleOf(TMarkupElement* element);

 private:
  std::unique_ptr<TMarkupElement> root_;
  std::unordered_map<const TMarkupElement*, std::unique_ptr<TCMMLHandle>> handles_;
};

// The CMML object for an element of the document, made by the snippet
// "$_tmp_cmml=new CMML($_tmp_cmml2);". The value stays held by $_tmp_cmml
// until the next call; null when no object could be made.
TValue MakeCMMLObject(TCMMLDocument& document, TMarkupElement* element);

// The element a handle value refers to, or nullptr (not a handle, or its
// document is gone).
TMarkupElement* ElementOfHandle(const TValue& handle);

}  // namespace mevok
