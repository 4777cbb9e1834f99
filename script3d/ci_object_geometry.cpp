// Object members over the mesh of the current frame: polygons and their
// points, free vertices, render switches, the box, scale, shadows and
// materials.
#include "engine3d/material.h"
#include "engine3d/object.h"
#include "engine3d/point.h"
#include "engine3d/polygon.h"
#include "engine3d/vec3.h"
#include "engine3d/world.h"
#include "script3d/ci_object.h"
#include "script3d/ci_texture.h"
#include "script3d/ci_world.h"
#include "script3d/object_links.h"
#include "script3d/point_sources.h"

#include <cstdint>

namespace {

// These make the script wrappers for a polygon and a vertex and are set by
// SetObjectGeometryWrappers. While they are null, GetPolygon and GetPoint leave the result unset.
PolygonWrapper g_polygonWrapper = nullptr;
VertexWrapper g_vertexWrapper = nullptr;

// The interface an argument object offers, when it is of the class.
template <class T>
T* ArgAs(CIBaseClassImpl* object, uint32_t classId) {
    // The class id is checked before the dynamic_cast, so an object of another class gives null
    // even if it offers the interface.
    return object != nullptr && object->m_classId == classId ? dynamic_cast<T*>(object) : nullptr;
}

// A polygon made for a member, destroyed with its vertex uses unless kept.
class NewPolygon {
public:
    NewPolygon(L3DWorld* world, LPolygon* polygon) : m_world(world), m_polygon(polygon) {}
    NewPolygon(const NewPolygon&) = delete;
    NewPolygon& operator=(const NewPolygon&) = delete;
    // Unless Keep was called, the destructor drops the polygon's point uses and then has the world
    // delete it, so a polygon the object did not take is not left behind.
    ~NewPolygon() {
        if (m_polygon == nullptr)
            return;
        m_polygon->RemovePointAt(-1);
        m_world->DeletePolygon(m_polygon);
    }
    LPolygon* Get() const { return m_polygon; }
    // Keep is called once the object has taken the polygon; after that the destructor does
    // nothing.
    void Keep() { m_polygon = nullptr; }

private:
    L3DWorld* m_world;
    LPolygon* m_polygon;
};

// Vertex sharing off while vertices are appended: each given point is a
// vertex of its own, and nothing searches the list for an equal one.
class SharingOff {
public:
    // Sharing is turned off only if it was on. A null list, or one without sharing, is left alone,
    // and the destructor turns back on only what was turned off.
    explicit SharingOff(LBasePoint* points) : m_points(points), m_was(points != nullptr && points->IsSharing()) {
        if (m_was)
            m_points->DisableSharing();
    }
    SharingOff(const SharingOff&) = delete;
    SharingOff& operator=(const SharingOff&) = delete;
    ~SharingOff() {
        if (m_was)
            m_points->EnableSharing();
    }

private:
    LBasePoint* m_points;
    bool m_was;
};
}  // namespace

// The wrapper makers are installed from outside; a later call replaces both.
void SetObjectGeometryWrappers(PolygonWrapper polygons, VertexWrapper vertices) {
    g_polygonWrapper = polygons;
    g_vertexWrapper = vertices;
}
PolygonWrapper GetPolygonWrapper() { return g_polygonWrapper; }
VertexWrapper GetVertexWrapper() { return g_vertexWrapper; }

// ---- polygons ----

int64_t CIObject::CountPointArgs(int32_t index) {
    // This counts the point arguments from index on before anything changes, raising the given
    // error for a point of another world.
    return CountPointSources(m_interpretor, index, m_world, kErrorPointOtherWorld);
}

void CIObject::AppendPointArgs(LPolygon* polygon, int32_t index) {
    LBasePoint* list = m_object->GetPoints();
    // A SharingOff is made for each new point inside the lambda, so sharing is back on between
    // points and after the last one.
    ForEachPointSource(
        m_interpretor, index,
        // An existing vertex: counted once more where it is listed.
        [&](L3DPoint* vertex) { return polygon->AddPoint(vertex); },
        [&](const float* v) {
            SharingOff off(list);
            return polygon->AddNewPoint(v[0], v[1], v[2], v[3], v[4]);
        });
}

// Vertex normals come first, then the box, then the views. RemovePolygon and SetPolygon both end
// with this.
void CIObject::GeometryChanged() {
    m_object->ComputeVertexNormals(nullptr, nullptr);
    m_object->RefreshBox(1);
    LocationChanged();
}

