#include "engine3d/animated_object.h"
#include "engine3d/key_tracks.h"
#include "engine3d/lights.h"
#include "engine3d/material.h"
#include "engine3d/object.h"
#include "engine3d/retry_new.h"
#include "engine3d/texture.h"
#include "scenefiles/ruk_file.h"
#include "scenefiles/scene_identify.h"
#include "scenefiles/tds_file.h"
#include "tests/scenefiles/ruk_scene.h"
#include "tests/scenefiles/tds_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// An object of that name anywhere in the trees of the world.
L3DObject* FindInTree(L3DObject* object, const char* name) {
    if (object->GetNameText() != nullptr && std::string(object->GetNameText()) == name) return object;
    if (LDataLink* children = object->GetChildren())
        for (LDataNode* n = children->GetHead(); n; n = n->next)
            if (L3DObject* found = FindInTree(static_cast<L3DObject*>(n->value), name)) return found;
    return nullptr;
}

struct Loaded3ds {
    explicit Loaded3ds(const std::string& bytes) : text(bytes) {
        L3dsFile reader;
        result = reader.Load(&g.world, &text.stream, nullptr, &stats);
    }
    L3DObject* Object(const char* name) {
        for (LDataNode* n = g.world.GetObjects().GetHead(); n; n = n->next)
            if (L3DObject* found = FindInTree(static_cast<L3DObject*>(n->value), name)) return found;
        return nullptr;
    }
    GeometryWorld g;
    TextStream text;
    LRukStatistics stats{};
    int32_t result = 0;
};

LPolygon* PolygonAt(L3DObject* object, int32_t i) { return static_cast<LPolygon*>(object->GetPolygonList()->GetValueAt(i)); }

// A square of two faces in the file's axes (y up in the file is z here).
TdsMesh Square(const char* name) {
    TdsMesh mesh;
    mesh.name = name;
    mesh.points = {0, 0, 0, 2, 0, 0, 2, 3, 0, 0, 3, 5};
    mesh.faces = {0, 1, 2, 0, 2, 3};
    return mesh;
}

std::string MaterialChunk(const char* name, uint8_t r, uint8_t g, uint8_t b, uint16_t transparency, uint16_t shading,
                          bool wire, const char* map = nullptr) {
    TdsBytes m;
    m.Open(0xAFFF).Open(0xA000).Name(name).Close();
    m.Open(0xA010).ByteColour(1, 2, 3).Close();
    m.Open(0xA020).ByteColour(r, g, b).Close();
    m.Open(0xA050).Open(0x0030).U16(transparency).Close().Close();
    if (wire) m.Open(0xA085).Close();
    m.Open(0xA100).U16(shading).Close();
    if (map != nullptr) {
        m.Open(0xA200).Open(0x0030).U16(100).Close().Open(0xA300).Name(map).Close();
        m.Open(0xA354).F32(3.0f).Close().Open(0xA356).F32(2.0f).Close();
        m.Open(0xA358).F32(0.25f).Close().Open(0xA35A).F32(0.5f).Close().Close();
    }
    m.Close();
    return m.bytes;
}

std::string LightChunk(const char* name, float x, float y, float z, const std::string& parts) {
    TdsBytes l;
    l.Open(0x4000).Name(name).Open(0x4600).F32(x).F32(y).F32(z);
    l.bytes += parts;
    l.Close().Close();
    return l.bytes;
}

}  // namespace

