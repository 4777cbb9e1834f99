// The operation loop: a translated expression or chain run operation by
// operation (see translated_ops.h), each handler reached by a jump of its
// own.
#include "runtime/base/runtime_errors.h"
#include "runtime/interp/chain_quickening.h"
#include "runtime/interp/interp_statement_chain.h"
#include "runtime/interp/translation_state.h"

// The step's locals (left, target, a, b, ...) are set by the handler that
// jumps to the code using them; the compiler cannot follow the computed
// jumps and would warn, and initialising them costs every expression.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include "runtime/interp/translated_run.h"

// The integer a found by a test (kNameTest, kMemberTest) tested alone or
// against the constant or the name behind it; fallback when that name holds
// no integer.
#define TW_TEST_AGAINST(fallback)                                              \
    if (op->code == CTranslatedOp::kTestAlone) {                               \
        r = a;                                                                 \
        ++op;                                                                  \
        goto branchOn;                                                         \
    }                                                                          \
    if (op->code == CTranslatedOp::kTestConstant) {                            \
        b = op[1].i;                                                           \
    } else {                                                                   \
        const CVariable* right = variableAt(op[1]);                            \
        if (right == nullptr || right->value.GetTag() != CValue::kInt)         \
            goto fallback;                                                     \
        b = right->value.GetInt();                                             \
    }                                                                          \
    goto* op->integers

// The integer variable of a name step (op) stepped by its "++" or "--",
// its new value left in a and op past the step; to miss when the name holds
// no integer or a text is lent.
#define TW_STEP_NAMED_INTEGER(miss)                                            \
    {                                                                          \
        CVariable* const stepped = variableAt(*op);                            \
        if (stepped == nullptr || stepped->value.GetTag() != CValue::kInt ||   \
            m_textLoan.variable != nullptr) {                                  \
            found = stepped;                                                   \
            goto miss;                                                         \
        }                                                                      \
        int32_t* integer = stepped->value.IntSlot();                           \
        a = *integer = static_cast<int32_t>(static_cast<uint32_t>(*integer) +  \
                                            (op->code == kOpIncrement ? 1u : ~0u)); \
    }                                                                          \
    op += 3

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
    const void* reduceFallback;
    // An index in hand: the instruction behind it and its position.
    const uint8_t* indexAt;
    int32_t position;
    // A store's right operand (its tag, and b or number), and where the
    // store goes when it is not quick: the generic store, or first the
    // right operand into its slot.
    uint32_t rightTag;
    const void* storeFallback;
    uint16_t misses;  // kCellIntegerStore, kMemberIntegerStore: its misses before its steps ran
    if (__builtin_expect(!entry->threaded, 0)) {
        static const Run::CHandlerLabels kLabels = {
            kHandlers, kReduceInt, kStoreInt, kTestInt, kCellInt, kStepStoreInt, kStepCellInt,
            &&oneStepStore, &&cellStepStore, &&nameCellStore, &&cellOperandStore, &&cellNamesStore, &&namesStore,
            &&integerStore, &&nameStepUnreadAtEnd, &&targetStepAtEnd, &&nameStepThenTest, &&targetStepThenTest,
        };
        Run::ThreadOperations(entry, kLabels);
    }
    TW_DISPATCH();
name:
    run.LoadVariable(*op, variableAt(*op), level);
    TW_NEXT();
nameIntReduce:
    // A name and the constant reduced into it (the next operation), both
    // in registers when the name holds a number.
    found = variableAt(*op);
    if (found == nullptr || found->value.GetTag() > CValue::kDouble)
        goto name;
    ++op;
    level = base + op->level;
    left = stack[level - 1];
    reduceFallback = &&nameLeftSlow;
    if (found->value.GetTag() == CValue::kInt) {
        a = found->value.GetInt();
        b = op->i;
        goto* op->integers;
    }
    leftNumber = found->value.GetDouble();
    number = op->i;
    goto reduceNumbers;
nameTextCompare:
    // A name's text and the text constant behind it, ordered as the
    // comparison orders them, without the text shared into the slot.
    found = variableAt(*op);
    if (found == nullptr || found->value.GetTag() != CValue::kText)
        goto name;
    ++op;
    level = base + op->level;
    left = stack[level - 1];
    order = CompareTexts(found->value.GetText(), op->text);
    goto textCompared;
nameDoubleReduce:
    found = variableAt(*op);
    if (found == nullptr || found->value.GetTag() > CValue::kDouble)
        goto name;
    ++op;
    level = base + op->level;
    left = stack[level - 1];
    reduceFallback = &&nameLeftSlow;
    leftNumber = AsDouble(found->value);
    number = op->d;
    goto reduceNumbers;
nameNameReduce: {
    // Two names reduced (the next operation reduces the second one into
    // the first), both in registers when both hold numbers.
    found = variableAt(*op);
    if (found == nullptr || found->value.GetTag() > CValue::kDouble)
        goto nameNameTexts;
    const CVariable* other = variableAt(op[1]);
    if (other == nullptr || other->value.GetTag() > CValue::kDouble)
        goto name;
    ++op;
    level = base + op->level;
    left = stack[level - 1];
    reduceFallback = &&nameLeftSlow;
    if ((found->value.GetTag() | other->value.GetTag()) == CValue::kInt) {
        a = found->value.GetInt();
        b = other->value.GetInt();
        goto* op->integers;
    }
    leftNumber = AsDouble(found->value);
    number = AsDouble(other->value);
    goto reduceNumbers;
}
nameNameTexts: {
    // Two names holding texts compared: ordered where they are, neither
    // slot written.
    const CVariable* other = variableAt(op[1]);
    if (found == nullptr || found->value.GetTag() != CValue::kText || other == nullptr ||
        other->value.GetTag() != CValue::kText || op[1].arith < kArithEq || op[1].arith > kArithGe)
        goto name;
    ++op;
    level = base + op->level;
    left = stack[level - 1];
    order = CompareTexts(found->value.GetText(), other->value.GetText() != nullptr ? other->value.GetText() : "");
    goto textCompared;
}
constantNameReduce:
    // A constant and the name reduced into it (the next operation), both
    // in registers when the name holds a number; the result at the
    // constant's level.
    found = variableAt(op[1]);
    if (found == nullptr || found->value.GetTag() > CValue::kDouble)
        goto constantAlone;
    left = stack[level];
    reduceFallback = &&constantLeftSlow;
    if (op->code == 0 && found->value.GetTag() == CValue::kInt) {
        a = op->i;
        b = found->value.GetInt();
        ++op;
        goto* kReduceInt[op->arith];
    }
    leftNumber = op->code != 0 ? op->d : op->i;
    number = AsDouble(found->value);
    ++op;
    goto reduceNumbers;
constantAlone:
    if (op->code != 0)
        goto real;
    goto integer;
constantLeftSlow:
    // The reduction cannot be done here: the constant into its slot as its
    // own operation leaves it, then the name and the reduction as they come.
    if (op[-1].code != 0)
        run.LoadDouble(op[-1], level);
    else
        run.LoadInt(op[-1], level);
    goto fusedSlow;
nameLeftSlow:
    // The reduction cannot be done here: the name (found, a number) into
    // its slot as its own operation leaves it, then the operand behind it
    // and the reduction as they come.
    run.LoadVariable(op[-1], found, level - 1);
    goto fusedSlow;
nameStep: {
    // The name's value into its slot as the name leaves it, then the step
    // as the quick store does it; the omitted operand between is not read.
    found = variableAt(*op);
    if (found == nullptr || found->value.GetTag() != CValue::kInt || m_textLoan.variable != nullptr)
        goto nameStepDouble;
    const int32_t value = found->value.GetInt();
    stack[level]->SetInt(value);
    stack[level]->SetOrigin(nullptr);
    *found->value.IntSlot() =
        static_cast<int32_t>(static_cast<uint32_t>(value) + (op[2].code == kOpIncrement ? 1u : ~0u));
    op += 3;
    TW_DISPATCH();
}
nameReduce:
    // A name with the reduction below it: two integers or two numbers
    // without the name's slot; anything else as the two steps apart.
    found = variableAt(*op);
    reduceFallback = &&fusedSlow;
    if (found != nullptr) {
        left = stack[level - 1];
        const CValue* right = &found->value;
        const uint32_t tags = left->GetTag() << 4 | right->GetTag();
        if (tags == (CValue::kInt << 4 | CValue::kInt)) {
            a = left->GetInt();
            b = right->GetInt();
            goto* op->integers;
        }
        if ((tags & kBothNumbers) == 0) {
            leftNumber = AsDouble(*left);
            number = AsDouble(*right);
            goto reduceNumbers;
        }
        // A text with the name's value, read where it is: the name can
        // lend its text only at the statement's end (`t = x + t;`).
        if (tags >> 4 == CValue::kText && (tags & 15) <= CValue::kText &&
            (op->i == CTranslatedOp::kShareText || op->i == CTranslatedOp::kAddedText)) {
            target = &found->value;  // the right operand (a local of its own costs registers)
            --level;
            at = op->at;
            goto reduceTextWith;
        }
    }
    goto fusedSlow;
