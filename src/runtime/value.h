// TValue: the 8-byte tagged script value, and the reference-counting rules.
//
// Byte 0 is the tag, bytes 1-3 are zero, bytes 4-7 the payload. Only vtObject
// values are counted. The three ways a slot changes are Retain (a copy was
// made), Release (a copy is dropped) and Assign (release old, copy, retain).
// A count of 0 does not free an object: its block is taken back the next time
// its class makes an instance, or by the collector.
#pragma once
#include <cstdint>
#include <cstring>

#include "lowheap.h"

namespace mevok {

enum TVType : uint8_t {
  vtNull = 0,
  vtInt = 1,
  vtFloat = 2,
  vtObject = 3,  // payload: a TScriptObject
  vtRef = 4,     // payload: another value slot
  vtNative = 5,  // payload: a THostObject
  vtError = 6,   // payload: error number
  vtUnset = 7,   // payload: name id of the unassigned field
};

struct TScriptObject;
class THostObject;

struct TValue {
  // The raw word lets copies move all 8 bytes at once; copying tag and payload
  // separately makes the processor stall on the partial stores.
  union {
    struct {
      uint8_t tag;
      uint8_t zero[3];
      union {
        int32_t i;
        float f;
        uint32_t ref;
      };
    };
    uint64_t raw;
  };

  static TValue Null() { return Make(vtNull, 0); }
  static TValue Int(int32_t n) { return Make(vtInt, static_cast<uint32_t>(n)); }
  static TValue Float(float x) {
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return Make(vtFloat, bits);
  }
  static TValue Object(TScriptObject* o) { return Make(vtObject, ToRef(o)); }
  static TValue Ref(TValue* slot) { return Make(vtRef, ToRef(slot)); }
  static TValue Native(const void* host) { return Make(vtNative, ToRef(host)); }
  static TValue Error(int32_t n) { return Make(vtError, static_cast<uint32_t>(n)); }
  static TValue Unset(int32_t nameId) { return Make(vtUnset, static_cast<uint32_t>(nameId)); }
  static TValue Make(uint8_t tag, uint32_t payload) {
    TValue v;
    v.raw = static_cast<uint64_t>(tag) | (static_cast<uint64_t>(payload) << 32);
    return v;
  }

  TScriptObject* obj() const { return FromRef<TScriptObject>(ref); }
  TValue* target() const { return FromRef<TValue>(ref); }
  bool SameBits(const TValue& o) const { return tag == o.tag && ref == o.ref; }
};
static_assert(sizeof(TValue) == 8, "a script value is 8 bytes");
static_assert(sizeof(TVType) == 1, "the tag is one byte");

// TScriptObject: a script object instance. The counted part of the header is
// refCount (-1 marks a free block), markCount (collector) and the class; the
// pool index lets a release to 0 tell the class pool where a reusable block is.
class TClassRecord;
struct TScriptObject {
  int32_t refCount;
  int32_t markCount;
  uint32_t cls;        // TClassRecord
  uint32_t poolIndex;  // position in the class's pool

  TClassRecord* Class() const { return FromRef<TClassRecord>(cls); }
  TValue* Fields() { return reinterpret_cast<TValue*>(this + 1); }
  TValue& Field(int i) { return Fields()[i]; }
  uint32_t Handle() const { return ToRef(this); }
};
static_assert(sizeof(TScriptObject) == 16);

// Slow path of Release: the count reached 0 (note the block as reusable) or
// went below 0 (runtime error "...:negative reference count ").
void ReleasedToZeroOrBelow(TScriptObject* o);

__attribute__((always_inline)) inline void Retain(const TValue& v) {
  if (v.tag == vtObject) ++v.obj()->refCount;
}

__attribute__((always_inline)) inline void Release(const TValue& v) {
  if (v.tag == vtObject) {
    TScriptObject* o = v.obj();
    if (--o->refCount <= 0) ReleasedToZeroOrBelow(o);
  }
}
// Release for teardown: a count that was already wrong stays at -1 and the
// teardown goes on.
void ReleaseQuietlyToZero(const TValue& v);
inline void ReleaseQuietly(const TValue& v) {
  if (v.tag == vtObject && v.obj()->refCount > 1)
    --v.obj()->refCount;
  else
    ReleaseQuietlyToZero(v);
}

// A reference (what `x += 1` or `x++` leaves as its value) stands for the value
// it refers to wherever a value is stored: a cell never keeps a reference,
// which could outlive the frame it points into.
inline const TValue& Stored(const TValue& v) { return v.tag == vtRef ? *v.target() : v; }

// dst := src with the counts kept right (src is retained before dst's old
// content is released, so assigning a slot to itself is safe).
inline void Assign(TValue& dst, const TValue& src) {
  const TValue& v = Stored(src);
  Retain(v);
  TValue old = dst;
  dst = v;
  Release(old);
}

// Release dst's content, then store v without retaining it (v's reference moves in).
inline void MoveInto(TValue& dst, const TValue& v) {
  TValue old = dst;
  dst = v;
  Release(old);
}

}  // namespace mevok
