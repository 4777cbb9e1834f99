/*
 * Gives script code a Point3D wrapper over one engine vertex, with at most one wrapper per vertex.
 * Bind records the world by counted reference and names the wrapper in the vertex's callback, and
 * WrapInWorld looks for that callback before making a new wrapper. A wrapper loses its vertex
 * through Destroy, through its world's deletion (OnObjectDeleted) or through the engine freeing
 * the vertex (PointDestroyed). Each of these paths clears m_vertex, so the members check m_vertex
 * and then answer 0 or do nothing. Member calls go through a dispatch table, and m_activeCalls
 * counts them for the freed-vertex path.
 */
#include "script3d/ci_point3d.h"

#include "engine3d/object.h"
#include "engine3d/polygon.h"
#include "engine3d/world.h"
#include "script3d/ci_material.h"
#include "script3d/ci_object.h"
#include "script3d/ci_point3d_members.h"
#include "script3d/ci_polygon.h"
#include "script3d/ci_world.h"
#include "script3d/freed_wrapper.h"
#include "script3d/location.h"

#include <new>

namespace {
// Null for a parent that is not a CIObject; otherwise the object's script world, which may itself
// be null.
CIWorld* WorldOfObject(CIBaseClassImpl* object) {
    auto* o = dynamic_cast<CIObject*>(object);
    return o != nullptr ? o->GetScriptWorld() : nullptr;
}
}  // namespace

CIPoint3D::CIPoint3D(CInterpretor* interpretor)
    : CIBaseClassImpl(interpretor, kClassPoint3D, true),
      m_worldRef(interpretor) {}

CIPoint3D::~CIPoint3D() { Unbind(); }

// Once OnObjectDeleted or Destroy clears the reference, its tag is no longer kObject, so this
// answers null instead of a dangling world.
CIWorld* CIPoint3D::GetWorld() const {
    return m_worldRef.GetTag() == CValue::kObject ? static_cast<CIWorld*>(m_worldRef.GetObject()) : nullptr;
}

CILocationWorld* CIPoint3D::GetVertexWorld() { return GetWorld(); }

// Setting the vertex's callback to this object is what lets WrapInWorld hand back this same
// wrapper for the vertex later.
void CIPoint3D::Bind(CIWorld* world, L3DPoint* vertex) {
    m_worldRef.SetObject(world, 1);
    m_vertex = vertex;
    vertex->SetCallback(this);
}

void CIPoint3D::Unbind() {
    // m_vertex is cleared before anything else, so a PointDestroyed for this vertex that arrives
    // during the deletion below fails its match and returns.
    L3DPoint* vertex = m_vertex;
    m_vertex = nullptr;
    if (vertex == nullptr)
        return;
    // If another wrapper has bound the vertex since, its callback is left alone.
    if (vertex->GetCallback() == this)
        vertex->SetCallback(nullptr);
    // No polygon took it, so it is in no point list either: it is this
    // object's to free (through its world's driver while there is one).
    if (m_ownsVertex && vertex->useByte == 0) {
        CIWorld* world = GetWorld();
        if (world != nullptr && world->GetEngineWorld() != nullptr)
            world->GetEngineWorld()->DeletePoint(vertex);
        else
            delete vertex;
    }
    // A vertex that a polygon took (useByte non-zero) is left to the engine, and ownership is
    // dropped either way.
    m_ownsVertex = false;
}

CIPoint3D* CIPoint3D::WrapInWorld(CInterpretor* in, CIWorld* world, L3DPoint* vertex) {
    if (vertex == nullptr)
        return nullptr;
    // An existing wrapper is returned as it is, whatever world is passed.
    if (vertex->GetCallback() != nullptr)
        return static_cast<CIPoint3D*>(vertex->GetCallback());
    // With nothrow, a failed allocation comes back as null instead of an exception; Wrap turns
    // that null into an out-of-memory error.
    auto* point = new (std::nothrow) CIPoint3D(in);
    if (point == nullptr)
        return nullptr;
    point->Bind(world, vertex);
    point->AssignInstanceNumber();
    return point;
}

CIBaseClassImpl* CIPoint3D::Wrap(CInterpretor* in, CIObject* owner, L3DPoint* vertex) {
    CIPoint3D* point = WrapInWorld(in, owner != nullptr ? owner->GetScriptWorld() : nullptr, vertex);
    // A null vertex gives null with no error; only a failed allocation for a real vertex raises.
    if (point == nullptr && vertex != nullptr)
        RaiseError(in, kErrorOutOfMemory);
    return point;
}