intReduce:
    left = stack[level - 1];
    reduceFallback = &&fusedSlow;
    if (left->GetTag() == CValue::kInt) {
        a = left->GetInt();
        b = op->i;
        goto* op->integers;
    }
    if (left->GetTag() == CValue::kDouble) {
        leftNumber = left->GetDouble();
        number = op->i;
        goto reduceNumbers;
    }
    goto fusedSlow;
doubleReduce:
    left = stack[level - 1];
    reduceFallback = &&fusedSlow;
    if (left->GetTag() <= CValue::kDouble) {
        leftNumber = AsDouble(*left);
        number = op->d;
        goto reduceNumbers;
    }
    goto fusedSlow;
fusedSlow:
    // The operand into its slot, then the reduction as it comes.
    level = base + op->level;
    run.LoadFusedOperand(*op, level);
    --level;
    at = op->at;
    goto reduceHere;
nameStore:
    found = variableAt(*op);
    if (found == nullptr)
        goto storeOperandSlow;
    rightTag = found->value.GetTag();
    if (rightTag == CValue::kInt)
        b = found->value.GetInt();
    else if (rightTag == CValue::kDouble)
        number = found->value.GetDouble();
    else
        goto storeOperandSlow;
    goto storeOperand;
intStore:
    rightTag = CValue::kInt;
    b = op->i;
    goto storeOperand;
doubleStore:
    rightTag = CValue::kDouble;
    number = op->d;
storeOperand:
    // An operand with the store below it: the operand's value goes into
    // the target without the operand's slot.
    --level;
    at = op->at;
    storeFallback = &&storeOperandSlow;
    if (op->arith == kArithStep)
        goto storeOperandSlow;
    goto storeQuick;
storeOperandSlow:
    level = base + op->level;
    run.LoadFusedOperand(*op, level);
    --level;
    at = op->at;
    goto storeHere;
target: {
    // As AfterValueOperand leaves an assignment's target: its value unread,
    // its variable as the origin.
    CVariable* variable;
    if (__builtin_expect(op->stamp == m_bindEpoch, 1)) {
        variable = op->variable;
        if (variable == nullptr)
            __builtin_unreachable();  // (as in VariableOf)
    } else if ((op->stamp ^ m_bindEpoch) == CTranslatedOp::kDroppableStamp && op->variable->dropped &&
               Run::TargetComesBack(this, *op)) {
        // The place of a new variable, as for an unknown name below.
        stack[level]->SetOrigin(nullptr);
        stack[level]->SetReference(CValue::kNone, reinterpret_cast<uintptr_t>(op->pc));
        TW_NEXT();
    } else if (op->stamp == (m_bindEpoch | CTranslatedOp::kParameterStamp) && m_sharedEpoch &&
               op->parameter >= Run::kFirstLocal) {
        variable = Run::LocalTarget(this, *op);
        if (variable == nullptr) {
            // Before the call's first store of it: the place of a new
            // variable, which the store takes back at its slot (see
            // MakeVariableOfPlaceAgain); or an unknown name looked up.
            if (op->pc != m_varDeclared &&
                ParkedLocalComesBack(op->parameter - Run::kFirstLocal, NameRefAt(op->pc)) != nullptr) {
                stack[level]->SetOrigin(nullptr);
                stack[level]->SetReference(CValue::kNone, reinterpret_cast<uintptr_t>(op->pc));
                TW_NEXT();
            }
            variable = variableAt(*op);
        }
    } else {
        variable = variableAt(*op);
    }
    if (variable != nullptr) {
        stack[level]->SetInt(0);
        stack[level]->SetOrigin(&variable->value);
    } else if (op->pc != m_varDeclared) {
        // An unknown name, just looked up: the place of a new variable, as
        // OpEvalName leaves it (the store makes the variable).
        stack[level]->SetOrigin(nullptr);
        stack[level]->SetReference(CValue::kNone, reinterpret_cast<uintptr_t>(op->pc));
        Run::RememberDroppedTarget(this, *op);
    } else {
        m_evalLevel = level;
        m_pc = op->pc;
        Run::SyncOperators(this, entry, base, *op);
        EvalOperandAtLevel();  // an unknown name: the place of a new variable
    }
    TW_NEXT();
}
integer:
    run.LoadInt(*op, level);
    TW_NEXT();
real:
    run.LoadDouble(*op, level);
    TW_NEXT();
text:
    run.LoadText(*op, level);
    TW_NEXT();
nameMember: TW_COLD_PATH;
    if (!run.NameMember(*op, level))
        return nullptr;
    TW_NEXT();
omitted:
    stack[level]->SetOrigin(nullptr);
    stack[level]->SetDefault();
    TW_NEXT();
operand: TW_COLD_PATH;
    m_evalLevel = level;
    m_pc = op->pc;
    Run::SyncOperators(this, entry, base, *op);
    EvalOperandAtLevel();
    TW_NEXT();
call:
    run.Call(*op, level);
    TW_NEXT();
callBegin:
    if (!run.BeginCall(*op, level))
        op += op->i;
    TW_NEXT();
argument:
    m_argCells[m_callDepth * kFrameSize + op->code].Assign(*stack[level]);
    TW_NEXT();
nameArgument:
    // (As the argument list takes a lone name that holds a number.)
    found = variableAt(*op);
    if (found == nullptr || found->value.GetTag() > CValue::kDouble)
        goto name;
    m_argCells[m_callDepth * kFrameSize + op->code].Assign(found->value);
    op += 2;
    TW_DISPATCH();
intArgument:
    m_argCells[m_callDepth * kFrameSize + op->code].SetInt(op->i);
    op += 2;
    TW_DISPATCH();
callEnd:
    run.EndCall(*op, level);
    TW_NEXT();
nestedCallBegin:
    if (!run.BeginNestedCall(*op, level))
        op += op->i;
    TW_NEXT();
nestedArgument:
    m_argCells[(m_callDepth - 1) * kFrameSize + op->code].Assign(*stack[level]);
    TW_NEXT();
nestedCallEnd:
    run.EndNestedCall(*op, level);
    TW_NEXT();
methodBegin:
    if (!run.BeginMethodCall(*op, level))
        op += op->i;
    TW_NEXT();
globalMemberBegin: TW_COLD_PATH;
    if (!run.BeginGlobalMemberCall(*op, level))
        op += op->i;
    TW_NEXT();
globalMemberEnd: TW_COLD_PATH;
    run.EndGlobalMemberCall(*op, level);
    TW_NEXT();
unused: TW_COLD_PATH;
    // Opens and pushes are gone once translated (SetPendingOperators).
    TW_NEXT();

reduce:
    at = op->pc;
reduceHere: {
    // A reduction at level with the code pointer at the instruction at: two
    // integers or two numbers directly, as CValue works them out; anything
    // else by the operator's handler.
    left = stack[level];
    const CValue* right = stack[level + 1];
    const uint32_t tags = left->GetTag() << 4 | right->GetTag();
    reduceFallback = &&reduceGeneric;
    if (tags == (CValue::kInt << 4 | CValue::kInt)) {
        a = left->GetInt();
        b = right->GetInt();
        goto* op->integers;
    }
    if ((tags & kBothNumbers) == 0) {
        leftNumber = AsDouble(*left);
        number = AsDouble(*right);
        goto reduceNumbers;
    }
    if (tags >> 4 == CValue::kText && (tags & 15) <= CValue::kText)
        goto reduceText;
}
reduceGeneric:
    m_evalLevel = level;
    m_pc = at;
    Run::SyncOperators(this, entry, base, *op);
    ApplyOperator(op->code);
    TW_NEXT();
reduceText:
    target = stack[level + 1];
