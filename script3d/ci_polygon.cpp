/*
 * Wraps an engine polygon of an object for script code as a Polygon, with one wrapper per polygon
 * found again through the polygon's callback. The owner object is held by counted reference. The
 * polygon pointer is cleared when the owner is deleted (OnObjectDeleted) or when the engine frees
 * the polygon (PolygonDestroyed). Members that change the polygon first call Required, which
 * raises unless the polygon, the owner and the owner's engine object are all present. They then
 * call Changed, which recomputes planes and radius and defers the owner's geometry update. Point
 * arguments are counted against the polygon's free room before any of them is added.
 */
#include "script3d/ci_polygon.h"

#include "engine3d/object.h"
#include "engine3d/world.h"
#include "script3d/ci_material.h"
#include "script3d/ci_matrix.h"
#include "script3d/ci_object.h"
#include "script3d/ci_point3d.h"
#include "script3d/ci_polygon_members.h"
#include "script3d/ci_world.h"
#include "script3d/freed_wrapper.h"
#include "script3d/location.h"
#include "script3d/object_links.h"
#include "script3d/point_sources.h"

#include <new>
#include <utility>

namespace {
template <class T>
T* ArgAs(CIBaseClassImpl* object, uint32_t classId) {
    // The class id is compared before the dynamic_cast, so only an object of that script class is
    // converted.
    return object != nullptr && object->m_classId == classId ? dynamic_cast<T*>(object) : nullptr;
}

// Moves the polygon's last point to index `at`, the points from there on
// one place up.
void MoveLastTo(LPolygon* polygon, int32_t at) {
    // For example, with five points and at 2, this swaps 4 with 3 and then 3 with 2, so the last
    // point lands at 2 and the old points 2 and 3 move to 3 and 4. Each point's u and v travel
    // with it. When at is the last index or beyond, nothing moves.
    for (int32_t i = polygon->count - 1; i > at; --i) {
        std::swap(polygon->points[i], polygon->points[i - 1]);
        std::swap(polygon->uv[i][0], polygon->uv[i - 1][0]);
        std::swap(polygon->uv[i][1], polygon->uv[i - 1][1]);
    }
}
}  // namespace

CIPolygon::CIPolygon(CInterpretor* interpretor)
    : CIBaseClassImpl(interpretor, kClassPolygon, true),
      m_ownerRef(interpretor) {}

CIPolygon::~CIPolygon() { Unbind(); }

CIObject* CIPolygon::GetOwner() const {
    return m_ownerRef.GetTag() == CValue::kObject ? static_cast<CIObject*>(m_ownerRef.GetObject()) : nullptr;
}

CIWorld* CIPolygon::GetWorld() const {
    CIObject* owner = GetOwner();
    // Also null once the polygon is gone, even while the owner is still held.
    return owner != nullptr && m_polygon != nullptr ? owner->GetScriptWorld() : nullptr;
}

void CIPolygon::Bind(CIObject* owner, LPolygon* polygon) {
    m_ownerRef.SetObject(owner, 1);
    m_polygon = polygon;
    // The callback is stored as the LPolygonCallback base so that Wrap can cast it back to this
    // class.
    polygon->SetCallback(static_cast<LPolygonCallback*>(this));
}

void CIPolygon::Unbind() {
    if (m_polygon != nullptr && m_polygon->GetCallback() == static_cast<LPolygonCallback*>(this))
        m_polygon->SetCallback(nullptr);
    m_polygon = nullptr;
}

CIBaseClassImpl* CIPolygon::Wrap(CInterpretor* in, CIObject* owner, LPolygon* polygon) {
    // A polygon with no engine owner gets no wrapper.
    if (polygon == nullptr || owner == nullptr || polygon->owner == nullptr)
        return nullptr;
    // A back end's copy of a polygon carries the original's callback.
    if (void* callback = polygon->GetCallback()) {
        auto* bound = static_cast<CIPolygon*>(static_cast<LPolygonCallback*>(callback));
        // The existing wrapper is reused only while it is still bound to this very polygon.
        // Otherwise a new wrapper is made, and Bind points the callback at it.
        if (bound->m_polygon == polygon)
            return bound;
    }
    auto* wrapper = new (std::nothrow) CIPolygon(in);
    if (wrapper == nullptr)
        RaiseError(in, kErrorOutOfMemory);
    wrapper->Bind(owner, polygon);
    wrapper->AssignInstanceNumber();
    return wrapper;
}

