// Handlers of the operation loop (see translated_loop.h): a binary operator
// applied, on integers, doubles and texts in registers, else by its
// handler; a result handed on to the operation that takes it.
#pragma once

#include "runtime/interp/translation/translated_loop.h"

TW_HANDLER Go CTranslatedLoop::OnReduce() {
    at = op->pc;
    return Go::reduceHere;
}

TW_HANDLER Go CTranslatedLoop::OnReduceHere() {
    // A reduction at level with the code pointer at the instruction at: two
    // integers or two numbers directly, as CValue works them out; anything
    // else by the operator's handler.
    left = stack[level];
    const CValue* right = stack[level + 1];
    const uint32_t tags = left->GetTag() << 4 | right->GetTag();
    reduceFallback = Go::reduceGeneric;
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
    if (tags >> 4 == CValue::kText && (tags & 15) <= CValue::kText)
        return Go::reduceText;
    return Go::reduceGeneric;
}

TW_HANDLER Go CTranslatedLoop::OnReduceGeneric() {
    self->m_evalLevel = level;
    self->m_pc = at;
    Run::SyncOperators(self, entry, base, *op);
    self->ApplyOperator(op->code);
    return Go::next;
}

TW_HANDLER Go CTranslatedLoop::OnReduceText() {
    target = stack[level + 1];
    return Go::reduceTextWith;
}

TW_HANDLER Go CTranslatedLoop::OnReduceTextWith() {
    // A text and a text or a number (target, here the right operand), as OpAdd and
    // CValue::TextOp work them out: "+" appends (in place when the text is
    // held by this slot alone), the comparisons compare the bytes. The
    // handler keeps what else "+" does: the text lent by `t = x + t;`, and
    // the text of `t = t + x;` still shared with t, which t lets go of
    // first.
    self->m_evalLevel = level;  // where an error (15: no memory) is raised
    self->m_pc = at;
    if (op->arith == kArithAdd) {
        const CValue* origin = left->GetOrigin();
        if (target == self->m_textLoan.slot || (origin != nullptr && origin->GetText() == left->GetText()))
            return Go::reduceFallbackWay;
        left->SetOrigin(nullptr);
        left->AppendTextOf(*target);
        return Go::next;
    }
    order = left->CompareTextWith(*target);
    return Go::textOrdered;
}

TW_HANDLER Go CTranslatedLoop::OnTextOrdered() {
    // A comparison of left's text by the order of the bytes; anything else
    // by the handler.
    if (op->arith < kArithEq || op->arith > kArithGe)
        return Go::reduceFallbackWay;
    r = ComparisonHolds(op->arith, order);
    // The text goes now, as the handler lets it go.
    left->SetInt(r);
    return Go::reduceDone;
}

TW_HANDLER Go CTranslatedLoop::OnTextCompared() {
    // The same when left holds no text of the comparison's (its slot is
    // written only when the result is not handed on).
    r = ComparisonHolds(op->arith, order);
    return Go::reduceDone;
}

TW_HANDLER Go CTranslatedLoop::OnTextReduce() {
    // A text constant with the reduction below it: a text on the left
    // appended to or compared as reduceText does it, without the
    // constant's slot; anything else as the two steps apart.
    left = stack[level - 1];
    reduceFallback = Go::fusedSlow;
    if (left->GetTag() != CValue::kText)
        return Go::fusedSlow;
    self->m_evalLevel = level - 1;  // where an error (15: no memory) is raised
    self->m_pc = op->at;
    if (op->arith == kArithAdd) {
        const CValue* origin = left->GetOrigin();
        if (origin != nullptr && origin->GetText() == left->GetText())
            return Go::fusedSlow;
        left->SetOrigin(nullptr);
        left->AppendSharedText(op->text);
        return Go::next;
    }
    order = CompareTexts(left->GetText(), op->text);
    return Go::textOrdered;
}

TW_HANDLER Go CTranslatedLoop::OnTextStore() {
    // A text constant with "+=" onto a text below it, as storeText does it;
    // anything else as the two steps apart.
    --level;
    at = op->at;
    left = stack[level];
    target = left->GetOrigin();
    if (op->arith != kArithAdd || target == nullptr || left->GetTag() > CValue::kDouble ||
        target->GetTag() != CValue::kText || self->m_textLoan.variable != nullptr)
        return Go::storeOperandSlow;
    self->m_evalLevel = level;  // where an error (15: no memory) is raised
    self->m_pc = at;
    target->AppendSharedText(op->text);
    return Go::storeDone;
}

TW_HANDLER Go CTranslatedLoop::OnReduceNumbers() {
    // Two numbers, one at least a double (leftNumber, number).
    return Go::reduceDoubleOfArith;
}

TW_HANDLER Go CTranslatedLoop::OnReduceDoubleDone() {
    if (op->chained) {
        rightTag = CValue::kDouble;
        return Go::chain;
    }
    left->SetDouble(number);
    left->SetOrigin(nullptr);
    return Go::next;
}

