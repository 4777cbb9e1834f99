// Handlers of the operation loop (see translated_loop.h): an operand fused
// with the reduction or store behind it (a name, a constant, two names),
// worked out in registers when both are numbers, else put into its slot
// and the step run as it comes.
#pragma once

#include "runtime/interp/translation/translated_loop.h"

TW_HANDLER Go CTranslatedLoop::OnName() {
    run.LoadVariable(*op, variableAt(*op), level);
    return Go::next;
}

TW_HANDLER Go CTranslatedLoop::OnNameIntReduce() {
    // A name and the constant reduced into it (the next operation), both
    // in registers when the name holds a number.
    found = variableAt(*op);
    if (found == nullptr || found->value.GetTag() > CValue::kDouble)
        return Go::name;
    ++op;
    level = base + op->level;
    left = stack[level - 1];
    reduceFallback = Go::nameLeftSlow;
    if (found->value.GetTag() == CValue::kInt) {
        a = found->value.GetInt();
        b = op->i;
        return Go::integers;
    }
    leftNumber = found->value.GetDouble();
    number = op->i;
    return Go::reduceNumbers;
}

TW_HANDLER Go CTranslatedLoop::OnNameTextCompare() {
    // A name's text and the text constant behind it, ordered as the
    // comparison orders them, without the text shared into the slot.
    found = variableAt(*op);
    if (found == nullptr || found->value.GetTag() != CValue::kText)
        return Go::name;
    ++op;
    level = base + op->level;
    left = stack[level - 1];
    order = CompareTexts(found->value.GetText(), op->text);
    return Go::textCompared;
}

TW_HANDLER Go CTranslatedLoop::OnNameDoubleReduce() {
    found = variableAt(*op);
    if (found == nullptr || found->value.GetTag() > CValue::kDouble)
        return Go::name;
    ++op;
    level = base + op->level;
    left = stack[level - 1];
    reduceFallback = Go::nameLeftSlow;
    leftNumber = AsDouble(found->value);
    number = op->d;
    return Go::reduceNumbers;
}

TW_HANDLER Go CTranslatedLoop::OnNameNameReduce() {
    // Two names reduced (the next operation reduces the second one into
    // the first), both in registers when both hold numbers.
    found = variableAt(*op);
    if (found == nullptr || found->value.GetTag() > CValue::kDouble)
        return Go::nameNameTexts;
    const CVariable* other = variableAt(op[1]);
    if (other == nullptr || other->value.GetTag() > CValue::kDouble)
        return Go::name;
    ++op;
    level = base + op->level;
    left = stack[level - 1];
    reduceFallback = Go::nameLeftSlow;
    if ((found->value.GetTag() | other->value.GetTag()) == CValue::kInt) {
        a = found->value.GetInt();
        b = other->value.GetInt();
        return Go::integers;
    }
    leftNumber = AsDouble(found->value);
    number = AsDouble(other->value);
    return Go::reduceNumbers;
}

TW_HANDLER Go CTranslatedLoop::OnNameNameTexts() {
    // Two names holding texts compared: ordered where they are, neither
    // slot written.
    const CVariable* other = variableAt(op[1]);
    if (found == nullptr || found->value.GetTag() != CValue::kText || other == nullptr ||
        other->value.GetTag() != CValue::kText || op[1].arith < kArithEq || op[1].arith > kArithGe)
        return Go::name;
    ++op;
    level = base + op->level;
    left = stack[level - 1];
    order = CompareTexts(found->value.GetText(), other->value.GetText() != nullptr ? other->value.GetText() : "");
    return Go::textCompared;
}

TW_HANDLER Go CTranslatedLoop::OnConstantNameReduce() {
    // A constant and the name reduced into it (the next operation), both
    // in registers when the name holds a number; the result at the
    // constant's level.
    found = variableAt(op[1]);
    if (found == nullptr || found->value.GetTag() > CValue::kDouble)
        return Go::constantAlone;
    left = stack[level];
    reduceFallback = Go::constantLeftSlow;
    if (op->code == 0 && found->value.GetTag() == CValue::kInt) {
        a = op->i;
        b = found->value.GetInt();
        ++op;
        return Go::reduceIntOfArith;
    }
    leftNumber = op->code != 0 ? op->d : op->i;
    number = AsDouble(found->value);
    ++op;
    return Go::reduceNumbers;
}

TW_HANDLER Go CTranslatedLoop::OnConstantAlone() {
    if (op->code != 0)
        return Go::real;
    return Go::integer;
}

TW_HANDLER Go CTranslatedLoop::OnConstantLeftSlow() {
    // The reduction cannot be done here: the constant into its slot as its
    // own operation leaves it, then the name and the reduction as they come.
    if (op[-1].code != 0)
        run.LoadDouble(op[-1], level);
    else
        run.LoadInt(op[-1], level);
    return Go::fusedSlow;
}

TW_HANDLER Go CTranslatedLoop::OnNameLeftSlow() {
    // The reduction cannot be done here: the name (found, a number) into
    // its slot as its own operation leaves it, then the operand behind it
    // and the reduction as they come.
    run.LoadVariable(op[-1], found, level - 1);
    return Go::fusedSlow;
}

TW_HANDLER Go CTranslatedLoop::OnNameStep() {
    // The name's value into its slot as the name leaves it, then the step
    // as the quick store does it; the omitted operand between is not read.
    found = variableAt(*op);
    if (found == nullptr || found->value.GetTag() != CValue::kInt || self->m_textLoan.variable != nullptr)
        return Go::nameStepDouble;
    const int32_t value = found->value.GetInt();
    stack[level]->SetInt(value);
    stack[level]->SetOrigin(nullptr);
    *found->value.IntSlot() =
        static_cast<int32_t>(static_cast<uint32_t>(value) + (op[2].code == kOpIncrement ? 1u : ~0u));
    op += 3;
    return Go::dispatch;
}

