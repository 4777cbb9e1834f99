// The operation loop's handlers (RunTranslated, translated_loop.cpp).
//
// The loop is one function: each operation jumps to the next one's handler
// by a computed jump of its own, and the values a step hands on (the left
// slot, the integers a and b, the doubles, the variable found ...) stay in
// the loop's registers. Each handler's body is a member function of
// CTranslatedLoop, which holds the loop's state by reference, forced
// inline into its place in the loop; it answers where the loop goes on
// (Go): a place of the loop by name, the next operation, or one of the
// loop's computed jumps. Each answer is a constant, so once the body is
// inlined the compiler turns the answer into a direct jump. The handlers
// live in files by family (loop_*.h).
#pragma once

#include "runtime/interp/translation/translated_run.h"

// The handlers in the loop's order: each(label, handler, attribute, usual,
// ways): the attribute TW_COLD_PATH for a place only rare operations
// reach; ways the places the handler may go on at, (way)(way)... (see Go),
// and usual the one it mostly goes on at (the next operation where it is
// one of them, else its own arithmetic, else its first way), which the
// compiler is told to expect.
#define TW_LOOP_HANDLERS(each) \
    each(name, OnName, , next, (next)) \
    each(nameIntReduce, OnNameIntReduce, , integers, (name)(integers)(reduceNumbers)) \
    each(nameTextCompare, OnNameTextCompare, , name, (name)(textCompared)) \
    each(nameDoubleReduce, OnNameDoubleReduce, , name, (name)(reduceNumbers)) \
    each(nameNameReduce, OnNameNameReduce, , integers, (nameNameTexts)(name)(integers)(reduceNumbers)) \
    each(nameNameTexts, OnNameNameTexts, , name, (name)(textCompared)) \
    each(constantNameReduce, OnConstantNameReduce, , constantAlone, (constantAlone)(reduceIntOfArith)(reduceNumbers)) \
    each(constantAlone, OnConstantAlone, , real, (real)(integer)) \
    each(constantLeftSlow, OnConstantLeftSlow, , fusedSlow, (fusedSlow)) \
    each(nameLeftSlow, OnNameLeftSlow, , fusedSlow, (fusedSlow)) \
    each(nameStep, OnNameStep, , dispatch, (nameStepDouble)(dispatch)) \
    each(nameReduce, OnNameReduce, , integers, (integers)(reduceNumbers)(reduceTextWith)(fusedSlow)) \
    each(intReduce, OnIntReduce, , integers, (integers)(reduceNumbers)(fusedSlow)) \
    each(doubleReduce, OnDoubleReduce, , reduceNumbers, (reduceNumbers)(fusedSlow)) \
    each(fusedSlow, OnFusedSlow, , reduceHere, (reduceHere)) \
    each(nameStore, OnNameStore, , storeOperandSlow, (storeOperandSlow)(storeOperand)(next)) \
    each(intStore, OnIntStore, , storeOperand, (storeOperand)) \
    each(doubleStore, OnDoubleStore, , storeOperand, (storeOperand)) \
    each(storeOperand, OnStoreOperand, , storeOperandSlow, (storeOperandSlow)(storeQuick)) \
    each(storeOperandSlow, OnStoreOperandSlow, , storeHere, (storeHere)) \
    each(target, OnTarget, , next, (next)) \
    each(integer, OnInteger, , next, (next)) \
    each(real, OnReal, , next, (next)) \
    each(text, OnText, , next, (next)) \
    each(nameMember, OnNameMember, TW_COLD_PATH, next, (returnNull)(next)) \
    each(omitted, OnOmitted, , next, (next)) \
    each(operand, OnOperand, TW_COLD_PATH, next, (next)) \
    each(call, OnCall, , next, (next)) \
    each(callBegin, OnCallBegin, , next, (next)) \
    each(argument, OnArgument, , next, (next)) \
    each(nameArgument, OnNameArgument, , dispatch, (name)(dispatch)) \
    each(intArgument, OnIntArgument, , dispatch, (dispatch)) \
    each(callEnd, OnCallEnd, , next, (next)) \
    each(nestedCallBegin, OnNestedCallBegin, , next, (next)) \
    each(nestedArgument, OnNestedArgument, , next, (next)) \
    each(nestedCallEnd, OnNestedCallEnd, , next, (next)) \
    each(methodBegin, OnMethodBegin, , next, (next)) \
    each(nestedMethodBegin, OnNestedMethodBegin, , next, (next)) \
    each(nestedMethodEnd, OnNestedMethodEnd, , next, (next)) \
    each(globalMemberBegin, OnGlobalMemberBegin, TW_COLD_PATH, next, (next)) \
    each(globalMemberEnd, OnGlobalMemberEnd, TW_COLD_PATH, next, (next)) \
    each(unused, OnUnused, TW_COLD_PATH, next, (next)) \
    each(reduce, OnReduce, , reduceHere, (reduceHere)) \
    each(reduceHere, OnReduceHere, , integers, (integers)(reduceNumbers)(reduceText)(reduceGeneric)) \
    each(reduceGeneric, OnReduceGeneric, , next, (next)) \
    each(reduceText, OnReduceText, , reduceTextWith, (reduceTextWith)) \
    each(reduceTextWith, OnReduceTextWith, , next, (reduceFallbackWay)(next)(textOrdered)) \
    each(textOrdered, OnTextOrdered, , reduceFallbackWay, (reduceFallbackWay)(reduceDone)) \
    each(textCompared, OnTextCompared, , reduceDone, (reduceDone)) \
    each(textReduce, OnTextReduce, , next, (fusedSlow)(next)(textOrdered)) \
    each(textStore, OnTextStore, , storeOperandSlow, (storeOperandSlow)(storeDone)) \
    each(reduceNumbers, OnReduceNumbers, , reduceDoubleOfArith, (reduceDoubleOfArith)) \
    each(reduceDoubleDone, OnReduceDoubleDone, , next, (chain)(next)) \
    each(reduceDone, OnReduceDone, , next, (chain)(next)) \
    each(reduceSlow, OnReduceSlow, TW_COLD_PATH, reduceFallbackWay, (reduceFallbackWay)) \
    each(chain, OnChain, , chainTakes, (chainTakes)(chainTo)) \
    each(chainTo, OnChainTo, , next, (chainSlow)(next)(storeQuick)(integers)(reduceNumbers)) \
    each(chainTakes, OnChainTakes, , chainPast, (chainPast)(chainTo)) \
    each(chainSlow, OnChainSlow, , storeHere, (storeHere)(index)(reduceHere)) \
    each(store, OnStore, , storeHere, (storeHere)) \
    each(storeHere, OnStoreHere, , next, (storeStepDouble)(next)(storeText)(storeGeneric)(storeQuick)) \
    each(storeQuick, OnStoreQuick, , next, (storeNoTarget)(cellStore)(storeFallbackWay)(next)(integers)(storeDoubleOfArith)) \
    each(cellStore, OnCellStore, , next, (storeFallbackWay)(next)) \
    each(storeText, OnStoreText, , next, (storeNewVariable)(storeNewMember)(storeGeneric)(next)(storeDone)) \
    each(storeNoTarget, OnStoreNoTarget, , cellStore, (cellStore)(storeNewMember)(storeFallbackWay)(storeNewVariable)) \
    each(storeNewVariable, OnStoreNewVariable, , storeQuick, (storeQuick)(storeText)) \
    each(storeNewMember, OnStoreNewMember, , storeQuick, (storeQuick)(storeText)) \
    each(storeSlow, OnStoreSlow, TW_COLD_PATH, storeFallbackWay, (storeFallbackWay)) \
    each(storeGeneric, OnStoreGeneric, , next, (next)) \
    each(storeDoubleDone, OnStoreDoubleDone, , storeDone, (storeDone)) \
    each(storeIntDone, OnStoreIntDone, , storeDone, (storeDone)) \
    each(storeDone, OnStoreDone, , next, (next)) \
    each(take, OnTake, , next, (next)) \
    each(choose, OnChoose, , dispatch, (dispatch)) \
    each(parenMember, OnParenMember, TW_COLD_PATH, next, (next)) \
    each(chosen, OnChosen, , dispatch, (dispatch)) \
    each(negate, OnNegate, , next, (next)) \
    each(logicalNot, OnLogicalNot, , next, (next)) \
    each(complement, OnComplement, , next, (next)) \
    each(index, OnIndex, , indexHere, (indexHere)) \
    each(indexHere, OnIndexHere, , next, (next)) \
    each(nameIndex, OnNameIndex, , next, (next)(indexHere)) \
    each(intIndex, OnIntIndex, , next, (next)) \
    each(member, OnMember, , memberFound, (memberFound)) \
    each(memberFound, OnMemberFound, , next, (next)(memberMissing)) \
    each(memberMissing, OnMemberMissing, TW_COLD_PATH, next, (next)(returnNull)) \
    each(indexName, OnIndexName, , next, (next)) \
    each(memberCellBegin, OnMemberCellBegin, , next, (returnNull)(next)) \
    each(memberCell, OnMemberCell, , next, (next)(dispatch)) \
    each(textMemberBegin, OnTextMemberBegin, , next, (next)) \
    each(textMemberEnd, OnTextMemberEnd, , next, (next)) \
    each(indexedCell, OnIndexedCell, , dispatch, (indexedCellApart)(dispatch)(branchOn)(chainTakes)(chainTo)(cellConstantInto)) \
    each(indexedCellApart, OnIndexedCellApart, TW_COLD_PATH, next, (next)) \
    each(branch, OnBranch, , branchOn, (branchOn)) \
    each(branchOn, OnBranchOn, , opHandler, (boundaryLeave)(boundary)(opHandler)) \
    each(enter, OnEnter, , next, (next)) \
    each(nameTest, OnNameTest, , integers, (name)(branchOn)(integers)) \
    each(memberTest, OnMemberTest, , integers, (memberTestApart)(branchOn)(integers)) \
    each(memberTestApart, OnMemberTestApart, TW_COLD_PATH, next, (next)) \
    each(tested, OnTested, , branchOn, (branchOn)) \
    each(nameTestSlow, OnNameTestSlow, TW_COLD_PATH, name, (name)) \
    each(integerCondition, OnIntegerCondition, , next, (next)(branchOn)) \
    each(nameStepUnread, OnNameStepUnread, , dispatch, (nameStepUnreadDouble)(dispatch)) \
    each(nameStepUnreadAtEnd, OnNameStepUnreadAtEnd, , nameStepUnreadDouble, (nameStepUnreadDouble)(boundaryWork)) \
    each(nameStepTest, OnNameStepTest, , nameStepUnreadDouble, (nameStepUnreadDouble)(steppedTest)) \
    each(steppedTest, OnSteppedTest, , dispatch, (integers)(branchOn)(dispatch)) \
    each(nameStepThenTest, OnNameStepThenTest, , nameStepUnreadAtEnd, (nameStepUnreadAtEnd)(steppedThenTest)) \
    each(targetStepThenTest, OnTargetStepThenTest, , targetStepAtEnd, (targetStepAtEnd)(steppedThenTest)) \
    each(steppedThenTest, OnSteppedThenTest, , boundaryWork, (boundaryWork)(steppedTest)) \
    each(nameStepUnreadDouble, OnNameStepUnreadDouble, , dispatch, (name)(dispatch)) \
    each(nameStepDouble, OnNameStepDouble, , dispatch, (name)(dispatch)) \
    each(storeStepDouble, OnStoreStepDouble, , next, (storeGeneric)(next)) \
    each(targetStep, OnTargetStep, , dispatch, (target)(dispatch)) \
    each(targetStepAtEnd, OnTargetStepAtEnd, , target, (target)(boundaryWork)) \
    each(topCheck, OnTopCheck, , next, (returnNull)(next)) \
    each(setPc, OnSetPc, , next, (next)) \
    each(varAgain, OnVarAgain, , next, (next)(returnValue)(returnNull)(dispatch)) \
    each(returnBegin, OnReturnBegin, , next, (returnValue)(next)) \
    each(returnEnd, OnReturnEnd, , returnValue, (returnValue)) \
    each(statement, OnStatement, TW_COLD_PATH, statementLeft, (statementLeft)) \
    each(statementLeft, OnStatementLeft, , dispatch, (returnValue)(returnNull)(dispatch)) \
    each(switchGo, OnSwitchGo, , switchLabelFound, (switchLabelFound)(statementLeft)) \
    each(nameSwitchGo, OnNameSwitchGo, , name, (name)(switchLabelFound)) \
    each(switchLabelFound, OnSwitchLabelFound, , dispatch, (dispatch)) \
    each(boundaryLeave, OnBoundaryLeave, , boundaryWork, (boundaryWork)) \
    each(integerStore, OnIntegerStore, , integerStoreMissed, (integerStoreMissed)(integerStoreHit)) \
    each(integerStoreHit, OnIntegerStoreHit, , onToBoundary, (integerStoreRefused)(onToBoundary)) \
    each(oneStepStore, OnOneStepStore, , integerStore, (integerStore)(integerStoreHit)) \
    each(namesStore, OnNamesStore, , integers, (integerStore)(integers)) \
    each(namesStored, OnNamesStored, , integerStoreHit, (integerStoreHit)) \
    each(nameCellStore, OnNameCellStore, , integers, (integerStore)(integers)) \
    each(nameCellStored, OnNameCellStored, , onToBoundary, (onToBoundary)) \
    each(cellStepStore, OnCellStepStore, , cellIntegerStore, (cellIntegerStore)(integerStore)(cellOperandStoreHit)(integerStoreHit)) \
    each(integerValue, OnIntegerValue, , next, (next)(dispatch)) \
    each(cellOperandStore, OnCellOperandStore, , cellIntegerStore, (cellIntegerStore)(cellOperandStoreHit)) \
    each(cellOperandStoreHit, OnCellOperandStoreHit, , onToBoundary, (cellIntegerStoreRefused)(onToBoundary)) \
    each(cellNamesStore, OnCellNamesStore, , integers, (cellIntegerStore)(integers)) \
    each(cellIntegerStore, OnCellIntegerStore, , next, (next)(cellIntegerStoreRefused)(onToBoundary)) \
    each(cellCompoundStore, OnCellCompoundStore, , next, (next)(cellIntegerStoreRefused)(onToBoundary)) \
    each(memberIntegerStore, OnMemberIntegerStore, , next, (next)(cellIntegerStoreRefused)(dispatch)) \
    each(cellIntegerStoreRefused, OnCellIntegerStoreRefused, TW_COLD_PATH, next, (next)) \
    each(integerStoreRefused, OnIntegerStoreRefused, TW_COLD_PATH, integerStoreMissed, (integerStoreMissed)) \
    each(integerStoreMissed, OnIntegerStoreMissed, TW_COLD_PATH, target, (target)) \
    each(numberCondition, OnNumberCondition, , next, (next)(branchOn)) \
    each(numberValue, OnNumberValue, , next, (next)(dispatch)) \
    each(numberStore, OnNumberStore, , onToBoundary, (integerStoreMissed)(integerStoreRefused)(onToBoundary)) \
    each(boundaryEnter, OnBoundaryEnter, , dispatch, (dispatch)(boundaryWork)) \
    each(boundaryToLeave, OnBoundaryToLeave, , dispatch, (dispatch)(boundaryWork)) \
    each(boundary, OnBoundary, , boundaryWork, (boundaryWork)) \
    each(boundaryWork, OnBoundaryWork, , dispatch, (dispatch)) \
    each(finished, OnFinished, , returnValue, (returnValue)) \
    each(cellConstantInto, OnCellConstantInto, , integers, (integers)) \
    each(chainPast, OnChainPast, , opHandler, (branchOn)(branch)(opHandler)(returnValue)(handlerOfKind)(chainTakes)) \
    each(memberPath, OnMemberPath, , memberFound, (memberFound)) \
    each(memberReduce, OnMemberReduce, , integers, (integers)(reduceNumbers)(fusedSlow))

