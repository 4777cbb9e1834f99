/*
 * Converts doubles, and the leading numeric part of a text, into script numbers. Out-of-range
 * results are clamped or become INT32_MIN rather than being left undefined, and only a checked
 * decimal prefix reaches strtod.
 */
#include "runtime/interp/values/value_numbers.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace tw {

int32_t TruncateToInt(double d) {
    // The test is written negated so that NaN, which fails every comparison, also gives INT32_MIN;
    // the bounds are exclusive, so -2147483648.9 truncates to INT32_MIN and 2147483647.9 to
    // INT32_MAX.
    if (!(d > -2147483649.0 && d < 2147483648.0))
        return INT32_MIN;
    return static_cast<int32_t>(d);
}

int32_t ParseIntPrefix(const char* text) {
    if (text == nullptr)
        return 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (std::isspace(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    int64_t value = 0;
    // Digits stop adding once value exceeds 2^31, so a long digit run cannot overflow int64 and is
    // clamped below: "99999999999" gives INT32_MAX, and "-2147483648" gives exactly INT32_MIN.
    for (; *p >= '0' && *p <= '9'; ++p)
        if (value <= INT64_C(0x80000000))
            value = value * 10 + (*p - '0');
    if (negative)
        value = -value;
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

double ParseDoublePrefix(const char* text) {
    if (text == nullptr)
        return 0.0;
    const char* p = text;
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    const char* start = p;
    if (*p == '+' || *p == '-')
        ++p;
    bool digits = false;
    while (*p >= '0' && *p <= '9') {
        ++p;
        digits = true;
    }
    if (*p == '.') {
        ++p;
        while (*p >= '0' && *p <= '9') {
            ++p;
            digits = true;
        }
    }
    // A lone sign or "." with no digits gives 0.0.
    if (!digits)
        return 0.0;
    if (*p == 'e' || *p == 'E') {
        const char* e = p + 1;
        if (*e == '+' || *e == '-')
            ++e;
        // An exponent with no digits ("1e", "1e+") is left out of the prefix, so "2e" reads as 2.
        if (*e >= '0' && *e <= '9') {
            while (*e >= '0' && *e <= '9')
                ++e;
            p = e;
        }
    }
    // Only the checked prefix goes to the C library, so that forms it would
    // also accept ("0x1A", "inf") read as their decimal start.
    std::string prefix(start, p);
    return std::strtod(prefix.c_str(), nullptr);
}

}  // namespace tw
