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
#include <cstdint>
#include <unordered_map>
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
// offset, each made the first time an instruction there is evaluated.
class CTextConstants {
public:
    explicit CTextConstants(const uint8_t* code) : m_code(code) {}
    const uint8_t* Code() const { return m_code; }
    // The block of the text constant instruction at offset in program's code.
    char* At(CInterpretor* owner, const CCompiledProgram& program, uint32_t offset);

private:
    const uint8_t* m_code;
    std::unordered_map<uint32_t, char*> m_byOffset;
    CSharedTexts m_held;
};