reduceTextWith: {
    // A text and a text or a number (target, here the right operand), as OpAdd and
    // CValue::TextOp work them out: "+" appends (in place when the text is
    // held by this slot alone), the comparisons compare the bytes. The
    // handler keeps what else "+" does: the text lent by `t = x + t;`, and
    // the text of `t = t + x;` still shared with t, which t lets go of
    // first.
    m_evalLevel = level;  // where an error (15: no memory) is raised
    m_pc = at;
    if (op->arith == kArithAdd) {
        const CValue* origin = left->GetOrigin();
        if (target == m_textLoan.slot || (origin != nullptr && origin->GetText() == left->GetText()))
            goto* reduceFallback;
        left->SetOrigin(nullptr);
        left->AppendTextOf(*target);
        TW_NEXT();
    }
    order = left->CompareTextWith(*target);
    goto textOrdered;
}
textOrdered:
    // A comparison of left's text by the order of the bytes; anything else
    // by the handler.
    if (op->arith < kArithEq || op->arith > kArithGe)
        goto* reduceFallback;
    r = ComparisonHolds(op->arith, order);
    // The text goes now, as the handler lets it go.
    left->SetInt(r);
    goto reduceDone;
textCompared:
    // The same when left holds no text of the comparison's (its slot is
    // written only when the result is not handed on).
    r = ComparisonHolds(op->arith, order);
    goto reduceDone;
textReduce:
    // A text constant with the reduction below it: a text on the left
    // appended to or compared as reduceText does it, without the
    // constant's slot; anything else as the two steps apart.
    left = stack[level - 1];
    reduceFallback = &&fusedSlow;
    if (left->GetTag() != CValue::kText)
        goto fusedSlow;
    m_evalLevel = level - 1;  // where an error (15: no memory) is raised
    m_pc = op->at;
    if (op->arith == kArithAdd) {
        const CValue* origin = left->GetOrigin();
        if (origin != nullptr && origin->GetText() == left->GetText())
            goto fusedSlow;
        left->SetOrigin(nullptr);
        left->AppendText(op->text);
        TW_NEXT();
    }
    order = CompareTexts(left->GetText(), op->text);
    goto textOrdered;
textStore:
    // A text constant with "+=" onto a text below it, as storeText does it;
    // anything else as the two steps apart.
    --level;
    at = op->at;
    left = stack[level];
    target = left->GetOrigin();
    if (op->arith != kArithAdd || target == nullptr || left->GetTag() > CValue::kDouble ||
        target->GetTag() != CValue::kText || m_textLoan.variable != nullptr)
        goto storeOperandSlow;
    m_evalLevel = level;  // where an error (15: no memory) is raised
    m_pc = at;
    target->AppendText(op->text);
    goto storeDone;
reduceNumbers:
    // Two numbers, one at least a double (leftNumber, number).
    goto* kReduceDouble[op->arith];
reduceDoubleDone:
    if (op->chained) {
        rightTag = CValue::kDouble;
        goto chain;
    }
    left->SetDouble(number);
    left->SetOrigin(nullptr);
    TW_NEXT();
reduceDone:
    // The integer result r into left, or handed to the next operation.
    if (op->chained) {
        rightTag = CValue::kInt;
        b = r;
        goto chain;
    }
    left->SetInt(r);
    left->SetOrigin(nullptr);
    TW_NEXT();
reduceSlow: TW_COLD_PATH;
    goto* reduceFallback;
    TW_INT_ARITHMETIC(reduceInt, reduceDone, reduceSlow)
    TW_DOUBLE_ARITHMETIC(reduceDouble, reduceDoubleDone, reduceSlow)
    TW_DOUBLE_COMPARISONS(reduceDouble, reduceDone)
chain:
    // The result just made (rightTag: b or number) is the right operand of
    // the next operation, a reduction or a store one level below.
    if (__builtin_expect(op->ends, 0))
        goto chainTakes;
    ++op;
chainTo:
    level = base + op->level;
    at = op->pc;
    if (op->kind == CTranslatedOp::kIndex) {
        // An integer index straight into the list (a double through its
        // slot, as the index's own operation converts it).
        if (rightTag != CValue::kInt)
            goto chainSlow;
        m_places[level]->indices[op->i] = b;
        TW_NEXT();
    }
    if (op->kind == CTranslatedOp::kStore) {
        storeFallback = &&chainSlow;
        if (op->arith == kArithStep)
            goto chainSlow;
        goto storeQuick;
    }
    left = stack[level];
    reduceFallback = &&chainSlow;
    if (rightTag == CValue::kInt && left->GetTag() == CValue::kInt) {
        a = left->GetInt();
        goto* op->integers;
    }
    if (left->GetTag() <= CValue::kDouble) {
        leftNumber = AsDouble(*left);
        if (rightTag == CValue::kInt)
            number = b;
        goto reduceNumbers;
    }
    goto chainSlow;
chainTakes:
    // Each ")" on the way moves its level's place as TakeSlotAbove does;
    // the value itself goes on in registers to the operation behind them
    // (a reduction or a store; a unary operator or a branch out of line).
    // (A member of This reaches here with none.)
    while (op[1].kind == CTranslatedOp::kTake) {
        ++op;
        level = base + op->level;
        std::swap(m_places[level], m_places[level + 1]);
    }
    ++op;
    if (__builtin_expect(static_cast<uint32_t>(op->kind - CTranslatedOp::kReduce) > 1, 0) &&
        op->kind != CTranslatedOp::kIndex)
        goto chainPast;
    goto chainTo;
chainSlow:
    // The result into its slot, then the next operation as it comes.
    if (rightTag == CValue::kInt)
        stack[level + 1]->SetInt(b);
    else
        stack[level + 1]->SetDouble(number);
    stack[level + 1]->SetOrigin(nullptr);
    if (op->kind == CTranslatedOp::kStore)
        goto storeHere;
    if (op->kind == CTranslatedOp::kIndex)
        goto index;
    goto reduceHere;

store:
    at = op->pc;
storeHere: {
    // An assignment, compound assignment or postfix step of an integer or a
    // double held by a variable, as OpAssign, OpCompound and
    // OpPostIncrement do it; anything else by the handler.
    storeFallback = &&storeGeneric;
    if (op->arith == kArithStep) {
        left = stack[level];
        target = left->GetOrigin();
        if (target == nullptr || left->GetTag() > CValue::kDouble || m_textLoan.variable != nullptr ||
            target->GetTag() != CValue::kInt)
            goto storeStepDouble;
        target->SetInt(static_cast<int32_t>(static_cast<uint32_t>(target->GetInt()) +
                                            (op->code == kOpIncrement ? 1u : ~0u)));
        left->SetOrigin(nullptr);
        TW_NEXT();
    }
    const CValue* right = stack[level + 1];
    rightTag = right->GetTag();
    if (rightTag == CValue::kInt)
        b = right->GetInt();
    else if (rightTag == CValue::kDouble)
        number = right->GetDouble();
    else if (rightTag == CValue::kText)
        goto storeText;
    else if (rightTag >= CValue::kObject && rightTag <= CValue::kArray && op->arith == kArithAssign)
        goto storeText;  // "=" of a reference: CValue::Assign keeps its counts
    else
        goto storeGeneric;
}
storeQuick: {
    // The store of the right operand (rightTag, b or number) at level.
    left = stack[level];
    target = left->GetOrigin();
    if (target == nullptr)
        goto storeNoTarget;
    if (left->GetTag() > CValue::kDouble || m_textLoan.variable != nullptr) {
        if (left->GetTag() == CValue::kArrayCellRef && op->arith == kArithAssign)
            goto cellStore;
        goto* storeFallback;
    }
    if (op->arith == kArithAssign) {
        if (rightTag == CValue::kInt) {
            target->SetInt(b);
            left->SetIntOverNumber(b);
        } else {
            target->SetDouble(number);
            left->SetDoubleOverNumber(number);
        }
        run.ClearPlace(level);
        left->SetOrigin(target);
        TW_NEXT();
    }
    const uint32_t targetTag = target->GetTag();
    if (targetTag == CValue::kInt && rightTag == CValue::kInt) {
        a = target->GetInt();
        goto* op->integers;
    }
    if (targetTag <= CValue::kDouble) {
        leftNumber = AsDouble(*target);
        if (rightTag == CValue::kInt)
            number = b;
        goto* kStoreDouble[op->arith];
    }
    goto* storeFallback;
}
cellStore:
    // "=" of a number into a cell that the assignment makes (see
    // NumberIntoNewCell); the right operand's origin is the name's variable
    // of a fused operand, or its slot's.
    if (!run.NumberIntoNewCell(*op, level, at, rightTag, b, number, left,
                               op->kind == CTranslatedOp::kNameStore ? &found->value
                               : storeFallback == &&storeGeneric    ? stack[level + 1]->GetOrigin()
                                                                    : nullptr))
        goto* storeFallback;  // which raises 15 where the handler does
    TW_NEXT();