// The places a handler goes on at by name (the others are reached only
// through the operations' handler words and the arithmetic tables).
#define TW_LOOP_TARGETS(each) \
    each(nameStepUnreadAtEnd) \
    each(boundary) \
    each(boundaryLeave) \
    each(boundaryWork) \
    each(branch) \
    each(branchOn) \
    each(cellConstantInto) \
    each(cellIntegerStore) \
    each(cellIntegerStoreRefused) \
    each(cellOperandStoreHit) \
    each(cellStore) \
    each(chain) \
    each(chainPast) \
    each(chainSlow) \
    each(chainTakes) \
    each(chainTo) \
    each(constantAlone) \
    each(constantLeftSlow) \
    each(fusedSlow) \
    each(index) \
    each(indexHere) \
    each(indexedCellApart) \
    each(integer) \
    each(integerStore) \
    each(integerStoreHit) \
    each(integerStoreMissed) \
    each(integerStoreRefused) \
    each(memberFound) \
    each(memberMissing) \
    each(memberTestApart) \
    each(name) \
    each(nameLeftSlow) \
    each(nameNameTexts) \
    each(nameStepDouble) \
    each(nameStepUnreadDouble) \
    each(real) \
    each(reduceDone) \
    each(reduceGeneric) \
    each(reduceHere) \
    each(reduceNumbers) \
    each(reduceText) \
    each(reduceTextWith) \
    each(statementLeft) \
    each(steppedTest) \
    each(steppedThenTest) \
    each(storeDone) \
    each(storeGeneric) \
    each(storeHere) \
    each(storeNewMember) \
    each(storeNewVariable) \
    each(storeNoTarget) \
    each(storeOperand) \
    each(storeOperandSlow) \
    each(storeQuick) \
    each(storeStepDouble) \
    each(storeText) \
    each(switchLabelFound) \
    each(target) \
    each(targetStepAtEnd) \
    each(textCompared) \
    each(textOrdered)

