// TClassRecord: the run-time class record. It is a resource of the tree (so classes are
// found by dotted name) and holds the field names, the method table (a
// method's position is its slot), the class body, the instance pool and the
// value the class name evaluates to.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "function.h"
#include "names.h"
#include "resource.h"
#include "runtime_state.h"

namespace mevok {

class TClassRecord : public TResource {
 public:
  TClassRecord(std::string name, std::string src, std::string category = {});
  ~TClassRecord() override;
  const char* TypeName() const override { return "TRTTI"; }

  std::string category;
  TClassRecord* superclass = nullptr;
  int32_t instanceSize = -1;  // 12 + 8 x fields once the first instance exists
  TNameList fieldNames;
  std::vector<TFunction*> methods;
  std::unique_ptr<TCodeBlock> bodyCode;
  TValue classValue;
  std::vector<TScriptObject*> pool;
  bool compiled = false;
  bool compileFailed = false;
  bool aliased = false;
  int32_t instancesMade = 0;

  // Fields each instance of the current pool holds (fixed at the first instance).
  int32_t InstanceFieldCount() const { return instanceFields_; }
  // Bit (slot % 64) is set for the slots of _dead and _p: a script writing
  // such a slot bumps gRuntime.interpreter.dropEpoch (other slots may share a bit).
  bool WatchedField(uint32_t slot) const { return watchedFieldBits_ >> (slot & 63) & 1; }
  // Pool positions below this hold no reusable block.
  uint32_t poolLowWater = 0;
  // The block at this pool position may be reusable (its count fell to 0 or
  // it was destroyed): instance creation looks there first.
  void NoteReusable(uint32_t poolIndex) {
    uint32_t w = poolIndex / 64;
    if (w >= reusable_.size()) GrowReusable(w);
    uint64_t bit = uint64_t{1} << (poolIndex % 64);
    if (!(reusable_[w] & bit)) {
      reusable_[w] |= bit;
      reusableWords_[w / 64] |= uint64_t{1} << (w % 64);
      ++notedCount_;
    }
    if (poolIndex < poolLowWater) poolLowWater = poolIndex;
  }

  TValue* GetValueCell() override { return &classValue; }
  void InitStep(TInitContext& context) override;
  void WriteTo(std::vector<std::string>& lines, const std::string& indent, int flag) override;
  void MarkValues() override;
  void SweepValues() override;

  TFunction* LookupMethod(int32_t nameId, int32_t* cache) const;
  // The first slot whose function has that name, ignoring letter case.
  TFunction* FindMethod(std::string_view name) const;
  TFunction* FindMethod(int32_t nameId) const;
  int NamedSlot(std::string_view name) const;
  int NamedSlot(int32_t nameId) const;
  int MethodSlot(const TFunction* f) const;
  TFunction* MethodAt(int slot) const { return methods[slot]; }
  TFunction* ConstructorOf();
  TFunction* DestructorOf();
  // Object destruction's reading of DestructorOf's code (object.cpp): whether
  // it only hands a field to a native. Forgotten with the method table.
  struct TDestructorShape {
    const TCodeBlock* code = nullptr;  // the code it was read from; nullptr: not read
    TNativeFunction* native = nullptr;  // nullptr: any other destructor
    uint32_t field = 0;
  };
  TDestructorShape destructorShape;
  int LookupField(int32_t nameId, int32_t* cache) const { return fieldNames.Find(nameId, cache); }
  bool HasField(int32_t nameId) const { return fieldNames.Find(nameId) >= 0; }
  int FieldIndex(std::string_view name);
  void AddMethod(TFunction* f);
  void PutMethod(TFunction* f);
  void InheritMethods();
  void InheritFields();
  bool IsSubclassOf(const TClassRecord* d) const;
  TScriptObject* NewInstance();
  std::vector<TScriptObject*> LiveInstances() const;
  void Uncompile();
  std::string HandleText() const;

  // Pool bookkeeping used by instance creation and the collector.
  void FixInstanceSize();
  TScriptObject* TakeBlock();

 private:
  void DropMethods();
  TFunction* LastOfKind(TFunctionKind kind, TFunction*& cache, bool& known);
  // The first position at or after `from` noted as maybe reusable, or the pool's size.
  uint32_t NextNotedReusable(uint32_t from) const;
  void ForgetConstructors();  // the method table changed
  TFunction* ctorCache_ = nullptr;
  TFunction* dtorCache_ = nullptr;
  bool ctorKnown_ = false;
  bool dtorKnown_ = false;
  int32_t instanceFields_ = 0;
  uint64_t watchedFieldBits_ = 0;
  // One bit per pool position: noted as maybe reusable; and one bit per word
  // of those: that word has a bit set. Instance creation takes the lowest
  // reusable block without visiting the live ones.
  std::vector<uint64_t> reusable_;
  std::vector<uint64_t> reusableWords_;
  uint32_t notedCount_ = 0;  // bits set in reusable_
  void ClearNoted(uint32_t poolIndex);
  void GrowReusable(uint32_t word);
};

// The alias table: short class names -> class records, compared ignoring case
// (gRuntime.classes; whether new class records enter it is
// gRuntime.aliasRegistration).
TClassRecord* FindAlias(std::string_view name);
void AddAlias(std::string_view name, TClassRecord* cls);
void RemoveAlias(TClassRecord* cls);
// Empties the table: a new kernel's classes take the short names afresh.
void ForgetAliases();
// Every class record that exists, in or outside the resource tree (the
// class of a --script run, snippet classes).
std::vector<TClassRecord*>& AllClassRecords();

// The classes the runtime itself needs are gRuntime.core (runtime_state.h).

// The class record a dotted name resolves to from the root (aliases and short
// names included); nullptr for anything else or before there is a root.
TClassRecord* ClassNamed(std::string_view dottedName);

// Registers a native's entry point on the class's native declaration of that
// name; reports a message box and goes on when the class declares none.
// A leaf native (see TNativeFunction::leaf) is registered with TNativeUse::Leaf.
enum class TNativeUse { General, Leaf };
void RegisterNative(TClassRecord* cls, std::string_view nativeName, TNativeEntry entry,
                    TNativeUse use = TNativeUse::General);

}  // namespace mevok
