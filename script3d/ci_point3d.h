#pragma once
// CIPoint3D: the script class "Point3D", the script face of one engine
// vertex (L3DPoint) of a world: a vertex of an object's point list, or a
// free one made by "New Point3D(world or polygon, x, y, z, u, v)" that a
// polygon takes later. The vertex's callback names this object, so one
// vertex has one wrapper, found again by Wrap.
//
// Links: the world is held by a counted reference and tells this object
// when it goes; the engine tells it when the vertex is destroyed (the
// wrapper is then deleted as Delete does). Without a vertex the getters
// answer 0, the setters do nothing and GetIndex raises runtime error 14.
#include "engine3d/point.h"
#include "runtime/classes/script_class.h"
#include "script3d/object_links.h"

#include <cstdint>

class CIObject;
class CIWorld;

class CIPoint3D : public CIBaseClassImpl, public LPointCallback, public IScriptVertex {
public:
    explicit CIPoint3D(CInterpretor* interpretor);
    ~CIPoint3D() override;

    void CallMember(int32_t memberId) override;
    void ConstructFromArgs() override;
    void Destroy(int32_t releaseAll) override;
    int32_t OnObjectDeleted(CIBaseClassImpl* object) override;
    int32_t IsReferenced() override { return 1; }

    // LPointCallback.
    void PointDestroyed(L3DPoint* point) override;
    // IScriptVertex.
    L3DPoint* GetEngineVertex() override { return m_vertex; }
    CILocationWorld* GetVertexWorld() override;

    // The wrapper of a vertex of the world (the existing one, or a new one
    // bound to it; null without memory). Matches VertexWrapper.
    static CIBaseClassImpl* Wrap(CInterpretor* interpretor, CIObject* owner, L3DPoint* vertex);
    static CIPoint3D* WrapInWorld(CInterpretor* interpretor, CIWorld* world, L3DPoint* vertex);

    CIWorld* GetWorld() const;

private:
    int32_t GetX(); int32_t GetY(); int32_t GetZ(); int32_t SetX(); int32_t SetY(); int32_t SetZ();
    int32_t GetXNormal(); int32_t GetYNormal(); int32_t GetZNormal();
    int32_t SetXNormal(); int32_t SetYNormal(); int32_t SetZNormal();
    int32_t GetMaterial(); int32_t SetU(); int32_t SetV(); int32_t GetU(); int32_t GetV(); int32_t GetIndex();

    void Bind(CIWorld* world, L3DPoint* vertex);
    // Lets go of the vertex: its callback cleared, and a free vertex that
    // this object made and no polygon took is deleted.
    void Unbind();
    int32_t Get(const float* field);
    int32_t Set(float* field);

    CValue m_worldRef;  // the world, counted; integer 0 once it went
    L3DPoint* m_vertex = nullptr;
    bool m_ownsVertex = false;  // a free vertex made here, in no point list
    int32_t m_activeCalls = 0;
};
