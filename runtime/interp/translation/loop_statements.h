// Handlers of the operation loop (see translated_loop.h): the boundaries
// between a chain's statements, blocks, Return, Switch and statements run
// by themselves.
#pragma once

#include "runtime/interp/translation/translated_loop.h"

TW_HANDLER Go CTranslatedLoop::OnTopCheck() {
    // A "}" that closes another block than the one it was made for (or
    // none) runs by itself.
    if (self->m_blockLevel <= 0 || self->TopBlock() != op->record) {
        self->m_evalLevel = base;
        self->m_pc = op->pc;
        return Go::returnNull;
    }
    return Go::next;
}

TW_HANDLER Go CTranslatedLoop::OnSetPc() {
    self->m_pc = op->pc;
    return Go::next;
}

TW_HANDLER Go CTranslatedLoop::OnVarAgain() {
    if (run.VarFoundAgain(*op))
        return Go::next;
    op = Run::VarRunApart(self, base, op);
    if (op == nullptr)
        return self->m_returnFlag != 0 ? Go::returnValue : Go::returnNull;
    return Go::dispatch;
}

TW_HANDLER Go CTranslatedLoop::OnReturnBegin() {
    if (!run.BeginReturn(*op))
        return Go::returnValue;
    return Go::next;
}

TW_HANDLER Go CTranslatedLoop::OnReturnEnd() {
    // The statement loop returns at once (a non-null answer).
    self->m_evalLevel = base;
    self->m_pc = op->pc;
    if (op->code != 0)
        self->m_returnTarget->Assign(*stack[base + 1]);
    else
        self->m_returnTarget->SetInt(0);
    return Go::returnValue;
}

TW_HANDLER Go CTranslatedLoop::OnStatement() {
    // Its boundary goes on at the statement where it left the code pointer
    // (found once and kept while it leaves it at the same place).
    self->m_evalLevel = base;
    self->m_pc = op->pc;
    CTranslation::RunStatementHere(self);
    return Go::statementLeft;
}

TW_HANDLER Go CTranslatedLoop::OnStatementLeft() {
    // (Only a statement run by itself can have begun a Return: the
    // statement loop ends there.)
    if (__builtin_expect(self->m_returnFlag != 0, 0))
        return Go::returnValue;
    if (__builtin_expect(--self->m_tickCountdown < 0, 0))
        self->AfterStatementInChain();
    if (run.StatementBehind(op) == nullptr)
        return Go::returnNull;
    self->m_evalLevel = base;  // (the next statement begins with it, see TW_ON_TO_BOUNDARY)
    self->m_discardLevel = self->m_chainDiscards[op->code];
    op = op->next;
    return Go::dispatch;
}

TW_HANDLER Go CTranslatedLoop::OnSwitchGo() {
    // As ExecSwitchBy behind its value; then on as behind a statement run
    // by itself, at the label found. An integer or a text against labels of
    // its kind finds its label's operation in the Switch's own table (no
    // copy of the value, nothing evaluated, so no return can have begun).
    self->m_evalLevel = base;
    r = SwitchLabel(op->chainSwitch->labels, stack[base + 1]);
    if (r >= 0 && op->chainSwitch->ops[r] != nullptr)
        return Go::switchLabelFound;
    self->m_pc = op->pc;
    self->StepInstr();
    self->SwitchOn(op->chainSwitch->labels.instr, stack[base + 1], &op->chainSwitch->labels);
    return Go::statementLeft;
}

TW_HANDLER Go CTranslatedLoop::OnNameSwitchGo() {
    // A Switch over a name: its integer or text matched where it is, the
    // name's slot not written; anything else as the name, then the Switch.
    found = variableAt(*op);
    if (found == nullptr)
        return Go::name;
    r = SwitchLabel(op[1].chainSwitch->labels, &found->value);
    if (r < 0 || op[1].chainSwitch->ops[r] == nullptr)
        return Go::name;
    ++op;
    self->m_evalLevel = base;
    return Go::switchLabelFound;
}

TW_HANDLER Go CTranslatedLoop::OnSwitchLabelFound() {
    // On at label r's operation.
    const CChainSwitch* chainSwitch = op->chainSwitch;
    self->m_pc = chainSwitch->labels.targets[r];
    if (__builtin_expect(--self->m_tickCountdown < 0, 0))
        self->AfterStatementInChain();
    self->m_discardLevel = self->m_chainDiscards[chainSwitch->drops[r] ? 1 : 0];
    op = chainSwitch->ops[r];
    return Go::dispatch;
}

TW_HANDLER Go CTranslatedLoop::OnBoundaryLeave() {
    self->m_evalLevel = base;
    self->m_pc = op->at;
    self->LeaveBlock();
    return Go::boundaryWork;
}

TW_HANDLER Go CTranslatedLoop::OnBoundaryEnter() {
    self->m_evalLevel = base;
    if (const CTranslatedOp* const next = run.EnterBetweenBoundaries(*op)) {
        op = next;
        return Go::dispatch;
    }
    // (Read afresh there: a count kept in a register from here would make
    // every boundary's countdown a load and a store.)
    __asm__ volatile("" ::: "memory");
    return Go::boundaryWork;
}

TW_HANDLER Go CTranslatedLoop::OnBoundaryToLeave() {
    self->m_evalLevel = base;
    if (const CTranslatedOp* const next = run.LeaveBetweenBoundaries(*op)) {
        op = next;
        return Go::dispatch;
    }
    __asm__ volatile("" ::: "memory");  // (as in boundaryEnter)
    return Go::boundaryWork;
}

TW_HANDLER Go CTranslatedLoop::OnBoundary() {
    // The end of a statement, as the statement loop ends it: the work
    // between statements (the countdown alone while its word is above 0,
    // which it is not whenever more is due: counted down first, one
    // read-modify-write and a sign test, and given back on the slow way),
    // then the next statement in the chain, or the operation that ends the
    // chain for the statement loop to go on with it.
    self->m_evalLevel = base;
    return Go::boundaryWork;
}

TW_HANDLER Go CTranslatedLoop::OnBoundaryWork() {
    if (__builtin_expect(--self->m_tickCountdown < 0, 0)) {
        self->m_pc = op->pc;
        self->AfterStatementInChain();
    }
    self->m_discardLevel = self->m_chainDiscards[op->code];
    op = op->next;
    return Go::dispatch;
}

TW_HANDLER Go CTranslatedLoop::OnFinished() {
    self->m_pc = entry->end;
    self->m_evalLevel = base;
    return Go::returnValue;
}
