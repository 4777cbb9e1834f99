// The quick forms of a chain's statements: steps stepped in place, names
// tested at once, and conditions, stores and returned values of integer or
// number steps worked out by one operation put before them.
#include "runtime/interp/translation/chain_quickening.h"
#include "runtime/interp/translation/condition_steps.h"
#include "runtime/interp/translation/interp_statement_chain.h"

#include <vector>

// An expression whose value nothing reads (an expression statement, a For
// step) that steps one variable by an integer constant: `v++`, `v--`,
// `v += c`, `v -= c`, `v = v + c`, `v = v - c`. Its first operation then
// steps an integer in place and skips the others; anything else runs them.
// The takes of count pairs of parentheses around an operand at level
// count + 2, innermost first (each hands its value one level down), as
// `v = ((v + c));` leaves them.
bool TakesOutward(const CTranslatedOp* takes, size_t count) {
    for (size_t k = 0; k < count; ++k) {
        if (takes[k].kind != CTranslatedOp::kTake || takes[k].level != static_cast<int32_t>(count - k) + 1)
            return false;
    }
    return true;
}

void QuickenStep(CTranslatedOp* ops, size_t count) {
    CTranslatedOp& first = ops[0];
    // (The expression's own fusion may have made the name a kNameStep,
    // which still writes the value this one leaves unread.)
    if (count == 3 && (first.kind == CTranslatedOp::kName || first.kind == CTranslatedOp::kNameStep) &&
        first.level == 1 && ops[1].kind == CTranslatedOp::kOmitted && ops[2].kind == CTranslatedOp::kStore &&
        ops[2].level == 1 && ops[2].arith == kArithStep) {
        first.kind = CTranslatedOp::kNameStepUnread;
        first.code = ops[2].code;
        return;
    }
    if (first.kind != CTranslatedOp::kTarget || first.level != 1)
        return;
    const auto stepOf = [](const CTranslatedOp& constant, bool add) {
        return static_cast<int32_t>(add ? static_cast<uint32_t>(constant.i) : 0u - static_cast<uint32_t>(constant.i));
    };
    if (count == 2 && ops[1].kind == CTranslatedOp::kIntStore && ops[1].level == 2 &&
        (ops[1].code == kOpAddAssign || ops[1].code == kOpSubAssign)) {
        first.i = stepOf(ops[1], ops[1].code == kOpAddAssign);
        first.ends = false;
    } else if (count >= 4 && (ops[1].kind == CTranslatedOp::kName || ops[1].kind == CTranslatedOp::kNameIntReduce) &&
               ops[1].level >= 2 && count == static_cast<size_t>(ops[1].level) + 2 && TakesOutward(ops + 3, count - 4) &&
               NameRefAt(ops[1].pc) == NameRefAt(first.pc) && ops[2].kind == CTranslatedOp::kIntReduce &&
               ops[2].level == ops[1].level + 1 && (ops[2].code == kOpAdd || ops[2].code == kOpSubtract) &&
               ops[count - 1].kind == CTranslatedOp::kStore && ops[count - 1].level == 1 &&
               ops[count - 1].code == kOpAssign) {
        first.i = stepOf(ops[2], ops[2].code == kOpAdd);
        first.ends = true;
    } else {
        return;
    }
    first.kind = CTranslatedOp::kTargetStep;
    first.code = static_cast<uint8_t>(count);
}