// Where the loop goes on behind a handler.
enum class Go : uint8_t {
#define TW_GO_NAME(label) label,
    TW_LOOP_TARGETS(TW_GO_NAME)
#undef TW_GO_NAME
    next,                 // the next operation
    dispatch,             // the operation op, at its level
    onToBoundary,         // op, a plain boundary's work done at once (see TW_ON_TO_BOUNDARY)
    integers,             // the integer arithmetic of op (its integers word)
    opHandler,            // op's handler, without a level of its own
    handlerOfKind,        // the handler of op's kind
    reduceIntOfArith,     // the integer arithmetic of op's Arith
    reduceDoubleOfArith,  // the double arithmetic of a reduction by op's Arith
    storeDoubleOfArith,   // the double arithmetic of a store by op's Arith
    reduceFallbackWay,    // where a reduction goes when it is not quick (reduceFallback)
    storeFallbackWay,     // where a store goes when it is not quick (storeFallback)
    returnNull,           // the loop ends: the general way goes on
    returnValue,          // the loop ends with the value at its base
};

#define TW_HANDLER inline __attribute__((always_inline))

struct CTranslatedLoop {
    using Run = CTranslatedRun;
    CInterpretor* const self;
    const CTranslatedExpression* const entry;
    const int32_t base;
    CValue** const stack;
    const Run& run;
    const Run::CNames& variableAt;
    const void* const* const kHandlers;  // the handler of each kind
    // The loop's registers (see RunTranslated).
    const CTranslatedOp*& op;
    int32_t& level;
    CValue*& left;
    CValue*& target;
    const uint8_t*& at;
    CVariable*& found;
    int32_t& a;
    int32_t& b;
    int32_t& r;
    double& leftNumber;
    double& number;
    int& order;
    Go& reduceFallback;
    const uint8_t*& indexAt;
    int32_t& position;
    uint32_t& rightTag;
    Go& storeFallback;
    uint16_t& misses;

#define TW_DECLARE_HANDLER(label, handler, attribute, usual, ways) Go handler();
    TW_LOOP_HANDLERS(TW_DECLARE_HANDLER)
#undef TW_DECLARE_HANDLER
};

