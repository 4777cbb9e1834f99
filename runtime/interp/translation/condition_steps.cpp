// The integer steps of a condition or a stored value (CConditionStep),
// made from an expression's operations in the order they evaluate, and
// the quick evaluator's label of each.
#include "runtime/interp/translation/condition_steps.h"

#include <vector>

namespace {

uint8_t QuickStepOf(const CConditionStep& step) {
    int shape;
    switch (step.kind) {
    case CConditionStep::kName: return kQuickName;
    case CConditionStep::kConstant: return kQuickConstant;
    case CConditionStep::kNot: return kQuickNot;
    case CConditionStep::kNegate: return kQuickNegate;
    case CConditionStep::kComplement: return kQuickComplement;
    case CConditionStep::kTruth: return kQuickTruth;
    case CConditionStep::kMember: return kQuickMember;
    // (A cell of more indices takes a list of them: the full way.)
    case CConditionStep::kCell: return step.arith == 1 ? kQuickCell : kQuickFull;
    case CConditionStep::kSameCell: return kQuickSameCell;
    case CConditionStep::kChoose: return kQuickChoose;
    case CConditionStep::kJump: return kQuickJump;
    // (Then its operator as a kBinary step's label.)
    case CConditionStep::kWithSameCell:
        return step.arith < kArithAdd || step.arith > kArithLogicalOr ? kQuickFull : kQuickWithSameCell;
    case CConditionStep::kBinary: shape = 0; break;
    case CConditionStep::kNameName: shape = 1; break;
    case CConditionStep::kNameConstant: shape = 2; break;
    case CConditionStep::kWithName: shape = 3; break;
    case CConditionStep::kWithConstant: shape = 4; break;
    default: return kQuickFull;
    }
    if (step.arith < kArithAdd || step.arith > kArithLogicalOr)
        return kQuickFull;
    return static_cast<uint8_t>(kQuickBinaries + shape * kQuickOperators + (step.arith - kArithAdd));
}

// Whether two cells (kIndexedCell) each have one index, of the same name.
static bool SameIndexName(const CTranslatedOp& one, const CTranslatedOp& other) {
    return one.cell.dimensions == 1 && other.cell.dimensions == 1 && one.cell.name[0] != 0 &&
           other.cell.name[0] != 0 &&
           NameRefAt((&one)[one.cell.name[0]].pc) == NameRefAt((&other)[other.cell.name[0]].pc);
}

}  // namespace

// The quick steps of the list from first on (which ends with its kTruth).
// A list with any step the quick evaluator leaves to the full way goes
// that way from its start, so that no step runs twice.
void SetQuickSteps(std::vector<CConditionStep>& steps, size_t first) {
    bool full = false;
    for (size_t k = first; k < steps.size(); ++k) {
        steps[k].quick = QuickStepOf(steps[k]);
        constexpr int32_t size = static_cast<int32_t>(sizeof(CTranslatedOp));
        const CConditionStep::Kind kind = steps[k].kind;
        if (kind == CConditionStep::kName || kind == CConditionStep::kWithName || kind == CConditionStep::kNameName ||
            kind == CConditionStep::kNameConstant) {
            // (Beyond the offsets' range, the list goes the full way.)
            if (steps[k].value > INT32_MAX / size || steps[k].other > INT32_MAX / size)
                steps[k].quick = kQuickFull;
            steps[k].valueAt = steps[k].value * size;
            steps[k].otherAt = kind == CConditionStep::kNameName ? steps[k].other * size : 0;
        }
        full = full || steps[k].quick == kQuickFull;
    }
    if (full)
        steps[first].quick = kQuickFull;
}

