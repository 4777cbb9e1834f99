/*
 * Walks the script arguments from an index on, in two passes. CountPointSources checks every
 * source, raising its errors before anything changes, and totals the points. ForEachPointSource
 * then hands each point to the caller's callbacks without checking again: any object that is not a
 * Point3D is taken as a PointArray, and any non-object as the start of a number triple.
 */
#include "script3d/point_sources.h"

#include "runtime/classes/script_class.h"
#include "script3d/location.h"
#include "script3d/object_links.h"

namespace {
constexpr float kNoTexture = 1.0f;  // u and v of a point given without them

bool IsNumber(const CValue* v) { return v->GetTag() == CValue::kInt || v->GetTag() == CValue::kDouble; }

template <class T>
T* ArgAs(CIBaseClassImpl* object, uint32_t classId) {
    // The class id is compared before the cast, so an object of another class gives null even when
    // it implements the interface.
    return object != nullptr && object->m_classId == classId ? dynamic_cast<T*>(object) : nullptr;
}
}  // namespace

int64_t CountPointSources(CInterpretor* in, int32_t index, CILocationWorld* world, int32_t pointError) {
    const int32_t count = GetArgCount(in);
    int64_t points = 0;
    for (int32_t i = index; i < count;) {
        const CValue* value = GetArg(in, i);
        if (value->GetTag() == CValue::kObject) {
            CIBaseClassImpl* object = value->GetObject();
            if (auto* vertex = ArgAs<IScriptVertex>(object, kClassPoint3D)) {
                if (vertex->GetVertexWorld() != world || vertex->GetEngineVertex() == nullptr)
                    RaiseError(in, pointError);
                ++points;
            } else if (auto* list = ArgAs<IScriptPointList>(object, kClassPointArray)) {
                if (list->GetStride() != 3 && list->GetStride() != 5)
                    RaiseError(in, kErrorWrongPointKind);
                points += list->GetPointCount();
            } else {
                RaiseError(in, kErrorNotPointArray);
            }
            ++i;
            continue;
        }
        // Numbers are taken three at a time. For example, with count 5 and index 3, 3 + 3 > 5
        // raises the error. Six numbers from index 0 give i = 0, then 3, then 6, which counts two
        // points.
        if (i + 3 > count || !IsNumber(value) || !IsNumber(GetArg(in, i + 1)) || !IsNumber(GetArg(in, i + 2)))
            RaiseError(in, kErrorBadArgument);
        ++points;
        i += 3;
    }
    return points;
}

void ForEachPointSource(CInterpretor* in, int32_t index, const std::function<int32_t(L3DPoint*)>& existing,
                        const std::function<int32_t(const float*)>& fresh) {
    const int32_t count = GetArgCount(in);
    // Turns each callback's non-zero answer into the out-of-memory error.
    const auto check = [&](int32_t failed) {
        if (failed != 0)  // the sources were checked: only a vertex that could not be made
            RaiseError(in, kErrorOutOfMemory);
    };
    for (int32_t i = index; i < count;) {
        if (GetArg(in, i)->GetTag() == CValue::kObject) {
            CIBaseClassImpl* object = GetArg(in, i)->GetObject();
            if (auto* vertex = ArgAs<IScriptVertex>(object, kClassPoint3D)) {
                check(existing(vertex->GetEngineVertex()));
            } else {
                auto* source = ArgAs<IScriptPointList>(object, kClassPointArray);
                const bool textured = source->GetStride() == 5;
                for (int32_t p = 0; p < source->GetPointCount(); ++p) {
                    const float* v = source->GetPointValues(p);
                    // A point always holds five floats, so `fresh` reads the same layout for every
                    // source. Stride 3 fills u and v with kNoTexture.
                    const float point[5] = {v[0], v[1], v[2], textured ? v[3] : kNoTexture,
                                            textured ? v[4] : kNoTexture};
                    check(fresh(point));
                }
            }
            ++i;
        } else {
            // Numbers give a point through ToStoredFloat, with no texture coordinates.
            const float point[5] = {ToStoredFloat(GetArgDouble(in, i)), ToStoredFloat(GetArgDouble(in, i + 1)),
                                    ToStoredFloat(GetArgDouble(in, i + 2)), kNoTexture, kNoTexture};
            check(fresh(point));
            i += 3;
        }
    }
}
