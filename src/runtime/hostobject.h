// THostObject: base of every host object a vtNative value can refer to (string
// bodies, element lists, processes, hash tables, class records, resources ...).
// Instances live in the low heap; construction marks the address as a live host
// object so that a reference made up by a script (TObject(n)) is checked before
// use, and `Kind` lets natives check the type without RTTI on the hot path.
#pragma once
#include <cstdint>

#include "lowheap.h"
#include "value.h"

namespace mevok {

enum class THostKind : uint8_t {
  Other,
  String,       // TStringBody
  ElementList,  // TElementList
  Process,      // TProcess
  HashTable,    // TAbstractHashtable
  Resource,     // TResource and its kinds
  Picture,      // TPanelPicture (graphics)
};

class THostObject : public TLowHeapObject {
 public:
  explicit THostObject(THostKind kind) : kind_(kind) { MarkHostObject(this, true); }
  virtual ~THostObject() { MarkHostObject(this, false); }
  THostObject(const THostObject&) = delete;
  THostObject& operator=(const THostObject&) = delete;

  THostKind Kind() const { return kind_; }
  // Identifies the object while it lives (its low-heap address).
  uint32_t Handle() const { return ToRef(this); }
  // The text form of a vtNative value referring to this object.
  virtual const char* TypeName() const = 0;

 private:
  THostKind kind_;
};

// The live host object a value refers to, or nullptr.
__attribute__((always_inline)) inline THostObject* HostOf(const TValue& v) {
  if (v.tag != vtNative || !IsMarkedHostObject(v.ref)) return nullptr;
  return FromRef<THostObject>(v.ref);
}

// The live host object of type T (with kind K) a value refers to, or nullptr.
template <class T>
__attribute__((always_inline)) inline T* HostAs(const TValue& v) {
  THostObject* h = HostOf(v);
  return h && h->Kind() == T::kKind ? static_cast<T*>(h) : nullptr;
}

}  // namespace mevok
