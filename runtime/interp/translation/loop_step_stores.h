// Handlers of the operation loop (see translated_loop.h): stores and values
// worked out by integer or number steps (kIntegerStore and its quick
// forms, stores into cells and members, kIntegerValue, kNumberStore).
#pragma once

#include "runtime/interp/translation/translated_loop.h"

TW_HANDLER Go CTranslatedLoop::OnIntegerStore() {
    // An integer of the steps into a name holding a number, with nothing
    // reading the statement's value: as the store leaves the variable (an
    // assignment clears its place). Nothing is written before the name is
    // known to take it in place; else the target goes on as itself.
    const int64_t value = run.StepsTruth(op);
    if (__builtin_expect(value < kLeastValue, 0))
        return Go::integerStoreMissed;
    r = static_cast<int32_t>(value);
    return Go::integerStoreHit;
}

TW_HANDLER Go CTranslatedLoop::OnIntegerStoreHit() {
    // (A variable of its own, so that it stays in a register.)
    CVariable* const stored = run.StoreTargetAt(*op);
    if (__builtin_expect(stored == nullptr || stored->value.GetTag() > CValue::kDouble ||
                             self->m_textLoan.variable != nullptr,
                         0)) {
        found = stored;
        return Go::integerStoreRefused;
    }
    stored->value.SetIntOverNumber(r);
    if (op->ends)
        run.ClearPlace(level);
    op += op->arith;
    return Go::onToBoundary;
}

TW_HANDLER Go CTranslatedLoop::OnOneStepStore() {
    // A kIntegerStore of one step (see StoredByItself): its integers read
    // and the operator applied here, without the steps' call, then stored
    // as integerStore stores them; a name without an integer or a division
    // by zero goes to the steps, which count the miss.
    if (__builtin_expect(!run.OneStep(entry->conditionSteps.data()[op->i], op, r), 0))
        return Go::integerStore;
    if (__builtin_expect(op->misses != kConditionMisses, 0))
        op->misses = kConditionMisses;  // a hit, as the steps count one
    return Go::integerStoreHit;
}

TW_HANDLER Go CTranslatedLoop::OnNamesStore() {
    // oneStepStore's step of one operator on names: the operator's own
    // arithmetic (kStepStoreInt), back with r; a name without an integer
    // or a division by zero goes to the steps, which count the miss.
    if (__builtin_expect(!run.NamesOfStep(entry->conditionSteps.data()[op->i], op, a, b), 0))
        return Go::integerStore;
    return Go::integers;
}

TW_HANDLER Go CTranslatedLoop::OnNamesStored() {
    if (__builtin_expect(op->misses != kConditionMisses, 0))
        op->misses = kConditionMisses;  // a hit, as the steps count one
    return Go::integerStoreHit;
}

TW_HANDLER Go CTranslatedLoop::OnNameCellStore() {
    // A kNameCellStore of `name op= cell;` or `name = name op cell;`: the
    // target's integer and the cell's, the operator between them applied
    // here (a division by zero, a name or cell without an integer, a text
    // lent: the steps, which count the miss).
    const CConditionStep* const steps = entry->conditionSteps.data() + op->i;
    CVariable* const stored = variableAt(*op);
    if (__builtin_expect(stored == nullptr || stored->value.GetTag() != CValue::kInt ||
                             self->m_textLoan.variable != nullptr,
                         0))
        return Go::integerStore;
    const CScriptArray* none = nullptr;
    if (__builtin_expect(
            !CScriptArray::IntInWord(Run::ConditionCell(self, op + steps[1].value, variableAt, none), &b), 0))
        return Go::integerStore;
    a = stored->value.GetInt();
    found = stored;
    // The operator's own arithmetic (kCellInt), back with r (a division by
    // zero: the steps, which raise it).
    return Go::integers;
}

TW_HANDLER Go CTranslatedLoop::OnNameCellStored() {
    found->value.SetIntOverNumber(r);
    if (op->ends)
        run.ClearPlace(level);
    if (__builtin_expect(op->misses != kConditionMisses, 0))
        op->misses = kConditionMisses;  // a hit, as the steps count one
    op += op->arith;
    return Go::onToBoundary;
}