storeText: {
    // A text, object, function or array into a variable: "=" as OpAssign and
    // AssignTarget do it (a text moved when the statement drops its value;
    // the loan of `t = t + x;` ends), "+=" of a text onto a text as
    // OpCompound does it; anything else by the handler.
    left = stack[level];
    target = left->GetOrigin();
    if (target == nullptr && left->GetTag() == CValue::kNone && op->arith == kArithAssign)
        goto storeNewVariable;
    if (target == nullptr && left->GetTag() == CValue::kMemberRef && op->arith == kArithAssign)
        goto storeNewMember;
    if (target == nullptr || left->GetTag() > CValue::kDouble)
        goto storeGeneric;
    m_evalLevel = level;  // where an error (15: no memory) is raised
    m_pc = at;
    if (op->arith == kArithAssign) {
        run.AssignReference(*op, level, target);
        TW_NEXT();
    }
    if (op->arith != kArithAdd || target->GetTag() != CValue::kText || m_textLoan.variable != nullptr)
        goto storeGeneric;
    target->AppendTextOf(*stack[level + 1]);
    goto storeDone;
}
storeNoTarget:
    // A store with no variable under it: "=" into an unknown name makes
    // one, "=" into a cell being made makes the cell, anything else goes the
    // generic way (out of the quick path's way).
    if (left->GetTag() == CValue::kArrayCellRef && op->arith == kArithAssign)
        goto cellStore;
    if (left->GetTag() == CValue::kMemberRef && op->arith == kArithAssign)
        goto storeNewMember;
    if (left->GetTag() != CValue::kNone || op->arith != kArithAssign)
        goto* storeFallback;
storeNewVariable:
    // "=" into an unknown name: its variable made as OpAssign makes it
    // first, then the place is its target as for a name found, and the
    // store goes on as it would for that name.
    m_evalLevel = level;  // where an error (15: no memory) is raised
    m_pc = at;
    if (CVariable* local = Run::TakeBackLocalOfPlace(this, left)) {
        left->SetInt(0);
        left->SetOrigin(&local->value);
    } else {
        Run::SyncOperators(this, entry, base, *op);
        MakeVariableOfPlaceAgain(left);
    }
    if (rightTag <= CValue::kDouble)
        goto storeQuick;
    goto storeText;
storeNewMember:
    // "=" into a script object's member it does not have yet: made as
    // OpAssign makes it, in the object the place holds, then stored into
    // as a member found.
    m_evalLevel = level;  // where an error (a deleted object, no memory) is raised
    m_pc = at;
    Run::SyncOperators(this, entry, base, *op);
    MakeMemberOfPlace(left);
    if (rightTag <= CValue::kDouble)
        goto storeQuick;
    goto storeText;
storeSlow: TW_COLD_PATH;
    goto* storeFallback;
storeGeneric:
    m_evalLevel = level;
    m_pc = at;
    Run::SyncOperators(this, entry, base, *op);
    ApplyOperator(op->code);
    TW_NEXT();
storeDoubleDone:
    target->SetDouble(number);  // an integer target becomes a double, as CValue::Apply makes it
    goto storeDone;
    TW_DOUBLE_ARITHMETIC(storeDouble, storeDoubleDone, storeSlow)
storeIntDone:
    target->SetInt(r);
storeDone:
    // The value of an expression statement is dropped (OpCompound). (Every
    // way here has found a number in left.)
    if (level == m_discardLevel && op->ends)
        left->SetIntOverNumber(0);
    else
        left->Assign(*target);
    left->SetOrigin(target);
    TW_NEXT();
    TW_INT_ARITHMETIC(storeInt, storeIntDone, storeSlow)

take:
    m_evalLevel = level;
    TakeSlotAbove();
    TW_NEXT();
choose: {
    // As EvalConditional tests the condition in its slot (an object raises
    // 18 at the "?"), then on at the first instruction of the way taken.
    const CValue* condition = stack[level];
    if (__builtin_expect(condition->GetTag() == CValue::kInt, 1)) {
        r = condition->GetInt();
    } else {
        m_evalLevel = level;
        m_pc = op->pc;
        r = condition->GetInt();
    }
    m_pc = r != 0 ? NextInstr(op->pc) : op->at;
    op += r != 0 ? 1 : op->i;
    TW_DISPATCH();
}
parenMember: TW_COLD_PATH;
    if (op->kind == CTranslatedOp::kParenNameMember) {
        if (Run::NumberOfParenName(this, op->at, op->pc, level))
            op += op->code;
        TW_NEXT();
    }
    m_evalLevel = level;
    m_pc = op->pc;
    Run::SyncOperators(this, entry, base, *op);
    MemberOnParenthesis();
    TW_NEXT();
chosen:
    // The way's value taken down into the condition's slot, no variable's.
    m_evalLevel = level;
    m_pc = op->pc;
    TakeSlotAbove();
    stack[level]->SetOrigin(nullptr);
    op += op->i;
    TW_DISPATCH();
negate:
    // The unary operators: an integer directly, anything else by CValue.
    left = stack[level];
    if (left->GetTag() == CValue::kInt)
        left->SetInt(static_cast<int32_t>(0u - static_cast<uint32_t>(left->GetInt())));
    else
        left->Negate();
    left->SetOrigin(nullptr);
    TW_NEXT();
logicalNot:
    left = stack[level];
    if (left->GetTag() == CValue::kInt)
        left->SetInt(left->GetInt() == 0);
    else
        left->LogicalNot();
    left->SetOrigin(nullptr);
    TW_NEXT();
complement:
    left = stack[level];
    if (left->GetTag() == CValue::kInt)
        left->SetInt(~left->GetInt());
    else
        left->BitwiseNot();
    left->SetOrigin(nullptr);
    TW_NEXT();
index:
    indexAt = op->pc;
    position = op->i;
indexHere: {
    // EvalIndexList: the index just evaluated, at the "," or "]" behind it.
    const CValue* value = stack[level + 1];
    int32_t index;
    if (value->GetTag() == CValue::kInt) {
        index = value->GetInt();
    } else {
        m_evalLevel = level;
        m_pc = indexAt;
        index = value->GetInt();
    }
    m_places[level]->indices[position] = index;
    TW_NEXT();
}
nameIndex:
    // A name or a constant as an index by itself: an integer straight into
    // the index list; anything else through the operand's slot.
    found = variableAt(*op);
    if (found != nullptr && found->value.GetTag() == CValue::kInt) {
        m_places[level - 1]->indices[op->code] = found->value.GetInt();
        TW_NEXT();
    }
    run.LoadVariable(*op, found, level);
    indexAt = op->at;
    position = op->code;
    --level;
    goto indexHere;
intIndex:
    m_places[level - 1]->indices[op->code] = op->i;
    TW_NEXT();
member:
    // OpEvalName (or OpEvalThis) and CallScriptObjectMember for a member
    // found in a script object; anything else the generic way.
    {
        CIBaseClassImpl* object = op->code != 0 ? m_thisObject : ObjectHeldBy(variableAt(*op));
        found = IsScriptObject(object) ? FindMemberAt(static_cast<CIBaseObjectVar*>(object), op->at) : nullptr;
    }
memberFound:
    if (found != nullptr && (op->i != 0 || found->value.GetTag() == CValue::kInt)) {
        stack[level]->SetInt(op->i != 0 ? 0 : found->value.GetInt());
        stack[level]->SetOrigin(&found->value);
        TW_NEXT();
    }
    if (found == nullptr && op->ends)
        goto memberMissing;
    Run::SyncOperators(this, entry, base, *op);
    MemberIntoSlot(found, op->pc, op->at, level, op->i != 0);
    TW_NEXT();
memberMissing: TW_COLD_PATH;
    // Assigned or stepped, the first step of the expression, and not found:
    // a script object's member that "=" makes gets its place as the general
    // way leaves it (the store behind makes the member); anything else (a
    // native object, which may take the assignment or step itself, or an
    // error to raise) all of it the general way. (In a chain of statements,
    // the chain ends before its statement, which then runs by itself.)
    if (PlaceOfNewMember(op->code != 0 ? m_thisObject : ObjectHeldBy(variableAt(*op)),
                         op->kind == CTranslatedOp::kMemberPath ? NextInstr(op->pc) : op->at, op->at, level))
        TW_NEXT();
    m_evalLevel = base;
    m_pc = op->pc;
    return nullptr;
indexName:
    run.CellOfIndexName(*op, level);
    TW_NEXT();
