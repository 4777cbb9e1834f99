// Handlers of the operation loop (see translated_loop.h): assignments,
// compound assignments and postfix steps into variables, cells and
// members.
#pragma once

#include "runtime/interp/translation/translated_loop.h"

TW_HANDLER Go CTranslatedLoop::OnStore() {
    at = op->pc;
    return Go::storeHere;
}

TW_HANDLER Go CTranslatedLoop::OnStoreHere() {
    // An assignment, compound assignment or postfix step of an integer or a
    // double held by a variable, as OpAssign, OpCompound and
    // OpPostIncrement do it; anything else by the handler.
    storeFallback = Go::storeGeneric;
    if (op->arith == kArithStep) {
        left = stack[level];
        target = left->GetOrigin();
        if (target == nullptr || left->GetTag() > CValue::kDouble || self->m_textLoan.variable != nullptr ||
            target->GetTag() != CValue::kInt)
            return Go::storeStepDouble;
        target->SetInt(static_cast<int32_t>(static_cast<uint32_t>(target->GetInt()) +
                                            (op->code == kOpIncrement ? 1u : ~0u)));
        left->SetOrigin(nullptr);
        return Go::next;
    }
    const CValue* right = stack[level + 1];
    rightTag = right->GetTag();
    if (rightTag == CValue::kInt)
        b = right->GetInt();
    else if (rightTag == CValue::kDouble)
        number = right->GetDouble();
    else if (rightTag == CValue::kText)
        return Go::storeText;
    else if (rightTag >= CValue::kObject && rightTag <= CValue::kArray && op->arith == kArithAssign)
        return Go::storeText;  // "=" of a reference: CValue::Assign keeps its counts
    else
        return Go::storeGeneric;
    return Go::storeQuick;
}

TW_HANDLER Go CTranslatedLoop::OnStoreQuick() {
    // The store of the right operand (rightTag, b or number) at level.
    left = stack[level];
    target = left->GetOrigin();
    if (target == nullptr)
        return Go::storeNoTarget;
    if (left->GetTag() > CValue::kDouble || self->m_textLoan.variable != nullptr) {
        if (left->GetTag() == CValue::kArrayCellRef && op->arith == kArithAssign)
            return Go::cellStore;
        return Go::storeFallbackWay;
    }
    if (op->arith == kArithAssign) {
        if (rightTag == CValue::kInt) {
            target->SetInt(b);
            left->SetIntOverNumber(b);
        } else {
            target->SetDouble(number);
            left->SetDoubleOverNumber(number);
        }
        run.ClearPlace(level);
        left->SetOrigin(target);
        return Go::next;
    }
    const uint32_t targetTag = target->GetTag();
    if (targetTag == CValue::kInt && rightTag == CValue::kInt) {
        a = target->GetInt();
        return Go::integers;
    }
    if (targetTag <= CValue::kDouble) {
        leftNumber = AsDouble(*target);
        if (rightTag == CValue::kInt)
            number = b;
        return Go::storeDoubleOfArith;
    }
    return Go::storeFallbackWay;
}

TW_HANDLER Go CTranslatedLoop::OnCellStore() {
    // "=" of a number into a cell that the assignment makes (see
    // NumberIntoNewCell); the right operand's origin is the name's variable
    // of a fused operand, or its slot's.
    if (!run.NumberIntoNewCell(*op, level, at, rightTag, b, number, left,
                               op->kind == CTranslatedOp::kNameStore ? &found->value
                               : storeFallback == Go::storeGeneric    ? stack[level + 1]->GetOrigin()
                                                                    : nullptr))
        return Go::storeFallbackWay;  // which raises 15 where the handler does
    return Go::next;
}

