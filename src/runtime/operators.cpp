/*
 * Carries out the arithmetic, comparison, logical and type-test operators on script values. The
 * left cell is overwritten in place, while an object on the right either gives up its reference or
 * passes it to the left cell. Arith and Compound choose by the left tag first, then the right;
 * numeric work goes through helpers that throw ERuntimeError before the cell is written, so a
 * failed calculation leaves the operands as they were.
 */
#include "operators.h"

#include <cmath>
#include <cstdint>
#include <string_view>

#include "convert.h"
#include "errors.h"
#include "msg.h"
#include "class_record.h"
#include "string_body.h"

namespace mevok {

namespace {

[[noreturn]] void Fail(const char* message) { throw ERuntimeError(Msg(message)); }

// Stores a float result, raising the errors the x87 unit would raise.
TValue FloatResult(double x) {
  // Arithmetic runs in double and is checked after narrowing: 1e30 * 1e30 is finite as a double
  // but infinite as a float, so it raises the overflow error.
  if (std::isnan(x)) Fail("Invalid floating point operation");
  float f = static_cast<float>(x);
  if (std::isinf(f)) Fail("Floating point overflow");
  return TValue::Float(f);
}

double FloatArith(TArithOp op, double a, double b) {
  switch (op) {
    case TArithOp::Add: return a + b;
    case TArithOp::Sub: return a - b;
    case TArithOp::Mul: return a * b;
    default:
      if (b == 0) {
        if (a == 0) Fail("Invalid floating point operation");
        Fail("Floating point division by zero");
      }
      return a / b;
  }
}

int64_t Trunc64(double x) {
  // The negated test also catches NaN, and the limit lies just below 2^63, so the cast is always
  // defined.
  if (!(std::fabs(x) < 9.2e18)) Fail("Invalid floating point operation");
  return static_cast<int64_t>(std::trunc(x));
}

// The remainder takes the sign of a (-7 mod 3 is -1) and keeps only its low 32 bits: 5000000000
// mod 6000000000 gives 705032704. Divisor -1 is answered directly because the smallest int64_t %
// -1 overflows.
TValue Mod64(int64_t a, int64_t b) {
  if (b == 0) Fail("Division by zero");
  if (b == -1) return TValue::Int(0);
  return TValue::Int(static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(a % b))));
}

// Add, Sub and Mul wrap modulo 2^32 through unsigned arithmetic, since signed overflow is
// undefined.
TValue IntArith(TArithOp op, int32_t a, int32_t b) {
  uint32_t ua = static_cast<uint32_t>(a), ub = static_cast<uint32_t>(b);
  switch (op) {
    case TArithOp::Add: return TValue::Int(static_cast<int32_t>(ua + ub));
    case TArithOp::Sub: return TValue::Int(static_cast<int32_t>(ua - ub));
    case TArithOp::Mul: return TValue::Int(static_cast<int32_t>(ua * ub));
    case TArithOp::Div:
      if (b == 0) Fail("Division by zero");
      // Must precede a % b, which overflows for -2147483648 and -1; here that quotient wraps back
      // to -2147483648.
      if (b == -1) return TValue::Int(static_cast<int32_t>(0u - ua));
      // An exact quotient stays an integer, any other becomes a float: 6 / 2 gives Int 3, 7 / 2
      // gives Float 3.5.
      if (a % b == 0) return TValue::Int(a / b);
      return FloatResult(static_cast<double>(a) / static_cast<double>(b));
    case TArithOp::Mod: return Mod64(a, b);
  }
  return TValue::Null();
}

bool IsNumber(const TValue& v) { return v.tag == vtInt || v.tag == vtFloat; }

// l := a new string of text(l) + text(r) (r's text left out when null or unset).
void Concat(TValue& l, const TValue& r, bool dropEmpty) {
  TScriptObject* s;
  bool rightAddsNothing = dropEmpty && (r.tag == vtNull || r.tag == vtUnset);
  if (TScriptObject* ls = StringOf(l)) {
    s = MakeStringAppended(ls, rightAddsNothing ? std::string_view() : TTextOf(r).View());
  } else if (rightAddsNothing) {
    s = MakeString(TTextOf(l).View());
  } else {
    s = MakeString(TTextOf(l).View(), TTextOf(r).View());
  }
  // Counts the reference that cell l is about to hold; both texts have been read by now, so l's
  // old value may go.
  ++s->refCount;
  MoveInto(l, TValue::Object(s));
}

}  // namespace

