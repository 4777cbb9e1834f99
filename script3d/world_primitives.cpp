// The World's primitive members: a sphere, a brick, a pyramid and a plane,
// built by the engine in the world, wrapped as script objects and shown.
#include "engine3d/object.h"
#include "engine3d/primitive_builders.h"
#include "script3d/ci_world.h"

#include <cmath>
#include <cstdint>

namespace {

// More vertices than this cannot be had in a 32-bit process without
// exhausting it (each vertex and each of its two triangles costs about a
// hundred bytes): such a mesh is refused as out of memory before the
// builder allocates.
constexpr int64_t kMaxPrimitiveVertices = int64_t(1) << 20;

// The numbers of the arguments over their defaults: more arguments than
// `count` raise runtime error 13; texts and omitted values keep the default.
void ReadNumbers(CInterpretor* in, double* values, int32_t count) {
    if (GetArgCount(in) > count)
        RaiseError(in, kErrorTooManyArguments);
    for (int32_t i = 0; i < GetArgCount(in); ++i) {
        const uint32_t tag = GetArg(in, i)->GetTag();
        if (tag == CValue::kInt || tag == CValue::kDouble)
            values[i] = GetArgDouble(in, i);
    }
}

// A size the builders take: not negative, not NaN (runtime error 14).
float Size(CInterpretor* in, double value) {
    if (!(value >= 0.0))
        RaiseError(in, kErrorBadArgument);
    return ToStoredFloat(value);
}

}  // namespace

int32_t CIWorld::MakePrimitive(L3DObject* object) {
    CInterpretor* in = m_interpretor;
    if (object == nullptr) {
        Result(in)->SetInt(0);
        return 0;
    }
    m_world->AddObject(object);
    CILocation* wrapper = CILocation::FromEngineObject(in, this, object);
    if (wrapper == nullptr) {
        m_world->RemoveObject(object);
        RaiseError(in, kErrorOutOfMemory);
    }
    object->Show();
    wrapper->LocationChanged();
    Result(in)->SetObject(wrapper, 1);
    return 0;
}

int32_t CIWorld::CreateSphere() {
    CInterpretor* in = m_interpretor;
    double v[5] = {193.0, 193.0, 193.0, 16.0, 16.0};
    ReadNumbers(in, v, 5);
    const float rx = Size(in, v[0]), ry = Size(in, v[1]), rz = Size(in, v[2]);
    if (!(v[3] >= 0.0) || !(v[4] >= 0.0))
        RaiseError(in, kErrorBadArgument);
    const int32_t segments = SaturatedInt(v[3]), rings = SaturatedInt(v[4]);
    if ((int64_t(segments) + 1) * int64_t(rings) + 2 > kMaxPrimitiveVertices)
        RaiseError(in, kErrorOutOfMemory);
    L3DObject* sphere = BuildSphere(m_world, rx, ry, rz, segments, rings);
    // Sizes the builder accepts give an object unless memory ran out.
    if (sphere == nullptr && std::isfinite(rx) && std::isfinite(ry) && std::isfinite(rz))
        RaiseError(in, kErrorOutOfMemory);
    return MakePrimitive(sphere);
}

int32_t CIWorld::CreateBrick() {
    CInterpretor* in = m_interpretor;
    double v[3] = {100.0, 50.0, 150.0};
    ReadNumbers(in, v, 3);
    return MakePrimitive(BuildBrick(m_world, Size(in, v[0]), Size(in, v[1]), Size(in, v[2])));
}

int32_t CIWorld::CreatePyramid() {
    CInterpretor* in = m_interpretor;
    double v[3] = {100.0, 150.0, 200.0};
    ReadNumbers(in, v, 3);
    return MakePrimitive(BuildPyramid(m_world, Size(in, v[0]), Size(in, v[1]), Size(in, v[2])));
}

int32_t CIWorld::CreatePlane() {
    CInterpretor* in = m_interpretor;
    double v[4] = {100.0, 50.0, 1.0, 1.0};
    ReadNumbers(in, v, 4);
    return MakePrimitive(
        BuildPlane(m_world, Size(in, v[0]), Size(in, v[1]), ToStoredFloat(v[3]), ToStoredFloat(v[2])));
}