TW_HANDLER Go CTranslatedLoop::OnCellStepStore() {
    // A kNameCellStore or kCellOperandStore of a cell with one operator
    // (see WithCell; for a name, also a lone cell) worked out here without
    // the steps' call, then stored as integerStore or cellOperandStore
    // stores it; anything else goes to the steps, which count the miss.
    misses = op->misses;
    if (__builtin_expect(!run.WithCell(entry->conditionSteps.data() + op->i, op, r), 0)) {
        if (op->kind == CTranslatedOp::kCellOperandStore)
            return Go::cellIntegerStore;
        return Go::integerStore;
    }
    if (op->kind == CTranslatedOp::kCellOperandStore)
        return Go::cellOperandStoreHit;
    if (__builtin_expect(misses != kConditionMisses, 0))
        op->misses = kConditionMisses;  // a hit, as the steps count one
    return Go::integerStoreHit;
}

TW_HANDLER Go CTranslatedLoop::OnIntegerValue() {
    // A value of the steps into its slot, as its last operation leaves it,
    // then on at the operation behind its own.
    const int64_t value = run.StepsTruth(op);
    if (__builtin_expect(value < kLeastValue, 0)) {
        if (__builtin_expect(op->kind != CTranslatedOp::kIntegerValue, 0)) {
            NumbersInstead(entry, op, CTranslatedOp::kNumberValue);
            op->handler = kHandlers[op->kind];  // stood aside for good
        }
        return Go::next;
    }
    stack[level]->SetInt(static_cast<int32_t>(value));
    stack[level]->SetOrigin(nullptr);
    op += op->arith + 1;
    return Go::dispatch;
}

TW_HANDLER Go CTranslatedLoop::OnCellOperandStore() {
    // The one step of a lone cell or of names (a lone constant or name,
    // `i % 100`), read here without the steps' call (a name or cell
    // without an integer, a division by zero: the steps, which count the
    // miss), into the cell as cellIntegerStore writes it.
    misses = op->misses;
    const CConditionStep& lone = entry->conditionSteps.data()[op->i];
    if (lone.kind == CConditionStep::kCell) {
        const CScriptArray* none = nullptr;
        if (__builtin_expect(
                !CScriptArray::IntInWord(Run::ConditionCell(self, op + lone.value, variableAt, none), &r), 0))
            return Go::cellIntegerStore;
    } else if (__builtin_expect(!run.OneStep(lone, op, r), 0)) {
        return Go::cellIntegerStore;
    }
    return Go::cellOperandStoreHit;
}

TW_HANDLER Go CTranslatedLoop::OnCellOperandStoreHit() {
    if (__builtin_expect(misses != kConditionMisses, 0))
        op->misses = kConditionMisses;  // a hit, as the steps count one
    if (__builtin_expect(!run.IntoCell(op, r), 0))
        return Go::cellIntegerStoreRefused;
    op += op->arith + 1;
    return Go::onToBoundary;
}

TW_HANDLER Go CTranslatedLoop::OnCellNamesStore() {
    // The same for cellOperandStore's step of one operator on names
    // (kStepCellInt), then into the cell as cellOperandStore writes it.
    misses = op->misses;
    if (__builtin_expect(!run.NamesOfStep(entry->conditionSteps.data()[op->i], op, a, b), 0))
        return Go::cellIntegerStore;
    return Go::integers;
}

TW_HANDLER Go CTranslatedLoop::OnCellIntegerStore() {
    // An integer of the steps into the cell behind (see IntoCell).
    // (The steps' hits reset their misses: a cell that keeps refusing
    // counts from what they were before.)
    misses = op->misses;
    const int64_t value = run.StepsTruth(op);
    if (__builtin_expect(value < kLeastValue, 0)) {
        if (__builtin_expect(op->kind == CTranslatedOp::kPush, 0))
            op->handler = kHandlers[op->kind];  // stood aside for good
        return Go::next;
    }
    if (__builtin_expect(!run.IntoCell(op, static_cast<int32_t>(value)), 0))
        return Go::cellIntegerStoreRefused;
    op += op->arith + 1;
    return Go::onToBoundary;
}

TW_HANDLER Go CTranslatedLoop::OnCellCompoundStore() {
    // The steps' integer through the store's operator into the cell behind
    // (see CompoundIntoCell); where it does not hold, a miss, as for
    // cellIntegerStore. (A compound store leaves its level's place as it is.)
    misses = op->misses;
    const int64_t value = run.StepsTruth(op);
    if (__builtin_expect(value < kLeastValue, 0)) {
        if (__builtin_expect(op->kind == CTranslatedOp::kPush, 0))
            op->handler = kHandlers[op->kind];  // stood aside for good
        return Go::next;
    }
    if (__builtin_expect(!run.CompoundIntoCell(op, static_cast<int32_t>(value)), 0))
        return Go::cellIntegerStoreRefused;
    op += op->arith + 1;
    return Go::onToBoundary;
}