// As QuickenTest, for a member read (not assigned nor stepped) at the
// condition's start: alone, or with an operator that raises nothing on two
// integers.
static bool QuickenMemberTest(CTranslatedOp* ops, size_t count) {
    CTranslatedOp& member = ops[0];
    if (member.kind != CTranslatedOp::kMember || member.i != 0 || member.ends || member.level != 1 || count > 2)
        return false;
    uint8_t tests = CTranslatedOp::kTestAlone;
    if (count == 2) {
        const CTranslatedOp& last = ops[1];
        if (last.level != 2 || (last.kind != CTranslatedOp::kIntReduce && last.kind != CTranslatedOp::kNameReduce) ||
            last.arith < kArithAdd || last.arith > kArithLogicalOr || last.arith == kArithDiv ||
            last.arith == kArithMod)
            return false;
        tests = last.kind == CTranslatedOp::kIntReduce ? CTranslatedOp::kTestConstant : CTranslatedOp::kTestName;
        member.arith = last.arith;
    }
    member.kind = CTranslatedOp::kMemberTest;
    member.ends = member.code != 0;
    member.code = tests;
    return true;
}

// The operations of a condition that a branch tests at once: a name alone,
// or a name and the integer operator with a name or constant behind it.
// The name's operation then tests two integers itself and goes straight to
// the branch; anything else runs the operations.
void QuickenTest(CTranslatedOp* ops, size_t count) {
    CTranslatedOp& last = ops[count - 1];
    if (QuickenMemberTest(ops, count))
        return;
    if (count == 1 && last.kind == CTranslatedOp::kName && last.level == 1) {
        last.kind = CTranslatedOp::kNameTest;
        last.code = CTranslatedOp::kTestAlone;
        return;
    }
    // (The expression's own fusion may have made the name a kNameIntReduce
    // or kNameNameReduce: the test stands in for that as well.)
    const CTranslatedOp::Kind name = ops[0].kind;
    if (count != 2 ||
        (name != CTranslatedOp::kName && name != CTranslatedOp::kNameIntReduce &&
         name != CTranslatedOp::kNameNameReduce) ||
        ops[0].level != 1 || last.level != 2 ||
        (last.kind != CTranslatedOp::kIntReduce && last.kind != CTranslatedOp::kNameReduce) ||
        last.arith < kArithAdd || last.arith > kArithLogicalOr)
        return;
    ops[0].kind = CTranslatedOp::kNameTest;
    ops[0].code = last.kind == CTranslatedOp::kIntReduce ? CTranslatedOp::kTestConstant : CTranslatedOp::kTestName;
    ops[0].arith = last.arith;
}

#include "runtime/interp/translation/interp_number_steps.h"

// A loop's test of a name that its step (the expression just before,
// with nothing between) has just stepped in place: both under one
// operation. The two names are the same variable: nothing between the step
// and the test can make or drop one.
void CChainOps::QuickenStepTest() {
    if (m_expression < 3 || m_chain->ops[m_expression].kind != CTranslatedOp::kNameTest)
        return;
    CTranslatedOp& step = m_chain->ops[m_expression - 3];
    if (step.kind == CTranslatedOp::kNameStepUnread && m_chain->ops[m_expression - 1].kind == CTranslatedOp::kStore &&
        NameRefAt(step.pc) == NameRefAt(m_chain->ops[m_expression].pc))
        step.kind = CTranslatedOp::kNameStepTest;
}

// A condition longer than QuickenTest takes, of integer steps alone: an
// operation put before it works it out (kIntegerCondition).
static bool NumberStepsBefore(CTranslatedExpression& chain, std::vector<const uint8_t*>& next, size_t from,
                              size_t* end, CTranslatedOp::Kind kind);

void CChainOps::QuickenCondition() {
    const CTranslatedOp::Kind tested = m_chain->ops[m_expression].kind;
    if (tested != CTranslatedOp::kNameTest && tested != CTranslatedOp::kMemberTest &&
        !StepsBefore(CTranslatedOp::kIntegerCondition, m_expression, m_expressionEnd))
        NumberStepsBefore(*m_chain, m_next, m_expression, &m_expressionEnd, CTranslatedOp::kNumberCondition);
}