void CIPolygon::ConstructFromArgs() {
    CInterpretor* in = m_interpretor;
    CIBaseClassImpl* argument = ObjectArgumentOrNull(in, 0);
    auto* owner = argument != nullptr && argument->m_classId == kClassObject ? dynamic_cast<CIObject*>(argument)
                                                                              : nullptr;
    if (owner == nullptr)
        RaiseError(in, kErrorBadArgument);
    L3DObject* object = owner->GetEngineObject();
    L3DWorld* world = owner->GetScriptWorld() != nullptr ? owner->GetScriptWorld()->GetEngineWorld() : nullptr;
    // Both the engine world and the engine object are needed; without either one, polygon stays
    // null and the out-of-memory error is raised.
    LPolygon* polygon = world != nullptr && object != nullptr ? world->CreatePolygon(object, 4, nullptr) : nullptr;
    if (polygon == nullptr)
        RaiseError(in, kErrorOutOfMemory);
    polygon->SetMaterial(world->GetDefaultMaterial());
    // If the object has no point list, or the polygon cannot be added to the object's frame, the
    // polygon is deleted through the world again before the error is raised.
    if (object->GetPoints() == nullptr || object->AddPolygonToFrame(polygon) != 0) {
        world->DeletePolygon(polygon);
        RaiseError(in, kErrorBadArgument);
    }
    Bind(owner, polygon);
    AssignInstanceNumber();
    owner->DeferGeometryUpdate();
}

void CIPolygon::Destroy(int32_t releaseAll) {
    // Release only lets go of the polygon: collection never changes a mesh.
    CIObject* owner = m_polygon != nullptr ? GetOwner() : nullptr;
    // Only a single release with a live polygon and owner defers the owner's geometry update; when
    // everything is released, the update is skipped.
    if (releaseAll == 0 && owner != nullptr)
        owner->DeferGeometryUpdate();
    Unbind();  // the engine tells this object when it frees the polygon
    m_ownerRef.Clear();
    UnlinkFromClassList();
    delete this;
}

int32_t CIPolygon::OnObjectDeleted(CIBaseClassImpl* object) {
    // Only the owner's deletion matters here. The polygon is let go and the reference cleared,
    // after which every member that calls Required raises.
    if (object != nullptr && object == GetOwner()) {
        Unbind();
        m_ownerRef.Clear();
    }
    return 0;
}

// The engine calls this as it frees the polygon. The wrapper is passed to DeleteWrapperOfFreedData
// with the count of member calls in progress, which CallMember keeps.
void CIPolygon::PolygonDestroyed(LPolygon* polygon) {
    if (polygon != m_polygon)
        return;
    m_polygon = nullptr;
    DeleteWrapperOfFreedData(this, m_activeCalls);
}

void CIPolygon::CallMember(int32_t memberId) {
    static const CDispatchEntry<CIPolygon> kHandlers[] = {
        TW_MEMBER(Polygon, GetNPoints),  TW_MEMBER(Polygon, GetPoint),         TW_MEMBER(Polygon, Invert),
        TW_MEMBER(Polygon, Rotate),      TW_MEMBER(Polygon, RemovePoint),      TW_MEMBER(Polygon, AddPoints),
        TW_MEMBER(Polygon, InsertPoints), TW_MEMBER(Polygon, GetIndexInObject), TW_MEMBER(Polygon, SetMaterial),
        TW_MEMBER(Polygon, GetMaterial), TW_MEMBER(Polygon, GetParent),
    };
    // Raises m_activeCalls for the length of each member call and lowers it again when the
    // dispatch returns.
    struct Active {
        int32_t& calls;
        ~Active() { --calls; }
    } active{++m_activeCalls};
    DispatchMember(this, kHandlers, memberId);
}

LPolygon* CIPolygon::Required() {
    if (m_polygon == nullptr || GetOwner() == nullptr || GetOwner()->GetEngineObject() == nullptr)
        RaiseError(m_interpretor, kErrorBadArgument);
    return m_polygon;
}

// Uses m_polygon and GetOwner() without checks, so it must run only after Required has succeeded
// in the same member.
void CIPolygon::Changed() {
    m_polygon->ComputePlanes(0);
    m_polygon->RecomputeRadius();
    GetOwner()->DeferGeometryUpdate();
}

int32_t CIPolygon::PointIndexArg(int32_t index, bool allowEnd) {
    const int32_t i = GetArgInt(m_interpretor, index);
    // With allowEnd, the index may equal count, which means insert at the end. Without a polygon
    // the limit is -1, so every index fails.
    const int32_t limit = m_polygon != nullptr ? m_polygon->count - (allowEnd ? 0 : 1) : -1;
    if (IsArgDefault(m_interpretor, index) || i < 0 || i > limit)
        RaiseError(m_interpretor, kErrorMatrixIndex);
    return i;
}

// ---- reading ----