TW_HANDLER Go CTranslatedLoop::OnMemberIntegerStore() {
    // An integer of the steps into the member behind (see IntoMember);
    // where it does not take it in place, the statement goes on as its own
    // operations.
    misses = op->misses;
    const int64_t value = run.StepsTruth(op);
    if (__builtin_expect(value < kLeastValue, 0)) {
        if (__builtin_expect(op->kind != CTranslatedOp::kMemberIntegerStore, 0))
            op->handler = kHandlers[op->kind];  // stood aside for good
        return Go::next;
    }
    if (__builtin_expect(!run.IntoMember(op, static_cast<int32_t>(value), level), 0))
        return Go::cellIntegerStoreRefused;
    op += op->arith + 1;
    return Go::dispatch;
}

TW_HANDLER Go CTranslatedLoop::OnCellIntegerStoreRefused() {
    // A cell (or member) the steps' integer cannot go into: a miss, as a name of
    // another kind is; the statement goes on as its own operations.
    op->misses = static_cast<uint16_t>(misses - 1);
    if (op->misses == 0) {
        const_cast<CTranslatedOp*>(op)->kind = CTranslatedOp::kPush;  // a chain's own operation
        op->handler = kHandlers[CTranslatedOp::kPush];
    }
    return Go::next;
}

TW_HANDLER Go CTranslatedLoop::OnIntegerStoreRefused() {
    // Steps whose value the name does not take in place (it holds no
    // number, a text is lent): a miss, as a name of another kind is. A
    // target remembered under this epoch as a block's variable, dropped
    // since, that StoreTargetAt could not take back is made again by its
    // store at every run: the steps stand aside at once (their hit set the
    // count of misses back, so counting would never end it). Remembered
    // under an older epoch, it is a miss: the target remembers it anew
    // (see RememberDroppedTarget), and the next run may take it back.
    if ((found == nullptr && (op->stamp ^ self->m_bindEpoch) == CTranslatedOp::kDroppableStamp) || --op->misses == 0)
        const_cast<CTranslatedOp*>(op)->kind = CTranslatedOp::kTarget;  // a chain's own operation
    return Go::integerStoreMissed;
}

TW_HANDLER Go CTranslatedLoop::OnIntegerStoreMissed() {
    // The target and the operations behind it go on as they are (the steps
    // wrote nothing); steps that missed too often in a row stood aside for good.
    if (__builtin_expect(op->kind == CTranslatedOp::kTarget, 0)) {
        NumbersInstead(entry, op, CTranslatedOp::kNumberStore);
        op->handler = kHandlers[op->kind];
    }
    return Go::target;
}

TW_HANDLER Go CTranslatedLoop::OnNumberValue() {
    // As kIntegerValue, the value an integer or a double.
    CNumberSlot value;
    const uint32_t kind = NumberValue<false>(entry, op, variableAt, &self->m_bindEpoch, &value);
    if (__builtin_expect(kind == kNumberMissed, 0)) {
        if (__builtin_expect(op->kind != CTranslatedOp::kNumberValue, 0))
            op->handler = kHandlers[op->kind];  // stood aside for good
        return Go::next;
    }
    if (kind == CValue::kInt)
        stack[level]->SetInt(value.i);
    else
        stack[level]->SetDouble(value.d);
    stack[level]->SetOrigin(nullptr);
    op += op->arith + 1;
    return Go::dispatch;
}

TW_HANDLER Go CTranslatedLoop::OnNumberStore() {
    // As kIntegerStore, the value an integer or a double.
    CNumberSlot value;
    const uint32_t kind = NumberValue<false>(entry, op, variableAt, &self->m_bindEpoch, &value);
    if (__builtin_expect(kind == kNumberMissed, 0))
        return Go::integerStoreMissed;
    found = run.StoreTargetAt(*op);
    if (__builtin_expect(found == nullptr || found->value.GetTag() > CValue::kDouble || self->m_textLoan.variable != nullptr,
                         0))
        return Go::integerStoreRefused;
    if (kind == CValue::kInt)
        found->value.SetIntOverNumber(value.i);
    else
        found->value.SetDoubleOverNumber(value.d);
    if (op->ends)
        self->m_places[level]->holder.Clear();
    op += op->arith;
    return Go::onToBoundary;
}
