// The arithmetic the translated operations work out in registers: the
// integer and double operators by Arith, text order, and the markers of
// the operation loop's functions. For the operation loop's file alone.
#pragma once

#include "runtime/interp/translation/translated_ops.h"

#include <cmath>
#include <cstring>

namespace {

// Two numbers (integers or doubles) in tags as the reductions pack them.
constexpr uint32_t kBothNumbers = ~(CValue::kDouble << 4 | CValue::kDouble);

// strcmp's order of two texts (null: the empty text), as the comparisons
// order texts; texts that differ in their first byte, as most compared
// with a constant do, ordered without the call.
__attribute__((noinline)) int CompareTexts(const char* left, const char* right) {
    if (left == nullptr)
        left = "";
    const int first = static_cast<unsigned char>(left[0]) - static_cast<unsigned char>(right[0]);
    if (first != 0 || left[0] == '\0')
        return first;
    return std::strcmp(left + 1, right + 1);
}

// Whether a comparison (kArithEq to kArithGe) holds for strcmp's order.
inline int32_t ComparisonHolds(uint8_t arith, int order) {
    switch (arith) {
    case kArithEq: return order == 0;
    case kArithNe: return order != 0;
    case kArithLt: return order < 0;
    case kArithGt: return order > 0;
    case kArithLe: return order <= 0;
    default: return order >= 0;
    }
}

__attribute__((always_inline)) inline double AsDouble(const CValue& value) {
    return value.GetTag() == CValue::kDouble ? value.GetDouble() : value.GetInt();
}
}  // namespace

// The double arithmetic of each Arith, as CValue::UnifyOperands (the
// integer made a double) and CValue::DoubleOp work it out, on leftNumber and
// number: the labels prefix##Add to prefix##Mod leave a double in number and
// go to done; a division by zero (error 111) goes to generic. The
// comparisons (IEEE: NaN is unequal to everything) leave r.
#define TW_DOUBLE_ARITHMETIC(prefix, done, generic)                    \
    prefix##Add : number = leftNumber + number;                        \
    goto done;                                                         \
    prefix##Sub : number = leftNumber - number;                        \
    goto done;                                                         \
    prefix##Mul : number = leftNumber * number;                        \
    goto done;                                                         \
    prefix##Div : if (number == 0.0) goto generic;                     \
    number = leftNumber / number;                                      \
    goto done;                                                         \
    prefix##Mod : if (number == 0.0) goto generic;                     \
    number = std::fmod(leftNumber, number);                            \
    goto done;
#define TW_DOUBLE_COMPARISONS(prefix, done)                            \
    prefix##Eq : r = leftNumber == number;                             \
    goto done;                                                         \
    prefix##Ne : r = leftNumber != number;                             \
    goto done;                                                         \
    prefix##Lt : r = leftNumber < number;                              \
    goto done;                                                         \
    prefix##Gt : r = leftNumber > number;                              \
    goto done;                                                         \
    prefix##Le : r = leftNumber <= number;                             \
    goto done;                                                         \
    prefix##Ge : r = leftNumber >= number;                             \
    goto done;

// The integer result of one operator (an Arith's name) on a and b, as
// CValue::IntOp works it out; Div and Mod only for b other than 0.
#define TW_INT_Add(a, b) static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b))
#define TW_INT_Sub(a, b) static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b))
#define TW_INT_Mul(a, b) static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b))
#define TW_INT_Div(a, b) ((b) == -1 ? static_cast<int32_t>(0u - static_cast<uint32_t>(a)) : (a) / (b))
#define TW_INT_Mod(a, b) ((b) == -1 ? 0 : (a) % (b))
#define TW_INT_And(a, b) ((a) & (b))
#define TW_INT_Or(a, b) ((a) | (b))
#define TW_INT_Xor(a, b) ((a) ^ (b))
#define TW_INT_Shl(a, b) static_cast<int32_t>(static_cast<uint32_t>(a) << ((b) & 31))
#define TW_INT_Shr(a, b) ((a) >> ((b) & 31))
#define TW_INT_Eq(a, b) ((a) == (b))
#define TW_INT_Ne(a, b) ((a) != (b))
#define TW_INT_Lt(a, b) ((a) < (b))
#define TW_INT_Gt(a, b) ((a) > (b))
#define TW_INT_Le(a, b) ((a) <= (b))
#define TW_INT_Ge(a, b) ((a) >= (b))
#define TW_INT_LogicalAnd(a, b) ((a) != 0 && (b) != 0)
#define TW_INT_LogicalOr(a, b) ((a) != 0 || (b) != 0)
// each(name, divides, x, y, z) for every integer operator in Arith order,
// divides 1 for the two that refuse a zero divisor.
#define TW_INT_OPERATORS(each, x, y, z)                                                                    \
    each(Add, 0, x, y, z) each(Sub, 0, x, y, z) each(Mul, 0, x, y, z) each(Div, 1, x, y, z)                \
    each(Mod, 1, x, y, z) each(And, 0, x, y, z) each(Or, 0, x, y, z) each(Xor, 0, x, y, z)                 \
    each(Shl, 0, x, y, z) each(Shr, 0, x, y, z) each(Eq, 0, x, y, z) each(Ne, 0, x, y, z)                  \
    each(Lt, 0, x, y, z) each(Gt, 0, x, y, z) each(Le, 0, x, y, z) each(Ge, 0, x, y, z)                    \
    each(LogicalAnd, 0, x, y, z) each(LogicalOr, 0, x, y, z)

// The integer arithmetic of each Arith: the labels prefix##Add and so on
// leave r and go to done; a division by zero (error 111) goes to generic,
// whose handler raises it.
#define TW_INT_LABEL(name, divides, prefix, done, generic) \
    prefix##name : if (divides && b == 0) goto generic;    \
    r = TW_INT_##name(a, b);                               \
    goto done;
#define TW_INT_ARITHMETIC(prefix, done, generic) TW_INT_OPERATORS(TW_INT_LABEL, prefix, done, generic)

// The operator of a compound store (kArithAdd to kArithShr) on two
// integers into *r; false for a division by zero, which the store's own
// operations raise.
static __attribute__((always_inline)) inline bool CompoundIntegers(uint8_t arith, int32_t a, int32_t b, int32_t* r) {
#define TW_COMPOUND_CASE(name, divides, x, y, z)          \
    case kArith##name:                                    \
        if (divides && b == 0)                            \
            return false;                                 \
        *r = TW_INT_##name(a, b);                         \
        return true;
    switch (arith) {
        TW_INT_OPERATORS(TW_COMPOUND_CASE, 0, 0, 0)
    default: return false;
    }
#undef TW_COMPOUND_CASE
}

// GCC's global common subexpression elimination hoists loads and address
// computations across the computed jumps of the threaded loop below, which
// keeps more values live through every handler and spills them: without
// it each operation costs fewer instructions (as GCC's manual advises for
// computed gotos).
#if defined(__GNUC__) && !defined(__clang__)
#define TW_THREADED_LOOP __attribute__((optimize("no-gcse")))
#else
#define TW_THREADED_LOOP
#endif
// A label of the threaded loop that only rare operations reach (the
// general way, errors, misses). The compiler sees every label whose address
// is taken as equally likely behind each computed jump, so each handler
// weighs as much as the hottest in its register allocation and code
// placement. Marked, these paths weigh little there and leave the hot
// text.
#if defined(__GNUC__)
#define TW_COLD_PATH __attribute__((cold))
#else
#define TW_COLD_PATH
#endif
