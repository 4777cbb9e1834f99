/*
 * Text constants of the code become shared blocks, each made once. CSharedTexts keeps one hold per
 * block and lets them go when it is reassigned or destroyed. CTextConstants makes the block of an
 * instruction offset the first time it is asked for. TextConstantAt turns a code pointer into that
 * offset, and replaces the table when the code buffer has changed.
 */
#include "runtime/interp/translation/text_constants.h"

#include "runtime/compiler/code_format.h"
#include "runtime/interp/values/script_value.h"
#include "runtime/interp/translation/translation_state.h"

CSharedTexts& CSharedTexts::operator=(const CSharedTexts& other) {
    if (this != &other) {
        // Holds on other's blocks are taken before ours are let go, so a failure leaves this one
        // as it was.
        CSharedTexts copy(other);
        LetGoAll();
        m_blocks.swap(copy.m_blocks);
    }
    return *this;
}

char* CSharedTexts::Make(CInterpretor* owner, const char* text) {
    m_blocks.reserve(m_blocks.size() + 1);  // room first: a block made is never lost
    char* block = CValue::MakeSharedText(owner, text);
    m_blocks.push_back(block);
    return block;
}

void CSharedTexts::HoldAll(const CSharedTexts& other) {
    m_blocks.reserve(m_blocks.size() + other.m_blocks.size());
    for (char* block : other.m_blocks) {
        CValue::HoldSharedText(block);
        m_blocks.push_back(block);
    }
}

void CSharedTexts::LetGoAll() {
    for (char* block : m_blocks)
        CValue::LetGoSharedText(block);
    m_blocks.clear();
}

char* CTextConstants::Make(CInterpretor* owner, const CCompiledProgram& program, uint32_t offset) {
    return m_held.Make(owner, program.StringConstantText(program.code.data() + offset));
}

char* CInterpretor::TextConstantAt(const uint8_t* instr) {
    const uint8_t* base = CodeBase();
    const std::size_t size = m_program.code.size();
    // Unsigned, a pointer below base wraps to a huge value, so one check rejects both sides.
    const uintptr_t at = reinterpret_cast<uintptr_t>(instr) - reinterpret_cast<uintptr_t>(base);
    if (at >= size)
        return nullptr;
    std::unique_ptr<CTextConstants>& texts = m_translation->texts;
    // A new table replaces one made for another or smaller buffer; the old one's destructor lets
    // go of its blocks.
    if (!texts || !texts->Covers(base, size))
        texts = std::make_unique<CTextConstants>(base, size);
    return texts->At(this, m_program, static_cast<uint32_t>(at));
}