// The steps of an expression made only of names, integer constants,
// members, cells, parentheses and integer operators (ops[first] to ops[end]), in the
// order the operations evaluate (see CConditionStep); false for any other.
// Names are counted from the operation that works the steps out, which
// stands at ops[from] (its first operation) or, when put before it, just
// before it (put: 1). A compound operator (compound, an Arith; else
// kNoArith) applies last, to the name of ops[from] (its target) and the
// expression's value.
bool ConditionSteps(const std::vector<CTranslatedOp>& ops, size_t first, size_t end,
                    std::vector<CConditionStep>& steps, size_t from, int put, uint8_t compound) {
    const size_t start = steps.size();
    int32_t depth = 0;
    // The steps an operator may be fused with start here: behind the
    // latest step of a conditional, whose ways end in different steps.
    size_t fence = start;
    // The conditionals whose ways are being made: the kChoose step, the
    // kJump step (once the true way is made), the operation that ends the
    // true way, and the depth before either way.
    struct CWays {
        size_t choose, jump, trueEnd;
        int32_t depth;
    };
    CWays ways[4];
    int open = 0;
    const auto push = [&](CConditionStep::Kind kind, int32_t value) {
        steps.push_back(CConditionStep{kind, 0, value, 0});
        return ++depth <= kConditionDepth;
    };
    // An operator straight behind a name or constant pushed last becomes
    // one step with it, and with a name pushed before it.
    const auto binary = [&](uint8_t arith) {
        const size_t n = steps.size();
        const bool operand = n - fence >= 1 && steps[n - 1].kind <= CConditionStep::kConstant;
        if (operand && n - fence >= 2 && steps[n - 2].kind == CConditionStep::kName) {
            CConditionStep& fused = steps[n - 2];
            fused.kind = steps[n - 1].kind == CConditionStep::kName ? CConditionStep::kNameName
                                                                      : CConditionStep::kNameConstant;
            fused.arith = arith;
            fused.other = steps[n - 1].value;
            steps.pop_back();
        } else if (operand) {
            steps[n - 1].kind = steps[n - 1].kind == CConditionStep::kName ? CConditionStep::kWithName
                                                                             : CConditionStep::kWithConstant;
            steps[n - 1].arith = arith;
        } else if (n - fence >= 2 && steps[n - 1].kind == CConditionStep::kSameCell) {
            steps[n - 1].kind = CConditionStep::kWithSameCell;
            steps[n - 1].arith = arith;
        } else {
            steps.push_back(CConditionStep{CConditionStep::kBinary, arith, 0, 0});
        }
        return arith >= kArithAdd && arith <= kArithLogicalOr && --depth >= 1;
    };
    const auto unary = [&](CConditionStep::Kind kind) {
        steps.push_back(CConditionStep{kind, 0, 0, 0});
        return true;
    };
    bool made = end - first >= 2 && end - from <= UINT8_MAX;
    if (compound != kNoArith) {
        // The target is read first: a name, or a member (of This when code).
        const CTranslatedOp& target = ops[from];
        const bool member = target.kind == CTranslatedOp::kMember;
        made = made && push(member ? CConditionStep::kMember : CConditionStep::kName, put);
        if (made && member && target.code != 0)
            steps.back().arith = CConditionStep::kOfThis;
    }
    const CTranslatedOp* lastCell = nullptr;
    for (size_t k = first; made && k < end; ++k) {
        const CTranslatedOp& op = ops[k];
        const int32_t name = static_cast<int32_t>(k - from) + put;
        switch (op.kind) {
        // (A fused name's operation behind it still does its own step.)
        case CTranslatedOp::kName: case CTranslatedOp::kNameIntReduce: case CTranslatedOp::kNameNameReduce:
            made = push(CConditionStep::kName, name);
            break;
        case CTranslatedOp::kInt: made = push(CConditionStep::kConstant, op.i); break;
        // (An integer constant fused with the name reduced into it.)
        case CTranslatedOp::kConstantNameReduce:
            made = op.code == 0 && push(CConditionStep::kConstant, op.i);
            break;
        case CTranslatedOp::kMember:
            // (Not a member assigned or stepped.)
            made = op.i == 0 && !op.ends && push(CConditionStep::kMember, name);
            if (made && op.code != 0)
                steps.back().arith = CConditionStep::kOfThis;
            break;
        case CTranslatedOp::kMemberReduce:
            made = push(CConditionStep::kMember, name);
            steps.back().arith = CConditionStep::kOfReduction | (op.ends ? CConditionStep::kOfThis : 0);
            made = made && binary(op.arith);
            break;
        case CTranslatedOp::kIndexedCell:
            // (Not a cell assigned, nor one a branch tests through prefix
            // operators alone, which its own operation hands over.) The
            // index operations and the kIndexName behind it are the step's.
            made = !op.ends && op.arith < kCellTested && push(CConditionStep::kCell, name);
            if (made)
                steps.back().arith = op.cell.dimensions;
            if (made && lastCell != nullptr && NameRefAt(lastCell->pc) == NameRefAt(op.pc))
                steps.back().other = 1;
            if (made && steps.back().other == 1 && SameIndexName(*lastCell, op))
                steps.back().kind = CConditionStep::kSameCell;
            lastCell = &op;
            k += op.code - 1u;  // onto the kIndexName
            break;
        case CTranslatedOp::kNameReduce: made = push(CConditionStep::kName, name) && binary(op.arith); break;
        case CTranslatedOp::kIntReduce: made = push(CConditionStep::kConstant, op.i) && binary(op.arith); break;
        case CTranslatedOp::kReduce: made = binary(op.arith); break;
        case CTranslatedOp::kTake: break;
        case CTranslatedOp::kChoose:
            // (Both ways end within the steps; a cell of one way is no
            // cell step before one of the other, nor behind.)
            made = open < 4 && depth >= 1 && k + op.i + ops[k + op.i - 1].i - 2 < end;
            if (made) {
                ways[open++] = CWays{steps.size(), 0, k + op.i - 1, --depth};
                steps.push_back(CConditionStep{CConditionStep::kChoose, 0, 0, 0});
            }
            lastCell = nullptr;
            fence = steps.size();
            break;
        case CTranslatedOp::kChosen: {
            if (open == 0) {  // (a conditional begun before the steps' operations)
                made = false;
                break;
            }
            CWays& way = ways[open - 1];
            made = depth == way.depth + 1;
            if (k == way.trueEnd) {
                way.jump = steps.size();
                steps.push_back(CConditionStep{CConditionStep::kJump, 0, 0, 0});
                steps[way.choose].value = static_cast<int32_t>(steps.size() - way.choose);
                depth = way.depth;
            } else {
                steps[way.jump].value = static_cast<int32_t>(steps.size() - way.jump);
                --open;
            }
            lastCell = nullptr;
            fence = steps.size();
            break;
        }
        case CTranslatedOp::kNot: made = unary(CConditionStep::kNot); break;
        case CTranslatedOp::kNegate: made = unary(CConditionStep::kNegate); break;
        case CTranslatedOp::kComplement: made = unary(CConditionStep::kComplement); break;
        default: made = false; break;
        }
    }
    if (compound != kNoArith)
        made = made && depth == 2 && binary(compound);
    made = made && depth == 1 && steps.size() - start <= UINT8_MAX;
    if (!made)
        steps.resize(start);
    return made;
}
