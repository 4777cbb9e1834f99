#pragma once
// Script numbers stored in the engine's narrow fields: each is clamped to
// the field's range before it is converted, so that huge numbers and NaN
// give a defined value (NaN gives the lower bound, or 0 when that is below).
#include "runtime/classes/script_class.h"

#include <cstdint>

// [0, 255]: intensities, translucency bytes.
int32_t ClampedByte(double value);
// [0, 65535]: zone and blob sizes, which the scene files keep as 16 bits.
int32_t ClampedSize(double value);
// True when argument i is the class constant (an integer, or the number the
// constant reads as when it does not fit an integer).
bool IsArgConstant(CInterpretor* in, int32_t i, uint32_t constant);