memberCellBegin:
    if (IsScriptObject(op->code != 0 ? m_thisObject : ObjectHeldBy(variableAt(*op))))
        TW_NEXT();
    Run::WholeOperandGenerally(this, entry, base, *op, level);
    op += op->i;
    TW_NEXT();
memberCell: {
    // The object the begin found: This, or what the name holds, which
    // indices that only read cannot change.
    CIBaseClassImpl* object = op->code != 0 ? m_thisObject : ObjectHeldBy(variableAt(*op));
    CVariable* member = FindMemberAt(static_cast<CIBaseObjectVar*>(object), NextInstr(op->pc));
    run.CellOfMember(*op, level, member, object);
    TW_NEXT();
}
indexedCell: {
    // The cell of an array held by a name, its indices names and constants
    // (see FuseCells), as the index operations and indexName behind would
    // leave it; a cell not made yet as the place an assignment makes it in;
    // indices outside the sizes grow the array first. Anything else (an
    // index that is no integer, no array, a place kind in the cell) goes on
    // into those operations, which do it all the way they do: by then only
    // the place's index words (which they write again) and, at most, the
    // array's growth (which they would have made themselves) have changed.
    const CVariable* variable = variableAt(*op);
    if (variable == nullptr || variable->value.GetTag() != CValue::kArray)
        goto indexedCellApart;
    // The indices go where the index operations put them, for a cell that
    // an assignment makes (and CellIndex) to find them.
    CLevelPlace* place = m_places[level];
    int32_t* indices = place->indices;
    if (!IndicesOfCell(op, variableAt, indices))
        goto indexedCellApart;
    CScriptArray* array = HeldArray(variable->value.GetArrayHandle());
    uint32_t index = array->StoredIndexWithin(indices, op->cell.dimensions);
    if (index == CScriptArray::kOutside) {
        // Grown to cover the indices, or refused, as indexName does it with
        // the code pointer and pending operators it has.
        const CTranslatedOp& named = op[op->code - 1];
        m_evalLevel = level;
        m_pc = named.at;
        Run::SyncOperators(this, entry, base, named);
        index = GrowCellApart(array, indices, op->cell.dimensions);
    }
    const uintptr_t word = array->WordAt(index);
    left = stack[level];
    if (word == 0) {
        place->count = op->cell.dimensions;
        if (!place->holder.HoldArrayOf(variable->value, array))
            place->holder.Assign(variable->value);
        left->SetOrigin(nullptr);
        left->SetReference(CValue::kArrayCellRef, 1);
        op += op->code;
        TW_DISPATCH();
    }
    // An integer word is read as it is; a cell is made of it only for a
    // slot that takes the cell as its origin (without memory for it, the
    // operations behind raise).
    CValue* cell = CScriptArray::CellOfWord(word);
    const uint32_t tag = cell == nullptr ? CValue::kInt : cell->GetTag();
    if (tag > CValue::kArray)
        goto indexedCellApart;
    if (op->arith > kCellConstantInto && tag <= CValue::kDouble &&
        (op->arith != kCellStored || stack[level - 1]->GetTag() <= CValue::kDouble ||
         stack[level - 1]->GetTag() == CValue::kNone)) {
        // The number taken at once by the reduction or store behind the
        // cell (into a variable, a variable the store makes, or a cell made
        // already: a store that makes the cell gives the cell read as its
        // value's origin, so it takes the cell from its slot), or by the
        // branch that tests it, from the kIndexName's place on as a
        // reduction's result goes.
        rightTag = tag;
        if (cell == nullptr)
            b = CScriptArray::IntOfWord(word);
        else if (tag == CValue::kInt)
            b = cell->GetInt();
        else
            number = cell->GetDouble();
        if (op->arith >= kCellTested) {
            if (op->arith == kCellTested && tag == CValue::kInt) {
                r = b;
                op += op->code;
                goto branchOn;
            }
            op += op->code - 1;
            goto chainTakes;
        }
        op += op->code;
        goto chainTo;
    }
    if (op->arith == kCellConstantInto && tag == CValue::kInt) {
        a = cell == nullptr ? CScriptArray::IntOfWord(word) : cell->GetInt();
        goto cellConstantInto;
    }
    if (op->arith == kCellStored && tag >= CValue::kText) {
        // A reference stored at once into a variable (`v = a[i];`).
        const CTranslatedOp* store = op + op->code;
        if (store->kind == CTranslatedOp::kStore && store->arith == kArithAssign && store->ends &&
            run.ReferenceStore(*cell, level - 1, store->pc)) {
            op = store + 1;
            TW_DISPATCH();
        }
    }
    if (cell == nullptr && (cell = array->CellForIntWord(index)) == nullptr)
        goto indexedCellApart;
    Run::CellIntoSlot(left, cell, tag, op->ends);
    op += op->code;
    TW_DISPATCH();
}
indexedCellApart: TW_COLD_PATH;
    TW_NEXT();
branch: {
    // The condition of If, While or For, or of a loop's "}", just evaluated.
    const CValue* condition = stack[base + 1];
    if (condition->GetTag() == CValue::kInt) {
        r = condition->GetInt();
    } else {
        m_evalLevel = base;
        m_pc = op->pc;
        r = condition->GetInt();
    }
}
branchOn:
    // The branch with the condition's integer in r: on to the boundary
    // behind it, or the one after that (a branch has both behind it).
    if (r == 0) {
        op += 2;
        if (op->kind == CTranslatedOp::kBoundaryLeave)
            goto boundaryLeave;
        goto boundary;
    }
    if (op->record != nullptr) {
        m_evalLevel = base;
        m_pc = op->pc;
        EnterBlock(op->record);
    }
    ++op;
    goto* op->handler;  // (a boundary: it uses no level)
enter:
    m_evalLevel = base;
    m_pc = op->pc;
    EnterBlock(op->record);
    TW_NEXT();
nameTest:
    // A condition of a name (alone, or with an operator and a name or a
    // constant behind it): two integers tested without a value slot, then
    // the branch; anything else as the operations are.
    {
        // (A variable of its own, as in TW_STEP_NAMED_INTEGER.)
        const CVariable* const tested = variableAt(*op);
        if (tested == nullptr || tested->value.GetTag() != CValue::kInt)
            goto name;
        a = tested->value.GetInt();
    }
    TW_TEST_AGAINST(name);
memberTest:
    // A condition of a member, as kNameTest does it for a name. Anything
    // else (no script object, no such member, another kind) puts the
    // member into its slot as its own operation would (a member not found
    // the generic way from the operand's start), then the operations
    // behind it run.
    found = ScriptMemberApart(op->ends ? m_thisObject : ObjectHeldBy(variableAt(*op)), op->at);
    if (found == nullptr || found->value.GetTag() != CValue::kInt)
        goto memberTestApart;
    a = found->value.GetInt();
    TW_TEST_AGAINST(memberTestApart);  // (no division: on to tested)
memberTestApart: TW_COLD_PATH;
    Run::SyncOperators(this, entry, base, *op);
    MemberIntoSlot(found, op->pc, op->at, level, false);
    TW_NEXT();
tested:
    op += 2;
    goto branchOn;
nameTestSlow: TW_COLD_PATH;
    // A division by zero: its handler raises it.
    goto name;
    TW_INT_ARITHMETIC(testInt, tested, nameTestSlow)
integerCondition: {
    const int64_t truth = run.StepsTruth(op);
    if (truth < kLeastValue) {
        if (__builtin_expect(op->kind != CTranslatedOp::kIntegerCondition, 0)) {
            NumbersInstead(entry, op, CTranslatedOp::kNumberCondition);
            op->handler = kHandlers[op->kind];  // stood aside for good
        }
        TW_NEXT();
    }
    r = static_cast<int32_t>(truth);
    op += op->arith + 1;
    goto branchOn;
}
nameStepUnread:
    // `v++;` or `v--;` with nothing reading its value: an integer stepped in
    // place; anything else as the three operations are. (A variable of its
    // own, as in TW_STEP_NAMED_INTEGER.)
    {
        CVariable* const stepped = variableAt(*op);
        if (!run.SteppedInPlace(stepped, op->code == kOpIncrement ? 1u : ~0u)) {
            found = stepped;
            goto nameStepUnreadDouble;
        }
    }
    op += 3;
    TW_DISPATCH();
nameStepUnreadAtEnd:
    // The same as a statement of its own (see TW_ON_TO_BOUNDARY).
    {
        CVariable* const stepped = variableAt(*op);
        if (!run.SteppedInPlace(stepped, op->code == kOpIncrement ? 1u : ~0u)) {
            found = stepped;
            goto nameStepUnreadDouble;
        }
    }
    op += 3;
    goto boundaryWork;
