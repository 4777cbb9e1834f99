/*
 * Computes vertex lighting for a world from point lights and one ambient light. Each L3DLight
 * keeps a cubic range box; Relight collects the objects whose boxes meet it and registers the
 * light with each, or with the world cluster when none is reached, and Unlight undoes that.
 * LBaseLight owns the lights in an all list and a fixed or movable list, plus colour records
 * shared by use count. L3DLightAmbiant gives each vertex a base colour from its normal and the
 * ambient direction; point lights then blend over it, and the result is packed into device
 * vertices and Lambert polygon colours.
 */
#include "engine3d/lights.h"

#include "engine3d/base_cluster.h"
#include "engine3d/camera.h"
#include "engine3d/chunk_stream.h"
#include "engine3d/element_walks.h"
#include "engine3d/marker_material.h"
#include "engine3d/material.h"
#include "engine3d/name_text.h"
#include "engine3d/point.h"
#include "engine3d/polygon.h"
#include "engine3d/world.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {

// Passing this to SetParameters or SetColor leaves that value unchanged.
constexpr int32_t kKeepValue = -99999;

int32_t ClampByte(int32_t v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }
int32_t ClampNight(int32_t v) { return v < 0 ? 0 : (v > 100 ? 100 : v); }
// Rounding happens before clamping: 255.6 gives 256 and then 255, and -0.4 gives 0.
uint8_t RoundByte(float v) { return uint8_t(ClampByte(int32_t(std::lround(v)))); }

// The world extent of an object's box (its position without a box).
void ObjectExtent(L3DObject* object, float* low, float* high) {
    // The transform is updated first so ToWorld maps the box points with the object's current
    // placement.
    object->ComputeTransform();
    L3DObject* box = object->GetBox();
    LBasePoint* corners = box ? box->GetPoints() : nullptr;
    // A box with fewer than eight points counts as no box. The extent then comes from points 3 and
    // 5 alone, ordered per axis.
    if (!corners || corners->GetCount() < 8) {
        for (int a = 0; a < 3; ++a) low[a] = high[a] = object->GetPosition()[a];
        return;
    }
    float p[3], q[3];
    object->ToWorld(corners->GetPoint(3)->local, p);
    object->ToWorld(corners->GetPoint(5)->local, q);
    for (int a = 0; a < 3; ++a) {
        low[a] = std::fmin(p[a], q[a]);
        high[a] = std::fmax(p[a], q[a]);
    }
}

bool BoxesMeet(const float* lowA, const float* highA, const float* lowB, const float* highB) {
    // The test is inclusive on each axis. It is written negated, so a NaN coordinate makes the
    // boxes not meet.
    for (int a = 0; a < 3; ++a)
        if (!(lowA[a] <= highB[a] && lowB[a] <= highA[a])) return false;
    return true;
}

// The objects whose boxes meet [low, high], at most `capacity`: the octree's
// nodes first, then the world's top-level objects.
int32_t CollectLitObjects(L3DWorld* world, const float* low, const float* high, L3DObject** out, int32_t capacity) {
    LBase3DCluster& cluster = world->GetBaseCluster();
    // Octree nodes fill the array first. Top-level objects only get the room left, so at capacity
    // later objects are not collected.
    int32_t n = cluster.CollectOctreeNodes(out, capacity, low, high);
    for (LDataNode* node = cluster.GetObjectList().GetHead(); node && n < capacity; node = node->next) {
        auto* object = static_cast<L3DObject*>(node->value);
        float a[3], b[3];
        ObjectExtent(object, a, b);
        if (BoxesMeet(a, b, low, high)) out[n++] = object;
    }
    return n;
}

template <typename F>
void ForEachVertex(L3DObject* object, F f) {
    LBasePoint* points = object->GetPoints();
    if (!points) return;
    for (int32_t i = 0; i < points->GetCount(); ++i) f(points->GetPoint(i));
}

// Lambert shading: each polygon's one colour is the mean of its vertices'.
void LightPolygons(L3DObject* object) {
    if (!object->IsLambert()) return;
    LDataLink* polygons = object->GetPolygonList();
    for (LDataNode* n = polygons ? polygons->GetHead() : nullptr; n; n = n->next) {
        auto* polygon = static_cast<LPolygon*>(n->value);
        // Polygons without points are skipped, which keeps the mean from dividing by zero.
        if (polygon->count == 0) continue;
        for (int c = 0; c < 4; ++c) {
            int32_t sum = 0;
            for (int i = 0; i < polygon->count; ++i) sum += polygon->points[i]->Cold().colour[c];
            // The integer mean truncates: two vertices of 10 and 11 give 10.
            polygon->litColour[c] = uint8_t(sum / polygon->count);
        }
    }
}

}  // namespace