// New Point3D(parent, x, y, z, u, v)
void CIPoint3D::ConstructFromArgs() {
    CInterpretor* in = m_interpretor;
    CIBaseClassImpl* parent = ObjectArgumentOrNull(in, 0);
    CIWorld* world = nullptr;
    CIObject* object = nullptr;
    // The parent decides the world: a World gives it directly, a Polygon through its owner, and an
    // Object through its script world. The dynamic_cast leaves object null unless the parent
    // really is a CIObject, and object is what later puts the vertex into a point list.
    if (parent != nullptr && parent->m_classId == kClassWorld)
        world = static_cast<CIWorld*>(parent);
    else if (parent != nullptr && parent->m_classId == kClassPolygon)
        world = static_cast<CIPolygon*>(parent)->GetWorld();
    else if (parent != nullptr && parent->m_classId == kClassObject && (object = dynamic_cast<CIObject*>(parent)))
        world = WorldOfObject(parent);
    else
        RaiseError(in, kErrorBadArgument);
    // A parent whose world went (a polygon of a deleted object) has none.
    if (world == nullptr || GetArgCount(in) > 6)
        RaiseError(in, kErrorBadArgument);
    // Arguments 1 to 5 are x, y, z, u and v. An omitted one reads as kArgDefaultDouble and stores
    // 0, so New Point3D(w, 1, 2) gives (1, 2, 0) with u and v both 0.
    float v[5] = {0, 0, 0, 0, 0};
    for (int32_t i = 0; i < 5; ++i) {
        const double d = GetArgDouble(in, i + 1);
        v[i] = d == kArgDefaultDouble ? 0.0f : ToStoredFloat(d);
    }
    L3DWorld* engine = world != nullptr ? world->GetEngineWorld() : nullptr;
    LBasePoint* list = object != nullptr && object->GetEngineObject() != nullptr ? object->GetEngineObject()->GetPoints()
                                                                                 : nullptr;
    if (object != nullptr && list == nullptr)
        RaiseError(in, kErrorBadArgument);  // an object without its engine data or its world
    L3DPoint* vertex = engine != nullptr ? engine->CreatePoint(v[0], v[1], v[2], v[3], v[4]) : nullptr;
    if (vertex == nullptr)
        RaiseError(in, kErrorOutOfMemory);
    // Under an Object the vertex joins the object's point list, which then holds it. Under a World
    // or a Polygon the vertex is free, and this object owns it until a polygon takes it, which
    // Unbind detects through useByte.
    if (list != nullptr) {
        list->AddExistingPoint(vertex);
    } else {
        m_ownsVertex = true;
    }
    Bind(world, vertex);
    AssignInstanceNumber();
    world->RefreshViews();
}

void CIPoint3D::Destroy(int32_t) {
    // Release only lets go of the vertex: collection never changes a mesh.
    // (The engine tells this object when it frees the vertex, so m_vertex
    // is never stale, even while everything is released.)
    Unbind();
    m_worldRef.Clear();
    UnlinkFromClassList();
    // The destructor runs Unbind again during delete this; since m_vertex is already null, that
    // call returns at once.
    delete this;
}

int32_t CIPoint3D::OnObjectDeleted(CIBaseClassImpl* object) {
    // Only the deletion of this point's own world matters here. Unbind runs while the reference
    // still names the world, and then the reference is cleared so GetWorld answers null.
    if (object != nullptr && object == GetWorld()) {
        Unbind();
        m_worldRef.Clear();
    }
    return 0;
}

// The engine calls this as it frees the vertex. Clearing m_ownsVertex keeps Unbind from freeing
// the vertex a second time. The wrapper is then passed to DeleteWrapperOfFreedData together with
// the count of member calls in progress.
void CIPoint3D::PointDestroyed(L3DPoint* point) {
    if (point != m_vertex)
        return;
    m_vertex = nullptr;
    m_ownsVertex = false;
    DeleteWrapperOfFreedData(this, m_activeCalls);
}