nameStepTest:
    // A loop's `v++` or `v--` and its test of v: the integer stepped, then
    // tested as kNameTest does, alone or against a constant or another
    // name; anything else as the step's own operations are.
    TW_STEP_NAMED_INTEGER(nameStepUnreadDouble);
steppedTest:
    // The name's test (op) of the integer just stepped, in a: tested as
    // kNameTest tests it, without reading the name again; a right name that
    // holds no integer by kNameTest itself.
    level = base + op->level;
    if (op->code == CTranslatedOp::kTestConstant) {
        b = op[1].i;
        goto* op->integers;
    }
    if (op->code == CTranslatedOp::kTestAlone) {
        r = a;
        ++op;
        goto branchOn;
    }
    {
        const CVariable* const right = variableAt(op[1]);
        if (right != nullptr && right->value.GetTag() == CValue::kInt) {
            b = right->value.GetInt();
            goto* op->integers;
        }
    }
    TW_DISPATCH();
nameStepThenTest:
    // As nameStepUnreadAtEnd; with no work due at its boundary, on to the
    // test of the same name (nothing between can change the variable), as
    // nameStepTest tests it.
    TW_STEP_NAMED_INTEGER(nameStepUnreadAtEnd);
    goto steppedThenTest;
targetStepThenTest:
    // The same for targetStepAtEnd.
    {
        CVariable* const stepped = variableAt(*op);
        if (stepped == nullptr || stepped->value.GetTag() != CValue::kInt || m_textLoan.variable != nullptr)
            goto targetStepAtEnd;
        int32_t* integer = stepped->value.IntSlot();
        a = *integer = static_cast<int32_t>(static_cast<uint32_t>(*integer) + static_cast<uint32_t>(op->i));
    }
    if (op->ends)
        run.ClearPlace(level);
    op += op->code;
steppedThenTest:
    if (__builtin_expect(m_tickCountdown < 1, 0)) {
        __asm__ volatile("" ::: "memory");  // (as in boundaryEnter)
        goto boundaryWork;
    }
    --m_tickCountdown;
    m_discardLevel = m_chainDiscards[op->code];
    op = op->next;
    goto steppedTest;
nameStepUnreadDouble:
    // A double stepped in place as CValue steps it; anything else as the
    // three operations are.
    if (found == nullptr || found->value.GetTag() != CValue::kDouble || m_textLoan.variable != nullptr)
        goto name;
    Run::StepDouble(&found->value, op->code);
    op += 3;
    TW_DISPATCH();
nameStepDouble:
    // The same for a step whose value is read: the old double into the
    // name's slot first.
    if (found == nullptr || found->value.GetTag() != CValue::kDouble || m_textLoan.variable != nullptr)
        goto name;
    stack[level]->SetDouble(found->value.GetDouble());
    stack[level]->SetOrigin(nullptr);
    Run::StepDouble(&found->value, op[2].code);
    op += 3;
    TW_DISPATCH();
storeStepDouble:
    // A postfix step of a double held by a variable, a cell or a member, as
    // OpPostIncrement does it; anything else by the handler.
    if (target == nullptr || left->GetTag() > CValue::kDouble || m_textLoan.variable != nullptr ||
        target->GetTag() != CValue::kDouble)
        goto storeGeneric;
    Run::StepDouble(target, op->code);
    left->SetOrigin(nullptr);
    TW_NEXT();
targetStep:
    // `v += c;`, `v -= c;`, `v = v + c;` or `v = v - c;` with nothing
    // reading its value: an integer stepped in place (an assignment clears
    // its place, as the store does); anything else as the operations are.
    if (!run.SteppedInPlace(variableAt(*op), static_cast<uint32_t>(op->i)))
        goto target;
    if (op->ends)
        run.ClearPlace(level);
    op += op->code;
    TW_DISPATCH();
targetStepAtEnd:
    // The same as a statement of its own (see TW_ON_TO_BOUNDARY).
    if (!run.SteppedInPlace(variableAt(*op), static_cast<uint32_t>(op->i)))
        goto target;
    if (op->ends)
        run.ClearPlace(level);
    op += op->code;
    goto boundaryWork;
topCheck:
    // A "}" that closes another block than the one it was made for (or
    // none) runs by itself.
    if (m_blockLevel <= 0 || TopBlock() != op->record) {
        m_evalLevel = base;
        m_pc = op->pc;
        return nullptr;
    }
    TW_NEXT();
setPc:
    m_pc = op->pc;
    TW_NEXT();
varAgain:
    if (run.VarFoundAgain(*op))
        TW_NEXT();
    op = Run::VarRunApart(this, base, op);
    if (op == nullptr)
        return m_returnFlag != 0 ? stack[base + 1] : nullptr;
    TW_DISPATCH();
returnBegin:
    if (!run.BeginReturn(*op))
        return stack[base + 1];
    TW_NEXT();
returnEnd:
    // The statement loop returns at once (a non-null answer).
    m_evalLevel = base;
    m_pc = op->pc;
    if (op->code != 0)
        m_returnTarget->Assign(*stack[base + 1]);
    else
        m_returnTarget->SetInt(0);
    return stack[base + 1];
statement: TW_COLD_PATH; {
    // Its boundary goes on at the statement where it left the code pointer
    // (found once and kept while it leaves it at the same place).
    m_evalLevel = base;
    m_pc = op->pc;
    CTranslation::RunStatementHere(this);
statementLeft:
    // (Only a statement run by itself can have begun a Return: the
    // statement loop ends there.)
    if (__builtin_expect(m_returnFlag != 0, 0))
        return stack[base + 1];
    if (__builtin_expect(--m_tickCountdown < 0, 0))
        AfterStatementInChain();
    if (run.StatementBehind(op) == nullptr)
        return nullptr;
    m_evalLevel = base;  // (the next statement begins with it, see TW_ON_TO_BOUNDARY)
    m_discardLevel = m_chainDiscards[op->code];
    op = op->next;
    TW_DISPATCH();
}
switchGo:
    // As ExecSwitchBy behind its value; then on as behind a statement run
    // by itself, at the label found. An integer or a text against labels of
    // its kind finds its label's operation in the Switch's own table (no
    // copy of the value, nothing evaluated, so no return can have begun).
    m_evalLevel = base;
    r = SwitchLabel(op->chainSwitch->labels, stack[base + 1]);
    if (r >= 0 && op->chainSwitch->ops[r] != nullptr)
        goto switchLabelFound;
    m_pc = op->pc;
    StepInstr();
    SwitchOn(op->chainSwitch->labels.instr, stack[base + 1], &op->chainSwitch->labels);
    goto statementLeft;
nameSwitchGo:
    // A Switch over a name: its integer or text matched where it is, the
    // name's slot not written; anything else as the name, then the Switch.
    found = variableAt(*op);
    if (found == nullptr)
        goto name;
    r = SwitchLabel(op[1].chainSwitch->labels, &found->value);
    if (r < 0 || op[1].chainSwitch->ops[r] == nullptr)
        goto name;
    ++op;
    m_evalLevel = base;
switchLabelFound: {
    // On at label r's operation.
    const CChainSwitch* chainSwitch = op->chainSwitch;
    m_pc = chainSwitch->labels.targets[r];
    if (__builtin_expect(--m_tickCountdown < 0, 0))
        AfterStatementInChain();
    m_discardLevel = m_chainDiscards[chainSwitch->drops[r] ? 1 : 0];
    op = chainSwitch->ops[r];
    TW_DISPATCH();
}
boundaryLeave:
    m_evalLevel = base;
    m_pc = op->at;
    LeaveBlock();
    goto boundaryWork;