TEST(TdsFile, MeshesMaterialsAndLights) {
    TdsMesh box = Square("Box");
    // The origin's x is not 0: the points stay where the file stores them.
    box.origin[0] = 7.0f, box.origin[1] = -2.0f, box.origin[2] = 1.0f;
    box.mapping = {0.0005f, 0.5f, 1, 0, 1, 1, 0, -0.0009f};
    box.groups = {{"Red", {1}}, {"Wood", {0}}};
    TdsBytes lights;
    TdsBytes parts;
    parts.FloatColour(1.5f, 0.5f, -1.0f).Open(0x4620).Close().Open(0x465B).F32(2.345f).Close();
    lights.bytes += LightChunk("Lamp", 1, 2, 3, parts.bytes);
    lights.bytes += LightChunk("Bulb", 0, 0, 0, TdsBytes().ByteColour(10, 20, 30).bytes);
    TdsBytes mesh;
    WriteTdsMesh(mesh, box);
    const std::string file =
        TdsFile(MaterialChunk("Red", 255, 0, 0, 25, 1, true) + MaterialChunk("Wood", 0, 0, 0, 0, 3, false, "maps\\wood.tga") +
                mesh.bytes + lights.bytes);

    TextStream text(file);
    GeometryWorld g;
    // Every texture file "loads" (the loader makes its pixels).
    g.world.SetUserLoadCallback(
        [](LTexture* texture, const char*, void*) -> int32_t {
            uint8_t* pixels = nullptr;
            AllocRetry(8 * 8 * 3, &pixels);
            return texture->SetPixels(pixels, 24, nullptr, 0, 8, 8, 1, 24, nullptr) == 0;
        },
        nullptr);
    LRukStatistics stats{};
    L3dsFile reader;
    ASSERT_EQ(reader.Load(&g.world, &text.stream, nullptr, &stats), 1);

    // Materials: the diffuse colour, t % transparency, flat for shading 1,
    // the wire flag, and the first map with its tiling and offset.
    LMaterial* red = g.world.GetMaterialList().FindByName("Red");
    LMaterial* wood = g.world.GetMaterialList().FindByName("Wood");
    ASSERT_NE(red, nullptr);
    ASSERT_NE(wood, nullptr);
    EXPECT_EQ(red->GetColor(), 0x0000FFu);
    EXPECT_EQ(red->transparency, uint8_t(255 * 75 / 100));
    EXPECT_NE(red->flags & LMaterial::kWireFrame, 0u);  // wire before flat
    EXPECT_EQ(red->GetTexture(0), nullptr);
    EXPECT_EQ(wood->flags & (LMaterial::kFlat | LMaterial::kWireFrame), 0u);
    EXPECT_NE(wood->flags & LMaterial::kMapped, 0u);
    EXPECT_EQ(wood->transparency, 255);
    LTexture* map = wood->GetTexture(0);
    ASSERT_NE(map, nullptr);
    EXPECT_STREQ(map->GetNameText(), "wood");
    EXPECT_EQ(stats.materials.count, 2);

    // The mesh: points with y and z exchanged, in place; faces in file
    // order with their groups' materials; mapping pairs near 0 become 0.
    L3DObject* object = g.world.FindObject("Box");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(stats.staticObjects.first, object);
    EXPECT_EQ(object->GetX(), 0.0f);
    LBasePoint* points = object->GetPoints();
    ASSERT_GE(points->GetCount(), 4);
    ASSERT_EQ(object->GetNPolygons(0), 2);
    LPolygon* first = PolygonAt(object, 0);
    LPolygon* second = PolygonAt(object, 1);
    EXPECT_EQ(first->material, wood);
    EXPECT_EQ(second->material, red);
    // Corners in file order, each at its stored point in the world.
    object->ComputeTransform();
    for (int f = 0; f < 2; ++f)
        for (int c = 0; c < 3; ++c) {
            const LPolygon* polygon = f == 0 ? first : second;
            const float* p = &box.points[size_t(box.faces[size_t(f * 3 + c)]) * 3];
            float world[3];
            object->ToWorld(polygon->points[c]->local, world);
            EXPECT_FLOAT_EQ(world[0], p[0]) << f << c;
            EXPECT_FLOAT_EQ(world[1], p[2]) << f << c;
            EXPECT_FLOAT_EQ(world[2], p[1]) << f << c;
        }
    EXPECT_EQ(first->uv[0][0], 0.0f);   // 0.0005 is 0
    EXPECT_EQ(second->uv[2][1], 0.0f);  // so is -0.0009
    EXPECT_EQ(second->uv[1][0], 1.0f);
    EXPECT_EQ(object->IsGouraud(), 1);  // the Wood group shades smoothly
    // The point of both faces takes their mean normal, made unit.
    const float* n = points->GetPoint(0)->Cold().normal;
    EXPECT_NEAR(std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]), 1.0f, 1e-5);

    // Lights: movable, at the exchanged position, radius from 100 x range,
    // colours saturated from floats or taken as bytes; the off chunk hides.
    ASSERT_EQ(g.world.GetLightList().GetCount(), 2);
    L3DLight* lamp = g.world.GetLightList().GetAt(0);
    L3DLight* bulb = g.world.GetLightList().GetAt(1);
    EXPECT_EQ(lamp->GetRadius(), 234);
    EXPECT_EQ(lamp->GetIntensity(), 255);
    EXPECT_EQ(lamp->GetColor(), 0x00007FFFu);
    EXPECT_FLOAT_EQ(lamp->GetY(), 3.0f);
    EXPECT_FLOAT_EQ(lamp->GetZ(), 2.0f);
    EXPECT_EQ(lamp->IsVisible(), 0);
    EXPECT_EQ(bulb->GetColor(), 0x1E140Au);
    EXPECT_EQ(bulb->GetRadius(), 0);
    EXPECT_EQ(bulb->IsVisible(), 1);
    EXPECT_EQ(stats.dynamicLights.count, 2);
}