void PackVertexColour(L3DPoint* vertex) {
    // Only vertices with a device copy get the packed colour.
    if (LDeviceVertex* device = vertex->GetDevice()) device->diffuse = LDeviceVertex::DiffuseOf(vertex->Cold().colour);
}

// ---- L3DLight -------------------------------------------------------------------

L3DLight::L3DLight(L3DWorld* world, int32_t kind, const L3DLocation* location, int32_t radius, int32_t intensity,
                   LColourRecord* record, LCLBKObject* callback)
    : L3DObject("Light", world, callback), m_record(record) {
    SetKind(kKindLight);
    InitFlags();
    m_intensity = uint8_t(ClampByte(intensity));
    m_radius = radius;
    if (location) {
        for (int i = 0; i < 3; ++i) m_position[i] = location->GetPosition()[i], m_angles[i] = location->GetAngles()[i];
    }
    // Angles and matrix are set up before the marker, whose points are placed through this light's
    // transform.
    ComputeSinCos();
    BuildMatrix(0);
    BuildMarker();
    if (kind == kFixed) objectFlags &= ~uint32_t(kFlagMovable);  // fixed from now on
    // The flag is set only after placement, so Relight and Moved do nothing for calls made earlier
    // in construction.
    m_constructed = true;
    SetFlag(kFlagPositionChanged | kFlagAnglesChanged, 1);
    ComputeTransform();
    ComputeRangeBox();
    Relight();
}

L3DLight::~L3DLight() { Unlight(); }

LBaseLight* L3DLight::List() const {
    L3DWorld* world = GetWorld();
    return world ? &world->GetLightList() : nullptr;
}

void L3DLight::ComputeRangeBox() {
    const float r = float(m_radius);
    for (int a = 0; a < 3; ++a) {
        // The range is a cube of side twice the radius around the position: position 0 and radius
        // 100 give -100..100 on each axis. Apply measures distance from the same centre.
        m_rangeCentre[a] = m_position[a];
        m_rangeMin[a] = m_position[a] - r;
        m_rangeMax[a] = m_position[a] + r;
    }
}

void L3DLight::MarkLit() {
    for (int32_t i = 0; i < m_litCount; ++i) {
        // Which of the two marks each lit object gets depends only on whether this light is
        // movable.
        if (IsMovable())
            m_lit[i]->SetFlagBit1();
        else
            m_lit[i]->SetFlagBit2();
    }
}

void L3DLight::Relight() {
    // Unregistering first means repeated Relight calls never register the light twice with an
    // object.
    Unlight();
    L3DWorld* world = GetWorld();
    if (!world || !m_constructed) return;
    ++world->GetLightList().counts.relights;
    // At most kMaxLit objects are kept, and the count is stored in a byte.
    m_litCount = uint8_t(CollectLitObjects(world, m_rangeMin, m_rangeMax, m_lit, kMaxLit));
    LBase3DCluster& cluster = world->GetBaseCluster();
    const bool movable = IsMovable() != 0;
    // A light that reaches no object registers with the world cluster instead. m_inCluster records
    // this so Unlight removes it there.
    if (m_litCount == 0) {
        if (movable)
            cluster.AddLightB(this);
        else
            cluster.AddLightA(this);
        m_inCluster = true;
        return;
    }
    for (int32_t i = 0; i < m_litCount; ++i) {
        if (movable)
            m_lit[i]->AddLightB(this);
        else
            m_lit[i]->AddLightA(this);
    }
    MarkLit();
}

void L3DLight::Unlight() {
    L3DWorld* world = GetWorld();
    // The light is removed from both lists whatever its current kind, so which list it joined need
    // not be recorded.
    if (m_inCluster && world) {
        world->GetBaseCluster().RemoveLightA(this);
        world->GetBaseCluster().RemoveLightB(this);
    }
    m_inCluster = false;
    for (int32_t i = 0; i < m_litCount; ++i) {
        m_lit[i]->RemoveLightA(this);
        m_lit[i]->RemoveLightB(this);
    }
    // Marking runs before the count is cleared, so objects lit until now are flagged for the
    // change.
    MarkLit();
    m_litCount = 0;
}