// The steps of ops[first] to ops[end] (see ConditionSteps) for the
// operation quick, which stands for the count operations from ops[from]
// on: their place (i) and number (code), that count (arith) and its misses.
static bool MakeSteps(CTranslatedExpression& chain, CTranslatedOp& quick, size_t from, size_t count, size_t first,
                      size_t end, int put, uint8_t compound) {
    const size_t step = chain.conditionSteps.size();
    if (step > INT32_MAX || count > UINT8_MAX ||
        !ConditionSteps(chain.ops, first, end, chain.conditionSteps, from, put, compound))
        return false;
    quick.i = static_cast<int32_t>(step);
    quick.code = static_cast<uint8_t>(chain.conditionSteps.size() - step);
    chain.conditionSteps.push_back(CConditionStep{CConditionStep::kTruth, 0, 0, 0});
    SetQuickSteps(chain.conditionSteps, step);
    quick.arith = static_cast<uint8_t>(count);
    quick.misses = kConditionMisses;
    return true;
}

// The number steps of ops[first] to ops[end] (see MakeNumberSteps) for the
// operation quick, as MakeSteps makes the integer steps, when they apply at
// least least operators. (Its code is 0, which no operation of integer
// steps has: see NumbersInstead.)
static bool MakeNumberStepsFor(CTranslatedExpression& chain, CTranslatedOp& quick, size_t from, size_t count,
                               size_t first, size_t end, int put, uint8_t compound, int least = 1) {
    const size_t step = chain.numberSteps.size();
    if (step > INT32_MAX || count > UINT8_MAX ||
        !MakeNumberSteps(chain.ops.data(), first, end, from, put, compound, chain.numberSteps))
        return false;
    // (A condition of one operator, `x < 100000.0`, costs less as its
    // fused operations than as a call; a store of one, `x = x + 0.5;`, more.)
    int operators = 0;
    for (size_t k = step; k < chain.numberSteps.size(); ++k) {
        const uint8_t form = chain.numberSteps[k].form;
        operators += form > CNumberStep::kDouble && form != CNumberStep::kTruth;
    }
    if (operators < least) {
        chain.numberSteps.resize(step);
        return false;
    }
    quick.i = static_cast<int32_t>(step);
    quick.code = 0;
    quick.arith = static_cast<uint8_t>(count);
    quick.misses = kConditionMisses;
    return true;
}

// quick put at ops[at] (before the expression added last, which ends at
// *end), with no statement of its own to go to.
static void PutBefore(CTranslatedExpression& chain, std::vector<const uint8_t*>& next, size_t at, size_t* end,
                      const CTranslatedOp& quick) {
    chain.ops.insert(chain.ops.begin() + static_cast<std::ptrdiff_t>(at), quick);
    next.insert(next.begin() + static_cast<std::ptrdiff_t>(at), nullptr);
    ++*end;
}

// A condition or a Return's value of numbers with a double among them (the
// integer steps cannot take it): an operation of kind (kNumberCondition,
// kNumberValue) put before it, as StepsBefore puts the integer ones.
static bool NumberStepsBefore(CTranslatedExpression& chain, std::vector<const uint8_t*>& next, size_t from,
                              size_t* end, CTranslatedOp::Kind kind) {
    CTranslatedOp quick = ChainOp(kind, chain.ops[from].pc);
    quick.level = 1;  // (a value's slot)
    if (!MakeNumberStepsFor(chain, quick, from, *end - from, from, *end, 1, kNoArith,
                            kind == CTranslatedOp::kNumberCondition ? 2 : 1))
        return false;
    PutBefore(chain, next, from, end, quick);
    return true;
}

// Puts an operation of kind (a CTranslatedOp::Kind) before the expression
// added last, standing for all of its operations: it works out the steps of
// ops[first] to ops[end] (see ConditionSteps). False when they cannot be
// made.
bool CChainOps::StepsBefore(int kind, size_t first, size_t end, uint8_t compound) {
    std::vector<CTranslatedOp>& ops = m_chain->ops;
    const size_t from = m_expression;
    CTranslatedOp quick = ChainOp(static_cast<CTranslatedOp::Kind>(kind), ops[from].pc);
    quick.level = 1;  // (a value's slot)
    if (!MakeSteps(*m_chain, quick, from, m_expressionEnd - from, first, end, 1, compound))
        return false;
    PutBefore(*m_chain, m_next, from, &m_expressionEnd, quick);
    return true;
}