TEST(TdsFile, EditorDataEdgeCases) {
    // Materials only: materials, no objects.
    {
        Loaded3ds l(TdsFile(MaterialChunk("Paint", 1, 2, 3, 0, 2, false)));
        EXPECT_EQ(l.result, 1);
        EXPECT_EQ(l.g.world.GetObjectCount(), 0);
        EXPECT_NE(l.g.world.GetMaterialList().FindByName("Paint"), nullptr);
    }
    // Two materials of one name: the second is made unique and the faces
    // naming it get the second; a face index at the point count is point 0;
    // mapping of another count gives normal-derived pairs.
    {
        TdsMesh mesh = Square("Tile");
        mesh.faces = {0, 1, 4, 1, 2, 3};
        mesh.mapping = {0, 0, 1, 1};
        mesh.groups = {{"Twin", {0, 1}}};
        TdsBytes m;
        WriteTdsMesh(m, mesh);
        Loaded3ds l(TdsFile(MaterialChunk("Twin", 255, 0, 0, 0, 2, false) +
                            MaterialChunk("Twin", 0, 255, 0, 0, 2, false) + m.bytes));
        ASSERT_EQ(l.result, 1);
        L3DObject* tile = l.Object("Tile");
        ASSERT_NE(tile, nullptr);
        LMaterial* firstTwin = l.g.world.GetMaterialList().FindByName("Twin");
        ASSERT_NE(firstTwin, nullptr);
        EXPECT_EQ(firstTwin->GetColor(), 0x0000FFu);
        LMaterial* used = PolygonAt(tile, 0)->material;
        EXPECT_EQ(used->GetColor(), 0x00FF00u);
        EXPECT_NE(NameOf(used), "Twin");
        EXPECT_EQ(PolygonAt(tile, 0)->points[2], tile->GetPoints()->GetPoint(0));
        // Point 3 lies in the z = 0 plane of the file: its normal is
        // (0, +-1, 0) here, and u = 1 - (nx + 1) x 0.4878049.
        const L3DPoint* p3 = tile->GetPoints()->GetPoint(3);
        EXPECT_NEAR(p3->Cold().u, 1.0f - (p3->Cold().normal[0] + 1.0f) * 0.4878049f, 1e-6);
        EXPECT_NEAR(p3->Cold().v, 1.0f - (p3->Cold().normal[1] + 1.0f) * 0.4878049f, 1e-6);
        EXPECT_NE(p3->Cold().u, 0.0f);
    }
    // A mesh without faces keeps its points; faces of a mesh without
    // points are skipped.
    {
        TdsMesh bare = Square("Bare");
        bare.faces.clear();
        TdsMesh empty;
        empty.name = "Empty";
        empty.faces = {0, 1, 2};
        TdsBytes m;
        WriteTdsMesh(m, bare);
        WriteTdsMesh(m, empty);
        Loaded3ds l(TdsFile(m.bytes));
        ASSERT_EQ(l.result, 1);
        ASSERT_NE(l.Object("Bare"), nullptr);
        EXPECT_EQ(l.Object("Bare")->GetPoints()->GetCount(), 4);
        EXPECT_EQ(l.Object("Bare")->GetNPolygons(0), 0);
        ASSERT_NE(l.Object("Empty"), nullptr);
        EXPECT_EQ(l.Object("Empty")->GetNPolygons(0), 0);
    }
    // A name of 256 bytes without its terminator keeps 255 characters; the
    // chunks after it are read from the right place. The hidden chunk hides
    // the mesh made last.
    {
        TdsBytes m;
        m.Open(0x4000);
        m.bytes += std::string(256, 'n');
        m.Open(0x4100).Open(0x4110).U16(1).F32(1).F32(2).F32(3).Close().Close();
        m.Open(0x4010).Close().Close();
        Loaded3ds l(TdsFile(m.bytes));
        ASSERT_EQ(l.result, 1);
        ASSERT_EQ(l.g.world.GetObjectCount(), 1);
        L3DObject* object = l.g.world.GetObject(0);
        EXPECT_EQ(std::string(object->GetNameText()), std::string(255, 'n'));
        EXPECT_EQ(object->IsVisible(), 0);
    }
    // Ranges: NaN gives radius 0, a huge one saturates.
    {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        std::string lights;
        for (float range : {nan, 1e30f, -1e30f})
            lights += LightChunk("L", 0, 0, 0, TdsBytes().Open(0x465B).F32(range).Close().bytes);
        Loaded3ds l(TdsFile(lights));
        ASSERT_EQ(l.g.world.GetLightList().GetCount(), 3);
        EXPECT_EQ(l.g.world.GetLightList().GetAt(0)->GetRadius(), 0);
        EXPECT_EQ(l.g.world.GetLightList().GetAt(1)->GetRadius(), INT32_MAX);
        EXPECT_EQ(l.g.world.GetLightList().GetAt(2)->GetRadius(), INT32_MIN);
    }
}