TW_HANDLER Go CTranslatedLoop::OnNameReduce() {
    // A name with the reduction below it: two integers or two numbers
    // without the name's slot; anything else as the two steps apart.
    found = variableAt(*op);
    reduceFallback = Go::fusedSlow;
    if (found != nullptr) {
        left = stack[level - 1];
        const CValue* right = &found->value;
        const uint32_t tags = left->GetTag() << 4 | right->GetTag();
        if (tags == (CValue::kInt << 4 | CValue::kInt)) {
            a = left->GetInt();
            b = right->GetInt();
            return Go::integers;
        }
        if ((tags & kBothNumbers) == 0) {
            leftNumber = AsDouble(*left);
            number = AsDouble(*right);
            return Go::reduceNumbers;
        }
        // A text with the name's value, read where it is: the name can
        // lend its text only at the statement's end (`t = x + t;`).
        if (tags >> 4 == CValue::kText && (tags & 15) <= CValue::kText &&
            (op->i == CTranslatedOp::kShareText || op->i == CTranslatedOp::kAddedText)) {
            target = &found->value;  // the right operand (a local of its own costs registers)
            --level;
            at = op->at;
            return Go::reduceTextWith;
        }
    }
    return Go::fusedSlow;
}

TW_HANDLER Go CTranslatedLoop::OnIntReduce() {
    left = stack[level - 1];
    reduceFallback = Go::fusedSlow;
    if (left->GetTag() == CValue::kInt) {
        a = left->GetInt();
        b = op->i;
        return Go::integers;
    }
    if (left->GetTag() == CValue::kDouble) {
        leftNumber = left->GetDouble();
        number = op->i;
        return Go::reduceNumbers;
    }
    return Go::fusedSlow;
}

TW_HANDLER Go CTranslatedLoop::OnDoubleReduce() {
    left = stack[level - 1];
    reduceFallback = Go::fusedSlow;
    if (left->GetTag() <= CValue::kDouble) {
        leftNumber = AsDouble(*left);
        number = op->d;
        return Go::reduceNumbers;
    }
    return Go::fusedSlow;
}

TW_HANDLER Go CTranslatedLoop::OnFusedSlow() {
    // The operand into its slot, then the reduction as it comes.
    level = base + op->level;
    run.LoadFusedOperand(*op, level);
    --level;
    at = op->at;
    return Go::reduceHere;
}

TW_HANDLER Go CTranslatedLoop::OnNameStore() {
    found = variableAt(*op);
    if (found == nullptr)
        return Go::storeOperandSlow;
    rightTag = found->value.GetTag();
    if (rightTag == CValue::kInt)
        b = found->value.GetInt();
    else if (rightTag == CValue::kDouble)
        number = found->value.GetDouble();
    else if (op->arith == kArithAssign && op->ends && run.ReferenceStore(found->value, level - 1, op->at))
        return Go::next;  // a reference straight from the variable to the target (`c[k] = o;`)
    else
        return Go::storeOperandSlow;
    return Go::storeOperand;
}

TW_HANDLER Go CTranslatedLoop::OnIntStore() {
    rightTag = CValue::kInt;
    b = op->i;
    return Go::storeOperand;
}

TW_HANDLER Go CTranslatedLoop::OnDoubleStore() {
    rightTag = CValue::kDouble;
    number = op->d;
    return Go::storeOperand;
}

TW_HANDLER Go CTranslatedLoop::OnStoreOperand() {
    // An operand with the store below it: the operand's value goes into
    // the target without the operand's slot.
    --level;
    at = op->at;
    storeFallback = Go::storeOperandSlow;
    if (op->arith == kArithStep)
        return Go::storeOperandSlow;
    return Go::storeQuick;
}

TW_HANDLER Go CTranslatedLoop::OnStoreOperandSlow() {
    level = base + op->level;
    run.LoadFusedOperand(*op, level);
    --level;
    at = op->at;
    return Go::storeHere;
}

TW_HANDLER Go CTranslatedLoop::OnMemberReduce() {
    // A member with the reduction below it: two integers or two numbers
    // without the member's slot; anything else as the two steps apart.
    {
        CIBaseClassImpl* object = op->ends ? self->m_thisObject : ObjectHeldBy(variableAt(*op));
        found = self->IsScriptObject(object) ? self->FindMemberAt(static_cast<CIBaseObjectVar*>(object), op->instr) : nullptr;
    }
    reduceFallback = Go::fusedSlow;
    if (found != nullptr) {
        left = stack[level - 1];
        const uint32_t tags = left->GetTag() << 4 | found->value.GetTag();
        if (tags == (CValue::kInt << 4 | CValue::kInt)) {
            a = left->GetInt();
            b = found->value.GetInt();
            return Go::integers;
        }
        if ((tags & kBothNumbers) == 0) {
            leftNumber = AsDouble(*left);
            number = AsDouble(found->value);
            return Go::reduceNumbers;
        }
    }
    return Go::fusedSlow;
}

TW_HANDLER Go CTranslatedLoop::OnCellConstantInto() {
    // The integer constant reduced into a cell's integer (in a), as
    // kIntReduce does it from the cell's slot (which is not written).
    op += op->code;
    level = base + op->level;
    left = stack[level - 1];
    reduceFallback = Go::fusedSlow;
    b = op->i;
    return Go::integers;
}
