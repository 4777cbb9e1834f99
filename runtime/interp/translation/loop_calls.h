// Handlers of the operation loop (see translated_loop.h): calls by name,
// their arguments, method calls and calls of global members.
#pragma once

#include "runtime/interp/translation/interp_argument_cells.h"
#include "runtime/interp/translation/translated_loop.h"

TW_HANDLER Go CTranslatedLoop::OnCall() {
    run.Call(*op, level);
    return Go::next;
}

TW_HANDLER Go CTranslatedLoop::OnCallBegin() {
    if (!run.BeginCall(*op, level))
        op += op->i;
    return Go::next;
}

// A place that holds no value (a cell not made) cannot be an argument: the
// argument list raises for it behind the argument, where its value is taken.
static inline void AtArgumentEnd(CInterpretor* self, const CTranslatedOp& op, const CValue& value) {
    const uint32_t tag = value.GetTag();
    if (__builtin_expect(tag > CValue::kArray && tag != CValue::kDefault, 0))
        self->m_pc = op.at;
}

TW_HANDLER Go CTranslatedLoop::OnArgument() {
    AtArgumentEnd(self, *op, *stack[level]);
    self->m_argCells[self->m_callDepth * CInterpretor::kFrameSize + op->code].Assign(*stack[level]);
    return Go::next;
}

TW_HANDLER Go CTranslatedLoop::OnNameArgument() {
    // (As the argument list takes a lone name that holds a number.)
    found = variableAt(*op);
    if (found == nullptr || found->value.GetTag() > CValue::kDouble) {
        // (Where an error would be raised: as the name operand leaves them.)
        self->m_evalLevel = level;
        self->m_pc = NextInstr(op->pc);
        Run::SyncOperators(self, entry, base, *op);
        if (found == nullptr)
            return Go::name;
        CValue* const cell = &self->m_argCells[self->m_callDepth * CInterpretor::kFrameSize + op->code];
        if (found->value.GetTag() == CValue::kText) {
            // A text goes into its cell as the argument would copy it there
            // from the name's level, with no copy left on the level (a
            // value, not a reference: nothing reads it there).
            cell->Assign(found->value);
            op += 2;
            return Go::dispatch;
        }
        if (!ReferenceIntoArgument(found->value, cell))
            return Go::name;
        op += 2;
        return Go::dispatch;
    }
    // A number, copied as Assign copies one (the cell and the variable are
    // both this interpreter's), without asking again what it holds.
    CValue& cell = self->m_argCells[self->m_callDepth * CInterpretor::kFrameSize + op->code];
    if (found->value.GetTag() == CValue::kInt)
        cell.SetInt(found->value.GetInt());
    else
        cell.SetDouble(found->value.GetDouble());
    op += 2;
    return Go::dispatch;
}

TW_HANDLER Go CTranslatedLoop::OnIntArgument() {
    self->m_argCells[self->m_callDepth * CInterpretor::kFrameSize + op->code].SetInt(op->i);
    op += 2;
    return Go::dispatch;
}

TW_HANDLER Go CTranslatedLoop::OnCallEnd() {
    run.EndCall(*op, level);
    return Go::next;
}

TW_HANDLER Go CTranslatedLoop::OnNestedCallBegin() {
    if (!run.BeginNestedCall(*op, level))
        op += op->i;
    return Go::next;
}

TW_HANDLER Go CTranslatedLoop::OnNestedArgument() {
    AtArgumentEnd(self, *op, *stack[level]);
    self->m_argCells[(self->m_callDepth - 1) * CInterpretor::kFrameSize + op->code].Assign(*stack[level]);
    return Go::next;
}

TW_HANDLER Go CTranslatedLoop::OnNestedCallEnd() {
    run.EndNestedCall(*op, level);
    return Go::next;
}

TW_HANDLER Go CTranslatedLoop::OnMethodBegin() {
    if (!run.BeginMethodCall(*op, level))
        op += op->i;
    return Go::next;
}

TW_HANDLER Go CTranslatedLoop::OnGlobalMemberBegin() {
    if (!run.BeginGlobalMemberCall(*op, level))
        op += op->i;
    return Go::next;
}

TW_HANDLER Go CTranslatedLoop::OnGlobalMemberEnd() {
    run.EndGlobalMemberCall(*op, level);
    return Go::next;
}

TW_HANDLER Go CTranslatedLoop::OnUnused() {
    // Opens and pushes are gone once translated (SetPendingOperators).
    return Go::next;
}
