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

// Rows r[0..3] become columns: r[i][j] moves to r[j][i].
inline void TransposeLanes(FloatLanes* r) {
    const FloatLanes t0 = __builtin_shufflevector(r[0], r[1], 0, 4, 1, 5);
    const FloatLanes t1 = __builtin_shufflevector(r[0], r[1], 2, 6, 3, 7);
    const FloatLanes t2 = __builtin_shufflevector(r[2], r[3], 0, 4, 1, 5);
    const FloatLanes t3 = __builtin_shufflevector(r[2], r[3], 2, 6, 3, 7);
    r[0] = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
    r[1] = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
    r[2] = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
    r[3] = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
}
