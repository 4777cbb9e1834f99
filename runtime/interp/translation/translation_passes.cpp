// The passes over an expression's operations once the translator has made
// them: the arithmetic chosen, operands folded into the steps behind them,
// results handed over in registers, names, cells and members fused, calls
// and conditionals measured. Each keeps the steps and their order.
#include "runtime/interp/translation/translation_passes.h"

#include <algorithm>
#include <vector>

namespace {

// The arithmetic of a binary operator, or of the operator of a compound
// assignment (as OpCompound applies it).
uint8_t ArithOf(uint32_t code) {
    switch (code) {
    case kOpAdd: case kOpAddAssign: return kArithAdd;
    case kOpSubtract: case kOpSubAssign: return kArithSub;
    case kOpMultiply: case kOpMulAssign: return kArithMul;
    case kOpDivide: case kOpDivAssign: return kArithDiv;
    case kOpModulo: case kOpModAssign: return kArithMod;
    case kOpBitAnd: case kOpAndAssign: return kArithAnd;
    case kOpBitOr: case kOpOrAssign: return kArithOr;
    case kOpBitXor: case kOpXorAssign: return kArithXor;
    case kOpShiftLeft: case kOpShlAssign: return kArithShl;
    case kOpShiftRight: case kOpShrAssign: return kArithShr;
    case kOpEqual: return kArithEq;
    case kOpNotEqual: return kArithNe;
    case kOpLess: return kArithLt;
    case kOpGreater: return kArithGt;
    case kOpLessEqual: return kArithLe;
    case kOpGreaterEqual: return kArithGe;
    case kOpLogicalAnd: return kArithLogicalAnd;
    case kOpLogicalOr: return kArithLogicalOr;
    case kOpAssign: return kArithAssign;
    case kOpIncrement: case kOpDecrement: return kArithStep;
    default: return kNoArith;
    }
}

// The level a reduction leaves its result at.
int32_t ResultLevel(const CTranslatedOp& op) {
    switch (op.kind) {
    case CTranslatedOp::kReduce: return op.level;
    case CTranslatedOp::kNameReduce: case CTranslatedOp::kIntReduce: case CTranslatedOp::kDoubleReduce:
    case CTranslatedOp::kTextReduce: case CTranslatedOp::kMemberReduce:
        return op.level - 1;
    default: return -1;  // not a reduction
    }
}

bool IsUnaryKind(CTranslatedOp::Kind kind) {
    return kind == CTranslatedOp::kNegate || kind == CTranslatedOp::kNot || kind == CTranslatedOp::kComplement;
}

// The operation that takes the result ops[i] leaves at *level, among the
// operations before end: behind the ")"s that close around it (each moves
// it a level down) and the prefix "!", "-" and "~" applied to it where it
// stands. (A member folded into its reduction keeps ends for its own use,
// which tells a member of This from one of a name's object: it hands its
// result only to an operation directly behind it.)
size_t ResultTaker(const std::vector<CTranslatedOp>& ops, size_t i, size_t end, int32_t* level) {
    size_t k = i + 1;
    if (ops[i].kind == CTranslatedOp::kMemberReduce)
        return k;
    for (; *level > 0 && k < end; ++k) {
        if (ops[k].kind == CTranslatedOp::kTake && ops[k].level == *level - 1)
            --*level;
        else if (!IsUnaryKind(ops[k].kind) || ops[k].level != *level)
            break;
    }
    return k;
}

// A name or an integer constant alone in parentheses as an index
// (`a[(i)]`, `a[((2))]`): its operation, a kTake one level down for each
// ")", then the kIndex; as IndexTerm, for the same cell as the index
// without them.
bool ParenthesisedIndexTerm(const std::vector<CTranslatedOp>& ops, size_t at, int32_t level, int32_t position,
                            size_t* name, int32_t* add, size_t* count) {
    const CTranslatedOp& op = ops[at];
    if (op.kind != CTranslatedOp::kName && op.kind != CTranslatedOp::kInt)
        return false;
    size_t k = at + 1;
    int32_t inner = op.level;
    while (k < ops.size() && ops[k].kind == CTranslatedOp::kTake && ops[k].level == inner - 1) {
        --inner;
        ++k;
    }
    if (k == at + 1 || inner != level + 1 || k >= ops.size())
        return false;
    const CTranslatedOp& index = ops[k];
    if (index.kind != CTranslatedOp::kIndex || index.level != level || index.i != position)
        return false;
    *name = op.kind == CTranslatedOp::kName ? at : SIZE_MAX;
    *add = op.kind == CTranslatedOp::kInt ? op.i : 0;
    *count = k - at + 1;
    return true;
}

// One index of a cell as FuseCells reads it from the index operations at
// ops[at]: a name (its operation), an integer constant, a name plus or
// minus an integer constant or a constant plus a name, or a name or
// constant in parentheses; false for anything else. count: the operations
// it takes.
bool IndexTerm(const std::vector<CTranslatedOp>& ops, size_t at, int32_t level, int32_t position, size_t* name,
               int32_t* add, size_t* count) {
    const CTranslatedOp& op = ops[at];
    if (op.level > level + 1)
        return ParenthesisedIndexTerm(ops, at, level, position, name, add, count);
    if (op.level != level + 1)
        return false;
    if ((op.kind == CTranslatedOp::kNameIndex || op.kind == CTranslatedOp::kIntIndex) && op.code == position) {
        *name = op.kind == CTranslatedOp::kNameIndex ? at : SIZE_MAX;
        *add = op.kind == CTranslatedOp::kIntIndex ? op.i : 0;
        *count = 1;
        return true;
    }
    if (at + 2 >= ops.size())
        return false;
    if (op.kind == CTranslatedOp::kConstantNameReduce) {
        // An integer constant plus a name (`a[1 + i]`): the name's
        // operation carries the sum.
        const CTranslatedOp& plus = ops[at + 1];
        const CTranslatedOp& index = ops[at + 2];
        if (op.code != 0 || plus.kind != CTranslatedOp::kNameReduce || plus.level != level + 2 ||
            plus.arith != kArithAdd || index.kind != CTranslatedOp::kIndex || index.level != level ||
            index.i != position)
            return false;
        *name = at + 1;
        *add = op.i;
        *count = 3;
        return true;
    }
    if (op.kind != CTranslatedOp::kName && op.kind != CTranslatedOp::kNameIntReduce)
        return false;
    const CTranslatedOp& constant = ops[at + 1];
    const CTranslatedOp& index = ops[at + 2];
    if (constant.kind != CTranslatedOp::kIntReduce || constant.level != level + 2 ||
        (constant.arith != kArithAdd && constant.arith != kArithSub) || index.kind != CTranslatedOp::kIndex ||
        index.level != level || index.i != position)
        return false;
    *name = at;
    *add = constant.arith == kArithAdd ? constant.i
                                       : static_cast<int32_t>(0u - static_cast<uint32_t>(constant.i));
    *count = 3;
    return true;
}

}  // namespace

