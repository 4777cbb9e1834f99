#pragma once
// CIPolygon: the script class "Polygon", the script face of one engine
// polygon (LPolygon) of an object's mesh: made by "New Polygon(object)"
// (an empty polygon added to the object's current frame) or wrapped on
// demand (Object.GetPolygon, a collision's polygon, Camera.FindPolygonAt).
// The polygon's callback names this object, so one polygon has one wrapper.
//
// Every change goes through the owner's deferred update (normals, box and
// views, at once or when the update batch closes). The owner is held by a
// counted reference and tells this object when it goes; the engine tells
// it when the polygon is destroyed (the wrapper is then deleted as Delete
// does). Without a polygon, GetNPoints answers 0, GetIndexInObject -1,
// GetParent 0, and the members that change it raise runtime error 14.
#include "engine3d/polygon.h"
#include "runtime/classes/script_class.h"

#include <cstdint>

class CIObject;
class CIWorld;

class CIPolygon : public CIBaseClassImpl, public LPolygonCallback {
public:
    explicit CIPolygon(CInterpretor* interpretor);
    ~CIPolygon() override;

    void CallMember(int32_t memberId) override;
    // New Polygon(object)
    void ConstructFromArgs() override;
    void Destroy(int32_t releaseAll) override;
    int32_t OnObjectDeleted(CIBaseClassImpl* object) override;
    int32_t IsReferenced() override { return 1; }

    // LPolygonCallback.
    void PolygonDestroyed(LPolygon* polygon) override;

    // The wrapper of a polygon of the owner's mesh (the existing one, or a
    // new one bound to it); null for a polygon without owner. Matches
    // PolygonWrapper.
    static CIBaseClassImpl* Wrap(CInterpretor* interpretor, CIObject* owner, LPolygon* polygon);

    LPolygon* GetEnginePolygon() const { return m_polygon; }
    CIObject* GetOwner() const;
    CIWorld* GetWorld() const;

private:
    int32_t GetNPoints(); int32_t GetPoint(); int32_t Invert(); int32_t Rotate(); int32_t RemovePoint();
    int32_t AddPoints(); int32_t InsertPoints(); int32_t GetIndexInObject(); int32_t SetMaterial();
    int32_t GetMaterial(); int32_t GetParent();

    void Bind(CIObject* owner, LPolygon* polygon);
    void Unbind();
    // The polygon a change needs (runtime error 14 without one).
    LPolygon* Required();
    // A point index argument of the polygon (runtime error 88 when omitted
    // or outside its points; `allowEnd` also takes the count).
    int32_t PointIndexArg(int32_t index, bool allowEnd);
    // The point sources from argument index on: checked and counted before
    // anything changes, then appended; the new points move to `at`.
    int32_t CountPointArgs(int32_t index);
    void AppendPointArgs(int32_t index, int32_t at);
    void Changed();

    CValue m_ownerRef;  // the owning Object, counted; integer 0 once it went
    LPolygon* m_polygon = nullptr;
    int32_t m_activeCalls = 0;
};