TEST(TdsFile, ProbeAndIdentification) {
    TdsBytes m;
    WriteTdsMesh(m, Square("A"));
    struct Case {
        std::string bytes;
        int32_t accepted;
        uint32_t code;
    };
    const Case cases[] = {
        {TdsFile(m.bytes, std::string(), 3), 1, kScene3DS},
        {TdsFile(m.bytes, std::string(), 4), 1, kScene3DS},
        {TdsFile(m.bytes, std::string(), 2), 0, kSceneNone},  // the other probes say no
        {std::string("\x4D\x4D\x06\x00\x00\x00", 6), 0, kSceneNone},
        {std::string("MM"), 0, kSceneNone},
    };
    for (const Case& c : cases) {
        TextStream text(c.bytes);
        EXPECT_EQ(IsTdsFile(&text.stream), c.accepted);
        text.stream.Seek(1, 0);
        char message[64] = "";
        EXPECT_EQ(IdentifySceneStream(&text.stream, message, sizeof message), c.code);
        EXPECT_EQ(text.stream.Tell(), 1);
        if (c.code == kScene3DS) {
            EXPECT_STREQ(message, "This is a valid <3DS> 3DStudio 4 Mesh File.");
        }
    }
    // Not a main chunk at all: nothing loaded, nothing failed.
    Loaded3ds other(std::string("not a mesh file"));
    EXPECT_EQ(other.result, 1);
    EXPECT_EQ(other.g.world.GetObjectCount(), 0);
}

