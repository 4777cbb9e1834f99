// The operation loop: a translated expression or chain run operation by
// operation (see translated_ops.h), each handler reached by a jump of its
// own; the handlers' bodies are in loop_*.h (see translated_loop.h).
#include "runtime/base/runtime_errors.h"
#include "runtime/interp/translation/chain_quickening.h"
#include "runtime/interp/translation/interp_statement_chain.h"
#include "runtime/interp/translation/translation_state.h"

// The step's locals (left, target, a, b, ...) are set by the handler that
// jumps to the code using them; the compiler cannot follow the computed
// jumps and would warn, and initialising them costs every expression.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include "runtime/interp/translation/translated_loop.h"
#include "runtime/interp/translation/loop_fused_operands.h"
#include "runtime/interp/translation/loop_operands.h"
#include "runtime/interp/translation/loop_calls.h"
#include "runtime/interp/translation/loop_method_calls.h"
#include "runtime/interp/translation/loop_reductions.h"
#include "runtime/interp/translation/loop_stores.h"
#include "runtime/interp/translation/loop_cells_members.h"
#include "runtime/interp/translation/loop_branches.h"
#include "runtime/interp/translation/loop_statements.h"
#include "runtime/interp/translation/loop_step_stores.h"

// The threaded loop's dispatch (see RunTranslated): on to the handler of
// the operation op, at its level; on to the next operation.
#define TW_DISPATCH()                                   \
    do {                                                \
        level = base + op->level;                       \
        goto* op->handler;                              \
    } while (0)
#define TW_NEXT() \
    do {          \
        ++op;     \
        TW_DISPATCH(); \
    } while (0)
// On behind a statement whose quick way wrote no level (m_evalLevel is
// still base, as each statement begins with it): a plain boundary's work
// done at once, without its dispatch and its level write.
#define TW_ON_TO_BOUNDARY()                             \
    do {                                                \
        if (op->kind == CTranslatedOp::kBoundary)       \
            goto boundaryWork;                          \
        TW_DISPATCH();                                  \
    } while (0)
// The integer arithmetic of a reduction (kReduceInt), of a compound store
// (kStoreInt) and of the steps and tests that work out integers of their
// own, by Arith: a label of the loop for each, generic for the rest.
#define TW_INT_TABLE(prefix, generic)                                                                         \
    {                                                                                                         \
        &&generic, &&prefix##Add, &&prefix##Sub, &&prefix##Mul, &&prefix##Div, &&prefix##Mod, &&prefix##And, \
            &&prefix##Or, &&prefix##Xor, &&prefix##Shl, &&prefix##Shr, &&prefix##Eq, &&prefix##Ne,           \
            &&prefix##Lt, &&prefix##Gt, &&prefix##Le, &&prefix##Ge, &&prefix##LogicalAnd,                   \
            &&prefix##LogicalOr, &&generic, &&generic,                                                       \
    }
// On where a handler answers the loop goes on (see Go): the switch holds
// the ways that handler has, and once the handler is inlined its answer is
// a constant on each of them, which the compiler makes a direct jump.
// TW_WAY(way): a place of the loop by name, or the jump a way names.
#define TW_SECOND(first, second, ...) second
#define TW_PROBE(...) TW_SECOND(__VA_ARGS__, )
#define TW_WAY(way) TW_PROBE(TW_WAY_##way, goto way)
#define TW_WAY_next ~, TW_NEXT()
#define TW_WAY_dispatch ~, TW_DISPATCH()
#define TW_WAY_onToBoundary ~, TW_ON_TO_BOUNDARY()
#define TW_WAY_integers ~, goto* op->integers
#define TW_WAY_opHandler ~, goto* op->handler
#define TW_WAY_handlerOfKind ~, goto* kHandlers[op->kind]
#define TW_WAY_reduceIntOfArith ~, goto* kReduceInt[op->arith]
#define TW_WAY_reduceDoubleOfArith ~, goto* kReduceDouble[op->arith]
#define TW_WAY_storeDoubleOfArith ~, goto* kStoreDouble[op->arith]
#define TW_WAY_returnNull ~, return nullptr
#define TW_WAY_returnValue ~, return stack[base + 1]
// The cases of a list of ways (way)(way)...
#define TW_CASES_A(way) \
    case Go::way: TW_WAY(way); TW_CASES_B
#define TW_CASES_B(way) \
    case Go::way: TW_WAY(way); TW_CASES_A
