#pragma once
// How the surface members read numbers: an omitted one (0x80000000) takes a
// fallback, and coordinates and sizes are kept within +-2^24. That is far
// beyond any surface (what lies outside is clipped away anyway), and it keeps
// every sum the members form (a box and the pen's reach around it, a corner
// plus a size, a cursor step) inside 32 bits.
#include "runtime/classes/script_class.h"

#include <cstdint>

namespace surface_args {

constexpr int32_t kCoordinateLimit = 1 << 24;

inline bool Given(int32_t value) { return value != kArgDefaultInt; }

inline int32_t LimitCoordinate(int32_t value) {
    return value < -kCoordinateLimit ? -kCoordinateLimit : value > kCoordinateLimit ? kCoordinateLimit : value;
}

// A coordinate from a double (a point array's), NaN as 0.
inline int32_t LimitCoordinate(double value) {
    if (!(value == value))
        return 0;
    return value < -kCoordinateLimit ? -kCoordinateLimit
                                     : value > kCoordinateLimit ? kCoordinateLimit : static_cast<int32_t>(value);
}

inline int32_t IntOr(CInterpretor* in, int32_t i, int32_t fallback) {
    const int32_t v = GetArgInt(in, i);
    return Given(v) ? v : fallback;
}

// A coordinate or size argument, limited as above.
inline int32_t CoordOr(CInterpretor* in, int32_t i, int32_t fallback) {
    return LimitCoordinate(IntOr(in, i, fallback));
}

}  // namespace surface_args