integerStore: {
    // An integer of the steps into a name holding a number, with nothing
    // reading the statement's value: as the store leaves the variable (an
    // assignment clears its place). Nothing is written before the name is
    // known to take it in place; else the target goes on as itself.
    const int64_t value = run.StepsTruth(op);
    if (__builtin_expect(value < kLeastValue, 0))
        goto integerStoreMissed;
    r = static_cast<int32_t>(value);
}
integerStoreHit: {
    // (A variable of its own, so that it stays in a register.)
    CVariable* const stored = run.StoreTargetAt(*op);
    if (__builtin_expect(stored == nullptr || stored->value.GetTag() > CValue::kDouble ||
                             m_textLoan.variable != nullptr,
                         0)) {
        found = stored;
        goto integerStoreRefused;
    }
    stored->value.SetIntOverNumber(r);
    if (op->ends)
        run.ClearPlace(level);
    op += op->arith;
    TW_ON_TO_BOUNDARY();
}
oneStepStore: {
    // A kIntegerStore of one step (see StoredByItself): its integers read
    // and the operator applied here, without the steps' call, then stored
    // as integerStore stores them; a name without an integer or a division
    // by zero goes to the steps, which count the miss.
    if (__builtin_expect(!run.OneStep(entry->conditionSteps.data()[op->i], op, r), 0))
        goto integerStore;
    if (__builtin_expect(op->misses != kConditionMisses, 0))
        op->misses = kConditionMisses;  // a hit, as the steps count one
    goto integerStoreHit;
}
namesStore:
    // oneStepStore's step of one operator on names: the operator's own
    // arithmetic (kStepStoreInt), back with r; a name without an integer
    // or a division by zero goes to the steps, which count the miss.
    if (__builtin_expect(!run.NamesOfStep(entry->conditionSteps.data()[op->i], op, a, b), 0))
        goto integerStore;
    goto* op->integers;
namesStored:
    if (__builtin_expect(op->misses != kConditionMisses, 0))
        op->misses = kConditionMisses;  // a hit, as the steps count one
    goto integerStoreHit;
    TW_INT_ARITHMETIC(stepStoreInt, namesStored, integerStore)
nameCellStore: {
    // A kNameCellStore of `name op= cell;` or `name = name op cell;`: the
    // target's integer and the cell's, the operator between them applied
    // here (a division by zero, a name or cell without an integer, a text
    // lent: the steps, which count the miss).
    const CConditionStep* const steps = entry->conditionSteps.data() + op->i;
    CVariable* const stored = variableAt(*op);
    if (__builtin_expect(stored == nullptr || stored->value.GetTag() != CValue::kInt ||
                             m_textLoan.variable != nullptr,
                         0))
        goto integerStore;
    const CScriptArray* none = nullptr;
    if (__builtin_expect(
            !CScriptArray::IntInWord(Run::ConditionCell(this, op + steps[1].value, variableAt, none), &b), 0))
        goto integerStore;
    a = stored->value.GetInt();
    found = stored;
    // The operator's own arithmetic (kCellInt), back with r (a division by
    // zero: the steps, which raise it).
    goto* op->integers;
}
nameCellStored: {
    found->value.SetIntOverNumber(r);
    if (op->ends)
        run.ClearPlace(level);
    if (__builtin_expect(op->misses != kConditionMisses, 0))
        op->misses = kConditionMisses;  // a hit, as the steps count one
    op += op->arith;
    TW_ON_TO_BOUNDARY();
}
    TW_INT_ARITHMETIC(cellInt, nameCellStored, integerStore)
cellStepStore: {
    // A kNameCellStore or kCellOperandStore of a cell with one operator
    // (see WithCell; for a name, also a lone cell) worked out here without
    // the steps' call, then stored as integerStore or cellOperandStore
    // stores it; anything else goes to the steps, which count the miss.
    misses = op->misses;
    if (__builtin_expect(!run.WithCell(entry->conditionSteps.data() + op->i, op, r), 0)) {
        if (op->kind == CTranslatedOp::kCellOperandStore)
            goto cellIntegerStore;
        goto integerStore;
    }
    if (op->kind == CTranslatedOp::kCellOperandStore)
        goto cellOperandStoreHit;
    if (__builtin_expect(misses != kConditionMisses, 0))
        op->misses = kConditionMisses;  // a hit, as the steps count one
    goto integerStoreHit;
}
integerValue: {
    // A value of the steps into its slot, as its last operation leaves it,
    // then on at the operation behind its own.
    const int64_t value = run.StepsTruth(op);
    if (__builtin_expect(value < kLeastValue, 0)) {
        if (__builtin_expect(op->kind != CTranslatedOp::kIntegerValue, 0)) {
            NumbersInstead(entry, op, CTranslatedOp::kNumberValue);
            op->handler = kHandlers[op->kind];  // stood aside for good
        }
        TW_NEXT();
    }
    stack[level]->SetInt(static_cast<int32_t>(value));
    stack[level]->SetOrigin(nullptr);
    op += op->arith + 1;
    TW_DISPATCH();
}
cellOperandStore: {
    // The one step of a lone cell or of names (a lone constant or name,
    // `i % 100`), read here without the steps' call (a name or cell
    // without an integer, a division by zero: the steps, which count the
    // miss), into the cell as cellIntegerStore writes it.
    misses = op->misses;
    const CConditionStep& lone = entry->conditionSteps.data()[op->i];
    if (lone.kind == CConditionStep::kCell) {
        const CScriptArray* none = nullptr;
        if (__builtin_expect(
                !CScriptArray::IntInWord(Run::ConditionCell(this, op + lone.value, variableAt, none), &r), 0))
            goto cellIntegerStore;
    } else if (__builtin_expect(!run.OneStep(lone, op, r), 0)) {
        goto cellIntegerStore;
    }
}
cellOperandStoreHit:
    if (__builtin_expect(misses != kConditionMisses, 0))
        op->misses = kConditionMisses;  // a hit, as the steps count one
    if (__builtin_expect(!run.IntoCell(op, r), 0))
        goto cellIntegerStoreRefused;
    op += op->arith + 1;
    TW_ON_TO_BOUNDARY();
cellNamesStore:
    // The same for cellOperandStore's step of one operator on names
    // (kStepCellInt), then into the cell as cellOperandStore writes it.
    misses = op->misses;
    if (__builtin_expect(!run.NamesOfStep(entry->conditionSteps.data()[op->i], op, a, b), 0))
        goto cellIntegerStore;
    goto* op->integers;
    TW_INT_ARITHMETIC(stepCellInt, cellOperandStoreHit, cellIntegerStore)
cellIntegerStore: {
    // An integer of the steps into the cell behind (see IntoCell).
    // (The steps' hits reset their misses: a cell that keeps refusing
    // counts from what they were before.)
    misses = op->misses;
    const int64_t value = run.StepsTruth(op);
    if (__builtin_expect(value < kLeastValue, 0)) {
        if (__builtin_expect(op->kind == CTranslatedOp::kPush, 0))
            op->handler = kHandlers[op->kind];  // stood aside for good
        TW_NEXT();
    }
    if (__builtin_expect(!run.IntoCell(op, static_cast<int32_t>(value)), 0))
        goto cellIntegerStoreRefused;
    op += op->arith + 1;
    TW_ON_TO_BOUNDARY();
}
cellCompoundStore: {
    // The steps' integer through the store's operator into the cell behind
    // (see CompoundIntoCell); where it does not hold, a miss, as for
    // cellIntegerStore. (A compound store leaves its level's place as it is.)
    misses = op->misses;
    const int64_t value = run.StepsTruth(op);
    if (__builtin_expect(value < kLeastValue, 0)) {
        if (__builtin_expect(op->kind == CTranslatedOp::kPush, 0))
            op->handler = kHandlers[op->kind];  // stood aside for good
        TW_NEXT();
    }
    if (__builtin_expect(!run.CompoundIntoCell(op, static_cast<int32_t>(value)), 0))
        goto cellIntegerStoreRefused;
    op += op->arith + 1;
    TW_ON_TO_BOUNDARY();
}
memberIntegerStore: {
    // An integer of the steps into the member behind (see IntoMember);
    // where it does not take it in place, the statement goes on as its own
    // operations.
    misses = op->misses;
    const int64_t value = run.StepsTruth(op);
    if (__builtin_expect(value < kLeastValue, 0)) {
        if (__builtin_expect(op->kind != CTranslatedOp::kMemberIntegerStore, 0))
            op->handler = kHandlers[op->kind];  // stood aside for good
        TW_NEXT();
    }
    if (__builtin_expect(!run.IntoMember(op, static_cast<int32_t>(value), level), 0))
        goto cellIntegerStoreRefused;
    op += op->arith + 1;
    TW_DISPATCH();
}
cellIntegerStoreRefused: TW_COLD_PATH;
    // A cell (or member) the steps' integer cannot go into: a miss, as a name of
    // another kind is; the statement goes on as its own operations.
    op->misses = static_cast<uint16_t>(misses - 1);
    if (op->misses == 0) {
        const_cast<CTranslatedOp*>(op)->kind = CTranslatedOp::kPush;  // a chain's own operation
        op->handler = kHandlers[CTranslatedOp::kPush];
    }
    TW_NEXT();
