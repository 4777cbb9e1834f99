#pragma once
// CIPointArray: the script class "PointArray", a growable array of points of
// a fixed number of floats each (the stride: 2 for the points a Surface's
// DrawPolygon takes, 3 for x, y, z and 5 for x, y, z, u, v, which Object
// and Polygon members take). A plain value: no engine object behind it.
#include "graphics2d/surface_render.h"
#include "runtime/classes/script_class.h"
#include "script3d/object_links.h"

#include <cstdint>
#include <vector>

class CIPointArray : public CIBaseClassImpl, public IScriptPointList, public ISurfacePointArray {
public:
    explicit CIPointArray(CInterpretor* interpretor);

    void CallMember(int32_t memberId) override;
    void Destroy(int32_t releaseAll) override;
    // New PointArray([stride [, values]]): stride 3 when omitted.
    void ConstructFromArgs() override;

    // IScriptPointList.
    int32_t GetStride() override { return m_stride; }
    int32_t GetPointCount() override { return m_count; }
    const float* GetPointValues(int32_t index) override { return m_values.data() + int64_t(index) * m_stride; }
    // ISurfacePointArray.
    int32_t GetPointKind() const override { return m_stride; }
    int32_t GetPointCount() const override { return m_count; }
    double GetPointCoordinate(int32_t index, int32_t axis) const override {
        return m_values[size_t(int64_t(index) * m_stride + axis)];
    }

private:
    int32_t AddPoint(); int32_t InsertPoint(); int32_t DeletePoint(); int32_t GetNPoints(); int32_t GetCoord();
    int32_t SetPoint();

    // The values from argument index on, checked before anything changes:
    // runtime error 56 unless a positive multiple of the stride, 19 for an
    // omitted one.
    std::vector<float> ValueArgs(int32_t index);
    // A point index argument within 0 to limit (runtime error 115 else).
    int32_t IndexArg(int32_t index, int32_t limit);
    // Room for exactly `points` points (runtime error 15 without memory).
    void Resize(int64_t points);

    std::vector<float> m_values;
    int32_t m_stride = 3;
    int32_t m_count = 0;
};