// With a number on the left, Add with an object joins the texts, while other operators leave l
// unchanged and just release r. A right side that is neither number nor object also leaves l
// unchanged.
void Arith(TArithOp op, TValue& l, const TValue& r) {
  if (l.tag == vtInt || l.tag == vtFloat) {
    if (IsNumber(r)) {
      if (op == TArithOp::Mod) {
        if (l.tag == vtInt && r.tag == vtInt) {
          l = Mod64(l.i, r.i);
        } else {
          // Mixed or float operands are cut toward zero first, so 7.9 mod 4 is 7 mod 4 = 3.
          int64_t a = l.tag == vtInt ? l.i : Trunc64(l.f);
          int64_t b = r.tag == vtInt ? r.i : Trunc64(r.f);
          l = Mod64(a, b);
        }
      } else if (l.tag == vtInt && r.tag == vtInt) {
        l = IntArith(op, l.i, r.i);
      } else {
        l = FloatResult(FloatArith(op, ToFloat(l), ToFloat(r)));
      }
      return;
    }
    if (r.tag == vtObject) {
      if (op == TArithOp::Add) {
        Concat(l, r, false);
      }
      Release(r);
    }
    return;
  }
  if (l.tag == vtObject) {
    if (op == TArithOp::Add) Concat(l, r, true);
    Release(r);
    return;
  }
  // null, ref, native, error, unset on the left: the result is R, negated for sub.
  TValue v = r;
  // Null minus 5 therefore gives -5. R's reference moves into l, so nothing is released here.
  if (op == TArithOp::Sub) {
    if (v.tag == vtInt) v.i = static_cast<int32_t>(0u - static_cast<uint32_t>(v.i));
    else if (v.tag == vtFloat) v.f = -v.f;
  }
  l = v;
}

void CompareOp(TCompareOp op, TValue& l, const TValue& r) {
  float d = Compare(l, r);
  bool result = false;
  switch (op) {
    case TCompareOp::GT: result = d > 0; break;
    case TCompareOp::GTE: result = d >= 0; break;
    case TCompareOp::LT: result = d < 0; break;
    case TCompareOp::LTE: result = d <= 0; break;
    case TCompareOp::EQ: result = d == 0; break;
    case TCompareOp::NEQ: result = d != 0; break;
  }
  // The result is stored before the releases, since Release can throw and l must not still hold a
  // reference already given up. LogicalNot and IsInstance keep the same order, but store an Int
  // instead of a Float.
  TValue old = l;
  l = TValue::Float(result ? 1.0f : 0.0f);
  Release(old);
  Release(r);
}

void LogicalNot(TValue& v) {
  TValue old = v;
  v = TValue::Int(Truth(old) ? 0 : 1);
  Release(old);
}

// The smallest int wraps to itself; values other than numbers stay unchanged.
void Negate(TValue& v) {
  if (v.tag == vtInt)
    v = TValue::Int(static_cast<int32_t>(0u - static_cast<uint32_t>(v.i)));
  else if (v.tag == vtFloat)
    v = TValue::Float(-v.f);
}

void IsInstance(TValue& v, const TClassRecord* cls) {
  TValue old = v;
  bool is = old.tag == vtObject && cls && old.obj()->Class()->IsSubclassOf(cls);
  v = TValue::Int(is ? 1 : 0);
  Release(old);
}

namespace {
// Unlike Arith, this never joins texts: a number or object in t stays when r is an object, whose
// reference is dropped.
void Compound(TValue& t, const TValue& r, bool add) {
  if (t.tag == vtInt || t.tag == vtFloat) {
    if (t.tag == vtInt && r.tag == vtInt) {
      uint32_t a = static_cast<uint32_t>(t.i), b = static_cast<uint32_t>(r.i);
      t = TValue::Int(static_cast<int32_t>(add ? a + b : a - b));
    } else if (IsNumber(r)) {
      double a = ToFloat(t), b = ToFloat(r);
      t = FloatResult(add ? a + b : a - b);
    } else if (r.tag == vtObject) {
      Release(r);
    }
    return;
  }
  if (t.tag == vtObject) {
    Release(r);
    return;
  }
  // Any other tag: the cell takes R (R's reference moves into it).
  t = r;
}
}  // namespace

void CompoundAdd(TValue& t, const TValue& r) { Compound(t, r, true); }
void CompoundSub(TValue& t, const TValue& r) { Compound(t, r, false); }

}  // namespace mevok
