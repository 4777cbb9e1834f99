// The evaluators of integer steps (CConditionStep): the full one, which
// counts misses, and the quick one over names bound already. For the
// operation loop's file alone.
#pragma once

#include "runtime/interp/translation/condition_steps.h"
#include "runtime/interp/values/script_array.h"
#include "runtime/interp/translation/translated_arithmetic.h"

// Index k (0 to 2) of a kIndexedCell's cell (see FuseCells) into *index:
// its constant plus the integer of its name, if it has one; false when the
// name does not hold an integer.
template <class VariableAt>
static __attribute__((always_inline)) inline bool IndexOfCell(const CTranslatedOp* cell, int32_t k,
                                                              VariableAt& variableAt, int32_t* index) {
    int32_t value = k == 2 ? cell->cell.thirdAdd : cell->add[k];
    if (cell->cell.name[k] != 0) {
        const CVariable* name = variableAt(cell[cell->cell.name[k]]);
        if (name == nullptr || name->value.GetTag() != CValue::kInt)
            return false;
        value = static_cast<int32_t>(static_cast<uint32_t>(value) + static_cast<uint32_t>(name->value.GetInt()));
    }
    *index = value;
    return true;
}
// The indices of a kIndexedCell's cell, each as IndexOfCell finds it; false
// when a name does not hold an integer. (One to three, each written out:
// no loop over the count for the commonest cells, of one or two indices.)
template <class VariableAt>
static __attribute__((always_inline)) inline bool IndicesOfCell(const CTranslatedOp* cell, VariableAt& variableAt,
                                                                int32_t* indices) {
    const int32_t dimensions = cell->cell.dimensions;
    if (!IndexOfCell(cell, 0, variableAt, &indices[0]))
        return false;
    if (dimensions == 1)
        return true;
    if (!IndexOfCell(cell, 1, variableAt, &indices[1]))
        return false;
    return dimensions == 2 || IndexOfCell(cell, 2, variableAt, &indices[2]);
}

// The one index of a kIndexedCell's cell of one dimension, worked out
// without the list IndicesOfCell fills: its constant plus the integer of
// its name (into named), if it has one; false when the name does not hold
// an integer.
template <class VariableAt>
static __attribute__((always_inline)) inline bool OneIndexOfCell(const CTranslatedOp* cell, VariableAt& variableAt,
                                                                 uint32_t* index, int32_t* named) {
    *index = static_cast<uint32_t>(cell->add[0]);
    if (cell->cell.name[0] != 0) {
        const CVariable* name = variableAt(cell[cell->cell.name[0]]);
        if (name == nullptr || name->value.GetTag() != CValue::kInt)
            return false;
        *named = name->value.GetInt();
        *index += static_cast<uint32_t>(*named);
    }
    return true;
}

// A cell's index found, the array grown to it, or the error raised: out of
// line, so that the operation loop keeps its registers.
static __attribute__((noinline)) uint32_t GrowCellApart(CScriptArray* array, const int32_t* indices, int32_t count) {
    return array->GrowingCellIndex(indices, count);
}

// The steps of kIntegerCondition, kIntegerStore and kIntegerValue on
// integers: the value, or a miss below any integer: kNoTruth when a
// division is by zero or a name holds no number, kHeldDouble when a name
// (or member) held a double. Out of line, so that the
// operation loop keeps its registers, and a function of its own (not a
// lambda inside the loop): clang counts a nested lambda's labels among the
// targets of the loop's computed jumps. The lookups come together in one
// object (lookups: names, members, cells), so that the call passes one
// pointer and builds no copies of their closures: variableAt as the loop
// finds a name's variable, memberAt(step, holder, variableAt) a member as
// its operation does,
// cellAt(cellOp, variableAt, array, named) the word of the cell a
// kIndexedCell finds when the array has it already, as its operation finds
// it (0 for anything else); the array found, or given when not null; for a
// cell of one index, the integer of its index name into named.
constexpr int64_t kNoTruth = INT64_MIN;
// What an operation of steps becomes once it stands aside: a store its
// target again, the others only go on (as a push, which translated
// operations no longer hold, does).
static CTranslatedOp::Kind StoodAside(CTranslatedOp::Kind kind) {
    return kind == CTranslatedOp::kIntegerStore || kind == CTranslatedOp::kNameCellStore ? CTranslatedOp::kTarget
                                                                                          : CTranslatedOp::kPush;
}
constexpr int64_t kHeldDouble = INT64_MIN + 1;
constexpr int64_t kLeastValue = INT32_MIN;  // (every miss is below)

