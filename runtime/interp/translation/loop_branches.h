// Handlers of the operation loop (see translated_loop.h): branches and
// their tests, and the steps of names in place (`v++;`, `v += c;`) with
// the loop tests behind them.
#pragma once

#include "runtime/interp/translation/translated_loop.h"

TW_HANDLER Go CTranslatedLoop::OnBranch() {
    // The condition of If, While or For, or of a loop's "}", just evaluated.
    const CValue* condition = stack[base + 1];
    if (condition->GetTag() == CValue::kInt) {
        r = condition->GetInt();
    } else {
        self->m_evalLevel = base;
        self->m_pc = op->pc;
        r = condition->GetInt();
    }
    return Go::branchOn;
}

TW_HANDLER Go CTranslatedLoop::OnBranchOn() {
    // The branch with the condition's integer in r: on to the boundary
    // behind it, or the one after that (a branch has both behind it).
    if (r == 0) {
        op += 2;
        if (op->kind == CTranslatedOp::kBoundaryLeave)
            return Go::boundaryLeave;
        return Go::boundary;
    }
    if (op->record != nullptr) {
        self->m_evalLevel = base;
        self->m_pc = op->pc;
        self->EnterBlock(op->record);
    }
    ++op;
    return Go::opHandler;  // (a boundary: it uses no level)
}

TW_HANDLER Go CTranslatedLoop::OnEnter() {
    self->m_evalLevel = base;
    self->m_pc = op->pc;
    self->EnterBlock(op->record);
    return Go::next;
}

TW_HANDLER Go CTranslatedLoop::OnNameTest() {
    // A condition of a name (alone, or with an operator and a name or a
    // constant behind it): two integers tested without a value slot, then
    // the branch; anything else as the operations are.
    {
        // (A variable of its own, as in TW_STEP_NAMED_INTEGER.)
        const CVariable* const tested = variableAt(*op);
        if (tested == nullptr || tested->value.GetTag() != CValue::kInt)
            return Go::name;
        a = tested->value.GetInt();
    }
    TW_TEST_AGAINST(name);
}

TW_HANDLER Go CTranslatedLoop::OnMemberTest() {
    // A condition of a member, as kNameTest does it for a name. Anything
    // else (no script object, no such member, another kind) puts the
    // member into its slot as its own operation would (a member not found
    // the generic way from the operand's start), then the operations
    // behind it run.
    found = self->ScriptMemberApart(op->ends ? self->m_thisObject : ObjectHeldBy(variableAt(*op)), op->at);
    if (found == nullptr || found->value.GetTag() != CValue::kInt)
        return Go::memberTestApart;
    a = found->value.GetInt();
    TW_TEST_AGAINST(memberTestApart);  // (no division: on to tested)
}

TW_HANDLER Go CTranslatedLoop::OnMemberTestApart() {
    Run::SyncOperators(self, entry, base, *op);
    self->MemberIntoSlot(found, op->pc, op->at, level, false);
    return Go::next;
}

TW_HANDLER Go CTranslatedLoop::OnTested() {
    op += 2;
    return Go::branchOn;
}

TW_HANDLER Go CTranslatedLoop::OnNameTestSlow() {
    // A division by zero: its handler raises it.
    return Go::name;
}

TW_HANDLER Go CTranslatedLoop::OnIntegerCondition() {
    const int64_t truth = run.StepsTruth(op);
    if (truth < kLeastValue) {
        if (__builtin_expect(op->kind != CTranslatedOp::kIntegerCondition, 0)) {
            NumbersInstead(entry, op, CTranslatedOp::kNumberCondition);
            op->handler = kHandlers[op->kind];  // stood aside for good
        }
        return Go::next;
    }
    r = static_cast<int32_t>(truth);
    op += op->arith + 1;
    return Go::branchOn;
}

TW_HANDLER Go CTranslatedLoop::OnNameStepUnread() {
    // `v++;` or `v--;` with nothing reading its value: an integer stepped in
    // place; anything else as the three operations are. (A variable of its
    // own, as in TW_STEP_NAMED_INTEGER.)
    {
        CVariable* const stepped = variableAt(*op);
        if (!run.SteppedInPlace(stepped, op->code == kOpIncrement ? 1u : ~0u)) {
            found = stepped;
            return Go::nameStepUnreadDouble;
        }
    }
    op += 3;
    return Go::dispatch;
}

TW_HANDLER Go CTranslatedLoop::OnNameStepUnreadAtEnd() {
    // The same as a statement of its own (see TW_ON_TO_BOUNDARY).
    {
        CVariable* const stepped = variableAt(*op);
        if (!run.SteppedInPlace(stepped, op->code == kOpIncrement ? 1u : ~0u)) {
            found = stepped;
            return Go::nameStepUnreadDouble;
        }
    }
    op += 3;
    return Go::boundaryWork;
}