TW_HANDLER Go CTranslatedLoop::OnStoreText() {
    // A text, object, function or array into a variable: "=" as OpAssign and
    // AssignTarget do it (a text moved when the statement drops its value;
    // the loan of `t = t + x;` ends), "+=" of a text onto a text as
    // OpCompound does it; anything else by the handler.
    left = stack[level];
    target = left->GetOrigin();
    if (target == nullptr && left->GetTag() == CValue::kNone && op->arith == kArithAssign)
        return Go::storeNewVariable;
    if (target == nullptr && left->GetTag() == CValue::kMemberRef && op->arith == kArithAssign)
        return Go::storeNewMember;
    if (target == nullptr || left->GetTag() > CValue::kDouble)
        return Go::storeGeneric;
    self->m_evalLevel = level;  // where an error (15: no memory) is raised
    self->m_pc = at;
    if (op->arith == kArithAssign) {
        run.AssignReference(*op, level, target);
        return Go::next;
    }
    if (op->arith != kArithAdd || target->GetTag() != CValue::kText || self->m_textLoan.variable != nullptr)
        return Go::storeGeneric;
    target->AppendTextOf(*stack[level + 1]);
    return Go::storeDone;
}

TW_HANDLER Go CTranslatedLoop::OnStoreNoTarget() {
    // A store with no variable under it: "=" into an unknown name makes
    // one, "=" into a cell being made makes the cell, anything else goes the
    // generic way (out of the quick path's way).
    if (left->GetTag() == CValue::kArrayCellRef && op->arith == kArithAssign)
        return Go::cellStore;
    if (left->GetTag() == CValue::kMemberRef && op->arith == kArithAssign)
        return Go::storeNewMember;
    if (left->GetTag() != CValue::kNone || op->arith != kArithAssign)
        return Go::storeFallbackWay;
    return Go::storeNewVariable;
}

TW_HANDLER Go CTranslatedLoop::OnStoreNewVariable() {
    // "=" into an unknown name: its variable made as OpAssign makes it
    // first, then the place is its target as for a name found, and the
    // store goes on as it would for that name.
    self->m_evalLevel = level;  // where an error (15: no memory) is raised
    self->m_pc = at;
    if (CVariable* local = Run::TakeBackLocalOfPlace(self, left)) {
        left->SetInt(0);
        left->SetOrigin(&local->value);
    } else {
        Run::SyncOperators(self, entry, base, *op);
        self->MakeVariableOfPlaceAgain(left);
    }
    if (rightTag <= CValue::kDouble)
        return Go::storeQuick;
    return Go::storeText;
}

TW_HANDLER Go CTranslatedLoop::OnStoreNewMember() {
    // "=" into a script object's member it does not have yet: made as
    // OpAssign makes it, in the object the place holds, then stored into
    // as a member found.
    self->m_evalLevel = level;  // where an error (a deleted object, no memory) is raised
    self->m_pc = at;
    Run::SyncOperators(self, entry, base, *op);
    self->MakeMemberOfPlace(left);
    if (rightTag <= CValue::kDouble)
        return Go::storeQuick;
    return Go::storeText;
}

TW_HANDLER Go CTranslatedLoop::OnStoreSlow() {
    return Go::storeFallbackWay;
}

TW_HANDLER Go CTranslatedLoop::OnStoreGeneric() {
    self->m_evalLevel = level;
    self->m_pc = at;
    Run::SyncOperators(self, entry, base, *op);
    self->ApplyOperator(op->code);
    return Go::next;
}

TW_HANDLER Go CTranslatedLoop::OnStoreDoubleDone() {
    target->SetDouble(number);  // an integer target becomes a double, as CValue::Apply makes it
    return Go::storeDone;
}

TW_HANDLER Go CTranslatedLoop::OnStoreIntDone() {
    target->SetInt(r);
    return Go::storeDone;
}

TW_HANDLER Go CTranslatedLoop::OnStoreDone() {
    // The value of an expression statement is dropped (OpCompound). (Every
    // way here has found a number in left.)
    if (level == self->m_discardLevel && op->ends)
        left->SetIntOverNumber(0);
    else
        left->Assign(*target);
    left->SetOrigin(target);
    return Go::next;
}

TW_HANDLER Go CTranslatedLoop::OnStoreStepDouble() {
    // A postfix step of a double held by a variable, a cell or a member, as
    // OpPostIncrement does it; anything else by the handler.
    if (target == nullptr || left->GetTag() > CValue::kDouble || self->m_textLoan.variable != nullptr ||
        target->GetTag() != CValue::kDouble)
        return Go::storeGeneric;
    Run::StepDouble(target, op->code);
    left->SetOrigin(nullptr);
    return Go::next;
}