TEST(TdsFile, BadChunksEndTheLoadAndKeepWhatWasRead) {
    TdsBytes two;
    WriteTdsMesh(two, Square("First"));
    WriteTdsMesh(two, Square("Second"));
    const std::string whole = TdsFile(two.bytes);
    {
        Loaded3ds l(whole);
        ASSERT_EQ(l.result, 1);
        ASSERT_EQ(l.g.world.GetObjectCount(), 2);
    }
    // Every truncated copy: 0 (a copy too short for the main identifier
    // holds no file), and the objects made before the cut stay.
    int32_t previous = 0;
    for (size_t n = 0; n < whole.size(); ++n) {
        Loaded3ds l(whole.substr(0, n));
        SCOPED_TRACE(n);
        EXPECT_EQ(l.result, n < 2 ? 1 : 0);
        EXPECT_GE(l.g.world.GetObjectCount(), previous);
        previous = l.g.world.GetObjectCount();
    }
    EXPECT_EQ(previous, 2);

    // A sub-chunk length below the header would never advance; one past its
    // parent would read the neighbours; a count whose records overrun the
    // chunk is refused before anything is allocated.
    const size_t points = whole.find(std::string("\x10\x41", 2));
    ASSERT_NE(points, std::string::npos);
    struct Case {
        const char* what;
        uint32_t length;
        uint16_t count;
    };
    const Case cases[] = {{"short", 5, 4}, {"zero", 0, 4}, {"past parent", 0x10000, 4}, {"count", 0, 60000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bad = whole;
        if (c.length != 0 || std::string(c.what) == "zero")
            for (int i = 0; i < 4; ++i) bad[points + 2 + i] = char(c.length >> (8 * i));
        bad[points + 6] = char(c.count), bad[points + 7] = char(c.count >> 8);
        Loaded3ds l(bad);
        EXPECT_EQ(l.result, 0);
        // The first mesh's object was made before its points failed.
        EXPECT_EQ(l.g.world.GetObjectCount(), 1);
    }
}

namespace {

// A keyframer node: id, header (name, parent), pivot, and tracks.
std::string Node(uint16_t id, const char* name, uint16_t parent, const std::string& tracks,
                 const char* instance = nullptr) {
    TdsBytes n;
    n.Open(0xB002).Open(0xB030).U16(id).Close();
    n.Open(0xB010).Name(name).U16(0).U16(0).U16(parent).Close();
    if (instance != nullptr) n.Open(0xB011).Name(instance).Close();
    n.Open(0xB013).F32(1).F32(2).F32(3).Close();
    n.bytes += tracks;
    n.Close();
    return n.bytes;
}

// A position track of keys at the frames, x = frame, with tension on the
// second key; a rotation track of one key.
std::string Tracks(std::initializer_list<uint32_t> frames) {
    TdsBytes t;
    t.Open(0xB020).U16(3).U32(0).U32(0).U32(uint32_t(frames.size()));
    bool second = false;
    for (uint32_t f : frames) {
        t.U32(f).U16(second ? 0x5 : 0);
        if (second) t.F32(0.5f).F32(-0.25f);  // tension, bias
        t.F32(float(f)).F32(10).F32(20);
        second = true;
    }
    t.Close();
    t.Open(0xB021).U16(0).U32(0).U32(0).U32(1).U32(0).U16(0).F32(0.5f).F32(0).F32(1).F32(0).Close();
    t.Open(0xB022).U16(0).U32(0).U32(0).U32(1).U32(0).U16(0).F32(1).F32(2).F32(3).Close();
    return t.bytes;
}

}  // namespace

TEST(TdsFile, KeyframerNodesTracksAndHierarchy) {
    TdsBytes m;
    WriteTdsMesh(m, Square("Body"));
    WriteTdsMesh(m, Square("Arm"));
    for (const char* name : {"Loop", "Ping", "Pong", "Stray"}) WriteTdsMesh(m, Square(name));
    TdsBytes segment;
    segment.Open(0xB008).U32(5).U32(40).Close();
    const std::string keyframer = segment.bytes + Node(0, "body", 0xFFFF, Tracks({0, 10, 0xFFFFFFFFu})) +
                                  Node(1, "Arm", 0, Tracks({0})) +
                                  Node(2, "$$$DUMMY", 0, Tracks({0}), "Pivot") +
                                  Node(3, "Loop", 3, Tracks({0})) +     // its own parent
                                  Node(4, "Nobody", 0, Tracks({0})) +   // names no object
                                  Node(6, "Ping", 7, Tracks({0})) +     // a cycle of two
                                  Node(7, "Pong", 6, Tracks({0})) +
                                  Node(8, "Stray", 300, Tracks({0}));  // no such node
    Loaded3ds l(TdsFile(m.bytes, keyframer));
    ASSERT_EQ(l.result, 1);
    auto* animated = dynamic_cast<L3DObject_Animation*>(l.Object("Object 1"));
    ASSERT_NE(animated, nullptr);
    const LTrackRecord* main = animated->GetAnimation().FindTrack("Main");
    ASSERT_NE(main, nullptr);

    L3DObject* body = l.Object("Body");
    L3DObject* arm = l.Object("Arm");
    L3DObject* loop = l.Object("Loop");
    L3DObject* pivot = l.Object("Pivot");
    ASSERT_NE(body, nullptr);
    ASSERT_NE(arm, nullptr);
    ASSERT_NE(loop, nullptr);
    ASSERT_NE(pivot, nullptr);
    EXPECT_EQ(body->GetParent(), animated);
    EXPECT_EQ(arm->GetParent(), body);
    EXPECT_EQ(pivot->GetParent(), body);
    for (const char* name : {"Loop", "Ping", "Pong", "Stray"}) {
        ASSERT_NE(l.Object(name), nullptr) << name;
        EXPECT_EQ(l.Object(name)->GetParent(), animated) << name;
    }
    EXPECT_FLOAT_EQ(arm->GetHotSpot()[1], 3.0f);
    EXPECT_FLOAT_EQ(arm->GetHotSpot()[2], 2.0f);

    // Keys by frame, values with y and z exchanged, spline parameters in
    // their fields; rotation turned for the mirrored axes.
    LKeyTrack* position = body->GetKeys()->Get(LKeySet::kTranslate);
    ASSERT_NE(position, nullptr);
    ASSERT_EQ(position->count, 3);
    EXPECT_EQ(position->flags, 3u);
    const LKey* k1 = position->first->next;
    EXPECT_EQ(k1->time, 10.0f);
    EXPECT_EQ(k1->value[0], 10.0f);
    EXPECT_EQ(k1->value[1], 20.0f);
    EXPECT_EQ(k1->value[2], 10.0f);
    EXPECT_EQ(k1->tension, 0.5f);
    EXPECT_EQ(k1->bias, -0.25f);
    EXPECT_EQ(k1->continuity, 0.0f);
    EXPECT_EQ(k1->next->time, float(INT32_MAX));  // frames saturate
    const LKey* turn = body->GetKeys()->Get(LKeySet::kRotate)->first;
    EXPECT_EQ(turn->value[0], -0.5f);
    EXPECT_EQ(turn->value[2], 0.0f);
    EXPECT_EQ(turn->value[3], 1.0f);
    const LKey* scale = body->GetKeys()->Get(LKeySet::kScale)->first;
    EXPECT_EQ(scale->value[1], 3.0f);

    // A still file (one key per track) keeps its objects at the top level.
    Loaded3ds still(TdsFile(m.bytes, Node(0, "Body", 0xFFFF, Tracks({0})) + Node(1, "Arm", 0, Tracks({0}))));
    ASSERT_EQ(still.result, 1);
    EXPECT_EQ(still.Object("Arm")->GetParent(), nullptr);
    EXPECT_EQ(still.g.world.GetObjectCount(), 6);
}