void CIPoint3D::CallMember(int32_t memberId) {
    static const CDispatchEntry<CIPoint3D> kHandlers[] = {
        TW_MEMBER(Point3D, GetX),        TW_MEMBER(Point3D, GetY),        TW_MEMBER(Point3D, GetZ),
        TW_MEMBER(Point3D, SetX),        TW_MEMBER(Point3D, SetY),        TW_MEMBER(Point3D, SetZ),
        TW_MEMBER(Point3D, GetXNormal),  TW_MEMBER(Point3D, GetYNormal),  TW_MEMBER(Point3D, GetZNormal),
        TW_MEMBER(Point3D, SetXNormal),  TW_MEMBER(Point3D, SetYNormal),  TW_MEMBER(Point3D, SetZNormal),
        TW_MEMBER(Point3D, GetMaterial), TW_MEMBER(Point3D, SetU),        TW_MEMBER(Point3D, SetV),
        TW_MEMBER(Point3D, GetU),        TW_MEMBER(Point3D, GetV),        TW_MEMBER(Point3D, GetIndex),
    };
    // Counts the member calls in progress: the count goes up on entry and the destructor lowers it
    // when the dispatch returns, so a PointDestroyed during a member call sees a non-zero
    // m_activeCalls.
    struct Active {
        int32_t& calls;
        ~Active() { --calls; }
    } active{++m_activeCalls};
    DispatchMember(this, kHandlers, memberId);
}

int32_t CIPoint3D::Get(const float* field) {
    // The field is read only while a vertex is present; the getters below pass null when there is
    // none.
    Result(m_interpretor)->SetDouble(m_vertex != nullptr ? *field : 0.0f);
    return 0;
}

int32_t CIPoint3D::Set(float* field) {
    const double d = GetArgDouble(m_interpretor, 0);
    // With no vertex or an omitted argument, the field and the views stay as they are.
    if (m_vertex == nullptr || d == kArgDefaultDouble)
        return 0;
    *field = ToStoredFloat(d);
    if (CIWorld* world = GetWorld())
        world->RefreshViews();
    return 0;
}

// The fields are only read through m_vertex once it is known to be there.
#define TW_POINT_FIELD(Getter, Setter, field)                            \
    int32_t CIPoint3D::Getter() { return m_vertex != nullptr ? Get(&m_vertex->field) : Get(nullptr); } \
    int32_t CIPoint3D::Setter() { return m_vertex != nullptr ? Set(&m_vertex->field) : 0; }
// Each line defines one getter and setter pair over a vertex field: the position in local, and the
// normals and u, v through Cold().
TW_POINT_FIELD(GetX, SetX, local[0])
TW_POINT_FIELD(GetY, SetY, local[1])
TW_POINT_FIELD(GetZ, SetZ, local[2])
TW_POINT_FIELD(GetXNormal, SetXNormal, Cold().normal[0])
TW_POINT_FIELD(GetYNormal, SetYNormal, Cold().normal[1])
TW_POINT_FIELD(GetZNormal, SetZNormal, Cold().normal[2])
TW_POINT_FIELD(GetU, SetU, Cold().u)
TW_POINT_FIELD(GetV, SetV, Cold().v)
#undef TW_POINT_FIELD

int32_t CIPoint3D::GetMaterial() {
    // A point outside any world has no material to wrap.
    CIWorld* world = GetWorld();
    // Wraps null when the point has lost its vertex or its world.
    CIMaterial::ReturnWrapped(m_interpretor, world,
                              m_vertex != nullptr && world != nullptr ? m_vertex->GetMaterial() : nullptr);
    return 0;
}

int32_t CIPoint3D::GetIndex() {
    CInterpretor* in = m_interpretor;
    // The argument names the container to search: an Object's point list or a Polygon's points.
    // Any other class, a missing argument or a point without a vertex raises a bad-argument error.
    CIBaseClassImpl* of = ObjectArgumentOrNull(in, 0);
    if (m_vertex == nullptr || of == nullptr)
        RaiseError(in, kErrorBadArgument);
    int32_t index = -1;
    if (of->m_classId == kClassObject) {
        auto* object = dynamic_cast<CIObject*>(of);
        LBasePoint* list = object != nullptr && object->GetEngineObject() != nullptr
                               ? object->GetEngineObject()->GetPoints()
                               : nullptr;
        // Gives -1 when the object has no engine data or no point list; otherwise gives whatever
        // IndexOf answers.
        index = list != nullptr ? list->IndexOf(m_vertex) : -1;
    } else if (of->m_classId == kClassPolygon) {
        LPolygon* engine = static_cast<CIPolygon*>(of)->GetEnginePolygon();
        // Gives -1 when the polygon has lost its engine polygon.
        index = engine != nullptr ? engine->IndexOfPoint(m_vertex) : -1;
    } else {
        RaiseError(in, kErrorBadArgument);
    }
    Result(in)->SetInt(index);
    return 0;
}
