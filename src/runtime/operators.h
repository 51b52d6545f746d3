// The value operators of the language, on stack slots. `l` is the left operand's
// slot, which receives the result; `r` is the right operand, whose reference is
// consumed.
#pragma once
#include "value.h"

namespace mevok {

class TClassRecord;

enum class TArithOp { Add, Sub, Mul, Div, Mod };
enum class TCompareOp { GT, GTE, LT, LTE, EQ, NEQ };

void Arith(TArithOp op, TValue& l, const TValue& r);
void CompareOp(TCompareOp op, TValue& l, const TValue& r);
void LogicalNot(TValue& v);
void Negate(TValue& v);
void IsInstance(TValue& v, const TClassRecord* cls);
// T op= R on the cell t; += never concatenates.
void CompoundAdd(TValue& t, const TValue& r);
void CompoundSub(TValue& t, const TValue& r);

}  // namespace mevok