integerStoreRefused: TW_COLD_PATH;
    // Steps whose value the name does not take in place (it holds no
    // number, a text is lent): a miss, as a name of another kind is. A
    // target remembered under this epoch as a block's variable, dropped
    // since, that StoreTargetAt could not take back is made again by its
    // store at every run: the steps stand aside at once (their hit set the
    // count of misses back, so counting would never end it). Remembered
    // under an older epoch, it is a miss: the target remembers it anew
    // (see RememberDroppedTarget), and the next run may take it back.
    if ((found == nullptr && (op->stamp ^ m_bindEpoch) == CTranslatedOp::kDroppableStamp) || --op->misses == 0)
        const_cast<CTranslatedOp*>(op)->kind = CTranslatedOp::kTarget;  // a chain's own operation
integerStoreMissed: TW_COLD_PATH;
    // The target and the operations behind it go on as they are (the steps
    // wrote nothing); steps that missed too often in a row stood aside for good.
    if (__builtin_expect(op->kind == CTranslatedOp::kTarget, 0)) {
        NumbersInstead(entry, op, CTranslatedOp::kNumberStore);
        op->handler = kHandlers[op->kind];
    }
    goto target;
numberCondition: {
    // As kIntegerCondition, on numbers of both kinds.
    CNumberSlot truth;
    if (NumberValue<true>(entry, op, variableAt, &m_bindEpoch, &truth) == kNumberMissed) {
        if (__builtin_expect(op->kind != CTranslatedOp::kNumberCondition, 0))
            op->handler = kHandlers[op->kind];  // stood aside for good
        TW_NEXT();
    }
    r = truth.i;
    op += op->arith + 1;
    goto branchOn;
}
numberValue: {
    // As kIntegerValue, the value an integer or a double.
    CNumberSlot value;
    const uint32_t kind = NumberValue<false>(entry, op, variableAt, &m_bindEpoch, &value);
    if (__builtin_expect(kind == kNumberMissed, 0)) {
        if (__builtin_expect(op->kind != CTranslatedOp::kNumberValue, 0))
            op->handler = kHandlers[op->kind];  // stood aside for good
        TW_NEXT();
    }
    if (kind == CValue::kInt)
        stack[level]->SetInt(value.i);
    else
        stack[level]->SetDouble(value.d);
    stack[level]->SetOrigin(nullptr);
    op += op->arith + 1;
    TW_DISPATCH();
}
numberStore: {
    // As kIntegerStore, the value an integer or a double.
    CNumberSlot value;
    const uint32_t kind = NumberValue<false>(entry, op, variableAt, &m_bindEpoch, &value);
    if (__builtin_expect(kind == kNumberMissed, 0))
        goto integerStoreMissed;
    found = run.StoreTargetAt(*op);
    if (__builtin_expect(found == nullptr || found->value.GetTag() > CValue::kDouble || m_textLoan.variable != nullptr,
                         0))
        goto integerStoreRefused;
    if (kind == CValue::kInt)
        found->value.SetIntOverNumber(value.i);
    else
        found->value.SetDoubleOverNumber(value.d);
    if (op->ends)
        m_places[level]->holder.Clear();
    op += op->arith;
    TW_ON_TO_BOUNDARY();
}
boundaryEnter:
    m_evalLevel = base;
    if (const CTranslatedOp* const next = run.EnterBetweenBoundaries(*op)) {
        op = next;
        TW_DISPATCH();
    }
    // (Read afresh there: a count kept in a register from here would make
    // every boundary's countdown a load and a store.)
    __asm__ volatile("" ::: "memory");
    goto boundaryWork;
boundaryToLeave:
    m_evalLevel = base;
    if (const CTranslatedOp* const next = run.LeaveBetweenBoundaries(*op)) {
        op = next;
        TW_DISPATCH();
    }
    __asm__ volatile("" ::: "memory");  // (as in boundaryEnter)
    goto boundaryWork;
boundary:
    // The end of a statement, as the statement loop ends it: the work
    // between statements (the countdown alone while its word is above 0,
    // which it is not whenever more is due: counted down first, one
    // read-modify-write and a sign test, and given back on the slow way),
    // then the next statement in the chain, or the operation that ends the
    // chain for the statement loop to go on with it.
    m_evalLevel = base;
boundaryWork:
    if (__builtin_expect(--m_tickCountdown < 0, 0)) {
        m_pc = op->pc;
        AfterStatementInChain();
    }
    m_discardLevel = m_chainDiscards[op->code];
    op = op->next;
    TW_DISPATCH();
#undef TW_NEXT
#undef TW_ON_TO_BOUNDARY
#undef TW_DISPATCH
#undef TW_INT_TABLE
#undef TW_INT_ARITHMETIC
#undef TW_TEST_AGAINST
#undef TW_STEP_NAMED_INTEGER
#undef TW_DOUBLE_ARITHMETIC
#undef TW_DOUBLE_COMPARISONS
finished:
    m_pc = entry->end;
    m_evalLevel = base;
    return stack[base + 1];
cellConstantInto:
    // The integer constant reduced into a cell's integer (in a), as
    // kIntReduce does it from the cell's slot (which is not written).
    op += op->code;
    level = base + op->level;
    left = stack[level - 1];
    reduceFallback = &&fusedSlow;
    b = op->i;
    goto* op->integers;
chainPast:
    // A "!", "-" or "~" on an integer in hand, then on as behind a ")"; the
    // branch that tests the value (an integer in r, else from its slot); an
    // argument, the number into its cell as the argument's Assign leaves it
    // (a number holds nothing; the cell's owner is this interpreter's, as
    // the slot's is); or a Return's value, given back as returnEnd gives it
    // (such a Return has its target: see returnBegin).
    level = base + op->level;
    if (op->kind == CTranslatedOp::kBranch) {
        if (rightTag == CValue::kInt) {
            r = b;
            goto branchOn;
        }
        stack[level + 1]->SetDouble(number);
        stack[level + 1]->SetOrigin(nullptr);
        goto branch;
    }
    if (op->kind == CTranslatedOp::kArgument || op->kind == CTranslatedOp::kNestedArgument) {
        CValue& cell =
            m_argCells[(m_callDepth - (op->kind == CTranslatedOp::kNestedArgument ? 1 : 0)) * kFrameSize + op->code];
        if (rightTag == CValue::kInt)
            cell.SetInt(b);
        else
            cell.SetDouble(number);
        ++op;
        level = base + op->level;
        goto* op->handler;
    }
    if (op->kind == CTranslatedOp::kReturned) {
        m_evalLevel = base;
        m_pc = op->pc;
        if (rightTag == CValue::kInt)
            m_returnTarget->SetInt(b);
        else
            m_returnTarget->SetDouble(number);
        return stack[base + 1];
    }
    if (rightTag != CValue::kInt) {
        // A double: into its slot, then the unary operator as it comes.
        stack[level]->SetDouble(number);
        stack[level]->SetOrigin(nullptr);
        goto* kHandlers[op->kind];
    }
    if (op->kind == CTranslatedOp::kNot)
        b = b == 0;
    else if (op->kind == CTranslatedOp::kNegate)
        b = static_cast<int32_t>(0u - static_cast<uint32_t>(b));
    else
        b = ~b;
    goto chainTakes;
memberPath:
    // A member of a member (a.b.c): the plain members between gone through
    // in script objects; anything else the generic way, from the operand's
    // start.
    {
        CIBaseClassImpl* object = op->code != 0 ? m_thisObject : ObjectHeldBy(variableAt(*op));
        found = IsScriptObject(object)
                    ? MemberThroughMembers(static_cast<CIBaseObjectVar*>(object), NextInstr(op->pc), op->at)
                    : nullptr;
    }
    goto memberFound;
memberReduce:
    // A member with the reduction below it: two integers or two numbers
    // without the member's slot; anything else as the two steps apart.
    {
        CIBaseClassImpl* object = op->ends ? m_thisObject : ObjectHeldBy(variableAt(*op));
        found = IsScriptObject(object) ? FindMemberAt(static_cast<CIBaseObjectVar*>(object), op->instr) : nullptr;
    }
    reduceFallback = &&fusedSlow;
    if (found != nullptr) {
        left = stack[level - 1];
        const uint32_t tags = left->GetTag() << 4 | found->value.GetTag();
        if (tags == (CValue::kInt << 4 | CValue::kInt)) {
            a = left->GetInt();
            b = found->value.GetInt();
            goto* op->integers;
        }
        if ((tags & kBothNumbers) == 0) {
            leftNumber = AsDouble(*left);
            number = AsDouble(found->value);
            goto reduceNumbers;
        }
    }
    goto fusedSlow;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#undef TW_THREADED_LOOP
#undef TW_COLD_PATH
