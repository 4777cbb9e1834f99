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

#include "runtime/interp/translated_run.h"

// The handlers in the loop's order: each(label, handler, attribute, ways),
// the attribute TW_COLD_PATH for a place only rare operations reach, the
// ways the places the handler may go on at, (way)(way)... (see Go).
#define TW_LOOP_HANDLERS(each) \
    each(name, OnName, , (next)) \
    each(nameIntReduce, OnNameIntReduce, , (name)(integers)(reduceNumbers)) \
    each(nameTextCompare, OnNameTextCompare, , (name)(textCompared)) \
    each(nameDoubleReduce, OnNameDoubleReduce, , (name)(reduceNumbers)) \
    each(nameNameReduce, OnNameNameReduce, , (nameNameTexts)(name)(integers)(reduceNumbers)) \
    each(nameNameTexts, OnNameNameTexts, , (name)(textCompared)) \
    each(constantNameReduce, OnConstantNameReduce, , (constantAlone)(reduceIntOfArith)(reduceNumbers)) \
    each(constantAlone, OnConstantAlone, , (real)(integer)) \
    each(constantLeftSlow, OnConstantLeftSlow, , (fusedSlow)) \
    each(nameLeftSlow, OnNameLeftSlow, , (fusedSlow)) \
    each(nameStep, OnNameStep, , (nameStepDouble)(dispatch)) \
    each(nameReduce, OnNameReduce, , (integers)(reduceNumbers)(reduceTextWith)(fusedSlow)) \
    each(intReduce, OnIntReduce, , (integers)(reduceNumbers)(fusedSlow)) \
    each(doubleReduce, OnDoubleReduce, , (reduceNumbers)(fusedSlow)) \
    each(fusedSlow, OnFusedSlow, , (reduceHere)) \
    each(nameStore, OnNameStore, , (storeOperandSlow)(storeOperand)) \
    each(intStore, OnIntStore, , (storeOperand)) \
    each(doubleStore, OnDoubleStore, , (storeOperand)) \
    each(storeOperand, OnStoreOperand, , (storeOperandSlow)(storeQuick)) \
    each(storeOperandSlow, OnStoreOperandSlow, , (storeHere)) \
    each(target, OnTarget, , (next)) \
    each(integer, OnInteger, , (next)) \
    each(real, OnReal, , (next)) \
    each(text, OnText, , (next)) \
    each(nameMember, OnNameMember, TW_COLD_PATH, (returnNull)(next)) \
    each(omitted, OnOmitted, , (next)) \
    each(operand, OnOperand, TW_COLD_PATH, (next)) \
    each(call, OnCall, , (next)) \
    each(callBegin, OnCallBegin, , (next)) \
    each(argument, OnArgument, , (next)) \
    each(nameArgument, OnNameArgument, , (name)(dispatch)) \
    each(intArgument, OnIntArgument, , (dispatch)) \
    each(callEnd, OnCallEnd, , (next)) \
    each(nestedCallBegin, OnNestedCallBegin, , (next)) \
    each(nestedArgument, OnNestedArgument, , (next)) \
    each(nestedCallEnd, OnNestedCallEnd, , (next)) \
    each(methodBegin, OnMethodBegin, , (next)) \
    each(globalMemberBegin, OnGlobalMemberBegin, TW_COLD_PATH, (next)) \
    each(globalMemberEnd, OnGlobalMemberEnd, TW_COLD_PATH, (next)) \
    each(unused, OnUnused, TW_COLD_PATH, (next)) \
    each(reduce, OnReduce, , (reduceHere)) \
    each(reduceHere, OnReduceHere, , (integers)(reduceNumbers)(reduceText)(reduceGeneric)) \
    each(reduceGeneric, OnReduceGeneric, , (next)) \
    each(reduceText, OnReduceText, , (reduceTextWith)) \
    each(reduceTextWith, OnReduceTextWith, , (reduceFallbackWay)(next)(textOrdered)) \
    each(textOrdered, OnTextOrdered, , (reduceFallbackWay)(reduceDone)) \
    each(textCompared, OnTextCompared, , (reduceDone)) \
    each(textReduce, OnTextReduce, , (fusedSlow)(next)(textOrdered)) \
    each(textStore, OnTextStore, , (storeOperandSlow)(storeDone)) \
    each(reduceNumbers, OnReduceNumbers, , (reduceDoubleOfArith)) \
    each(reduceDoubleDone, OnReduceDoubleDone, , (chain)(next)) \
    each(reduceDone, OnReduceDone, , (chain)(next)) \
    each(reduceSlow, OnReduceSlow, TW_COLD_PATH, (reduceFallbackWay)) \
    each(chain, OnChain, , (chainTakes)(chainTo)) \
    each(chainTo, OnChainTo, , (chainSlow)(next)(storeQuick)(integers)(reduceNumbers)) \
    each(chainTakes, OnChainTakes, , (chainPast)(chainTo)) \
    each(chainSlow, OnChainSlow, , (storeHere)(index)(reduceHere)) \
    each(store, OnStore, , (storeHere)) \
    each(storeHere, OnStoreHere, , (storeStepDouble)(next)(storeText)(storeGeneric)(storeQuick)) \
    each(storeQuick, OnStoreQuick, , (storeNoTarget)(cellStore)(storeFallbackWay)(next)(integers)(storeDoubleOfArith)) \
    each(cellStore, OnCellStore, , (storeFallbackWay)(next)) \
    each(storeText, OnStoreText, , (storeNewVariable)(storeNewMember)(storeGeneric)(next)(storeDone)) \
    each(storeNoTarget, OnStoreNoTarget, , (cellStore)(storeNewMember)(storeFallbackWay)(storeNewVariable)) \
    each(storeNewVariable, OnStoreNewVariable, , (storeQuick)(storeText)) \
    each(storeNewMember, OnStoreNewMember, , (storeQuick)(storeText)) \
    each(storeSlow, OnStoreSlow, TW_COLD_PATH, (storeFallbackWay)) \
    each(storeGeneric, OnStoreGeneric, , (next)) \
    each(storeDoubleDone, OnStoreDoubleDone, , (storeDone)) \
    each(storeIntDone, OnStoreIntDone, , (storeDone)) \
    each(storeDone, OnStoreDone, , (next)) \
    each(take, OnTake, , (next)) \
    each(choose, OnChoose, , (dispatch)) \
    each(parenMember, OnParenMember, TW_COLD_PATH, (next)) \
    each(chosen, OnChosen, , (dispatch)) \
    each(negate, OnNegate, , (next)) \
    each(logicalNot, OnLogicalNot, , (next)) \
    each(complement, OnComplement, , (next)) \
    each(index, OnIndex, , (indexHere)) \
    each(indexHere, OnIndexHere, , (next)) \
    each(nameIndex, OnNameIndex, , (next)(indexHere)) \
    each(intIndex, OnIntIndex, , (next)) \
    each(member, OnMember, , (memberFound)) \
    each(memberFound, OnMemberFound, , (next)(memberMissing)) \
    each(memberMissing, OnMemberMissing, TW_COLD_PATH, (next)(returnNull)) \
    each(indexName, OnIndexName, , (next)) \
    each(memberCellBegin, OnMemberCellBegin, , (next)) \
    each(memberCell, OnMemberCell, , (next)) \
    each(indexedCell, OnIndexedCell, , (indexedCellApart)(dispatch)(branchOn)(chainTakes)(chainTo)(cellConstantInto)) \
    each(indexedCellApart, OnIndexedCellApart, TW_COLD_PATH, (next)) \
    each(branch, OnBranch, , (branchOn)) \
    each(branchOn, OnBranchOn, , (boundaryLeave)(boundary)(opHandler)) \
    each(enter, OnEnter, , (next)) \
    each(nameTest, OnNameTest, , (name)(branchOn)(integers)) \
    each(memberTest, OnMemberTest, , (memberTestApart)(branchOn)(integers)) \
    each(memberTestApart, OnMemberTestApart, TW_COLD_PATH, (next)) \
    each(tested, OnTested, , (branchOn)) \
    each(nameTestSlow, OnNameTestSlow, TW_COLD_PATH, (name)) \
    each(integerCondition, OnIntegerCondition, , (next)(branchOn)) \
    each(nameStepUnread, OnNameStepUnread, , (nameStepUnreadDouble)(dispatch)) \
    each(nameStepUnreadAtEnd, OnNameStepUnreadAtEnd, , (nameStepUnreadDouble)(boundaryWork)) \
    each(nameStepTest, OnNameStepTest, , (nameStepUnreadDouble)(steppedTest)) \
    each(steppedTest, OnSteppedTest, , (integers)(branchOn)(dispatch)) \
    each(nameStepThenTest, OnNameStepThenTest, , (nameStepUnreadAtEnd)(steppedThenTest)) \
    each(targetStepThenTest, OnTargetStepThenTest, , (targetStepAtEnd)(steppedThenTest)) \
    each(steppedThenTest, OnSteppedThenTest, , (boundaryWork)(steppedTest)) \
    each(nameStepUnreadDouble, OnNameStepUnreadDouble, , (name)(dispatch)) \
    each(nameStepDouble, OnNameStepDouble, , (name)(dispatch)) \
    each(storeStepDouble, OnStoreStepDouble, , (storeGeneric)(next)) \
    each(targetStep, OnTargetStep, , (target)(dispatch)) \
    each(targetStepAtEnd, OnTargetStepAtEnd, , (target)(boundaryWork)) \
    each(topCheck, OnTopCheck, , (returnNull)(next)) \
    each(setPc, OnSetPc, , (next)) \
    each(varAgain, OnVarAgain, , (next)(returnValue)(returnNull)(dispatch)) \
    each(returnBegin, OnReturnBegin, , (returnValue)(next)) \
    each(returnEnd, OnReturnEnd, , (returnValue)) \
    each(statement, OnStatement, TW_COLD_PATH, (statementLeft)) \
    each(statementLeft, OnStatementLeft, , (returnValue)(returnNull)(dispatch)) \
    each(switchGo, OnSwitchGo, , (switchLabelFound)(statementLeft)) \
    each(nameSwitchGo, OnNameSwitchGo, , (name)(switchLabelFound)) \
    each(switchLabelFound, OnSwitchLabelFound, , (dispatch)) \
    each(boundaryLeave, OnBoundaryLeave, , (boundaryWork)) \
    each(integerStore, OnIntegerStore, , (integerStoreMissed)(integerStoreHit)) \
    each(integerStoreHit, OnIntegerStoreHit, , (integerStoreRefused)(onToBoundary)) \
    each(oneStepStore, OnOneStepStore, , (integerStore)(integerStoreHit)) \
    each(namesStore, OnNamesStore, , (integerStore)(integers)) \
    each(namesStored, OnNamesStored, , (integerStoreHit)) \
    each(nameCellStore, OnNameCellStore, , (integerStore)(integers)) \
    each(nameCellStored, OnNameCellStored, , (onToBoundary)) \
    each(cellStepStore, OnCellStepStore, , (cellIntegerStore)(integerStore)(cellOperandStoreHit)(integerStoreHit)) \
    each(integerValue, OnIntegerValue, , (next)(dispatch)) \
    each(cellOperandStore, OnCellOperandStore, , (cellIntegerStore)(cellOperandStoreHit)) \
    each(cellOperandStoreHit, OnCellOperandStoreHit, , (cellIntegerStoreRefused)(onToBoundary)) \
    each(cellNamesStore, OnCellNamesStore, , (cellIntegerStore)(integers)) \
    each(cellIntegerStore, OnCellIntegerStore, , (next)(cellIntegerStoreRefused)(onToBoundary)) \
    each(cellCompoundStore, OnCellCompoundStore, , (next)(cellIntegerStoreRefused)(onToBoundary)) \
    each(memberIntegerStore, OnMemberIntegerStore, , (next)(cellIntegerStoreRefused)(dispatch)) \
    each(cellIntegerStoreRefused, OnCellIntegerStoreRefused, TW_COLD_PATH, (next)) \
    each(integerStoreRefused, OnIntegerStoreRefused, TW_COLD_PATH, (integerStoreMissed)) \
    each(integerStoreMissed, OnIntegerStoreMissed, TW_COLD_PATH, (target)) \
    each(numberCondition, OnNumberCondition, , (next)(branchOn)) \
    each(numberValue, OnNumberValue, , (next)(dispatch)) \
    each(numberStore, OnNumberStore, , (integerStoreMissed)(integerStoreRefused)(onToBoundary)) \
    each(boundaryEnter, OnBoundaryEnter, , (dispatch)(boundaryWork)) \
    each(boundaryToLeave, OnBoundaryToLeave, , (dispatch)(boundaryWork)) \
    each(boundary, OnBoundary, , (boundaryWork)) \
    each(boundaryWork, OnBoundaryWork, , (dispatch)) \
    each(finished, OnFinished, , (returnValue)) \
    each(cellConstantInto, OnCellConstantInto, , (integers)) \
    each(chainPast, OnChainPast, , (branchOn)(branch)(opHandler)(returnValue)(handlerOfKind)(chainTakes)) \
    each(memberPath, OnMemberPath, , (memberFound)) \
    each(memberReduce, OnMemberReduce, , (integers)(reduceNumbers)(fusedSlow))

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

#define TW_DECLARE_HANDLER(label, handler, attribute, ways) Go handler();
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
