#pragma once
// The labels of a Switch that a chain of statements runs, decoded once when
// the chain is made: all integer constants or all text constants, each with
// the place behind its ":" (the chain binds the statement there to its
// operation). An integer or a text then finds where it goes on without leaving
// the operation loop, and without the Switch's shared label cache or the
// chain's statement map. Other values, and labels of other kinds, take the
// Switch's general path.
#include <cstdint>
#include <cstring>

struct CSwitchLabels {
    static constexpr int kMost = 16;
    const uint8_t* instr = nullptr;  // the Switch
    enum Kind : uint8_t { kNone, kIntegers, kTexts };
    Kind kind = kNone;  // kNone: the labels are matched by the general path
    uint8_t count = 0;
    int32_t values[kMost] = {};
    const char* texts[kMost] = {};
    uint32_t lengths[kMost] = {};  // a text of another byte count cannot be equal
    // By label, the code pointer as the Switch leaves it; then (at count)
    // where no label matches: the Default, null when there is none (the
    // block is left, which the general path does).
    const uint8_t* targets[kMost + 1] = {};

    // The first label equal to value, else count.
    int Match(int32_t value) const {
        int k = 0;
        while (k < count && values[k] != value)
            ++k;
        return k;
    }
    // Texts compare up to their first zero byte, as the general comparison
    // does; text holds length bytes.
    int Match(const char* text, std::size_t length) const {
        int k = 0;
        while (k < count &&
               !(lengths[k] == length && texts[k][0] == text[0] && std::memcmp(text, texts[k], length) == 0))
            ++k;
        return k;
    }
};