// Whether the steps from first on apply at least least operators: with
// fewer, the call of the steps costs more than the fused operations they
// would stand for (`d = a.x - c.x;`). A compound assignment's own operator
// is a step too: `s += i & 7;` has two, and its store does the boundary's
// work itself, which the fused store does not.
static bool WorthSteps(const std::vector<CConditionStep>& steps, size_t first, int least) {
    for (size_t k = first; k < steps.size() && least > 0; ++k) {
        const CConditionStep::Kind kind = steps[k].kind;
        if (kind != CConditionStep::kName && kind != CConditionStep::kConstant && kind != CConditionStep::kMember &&
            kind != CConditionStep::kTruth)
            --least;
        if (kind == CConditionStep::kWithSameCell)
            --least;  // (a cell and its operator)
    }
    return least <= 0;
}

// Whether the steps from first on are one step of two names or a name and
// an integer constant (`v = i % 7;`, or `s += i;` as s + i), which the
// operation loop works out itself (see oneStepStore), for less than the
// target, the fused name and the store.
static bool OneStepOfNames(const std::vector<CConditionStep>& steps, size_t first) {
    return steps.size() - first == 2 &&
           (steps[first].kind == CConditionStep::kNameName || steps[first].kind == CConditionStep::kNameConstant);
}

// Whether the steps from first on are one operator on names and integer
// constants (`a = i % 7;`, `j = i + i;`): a single step, which costs less
// than the target, the fused reduction and the store it stands for; or one
// operator with a member on either side and a name, a constant or a
// member on the other (`dx = a.x - c.x;`, `w = This.w + 1;`), whose steps
// cost less than the target, the member's load, the fused reduction and
// the store. (With a cell the fused operations are cheaper.)
static bool OneOperatorOfNames(const std::vector<CConditionStep>& steps, size_t first) {
    const size_t count = steps.size() - first;
    const CConditionStep::Kind left = steps[first].kind;
    if (count == 3 && left == CConditionStep::kMember)
        return steps[first + 1].kind == CConditionStep::kWithName ||
               steps[first + 1].kind == CConditionStep::kWithConstant;
    if (count == 4)
        return (left == CConditionStep::kMember || left == CConditionStep::kName ||
                left == CConditionStep::kConstant) &&
               steps[first + 1].kind == CConditionStep::kMember && steps[first + 2].kind == CConditionStep::kBinary;
    return OneStepOfNames(steps, first);
}

// Whether the steps from first on are one cell (`t = a[j];`): its step
// costs about what the cell's operation handing its value to the store
// does, and a target that is a block's variable dropped since is taken back
// after the step without the place of a new variable (see CTranslatedRun::TakeBackTarget).
static bool LoneCell(const std::vector<CConditionStep>& steps, size_t first) {
    return steps.size() - first == 2 && steps[first].kind == CConditionStep::kCell;
}

// Whether the steps from first on are one cell, alone or with one operator
// and a name or an integer constant on either side of it (`t = a[j];`,
// `v = a[i] * 2;`, `v = w - a[i];`, `a[k] = a[i] + w;`, and a compound
// store's target, the cell and the store's operator: `s += a[i];` as
// s + a[i]), which a handler works out without the steps' call (see
// CTranslatedRun::WithCell). The name it reads is the steps' own: the target only where
// the store is compound, never for `x = y op a[i];`.
static bool OneOperatorWithCell(const std::vector<CConditionStep>& steps, size_t first) {
    const CConditionStep* const step = steps.data() + first;
    switch (steps.size() - first) {
    case 2: return step[0].kind == CConditionStep::kCell;
    case 3:
        return step[0].kind == CConditionStep::kCell &&
               (step[1].kind == CConditionStep::kWithName || step[1].kind == CConditionStep::kWithConstant);
    case 4:
        return (step[0].kind == CConditionStep::kName || step[0].kind == CConditionStep::kConstant) &&
               step[1].kind == CConditionStep::kCell && step[2].kind == CConditionStep::kBinary;
    default: return false;
    }
}