#define TW_CASES_A_END
#define TW_CASES_B_END
#define TW_CAT(a, b) TW_CAT_I(a, b)
#define TW_CAT_I(a, b) a##b
#define TW_CASES(ways) TW_CAT(TW_CASES_A ways, _END)
// A handler's place in the loop.
#define TW_LABEL(label, handler, attribute, usual, ways)                            \
    label:                                                                         \
    attribute;                                                                     \
    switch (static_cast<Go>(__builtin_expect(static_cast<int>(loop.handler()),     \
                                             static_cast<int>(Go::usual)))) {      \
        TW_CASES(ways)                                                             \
    default: break;                                                                \
    }                                                                              \
    __builtin_unreachable();
// A place by name, for the fallbacks.
#define TW_GO_CASE(label) \
    case Go::label: goto label;

TW_THREADED_LOOP CValue* CInterpretor::RunTranslated(const CTranslatedExpression* entry) {
    const int32_t base = m_evalLevel;
    if (base >= entry->below)
        return nullptr;  // the general way (which raises 15 where the stack ends)

    CValue** const stack = m_valueStack;
    using Run = CTranslatedRun;
    const Run run{this, entry, base, stack};
    const Run::CNames variableAt{this};
    // Threaded dispatch: each operation jumps to the next one's handler by a
    // branch of its own, which the processor predicts far better than one
    // shared switch.
    static const void* const kHandlers[CTranslatedOp::kKindCount] = {
        &&operand, &&name, &&target, &&integer, &&real, &&omitted, &&unused, &&reduce, &&store, &&unused, &&take,
        &&negate, &&logicalNot, &&complement, &&nameReduce, &&intReduce, &&doubleReduce, &&nameStore, &&intStore,
        &&doubleStore, &&index, &&indexName, &&member, &&nameIndex, &&intIndex, &&call, &&text, &&nameMember,
        &&textReduce, &&textStore, &&branch, &&enter, &&topCheck, &&boundary, &&setPc, &&returnBegin, &&returnEnd,
        &&statement, &&switchGo, &&finished, &&nameIntReduce, &&nameNameReduce, &&nameDoubleReduce, &&nameStep,
        &&memberPath, &&memberReduce,
        &&nameTest, &&nameStepUnread, &&targetStep, &&constantNameReduce, &&integerCondition, &&indexedCell, &&boundaryLeave,
        &&callBegin, &&argument, &&callEnd, &&methodBegin, &&nameArgument, &&intArgument,
        &&integerStore, &&integerValue, &&cellIntegerStore, &&cellOperandStore, &&memberIntegerStore, &&memberTest,
        &&numberCondition, &&numberStore, &&numberValue, &&nameStepTest, &&nameCellStore, &&cellCompoundStore,
        &&boundaryEnter, &&boundaryToLeave, &&nestedCallBegin, &&nestedArgument, &&nestedCallEnd,
        &&globalMemberBegin, &&globalMemberEnd, &&choose, &&chosen, &&parenMember, &&nameTextCompare,
        &&nameSwitchGo, &&parenMember, &&varAgain, &&memberCellBegin, &&memberCell,
        &&textMemberBegin, &&textMemberEnd,
        &&nestedMethodBegin, &&nestedMethodEnd,
    };
    // The integer arithmetic by Arith: each leaves r, or goes the generic
    // way (reduceFallback, storeFallback).
    static const void* const kReduceInt[kArithCount] = TW_INT_TABLE(reduceInt, reduceSlow);
    static const void* const kStoreInt[kArithCount] = TW_INT_TABLE(storeInt, storeSlow);
    static const void* const kTestInt[kArithCount] = TW_INT_TABLE(testInt, nameTestSlow);
    static const void* const kCellInt[kArithCount] = TW_INT_TABLE(cellInt, integerStore);
    static const void* const kStepStoreInt[kArithCount] = TW_INT_TABLE(stepStoreInt, integerStore);
    static const void* const kStepCellInt[kArithCount] = TW_INT_TABLE(stepCellInt, cellIntegerStore);
    // The same for two numbers of which one at least is a double: the
    // arithmetic (a double) and, for reductions, the comparisons (an
    // integer); the rest by the handler.
    static const void* const kReduceDouble[kArithCount] = {
        &&reduceSlow, &&reduceDoubleAdd, &&reduceDoubleSub, &&reduceDoubleMul, &&reduceDoubleDiv,
        &&reduceDoubleMod, &&reduceSlow, &&reduceSlow, &&reduceSlow, &&reduceSlow,
        &&reduceSlow, &&reduceDoubleEq, &&reduceDoubleNe, &&reduceDoubleLt, &&reduceDoubleGt,
        &&reduceDoubleLe, &&reduceDoubleGe, &&reduceSlow, &&reduceSlow, &&reduceSlow,
        &&reduceSlow,
    };
    static const void* const kStoreDouble[kArithCount] = {
        &&storeSlow, &&storeDoubleAdd, &&storeDoubleSub, &&storeDoubleMul, &&storeDoubleDiv, &&storeDoubleMod,
        &&storeSlow, &&storeSlow, &&storeSlow, &&storeSlow, &&storeSlow, &&storeSlow, &&storeSlow, &&storeSlow,
        &&storeSlow, &&storeSlow, &&storeSlow, &&storeSlow, &&storeSlow, &&storeSlow, &&storeSlow,
    };
    const CTranslatedOp* op = entry->ops.data();
    int32_t level;
    // The step in hand: its left slot, the instruction it happens at, the
    // variable of a name, and the integer operands and result.
    CValue* left;
    CValue* target;
    const uint8_t* at;
    CVariable* found;
    int32_t a, b, r;
    double leftNumber, number;
    int order;  // a text comparison: strcmp's answer
    // Where a reduction goes when it is not quick: the generic reduction,
    // or first its right operand into its slot (a fused operand, a chained
    // result).
    Go reduceFallback;
    // An index in hand: the instruction behind it and its position.
    const uint8_t* indexAt;
    int32_t position;
    // A store's right operand (its tag, and b or number), and where the
    // store goes when it is not quick: the generic store, or first the
    // right operand into its slot.
    uint32_t rightTag;
    Go storeFallback;
    uint16_t misses;  // kCellIntegerStore, kMemberIntegerStore: its misses before its steps ran
    if (__builtin_expect(!entry->threaded, 0)) {
        static const Run::CHandlerLabels kLabels = {
            kHandlers, kReduceInt, kStoreInt, kTestInt, kCellInt, kStepStoreInt, kStepCellInt,
            &&oneStepStore, &&cellStepStore, &&nameCellStore, &&cellOperandStore, &&cellNamesStore, &&namesStore,
            &&integerStore, &&nameStepUnreadAtEnd, &&targetStepAtEnd, &&nameStepThenTest, &&targetStepThenTest,
        };
        Run::ThreadOperations(entry, kLabels);
    }
    CTranslatedLoop loop{this, entry, base, stack, run, variableAt, kHandlers, op, level, left, target, at, found,
                         a, b, r, leftNumber, number, order, reduceFallback, indexAt, position, rightTag,
                         storeFallback, misses};
    TW_DISPATCH();
    TW_LOOP_HANDLERS(TW_LABEL)
    TW_INT_ARITHMETIC(reduceInt, reduceDone, reduceSlow)
    TW_DOUBLE_ARITHMETIC(reduceDouble, reduceDoubleDone, reduceSlow)
    TW_DOUBLE_COMPARISONS(reduceDouble, reduceDone)
    TW_DOUBLE_ARITHMETIC(storeDouble, storeDoubleDone, storeSlow)
    TW_INT_ARITHMETIC(storeInt, storeIntDone, storeSlow)
    TW_INT_ARITHMETIC(testInt, tested, nameTestSlow)
    TW_INT_ARITHMETIC(stepStoreInt, namesStored, integerStore)
    TW_INT_ARITHMETIC(cellInt, nameCellStored, integerStore)
    TW_INT_ARITHMETIC(stepCellInt, cellOperandStoreHit, cellIntegerStore)
reduceFallbackWay: TW_COLD_PATH;
    switch (reduceFallback) { TW_LOOP_TARGETS(TW_GO_CASE) default: break; }
    __builtin_unreachable();
storeFallbackWay: TW_COLD_PATH;
    switch (storeFallback) { TW_LOOP_TARGETS(TW_GO_CASE) default: break; }
    __builtin_unreachable();
}
#undef TW_LABEL
#undef TW_GO_CASE
#undef TW_CASES
#undef TW_CAT_I
#undef TW_CAT
#undef TW_CASES_B_END
#undef TW_CASES_A_END
#undef TW_CASES_B
#undef TW_CASES_A
#undef TW_WAY_returnValue
#undef TW_WAY_returnNull
#undef TW_WAY_storeDoubleOfArith
#undef TW_WAY_reduceDoubleOfArith
#undef TW_WAY_reduceIntOfArith
#undef TW_WAY_handlerOfKind
#undef TW_WAY_opHandler
#undef TW_WAY_integers
#undef TW_WAY_onToBoundary
#undef TW_WAY_dispatch
#undef TW_WAY_next
#undef TW_WAY
#undef TW_PROBE
#undef TW_SECOND
#undef TW_NEXT
#undef TW_ON_TO_BOUNDARY
#undef TW_DISPATCH
#undef TW_INT_TABLE
#undef TW_INT_ARITHMETIC
#undef TW_TEST_AGAINST
#undef TW_STEP_NAMED_INTEGER
#undef TW_DOUBLE_ARITHMETIC
#undef TW_DOUBLE_COMPARISONS
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#undef TW_THREADED_LOOP
#undef TW_COLD_PATH
#undef TW_HANDLER
