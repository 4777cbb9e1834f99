/*
 * Converts script doubles into bounded integer fields, and tests whether an argument equals a
 * class constant.
 */
#include "script3d/clamped_numbers.h"

#include <cmath>

namespace {
int32_t Clamped(double value, int32_t high) {
    if (!(value > 0.0))  // NaN too
        return 0;
    // Values at or above the cap give the cap and the rest are truncated: with 65535, 70000.5
    // gives 65535 and 12.9 gives 12.
    return value >= high ? high : static_cast<int32_t>(value);
}
}  // namespace

int32_t ClampedByte(double value) { return Clamped(value, 255); }
int32_t ClampedSize(double value) { return Clamped(value, 65535); }

bool IsArgConstant(CInterpretor* in, int32_t i, uint32_t constant) {
    if (GetArgCount(in) <= i || IsArgDefault(in, i))
        return false;
    const CValue* value = GetArg(in, i);
    if (value->GetTag() == CValue::kInt)
        return static_cast<uint32_t>(GetArgInt(in, i)) == constant;
    if (value->GetTag() == CValue::kDouble) {
        const double d = GetArgDouble(in, i);
        // A double matches either reading of the constant: 4294967295 matches 4294967295.0 and
        // also -1.0.
        return d == static_cast<double>(constant) || d == static_cast<double>(static_cast<int32_t>(constant));
    }
    return false;
}