int32_t CIPolygon::GetNPoints() {
    Result(m_interpretor)->SetInt(m_polygon != nullptr ? m_polygon->count : 0);
    return 0;
}

int32_t CIPolygon::GetPoint() {
    const int32_t i = PointIndexArg(0, false);
    // A vertex that is already wrapped returns its existing Point3D.
    CIPoint3D* point = CIPoint3D::WrapInWorld(m_interpretor, GetWorld(), m_polygon->points[i]);
    if (point == nullptr)
        RaiseError(m_interpretor, kErrorOutOfMemory);
    Result(m_interpretor)->SetObject(point, 1);
    return 0;
}

int32_t CIPolygon::GetIndexInObject() {
    CIObject* owner = GetOwner();
    L3DObject* object = owner != nullptr && m_polygon != nullptr ? owner->GetEngineObject() : nullptr;
    // Gives -1 when the owner, the polygon or the engine object is missing.
    Result(m_interpretor)->SetInt(object != nullptr ? object->IndexOfPolygon(m_polygon) : -1);
    return 0;
}

int32_t CIPolygon::GetParent() {
    Result(m_interpretor)->SetObject(m_polygon != nullptr ? GetOwner() : nullptr, 1);
    return 0;
}

int32_t CIPolygon::GetMaterial() {
    CIWorld* world = GetWorld();
    CIMaterial::ReturnWrapped(m_interpretor, world, m_polygon != nullptr && world != nullptr ? m_polygon->material : nullptr);
    return 0;
}

// ---- changes ----

int32_t CIPolygon::Invert() {
    Required()->Invert();
    Changed();
    return 0;
}

int32_t CIPolygon::Rotate() {
    LPolygon* polygon = Required();
    float m[12];
    // The Matrix argument is read as 12 floats; an argument that cannot be read raises a
    // bad-argument error.
    if (!CIMatrix::ReadMatrixObject(ObjectArgumentOrNull(m_interpretor, 0), m))
        RaiseError(m_interpretor, kErrorBadArgument);
    polygon->TransformPoints(m);
    Changed();
    return 0;
}

int32_t CIPolygon::RemovePoint() {
    // Required runs before the index is read, so a polygon that is gone raises a bad-argument
    // error rather than an index error.
    Required();
    const int32_t i = PointIndexArg(0, false);
    m_polygon->RemovePointAt(i);
    Changed();
    Result(m_interpretor)->SetInt(1);
    return 0;
}

int32_t CIPolygon::SetMaterial() {
    LPolygon* polygon = Required();
    auto* material = ArgAs<IScriptMaterial>(ObjectArgumentOrNull(m_interpretor, 0), kClassMaterial);
    if (material == nullptr)
        RaiseError(m_interpretor, kErrorWrongClass);
    // The material must belong to the same world as the polygon and must still have its engine
    // material.
    if (material->GetMaterialWorld() != GetWorld() || material->GetEngineMaterial() == nullptr)
        RaiseError(m_interpretor, kErrorPolygonMaterialOtherWorld);
    polygon->SetMaterial(material->GetEngineMaterial());
    Changed();
    return 0;
}

int32_t CIPolygon::CountPointArgs(int32_t index) {
    const int64_t points = CountPointSources(m_interpretor, index, GetWorld(), kErrorPolygonPointOtherWorld);
    // All point arguments are counted first, and a count larger than the room left (GetMaxPoints -
    // count) raises before any point is added.
    if (points > m_polygon->GetMaxPoints() - m_polygon->count)
        RaiseError(m_interpretor, kErrorPolygonCannotGrow);
    return int32_t(points);
}

void CIPolygon::AppendPointArgs(int32_t index, int32_t at) {
    LPolygon* polygon = m_polygon;
    // Each point is appended, then moved to its place.
    const auto placed = [&](int32_t failed) {
        if (failed == 0)
            MoveLastTo(polygon, at++);
        return failed;
    };
    ForEachPointSource(
        m_interpretor, index, [&](L3DPoint* vertex) { return placed(polygon->AddPoint(vertex)); },
        [&](const float* v) { return placed(polygon->AddNewPoint(v[0], v[1], v[2], v[3], v[4])); });
}

int32_t CIPolygon::AddPoints() {
    Required();
    CountPointArgs(0);
    // With at equal to count, MoveLastTo moves nothing, so the points are simply appended.
    AppendPointArgs(0, m_polygon->count);
    Changed();
    return 0;
}

int32_t CIPolygon::InsertPoints() {
    Required();
    // An index equal to the point count inserts at the end.
    const int32_t at = PointIndexArg(0, true);
    CountPointArgs(1);
    AppendPointArgs(1, at);
    Changed();
    return 0;
}