void L3DLight::ForgetObject(const L3DObject* object) {
    int32_t k = 0;
    // Compaction happens in place and keeps the order of the remaining objects.
    for (int32_t i = 0; i < m_litCount; ++i)
        if (m_lit[i] != object) m_lit[k++] = m_lit[i];
    m_litCount = uint8_t(k);
}

void L3DLight::SetParameters(int32_t radius, int32_t intensity, int32_t visible) {
    // level 1 means only the intensity changed, so lit objects are just marked. level 2 means the
    // radius changed, so the marker, range and lit set are rebuilt. A fixed light's radius never
    // changes here.
    int level = 0;
    if (intensity != kKeepValue) {
        m_intensity = uint8_t(ClampByte(intensity));
        level = 1;
    }
    if (IsMovable() && radius != kKeepValue) {
        m_radius = radius;
        BuildMarker();
        level = 2;
    }
    // Show relights and Hide unlights by themselves. A level 2 change then relights again with the
    // new range.
    if (visible)
        Show();
    else
        Hide(0);
    if (level == 2) {
        ComputeRangeBox();
        Relight();
    } else if (level == 1) {
        MarkLit();
    }
}

void L3DLight::SetColor(uint32_t colour) {
    // The colour is compared and stored as its low 24 bits, and setting the current colour does
    // nothing.
    if (colour == uint32_t(kKeepValue) || (m_record && m_record->colour == (colour & 0xFFFFFFu))) return;
    LBaseLight* list = List();
    LColourRecord* record = list ? list->AcquireColour(colour & 0xFFFFFFu) : nullptr;
    // AcquireColour has already counted this light as a user of the new record.
    if (!record) return;
    if (m_record) --m_record->users;  // the old record stays listed
    m_record = record;
    if (L3DWorld* world = GetWorld()) world->RefreshCameras();
    MarkLit();
}

void L3DLight::Apply(const L3DPoint* vertex, uint8_t* colour) const {
    // A hidden light, a radius of zero or less, or a missing colour record leaves the colour
    // unchanged.
    if ((objectFlags & kFlagHidden) || m_radius <= 0 || !m_record) return;
    const float* p = vertex->world;
    for (int a = 0; a < 3; ++a)
        if (!(m_rangeMin[a] <= p[a] && p[a] <= m_rangeMax[a])) return;
    const float dx = p[0] - m_rangeCentre[0], dy = p[1] - m_rangeCentre[1], dz = p[2] - m_rangeCentre[2];
    const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
    const float radius = float(m_radius);
    if (d > radius) return;
    // 0.00390625 is 1/256. At d 50, radius 100 and intensity 255, f is 0.5·255/256 ≈ 0.498, so a
    // light red of 200 over a vertex red of 100 gives about 150.
    const float f = (1.0f - d / radius) * float(m_intensity) * 0.00390625f;
    const int32_t light[3] = {m_record->red, m_record->green, m_record->blue};
    for (int c = 0; c < 3; ++c) colour[c] = RoundByte(float(light[c]) * f + float(colour[c]) * (1.0f - f));
    // The fourth channel gains f·256, about 127 in that example, and is capped at 255.
    const long brightness = std::lround(float(colour[3]) + f * 256.0f);
    colour[3] = uint8_t(brightness >= 256 ? 255 : brightness);
}

void L3DLight::BuildMarker() {
    L3DWorld* world = GetWorld();
    L3DObject* box = GetBox();
    if (!world || !box) return;
    box->DeleteBase(kAllFrames, 1);
    box->AddBase();
    const float radius = float(m_radius);
    float s = radius * 0.05f;
    // The negated test also catches NaN. The half-size is 5% of the radius but at least 10: radius
    // 100 gives 10 and radius 1000 gives 50.
    if (!(s >= 10.0f)) s = 10.0f;
    const float h = s * 0.5f;
    // Point 3 and the two tip points sit at -radius on z, so the marker's length shows the light's
    // reach.
    const float points[8][3] = {{-s, 0, 0}, {s, 0, 0},  {0, 0, s},          {0, 0, -radius},
                                {0, s, 0},  {0, -s, 0}, {-h, 0, h - radius}, {h, 0, h - radius}};
    static const int kTriangles[5][3] = {{2, 4, 3}, {2, 5, 3}, {0, 5, 1}, {3, 7, 6}, {0, 4, 1}};
    LBasePoint* list = box->GetPoints();
    if (!list) return;
    L3DPoint* vertex[8];
    list->DisableSharing();
    for (int i = 0; i < 8; ++i) vertex[i] = list->AddPoint(points[i][0], points[i][1], points[i][2], 0, 0);
    list->EnableSharing();
    // All five triangles share one marker material.
    LMaterial* material = MarkerMaterial(world, kMarkerMaterial, 0x00FF00);
    for (const auto& t : kTriangles) {
        LPolygon* polygon = world->CreatePolygon(box, 2, nullptr);
        if (!polygon) continue;
        for (int v : t) polygon->AddPoint(vertex[v]);
        box->AddPolygon(polygon, 1);
        polygon->SetMaterial(material);
    }
    // Every marker point gets its world position once.
    LDefaultCameraView view;
    UpdateTransform(&view);
    UpdateFrame(&view);
    PrepareDraw(&view);
}

