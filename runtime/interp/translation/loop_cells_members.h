// Handlers of the operation loop (see translated_loop.h): index lists,
// cells of arrays and members of objects.
#pragma once

#include "runtime/interp/translation/translated_loop.h"

TW_HANDLER Go CTranslatedLoop::OnIndex() {
    indexAt = op->pc;
    position = op->i;
    return Go::indexHere;
}

TW_HANDLER Go CTranslatedLoop::OnIndexHere() {
    // EvalIndexList: the index just evaluated, at the "," or "]" behind it.
    const CValue* value = stack[level + 1];
    int32_t index;
    if (value->GetTag() == CValue::kInt) {
        index = value->GetInt();
    } else {
        self->m_evalLevel = level;
        self->m_pc = indexAt;
        index = value->GetInt();
    }
    self->m_places[level]->indices[position] = index;
    return Go::next;
}

TW_HANDLER Go CTranslatedLoop::OnNameIndex() {
    // A name or a constant as an index by itself: an integer straight into
    // the index list; anything else through the operand's slot.
    found = variableAt(*op);
    if (found != nullptr && found->value.GetTag() == CValue::kInt) {
        self->m_places[level - 1]->indices[op->code] = found->value.GetInt();
        return Go::next;
    }
    run.LoadVariable(*op, found, level);
    indexAt = op->at;
    position = op->code;
    --level;
    return Go::indexHere;
}

TW_HANDLER Go CTranslatedLoop::OnIntIndex() {
    self->m_places[level - 1]->indices[op->code] = op->i;
    return Go::next;
}

TW_HANDLER Go CTranslatedLoop::OnMember() {
    // OpEvalName (or OpEvalThis) and CallScriptObjectMember for a member
    // found in a script object; anything else the generic way.
    {
        CIBaseClassImpl* object = op->code != 0 ? self->m_thisObject : ObjectHeldBy(variableAt(*op));
        found = self->IsScriptObject(object) ? self->FindMemberAt(static_cast<CIBaseObjectVar*>(object), op->at) : nullptr;
    }
    return Go::memberFound;
}

TW_HANDLER Go CTranslatedLoop::OnMemberFound() {
    // A number read (an assignment's target unread, as 0) with the member
    // as its origin, as MemberIntoSlot leaves it.
    if (found != nullptr && (op->i != 0 || found->value.GetTag() == CValue::kInt)) {
        stack[level]->SetInt(op->i != 0 ? 0 : found->value.GetInt());
        stack[level]->SetOrigin(&found->value);
        return Go::next;
    }
    if (found != nullptr && found->value.GetTag() == CValue::kDouble) {
        stack[level]->SetDouble(found->value.GetDouble());
        stack[level]->SetOrigin(&found->value);
        return Go::next;
    }
    // An object or an array read (not stepped), copied as the general way
    // copies it, where the copy cannot fail; so is a text in a counted
    // block, which the slot shares.
    if (found != nullptr && !op->ends &&
        (Run::HoldsWithoutFailing(found->value) ||
         (found->value.GetTag() == CValue::kText && found->value.GetText() != nullptr &&
          (found->value.GetFlags() & (CValue::kGrowable | CValue::kBorrowed)) == CValue::kGrowable))) {
        stack[level]->Assign(found->value);
        stack[level]->SetOrigin(&found->value);
        return Go::next;
    }
    if (found == nullptr && op->ends)
        return Go::memberMissing;
    Run::SyncOperators(self, entry, base, *op);
    self->MemberIntoSlot(found, op->pc, op->at, level, op->i != 0);
    return Go::next;
}

TW_HANDLER Go CTranslatedLoop::OnMemberMissing() {
    // Assigned or stepped, the first step of the expression, and not found:
    // a script object's member that "=" makes gets its place as the general
    // way leaves it (the store behind makes the member); anything else (a
    // native object, which may take the assignment or step itself, or an
    // error to raise) all of it the general way. (In a chain of statements,
    // the chain ends before its statement, which then runs by itself.)
    if (self->PlaceOfNewMember(op->code != 0 ? self->m_thisObject : ObjectHeldBy(variableAt(*op)),
                         op->kind == CTranslatedOp::kMemberPath ? NextInstr(op->pc) : op->at, op->at, level))
        return Go::next;
    self->m_evalLevel = base;
    self->m_pc = op->pc;
    return Go::returnNull;
}

TW_HANDLER Go CTranslatedLoop::OnIndexName() {
    run.CellOfIndexName(*op, level);
    return Go::next;
}

