// Handlers of the operation loop (see translated_loop.h): method calls
// whose arguments may call functions or read members (kNestedMethodBegin).
#pragma once

#include "runtime/interp/translation/translated_loop.h"

// A text the slot may hold while arguments run: a counted block, shared
// (or none), as kTextMemberBegin holds a member's.
static inline bool HoldsTextAhead(const CValue& value) {
    return value.GetTag() == CValue::kText &&
           (value.GetText() == nullptr ||
            (value.GetFlags() & (CValue::kGrowable | CValue::kBorrowed)) == CValue::kGrowable);
}

// As kMethodBegin, with the arguments a frame deeper (as a nested call by
// name has them) and the object held as a running call's This while they
// run: they may drop every value that holds it, try to delete it, or run
// a collection, and the general way (CallScriptObjectMember) holds it the
// same way. Anything but a script object's function member goes the
// general way, the whole call (on behind its kNestedMethodEnd).
TW_HANDLER Go CTranslatedLoop::OnNestedMethodBegin() {
    self->m_evalLevel = level;
    stack[level]->SetOrigin(nullptr);
    CIBaseClassImpl* object = self->m_thisObject;
    CVariable* held = nullptr;
    if (op->code == 0) {
        held = variableAt(*op);
        object = held != nullptr && held->value.GetTag() == CValue::kObject ? held->value.GetObject() : nullptr;
    }
    if (__builtin_expect(object != nullptr && Run::NestsArgumentsAhead(self) &&
                             self->MethodOfObjectAhead(object, NextInstr(op->pc)),
                         1)) {
        CTranslationState& state = *self->m_translation;
        ++self->m_thisAhead->m_activeCalls;
        state.calleesAhead[self->m_callDepth] = self->m_calleeAhead;
        state.thisesAhead[self->m_callDepth] = self->m_thisAhead;
        ++self->m_callDepth;
        return Go::next;
    }
    if (held != nullptr && op->arith == CTranslatedOp::kMayHoldText && HoldsTextAhead(held->value) &&
        self->TextMemberAhead(NextInstr(op->pc), true)) {
        // A String member on the name's text, held in the slot (shared, not
        // copied) whatever the arguments do to the name; no object kept
        // with the frame tells the end so.
        stack[level]->Assign(held->value);
        stack[level]->SetOrigin(nullptr);
        self->m_translation->thisesAhead[self->m_callDepth - 1] = nullptr;
        return Go::next;
    }
    run.SyncOperators(*op);
    if (op->code != 0) {
        self->m_pc = op->pc;
        self->EvalOperandAtLevel();
    } else {
        self->CallMethodWithoutArgumentsAhead(held, op->pc);
    }
    op += op->i;
    return Go::next;
}

// The arguments are in their cells (the frame below the one they ran at):
// the object let go as the call's frame takes it up, and the method called.
TW_HANDLER Go CTranslatedLoop::OnNestedMethodEnd() {
    self->m_evalLevel = level;
    self->m_pc = op->pc;
    run.SyncOperators(*op);
    const int32_t depth = --self->m_callDepth;
    self->SetArgCount(static_cast<int32_t>(op->code));
    CTranslationState& state = *self->m_translation;
    CIBaseObjectVar* const object = state.thisesAhead[depth];
    if (object == nullptr) {
        self->CallTextMemberAhead(op->at);  // (as the begin chose)
        return Go::next;
    }
    state.thisesAhead[depth] = nullptr;
    --object->m_activeCalls;
    self->CallMethodWithNestedArgumentsReady(state.calleesAhead[depth], object);
    return Go::next;
}