int32_t CIObject::AddPolygon() {
    L3DWorld* world = m_object->GetWorld();
    // The polygon is made through the world. The NewPolygon guard deletes it on any return before
    // the object takes it, including Answer(-1) for a rejected shape.
    LPolygon* made = world != nullptr ? world->CreatePolygon(m_object, 4, nullptr) : nullptr;
    if (made == nullptr)
        RaiseError(m_interpretor, kErrorOutOfMemory);
    NewPolygon polygon(world, made);
    // The points are counted before any is appended, so a list longer than the polygon can hold
    // raises while the polygon is still empty.
    if (CountPointArgs(0) > made->GetMaxPoints())
        RaiseError(m_interpretor, kErrorPolygonFull);
    AppendPointArgs(made, 0);
    // A polygon whose points set no material gets the world's default material.
    if (made->material == nullptr)
        made->SetMaterial(world->GetDefaultMaterial());
    if (m_object->AddNewPolygon(made) != 0)
        return Answer(-1);  // not a triangle or quad
    polygon.Keep();
    // The new polygon is the last one, so its index is the count minus one; a third polygon
    // answers 2.
    const int32_t index = m_object->GetNPolygons(0) - 1;
    LocationChanged();
    return Answer(index);
}

int32_t CIObject::RemovePolygon() {
    const int32_t id = GetArgInt(m_interpretor, 0);
    // An absent id or -1 removes every polygon by taking polygon 0 until none is left. An unknown
    // id removes nothing, but GeometryChanged still runs.
    if (id == kArgDefaultInt || id == -1) {
        while (LPolygon* first = m_object->GetPolygon(0))
            m_object->RemovePolygon(first, 1);
    } else if (LPolygon* polygon = m_object->GetPolygon(id)) {
        m_object->RemovePolygon(polygon, 1);
    }
    GeometryChanged();
    return 0;
}

int32_t CIObject::SetPolygon() {
    CInterpretor* in = m_interpretor;
    LPolygon* polygon = IsArgDefault(in, 0) ? nullptr : m_object->GetPolygon(GetArgInt(in, 0));
    if (polygon == nullptr)
        RaiseError(in, kErrorNoSuchPolygon);
    // This check runs before RemovePointAt clears the old points, so a list that is too long
    // leaves the polygon as it was.
    if (CountPointArgs(1) > polygon->GetMaxPoints())
        RaiseError(in, kErrorPolygonFull);
    polygon->RemovePointAt(-1);
    AppendPointArgs(polygon, 1);
    // The polygon's planes are redone for its new points before the object's normals and box are.
    polygon->ComputePlanes(0);
    GeometryChanged();
    return 0;
}

int32_t CIObject::GetNPolygons() { return Answer(m_object->GetNPolygons(0)); }
int32_t CIObject::GetNPoints() { return Answer(m_object->GetNPoints(0)); }

int32_t CIObject::GetPolygon() {
    CInterpretor* in = m_interpretor;
    LPolygon* polygon = IsArgDefault(in, 0) ? nullptr : m_object->GetPolygon(GetArgInt(in, 0));
    if (polygon == nullptr)
        RaiseError(in, kErrorNoSuchPolygon);
    CIBaseClassImpl* wrapper = g_polygonWrapper != nullptr ? g_polygonWrapper(in, this, polygon) : nullptr;
    if (wrapper != nullptr)
        Result(in)->SetObject(wrapper, 0);
    return 0;
}

// ---- free vertices ----

namespace {
L3DPoint* VertexArg(CInterpretor* in, L3DObject* object) {
    LBasePoint* points = object->GetPoints();
    // A null point list, as for a frame past the object's frames, or an unknown index raises no
    // such point.
    L3DPoint* vertex = points != nullptr && !IsArgDefault(in, 0) ? points->GetPoint(GetArgInt(in, 0)) : nullptr;
    if (vertex == nullptr)
        RaiseError(in, kErrorNoSuchPoint);
    return vertex;
}
}  // namespace

int32_t CIObject::GetPoint() {
    L3DPoint* vertex = VertexArg(m_interpretor, m_object);
    CIBaseClassImpl* wrapper = g_vertexWrapper != nullptr ? g_vertexWrapper(m_interpretor, this, vertex) : nullptr;
    if (wrapper != nullptr)
        Result(m_interpretor)->SetObject(wrapper, 0);
    return 0;
}

int32_t CIObject::RemovePoint() {
    // VertexArg has already checked that the point list exists.
    m_object->GetPoints()->RemovePoint(VertexArg(m_interpretor, m_object));
    LocationChanged();
    return 0;
}

