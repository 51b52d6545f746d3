#include "object.h"

#include <algorithm>

#include "convert.h"
#include "errors.h"
#include "interpreter.h"
#include "msg.h"
#include "process.h"
#include "report.h"
#include "class_record.h"
#include "stats.h"

namespace mevok {

void ReleasedToZeroOrBelow(TScriptObject* o) {
  if (o->refCount == 0) {
    o->Class()->NoteReusable(o->poolIndex);
    return;
  }
  o->refCount = -1;
  o->Class()->NoteReusable(o->poolIndex);
  throw ERuntimeError(TextOf(TValue::Object(o)) + Msg(":negative reference count "));
}

void ReleaseQuietly(const TValue& v) {
  try {
    Release(v);
  } catch (const ERuntimeError&) {
  }
}

void DestroyObject(TScriptObject* o) {
  TClassRecord* c = o->Class();
  if (TFunction* d = c->DestructorOf()) {
    TProcess* p = CreateProcessFor(o, d);
    int32_t allowance = gStepAllowance;
    Run(p, kStepBudget);
    gStepAllowance = allowance;
    DestroyProcess(p);
  }
  int n = c->InstanceFieldCount();
  for (int i = 0; i < n; ++i) {
    try {
      TValue old = o->Field(i);
      o->Field(i) = TValue::Null();
      Release(old);
    } catch (const ERuntimeError&) {
      ConsolePrint("Decref failed at " + c->Name + "." + c->fieldNames.NameAt(i));
      break;
    }
  }
  if (o->refCount != -1) --gStats.liveObjects;
  o->refCount = -1;
  o->markCount = 0;
  c->NoteReusable(o->poolIndex);
}

}  // namespace mevok
