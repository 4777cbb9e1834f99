// Working out the number steps (see CNumberStep): typed for the kinds the
// names hold, then run on integers and doubles in registers. Part of the
// translated form: included by condition_truth.h after the integer
// steps' evaluator, whose arithmetic, misses and stand-aside it shares.
#pragma once

#include "runtime/interp/translation/interp_number_steps.h"

namespace {

// A value of the number steps: its kind is the step's, known when typed.
union CNumberSlot {
    int32_t i;
    double d;
};

// What the number steps give when they miss: the operations run instead.
constexpr uint32_t kNumberMissed = 0xFFFFFFFFu;

// The operation of steps stands aside for good: a store is its target
// again, a condition only goes on (as StoodAside).
inline void NumberStepsStandAside(const CTranslatedOp* op) {
    const_cast<CTranslatedOp*>(op)->kind =
        op->kind == CTranslatedOp::kNumberStore ? CTranslatedOp::kTarget : CTranslatedOp::kPush;
}

// The kind of a double step of integer kind iKind and operator arith
// (arithmetic or a comparison) whose operands are all doubles.
inline uint8_t PureDoubles(uint8_t iKind, uint8_t arith) {
    const uint8_t form = iKind == CNumberStep::kIBinary        ? CNumberStep::kPureBinary
                         : iKind == CNumberStep::kINameName     ? CNumberStep::kPureNameName
                         : iKind == CNumberStep::kINameConstant ? CNumberStep::kPureNameConstant
                         : iKind == CNumberStep::kIWithName     ? CNumberStep::kPureWithName
                                                                : CNumberStep::kPureWithConstant;
    const uint8_t place = arith <= kArithMod ? arith - kArithAdd : arith - kArithEq + (kArithMod - kArithAdd + 1);
    return static_cast<uint8_t>(CNumberStep::kPure + form * CNumberStep::kPureAriths + place);
}

// Types the steps from first on for the kinds their names hold now: each
// binary step on integers when both operands are, else on doubles (an
// integer operand converted) for arithmetic and comparisons; false for
// anything that is not typed here (a name holding no number, a bitwise or
// logical operator, "!" or "~" on a double, a condition whose value is a
// double), which the operations work out.
template <bool kCondition, class VariableAt>
__attribute__((noinline)) bool TypeNumberSteps(CNumberStep* first, const CTranslatedOp* op, VariableAt& variableAt) {
    bool doubles[kConditionDepth + 2];  // the kinds the values will have, top at n - 1
    int n = 0;
    // The kind a name holds: 0 an integer, 1 a double, -1 anything else.
    const auto held = [&](int32_t name) {
        const CVariable* variable = variableAt(op[name]);
        if (variable == nullptr)
            return -1;
        const uint32_t tag = variable->value.GetTag();
        return tag == CValue::kInt ? 0 : tag == CValue::kDouble ? 1 : -1;
    };
    // A binary step on operands of kinds left and right: its kind (given
    // as integers, iKind, and doubles, iKind + 1), and the kind it leaves.
    const auto binary = [&](CNumberStep* step, int left, int right, uint8_t iKind) {
        if (left < 0 || right < 0)
            return false;
        bool result = false;
        if (left == 0 && right == 0) {
            step->kind = iKind;
        } else if (step->arith >= kArithAdd && step->arith <= kArithMod) {
            result = true;
        } else if (step->arith < kArithEq || step->arith > kArithGe) {
            return false;
        }
        if (left != 0 || right != 0) {
            step->kind = static_cast<uint8_t>(iKind + 1);
            step->ints = static_cast<uint8_t>((left == 0 ? CNumberStep::kLeftInt : 0) |
                                              (right == 0 ? CNumberStep::kRightInt : 0));
            if (step->ints == 0)
                step->kind = PureDoubles(iKind, step->arith);
        }
        doubles[n++] = result;
        return true;
    };
    for (CNumberStep* step = first;; ++step) {
        bool typed = true;
        switch (step->form) {
        case CNumberStep::kName: {
            const int kind = held(step->name);
            typed = kind >= 0;
            step->kind = kind == 1 ? CNumberStep::kDName : CNumberStep::kIName;
            doubles[n++] = kind == 1;
            break;
        }
        case CNumberStep::kInt: step->kind = CNumberStep::kIConstant; doubles[n++] = false; break;
        case CNumberStep::kDouble: step->kind = CNumberStep::kDConstant; doubles[n++] = true; break;
        case CNumberStep::kBinary:
            n -= 2;
            typed = binary(step, doubles[n], doubles[n + 1], CNumberStep::kIBinary);
            break;
        case CNumberStep::kNameName:
            typed = binary(step, held(step->name), held(step->other), CNumberStep::kINameName);
            break;
        case CNumberStep::kNameInt: case CNumberStep::kNameDouble:
            typed = binary(step, held(step->name), step->form == CNumberStep::kNameDouble,
                           CNumberStep::kINameConstant);
            break;
        case CNumberStep::kWithName:
            --n;
            typed = binary(step, doubles[n], held(step->name), CNumberStep::kIWithName);
            break;
        case CNumberStep::kWithInt: case CNumberStep::kWithDouble:
            --n;
            typed = binary(step, doubles[n], step->form == CNumberStep::kWithDouble, CNumberStep::kIWithConstant);
            break;
        case CNumberStep::kNegate: step->kind = doubles[n - 1] ? CNumberStep::kDNegate : CNumberStep::kINegate; break;
        case CNumberStep::kNot: typed = !doubles[n - 1]; step->kind = CNumberStep::kINot; break;
        case CNumberStep::kComplement: typed = !doubles[n - 1]; step->kind = CNumberStep::kIComplement; break;
        default:  // kTruth
            step->kind = CNumberStep::kDone;
            step->ints = doubles[n - 1] ? 0 : CNumberStep::kLeftInt;
            typed = !(kCondition && doubles[n - 1]);
            if (typed)
                return true;
        }
        if (!typed) {
            first->kind = CNumberStep::kRetype;
            return false;
        }
    }
}

// The steps of pure doubles (see CNumberStep::kPure): each form with each
// operator, in the order of the kinds.
#define TW_PURE_FORMS(each) each(Binary) each(NameName) each(NameConstant) each(WithName) each(WithConstant)
#define TW_PURE_ARITHS(each, form) \
    each(form, Add) each(form, Sub) each(form, Mul) each(form, Div) each(form, Mod) each(form, Eq) each(form, Ne) \
    each(form, Lt) each(form, Gt) each(form, Le) each(form, Ge)
#define TW_PURE_ADDRESS(form, arith) &&p##form##arith,
#define TW_PURE_ADDRESSES(form) TW_PURE_ARITHS(TW_PURE_ADDRESS, form)

// The value of the number steps of op (a kNumberCondition or
// kNumberStore; kCondition: its value must be an integer) into out: its
// kind (CValue::kInt or kDouble), or kNumberMissed when a name holds
// another kind than the steps were typed for and they cannot be typed
// again for it, or a division is by zero (its handler raises it). Misses
// count as the integer steps' do. Out of line, as ConditionTruth is.
// bindEpoch is the interpreter's bind epoch, read into a register.
template <bool kCondition, class VariableAt>
__attribute__((noinline, flatten)) uint32_t NumberValue(const CTranslatedExpression* entry, const CTranslatedOp* op,
                                               VariableAt variableAt, const uint64_t* bindEpoch,
                                               CNumberSlot* out) {
    static const void* const kSteps[CNumberStep::kKinds] = {
        &&retype, &&iName, &&dName, &&iConstant, &&dConstant, &&iBinary, &&dBinary, &&iNameName, &&dNameName,
        &&iNameConstant, &&dNameConstant, &&iWithName, &&dWithName, &&iWithConstant, &&dWithConstant,
        &&iNegate, &&dNegate, &&iNot, &&iComplement, &&done,
        TW_PURE_FORMS(TW_PURE_ADDRESSES)
    };
    static const void* const kIntArith[kArithCount] = {
        &&missed, &&iArithAdd, &&iArithSub, &&iArithMul, &&iArithDiv, &&iArithMod, &&iArithAnd,
        &&iArithOr, &&iArithXor, &&iArithShl, &&iArithShr, &&iArithEq, &&iArithNe, &&iArithLt,
        &&iArithGt, &&iArithLe, &&iArithGe, &&iArithLogicalAnd, &&iArithLogicalOr, &&missed, &&missed,
    };
    static const void* const kDoubleArith[kArithCount] = {
        &&missed, &&dArithAdd, &&dArithSub, &&dArithMul, &&dArithDiv, &&dArithMod, &&missed,
        &&missed, &&missed, &&missed, &&missed, &&dArithEq, &&dArithNe, &&dArithLt,
        &&dArithGt, &&dArithLe, &&dArithGe, &&missed, &&missed, &&missed, &&missed,
    };
    CNumberStep* const first = const_cast<CNumberStep*>(entry->numberSteps.data()) + op->i;  // typed in place
    const CNumberStep* step = first;
    CNumberSlot values[kConditionDepth + 1];
    CNumberSlot* top = values;  // values[0] is never used
    const CVariable* variable;
    int32_t a, b, r;
    double leftNumber, number;
    // The bind epoch in a register: nothing in the steps changes it, but
    // a lookup (variableAt's slow way) may.
    uint64_t epoch = *bindEpoch;
    uint64_t differs;
    // The variable of the name at op[index], as variableAt finds it: its
    // two quick cases (bound under this epoch, plainly or as a block's
    // variable) against the epoch in hand, anything else its way. A
    // block's variable dropped since is found here too; its kind test
    // below (TagInUse) fails for it, so the steps are typed again, which
    // looks the name up the full way (and a variable bound plainly is never
    // dropped under the epoch that bound it).
#define TW_VARIABLE_AT(index)                                                                            \
    differs = op[index].stamp ^ epoch;                                                                  \
    if (__builtin_expect(differs == 0, 1)) {                                                            \
        variable = op[index].variable;                                                                  \
        if (variable == nullptr)                                                                        \
            __builtin_unreachable(); /* (a bound name's variable never is) */                           \
    } else if (differs == CTranslatedOp::kDroppableStamp) {                                             \
        variable = op[index].variable;                                                                  \
        if (variable == nullptr)                                                                        \
            __builtin_unreachable();                                                                    \
    } else {                                                                                            \
        variable = variableAt(op[index]);                                                               \
        epoch = *bindEpoch;                                                                             \
    }
    // An integer of a name into x; a name holding anything else, or a
    // block's variable dropped: typed again.
#define TW_INT_INTO(x, index)                                          \
    TW_VARIABLE_AT(index)                                             \
    if (variable == nullptr || variable->TagInUse() != CValue::kInt) \
        goto retypeNext;                                               \
    if (variable->value.GetTag() != CValue::kInt)                      \
        __builtin_unreachable(); /* (what TagInUse said) */            \
    x = variable->value.GetInt()
    // A number of a name into x as a double, the name holding an integer
    // when isInt, else a double.
#define TW_DOUBLE_INTO(x, index, isInt)                                                        \
    TW_VARIABLE_AT(index)                                                                     \
    if (variable == nullptr || variable->TagInUse() != ((isInt) ? CValue::kInt : CValue::kDouble)) \
        goto retypeNext;                                                                       \
    if (variable->value.GetTag() != ((isInt) ? CValue::kInt : CValue::kDouble))               \
        __builtin_unreachable(); /* (what TagInUse said) */                                    \
    x = (isInt) ? static_cast<double>(variable->value.GetInt()) : variable->value.GetDouble()
    // An operand in hand as a double, held as an integer when isInt.
#define TW_AS_DOUBLE(slot, isInt) ((isInt) ? static_cast<double>((slot).i) : (slot).d)
#define TW_NEXT_STEP()      \
    do {                    \
        ++step;             \
        goto* step->label;  \
    } while (0)
    goto* kSteps[step->kind];
retype:
    if (!TypeNumberSteps<kCondition>(first, op, variableAt))
        goto missed;
    for (CNumberStep* each = first;; ++each) {
        each->label = kSteps[each->kind];
        if (each->kind == CNumberStep::kDone)
            break;
    }
    epoch = *bindEpoch;
    goto* kSteps[step->kind];
iName:
    TW_INT_INTO(top[1].i, step->name);
    ++top;
    TW_NEXT_STEP();
dName:
    TW_DOUBLE_INTO(top[1].d, step->name, false);
    ++top;
    TW_NEXT_STEP();
iConstant:
    (++top)->i = step->i;
    TW_NEXT_STEP();
dConstant:
    (++top)->d = step->d;
    TW_NEXT_STEP();
iBinary:
    --top;
    a = top[0].i;
    b = top[1].i;
    goto* kIntArith[step->arith];
dBinary:
    --top;
    leftNumber = TW_AS_DOUBLE(top[0], step->ints & CNumberStep::kLeftInt);
    number = TW_AS_DOUBLE(top[1], step->ints & CNumberStep::kRightInt);
    goto* kDoubleArith[step->arith];
iNameName:
    TW_INT_INTO(a, step->name);
    TW_INT_INTO(b, step->other);
    ++top;
    goto* kIntArith[step->arith];
dNameName:
    TW_DOUBLE_INTO(leftNumber, step->name, step->ints & CNumberStep::kLeftInt);
    TW_DOUBLE_INTO(number, step->other, step->ints & CNumberStep::kRightInt);
    ++top;
    goto* kDoubleArith[step->arith];
iNameConstant:
    TW_INT_INTO(a, step->name);
    b = step->i;
    ++top;
    goto* kIntArith[step->arith];
dNameConstant:
    TW_DOUBLE_INTO(leftNumber, step->name, step->ints & CNumberStep::kLeftInt);
    number = step->d;
    ++top;
    goto* kDoubleArith[step->arith];
iWithName:
    a = top->i;
    TW_INT_INTO(b, step->name);
    goto* kIntArith[step->arith];
dWithName:
    leftNumber = TW_AS_DOUBLE(*top, step->ints & CNumberStep::kLeftInt);
    TW_DOUBLE_INTO(number, step->name, step->ints & CNumberStep::kRightInt);
    goto* kDoubleArith[step->arith];
iWithConstant:
    a = top->i;
    b = step->i;
    goto* kIntArith[step->arith];
dWithConstant:
    leftNumber = TW_AS_DOUBLE(*top, step->ints & CNumberStep::kLeftInt);
    number = step->d;
    goto* kDoubleArith[step->arith];
    // The operands of each pure form into leftNumber and number, top where
    // the result goes; then the operator on them (a division by zero: the
    // handler raises it).
#define TW_PURE_Binary()   \
    --top;                 \
    leftNumber = top[0].d; \
    number = top[1].d
#define TW_PURE_NameName()                          \
    TW_DOUBLE_INTO(leftNumber, step->name, false); \
    TW_DOUBLE_INTO(number, step->other, false);    \
    ++top
#define TW_PURE_NameConstant()                      \
    TW_DOUBLE_INTO(leftNumber, step->name, false); \
    number = step->d;                               \
    ++top
#define TW_PURE_WithName() \
    leftNumber = top->d;   \
    TW_DOUBLE_INTO(number, step->name, false)
#define TW_PURE_WithConstant() \
    leftNumber = top->d;       \
    number = step->d
#define TW_PURE_Add() top->d = leftNumber + number
#define TW_PURE_Sub() top->d = leftNumber - number
#define TW_PURE_Mul() top->d = leftNumber * number
#define TW_PURE_Div()  \
    if (number == 0.0) \
        goto missed;   \
    top->d = leftNumber / number
#define TW_PURE_Mod()  \
    if (number == 0.0) \
        goto missed;   \
    top->d = std::fmod(leftNumber, number)
#define TW_PURE_Eq() top->i = leftNumber == number
#define TW_PURE_Ne() top->i = leftNumber != number
#define TW_PURE_Lt() top->i = leftNumber < number
#define TW_PURE_Gt() top->i = leftNumber > number
#define TW_PURE_Le() top->i = leftNumber <= number
#define TW_PURE_Ge() top->i = leftNumber >= number
#define TW_PURE_LABEL(form, arith)     \
    p##form##arith : TW_PURE_##form(); \
    TW_PURE_##arith();                 \
    TW_NEXT_STEP();
#define TW_PURE_LABELS(form) TW_PURE_ARITHS(TW_PURE_LABEL, form)
    TW_PURE_FORMS(TW_PURE_LABELS)
iNegate:
    top->i = static_cast<int32_t>(0u - static_cast<uint32_t>(top->i));
    TW_NEXT_STEP();
dNegate:
    top->d = -top->d;
    TW_NEXT_STEP();
iNot:
    top->i = top->i == 0;
    TW_NEXT_STEP();
iComplement:
    top->i = ~top->i;
    TW_NEXT_STEP();
    TW_INT_ARITHMETIC(iArith, iDone, missed)
iDone:
    top->i = r;
    TW_NEXT_STEP();
    TW_DOUBLE_ARITHMETIC(dArith, dDone, missed)
    TW_DOUBLE_COMPARISONS(dArith, iDone)
dDone:
    top->d = number;
    TW_NEXT_STEP();
done:
    if (__builtin_expect(op->misses != kConditionMisses, 0))
        op->misses = kConditionMisses;
    *out = *top;
    return step->ints != 0 ? CValue::kInt : CValue::kDouble;
retypeNext:
    // A name of another kind: typed again the next time.
    first->kind = CNumberStep::kRetype;
missed:
    if (--op->misses == 0)
        NumberStepsStandAside(op);
    return kNumberMissed;
#undef TW_NEXT_STEP
#undef TW_AS_DOUBLE
#undef TW_DOUBLE_INTO
#undef TW_INT_INTO
#undef TW_VARIABLE_AT
#undef TW_PURE_LABELS
#undef TW_PURE_LABEL
#undef TW_PURE_Binary
#undef TW_PURE_NameName
#undef TW_PURE_NameConstant
#undef TW_PURE_WithName
#undef TW_PURE_WithConstant
#undef TW_PURE_Add
#undef TW_PURE_Sub
#undef TW_PURE_Mul
#undef TW_PURE_Div
#undef TW_PURE_Mod
#undef TW_PURE_Eq
#undef TW_PURE_Ne
#undef TW_PURE_Lt
#undef TW_PURE_Gt
#undef TW_PURE_Le
#undef TW_PURE_Ge
}
#undef TW_PURE_ADDRESSES
#undef TW_PURE_ADDRESS
#undef TW_PURE_ARITHS
#undef TW_PURE_FORMS

}  // namespace
