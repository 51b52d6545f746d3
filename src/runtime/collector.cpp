#include "collector.h"

#include "class_record.h"
#include "interpreter.h"
#include "object.h"
#include "process.h"
#include "resource.h"
#include "runtime_state.h"

namespace mevok {


void MarkValue(const TValue& v) {
  if (v.tag == vtObject) MarkObject(v.obj());
}

void MarkObject(TScriptObject* o) {
  if (o->markCount > 0) {
    ++o->markCount;
    return;
  }
  // Set before the fields are walked, so a cycle leading back here only raises the count and the
  // recursion ends.
  o->markCount = 1;
  TClassRecord* c = o->Class();
  int32_t cache = -1;
  if (TFunction* hook = c->LookupMethod(kNameGcMark, &cache); hook && hook->IsScript()) {
    TProcess* p = CreateProcessFor(o, hook);
    {
      TKeepStepAllowance keep;
      Run(p, kStepBudget);
    }
    DestroyProcess(p);
  }
  int n = c->InstanceFieldCount();
  for (int i = 0; i < n; ++i) MarkValue(o->Field(i));
}

void SweepObject(TScriptObject* o) {
  if (gRuntime.collector.checking) {
    if (o->refCount < o->markCount - 1) {
      gRuntime.collector.checkLines.push_back(o->Class()->HandleText() + ":r=" + std::to_string(o->markCount - 1) +
                            ",f=" + std::to_string(o->refCount) + "," + std::to_string(o->Handle()));
    }
  } else if (o->markCount == 0) {
    DestroyObject(o);
  }
  o->markCount = 0;
}

namespace {

// Every unmarked object dies in this sweep, so references between them are
// dropped before any is destroyed: destroying one must not release another
// that is already free (a cycle would release its first member twice).
class TUnmarkedDetacher : public TResourceIterator {
 public:
  void Visit(TResource* r) override {
    auto* cls = dynamic_cast<TClassRecord*>(r);
    if (!cls) return;
    int n = cls->InstanceFieldCount();
    for (TScriptObject* o : cls->pool) {
      if (o->refCount < 0 || o->markCount != 0) continue;
      for (int i = 0; i < n; ++i) {
        TValue& f = o->Field(i);
        // Overwritten without a release, because the sweep itself frees the target.
        if (f.tag == vtObject && f.obj()->markCount == 0 && f.obj()->refCount >= 0) f = TValue::Null();
      }
    }
  }
};

// Every instance block in use (count 0 or more), class by class.
class TInstanceGatherer : public TResourceIterator {
 public:
  std::vector<TScriptObject*> objects;
  void Visit(TResource* r) override {
    if (auto* cls = dynamic_cast<TClassRecord*>(r))
      for (TScriptObject* o : cls->pool)
        if (o->refCount >= 0) objects.push_back(o);
  }
};

}  // namespace

void ClearValuesAndObjects(TResource* root) {
  if (!root) return;
  TInstanceGatherer gatherer;
  root->Accept(gatherer);
  root->ClearValues();
  DestroyTogether(gatherer.objects);
  // What the destructors stored in globals refers to freed blocks now.
  root->ClearValues();
}

void RunPass(bool checking) {
  gRuntime.collector.checking = checking;
  if (gRuntime.tree.root) gRuntime.tree.root->MarkValues();
  if (gRuntime.collector.rootProcess) MarkStack(gRuntime.collector.rootProcess);
  if (!checking && gRuntime.tree.root) {
    TUnmarkedDetacher detacher;
    gRuntime.tree.root->Accept(detacher);
  }
  if (gRuntime.tree.root) gRuntime.tree.root->SweepValues();
  gRuntime.collector.checking = false;
}

void Collect() {
  if (!gRuntime.collector.rootProcess) return;
  gRuntime.collector.checkLines.clear();
  RunPass(true);
  RunPass(false);
}

}  // namespace mevok