TW_HANDLER Go CTranslatedLoop::OnMemberCellBegin() {
    if (self->IsScriptObject(op->code != 0 ? self->m_thisObject : ObjectHeldBy(variableAt(*op))))
        return Go::next;
    if (op->ends) {
        // Assigned: any other object's member handler may take the
        // assignment itself, so the whole expression goes the general way.
        self->m_evalLevel = base;
        self->m_pc = op->pc;
        return Go::returnNull;
    }
    Run::WholeOperandGenerally(self, entry, base, *op, level);
    op += op->i;
    return Go::next;
}

TW_HANDLER Go CTranslatedLoop::OnMemberCell() {
    // The object the begin found: This, or what the name holds, which
    // indices that only read cannot change.
    CIBaseClassImpl* object = op->code != 0 ? self->m_thisObject : ObjectHeldBy(variableAt(*op));
    CVariable* member = self->FindMemberAt(static_cast<CIBaseObjectVar*>(object), NextInstr(op->pc));
    if (op->arith == kCellStored && member != nullptr) {
        // A reference stored at once into a variable (`v = o.m[i];`), as
        // an indexed name's cell is: a cell made already, inside the sizes.
        const CScriptArray* array = self->ArrayOf(member->value);
        const uint32_t index =
            array != nullptr ? array->StoredIndexWithin(self->m_places[level]->indices, op->i) : CScriptArray::kOutside;
        const CValue* cell = index != CScriptArray::kOutside ? CScriptArray::CellOfWord(array->WordAt(index)) : nullptr;
        const CTranslatedOp* store = op + 1;
        if (cell != nullptr && cell->GetTag() >= CValue::kText && store->arith == kArithAssign && store->ends &&
            run.ReferenceStore(*cell, level - 1, store->pc)) {
            op = store + 1;
            return Go::dispatch;
        }
    }
    run.CellOfMember(*op, level, member, object);
    return Go::next;
}

TW_HANDLER Go CTranslatedLoop::OnIndexedCell() {
    // The cell of an array held by a name, its indices names and constants
    // (see FuseCells), as the index operations and indexName behind would
    // leave it; a cell not made yet as the place an assignment makes it in;
    // indices outside the sizes grow the array first. Anything else (an
    // index that is no integer, no array, a place kind in the cell) goes on
    // into those operations, which do it all the way they do: by then only
    // the place's index words (which they write again) and, at most, the
    // array's growth (which they would have made themselves) have changed.
    const CVariable* variable = variableAt(*op);
    if (variable == nullptr || variable->value.GetTag() != CValue::kArray)
        return Go::indexedCellApart;
    // The indices go where the index operations put them, for a cell that
    // an assignment makes (and CellIndex) to find them.
    CInterpretor::CLevelPlace* place = self->m_places[level];
    int32_t* indices = place->indices;
    if (!IndicesOfCell(op, variableAt, indices))
        return Go::indexedCellApart;
    CScriptArray* array = self->HeldArray(variable->value.GetArrayHandle());
    uint32_t index = array->StoredIndexWithin(indices, op->cell.dimensions);
    if (index == CScriptArray::kOutside) {
        // Grown to cover the indices, or refused, as indexName does it with
        // the code pointer and pending operators it has.
        const CTranslatedOp& named = op[op->code - 1];
        self->m_evalLevel = level;
        self->m_pc = named.at;
        Run::SyncOperators(self, entry, base, named);
        index = GrowCellApart(array, indices, op->cell.dimensions);
    }
    const uintptr_t word = array->WordAt(index);
    left = stack[level];
    if (word == 0) {
        place->count = op->cell.dimensions;
        if (!place->holder.HoldArrayOf(variable->value, array))
            place->holder.Assign(variable->value);
        left->SetOrigin(nullptr);
        left->SetReference(CValue::kArrayCellRef, 1);
        op += op->code;
        return Go::dispatch;
    }
    // An integer word is read as it is; a cell is made of it only for a
    // slot that takes the cell as its origin (without memory for it, the
    // operations behind raise).
    CValue* cell = CScriptArray::CellOfWord(word);
    const uint32_t tag = cell == nullptr ? CValue::kInt : cell->GetTag();
    if (tag > CValue::kArray)
        return Go::indexedCellApart;
    if (op->arith > kCellConstantInto && tag <= CValue::kDouble &&
        (op->arith != kCellStored || stack[level - 1]->GetTag() <= CValue::kDouble ||
         stack[level - 1]->GetTag() == CValue::kNone)) {
        // The number taken at once by the reduction or store behind the
        // cell (into a variable, a variable the store makes, or a cell made
        // already: a store that makes the cell gives the cell read as its
        // value's origin, so it takes the cell from its slot), or by the
        // branch that tests it, from the kIndexName's place on as a
        // reduction's result goes.
        rightTag = tag;
        if (cell == nullptr)
            b = CScriptArray::IntOfWord(word);
        else if (tag == CValue::kInt)
            b = cell->GetInt();
        else
            number = cell->GetDouble();
        if (op->arith >= kCellTested) {
            if (op->arith == kCellTested && tag == CValue::kInt) {
                r = b;
                op += op->code;
                return Go::branchOn;
            }
            op += op->code - 1;
            return Go::chainTakes;
        }
        op += op->code;
        return Go::chainTo;
    }
    if (op->arith == kCellConstantInto && tag == CValue::kInt) {
        a = cell == nullptr ? CScriptArray::IntOfWord(word) : cell->GetInt();
        return Go::cellConstantInto;
    }
    if (op->arith == kCellStored && tag >= CValue::kText) {
        // A reference stored at once into a variable (`v = a[i];`).
        const CTranslatedOp* store = op + op->code;
        if (store->kind == CTranslatedOp::kStore && store->arith == kArithAssign && store->ends &&
            run.ReferenceStore(*cell, level - 1, store->pc)) {
            op = store + 1;
            return Go::dispatch;
        }
    }
    if (cell == nullptr && (cell = array->CellForIntWord(index)) == nullptr)
        return Go::indexedCellApart;
    Run::CellIntoSlot(left, cell, tag, op->ends);
    op += op->code;
    return Go::dispatch;
}