// Chooses the arithmetic of each reduction and store once.
void ChooseArithmetic(std::vector<CTranslatedOp>& ops) {
    for (CTranslatedOp& op : ops) {
        switch (op.kind) {
        case CTranslatedOp::kReduce: case CTranslatedOp::kNameReduce: case CTranslatedOp::kIntReduce:
        case CTranslatedOp::kDoubleReduce: case CTranslatedOp::kTextReduce: case CTranslatedOp::kMemberReduce:
            op.arith = IsAssignCode(op.code) ? uint8_t{kNoArith} : ArithOf(op.code);
            break;
        case CTranslatedOp::kStore:
            op.ends = !IsBinaryOperator(InstrCode(op.pc));
            op.arith = ArithOf(op.code);
            break;
        case CTranslatedOp::kIndexName:
            // An assignment behind the cell: its code, for the test of
            // whether the cell's value is read (AfterValueOperand).
            op.ends = IsAssignCode(InstrCode(op.at));
            op.code = op.ends ? static_cast<uint8_t>(InstrCode(op.at)) : 0;
            break;
        case CTranslatedOp::kNameStore: case CTranslatedOp::kIntStore: case CTranslatedOp::kDoubleStore:
        case CTranslatedOp::kTextStore:
            op.ends = !IsBinaryOperator(InstrCode(op.at));
            op.arith = ArithOf(op.code);
            break;
        default:
            break;
        }
    }
    // A member's cell whose value a store one level below takes at once
    // (`v = o.m[i];`): see OnMemberCell.
    for (size_t k = 0; k + 1 < ops.size(); ++k)
        if (ops[k].kind == CTranslatedOp::kMemberCell && ops[k + 1].kind == CTranslatedOp::kStore &&
            ops[k + 1].level == ops[k].level - 1)
            ops[k].arith = kCellStored;
}