void L3DLight::ShowBox(int32_t on, int32_t /*recursive*/) {
    if (on) {
        LBaseLight* list = List();
        // The box is shown only while the light list's show flag is 1. Hiding it is always
        // allowed.
        if (list && list->GetShowFlag() != 1) return;
    }
    L3DObject::ShowBox(on, 0);
}

void L3DLight::Show() {
    L3DObject::Show();
    Relight();
}

void L3DLight::Hide(int32_t /*recursive*/) {
    L3DObject::Hide(0);
    Unlight();
}

L3DObject* L3DLight::Duplicate(const L3DLocation* location) {
    LBaseLight* list = List();
    if (!list) return nullptr;
    // A duplicate is always movable. It sits at the given location or this light's own, and
    // AddLight gives it its own use of the colour record.
    return list->AddLight(kMovable, location ? location : this, m_radius, m_intensity, GetColor(), nullptr);
}

void L3DLight::PositionChanged(int on) {
    L3DObject::PositionChanged(on);
    // Only setting a change bit counts as a move, not clearing one.
    if (on) Moved();
}

void L3DLight::AnglesChanged(int on) {
    L3DObject::AnglesChanged(on);
    if (on) Moved();
}

int L3DLight::Moved() {
    // Clearing the change bits after drawing is not a move; nor is the
    // constructor's own placing.
    if (!IsVisible() || !m_constructed) return 0;
    ComputeTransform();
    ComputeRangeBox();
    Relight();
    L3DWorld* world = GetWorld();
    // The current camera's frame is updated so the moved light shows without waiting for the next
    // full update.
    if (world && world->GetCurrentCamera()) UpdateFrame(world->GetCurrentCamera());
    return 0;
}

void L3DLight::SaveObject(LChunkStream& out, uint32_t /*saveFlags*/) {
    if (!IsSavable()) return;
    // The record is a u16 radius, a u16 intensity, three f32 position values, a u32 colour, the
    // name string, and then the location.
    out.WriteU16(uint32_t(m_radius));
    out.WriteU16(m_intensity);
    out.WriteF32(m_position[0]);
    out.WriteF32(m_position[1]);
    out.WriteF32(m_position[2]);
    out.WriteU32(GetColor());
    char name[256];
    GetName(name, sizeof name);
    out.WriteString(name);
    SaveLocation(out);
}

// ---- LBaseLight -------------------------------------------------------------------

LBaseLight::~LBaseLight() {
    // Lights are deleted before the colour records are freed, since deleting a light lowers its
    // record's user count.
    DeleteLightAt(kDeleteAll);
    while (LDataNode* node = m_records.GetHead()) {
        void* record = node->value;
        m_records.RemoveNode(node, 1);
        FreeAndNull(&record);
    }
}

LColourRecord* LBaseLight::FindColour(uint32_t colour) const {
    for (LDataNode* n = m_records.GetHead(); n; n = n->next)
        if (static_cast<LColourRecord*>(n->value)->colour == colour) return static_cast<LColourRecord*>(n->value);
    return nullptr;
}

LColourRecord* LBaseLight::AcquireColour(uint32_t colour) {
    // The three colour bytes go low byte red, middle green, high byte blue: 0x00FF00 gives green
    // 255. A new record starts at 0 users and is counted below.
    colour &= 0xFFFFFFu;
    LColourRecord* record = FindColour(colour);
    if (!record) {
        if (!AllocRetry(sizeof(LColourRecord), &record)) return nullptr;
        *record = {colour, int32_t(colour & 0xFF), int32_t(colour >> 8 & 0xFF), int32_t(colour >> 16 & 0xFF), this, 0};
        // When the record cannot be listed, it is freed and the lookup fails.
        if (!m_records.InsertAfter(record, nullptr)) {
            FreeAndNull(&record);
            return nullptr;
        }
    }
    ++record->users;
    return record;
}

