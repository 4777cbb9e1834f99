#pragma once
// Text constants of the code as counted blocks made once and shared.
//
// A literal text ("abc") that became a value borrowed the code's bytes,
// and every store, argument or copy of that value then copied it into a
// block of its own. Made once instead, into a counted block that the
// translated form or the code's table keeps a hold on, a constant is loaded
// by taking one more hold: passing, storing, comparing or joining it copies
// nothing. The kept hold means the block is always shared while a value
// holds it, so whatever changes a value's text in place (+=, a text member
// that changes it, a callee changing it through a reference) gives that
// value its own copy first, and the constant reads the same next time.
#include <cstddef>
#include <cstdint>
#include <vector>

class CInterpretor;
class CCompiledProgram;

// Holds on shared text blocks (CValue::MakeSharedText), let go with it; a
// copy takes holds of its own.
class CSharedTexts {
public:
    CSharedTexts() = default;
    CSharedTexts(const CSharedTexts& other) { HoldAll(other); }
    CSharedTexts& operator=(const CSharedTexts& other);
    ~CSharedTexts() { LetGoAll(); }

    // A new block of the text, held here. Raises 15.
    char* Make(CInterpretor* owner, const char* text);
    // Takes a hold on each block the other holds.
    void HoldAll(const CSharedTexts& other);

private:
    void LetGoAll();
    std::vector<char*> m_blocks;
};

// The shared blocks of the text constants of one code buffer, by code
// offset (every instruction starts at a multiple of 4), each made the first
// time an instruction there is evaluated.
class CTextConstants {
public:
    CTextConstants(const uint8_t* code, std::size_t size) : m_code(code), m_byInstr((size + 3) / 4, nullptr) {}
    // Made for this code buffer, of at least this size.
    bool Covers(const uint8_t* code, std::size_t size) const { return code == m_code && (size + 3) / 4 <= m_byInstr.size(); }
    // The block of the text constant instruction at offset (inside the
    // code) in program's code. Raises 15.
    char* At(CInterpretor* owner, const CCompiledProgram& program, uint32_t offset) {
        char*& block = m_byInstr[offset / 4];
        if (block == nullptr)
            block = Make(owner, program, offset);
        return block;
    }

private:
    char* Make(CInterpretor* owner, const CCompiledProgram& program, uint32_t offset);
    const uint8_t* m_code;
    std::vector<char*> m_byInstr;
    CSharedTexts m_held;
};
