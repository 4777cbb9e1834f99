#pragma once
// The point sources that Object and Polygon members take, in argument order:
// a Point3D object (its vertex), a PointArray of 3 floats per point (x, y,
// z; u = v = 1.0) or 5 (x, y, z, u, v), or numbers three at a time (x, y,
// z; u = v = 1.0).
#include <cstdint>
#include <functional>

class CILocationWorld;
class CInterpretor;
class L3DPoint;

// Checks the sources from argument index on before anything changes and
// counts their points. Runtime errors: `pointError` for a Point3D without
// a vertex or of another world than `world`, 57 for a PointArray of another
// stride, 53 for an object of another class, 14 for numbers that do not come
// three at a time.
int64_t CountPointSources(CInterpretor* in, int32_t index, CILocationWorld* world, int32_t pointError);
// Hands each point of the checked sources on in order: an existing vertex to
// `existing`, a new point (x, y, z, u, v) to `fresh`. A non-zero answer of
// either (no vertex could be made) is runtime error 15.
void ForEachPointSource(CInterpretor* in, int32_t index, const std::function<int32_t(L3DPoint*)>& existing,
                        const std::function<int32_t(const float*)>& fresh);