// `name = e;` or `name op= e;` whose value nothing reads, e of integer
// steps alone: its target's operation works the value out and writes it
// (kIntegerStore), and is the target again once it stands aside.
void CChainOps::QuickenStore() {
    std::vector<CTranslatedOp>& ops = m_chain->ops;
    const size_t from = m_expression, end = m_expressionEnd;
    if (end - from == 2) {
        QuickenLoneStore();
        return;
    }
    if (end - from < 3)
        return;
    const CTranslatedOp& target = ops[from];
    const CTranslatedOp& store = ops[end - 1];
    if (target.kind != CTranslatedOp::kTarget || target.level != 1 || store.kind != CTranslatedOp::kStore ||
        store.level != 1 || !IsAssignCode(store.code))
        return;
    const bool assigns = store.arith == kArithAssign;
    if (!assigns && (store.arith < kArithAdd || store.arith > kArithShr))
        return;
    const size_t step = m_chain->conditionSteps.size();
    CTranslatedOp quick = ops[from];
    const uint8_t compound = assigns ? uint8_t{kNoArith} : store.arith;
    if (!MakeSteps(*m_chain, quick, from, end - from, from + 1, end - 1, 0, compound)) {
        // (Numbers with a double among them: the number steps.)
        if (MakeNumberStepsFor(*m_chain, quick, from, end - from, from + 1, end - 1, 0, compound)) {
            quick.kind = CTranslatedOp::kNumberStore;
            quick.ends = assigns;
            ops[from] = quick;
        }
        return;
    }
    if (!WorthSteps(m_chain->conditionSteps, step, 2) &&
        !(assigns ? OneOperatorOfNames(m_chain->conditionSteps, step) || LoneCell(m_chain->conditionSteps, step)
                  : OneStepOfNames(m_chain->conditionSteps, step))) {
        m_chain->conditionSteps.resize(step);
        return;
    }
    quick.kind = OneOperatorWithCell(m_chain->conditionSteps, step) ? CTranslatedOp::kNameCellStore
                                                                    : CTranslatedOp::kIntegerStore;
    quick.ends = assigns;
    ops[from] = quick;
}

// `name = w;`, `name = c;` or `name op= w;` whose value nothing reads, w a
// name and c an integer constant folded with the store: the target's
// operation works the one step out (a lone name or constant, or the
// target and w with the operator between, see OneStepOfNames) and writes
// it (kIntegerStore), and is the target again once it stands aside.
// (`name op= c;` is a kTargetStep or the fused store already.)
void CChainOps::QuickenLoneStore() {
    std::vector<CTranslatedOp>& ops = m_chain->ops;
    const CTranslatedOp& target = ops[m_expression];
    const CTranslatedOp& lone = ops[m_expression + 1];
    if (target.kind != CTranslatedOp::kTarget || target.level != 1 || lone.level != 2 || !IsAssignCode(lone.code) ||
        (lone.kind != CTranslatedOp::kNameStore && lone.kind != CTranslatedOp::kIntStore))
        return;
    const bool assigns = lone.arith == kArithAssign;
    const bool name = lone.kind == CTranslatedOp::kNameStore;
    if (!assigns && (!name || lone.arith < kArithAdd || lone.arith > kArithShr))
        return;
    std::vector<CConditionStep>& steps = m_chain->conditionSteps;
    if (steps.size() > INT32_MAX)
        return;
    CTranslatedOp quick = target;
    quick.kind = CTranslatedOp::kIntegerStore;
    quick.i = static_cast<int32_t>(steps.size());
    quick.code = 1;
    quick.arith = 2;
    quick.misses = kConditionMisses;
    quick.ends = assigns;
    // (The target's name is the operation's own, the operand's the next.)
    if (!assigns)
        steps.push_back(CConditionStep{CConditionStep::kNameName, lone.arith, 0, 1});
    else if (name)
        steps.push_back(CConditionStep{CConditionStep::kName, 0, 1, 0});
    else
        steps.push_back(CConditionStep{CConditionStep::kConstant, 0, lone.i, 0});
    steps.push_back(CConditionStep{CConditionStep::kTruth, 0, 0, 0});
    SetQuickSteps(steps, static_cast<size_t>(quick.i));
    ops[m_expression] = quick;
}