L3DLight* LBaseLight::AddLight(int32_t kind, const L3DLocation* location, int32_t radius, int32_t intensity,
                               uint32_t colour, LCLBKObject* callback) {
    LColourRecord* record = AcquireColour(colour);
    if (!record) return nullptr;
    auto* light = new L3DLight(m_world, kind, location, radius, intensity, record, callback);
    if (!light) {
        --record->users;
        return nullptr;
    }
    // A light added while the list's show flag is 0 starts hidden.
    if (light->IsVisible() && m_show == 0) light->Hide(0);
    (light->IsMovable() ? m_movable : m_fixed).InsertAfter(light, nullptr);
    m_all.InsertAfter(light, nullptr);
    return light;
}

int32_t LBaseLight::RemoveLightNode(LDataNode* node) {
    if (!node || !node->value) return kAbsent;
    auto* light = static_cast<L3DLight*>(node->value);
    // Each kind list is searched. A node with two or more references only loses one, and the light
    // stays alive and listed in m_all.
    for (LDataLink* kindList : {&m_fixed, &m_movable})
        if (LDataNode* own = kindList->FindNode(light)) {
            if (own->referenceCount >= 2) {
                kindList->RemoveNode(own, 0);  // still shared: one reference less
                return 0;
            }
            kindList->RemoveNode(own, 1);
        }
    m_all.RemoveNode(node, 1);
    if (LColourRecord* record = light->GetColourRecord()) --record->users;
    delete light;
    return 0;
}

int32_t LBaseLight::DeleteLightAt(int32_t index) {
    // The kind lists are emptied first, so each light is deleted exactly once, through m_all.
    if (index == kDeleteAll) {
        while (LDataNode* n = m_movable.GetHead()) m_movable.RemoveNode(n, 1);
        while (LDataNode* n = m_fixed.GetHead()) m_fixed.RemoveNode(n, 1);
        while (LDataNode* n = m_all.GetHead()) {
            auto* light = static_cast<L3DLight*>(n->value);
            m_all.RemoveNode(n, 1);
            if (LColourRecord* record = light->GetColourRecord()) --record->users;
            delete light;
        }
        return 0;
    }
    // A negative index, or one past the end, returns kAbsent.
    LDataNode* node = index >= 0 ? m_all.GetNodeAt(index) : nullptr;
    return node ? RemoveLightNode(node) : kAbsent;
}

int32_t LBaseLight::DeleteLight(L3DLight* light) {
    LDataNode* node = light ? m_all.FindNode(light) : nullptr;
    return node ? RemoveLightNode(node) : kAbsent;
}

L3DLight* LBaseLight::FindByName(const char* name) const {
    return m_all.GetHead() ? FindFromByName(static_cast<L3DLight*>(m_all.GetHead()->value), name) : nullptr;
}

L3DLight* LBaseLight::FindFromByName(L3DLight* light, const char* name) const {
    return FindNamedFrom<L3DLight>(m_all, light, name);
}

L3DLight* LBaseLight::GetAt(int32_t index) { return static_cast<L3DLight*>(m_all.GetValueAt(index)); }

void LBaseLight::TransformMovable(L3DCamera* camera) {
    // Movable lights are retransformed only when the camera's angles changed.
    if (!(camera->GetFlags() & L3DLocation::kFlagAnglesChanged)) return;
    for (LDataNode* n = m_movable.GetHead(); n; n = n->next) static_cast<L3DLight*>(n->value)->UpdateTransform(camera);
}

void LBaseLight::HitTestLights(L3DCamera* camera, const float* point, const float* radius, L3DObject** out) {
    for (LDataLink* list : {&m_movable, &m_fixed})
        for (LDataNode* n = list->GetHead(); n; n = n->next)
            static_cast<L3DLight*>(n->value)->Pick(camera, point, radius, out);
}

void LBaseLight::RelightAll() {
    for (LDataNode* n = m_movable.GetHead(); n; n = n->next) static_cast<L3DLight*>(n->value)->Relight();
    // Fixed lights go through Moved, which skips hidden or unfinished lights and also updates the
    // frame.
    for (LDataNode* n = m_fixed.GetHead(); n; n = n->next) static_cast<L3DLight*>(n->value)->Moved();
}

