// Handlers of the operation loop (see translated_loop.h): operands into
// their slots (targets of stores, constants, the generic operand) and the
// prefix operators, parentheses and conditionals around them.
#pragma once

#include "runtime/interp/translation/translated_loop.h"

TW_HANDLER Go CTranslatedLoop::OnTarget() {
    // As AfterValueOperand leaves an assignment's target: its value unread,
    // its variable as the origin.
    CVariable* variable;
    if (__builtin_expect(op->stamp == self->m_bindEpoch, 1)) {
        variable = op->variable;
        if (variable == nullptr)
            __builtin_unreachable();  // (as in VariableOf)
    } else if ((op->stamp ^ self->m_bindEpoch) == CTranslatedOp::kDroppableStamp && op->variable->dropped &&
               Run::TargetComesBack(self, *op)) {
        // The place of a new variable, as for an unknown name below.
        stack[level]->SetOrigin(nullptr);
        stack[level]->SetReference(CValue::kNone, reinterpret_cast<uintptr_t>(op->pc));
        return Go::next;
    } else if (op->stamp == (self->m_bindEpoch | CTranslatedOp::kParameterStamp) && self->m_sharedEpoch &&
               op->parameter >= Run::kFirstLocal) {
        variable = Run::LocalTarget(self, *op);
        if (variable == nullptr) {
            // Before the call's first store of it: the place of a new
            // variable, which the store takes back at its slot (see
            // MakeVariableOfPlaceAgain); or an unknown name looked up.
            if (op->pc != self->m_varDeclared &&
                self->ParkedLocalComesBack(op->parameter - Run::kFirstLocal, NameRefAt(op->pc)) != nullptr) {
                stack[level]->SetOrigin(nullptr);
                stack[level]->SetReference(CValue::kNone, reinterpret_cast<uintptr_t>(op->pc));
                return Go::next;
            }
            variable = variableAt(*op);
        }
    } else {
        variable = variableAt(*op);
    }
    if (variable != nullptr) {
        stack[level]->SetInt(0);
        stack[level]->SetOrigin(&variable->value);
    } else if (op->pc != self->m_varDeclared) {
        // An unknown name, just looked up: the place of a new variable, as
        // OpEvalName leaves it (the store makes the variable).
        stack[level]->SetOrigin(nullptr);
        stack[level]->SetReference(CValue::kNone, reinterpret_cast<uintptr_t>(op->pc));
        Run::RememberDroppedTarget(self, *op);
    } else {
        self->m_evalLevel = level;
        self->m_pc = op->pc;
        Run::SyncOperators(self, entry, base, *op);
        self->EvalOperandAtLevel();  // an unknown name: the place of a new variable
    }
    return Go::next;
}

TW_HANDLER Go CTranslatedLoop::OnInteger() {
    run.LoadInt(*op, level);
    return Go::next;
}

TW_HANDLER Go CTranslatedLoop::OnReal() {
    run.LoadDouble(*op, level);
    return Go::next;
}

TW_HANDLER Go CTranslatedLoop::OnText() {
    run.LoadText(*op, level);
    return Go::next;
}

TW_HANDLER Go CTranslatedLoop::OnNameMember() {
    if (!run.NameMember(*op, level))
        return Go::returnNull;
    return Go::next;
}

TW_HANDLER Go CTranslatedLoop::OnOmitted() {
    stack[level]->SetOrigin(nullptr);
    stack[level]->SetDefault();
    return Go::next;
}

TW_HANDLER Go CTranslatedLoop::OnOperand() {
    self->m_evalLevel = level;
    self->m_pc = op->pc;
    Run::SyncOperators(self, entry, base, *op);
    self->EvalOperandAtLevel();
    return Go::next;
}

TW_HANDLER Go CTranslatedLoop::OnTake() {
    self->m_evalLevel = level;
    self->TakeSlotAbove();
    return Go::next;
}

TW_HANDLER Go CTranslatedLoop::OnChoose() {
    // As EvalConditional tests the condition in its slot (an object raises
    // 18 at the "?"), then on at the first instruction of the way taken.
    const CValue* condition = stack[level];
    if (__builtin_expect(condition->GetTag() == CValue::kInt, 1)) {
        r = condition->GetInt();
    } else {
        self->m_evalLevel = level;
        self->m_pc = op->pc;
        r = condition->GetInt();
    }
    self->m_pc = r != 0 ? NextInstr(op->pc) : op->at;
    op += r != 0 ? 1 : op->i;
    return Go::dispatch;
}

TW_HANDLER Go CTranslatedLoop::OnParenMember() {
    if (op->kind == CTranslatedOp::kParenNameMember) {
        if (Run::NumberOfParenName(self, op->at, op->pc, level))
            op += op->code;
        return Go::next;
    }
    self->m_evalLevel = level;
    self->m_pc = op->pc;
    Run::SyncOperators(self, entry, base, *op);
    self->MemberOnParenthesis();
    return Go::next;
}

TW_HANDLER Go CTranslatedLoop::OnChosen() {
    // The way's value taken down into the condition's slot, no variable's.
    self->m_evalLevel = level;
    self->m_pc = op->pc;
    self->TakeSlotAbove();
    stack[level]->SetOrigin(nullptr);
    op += op->i;
    return Go::dispatch;
}

TW_HANDLER Go CTranslatedLoop::OnNegate() {
    // The unary operators: an integer directly, anything else by CValue.
    left = stack[level];
    if (left->GetTag() == CValue::kInt)
        left->SetInt(static_cast<int32_t>(0u - static_cast<uint32_t>(left->GetInt())));
    else
        left->Negate();
    left->SetOrigin(nullptr);
    return Go::next;
}

TW_HANDLER Go CTranslatedLoop::OnLogicalNot() {
    left = stack[level];
    if (left->GetTag() == CValue::kInt)
        left->SetInt(left->GetInt() == 0);
    else
        left->LogicalNot();
    left->SetOrigin(nullptr);
    return Go::next;
}

TW_HANDLER Go CTranslatedLoop::OnComplement() {
    left = stack[level];
    if (left->GetTag() == CValue::kInt)
        left->SetInt(~left->GetInt());
    else
        left->BitwiseNot();
    left->SetOrigin(nullptr);
    return Go::next;
}