TW_HANDLER Go CTranslatedLoop::OnIndexedCellApart() {
    return Go::next;
}

TW_HANDLER Go CTranslatedLoop::OnMemberPath() {
    // A member of a member (a.b.c): the plain members between gone through
    // in script objects; anything else the generic way, from the operand's
    // start.
    {
        CIBaseClassImpl* object = op->code != 0 ? self->m_thisObject : ObjectHeldBy(variableAt(*op));
        found = self->IsScriptObject(object)
                    ? self->MemberThroughMembers(static_cast<CIBaseObjectVar*>(object), NextInstr(op->pc), op->at)
                    : nullptr;
    }
    return Go::memberFound;
}

TW_HANDLER Go CTranslatedLoop::OnTextMemberBegin() {
    // The member found as kMember and kMemberPath find it; the text held
    // in the slot (a counted block shared, not copied) while the arguments
    // run, as the general way keeps it. A member holding a script object
    // whose member is a function takes the call as a method call on a
    // name's object does (kMethodBegin, kNestedMethodBegin).
    {
        CIBaseClassImpl* object = op->code != 0 ? self->m_thisObject : ObjectHeldBy(variableAt(*op));
        CVariable* member = nullptr;
        if (self->IsScriptObject(object)) {
            CIBaseObjectVar* owner = static_cast<CIBaseObjectVar*>(object);
            const uint8_t* first = NextInstr(op->pc);
            member = first == op->at ? self->FindMemberAt(owner, first)
                                     : self->MemberThroughMembers(owner, first, op->at);
        }
        const CTranslatedOp& end = op[op->i];
        if (member != nullptr && member->value.GetTag() == CValue::kObject) {
            if (run.BeginMethodOfMember(member->value.GetObject(), end.at, op->ends, level))
                return Go::next;
        } else if (member != nullptr && member->value.GetTag() == CValue::kText &&
                   self->TextMemberAhead(end.at, op->ends)) {
            // No object ahead tells the end that the call is a text's.
            if (op->ends)
                self->m_translation->thisesAhead[self->m_callDepth - 1] = nullptr;
            else
                self->m_thisAhead = nullptr;
            // Arguments that only read leave the member as it is: read
            // there at the end. (A member of This read by them runs
            // nothing while This is a script object.)
            if (op->arith == CTranslatedOp::kArgumentsRead ||
                (op->arith == CTranslatedOp::kArgumentsReadThis && self->IsScriptObject(self->m_thisObject))) {
                stack[level]->SetOrigin(&member->value);
                return Go::next;
            }
            if (member->value.GetText() == nullptr ||
                (member->value.GetFlags() & (CValue::kGrowable | CValue::kBorrowed)) == CValue::kGrowable) {
                stack[level]->Assign(member->value);
                stack[level]->SetOrigin(nullptr);
                return Go::next;
            }
            self->m_callDepth -= op->ends ? 1 : 0;  // (as TextMemberAhead found it)
        }
    }
    Run::WholeOperandGenerally(self, entry, base, *op, level);
    op += op->i;
    return Go::next;
}

TW_HANDLER Go CTranslatedLoop::OnTextMemberEnd() {
    // The arguments are in their cells, the code pointer behind the ")".
    self->m_evalLevel = level;
    self->m_pc = op->pc;
    Run::SyncOperators(self, entry, base, *op);
    self->m_callDepth -= op->ends ? 1 : 0;
    self->SetArgCount(op->code);
    if (!run.EndMethodOfMember(op->ends))
        self->CallTextMemberAhead(op->at);
    return Go::next;
}