void LBaseLight::ForgetObject(const L3DObject* object) {
    for (LDataNode* n = m_all.GetHead(); n; n = n->next) static_cast<L3DLight*>(n->value)->ForgetObject(object);
}

int32_t LBaseLight::WriteLightChunk(LChunkStream& out, uint32_t saveFlags) {
    // Only savable lights are counted, because SaveObject writes nothing for the rest, so the
    // header counts match the records.
    const auto savable = [](LDataLink& list) {
        uint32_t count = 0;
        for (LDataNode* n = list.GetHead(); n; n = n->next) count += static_cast<L3DLight*>(n->value)->IsSavable() ? 1 : 0;
        return count;
    };
    const int32_t start = out.BeginChunk(ChunkTag("BLIG"));
    // Movable lights are counted and written first, then fixed ones, in the same order as their
    // records.
    out.WriteU16(savable(m_movable));
    out.WriteU16(savable(m_fixed));
    for (LDataLink* list : {&m_movable, &m_fixed})
        for (LDataNode* n = list->GetHead(); n; n = n->next)
            static_cast<L3DLight*>(n->value)->SaveObject(out, saveFlags);
    return out.EndChunk(start);
}

// ---- L3DLightAmbiant -----------------------------------------------------------------

L3DLightAmbiant::L3DLightAmbiant(L3DWorld* world, const float* direction, int32_t intensity, int32_t night,
                                 uint32_t colour, LCLBKObject* callback)
    : LManageCLBKObject(callback), m_world(world) {
    if (world) SetDiffuseVector(direction);
    m_intensity = ClampByte(intensity);
    // The stored value is 100 minus the night value clamped to 0..100: night 30 is stored as 70,
    // the percentage of the shade that BaseColour keeps.
    m_storedNight = 100 - ClampNight(night);
    // The low byte is red, then green, then blue.
    m_rgb[0] = uint8_t(colour), m_rgb[1] = uint8_t(colour >> 8), m_rgb[2] = uint8_t(colour >> 16);
}

LBaseLight* L3DLightAmbiant::Lights() const { return m_world ? &m_world->GetLightList() : nullptr; }

void L3DLightAmbiant::RequestRelight() {
    if (m_world) m_world->RequestRelight();
}

void L3DLightAmbiant::SetParameters(const float* direction, int32_t intensity, int32_t night) {
    if (direction) SetDiffuseVector(direction);
    SetIntensity(intensity);
    SetNightValue(night);
}

void L3DLightAmbiant::SetIntensity(int32_t intensity) {
    m_intensity = ClampByte(intensity);
    RequestRelight();
}

void L3DLightAmbiant::SetNightValue(int32_t night) {
    m_storedNight = 100 - ClampNight(night);
    RequestRelight();
}

void L3DLightAmbiant::SetColor(uint32_t colour) {
    m_rgb[0] = uint8_t(colour), m_rgb[1] = uint8_t(colour >> 8), m_rgb[2] = uint8_t(colour >> 16);
    RequestRelight();
}

void L3DLightAmbiant::SetDiffuseVector(const float* direction) {
    if (!direction) return;
    // The raw vector is kept for GetDiffuseVector and Save; shading uses the unit copy.
    std::memcpy(m_raw, direction, sizeof m_raw);
    float length = std::sqrt(m_raw[0] * m_raw[0] + m_raw[1] * m_raw[1] + m_raw[2] * m_raw[2]);
    // A zero vector divides by 0.0001 and yields a zero unit vector, so shading then depends on
    // intensity alone.
    if (length == 0.0f) length = 0.0001f;
    for (int a = 0; a < 3; ++a) m_unit[a] = m_raw[a] / length;
    RequestRelight();
}

void L3DLightAmbiant::GetDiffuseVector(float* out) const {
    if (out) std::memcpy(out, m_raw, sizeof m_raw);
}

