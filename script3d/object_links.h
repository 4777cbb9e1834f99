#pragma once
// What the Object class needs of the script classes that carry materials,
// vertices and point lists (Material, Point3D, PointArray) and of the ones
// it answers polygons and vertices with (Polygon, Point3D). Those classes
// implement these interfaces; Object reaches them only through them, so
// its argument checks (class, then world) stand on their own.
#include <cstdint>

class CIBaseClassImpl;
class CILocationWorld;
class CIObject;
class CInterpretor;
class L3DPoint;
class LMaterial;
class LPolygon;

// A Material object: its engine material and the world it belongs to.
class IScriptMaterial {
public:
    virtual LMaterial* GetEngineMaterial() = 0;
    virtual CILocationWorld* GetMaterialWorld() = 0;

protected:
    ~IScriptMaterial() = default;
};

// A Point3D object: its engine vertex and the world it belongs to.
class IScriptVertex {
public:
    virtual L3DPoint* GetEngineVertex() = 0;
    virtual CILocationWorld* GetVertexWorld() = 0;

protected:
    ~IScriptVertex() = default;
};

// A PointArray object: floats per point (3: x, y, z; 5: x, y, z, u, v),
// its point count and the floats of point i.
class IScriptPointList {
public:
    virtual int32_t GetStride() = 0;
    virtual int32_t GetPointCount() = 0;
    virtual const float* GetPointValues(int32_t index) = 0;

protected:
    ~IScriptPointList() = default;
};

// The script objects an Object answers for one of its polygons or vertices
// (null: none can be had). Set by the classes that make them.
using PolygonWrapper = CIBaseClassImpl* (*)(CInterpretor* interpretor, CIObject* owner, LPolygon* polygon);
using VertexWrapper = CIBaseClassImpl* (*)(CInterpretor* interpretor, CIObject* owner, L3DPoint* vertex);
void SetObjectGeometryWrappers(PolygonWrapper polygons, VertexWrapper vertices);
PolygonWrapper GetPolygonWrapper();
VertexWrapper GetVertexWrapper();
