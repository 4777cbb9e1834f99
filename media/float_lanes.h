#pragma once
// Four floats in one vector register (the compiler's vector extension: SSE
// on x86, plain scalar code where the target has no vectors). Operations
// act lane by lane with the same rounding as the scalar ones, so a
// transform run on four independent inputs at once gives the bits each
// input would give alone.
#include <cstring>

typedef float FloatLanes __attribute__((vector_size(16)));

inline FloatLanes LoadLanes(const float* p) {
    FloatLanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void StoreLanes(float* p, FloatLanes v) { std::memcpy(p, &v, sizeof v); }

// Lane masks of comparisons (all bits set where true) and the bits of floats.
typedef int IntLanes __attribute__((vector_size(16)));

inline IntLanes FloatBits(FloatLanes v) { return (IntLanes)v; }
inline FloatLanes BitsAsFloats(IntLanes v) { return (FloatLanes)v; }
// a where mask is set, else b.
inline FloatLanes SelectLanes(IntLanes mask, FloatLanes a, FloatLanes b) {
    return BitsAsFloats((FloatBits(a) & mask) | (FloatBits(b) & ~mask));
}