// A Return's value of integer steps alone: an operation put before it
// works it out into its slot (kIntegerValue).
void CChainOps::QuickenReturnValue() {
    const size_t step = m_chain->conditionSteps.size();
    if (m_chain->ops.size() != m_expressionEnd || m_expressionEnd == m_expression)
        return;
    if (!StepsBefore(CTranslatedOp::kIntegerValue, m_expression, m_expressionEnd)) {
        NumberStepsBefore(*m_chain, m_next, m_expression, &m_expressionEnd, CTranslatedOp::kNumberValue);
        return;
    }
    if (!WorthSteps(m_chain->conditionSteps, step, 2))
        Unquicken(step);
}

// `a[i, j] = e;` whose value nothing reads, the cell a kIndexedCell and e
// integer steps alone, or a lone integer constant or name: an operation
// put before it works e out and writes the cell (kCellIntegerStore).
void CChainOps::QuickenCellStore() {
    std::vector<CTranslatedOp>& ops = m_chain->ops;
    const size_t from = m_expression, end = m_expressionEnd;
    const CTranslatedOp& cell = ops[from];
    if (cell.kind != CTranslatedOp::kIndexedCell || !cell.ends || cell.level != 1 || from + cell.code >= end ||
        end - from > UINT8_MAX)
        return;
    const size_t first = from + cell.code;
    const CTranslatedOp& lone = ops[first];
    const CTranslatedOp& store = ops[end - 1];
    // A lone constant or name is folded with the store behind it (a
    // kIntStore or kNameStore at the operand's level); kept apart, it is
    // the operand with a kStore behind.
    const bool folded = first + 1 == end &&
                        (lone.kind == CTranslatedOp::kIntStore || lone.kind == CTranslatedOp::kNameStore);
    if (folded ? lone.level != 2 : store.kind != CTranslatedOp::kStore || store.level != 1 || first + 1 == end)
        return;
    const bool assigns = store.arith == kArithAssign;
    if (!IsAssignCode(store.code) || (!assigns && (store.arith < kArithAdd || store.arith > kArithShr)))
        return;
    if (!folded && (first + 2 < end || lone.level != 2 ||
                    (lone.kind != CTranslatedOp::kInt && lone.kind != CTranslatedOp::kName))) {
        const size_t step = m_chain->conditionSteps.size();
        // A cell alone or with one operator (`a[i] = a[i - 1] + 1;`), or one
        // step of names (`a[i] = i % 100;`), is read by the handler as well.
        if (StepsBefore(assigns ? CTranslatedOp::kCellIntegerStore : CTranslatedOp::kCellCompoundStore, first,
                        end - 1) &&
            assigns &&
            (OneOperatorWithCell(m_chain->conditionSteps, step) || OneStepOfNames(m_chain->conditionSteps, step)))
            m_chain->ops[from].kind = CTranslatedOp::kCellOperandStore;
        return;
    }
    // (The step of one operand, which ConditionSteps leaves to a kNameTest.)
    CTranslatedOp quick =
        ChainOp(assigns ? CTranslatedOp::kCellOperandStore : CTranslatedOp::kCellCompoundStore, cell.pc);
    quick.level = 1;
    quick.i = static_cast<int32_t>(m_chain->conditionSteps.size());
    quick.code = 1;
    quick.arith = static_cast<uint8_t>(end - from);
    quick.misses = kConditionMisses;
    const bool constant = lone.kind == CTranslatedOp::kInt || lone.kind == CTranslatedOp::kIntStore;
    m_chain->conditionSteps.push_back(
        constant
            ? CConditionStep{CConditionStep::kConstant, 0, lone.i, 0}
            : CConditionStep{CConditionStep::kName, 0, static_cast<int32_t>(first - from + 1), 0});
    m_chain->conditionSteps.push_back(CConditionStep{CConditionStep::kTruth, 0, 0, 0});
    SetQuickSteps(m_chain->conditionSteps, static_cast<size_t>(quick.i));
    PutBefore(*m_chain, m_next, from, &m_expressionEnd, quick);
}

