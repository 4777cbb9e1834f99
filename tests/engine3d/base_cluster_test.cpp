// The base cluster (lists, flags, collisions, render-to-texture cameras,
// mirrors) and the saved bytes of "WORL", "BCLU".
#include "frame_fixture.h"

#include "engine3d/base_cluster.h"
#include "engine3d/chunk_stream.h"
#include "engine3d/object_clone.h"
#include "engine3d/primitive_builders.h"
#include "engine3d/sprite.h"
#include "engine3d/texture.h"
#include "runtime/io/buffer_stream.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

namespace {

using Cluster = FrameFixture;

// Copies every byte written to the stream into a vector so it can be compared with an Expect
// buffer; GetSize is reached through a const_cast because it cannot be called on the const
// reference.
std::vector<uint8_t> ClusterBytes(const CBufferStream& out) {
    return std::vector<uint8_t>(out.GetData(), out.GetData() + const_cast<CBufferStream&>(out).GetSize());
}

// Little-endian byte builder for expected chunks.
struct Expect {
    // The expected bytes, in the order the builder methods were called.
    std::vector<uint8_t> b;
    Expect& Tag(const char* t) {
        b.insert(b.end(), t, t + 4);
        return *this;
    }
    Expect& U8(uint32_t v) {
        b.push_back(uint8_t(v));
        return *this;
    }
    // Low byte first: 0x1234 becomes 34 then 12; U8 keeps only the low eight bits of whatever it
    // is given.
    Expect& U16(uint32_t v) { return U8(v).U8(v >> 8); }
    // Two U16 halves, low half first: 0xABCD becomes CD AB 00 00.
    Expect& U32(uint32_t v) { return U16(v).U16(v >> 16); }
    // memcpy takes the float's bit pattern without breaking aliasing rules, so 1.0f is written as
    // 00 00 80 3F.
    Expect& F32(float f) {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        return U32(v);
    }
    // A 16-bit length followed by the characters with no terminator: "sky" is 03 00 and then its
    // three characters.
    Expect& Str(const char* s) {
        U16(uint32_t(std::strlen(s)));
        b.insert(b.end(), s, s + std::strlen(s));
        return *this;
    }
    // Opens a chunk: tag and a size patched by Close.
    size_t Open(const char* t) {
        // Writes the tag and a zero size, then returns the offset just past the size field, so the
        // size counts only the chunk body.
        Tag(t).U32(0);
        return b.size();
    }
    Expect& Close(size_t start) {
        // The body size is measured from Open's offset and stored little-endian in the four bytes
        // before it. An empty chunk opened on an empty buffer gets start 8; after six body bytes
        // it holds size 6. Inner chunks must be closed before outer ones so the outer size
        // includes the inner header.
        const uint32_t size = uint32_t(b.size() - start);
        for (int i = 0; i < 4; ++i) b[start - 4 + i] = uint8_t(size >> (8 * i));
        return *this;
    }
};

TEST_F(Cluster, ListsAndFlags) {
    LBase3DCluster& cluster = world.GetBaseCluster();
    // No meshes: no octree; BuildOctree only clears and relights.
    cluster.BuildOctree();
    EXPECT_EQ(cluster.GetOctreeRoot(), nullptr);

    auto* empty = new L3DObject("empty", &world, nullptr);
    // An object with no mesh is refused with 1 and the mesh list stays empty; removing it also
    // gives 1 because it was never listed.
    EXPECT_EQ(cluster.AddMeshObject(empty), 1);
    EXPECT_EQ(cluster.GetMeshList().GetCount(), 0);
    EXPECT_EQ(cluster.RemoveMeshObject(empty), 1);
    world.AddObject(empty);
    L3DObject* solid = Square("solid", 100);
    // A meshed object goes into the mesh list and its removal succeeds, both returning 0.
    EXPECT_EQ(cluster.AddMeshObject(solid), 0);
    EXPECT_EQ(cluster.RemoveMeshObject(solid), 0);

    auto* clone = new L3DObjectClone("c", &world, nullptr);
    world.AddObject(clone);
    // The object added last sits at index 0; the count of 3 is empty, solid and clone.
    EXPECT_EQ(cluster.GetObjectList().GetValueAt(0), clone);
    EXPECT_EQ(cluster.GetObjectList().GetCount(), 3);
    // The first removal finds the clone and returns 0, the second finds nothing and returns 1.
    EXPECT_EQ(cluster.RemoveClusterObject(clone), 0);
    EXPECT_EQ(cluster.RemoveClusterObject(clone), 1);

    // Another object with flag 0x2000 refuses the change.
    const uint32_t before = solid->GetObjectFlags();
    EXPECT_EQ(cluster.SetFlag10InCluster(solid, 1, empty), 1);
    EXPECT_EQ(cluster.SetFlag20InCluster(solid, 1, empty), 1);
    EXPECT_EQ(solid->GetObjectFlags(), before);
    // With no other object the change is made and the Gouraud bit becomes set.
    EXPECT_EQ(cluster.SetFlag10InCluster(solid, 1, nullptr), 0);
    EXPECT_NE(solid->GetObjectFlags() & L3DObject::kFlagGouraud, 0u);
    EXPECT_EQ(cluster.SetFlag20InCluster(solid, 0, nullptr), 0);  // already off
}

// An object that records whom it collided with.
class Recorder : public L3DObject {
public:
    Recorder(const char* name, L3DWorld* world, std::vector<std::pair<L3DObject*, L3DObject*>>* pairs)
        : L3DObject(name, world, nullptr), log(pairs) {}
    // Logs the pair first, then defers to the base so normal collision handling still runs.
    int32_t CollideObject(int32_t n, L3DObject* other) override {
        log->emplace_back(this, other);
        return L3DObject::CollideObject(n, other);
    }
    // Not owned: it points at the test's local vector, which outlives the drawing call.
    std::vector<std::pair<L3DObject*, L3DObject*>>* log;
};

TEST_F(Cluster, CollisionsAmongFlaggedObjectsAndTheExtraList) {
    std::vector<std::pair<L3DObject*, L3DObject*>> pairs;
    Recorder* a = new Recorder("a", &world, &pairs);
    Recorder* b = new Recorder("b", &world, &pairs);
    Recorder* quiet = new Recorder("quiet", &world, &pairs);
    for (Recorder* r : {a, b, quiet}) world.AddObject(r);
    a->SetCollision(1);
    b->SetCollision(1);
    LDataLink extra;
    auto* outside = new L3DObject("outside", &world, nullptr);
    outside->SetCollision(1);
    extra.InsertAfter(outside, nullptr);
    // Going by the expected pairs, the extra list is walked in insertion order here: outside
    // first, then a.
    extra.InsertAfter(a, nullptr);  // listed there too: still never with itself
    // Every drawing or rendering call in these tests is preceded by this call on the camera.
    camera->AcquireSortBuckets();
    world.GetBaseCluster().DrawObjects(camera, &extra);
    // b meets a twice (in the object list and in the extra list); no object
    // ever meets itself, and the unflagged one never takes part.
    const std::vector<std::pair<L3DObject*, L3DObject*>> expected = {
        {a, b}, {a, outside}, {b, a}, {b, outside}, {b, a}};
    // Each flagged object in object-list order, a then b, meets the other flagged objects of the
    // object list and then those of the extra list. quiet never appears.
    EXPECT_EQ(pairs, expected);
    // Only outside is deleted here; it was never added to the world.
    delete outside;
}

TEST_F(Cluster, TextureCamerasStopAtSixteenAndRestartOnce) {
    // Nine materials with two camera layers each: 18 candidates.
    for (int i = 0; i < 9; ++i) {
        LMaterial* m = world.GetMaterialList().CreateMaterial(("screen" + std::to_string(i)).c_str(), nullptr, 0, 0,
                                                                nullptr);
        for (int layer = 0; layer < 2; ++layer) {
            L3DCamera* c = world.CreateCamera(nullptr);
            c->SetRenderTarget(&target);
            // Two camera layers on each of nine materials make 18 cameras that could be rendered.
            m->SetCameraTexture(layer, c, 16, 16);
        }
        world.GetMirrorMaterials().InsertAfter(m, nullptr);
    }
    camera->AcquireSortBuckets();
    // Only 16 of the 18 are rendered, and the single restart comes after them as the last call.
    EXPECT_EQ(world.GetBaseCluster().RefreshTextureCameras(camera), 1);
    EXPECT_EQ(std::count(log.calls.begin(), log.calls.end(), "render"), 16);
    EXPECT_EQ(std::count(log.calls.begin(), log.calls.end(), "restart"), 1);
    EXPECT_EQ(log.calls.back(), "restart");

    // An external surface skips them in the frame.
    log.calls.clear();
    // With this flag set, the frame rendered through the target draws none of the texture cameras.
    target.flags = LRenderTargetLink::kTargetExternalSurface;
    camera->RenderWith(&target);
    EXPECT_EQ(std::count(log.calls.begin(), log.calls.end(), "render"), 0);
    world.GetMirrorMaterials().Clear();
}

TEST_F(Cluster, MirrorPassBookkeeping) {
    L3DObject* floor = Square("floor", 300, paint);
    L3DObject* thing = Square("thing", 200);
    thing->SetPositionY(40);
    thing->SetScale(2, 3, 4);
    ASSERT_NE(paint->GetCount(), 0);
    paint->flags |= LMaterial::kFlagPlanarMirror;
    world.GetMirrorMaterials().InsertAfter(paint, nullptr);
    // This mirror material has no polygons, so the pass skips it and the return value counts only
    // paint.
    LMaterial* unused = world.GetMaterialList().CreateMaterial("unused", nullptr, 0, LMaterial::kFlagPlanarMirror, nullptr);
    world.GetMirrorMaterials().InsertAfter(unused, nullptr);

    // Snapshots of thing's position and scale, so the test can check that the mirror pass restores
    // them byte for byte.
    float position[3], scale[3];
    std::memcpy(position, thing->GetPosition(), sizeof position);
    std::memcpy(scale, thing->GetScale(), sizeof scale);
    camera->AcquireSortBuckets();
    EXPECT_EQ(world.GetBaseCluster().RenderMirrors(camera), 1);  // the unused material is skipped
    EXPECT_EQ(std::count(log.calls.begin(), log.calls.end(), "pass1"), 1);
    EXPECT_EQ(std::count(log.calls.begin(), log.calls.end(), "pass2"), 1);
    EXPECT_EQ(std::memcmp(position, thing->GetPosition(), sizeof position), 0);
    EXPECT_EQ(std::memcmp(scale, thing->GetScale(), sizeof scale), 0);
    // The pass must also leave double-sided drawing off and the shared shadow word null.
    EXPECT_EQ(world.GetDoubleSided(), 0);
    EXPECT_EQ(LBase3DCluster::shadowWord, nullptr);
    (void)floor;
    world.GetMirrorMaterials().Clear();
}

TEST_F(Cluster, SavedChunkBytes) {
    struct Case {
        const char* what;
        void (*setUp)(FrameFixture&);
        uint32_t flags;
        void (*expect)(FrameFixture&, Expect&);
        bool world;  // SaveWorld, else SaveClusters
    };
    // The world's chunk around a background chunk built by `bkgd`.
    static auto worl = [](FrameFixture& f, Expect& e, void (*bkgd)(FrameFixture&, Expect&)) {
        const size_t w = e.Open("WORL");
        e.U16(0).U16(1).U16(uint32_t(f.world.GetObjectCount())).U32(f.world.GetWorldFlags()).U16(1);
        const size_t g = e.Open("BKGD");
        if (bkgd) bkgd(f, e);
        e.Close(g);
        const size_t u = e.Open("OUSE");
        e.U32(0xABCD).Close(u).Close(w);
    };
    // Adds a sky texture, optionally with a file name, sets a background material using it, and
    // sets the scale to 0.5, 1, 2, 1.
    static auto background = [](FrameFixture& f, const char* file) {
        LTexture* t = f.world.CreateTexture("sky", nullptr);
        if (file) t->SetFileName(file);
        f.world.GetTextureList().AddTexture(t);
        f.world.SetBackground(f.world.GetMaterialList().CreateMaterial("skymat", t, 0, 0, nullptr));
        f.world.SetBackgroundScale(0.5f, 1.0f, 2.0f, 1.0f);
    };
    // The stored file name comes first, then the texture name, then the scale in reverse order for
    // the first three values: 0.5, 1, 2 set becomes 2, 1, 0.5, followed by 1. A nested BKMT chunk
    // holds the material name.
    static auto bkgdBody = [](Expect& e, const char* stored) {
        e.Str(stored).Str("sky").F32(2.0f).F32(1.0f).F32(0.5f).F32(1.0f);
        const size_t m = e.Open("BKMT");
        e.Str("skymat").Close(m);
    };
    // The path "C:\\art\\sky.bmp" is stored as its bare name "sky.bmp"; without a file name the
    // texture name "sky" is stored. Flag 0x200 with a bare name changes no bytes.
    const Case cases[] = {
        {"WORL without background", [](FrameFixture& f) { f.world.SetUserData(0xABCD); }, 0,
         [](FrameFixture& f, Expect& e) { worl(f, e, nullptr); }, true},
        {"WORL bare file name, no copy",
         [](FrameFixture& f) {
             f.world.SetUserData(0xABCD);
             background(f, "sky.bmp");
         },
         0x200, [](FrameFixture& f, Expect& e) { worl(f, e, [](FrameFixture&, Expect& e) { bkgdBody(e, "sky.bmp"); }); }, true},
        {"WORL path: bare name stored",
         [](FrameFixture& f) {
             f.world.SetUserData(0xABCD);
             background(f, "C:\\art\\sky.bmp");
         },
         0, [](FrameFixture& f, Expect& e) { worl(f, e, [](FrameFixture&, Expect& e) { bkgdBody(e, "sky.bmp"); }); }, true},
        {"WORL no file: the texture name",
         [](FrameFixture& f) {
             f.world.SetUserData(0xABCD);
             background(f, nullptr);
         },
         0, [](FrameFixture& f, Expect& e) { worl(f, e, [](FrameFixture&, Expect& e) { bkgdBody(e, "sky"); }); }, true},
        {"BCLU flags 0", [](FrameFixture&) {}, 0,
         [](FrameFixture& f, Expect& e) {
             const size_t c = e.Open("BCLU");
             e.U16(0).U16(0).U32(f.world.GetBaseCluster().GetObjectFlags()).Close(c);
         },
         false},
    };
    for (const Case& c : cases) {
        // A fresh world per case, in this fixture's shape.
        struct Local : FrameFixture {
            void TestBody() override {}
        } local;
        c.setUp(local);
        CBufferStream out;
        LChunkStream writer(&out);
        if (c.world)
            local.world.SaveWorld(writer, c.flags);
        else
            local.world.GetBaseCluster().SaveClusters(writer, nullptr, c.flags);
        Expect e;
        c.expect(local, e);
        // The case name labels any mismatch.
        EXPECT_EQ(ClusterBytes(out), e.b) << c.what;
    }
}

TEST_F(Cluster, BackgroundFileCopies) {
    FakeTree tree;
    tree.cwd = "C:\\scene";
    world.SetFileSearch(&tree);
    LTexture* t = world.CreateTexture("sky", nullptr);
    t->SetFileName("C:\\art\\sky.bmp");
    world.GetTextureList().AddTexture(t);
    world.SetBackground(world.GetMaterialList().CreateMaterial("skymat", t, 0, 0, nullptr));
    CBufferStream out;
    LChunkStream writer(&out);
    world.SaveWorld(writer, 0);
    EXPECT_TRUE(tree.copies.empty());  // without flag 0x200
    world.SaveWorld(writer, 0x200);
    // The fake tree records copies as "from>to", and the target is the working directory joined
    // with the bare file name.
    EXPECT_EQ(tree.copies, (std::vector<std::string>{"C:\\art\\sky.bmp>C:\\scene\\sky.bmp"}));

    // With a copy callback the callback copies instead.
    static std::vector<std::string> called;
    FrameLog l;
    GeometryDriver d;
    RecordingTarget target2(&d, &l);
    L3DWorld other(&target2, [](LTexture*, const char* name, const char* to, int32_t failIfExists, const char* from) {
        called.push_back(std::string(name) + "|" + to + "|" + from + "|" + std::to_string(failIfExists));
        return int32_t(1);
    });
    other.SetFileSearch(&tree);
    LTexture* t2 = other.CreateTexture("sky", nullptr);
    t2->SetFileName("C:\\art\\sky.bmp");
    other.GetTextureList().AddTexture(t2);
    other.SetBackground(other.GetMaterialList().CreateMaterial("skymat", t2, 0, 0, nullptr));
    other.SaveWorld(writer, 0x200);
    // The callback gets the texture name, target, source and a failIfExists of 1.
    EXPECT_EQ(called, (std::vector<std::string>{"sky|C:\\scene\\sky.bmp|C:\\art\\sky.bmp|1"}));
    // Still one copy: the tree made no copy for the world that has a callback.
    EXPECT_EQ(tree.copies.size(), 1u);
}

// The collision query over a world of known 10-unit boxes, the camera at the
// origin looking along +z: near A (z 100) and far B (z 200) on the axis, C
// beside it out of view, F far on a slanting ray, and the static mesh E on
// that ray nearer than F.
struct ClusterCollision : FrameFixture {
    // BuildBrick gives a 10-unit cube, so faces lie 5 units from its centre; A at z 100 is first
    // met at z 95. The angles come first in SetPositionAndAngles, then the position.
    L3DObject* Box(float x, float y, float z, bool add = true) {
        L3DObject* box = BuildBrick(&world, 10, 10, 10);
        if (add) world.AddObject(box);
        box->SetPositionAndAngles(0, 0, 0, x, y, z);
        return box;
    }
    // Members are initialised in declaration order before the constructor body runs, so e exists
    // by the time MakeStatic is called.
    L3DObject* a = Box(0, 0, 100);
    L3DObject* b = Box(0, 0, 200);
    L3DObject* c = Box(200, 0, 100);
    L3DObject* f = Box(-40, 0, 600);
    L3DObject* e = Box(-20, 0, 300);
    ClusterCollision() {
        e->MakeStatic(0);  // into the mesh list, no octree
        Frame();
    }
    // The default limit goes through the world's query; any other limit calls the cluster query
    // directly with that limit.
    L3DObject* Cast(std::initializer_list<float> from, std::initializer_list<float> along, LRayQuery* q,
                    float limit = L3DWorld::kCollisionLimit) {
        std::copy(from.begin(), from.end(), q->origin);
        std::copy(along.begin(), along.end(), q->direction);
        return limit == L3DWorld::kCollisionLimit ? world.TestCollision(camera, q)
                                                  : world.GetBaseCluster().TestClusterCollision(camera, q, limit);
    }
};

TEST_F(ClusterCollision, NearestHitOfTheObjectsInViewThenOfTheMeshes) {
    ASSERT_EQ(world.GetBaseCluster().GetMeshList().FindNode(e) != nullptr, true);
    struct Case {
        const char* what;
        std::initializer_list<float> from, along;
        L3DObject* ClusterCollision::*hit;  // null member: nothing hit
        float distance, z;
    };
    // A distance of 0 means the distance is checked against the hit point's own distance from the
    // origin. From z 150 looking back, A's far face at z 105 lies 45 away. A direction of length 7
    // still gives 95.
    const Case cases[] = {
        {"the nearer of two boxes on the ray", {0, 0, 0}, {0, 0, 1}, &ClusterCollision::a, 95, 95},
        {"a ray of any length", {0, 0, 0}, {0, 0, 7}, &ClusterCollision::a, 95, 95},
        {"from between them, onward", {0, 0, 150}, {0, 0, 1}, &ClusterCollision::b, 45, 195},
        {"from between them, back: the far face", {0, 0, 150}, {0, 0, -1}, &ClusterCollision::a, 45, 105},
        {"a box out of view is not hit", {0, 0, 0}, {2, 0, 1}, nullptr, 0, 0},
        {"an object beats a nearer mesh", {0, 0, 0}, {-20, 0, 300}, &ClusterCollision::f, 0, 595},
        {"a mesh when no object is hit", {0, 0, 0}, {-11, 0, 200}, &ClusterCollision::e, 0, 295},
        {"a ray that meets nothing", {0, 0, 0}, {0, 1, 0}, nullptr, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        LRayQuery q;
        L3DObject* hit = Cast(k.from, k.along, &q);
        L3DObject* expected = k.hit ? this->*k.hit : nullptr;
        EXPECT_EQ(hit, expected);
        EXPECT_EQ(q.object, expected);
        if (!expected) continue;
        ASSERT_NE(q.polygon, nullptr);
        EXPECT_NEAR(q.point[2], k.z, 1e-3);
        const float d = std::sqrt(q.point[0] * q.point[0] + q.point[1] * q.point[1] + q.point[2] * q.point[2]);
        EXPECT_NEAR(q.distance, k.distance > 0 ? k.distance : d, 1e-3);
    }
}

// A's near face lies 95 away: a limit of 90 finds nothing, 95.5 finds A.
TEST_F(ClusterCollision, LimitHiddenObjectsAndCameraWithoutTarget) {
    LRayQuery q;
    EXPECT_EQ(Cast({0, 0, 0}, {0, 0, 1}, &q, 90.0f), nullptr);  // A lies 95 away
    EXPECT_EQ(Cast({0, 0, 0}, {0, 0, 1}, &q, 95.5f), a);
    // A hidden object is skipped, so the ray reaches B.
    a->Hide(0);
    EXPECT_EQ(Cast({0, 0, 0}, {0, 0, 1}, &q), b);
    a->Show();
    // A material with collision off takes its polygons out of the query.
    LMaterial* ghost = world.GetMaterialList().CreateMaterial("ghost", nullptr, 0xFF, 0, nullptr);
    // Index -1 is used here to give ghost to A's polygons, so disabling its collision lets the ray
    // pass through to B.
    a->SetPolygonMaterial(-1, ghost);
    ghost->DisableCollision();
    EXPECT_EQ(Cast({0, 0, 0}, {0, 0, 1}, &q), b);
    ghost->EnableCollision();
    EXPECT_EQ(Cast({0, 0, 0}, {0, 0, 1}, &q), a);

    L3DCamera* loose = world.CreateCamera(nullptr);
    // Only the direction is set; the origin keeps its earlier value. A camera with no render
    // target finds nothing, and so does a null query.
    std::copy_n(std::initializer_list<float>{0, 0, 1}.begin(), 3, q.direction);
    EXPECT_EQ(world.TestCollision(loose, &q), nullptr);
    EXPECT_EQ(world.TestCollision(camera, nullptr), nullptr);
}

}  // namespace
