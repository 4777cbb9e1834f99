// The argument lists of script function calls by their translations.
//
// EvalArgumentsIntoFrame evaluates each argument through the evaluator's
// entry (the shortcut of a simple expression, then the translation's table
// looked up by the argument's instruction). Without the shortcuts nothing
// but the translation can take an argument, so each argument list keeps the
// translations of its arguments, found once by the list's code offset, and
// runs them straight into the frame's cells. Each argument is evaluated at
// the same level, with the same code pointer and the same frame depth as
// EvalArgumentsIntoFrame has it: what a script sees is the same.
#include "runtime/base/runtime_errors.h"
#include "runtime/interp/interpretor.h"
#include "runtime/interp/translation/translation_state.h"

#include <deque>
#include <vector>

namespace {

// The translations of the first arguments of one call, made as each is
// first evaluated (an argument starts where the one before it ends, so its
// instruction is the same at every run). Once a run reached the list's end,
// the list also knows where each argument starts and what it is, and where
// the list ends: later runs go from argument to argument without decoding.
struct CArgumentList {
    static constexpr int kListed = 8;
    enum Kind : uint8_t { kExpression, kConstant, kLoneName, kLoneThis };
    struct Argument {
        const uint8_t* start;
        int32_t constant;  // kConstant
        Kind kind;
    };
    const CTranslatedExpression* entries[kListed] = {};
    Argument arguments[kListed];
    int32_t known = 0;  // arguments of the list known (all of them once end is set)
    const uint8_t* end = nullptr;  // the instruction behind the ")"
};

}  // namespace

struct CCallArgumentLists {
    const uint8_t* code = nullptr;  // the code buffer the lists were made for
    // The table of translations the lists point into, kept alive with them:
    // lists made for another table (the interpreter's is made anew for each
    // run) are made again.
    std::shared_ptr<CTranslations> translations;
    std::vector<CArgumentList*> index;  // by the offset of the list's first instruction
    // A deque: a list keeps its place while the calls in its arguments add
    // others.
    std::deque<CArgumentList> lists;
};

// The value of the variable the name at instr finds, when it holds an
// integer or a double: copied as OpEvalName would copy it; null otherwise
// (the name is then evaluated the general way, with its errors).
const CValue* CInterpretor::NumberNamedAt(const uint8_t* instr) {
    const CVariable* variable = LookUpNameAt(instr);
    if (variable == nullptr)
        return nullptr;
    const uint32_t tag = variable->value.GetTag();
    return tag == CValue::kInt || tag == CValue::kDouble ? &variable->value : nullptr;
}

void CInterpretor::EvalArgumentsByTranslation() {
    if (Code() == kOpCloseParen) {
        StepInstr();
        SetArgCount(0);
        return;
    }
    CTranslationState& state = *m_translation;
    if (!state.argumentLists || state.argumentLists->code != CodeBase() ||
        state.argumentLists->translations != state.expressions || !state.expressions) {
        TranslationAt(m_pc);  // the table of translations, made if there is none
        state.argumentLists = std::make_shared<CCallArgumentLists>();
        state.argumentLists->code = CodeBase();
        state.argumentLists->translations = state.expressions;
        state.argumentLists->index.assign(m_program.code.size(), nullptr);
    }
    CCallArgumentLists& table = *state.argumentLists;
    const size_t offset = static_cast<size_t>(m_pc - CodeBase());
    if (offset >= table.index.size())
        table.index.resize(offset + 1, nullptr);
    if (table.index[offset] == nullptr) {
        table.lists.emplace_back();
        table.index[offset] = &table.lists.back();
    }
    CArgumentList& list = *table.index[offset];
    CValue* cells = &m_argCells[m_callDepth * kFrameSize];
    // An argument by its translation, with the code pointer at its start;
    // the general way where the translation cannot run.
    const auto translated = [&](int32_t i) {
        const CTranslatedExpression* entry = nullptr;
        if (i < CArgumentList::kListed) {
            if (list.entries[i] == nullptr)
                list.entries[i] = TranslationAt(m_pc);
            entry = list.entries[i];
        } else {
            entry = TranslationAt(m_pc);
        }
        // (EvalByTranslation: no Var is being declared here.)
        CValue* value = RunTranslated(entry);
        return value != nullptr ? value : EvalExpression();
    };
    // A lone name of a number goes straight into its cell, but only where
    // the evaluator could push its level (else it raises 15 there, deep in
    // a runaway recursion).
    const auto lonelyNumber = [&](const uint8_t* name) {
        return m_evalLevel + 2 < kValueStackSize ? NumberNamedAt(name) : nullptr;
    };
    // A lone This goes into its cell as the argument would copy it there
    // from its level, with no copy left on the level (nothing reads it
    // there); false where the evaluator could not push the level.
    const auto lonelyThis = [&](CValue& cell) {
        if (m_evalLevel + 2 >= kValueStackSize)
            return false;
        CIBaseClassImpl* const object = m_thisObject;
        if (object == nullptr || cell.GetTag() != CValue::kObject || cell.GetObject() != object)
            cell.SetObject(object, 1);
        return true;
    };
    int32_t count = 0;
    {
        CallDepthGuard deeper(this);
        if (list.end != nullptr) {
            count = list.known;
            for (int32_t i = 0; i < count; ++i) {
                const CArgumentList::Argument& argument = list.arguments[i];
                if (argument.kind == CArgumentList::kConstant) {
                    cells[i].SetInt(argument.constant);
                    continue;
                }
                if (argument.kind == CArgumentList::kLoneThis && lonelyThis(cells[i]))
                    continue;
                const CValue* value =
                    argument.kind == CArgumentList::kLoneName ? lonelyNumber(argument.start) : nullptr;
                if (value == nullptr) {
                    m_pc = argument.start;
                    value = translated(i);
                }
                cells[i].Assign(*value);
            }
            m_pc = list.end;
        } else {
            for (;;) {
                // A lone integer constant goes straight into its cell.
                const uint16_t code = Code();
                const uint16_t after = InstrCode(NextInstr(m_pc));
                const bool alone = after == kOpComma || after == kOpCloseParen;
                const CValue* number = alone && code == kOpName ? lonelyNumber(m_pc) : nullptr;
                CArgumentList::Argument argument{m_pc, 0, CArgumentList::kExpression};
                if (alone && IsIntConstant(code)) {
                    argument = {m_pc, ReadI32(m_pc + kFieldValue), CArgumentList::kConstant};
                    if (count < kFrameSize)
                        cells[count].SetInt(argument.constant);
                    StepInstr();
                } else if (number != nullptr) {
                    if (count < kFrameSize)
                        cells[count].Assign(*number);
                    StepInstr();
                } else if (alone && code == kOpThis && count < kFrameSize && lonelyThis(cells[count])) {
                    argument.kind = CArgumentList::kLoneThis;
                    StepInstr();
                } else {
                    const CValue* value = translated(count);
                    if (count < kFrameSize)
                        cells[count].Assign(*value);
                }
                if (alone && code == kOpName)
                    argument.kind = CArgumentList::kLoneName;
                if (count < CArgumentList::kListed)
                    list.arguments[count] = argument;
                ++count;
                if (Code() != kOpComma)
                    break;
                StepInstr();
            }
            StepInstr();  // the closing ")"
            if (count <= CArgumentList::kListed) {
                list.known = count;
                list.end = m_pc;
            }
        }
    }
    if (count > kMaxArgs)
        RaiseError(kErrorTooManyArguments);
    SetArgCount(count);
}