// The word of a cell of one index (a kIndexedCell) as its operation finds
// it where the array has it already, 0 for anything else (no array, an
// index that is no integer or lies outside the size): the array found
// (or given, when not null), the index name's integer into named.
// variableAt finds a name's variable, null where it finds none.
template <class VariableAt>
static inline uintptr_t OneIndexWord(const CInterpretor* self, const CTranslatedOp* cell, VariableAt variableAt,
                                     const CScriptArray*& array, int32_t& named) {
    if (array == nullptr) {
        const CVariable* variable = variableAt(*cell);
        if (variable == nullptr || variable->value.GetTag() != CValue::kArray)
            return 0;
        array = self->HeldArray(variable->value.GetArrayHandle());
    }
    uint32_t index;
    if (!OneIndexOfCell(cell, variableAt, &index, &named))
        return 0;
    return array->HoldsIndexWithin(index) ? array->WordAt(index) : 0;
}

// The word of a kSameCell or kWithSameCell step's cell (cell), in the
// array of the cell step before, whose index name held named; 0 outside.
static inline uintptr_t SameCellWord(const CTranslatedOp& cell, const CScriptArray* array, int32_t named) {
    const uint32_t index = static_cast<uint32_t>(cell.add[0]) + static_cast<uint32_t>(named);
    return array->HoldsIndexWithin(index) ? array->WordAt(index) : 0;
}
template <class Lookups>
__attribute__((noinline)) int64_t ConditionTruth(const CTranslatedExpression* entry, const CTranslatedOp* op,
                                                 const Lookups& lookups) {
    const auto& variableAt = lookups.names;
    const auto& memberAt = lookups.members;
    const auto& cellAt = lookups.cells;
    static const void* const kSteps[CConditionStep::kKinds] = {
        &&name, &&constant, &&binary, &&logicalNot, &&negate, &&complement, &&nameName, &&nameConstant,
        &&withName, &&withConstant, &&member, &&cell, &&sameCell, &&withSameCell, &&truth, &&choose, &&jump,
    };
    static const void* const kArith[kArithCount] = {
        &&none, &&arithAdd, &&arithSub, &&arithMul, &&arithDiv, &&arithMod, &&arithAnd,
        &&arithOr, &&arithXor, &&arithShl, &&arithShr, &&arithEq, &&arithNe, &&arithLt,
        &&arithGt, &&arithLe, &&arithGe, &&arithLogicalAnd, &&arithLogicalOr, &&none, &&none,
    };
    // The stack of values, top at its last; values[0] is never used, so
    // that the empty stack's top is no pointer before the array.
    int32_t values[kConditionDepth + 1];
    int32_t* top = values;
    const CConditionStep* step = entry->conditionSteps.data() + op->i;
    const CVariable* variable;
    // The array of the last kCell step (set by the first one, which never
    // shares its array with one before it).
    const CScriptArray* array;
    // The integer of the last kCell step's index name (see kSameCell).
    int32_t named;
    int32_t a, b, r;
    int64_t miss;
    // An integer of a name's variable into a, else no truth.
#define TW_NAME_INTO(a, index)                                            \
    variable = variableAt(op[index]);                                    \
    if (variable == nullptr || variable->value.GetTag() != CValue::kInt) \
        goto missedKind;                                                  \
    a = variable->value.GetInt()
#define TW_NEXT_STEP()            \
    do {                          \
        ++step;                   \
        goto* kSteps[step->kind]; \
    } while (0)
    goto* kSteps[step->kind];
name:
    TW_NAME_INTO(*++top, step->value);
    TW_NEXT_STEP();
constant:
    *++top = step->value;
    TW_NEXT_STEP();
binary:
    --top;
    a = top[0];
    b = top[1];
    goto* kArith[step->arith];
nameName:
    TW_NAME_INTO(a, step->value);
    TW_NAME_INTO(b, step->other);
    ++top;
    goto* kArith[step->arith];
nameConstant:
    TW_NAME_INTO(a, step->value);
    b = step->other;
    ++top;
    goto* kArith[step->arith];
member:
    variable = memberAt(*step, op[step->value], variableAt);
    if (variable == nullptr || variable->value.GetTag() != CValue::kInt)
        goto missedKind;
    *++top = variable->value.GetInt();
    TW_NEXT_STEP();
cell: {
    if (step->other == 0)
        array = nullptr;
    int32_t value;
    if (!CScriptArray::IntInWord(cellAt(op + step->value, variableAt, array, named), &value))
        goto missed;
    *++top = value;
    TW_NEXT_STEP();
}
sameCell: {
    int32_t value;
    if (!CScriptArray::IntInWord(SameCellWord(op[step->value], array, named), &value))
        goto missed;
    *++top = value;
    TW_NEXT_STEP();
}
withSameCell:
    if (!CScriptArray::IntInWord(SameCellWord(op[step->value], array, named), &b))
        goto missed;
    a = *top;
    goto* kArith[step->arith];
withName:
    TW_NAME_INTO(b, step->value);
    a = *top;
    goto* kArith[step->arith];
withConstant:
    a = *top;
    b = step->value;
    goto* kArith[step->arith];
logicalNot:
    *top = *top == 0;
    TW_NEXT_STEP();
negate:
    *top = static_cast<int32_t>(0u - static_cast<uint32_t>(*top));
    TW_NEXT_STEP();
complement:
    *top = ~*top;
    TW_NEXT_STEP();
choose:
    step += *top-- != 0 ? 1 : step->value;
    goto* kSteps[step->kind];
jump:
    step += step->value;
    goto* kSteps[step->kind];
    TW_INT_ARITHMETIC(arith, done, none)
done:
    *top = r;
    TW_NEXT_STEP();
none:
    return kNoTruth;  // a division by zero: its handler raises it
truth:
    if (__builtin_expect(op->misses != kConditionMisses, 0))
        op->misses = kConditionMisses;
    return *top;
missedKind:
    // A name or member without an integer: was it a double?
    if (variable == nullptr || variable->value.GetTag() != CValue::kDouble)
        goto missed;
    miss = kHeldDouble;
    goto counted;
missed:
    miss = kNoTruth;
counted:
    // Too many misses in a row: the operation stands aside for good.
    if (--op->misses == 0)
        const_cast<CTranslatedOp*>(op)->kind = StoodAside(op->kind);  // a chain's own operation
    return miss;
#undef TW_NEXT_STEP
#undef TW_NAME_INTO
}

