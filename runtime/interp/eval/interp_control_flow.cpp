// Control flow: the block stack operations of "{" and "}", For, While, If,
// Else, Switch, Case, Break, Continue and Return.
//
// A block is opened by "{", by For (before its first test), by While (only
// when its condition holds on entry), by Switch and by a function call; it is
// closed by "}", by a failing loop test, by Break, by Continue (plain blocks
// only), by a Switch without matching label or Default, and by the caller of
// a function. The block stack operations are EnterBlock and LeaveBlock.
#include "runtime/base/runtime_errors.h"
#include "runtime/interp/interpretor.h"
#include "runtime/interp/translation/switch_labels.h"

#include <cstring>

const CBlockRecord* CInterpretor::BlockAt(uint32_t index) const {
    if (index >= m_program.blocks.size())
        const_cast<CInterpretor*>(this)->RaiseError(kErrorBlockRecord);
    return &m_program.blocks[index];
}

const CBlockRecord* CInterpretor::RequireTopBlock() {
    const CBlockRecord* top = TopBlock();
    if (top == nullptr)
        RaiseError(kErrorBlockRecord);  // a level without its record
    return top;
}

bool CInterpretor::TestAt(uint32_t offset) {
    GoTo(offset);
    return EvalExpression()->GetInt() != 0;
}

void CInterpretor::ExecBlockBegin() {
    EnterBlock(BlockAt(ReadU32(m_pc + kFieldBlockIndex)));
    StepInstr();
}

void CInterpretor::ExecBlockEnd() {
    if (m_blockLevel <= 0)
        RaiseError(kErrorUnmatchedBlockEnd);
    const CBlockRecord* top = RequireTopBlock();
    switch (top->kind) {
    case kBlockPlain:
    case kBlockSwitch:
        LeaveBlock();
        StepInstr();
        return;
    case kBlockWhile:
        if (TestAt(top->condition)) {
            GoBehind(top->start);
        } else {
            GoBehind(top->end);
            LeaveBlock();
        }
        return;
    case kBlockFor:
        if (top->step != 0) {
            GoTo(top->step);
            EvalExpression();
        }
        if (top->condition != 0 && !TestAt(top->condition)) {
            GoBehind(top->end);
            LeaveBlock();
            return;
        }
        GoBehind(top->start);
        return;
    case kBlockFunction:
        m_returnFlag = 1;
        if (m_returnTarget != nullptr)
            m_returnTarget->SetInt(0);
        return;
    default:
        RaiseError(kErrorBlockRecord);
    }
}

void CInterpretor::ExecFor() {
    const CBlockRecord* record = BlockAt(ReadU32(m_pc + kFieldBlockIndex));
    StepInstr();
    // The initial expression runs before the push: a variable it creates
    // belongs to the enclosing block and outlives the loop.
    EvalExpression();
    EnterBlock(record);
    if (record->condition != 0 && !TestAt(record->condition)) {
        GoBehind(record->end);
        LeaveBlock();
        return;
    }
    GoBehind(record->start);
}

void CInterpretor::ExecWhile() {
    const CBlockRecord* record = BlockAt(ReadU32(m_pc + kFieldBlockIndex));
    StepInstr();
    if (EvalExpression()->GetInt() != 0) {
        EnterBlock(record);
        GoBehind(record->start);
    } else {
        GoBehind(record->end);
    }
}

void CInterpretor::ExecIf() {
    const uint32_t jump = ReadU32(m_pc + kFieldJump);
    StepInstr();
    CValue* condition = EvalExpression();
    StepInstr();
    if (condition->GetInt() != 0)
        return;
    GoTo(jump);
    if (Code() == kOpElse)
        StepInstr();
}

void CInterpretor::ExecElse() {
    // Reached after the If's statement ran: skip every Else part.
    do {
        GoTo(ReadU32(m_pc + kFieldJump));
    } while (Code() == kOpElse);
}

void CInterpretor::ExecIn() {
    StepInstr();
}

void CInterpretor::ExecSwitch() {
    ExecSwitchBy(nullptr, nullptr);
}

void CInterpretor::ExecSwitchBy(const CTranslatedExpression* translated, const CSwitchLabels* labels) {
    const uint8_t* instr = m_pc;
    EnterBlock(BlockAt(ReadU32(m_pc + kFieldBlockIndex)));
    StepInstr();
    CValue* evaluated = EvalByTranslation(translated);
    StepInstr();
    SwitchOn(instr, evaluated, labels);
}

// The place behind the first label equal to the value; null when none is.
// Texts compare as TextOp compares them (up to the first zero byte).
static const uint8_t* MatchLabel(const CSwitchLabels& labels, const CValue& value) {
    int k;
    if (value.GetTag() == CValue::kInt) {
        k = labels.Match(value.GetInt());
    } else {
        const char* text = value.GetText() != nullptr ? value.GetText() : "";
        k = labels.Match(text, value.TextLength());  // kept with a built text: no strlen
    }
    return k < labels.count ? labels.targets[k] : nullptr;
}

