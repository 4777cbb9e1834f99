#include "scenefiles/text_numbers.h"

#include <charconv>
#include <cstdlib>
#include <string>
#include <system_error>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

const char* SkipBlanks(const char* text, const char* end) {
    while (text < end && (*text == ' ' || *text == '\t')) ++text;
    return text;
}

// Digits with an optional point and no exponent, 15 significant digits at
// most and at most 22 digits after the point: such a number is an exact
// double divided by an exact power of ten, so one division rounds it as a
// full conversion does. The point scenes' "%5.5f" numbers all take this path.
// False for anything else.
bool ParseShortDecimal(const char* p, const char* end, double* out) {
    static const double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                     1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    uint64_t mantissa = 0;
    int significant = 0, fraction = 0;
    bool point = false;
    for (; p < end; ++p) {
        const char c = *p;
        if (IsDigit(c)) {
            if (mantissa != 0 || c != '0') ++significant;
            if (significant > 15) return false;
            mantissa = mantissa * 10u + uint64_t(c - '0');
            fraction += point;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (fraction > 22 || (p < end && (*p == 'e' || *p == 'E'))) return false;
    *out = double(mantissa) / kPowers[fraction];
    return true;
}

}  // namespace

int32_t ParseTextInt(const char* text, const char* end) {
    text = SkipBlanks(text, end);
    bool negative = false;
    if (text < end && (*text == '-' || *text == '+')) negative = *text++ == '-';
    uint32_t value = 0;
    while (text < end && IsDigit(*text)) value = value * 10u + uint32_t(*text++ - '0');
    return int32_t(negative ? 0u - value : value);
}

float ParseTextFloat(const char* text, const char* end) {
    text = SkipBlanks(text, end);
    const char* p = text;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
    const bool digits = p < end && (IsDigit(*p) || (*p == '.' && p + 1 < end && IsDigit(p[1])));
    if (!digits) return 0.0f;
    // Without locale or allocation; rounding through a double keeps the
    // values a C library's conversion gives.
    double value = 0.0;
    if (ParseShortDecimal(p, end, &value)) return float(negative ? -value : value);
    const std::from_chars_result result = std::from_chars(p, end, value);
    if (result.ec == std::errc::result_out_of_range) {
        // Rare: the C library settles overflow (infinity) and underflow.
        const std::string copy(p, end);
        value = std::strtod(copy.c_str(), nullptr);
    }
    return float(negative ? -value : value);
}
