// The integer steps of a condition or a stored value (CConditionStep):
// made from an expression's operations (condition_steps.cpp), worked out by
// the evaluators of condition_truth.h.
#pragma once

#include "runtime/interp/translation/translated_ops.h"

#include <vector>

// Where the quick evaluator (QuickTruth) runs a step: its own label for
// each operand kind and unary operator, and one for each pair of a binary
// step kind and its operator, so that a step is one dispatch.
enum QuickStep : uint8_t {
    kQuickFull,  // the full way (ConditionTruth) from the list's start
    kQuickName, kQuickConstant, kQuickNot, kQuickNegate, kQuickComplement, kQuickTruth, kQuickMember,
    kQuickCell, kQuickSameCell, kQuickWithSameCell, kQuickChoose, kQuickJump,
    // Then, by binary kind (kBinary, kNameName, kNameConstant, kWithName,
    // kWithConstant), one label per integer operator in Arith order.
    kQuickBinaries,
    kQuickOperators = kArithLogicalOr - kArithAdd + 1,
    kQuickSteps = kQuickBinaries + 5 * kQuickOperators
};

// The quick steps of the list from first on (which ends with its kTruth).
void SetQuickSteps(std::vector<CConditionStep>& steps, size_t first);
// The steps of an expression of names, integer constants, members, cells,
// parentheses and integer operators (ops[first] to ops[end]) appended to
// steps; false for any other.
bool ConditionSteps(const std::vector<CTranslatedOp>& ops, size_t first, size_t end,
                    std::vector<CConditionStep>& steps, size_t from, int put, uint8_t compound);

// The step of a store of one step that the operation loop works out
// itself: the same, or a lone name or integer constant (see
// QuickenLoneStore).
inline bool StoredByItself(const CConditionStep& step) {
    return step.kind == CConditionStep::kName || step.kind == CConditionStep::kConstant ||
           step.kind == CConditionStep::kNameName || step.kind == CConditionStep::kNameConstant;
}