// `o.m = e;`, `This.m = e;` or the same with a compound operator, whose
// value nothing reads, e of integer steps with one operator at least: an
// operation put before the member's works the value out and writes it
// (kMemberIntegerStore). Even one operator is worth it here, as the member
// target, its load and the store cost more than the steps.
void CChainOps::QuickenMemberStore() {
    std::vector<CTranslatedOp>& ops = m_chain->ops;
    const size_t from = m_expression, end = m_expressionEnd;
    if (end - from < 3 || end - from > UINT8_MAX)
        return;
    const CTranslatedOp& target = ops[from];
    const CTranslatedOp& store = ops[end - 1];
    if (target.kind != CTranslatedOp::kMember || target.i == 0 || target.level != 1 ||
        store.kind != CTranslatedOp::kStore || store.level != 1 || !IsAssignCode(store.code))
        return;
    const bool assigns = store.arith == kArithAssign;
    if (!assigns && (store.arith < kArithAdd || store.arith > kArithShr))
        return;
    const size_t step = m_chain->conditionSteps.size();
    if (!StepsBefore(CTranslatedOp::kMemberIntegerStore, from + 1, end - 1, assigns ? uint8_t{kNoArith} : store.arith))
        return;
    if (!WorthSteps(m_chain->conditionSteps, step, 1)) {
        Unquicken(step);
        return;
    }
    ops[m_expression].ends = assigns;
}

// Takes back the operation StepsBefore put (its steps from step on).
void CChainOps::Unquicken(size_t step) {
    m_chain->conditionSteps.resize(step);
    m_chain->ops.erase(m_chain->ops.begin() + static_cast<std::ptrdiff_t>(m_expression));
    m_next.erase(m_next.begin() + static_cast<std::ptrdiff_t>(m_expression));
    --m_expressionEnd;
}

// An operation of integer steps that stood aside (a kIntegerStore, now its
// target again, or a kIntegerCondition): made one of number steps (kind)
// over the same operations when they take them, so that names holding
// doubles are worked out in registers too. Operations of number steps
// (code 0) that stood aside stay so.
void NumbersInstead(const CTranslatedExpression* entry, const CTranslatedOp* op, CTranslatedOp::Kind kind) {
    if (op->code == 0)
        return;
    // (A chain's own operations and steps: what a running chain changes.)
    CTranslatedExpression& chain = const_cast<CTranslatedExpression&>(*entry);
    CTranslatedOp& quick = const_cast<CTranslatedOp&>(*op);
    const size_t at = static_cast<size_t>(op - entry->ops.data());
    if (kind == CTranslatedOp::kNumberStore) {
        const CTranslatedOp& store = entry->ops[at + op->arith - 1];
        const uint8_t compound = store.arith == kArithAssign ? uint8_t{kNoArith} : store.arith;
        if (MakeNumberStepsFor(chain, quick, at, op->arith, at + 1, at + op->arith - 1, 0, compound))
            quick.kind = kind;
    } else if (MakeNumberStepsFor(chain, quick, at, op->arith, at + 1, at + 1 + op->arith, 0, kNoArith,
                                  kind == CTranslatedOp::kNumberCondition ? 2 : 1)) {
        quick.kind = kind;
    }
}
