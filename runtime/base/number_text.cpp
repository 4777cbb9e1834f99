#include "runtime/base/number_text.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace tw {
int FormatDouble(char* buf, std::size_t size, double d) {
    return std::snprintf(buf, size, "%g", d);
}

namespace {
// The decimal digits of u, written backwards ending just before end: two
// digits a division. Answers where they start.
char* WriteDigits(char* end, unsigned u) {
    static const char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    char* p = end;
    while (u >= 100) {
        const unsigned pair = (u % 100) * 2;
        u /= 100;
        *--p = kPairs[pair + 1];
        *--p = kPairs[pair];
    }
    if (u >= 10) {
        *--p = kPairs[u * 2 + 1];
        *--p = kPairs[u * 2];
    } else {
        *--p = static_cast<char>('0' + u);
    }
    return p;
}

int DigitCount(unsigned u) {
    int n = 1;
    for (uint64_t limit = 10; u >= limit; limit *= 10)
        ++n;
    return n;
}
}  // namespace

// By hand: the C library's formatter costs several times more, and numbers
// become texts in every "text" + n.
int FormatInt(char* buf, std::size_t size, int i) {
    const unsigned u = i < 0 ? 0u - static_cast<unsigned>(i) : static_cast<unsigned>(i);
    const int n = DigitCount(u) + (i < 0 ? 1 : 0);
    if (static_cast<std::size_t>(n) < size) {
        WriteDigits(buf + n, u);
        if (i < 0)
            buf[0] = '-';
        buf[n] = 0;
        return n;
    }
    if (size == 0)
        return n;
    // Cut to the buffer: the whole text made aside first.
    char whole[12];
    WriteDigits(whole + n, u);
    whole[0] = i < 0 ? '-' : whole[0];
    std::memcpy(buf, whole, size - 1);
    buf[size - 1] = 0;
    return n;
}
}