// Folds an operand behind which the level below it reduces or assigns at
// once, or takes it as an index, into one operation. The two do what they
// did apart, in the same order.
void FoldOperations(std::vector<CTranslatedOp>& ops) {
    std::vector<CTranslatedOp> folded;
    folded.reserve(ops.size());
    for (size_t i = 0; i < ops.size(); ++i) {
        CTranslatedOp op = ops[i];
        if ((op.kind == CTranslatedOp::kName || op.kind == CTranslatedOp::kInt || op.kind == CTranslatedOp::kDouble ||
             op.kind == CTranslatedOp::kText) &&
            i + 1 < ops.size() && ops[i + 1].level == op.level - 1 &&
            (ops[i + 1].kind == CTranslatedOp::kReduce || ops[i + 1].kind == CTranslatedOp::kStore)) {
            const bool store = ops[i + 1].kind == CTranslatedOp::kStore;
            switch (op.kind) {
            case CTranslatedOp::kName: op.kind = store ? CTranslatedOp::kNameStore : CTranslatedOp::kNameReduce; break;
            case CTranslatedOp::kInt: op.kind = store ? CTranslatedOp::kIntStore : CTranslatedOp::kIntReduce; break;
            case CTranslatedOp::kText: op.kind = store ? CTranslatedOp::kTextStore : CTranslatedOp::kTextReduce; break;
            default: op.kind = store ? CTranslatedOp::kDoubleStore : CTranslatedOp::kDoubleReduce; break;
            }
            op.code = ops[i + 1].code;
            op.at = ops[i + 1].pc;
            ++i;
        } else if (op.kind == CTranslatedOp::kMember && op.i == 0 && !op.ends && i + 1 < ops.size() &&
                   ops[i + 1].level == op.level - 1 && ops[i + 1].kind == CTranslatedOp::kReduce) {
            op.kind = CTranslatedOp::kMemberReduce;
            op.ends = op.code != 0;
            op.instr = op.at;
            op.code = ops[i + 1].code;
            op.at = ops[i + 1].pc;
            ++i;
        } else if ((op.kind == CTranslatedOp::kName || op.kind == CTranslatedOp::kInt) && i + 1 < ops.size() &&
                   ops[i + 1].level == op.level - 1 && ops[i + 1].kind == CTranslatedOp::kIndex) {
            op.kind = op.kind == CTranslatedOp::kName ? CTranslatedOp::kNameIndex : CTranslatedOp::kIntIndex;
            op.code = static_cast<uint8_t>(ops[i + 1].i);
            op.at = ops[i + 1].pc;
            ++i;
        }
        folded.push_back(op);
    }
    ops.swap(folded);
}

// The evaluator keeps the operator pending at each level in the operator
// stack, where handlers read it (whether an operand is an assignment's
// target, whether a text is appended and assigned back). Which operator is
// pending at each level is known from the code, so the operations do not
// write the stack as they go: each handler's operation first writes the
// pending operators of the levels below the one it runs at (and, for a
// reduction, its own), as the evaluator would have them. The opens and
// pushes that only wrote the stack go. A cell's "is it read" test, which
// compares the operator pending below it, is decided here.
void SetPendingOperators(CTranslatedExpression& entry) {
    std::vector<uint32_t> image(static_cast<size_t>(entry.depth) + 2, 0);
    std::vector<CTranslatedOp> kept;
    kept.reserve(entry.ops.size());
    for (CTranslatedOp op : entry.ops) {
        const int32_t level = op.level;
        if (op.kind == CTranslatedOp::kPush || op.kind == CTranslatedOp::kOpen) {
            image[level] = op.code;
            continue;
        }
        const bool reduces = op.kind == CTranslatedOp::kReduce || op.kind == CTranslatedOp::kStore;
        op.sync = static_cast<uint8_t>(reduces ? level + 1 : level);
        op.pending = static_cast<uint16_t>(entry.pending.size());
        entry.pending.insert(entry.pending.end(), image.begin(), image.begin() + op.sync);
        if (op.kind == CTranslatedOp::kIndexName)
            op.ends = op.ends && image[level - 1] < op.code;
        // A member's cell assigned (see kMemberCellBegin) the same way.
        if (op.kind == CTranslatedOp::kMemberCell)
            op.ends = IsAssignCode(InstrCode(op.at)) && image[level - 1] < InstrCode(op.at);
        kept.push_back(op);
    }
    entry.ops.swap(kept);
}