TW_HANDLER Go CTranslatedLoop::OnReduceDone() {
    // The integer result r into left, or handed to the next operation.
    if (op->chained) {
        rightTag = CValue::kInt;
        b = r;
        return Go::chain;
    }
    left->SetInt(r);
    left->SetOrigin(nullptr);
    return Go::next;
}

TW_HANDLER Go CTranslatedLoop::OnReduceSlow() {
    return Go::reduceFallbackWay;
}

TW_HANDLER Go CTranslatedLoop::OnChain() {
    // The result just made (rightTag: b or number) is the right operand of
    // the next operation, a reduction or a store one level below.
    if (__builtin_expect(op->ends, 0))
        return Go::chainTakes;
    ++op;
    return Go::chainTo;
}

TW_HANDLER Go CTranslatedLoop::OnChainTo() {
    level = base + op->level;
    at = op->pc;
    if (op->kind == CTranslatedOp::kIndex) {
        // An integer index straight into the list (a double through its
        // slot, as the index's own operation converts it).
        if (rightTag != CValue::kInt)
            return Go::chainSlow;
        self->m_places[level]->indices[op->i] = b;
        return Go::next;
    }
    if (op->kind == CTranslatedOp::kStore) {
        storeFallback = Go::chainSlow;
        if (op->arith == kArithStep)
            return Go::chainSlow;
        return Go::storeQuick;
    }
    left = stack[level];
    reduceFallback = Go::chainSlow;
    if (rightTag == CValue::kInt && left->GetTag() == CValue::kInt) {
        a = left->GetInt();
        return Go::integers;
    }
    if (left->GetTag() <= CValue::kDouble) {
        leftNumber = AsDouble(*left);
        if (rightTag == CValue::kInt)
            number = b;
        return Go::reduceNumbers;
    }
    return Go::chainSlow;
}

TW_HANDLER Go CTranslatedLoop::OnChainTakes() {
    // Each ")" on the way moves its level's place as TakeSlotAbove does;
    // the value itself goes on in registers to the operation behind them
    // (a reduction or a store; a unary operator or a branch out of line).
    // (A member of This reaches here with none.)
    while (op[1].kind == CTranslatedOp::kTake) {
        ++op;
        level = base + op->level;
        std::swap(self->m_places[level], self->m_places[level + 1]);
    }
    ++op;
    if (__builtin_expect(static_cast<uint32_t>(op->kind - CTranslatedOp::kReduce) > 1, 0) &&
        op->kind != CTranslatedOp::kIndex)
        return Go::chainPast;
    return Go::chainTo;
}

TW_HANDLER Go CTranslatedLoop::OnChainSlow() {
    // The result into its slot, then the next operation as it comes.
    if (rightTag == CValue::kInt)
        stack[level + 1]->SetInt(b);
    else
        stack[level + 1]->SetDouble(number);
    stack[level + 1]->SetOrigin(nullptr);
    if (op->kind == CTranslatedOp::kStore)
        return Go::storeHere;
    if (op->kind == CTranslatedOp::kIndex)
        return Go::index;
    return Go::reduceHere;
}

TW_HANDLER Go CTranslatedLoop::OnChainPast() {
    // A "!", "-" or "~" on an integer in hand, then on as behind a ")"; the
    // branch that tests the value (an integer in r, else from its slot); an
    // argument, the number into its cell as the argument's Assign leaves it
    // (a number holds nothing; the cell's owner is this interpreter's, as
    // the slot's is); or a Return's value, given back as returnEnd gives it
    // (such a Return has its target: see returnBegin).
    level = base + op->level;
    if (op->kind == CTranslatedOp::kBranch) {
        if (rightTag == CValue::kInt) {
            r = b;
            return Go::branchOn;
        }
        stack[level + 1]->SetDouble(number);
        stack[level + 1]->SetOrigin(nullptr);
        return Go::branch;
    }
    if (op->kind == CTranslatedOp::kArgument || op->kind == CTranslatedOp::kNestedArgument) {
        CValue& cell =
            self->m_argCells[(self->m_callDepth - (op->kind == CTranslatedOp::kNestedArgument ? 1 : 0)) * CInterpretor::kFrameSize + op->code];
        if (rightTag == CValue::kInt)
            cell.SetInt(b);
        else
            cell.SetDouble(number);
        ++op;
        level = base + op->level;
        return Go::opHandler;
    }
    if (op->kind == CTranslatedOp::kReturned) {
        self->m_evalLevel = base;
        self->m_pc = op->pc;
        if (rightTag == CValue::kInt)
            self->m_returnTarget->SetInt(b);
        else
            self->m_returnTarget->SetDouble(number);
        return Go::returnValue;
    }
    if (rightTag != CValue::kInt) {
        // A double: into its slot, then the unary operator as it comes.
        stack[level]->SetDouble(number);
        stack[level]->SetOrigin(nullptr);
        return Go::handlerOfKind;
    }
    if (op->kind == CTranslatedOp::kNot)
        b = b == 0;
    else if (op->kind == CTranslatedOp::kNegate)
        b = static_cast<int32_t>(0u - static_cast<uint32_t>(b));
    else
        b = ~b;
    return Go::chainTakes;
}
