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
    const std::from_chars_result result = std::from_chars(p, end, value);
    if (result.ec == std::errc::result_out_of_range) {
        // Rare: the C library settles overflow (infinity) and underflow.
        const std::string copy(p, end);
        value = std::strtod(copy.c_str(), nullptr);
    }
    return float(negative ? -value : value);
}