// A reduction whose result the next operation takes at once as its right
// operand (a reduction or a store at the level below), or as an index of a
// cell (`a[i % 7]`, `g[y * w + x]`: the index list's entry), hands it over
// without writing its slot; the slot is written only when the next one
// goes the generic way. A result that closes parentheses or meets a unary
// operator first is handed over the same way (see chainTakes), and so is
// one that is a whole argument of a call: it goes straight into its cell
// (see chainPast; its slot stays unwritten: only the argument's own
// operation would read it).
void ChainReductions(std::vector<CTranslatedOp>& ops) {
    for (size_t i = 0; i + 1 < ops.size(); ++i) {
        int32_t level = ResultLevel(ops[i]);
        const size_t k = ResultTaker(ops, i, ops.size(), &level);
        const bool argument = k < ops.size() && ops[i].kind != CTranslatedOp::kMemberReduce &&
                              (ops[k].kind == CTranslatedOp::kArgument ||
                               ops[k].kind == CTranslatedOp::kNestedArgument) &&
                              ops[k].level == level;
        ops[i].chained = level > 0 && k < ops.size() &&
                         (((ops[k].kind == CTranslatedOp::kReduce || ops[k].kind == CTranslatedOp::kStore ||
                            ops[k].kind == CTranslatedOp::kIndex) &&
                           ops[k].level == level - 1) ||
                          argument);
        if (ResultLevel(ops[i]) >= 0 && ops[i].kind != CTranslatedOp::kMemberReduce)
            ops[i].ends = ops[i].chained && (k > i + 1 || argument);
    }
}

// The reduction that makes the value a branch tests (its result at the
// expression's first level once ResultTaker's steps are done) hands it to
// the branch in the same way: the condition's slot is not written. So does
// the one that makes a Return's value, to the operation that returns it.
void ChainIntoBranch(std::vector<CTranslatedOp>& ops, size_t first, size_t end) {
    for (size_t i = first; i < end; ++i) {
        int32_t level = ResultLevel(ops[i]);
        if (level < 1 || ops[i].chained || ops[i].kind == CTranslatedOp::kMemberReduce)
            continue;
        if (ResultTaker(ops, i, end, &level) == end && level == 1) {
            ops[i].chained = 1;
            ops[i].ends = true;
        }
    }
}

// A name whose value the operation behind it takes at once, or a constant
// that a name is reduced into at once (`2.0 * x`): the two run under the
// first one's dispatch (see kNameIntReduce, kNameStep, kConstantNameReduce),
// which goes on as the first operation alone whenever the quick case does
// not hold. Both operations stay, so that the second one still runs by
// itself then.
void FuseNames(std::vector<CTranslatedOp>& ops) {
    for (size_t i = 0; i + 1 < ops.size(); ++i) {
        CTranslatedOp& op = ops[i];
        const CTranslatedOp& next = ops[i + 1];
        if ((op.kind == CTranslatedOp::kInt || op.kind == CTranslatedOp::kDouble) &&
            next.kind == CTranslatedOp::kNameReduce && next.level == op.level + 1) {
            op.code = op.kind == CTranslatedOp::kDouble ? 1 : 0;
            op.kind = CTranslatedOp::kConstantNameReduce;
            continue;
        }
        if (op.kind != CTranslatedOp::kName || next.level != op.level + 1)
            continue;
        switch (next.kind) {
        case CTranslatedOp::kIntReduce:
            // A division by a constant 0 raises its error the generic way.
            if ((next.arith != kArithDiv && next.arith != kArithMod) || next.i != 0)
                op.kind = CTranslatedOp::kNameIntReduce;
            break;
        case CTranslatedOp::kNameReduce: op.kind = CTranslatedOp::kNameNameReduce; break;
        case CTranslatedOp::kDoubleReduce: op.kind = CTranslatedOp::kNameDoubleReduce; break;
        case CTranslatedOp::kTextReduce:
            if (next.arith >= kArithEq && next.arith <= kArithGe)
                op.kind = CTranslatedOp::kNameTextCompare;
            break;
        case CTranslatedOp::kOmitted:
            if (i + 2 < ops.size() && ops[i + 2].kind == CTranslatedOp::kStore && ops[i + 2].level == op.level &&
                ops[i + 2].arith == kArithStep)
                op.kind = CTranslatedOp::kNameStep;
            break;
        default: break;
        }
    }
}