void CInterpretor::SwitchOn(const uint8_t* instr, const CValue* evaluated, const CSwitchLabels* labels) {
    const uint32_t firstLabel = ReadU32(instr + kFieldJump);
    const CBlockRecord* record = BlockAt(ReadU32(instr + kFieldBlockIndex));
    // A copy, so that evaluating the labels does not disturb it. An integer
    // (the common case) is kept as such and compared without temporaries.
    const bool isInt = evaluated->GetTag() == CValue::kInt;
    const int32_t intValue = isInt ? evaluated->GetInt() : 0;
    uint32_t firstToTest = firstLabel;
    // Labels decoded by the translation find an integer or a text at once.
    if (labels != nullptr && (isInt || evaluated->GetTag() == CValue::kText) && labels->kind != CSwitchLabels::kNone &&
        (labels->kind == CSwitchLabels::kTexts) != isInt) {
        const uint8_t* target = MatchLabel(*labels, *evaluated);
        if (target != nullptr) {
            m_pc = target;
            return;
        }
        firstToTest = 0;  // no label matches
    }
    // Labels evaluated one by one compare with a copy of the value.
    CValue value(this);
    if (!isInt && firstToTest != 0)
        value.Assign(*evaluated);
    for (uint32_t label = firstToTest; label != 0;) {
        GoTo(label);
        if (Code() != kOpCase)
            RaiseError(kErrorConditionalWithoutColon);
        const uint32_t next = ReadU32(m_pc + kFieldJump);
        StepInstr();
        CValue* labelValue = EvalExpression();
        bool match;
        if (isInt && labelValue->GetTag() == CValue::kInt) {
            match = labelValue->GetInt() == intValue;
        } else {
            CValue compare(this);
            if (isInt)
                compare.SetInt(intValue);
            else
                compare.Assign(value);
            compare.Apply(CValueOp::Equal, *labelValue);
            match = compare.GetInt() != 0;
        }
        if (match) {
            StepInstr();  // the label's ":"
            return;
        }
        label = next;
    }
    if (record->step != 0) {
        GoTo(record->step);  // the Default, stepped past like ";"
        return;
    }
    GoBehind(record->end);
    LeaveBlock();
}

void CInterpretor::DecodeSwitchLabels(const uint8_t* instr, CSwitchLabels* labels) {
    *labels = CSwitchLabels();
    labels->instr = instr;
    bool texts = false;
    const uint8_t* base = CodeBase();
    const std::size_t size = m_program.code.size();
    int count = 0;
    for (uint32_t label = ReadU32(instr + kFieldJump); label != 0; ++count) {
        if (count == CSwitchLabels::kMost || label >= size || InstrCode(base + label) != kOpCase)
            return;
        const uint8_t* p = NextInstr(base + label);
        const uint16_t code = InstrCode(p);
        if (count == 0)
            texts = code == kOpString;
        if (texts != (code == kOpString))
            return;
        if (code == kOpString) {
            labels->texts[count] = m_program.StringConstantText(p);
            labels->lengths[count] = static_cast<uint32_t>(std::strlen(labels->texts[count]));
        } else if (IsIntConstant(code)) {
            labels->values[count] = ReadI32(p + kFieldValue);
        } else if (code == kOpZero || code == kOpFalse || code == kOpOff) {
            labels->values[count] = 0;
        } else if (code == kOpTrue || code == kOpOn) {
            labels->values[count] = 1;
        } else {
            return;
        }
        // A lone constant: the label's ":" is written as a statement end.
        p = NextInstr(p);
        if (InstrCode(p) != kOpSemicolon)
            return;
        labels->targets[count] = NextInstr(p);
        label = ReadU32(base + label + kFieldJump);
    }
    labels->count = static_cast<uint8_t>(count);
    labels->kind = texts ? CSwitchLabels::kTexts : CSwitchLabels::kIntegers;
    labels->Index();
    // No label matching: the Default as SwitchOn goes to it; without one
    // the block is left, which SwitchOn itself does.
    const CBlockRecord* record = BlockAt(ReadU32(instr + kFieldBlockIndex));
    labels->targets[labels->count] = record->step != 0 ? CodeBase() + record->step : nullptr;
}

void CInterpretor::ExecCase() {
    // Reached in sequence: fall through into the statements of this label.
    while (Code() != kOpSemicolon) {
        if (Code() == kOpEnd)
            RaiseError(kErrorConditionalWithoutColon);
        StepInstr();
    }
    StepInstr();
}

void CInterpretor::ExecBreak() {
    if (m_blockLevel <= 0)
        RaiseError(kErrorBreakOutsideLoop);
    for (;;) {
        const CBlockRecord* top = RequireTopBlock();
        switch (top->kind) {
        case kBlockPlain:
            LeaveBlock();
            if (m_blockLevel < 1)
                RaiseError(kErrorBreakOutsideLoop);
            continue;
        case kBlockFor:
        case kBlockWhile:
        case kBlockSwitch:
            GoBehind(top->end);
            LeaveBlock();
            return;
        default:
            RaiseError(kErrorBreakOutsideLoop);
        }
    }
}

void CInterpretor::ExecContinue() {
    if (m_blockLevel <= 0)
        RaiseError(kErrorContinueOutsideLoop);
    for (;;) {
        const CBlockRecord* top = RequireTopBlock();
        switch (top->kind) {
        case kBlockPlain:
            LeaveBlock();
            if (m_blockLevel < 1)
                RaiseError(kErrorContinueOutsideLoop);
            continue;
        case kBlockFor:
        case kBlockWhile:
            GoTo(top->end);  // the loop's "}" runs the step and the test
            return;
        default:
            RaiseError(kErrorContinueOutsideLoop);
        }
    }
}

void CInterpretor::ExecReturn() {
    if (m_blockLevel <= 0)
        RaiseError(kErrorReturnOutsideBlock);
    StepInstr();
    m_returnFlag = 1;
    if (m_returnTarget == nullptr)
        return;
    if (Code() == kOpSemicolon) {
        m_returnTarget->SetInt(0);
        return;
    }
    m_returnTarget->Assign(*EvalExpression());
}