// The integer a found by a test (kNameTest, kMemberTest) tested alone or
// against the constant or the name behind it; fallback when that name holds
// no integer.
#define TW_TEST_AGAINST(fallback)                                              \
    if (op->code == CTranslatedOp::kTestAlone) {                               \
        r = a;                                                                 \
        ++op;                                                                  \
        return Go::branchOn;                                                   \
    }                                                                          \
    if (op->code == CTranslatedOp::kTestConstant) {                            \
        b = op[1].i;                                                           \
    } else {                                                                   \
        const CVariable* right = variableAt(op[1]);                            \
        if (right == nullptr || right->value.GetTag() != CValue::kInt)         \
            return Go::fallback;                                               \
        b = right->value.GetInt();                                             \
    }                                                                          \
    return Go::integers

// The integer variable of a name step (op) stepped by its "++" or "--",
// its new value left in a and op past the step; to miss when the name holds
// no integer or a text is lent.
#define TW_STEP_NAMED_INTEGER(miss)                                                 \
    {                                                                               \
        CVariable* const stepped = variableAt(*op);                                 \
        if (stepped == nullptr || stepped->value.GetTag() != CValue::kInt ||        \
            self->m_textLoan.variable != nullptr) {                                 \
            found = stepped;                                                        \
            return Go::miss;                                                        \
        }                                                                           \
        int32_t* integer = stepped->value.IntSlot();                                \
        a = *integer = static_cast<int32_t>(static_cast<uint32_t>(*integer) +       \
                                            (op->code == kOpIncrement ? 1u : ~0u)); \
    }                                                                               \
    op += 3