TW_HANDLER Go CTranslatedLoop::OnNameStepTest() {
    // A loop's `v++` or `v--` and its test of v: the integer stepped, then
    // tested as kNameTest does, alone or against a constant or another
    // name; anything else as the step's own operations are.
    TW_STEP_NAMED_INTEGER(nameStepUnreadDouble);
    return Go::steppedTest;
}

TW_HANDLER Go CTranslatedLoop::OnSteppedTest() {
    // The name's test (op) of the integer just stepped, in a: tested as
    // kNameTest tests it, without reading the name again; a right name that
    // holds no integer by kNameTest itself.
    level = base + op->level;
    if (op->code == CTranslatedOp::kTestConstant) {
        b = op[1].i;
        return Go::integers;
    }
    if (op->code == CTranslatedOp::kTestAlone) {
        r = a;
        ++op;
        return Go::branchOn;
    }
    {
        const CVariable* const right = variableAt(op[1]);
        if (right != nullptr && right->value.GetTag() == CValue::kInt) {
            b = right->value.GetInt();
            return Go::integers;
        }
    }
    return Go::dispatch;
}

TW_HANDLER Go CTranslatedLoop::OnNameStepThenTest() {
    // As nameStepUnreadAtEnd; with no work due at its boundary, on to the
    // test of the same name (nothing between can change the variable), as
    // nameStepTest tests it.
    TW_STEP_NAMED_INTEGER(nameStepUnreadAtEnd);
    return Go::steppedThenTest;
}

TW_HANDLER Go CTranslatedLoop::OnTargetStepThenTest() {
    // The same for targetStepAtEnd.
    {
        CVariable* const stepped = variableAt(*op);
        if (stepped == nullptr || stepped->value.GetTag() != CValue::kInt || self->m_textLoan.variable != nullptr)
            return Go::targetStepAtEnd;
        int32_t* integer = stepped->value.IntSlot();
        a = *integer = static_cast<int32_t>(static_cast<uint32_t>(*integer) + static_cast<uint32_t>(op->i));
    }
    if (op->ends)
        run.ClearPlace(level);
    op += op->code;
    return Go::steppedThenTest;
}

TW_HANDLER Go CTranslatedLoop::OnSteppedThenTest() {
    if (__builtin_expect(self->m_tickCountdown < 1, 0)) {
        __asm__ volatile("" ::: "memory");  // (as in boundaryEnter)
        return Go::boundaryWork;
    }
    --self->m_tickCountdown;
    self->m_discardLevel = self->m_chainDiscards[op->code];
    op = op->next;
    return Go::steppedTest;
}

TW_HANDLER Go CTranslatedLoop::OnNameStepUnreadDouble() {
    // A double stepped in place as CValue steps it; anything else as the
    // three operations are.
    if (found == nullptr || found->value.GetTag() != CValue::kDouble || self->m_textLoan.variable != nullptr)
        return Go::name;
    Run::StepDouble(&found->value, op->code);
    op += 3;
    return Go::dispatch;
}

TW_HANDLER Go CTranslatedLoop::OnNameStepDouble() {
    // The same for a step whose value is read: the old double into the
    // name's slot first.
    if (found == nullptr || found->value.GetTag() != CValue::kDouble || self->m_textLoan.variable != nullptr)
        return Go::name;
    stack[level]->SetDouble(found->value.GetDouble());
    stack[level]->SetOrigin(nullptr);
    Run::StepDouble(&found->value, op[2].code);
    op += 3;
    return Go::dispatch;
}

TW_HANDLER Go CTranslatedLoop::OnTargetStep() {
    // `v += c;`, `v -= c;`, `v = v + c;` or `v = v - c;` with nothing
    // reading its value: an integer stepped in place (an assignment clears
    // its place, as the store does); anything else as the operations are.
    if (!run.SteppedInPlace(variableAt(*op), static_cast<uint32_t>(op->i)))
        return Go::target;
    if (op->ends)
        run.ClearPlace(level);
    op += op->code;
    return Go::dispatch;
}

TW_HANDLER Go CTranslatedLoop::OnTargetStepAtEnd() {
    // The same as a statement of its own (see TW_ON_TO_BOUNDARY).
    if (!run.SteppedInPlace(variableAt(*op), static_cast<uint32_t>(op->i)))
        return Go::target;
    if (op->ends)
        run.ClearPlace(level);
    op += op->code;
    return Go::boundaryWork;
}

TW_HANDLER Go CTranslatedLoop::OnNumberCondition() {
    // As kIntegerCondition, on numbers of both kinds.
    CNumberSlot truth;
    if (NumberValue<true>(entry, op, variableAt, &self->m_bindEpoch, &truth) == kNumberMissed) {
        if (__builtin_expect(op->kind != CTranslatedOp::kNumberCondition, 0))
            op->handler = kHandlers[op->kind];  // stood aside for good
        return Go::next;
    }
    r = truth.i;
    op += op->arith + 1;
    return Go::branchOn;
}