int32_t CIObject::AddPoint() {
    CInterpretor* in = m_interpretor;
    const int32_t count = GetArgCount(in);
    // At most six arguments are taken: an optional leading object and five numbers.
    if (count > 6)
        RaiseError(in, kErrorBadArgument);
    // x, y, z, u, v from the first argument; the creation form's leading
    // object (a Point3D's parent) is passed over. Absent numbers are 0.
    const int32_t first = count > 0 && GetArg(in, 0)->GetTag() == CValue::kObject ? 1 : 0;
    float v[5] = {0, 0, 0, 0, 0};
    for (int32_t i = 0; i < 5 && first + i < count; ++i) {
        const double d = GetArgDouble(in, first + i);
        v[i] = d == kArgDefaultDouble ? 0.0f : ToStoredFloat(d);
    }
    // A definition may show a frame past the object's frames: no vertices.
    LBasePoint* points = m_object->GetPoints();
    if (points == nullptr)
        return Answer(-1);
    L3DPoint* vertex = nullptr;
    {
        // Sharing is off only for this call, so the point is added as a vertex of its own, and the
        // count minus one is answered as its index.
        SharingOff off(points);
        vertex = points->AddPoint(v[0], v[1], v[2], v[3], v[4]);
    }
    if (vertex == nullptr)
        RaiseError(in, kErrorOutOfMemory);
    LocationChanged();
    return Answer(points->GetCount() - 1);
}

// ---- render switches, box, scale ----

int32_t CIObject::Switched() {
    // Every render switch ends here so the views see the change; SetStatic does not come through
    // here.
    LocationChanged();
    return 0;
}

// FlagArg turns any non-zero argument into 1, so SetGouraud(5) sets the flag to 1.
int32_t CIObject::SetGouraud() { m_object->SetGouraud(FlagArg()); return Switched(); }
int32_t CIObject::SetLambert() { m_object->SetLambert(FlagArg()); return Switched(); }
int32_t CIObject::SetWireFrame() { m_object->SetWireFrame(FlagArg()); return Switched(); }
int32_t CIObject::SetFlat() { m_object->SetFlat(FlagArg()); return Switched(); }
int32_t CIObject::SetMapped() { m_object->SetMapped(FlagArg()); return Switched(); }
int32_t CIObject::IsGouraud() { return Answer(m_object->IsGouraud()); }
int32_t CIObject::IsLambert() { return Answer(m_object->IsLambert()); }
int32_t CIObject::IsWireFrame() { return Answer(m_object->IsWireFrame()); }
int32_t CIObject::IsFlat() { return Answer(m_object->IsFlat()); }
int32_t CIObject::IsMapped() { return Answer(m_object->IsMapped()); }

int32_t CIObject::SetStatic() {
    m_object->MarkStatic();
    return 0;
}

int32_t CIObject::GetWidth() {
    Result(m_interpretor)->SetDouble(m_object->GetBoxSizeX());
    return 0;
}
int32_t CIObject::GetHeight() {
    Result(m_interpretor)->SetDouble(m_object->GetBoxSizeY());
    return 0;
}
int32_t CIObject::GetDepth() {
    Result(m_interpretor)->SetDouble(m_object->GetBoxSizeZ());
    return 0;
}

int32_t CIObject::HideBox() {
    m_object->ShowBox(0, 0);
    LocationChanged();
    return 0;
}
int32_t CIObject::ShowBox() {
    m_object->ShowBox(1, 0);
    LocationChanged();
    return 0;
}
int32_t CIObject::IsBoxVisible() { return Answer(m_object->IsBoxVisible()); }

int32_t CIObject::Scale() {
    CInterpretor* in = m_interpretor;
    const auto factor = [&](int32_t i) {
        const double d = GetArgDouble(in, i);
        return d == kArgDefaultDouble ? 1.0f : ToStoredFloat(d);
    };
    // A single argument goes to Scale. Otherwise MultiplyScale gets three factors, with a default
    // one counting as 1, so (2, default, 3) gives 2, 1, 3.
    if (GetArgCount(in) == 1)
        m_object->Scale(factor(0));
    else
        m_object->MultiplyScale(factor(0), factor(1), factor(2));
    LocationChanged();
    return 0;
}

// ---- shadows ----

int32_t CIObject::SetShadowMode() {
    const int32_t mode = GetArgInt(m_interpretor, 0);
    // Each mode turns the other kind of shadow off before turning its own on. The stored mode then
    // decides what EnableShadow switches.
    if (mode == kShadowTrue) {
        if (m_object->GetObjectFlags() & L3DObject::kFlagShadow)
            m_object->EnableShadow(0);
        m_object->SetTrueShadow(1);
    } else if (mode == kShadowTextured) {
        if (m_object->IsTrueShadow())
            m_object->SetTrueShadow(0);
        m_object->EnableShadow(1);
    } else {
        RaiseError(m_interpretor, kErrorBadArgument);
    }
    m_shadowMode = static_cast<uint32_t>(mode);
    LocationChanged();
    return 0;
}

int32_t CIObject::GetShadowMode() { return Answer(static_cast<int32_t>(m_shadowMode)); }

