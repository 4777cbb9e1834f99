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
#include "runtime/interp/interpretor.h"

#include <deque>
#include <vector>

namespace {

// The translations of the first arguments of one call, made as each is
// first evaluated (an argument starts where the one before it ends, so its
// instruction is the same at every run).
struct CArgumentList {
    static constexpr int kListed = 8;
    const CTranslatedExpression* entries[kListed] = {};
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
    if (!m_callArgumentLists || m_callArgumentLists->code != CodeBase() ||
        m_callArgumentLists->translations != m_translations || !m_translations) {
        TranslationAt(m_pc);  // the table of translations, made if there is none
        m_callArgumentLists = std::make_shared<CCallArgumentLists>();
        m_callArgumentLists->code = CodeBase();
        m_callArgumentLists->translations = m_translations;
        m_callArgumentLists->index.assign(m_program.code.size(), nullptr);
    }
    CCallArgumentLists& table = *m_callArgumentLists;
    const size_t offset = static_cast<size_t>(m_pc - CodeBase());
    if (offset >= table.index.size())
        table.index.resize(offset + 1, nullptr);
    if (table.index[offset] == nullptr) {
        table.lists.emplace_back();
        table.index[offset] = &table.lists.back();
    }
    CArgumentList& list = *table.index[offset];
    CValue* cells = &m_argCells[m_callDepth * kFrameSize];
    int32_t count = 0;
    {
        CallDepthGuard deeper(this);
        for (;;) {
            // A lone integer constant, or a lone name of a number, goes
            // straight into its cell. The name only where the evaluator
            // could push its level (else it raises 15 there, deep in a
            // runaway recursion).
            const uint16_t code = Code();
            const uint16_t after = InstrCode(NextInstr(m_pc));
            const bool alone = after == kOpComma || after == kOpCloseParen;
            const bool pushable = m_evalLevel + 2 < kValueStackSize;
            const CValue* number = alone && code == kOpName && pushable ? NumberNamedAt(m_pc) : nullptr;
            if (alone && IsIntConstant(code)) {
                if (count < kFrameSize)
                    cells[count].SetInt(ReadI32(m_pc + kFieldValue));
                StepInstr();
            } else if (number != nullptr) {
                if (count < kFrameSize)
                    cells[count].Assign(*number);
                StepInstr();
            } else {
                const CTranslatedExpression* entry = nullptr;
                if (count < CArgumentList::kListed) {
                    if (list.entries[count] == nullptr)
                        list.entries[count] = TranslationAt(m_pc);
                    entry = list.entries[count];
                } else {
                    entry = TranslationAt(m_pc);
                }
                // (EvalByTranslation: no Var is being declared here.)
                CValue* value = RunTranslated(entry);
                if (value == nullptr)
                    value = EvalExpression();
                if (count < kFrameSize)
                    cells[count].Assign(*value);
            }
            ++count;
            if (Code() != kOpComma)
                break;
            StepInstr();
        }
        StepInstr();  // the closing ")"
    }
    if (count > kMaxArgs)
        RaiseError(13);
    SetArgCount(count);
}
