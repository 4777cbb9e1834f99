#pragma once
// The arguments of SharedLibrary.CallFunction as the called export receives
// them. A signature letter per argument, compared without regard to case:
// "I" a 32-bit integer, "S" a pointer to text, "F" a 32-bit float, "D" a
// 64-bit double; an argument without a letter, with another letter, or
// omitted is left out.
//
// Two layouts, one per architecture of the call routine:
// - the 32-bit stack block: the values in order, the first at the lowest
//   address, 4 bytes for I, S and F, 8 for D (as the standard calling
//   convention takes them from the stack);
// - the 64-bit slots: each value in its own 8-byte slot (an integer sign
//   extended, a float in the low 4 bytes), at least four slots; the call
//   routine loads the first four into both the integer and the floating-point
//   argument registers and puts the rest on the stack.
#include <cstdint>
#include <vector>

struct CCallValue {
    char kind;  // 'I', 'S', 'F' or 'D'
    int32_t i = 0;
    float f = 0.0f;
    double d = 0.0;
    const char* text = nullptr;
};

// The kind a signature letter asks for, or 0 for none.
char CallKindOf(char letter);
std::vector<uint8_t> StackBlockOf(const std::vector<CCallValue>& values);
std::vector<uint64_t> RegisterSlotsOf(const std::vector<CCallValue>& values);
