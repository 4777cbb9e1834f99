#pragma once
// The numbers of the keyed 3D text format (text3d.h), parsed from a run of
// characters that need not be terminated.
#include <cstdint>

// Blanks, an optional sign, then digits; wraps beyond 32 bits; no digits
// give 0.
int32_t ParseTextInt(const char* text, const char* end);

// Blanks, an optional sign, then a decimal number with an optional point and
// exponent, rounded as a double and then to single precision. No digits give
// 0; there are no "inf", "nan" or hexadecimal forms; a number beyond the
// range of a double gives an infinity, one below it 0.
float ParseTextFloat(const char* text, const char* end);