// A cell of one to three dimensions whose indices are names, integer
// constants or a name plus or minus an integer constant gets a
// kIndexedCell in front of its index operations and its kIndexName. Those
// stay as they are: the cell operation skips them when it finds the cell
// itself, and goes on into them otherwise. It hands the cell's number over
// in registers when a reduction or a store one level below takes it at
// once (see CellTaker), as a chained reduction does.
void FuseCells(std::vector<CTranslatedOp>& ops) {
    std::vector<CTranslatedOp> fused;
    fused.reserve(ops.size());
    for (size_t i = 0; i < ops.size(); ++i) {
        // The cell's level: one below its first index's operation, or
        // below the last ")" of a first index in parentheses.
        int32_t level = ops[i].level - 1;
        for (size_t k = i + 1; k < ops.size() && ops[k].kind == CTranslatedOp::kTake && ops[k].level == level; ++k)
            --level;
        size_t at = i;
        size_t names[3] = {SIZE_MAX, SIZE_MAX, SIZE_MAX};
        int32_t adds[3] = {};
        int32_t dimensions = 0;
        for (size_t count = 0; dimensions < 3 && at < ops.size() &&
                               IndexTerm(ops, at, level, dimensions, &names[dimensions], &adds[dimensions], &count);
             at += count)
            ++dimensions;
        if (dimensions == 0 || at >= ops.size() || ops[at].kind != CTranslatedOp::kIndexName ||
            ops[at].level != level || ops[at].i != dimensions || at - i + 2 > UINT8_MAX) {
            fused.push_back(ops[i]);
            continue;
        }
        const CTranslatedOp& cell = ops[at];
        CTranslatedOp op = cell;
        op.kind = CTranslatedOp::kIndexedCell;
        op.code = static_cast<uint8_t>(at - i + 2);  // to the operation behind the kIndexName
        op.sync = 0;
        op.pending = 0;
        op.stamp = 0;
        op.variable = nullptr;
        op.cell.thirdAdd = dimensions == 3 ? adds[2] : 0;
        op.cell.dimensions = static_cast<uint8_t>(dimensions);
        op.add[0] = adds[0];
        op.add[1] = dimensions >= 2 ? adds[1] : 0;
        for (int32_t k = 0; k < 3; ++k)
            op.cell.name[k] = k < dimensions && names[k] != SIZE_MAX ? static_cast<uint8_t>(names[k] - i + 1) : 0;
        const size_t behind = at + 1;
        op.arith = kCellRead;
        if (!cell.ends && behind < ops.size() && ops[behind].level == level - 1) {
            if (ops[behind].kind == CTranslatedOp::kReduce)
                op.arith = kCellReduced;
            else if (ops[behind].kind == CTranslatedOp::kStore)
                op.arith = kCellStored;
        }
        // (A division by a constant 0 raises its error from the cell's slot.)
        if (!cell.ends && behind < ops.size() && ops[behind].kind == CTranslatedOp::kIntReduce &&
            ops[behind].level == level + 1 &&
            ((ops[behind].arith != kArithDiv && ops[behind].arith != kArithMod) || ops[behind].i != 0))
            op.arith = kCellConstantInto;
        fused.push_back(op);
        for (; i <= at; ++i)
            fused.push_back(ops[i]);
        --i;
    }
    ops.swap(fused);
}

// `(name).member` read, the member a plain one with neither a member access
// nor an assignment or step behind it: a kParenNameMember in front of the
// name's operation, its kTake and the kParenMember, which stay as they are
// for whatever it does not take.
void FuseParenNameMembers(std::vector<CTranslatedOp>& ops) {
    std::vector<CTranslatedOp> fused;
    fused.reserve(ops.size());
    for (size_t i = 0; i < ops.size(); ++i) {
        const CTranslatedOp& name = ops[i];
        if ((name.kind == CTranslatedOp::kName || name.kind == CTranslatedOp::kOperand) && i + 2 < ops.size() &&
            InstrCode(name.pc) == kOpName && InstrCode(NextInstr(name.pc)) == kOpCloseParen &&
            ops[i + 1].kind == CTranslatedOp::kTake && ops[i + 1].level == name.level - 1 &&
            ops[i + 2].kind == CTranslatedOp::kParenMember && ops[i + 2].level == name.level - 1 &&
            InstrCode(ops[i + 2].pc) == kOpMember) {
            const uint16_t behind = InstrCode(NextInstr(ops[i + 2].pc));
            if (!IsMemberCode(behind) && !IsAssignCode(behind) && behind != kOpIncrement &&
                behind != kOpDecrement) {
                CTranslatedOp op = ops[i + 2];
                op.kind = CTranslatedOp::kParenNameMember;
                op.chained = 0;
                op.code = 3;
                op.at = name.pc;
                fused.push_back(op);
            }
        }
        fused.push_back(name);
    }
    ops.swap(fused);
}