#include "runtime/interp/translation/interp_number_evaluator.h"

// What QuickTruth answers when the list goes the full way (below every
// answer of ConditionTruth).
constexpr int64_t kFullWay = INT64_MIN + 2;
static_assert(kFullWay < kLeastValue, "the full way is no value");

// The steps of op from step (its first) on, of names bound already
// (boundAt: the variable, or null where the full lookup must find it; it
// is given the bind epoch, read once by the caller and kept in a register,
// since the steps change no binding; or a cell of one index, its names
// bound, as CTranslatedRun::CCells finds it), integer constants, members, cells of one
// index and integer operators, the value on top kept in a
// register: the value, or kFullWay for anything else (a name to look up or
// not holding an integer, a division by zero), which ConditionTruth works
// out from the start with the same answer and miss count. It writes
// nothing but a hit's miss count and calls nothing, so that it saves no
// registers on its way in.
template <class BoundAt>
__attribute__((noinline)) int64_t QuickTruth(const CConditionStep* step, const CTranslatedOp* op, uint64_t epoch,
                                             BoundAt boundAt) {
#define TW_QUICK_ADDRESS(name, divides, shape, y, z) &&shape##name,
    static const void* const kQuick[kQuickSteps] = {
        &&full, &&name, &&constant, &&logicalNot, &&negate, &&complement, &&truth, &&member, &&cell, &&sameCell, &&withSameCell,
        &&choose, &&jump,
        TW_INT_OPERATORS(TW_QUICK_ADDRESS, binary, 0, 0)
        TW_INT_OPERATORS(TW_QUICK_ADDRESS, nameName, 0, 0)
        TW_INT_OPERATORS(TW_QUICK_ADDRESS, nameConstant, 0, 0)
        TW_INT_OPERATORS(TW_QUICK_ADDRESS, withName, 0, 0)
        TW_INT_OPERATORS(TW_QUICK_ADDRESS, withConstant, 0, 0)
    };
#undef TW_QUICK_ADDRESS
    // The values under the top (held.under, below); under[0] takes the
    // empty top's pushed value, which nothing reads.
    int32_t top = 0;
    const CVariable* variable;
    int32_t a, b;
    // The array and index name's integer of the last cell step, for the
    // steps of the same cell's name behind it (as in ConditionTruth): kept
    // in memory (beside the values, whose address is taken), so that the
    // steps without cells take no more registers than before.
    struct {
        int32_t under[kConditionDepth + 1];
        const CScriptArray* array;
        int32_t named;
    } held;
    int32_t* const under = held.under;
    const CScriptArray*& array = held.array;
    int32_t& named = held.named;
    int32_t* below = under;
#define TW_QUICK_NAME(into, offset)                                       \
    variable = boundAt(*reinterpret_cast<const CTranslatedOp*>(           \
                           reinterpret_cast<const char*>(op) + (offset)), \
                       epoch);                                           \
    if (variable == nullptr || variable->value.GetTag() != CValue::kInt) \
        goto full;                                                       \
    into = variable->value.GetInt()
#define TW_QUICK_NEXT()      \
    do {                     \
        ++step;              \
        goto* step->label;   \
    } while (0)
    // The operands of each binary kind into a and b (the top pushed first
    // where the step pushes its result).
#define TW_QUICK_binary() \
    a = *below--;         \
    b = top
#define TW_QUICK_nameName()                 \
    TW_QUICK_NAME(a, step->valueAt);        \
    TW_QUICK_NAME(b, step->otherAt);        \
    *++below = top
#define TW_QUICK_nameConstant()    \
    TW_QUICK_NAME(a, step->valueAt); \
    b = step->other;                 \
    *++below = top
#define TW_QUICK_withName()        \
    TW_QUICK_NAME(b, step->valueAt); \
    a = top
#define TW_QUICK_withConstant() \
    a = top;                    \
    b = step->value
#define TW_QUICK_LABEL(name, divides, shape, y, z) \
    shape##name : TW_QUICK_##shape();              \
    if (divides && b == 0)                         \
        goto full;                                 \
    top = TW_INT_##name(a, b);                     \
    TW_QUICK_NEXT();
    if (__builtin_expect(step->label == nullptr, 0)) {
        // (Every list ends with its kTruth step.)
        for (const CConditionStep* each = step;; ++each) {
            each->label = kQuick[each->quick];
            if (each->kind == CConditionStep::kTruth)
                break;
        }
    }
    goto* step->label;
name:
    *++below = top;
    TW_QUICK_NAME(top, step->valueAt);
    TW_QUICK_NEXT();
constant:
    *++below = top;
    top = step->value;
    TW_QUICK_NEXT();
member:
    *++below = top;
    variable = boundAt(*step, op[step->value], epoch);
    if (variable == nullptr || variable->value.GetTag() != CValue::kInt)
        goto full;
    top = variable->value.GetInt();
    TW_QUICK_NEXT();
cell:
    *++below = top;
    if (step->other == 0)
        array = nullptr;
    if (!CScriptArray::IntInWord(boundAt(op + step->value, epoch, array, named), &a))
        goto full;
    top = a;
    TW_QUICK_NEXT();
sameCell:
    *++below = top;
    if (!CScriptArray::IntInWord(SameCellWord(op[step->value], array, named), &a))
        goto full;
    top = a;
    TW_QUICK_NEXT();
withSameCell:
    // The cell pushed, then its operator applied as a kBinary step does.
    if (!CScriptArray::IntInWord(SameCellWord(op[step->value], array, named), &a))
        goto full;
    *++below = top;
    top = a;
    goto* kQuick[kQuickBinaries + step->arith - kArithAdd];
logicalNot:
    top = top == 0;
    TW_QUICK_NEXT();
negate:
    top = static_cast<int32_t>(0u - static_cast<uint32_t>(top));
    TW_QUICK_NEXT();
complement:
    top = ~top;
    TW_QUICK_NEXT();
    TW_INT_OPERATORS(TW_QUICK_LABEL, binary, 0, 0)
    TW_INT_OPERATORS(TW_QUICK_LABEL, nameName, 0, 0)
    TW_INT_OPERATORS(TW_QUICK_LABEL, nameConstant, 0, 0)
    TW_INT_OPERATORS(TW_QUICK_LABEL, withName, 0, 0)
    TW_INT_OPERATORS(TW_QUICK_LABEL, withConstant, 0, 0)
truth:
    if (__builtin_expect(op->misses != kConditionMisses, 0))
        op->misses = kConditionMisses;
    return top;
full:
    return kFullWay;
choose:
    a = top;
    top = *below--;
    step += a != 0 ? 1 : step->value;
    goto* step->label;
jump:
    step += step->value;
    goto* step->label;
#undef TW_QUICK_LABEL
#undef TW_QUICK_withConstant
#undef TW_QUICK_withName
#undef TW_QUICK_nameConstant
#undef TW_QUICK_nameName
#undef TW_QUICK_binary
#undef TW_QUICK_NEXT
#undef TW_QUICK_NAME
}