int32_t CIObject::EnableShadow() {
    int32_t on = GetArgInt(m_interpretor, 0);
    // An argument at its default value means on; only 0 and 1 pass.
    if (on == kArgDefaultInt)
        on = 1;
    if (on != 0 && on != 1)
        RaiseError(m_interpretor, kErrorBadArgument);
    if (m_shadowMode == kShadowTrue)
        m_object->SetTrueShadow(on);
    else
        m_object->EnableShadow(on);
    LocationChanged();
    return 0;
}

int32_t CIObject::SetShadowTextureSize() {
    int32_t width = 0, height = 0;
    // The current size is read first, so a dimension left at its default value keeps its value: a
    // width of 128 with a default height changes only the width.
    m_object->GetShadowSize(&width, &height);
    const double w = GetArgDouble(m_interpretor, 0), h = GetArgDouble(m_interpretor, 1);
    m_object->SetShadowSize(w == kArgDefaultDouble ? float(width) : ToStoredFloat(w),
                            h == kArgDefaultDouble ? float(height) : ToStoredFloat(h));
    LocationChanged();
    return 0;
}

int32_t CIObject::GetShadowTextureWidth() {
    int32_t width = 0;
    m_object->GetShadowSize(&width, nullptr);
    return Answer(width);
}

int32_t CIObject::GetShadowTextureHeight() {
    int32_t height = 0;
    m_object->GetShadowSize(nullptr, &height);
    return Answer(height);
}

// The shadow quad's texture: a Texture of this object's world.
int32_t CIObject::SetShadowTexture() {
    auto* texture = dynamic_cast<CITexture*>(ObjectArgumentOrNull(m_interpretor, 0));
    // The class id is checked after the cast. A null argument, a non-texture, a texture of another
    // world or one without an engine texture raises an error.
    if (texture == nullptr || texture->m_classId != kClassTexture)
        RaiseError(m_interpretor, kErrorNotTexture);
    if (texture->GetWorld() == nullptr || static_cast<CILocationWorld*>(texture->GetWorld()) != m_world ||
        texture->GetEngineTexture() == nullptr)
        RaiseError(m_interpretor, kErrorShadowTextureOtherWorld);
    m_object->SetShadowTexture(texture->GetEngineTexture());
    LocationChanged();
    return 0;
}

int32_t CIObject::GetShadowTexture() {
    CIWorld* world = dynamic_cast<CIWorld*>(m_world);
    LTexture* texture = m_object->GetShadowTexture();
    // The answer is 0 when there is no shadow texture or the world is not a script World.
    if (world == nullptr || texture == nullptr)
        return Answer(0);
    CITexture::ReturnWrapped(m_interpretor, world, texture);
    return 0;
}

// ---- materials ----

LMaterial* CIObject::MaterialArg(int32_t i) {
    auto* material = ArgAs<IScriptMaterial>(ObjectArgumentOrNull(m_interpretor, i), kClassMaterial);
    // The material must belong to this object's world and have an engine material.
    if (material == nullptr || material->GetMaterialWorld() != m_world || material->GetEngineMaterial() == nullptr)
        RaiseError(m_interpretor, kErrorNotMaterialOfWorld);
    return material->GetEngineMaterial();
}

int32_t CIObject::ReplacePolygonMaterial() {
    LMaterial* material = MaterialArg(0);
    // Without a second argument the id is -1, the same value that ReplaceMaterial and
    // ApplyMaterial pass. The answer is 1 when SetPolygonMaterial returns 0, and 0 otherwise.
    const int32_t id = GetArgCount(m_interpretor) < 2 || IsArgDefault(m_interpretor, 1) ? -1 : GetArgInt(m_interpretor, 1);
    const int32_t failed = m_object->SetPolygonMaterial(id, material);
    LocationChanged();
    return Answer(failed == 0 ? 1 : 0);
}

int32_t CIObject::ReplaceMaterial() {
    LMaterial* from = MaterialArg(0);
    // With one material it is set through SetPolygonMaterial(-1). With two, the first material is
    // replaced by the second.
    if (GetArgCount(m_interpretor) < 2 || IsArgDefault(m_interpretor, 1))
        m_object->SetPolygonMaterial(-1, from);
    else
        m_object->ReplaceMaterial(from, MaterialArg(1));
    LocationChanged();
    return 0;
}

int32_t CIObject::ApplyMaterial() {
    LMaterial* material = MaterialArg(0);
    const int32_t mode = GetArgInt(m_interpretor, 1);
    // A mode at its default value, or 1, recomputes vertex normals and then environment-map
    // coordinates before the material is set. Any other mode only sets the material.
    if (mode == kArgDefaultInt || mode == 1) {
        m_object->ComputeVertexNormals(nullptr, nullptr);
        m_object->ComputeEnvMapCoords();
    }
    m_object->SetPolygonMaterial(-1, material);
    LocationChanged();
    return 0;
}