bool L3DLightAmbiant::BaseColour(L3DPoint* vertex, const float* t) const {
    const float* n = vertex->Cold().normal;
    const float* w = vertex->world;
    // A NaN world position leaves the vertex unchanged and returns false, so callers skip the
    // point lights for it.
    if (std::isnan(w[0]) || std::isnan(w[1]) || std::isnan(w[2])) return false;
    // The normal is rotated by t[0..2], t[4..6] and t[8..10] as rows.
    const float nx = t[0] * n[0] + t[1] * n[1] + t[2] * n[2];
    const float ny = t[4] * n[0] + t[5] * n[1] + t[6] * n[2];
    const float nz = t[8] * n[0] + t[9] * n[1] + t[10] * n[2];
    // With the normal along the unit direction, the dot is 1: intensity 0 gives 255, and a dot of
    // -1 gives 1. The sum is bounded to -1..256 and then clamped to 0..255.
    const float s = (nx * m_unit[0] + ny * m_unit[1] + nz * m_unit[2]) * 127.0f + float(m_intensity) + 128.0f;
    if (std::isnan(s)) return false;
    const int32_t shade = ClampByte(int32_t(std::lround(std::fmax(-1.0f, std::fmin(s, 256.0f)))));
    // A stored night value of 70 and a shade of 200 give 140.
    const int32_t i = int32_t(std::lround(float(m_storedNight) * 0.01f * float(shade)));
    const auto* table = static_cast<const uint8_t*>(vertex->Cold().shadingTable);
    // When the vertex has a shading table, the scaled shade indexes it; otherwise the shade is the
    // brightness.
    const int32_t brightness = table ? table[ClampByte(i)] : ClampByte(i);
    uint8_t* base = vertex->Cold().baseColour;
    // Each ambient channel is scaled by brightness/255, and the fourth byte holds the brightness
    // itself.
    for (int c = 0; c < 3; ++c) base[c] = uint8_t(int32_t(m_rgb[c]) * brightness / 255);
    base[3] = uint8_t(brightness);
    return true;
}

void L3DLightAmbiant::LightVertices(L3DObject* object, L3DLight* const* lights, int32_t count) {
    if (!object) return;
    if (LBaseLight* list = Lights()) ++list->counts.basePasses;
    const float* t = object->GetTransform().m;
    ForEachVertex(object, [&](L3DPoint* v) {
        if (!BaseColour(v, t)) return;
        for (int32_t k = 0; k < count; ++k) lights[k]->ApplyFixed(v);
    });
}

void L3DLightAmbiant::ApplyMovableLights(L3DObject* object, L3DLight* const* lights, int32_t count, int32_t restart) {
    // Nothing is done when there are no lights and no restart is asked for.
    if (!object || (!restart && count == 0)) return;
    if (LBaseLight* list = Lights()) ++list->counts.movablePasses;
    ForEachVertex(object, [&](L3DPoint* v) {
        // A restart begins the movable lights again from baseColour, the same copy LightObject
        // makes after the fixed lights.
        if (restart) std::memcpy(v->Cold().colour, v->Cold().baseColour, sizeof v->Cold().colour);
        for (int32_t k = 0; k < count; ++k) lights[k]->ApplyMovable(v);
        PackVertexColour(v);
    });
    LightPolygons(object);
}

void L3DLightAmbiant::LightObject(L3DObject* object) {
    LBaseLight* list = Lights();
    if (!object || !list) return;
    ++list->counts.objectPasses;
    const float* t = object->GetTransform().m;
    ForEachVertex(object, [&](L3DPoint* v) {
        if (!BaseColour(v, t)) return;
        // The per-vertex order is the base colour, then the fixed lights, then the copy into
        // colour, then the movable lights, then packing.
        for (LDataNode* n = list->GetFixedLights().GetHead(); n; n = n->next) static_cast<L3DLight*>(n->value)->ApplyFixed(v);
        std::memcpy(v->Cold().colour, v->Cold().baseColour, sizeof v->Cold().colour);
        for (LDataNode* n = list->GetMovableLights().GetHead(); n; n = n->next)
            static_cast<L3DLight*>(n->value)->ApplyMovable(v);
        PackVertexColour(v);
    });
    LightPolygons(object);
}

void L3DLightAmbiant::Save(LChunkStream& out) {
    const int32_t start = out.BeginChunk(ChunkTag("AMLI"));
    // The chunk holds a u16 night value, a u16 intensity, the raw direction as three f32 values
    // and a u32 colour.
    out.WriteU16(uint32_t(GetNightValue()));
    out.WriteU16(uint32_t(m_intensity));
    out.WriteF32(m_raw[0]);
    out.WriteF32(m_raw[1]);
    out.WriteF32(m_raw[2]);
    out.WriteU32(GetColor());
    out.EndChunk(start);
}