// A cell that a branch tests (`If (flags[i])`, `While (!done[k])`): its
// number goes to the branch, through the ")"s and prefix operators
// between, in registers as a reduction's does (see ChainIntoBranch); the
// condition's slot is not written.
void TestCellsInBranch(std::vector<CTranslatedOp>& ops, size_t first, size_t end) {
    for (size_t i = first; i < end; ++i) {
        CTranslatedOp& cell = ops[i];
        if (cell.kind != CTranslatedOp::kIndexedCell || cell.arith != kCellRead || cell.ends)
            continue;
        int32_t level = cell.level;
        if (ResultTaker(ops, i + cell.code - 1, end, &level) == end && level == 1)
            cell.arith = i + cell.code == end ? kCellTested : kCellTestedThrough;
    }
}

// Each kCallBegin learns how many operations follow it up to its
// kCallEnd (a kNestedCallBegin up to its kNestedCallEnd, a kNestedMethodBegin
// up to its kNestedMethodEnd), once the operations stay where
// they are: where the callee is not called this way, the call runs the
// general way and the operations go on behind it. A lone name or integer
// constant is fused with its kArgument (both stay).
void MeasureInlineCalls(std::vector<CTranslatedOp>& ops) {
    for (size_t k = 0; k + 1 < ops.size(); ++k) {
        CTranslatedOp& op = ops[k];
        if ((op.kind == CTranslatedOp::kName || op.kind == CTranslatedOp::kInt) &&
            ops[k + 1].kind == CTranslatedOp::kArgument && ops[k + 1].level == op.level) {
            op.kind = op.kind == CTranslatedOp::kName ? CTranslatedOp::kNameArgument : CTranslatedOp::kIntArgument;
            op.code = ops[k + 1].code;
        }
    }
    const auto begins = [](CTranslatedOp::Kind kind) {
        return kind == CTranslatedOp::kCallBegin || kind == CTranslatedOp::kMethodBegin ||
               kind == CTranslatedOp::kNestedCallBegin || kind == CTranslatedOp::kNestedMethodBegin ||
               kind == CTranslatedOp::kGlobalMemberBegin || kind == CTranslatedOp::kMemberCellBegin ||
               kind == CTranslatedOp::kTextMemberBegin;
    };
    const auto ends = [](CTranslatedOp::Kind kind) {
        return kind == CTranslatedOp::kCallEnd || kind == CTranslatedOp::kNestedCallEnd ||
               kind == CTranslatedOp::kNestedMethodEnd || kind == CTranslatedOp::kGlobalMemberEnd ||
               kind == CTranslatedOp::kMemberCell || kind == CTranslatedOp::kTextMemberEnd;
    };
    for (size_t k = 0; k < ops.size(); ++k) {
        if (!begins(ops[k].kind))
            continue;
        // (The calls inside a kNestedCallBegin's arguments have their own.)
        size_t end = k + 1;
        for (int32_t open = 1;; ++end) {
            open += begins(ops[end].kind) ? 1 : ends(ops[end].kind) ? -1 : 0;
            if (open == 0)
                break;
        }
        ops[k].i = static_cast<int32_t>(end - k);
    }
}

// Each kChoose learns how many operations on its false way begins, and its
// true way's kChosen how many on the conditional's operations end, once the
// operations stay where they are. The conditionals inside either way have
// their three operations within it.
void MeasureConditionals(std::vector<CTranslatedOp>& ops) {
    for (size_t k = 0; k < ops.size(); ++k) {
        if (ops[k].kind != CTranslatedOp::kChoose)
            continue;
        size_t ends[2] = {};
        for (size_t j = k + 1, inner = 0, found = 0; found < 2; ++j) {
            if (ops[j].kind == CTranslatedOp::kChoose)
                inner += 2;
            else if (ops[j].kind == CTranslatedOp::kChosen && inner > 0)
                --inner;
            else if (ops[j].kind == CTranslatedOp::kChosen)
                ends[found++] = j;
        }
        ops[k].i = static_cast<int32_t>(ends[0] + 1 - k);
        ops[ends[0]].i = static_cast<int32_t>(ends[1] + 1 - ends[0]);
        ops[ends[1]].i = 1;
    }
}
