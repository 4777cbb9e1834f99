// Vertices and vertex arrays, created through a real driver and world.
#include "geometry_fixture.h"

#include "engine3d/chunk_stream.h"
#include "engine3d/material.h"
#include "engine3d/texture.h"
#include "runtime/io/buffer_stream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

namespace {
struct DestroyRecorder : LPointCallback {
    void PointDestroyed(L3DPoint* point) override { destroyed.push_back(point); }
    std::vector<L3DPoint*> destroyed;
};
}  // namespace

// Each vertex's cold part lies the pair offset after it and belongs to it
// alone: vertices from the pool (over several slabs) and the elements of an
// array keep every hot and cold value written to them, and their device
// vertices (records of their regions' tables) theirs. An array too long for
// one region is refused.
TEST(PointLayout, EachVertexHasAColdPartOfItsOwn) {
    constexpr int kPooled = 5000;  // more than two slabs of vertices
    constexpr int kArray = int(L3DPoint::kMaxArray);
    std::vector<std::unique_ptr<L3DPoint>> pooled;
    for (int i = 0; i < kPooled; ++i) pooled.emplace_back(new L3DPoint(float(i), 0, 0, float(-i), 0));
    std::unique_ptr<L3DPoint[]> array(new L3DPoint[size_t(kArray)]);
    std::vector<L3DPoint*> all;
    for (auto& p : pooled) all.push_back(p.get());
    for (int i = 0; i < kArray; ++i) all.push_back(&array[size_t(i)]);
    for (size_t i = 0; i < all.size(); ++i) {
        L3DPoint* p = all[i];
        ASSERT_EQ(reinterpret_cast<const char*>(&p->Cold()), reinterpret_cast<const char*>(p) + L3DPoint::kPairOffset);
        EXPECT_EQ(p->index, -1) << i;
        EXPECT_EQ(p->GetDevice(), nullptr) << i;
        p->local[1] = float(i);
        p->drawV = float(i);
        p->outcode = uint8_t(i);
        p->Cold().normal[2] = float(i);
        p->index = int32_t(i);
        p->Cold().colour[3] = uint8_t(i * 7);
        if (i % 3 != 2) {
            p->AttachDeviceVertex();
            p->GetDevice()->u1 = float(i);
        }
    }
    for (size_t i = 0; i < all.size(); ++i) {
        const L3DPoint* p = all[i];
        ASSERT_EQ(p->local[1], float(i)) << i;
        ASSERT_EQ(p->drawV, float(i)) << i;
        ASSERT_EQ(p->outcode, uint8_t(i)) << i;
        ASSERT_EQ(p->Cold().normal[2], float(i)) << i;
        ASSERT_EQ(p->index, int32_t(i)) << i;
        ASSERT_EQ(p->Cold().colour[3], uint8_t(i * 7)) << i;
        ASSERT_EQ(p->GetDevice() != nullptr, i % 3 != 2) << i;
        if (i % 3 != 2) ASSERT_EQ(p->GetDevice()->u1, float(i)) << i;
    }
    EXPECT_EQ(pooled[7]->local[0], 7.0f);
    EXPECT_EQ(pooled[7]->Cold().u, -7.0f);
    EXPECT_THROW(delete[] new L3DPoint[L3DPoint::kMaxArray + 1], std::bad_array_new_length);
}

#ifdef TW_POOL_ASAN
// A freed vertex's cold part is poisoned with it; a vertex made outside a
// paired region (which has no cold part of its own) stops the program.
TEST(PointLayoutDeathTest, ColdPartsAreGuardedUnderAddressSanitizer) {
    auto* p = new L3DPoint();
    const char* cold = reinterpret_cast<const char*>(&p->Cold());
    EXPECT_FALSE(__asan_address_is_poisoned(cold));
    delete p;
    EXPECT_TRUE(__asan_address_is_poisoned(cold));
    EXPECT_TRUE(__asan_address_is_poisoned(cold + sizeof(LPointCold) - 1));
    EXPECT_DEATH(
        {
            alignas(64) static char buffer[2 * sizeof(L3DPoint)];
            ::new (buffer) L3DPoint();
        },
        "not in a paired region");
}
#endif

TEST(BasePoint, SharingOfIdenticalVertices) {
    struct Case {
        bool sharing;
        uint8_t useByteOfFirst;  // 1: a polygon already uses the vertex
        int32_t use;
        bool same;
        int32_t count;  // use count of the first entry after the second add
    };
    const Case cases[] = {
        {true, 1, -1, true, 2}, {true, 0, -1, true, 1}, {true, 1, 7, true, 7}, {true, 0, 0, true, 0},
        {false, 1, -1, false, 1},
    };
    for (const Case& c : cases) {
        GeometryScene s;
        if (!c.sharing) s.points.DisableSharing();
        L3DPoint* a = s.points.AddPoint(1, 2, 3, 0.5f, 0.25f);
        ASSERT_NE(a, nullptr);
        a->useByte = c.useByteOfFirst;
        L3DPoint* b = s.points.AddPoint(1, 2, 3, 0.5f, 0.25f, c.use);
        EXPECT_EQ(a == b, c.same) << c.sharing << " " << int(c.useByteOfFirst) << " " << c.use;
        EXPECT_EQ(s.points.GetCount(), c.same ? 1 : 2);
        EXPECT_EQ(s.points.GetUseCount(0), c.count);
        // A different texture pair is another vertex.
        EXPECT_NE(s.points.AddPoint(1, 2, 3, 0.5f, 0.3f), a);
    }
}

TEST(BasePoint, ExistingVerticesAndRemoval) {
    GeometryScene s;
    L3DPoint* a = s.points.AddPoint(0, 0, 0, 0, 0);
    EXPECT_EQ(s.points.AddExistingPoint(a), 0);
    EXPECT_EQ(s.points.GetUseCount(0), 1);  // use byte 0: becomes 1
    a->useByte = 1;
    EXPECT_EQ(s.points.AddExistingPoint(a), 0);
    EXPECT_EQ(s.points.GetUseCount(0), 2);
    std::unique_ptr<L3DPoint> stranger(s.driver.CreatePoint(0, 0, 0, 0, 0));
    EXPECT_EQ(s.points.RemovePoint(stranger.get()), 14);
    EXPECT_EQ(s.points.RemovePoint(nullptr), 14);
    EXPECT_EQ(s.points.AddExistingPoint(stranger.get()), 1);  // appended
    EXPECT_EQ(s.points.GetPoint(1), stranger.get());
    EXPECT_EQ(s.points.GetPoint(2), nullptr);
    EXPECT_EQ(s.points.GetPoint(-1), nullptr);
    s.points.SetFlags(LBasePoint::kSharing);  // the stranger must survive its removal
    EXPECT_EQ(s.points.RemovePoint(stranger.get()), 0);
    EXPECT_EQ(s.points.IndexOf(stranger.get()), -1);
    s.points.SetFlags(LBasePoint::kInitialFlags);
}

TEST(BasePoint, CapacityShrinksToTheMultipleOfEightAboveTheCount) {
    GeometryScene s;
    s.points.DisableSharing();
    std::vector<L3DPoint*> added;
    for (int i = 0; i < 17; ++i) added.push_back(s.points.AddPoint(float(i), 0, 0, 0, 0));
    EXPECT_EQ(s.points.GetCapacity(), 24);
    for (int i = 16; i >= 0; --i) {
        ASSERT_EQ(s.points.RemovePoint(added[size_t(i)]), 0);
        const int32_t n = s.points.GetCount();
        EXPECT_EQ(n, i);
        EXPECT_EQ(s.points.GetCapacity(), (n / 8 + 1) * 8) << n;
        if (n > 0) {
            EXPECT_EQ(s.points.GetPoint(n - 1), added[size_t(n - 1)]);
        }
    }
}

TEST(BasePoint, AVertexIsDestroyedOnlyAtUseByteZeroWithFlagFour) {
    struct Case {
        uint32_t flags;
        uint8_t useByte;
        bool destroyed;
    };
    for (const Case& c : {Case{6, 0, true}, Case{6, 1, true}, Case{6, 2, false}, Case{2, 0, false}}) {
        GeometryScene s;
        s.points.SetFlags(c.flags);
        DestroyRecorder recorder;
        L3DPoint* p = s.points.AddPoint(1, 1, 1, 0, 0);
        p->SetCallback(&recorder);
        p->useByte = c.useByte;
        ASSERT_EQ(s.points.RemovePoint(p), 0);
        EXPECT_EQ(s.points.GetCount(), 0);
        EXPECT_EQ(recorder.destroyed.size(), c.destroyed ? 1u : 0u) << c.flags << " " << int(c.useByte);
        if (!c.destroyed) {
            p->SetCallback(nullptr);
            s.driver.DeletePoint(p);
        }
    }
}

TEST(PointCallback, OnlyTheVertexsCurrentCallbackIsToldOnce) {
    // The callbacks live beside the vertices: a replaced or cleared one and
    // another vertex's must not be told, and a freed vertex's entry must not
    // reach a later vertex at the same address.
    DestroyRecorder first, second, other;
    auto* a = new L3DPoint(1, 2, 3, 0, 0);
    auto* b = new L3DPoint(4, 5, 6, 0, 0);
    auto* c = new L3DPoint();
    EXPECT_EQ(a->GetCallback(), nullptr);
    a->SetCallback(&first);
    a->SetCallback(&second);
    b->SetCallback(&other);
    c->SetCallback(&first);
    c->SetCallback(nullptr);
    EXPECT_EQ(a->GetCallback(), &second);
    EXPECT_EQ(b->GetCallback(), &other);
    EXPECT_EQ(c->GetCallback(), nullptr);
    delete a;
    delete c;
    EXPECT_EQ(second.destroyed, std::vector<L3DPoint*>{a});
    EXPECT_TRUE(first.destroyed.empty());
    auto* reused = new L3DPoint();  // the pool hands freed blocks out again
    EXPECT_EQ(reused->GetCallback(), nullptr);
    delete reused;
    EXPECT_EQ(b->GetCallback(), &other);
    delete b;
    EXPECT_EQ(other.destroyed, std::vector<L3DPoint*>{b});
    EXPECT_EQ(second.destroyed.size(), 1u);
}

TEST(BasePoint, CopyRecreatesEveryVertexWithItsFields) {
    GeometryScene s;
    s.points.DisableSharing();
    L3DPoint* a = s.points.AddPoint(1, 2, 3, 0.25f, 0.75f, 3);
    s.points.AddPoint(4, 5, 6, 0, 1);
    const float w[3] = {7, 8, 9}, c[3] = {10, 11, 12}, n[3] = {0, 1, 0};
    std::memcpy(a->world, w, sizeof w);
    std::memcpy(a->camera, c, sizeof c);
    std::memcpy(a->Cold().normal, n, sizeof n);
    a->screenX = 13;
    a->screenY = 14;
    a->inverseDepth = 1.0f / 12;
    const uint8_t colour[4] = {1, 2, 3, 4};
    std::memcpy(a->Cold().colour, colour, 4);
    a->useByte = 2;
    LBasePoint copy(s.points);
    ASSERT_EQ(copy.GetCount(), 2);
    const L3DPoint* b = copy.GetPoint(0);
    EXPECT_NE(b, a);
    EXPECT_EQ(std::memcmp(b->local, a->local, sizeof b->local), 0);
    EXPECT_EQ(std::memcmp(b->world, w, sizeof w), 0);
    EXPECT_EQ(std::memcmp(b->camera, c, sizeof c), 0);
    EXPECT_EQ(std::memcmp(b->Cold().normal, n, sizeof n), 0);
    EXPECT_EQ(b->screenX, 13);
    EXPECT_EQ(b->screenY, 14);
    EXPECT_EQ(b->Depth(), 12);
    EXPECT_EQ(b->inverseDepth, 1.0f / 12);
    EXPECT_EQ(std::memcmp(b->Cold().colour, colour, 4), 0);
    EXPECT_EQ(b->useByte, 2);
    EXPECT_EQ(b->Cold().u, 0.25f);
    EXPECT_EQ(b->Cold().v, 0.75f);
    EXPECT_EQ(copy.GetUseCount(0), 3);
    EXPECT_EQ(copy.GetUseCount(1), 1);
    EXPECT_EQ(copy.GetFlags(), s.points.GetFlags());
}

TEST(BasePoint, SaveWritesTheCountAndEightFloatsPerVertex) {
    GeometryScene s;
    L3DPoint* a = s.points.AddPoint(1, 2, 3, 0.5f, 0.25f);
    a->Cold().normal[1] = -1.0f;
    s.points.AddPoint(-4, 0, 8, 1, 0);
    CBufferStream out;
    LChunkStream writer(&out);
    s.points.Save(writer);
    ASSERT_EQ(out.GetSize(), 2u + 2 * 32);
    const uint8_t* b = out.GetData();
    EXPECT_EQ(b[0] | b[1] << 8, 2);
    const float expected[16] = {1, 2, 3, 0.5f, 0.25f, 0, -1, 0, -4, 0, 8, 1, 0, 0, 0, 0};
    for (int i = 0; i < 16; ++i) {
        uint32_t bits = uint32_t(b[2 + 4 * i]) | uint32_t(b[3 + 4 * i]) << 8 | uint32_t(b[4 + 4 * i]) << 16 |
                        uint32_t(b[5 + 4 * i]) << 24;
        float f;
        std::memcpy(&f, &bits, 4);
        EXPECT_EQ(f, expected[i]) << i;
    }
}

// ---------------------------------------------------------------------------
// Projection

TEST(PointProjection, HotSpotAndScaleComeBeforeTheRotation) {
    GeometryScene s;
    s.owner.SetHotSpot(1, 0, 0);
    s.owner.SetScale(2, 3, 4);
    s.owner.SetAngleY(1.5707964f);
    s.owner.SetPositionX(10);
    L3DPoint* p = s.points.AddPoint(1, 1, 1, 0, 0);
    p->Project(&s.owner, s.view);
    // ((1, 1, 1) + (1, 0, 0)) * (2, 3, 4) = (4, 3, 4), then rotated, then moved.
    float expected[3];
    const float scaled[3] = {4, 3, 4};
    LMatrix34::RotateVector(s.owner.GetRotation().m, scaled, expected);
    EXPECT_FLOAT_EQ(p->world[0], expected[0] + 10);
    EXPECT_FLOAT_EQ(p->world[1], expected[1]);
    EXPECT_FLOAT_EQ(p->world[2], expected[2]);
    EXPECT_GT(std::fabs(expected[0] - 4), 1.0f);  // the rotation did something
}

TEST(PointProjection, DeviceVertexInTheDocumentedOrder) {
    GeometryScene s;
    L3DPoint* p = s.points.AddPoint(30, -20, 200, 0.25f, 0.5f);
    p->AttachDeviceVertex();
    const uint8_t colour[4] = {0x11, 0x22, 0x33, 0x44};
    std::memcpy(p->Cold().colour, colour, 4);
    s.view.fogMode = LCameraView::kFogLinear;
    s.view.fogStart = 100;
    s.view.fogEnd = 300;
    p->Project(nullptr, s.view);
    EXPECT_EQ(p->Depth(), 200.0f);
    EXPECT_EQ(p->inverseDepth, 1.0f / 200.0f);
    EXPECT_EQ(p->DepthFraction(s.view.farDistance), 200.0f / 10000.0f);
    EXPECT_EQ(p->outcode, 1);
    EXPECT_EQ(p->fog, 127);  // (300 - 200) / 200 * 255 truncated
    const LDeviceVertex& d = *p->GetDevice();
    const float* f = &d.screenX;
    EXPECT_EQ(f[0], p->screenX);
    EXPECT_EQ(f[1], p->screenY);
    EXPECT_EQ(f[2], 200.0f / 10000.0f);
    EXPECT_EQ(f[3], p->inverseDepth);
    EXPECT_EQ(d.diffuse, 0x44112233u);
    EXPECT_EQ(d.specular, 127u << 24);
    EXPECT_EQ(d.u0, 0.25f);
    EXPECT_EQ(d.v0, 0.5f);
    EXPECT_EQ(sizeof(LDeviceVertex), 40u);
    EXPECT_FLOAT_EQ(p->screenX, 160 + 300 * 30 / 200.0f);
    EXPECT_FLOAT_EQ(p->screenY, 120 + 300 * -20 / 200.0f);
}

TEST(PointProjection, DepthZeroIsReplacedSoNoInfinityReachesTheDevice) {
    GeometryScene s;
    L3DPoint* p = s.points.AddPoint(5, 5, 0, 0, 0);
    p->AttachDeviceVertex();
    p->Project(nullptr, s.view);
    EXPECT_EQ(p->Depth(), 0.01f);
    EXPECT_TRUE(std::isfinite(p->GetDevice()->screenX));
    EXPECT_TRUE(std::isfinite(p->GetDevice()->inverseDepth));
    EXPECT_EQ(p->outcode, 0);
}

TEST(PointProjection, FogBytesByMode) {
    struct Case {
        uint8_t mode;
        float start, end, density, depth;
        uint8_t fog;
    };
    const Case cases[] = {
        {2, 100, 300, 1, 50, 255},   {2, 100, 300, 1, 100, 255}, {2, 100, 300, 1, 250, 63},
        {2, 100, 300, 1, 300, 0},    {2, 100, 300, 1, 301, 0},   {2, 200, 200, 1, 200, 255},
        {2, 200, 200, 1, 200.5f, 0}, {4, 0, 0, 0.01f, 0.01f, 254}, {4, 0, 0, 0.01f, 100, 93},
        {4, 0, 0, 0.01f, 1000, 0},   {8, 0, 0, 0.01f, 0.01f, 255}, {8, 0, 0, 0.01f, 100, 93},
        {8, 0, 0, 0.01f, 200, 4},    {2, 100, 300, 1, std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        TestView view;
        view.fogMode = c.mode;
        view.fogStart = c.start;
        view.fogEnd = c.end;
        view.fogDensity = c.density;
        const std::unique_ptr<L3DPoint> made(new L3DPoint(0, 0, c.depth, 0, 0));
        L3DPoint& p = *made;
        p.Project(nullptr, view);
        EXPECT_EQ(p.fog, c.fog) << int(c.mode) << " at " << c.depth;
    }
}

TEST(PointProjection, EnvironmentMappedLayersTakeTheTurnedNormal) {
    GeometryScene s;
    LMaterial material;
    LTexture env(nullptr, "env", nullptr);
    env.SetModeFlag(1);
    material.SetTexture(1, &env);
    L3DPoint* p = s.points.AddPoint(0, 0, 100, 0.125f, 0.375f);
    p->AttachDeviceVertex();
    p->SetMaterial(&material);
    p->Cold().normal[0] = 0.6f;
    p->Cold().normal[1] = -0.8f;
    p->Project(nullptr, s.view);
    EXPECT_FLOAT_EQ(p->GetDevice()->u1, (1 - 0.6f) / 2);
    EXPECT_FLOAT_EQ(p->GetDevice()->v1, (1 + 0.8f) / 2);
    EXPECT_EQ(p->GetDevice()->u0, 0.125f);  // layer 0 is not environment mapped
    material.SetTexture(0, &env);
    p->Project(nullptr, s.view);
    EXPECT_FLOAT_EQ(p->GetDevice()->u0, (1 - 0.6f) / 2);
}

// Projection writes what it computes into the device vertex; its diffuse
// colour and first pair are the vertex's own as the record is handed out,
// whatever wrote the colour or pair after the projection (here the cold part
// directly, as the engine's writers do), except a first pair environment
// mapping wrote, which stays until a projection without it. A vertex
// given a device vertex again, in a place a freed one had, starts from a
// zeroed record. From one vertex, an array walked one at a time and one
// walked four at a time.
TEST(PointProjection, DeviceVertexFollowsTheVertexsColourAndPair) {
    GeometryScene s;
    LMaterial material;
    LTexture env(nullptr, "env", nullptr);
    env.SetModeFlag(1);
    for (const int count : {1, 3, 40}) {
        SCOPED_TRACE(count);
        LBasePoint points(&s.world);
        for (int i = 0; i < count; ++i) {
            L3DPoint* p = points.AddPoint(float(i), 5, 200, 0.25f, 0.5f);
            p->AttachDeviceVertex();
            p->Cold().normal[0] = 0.6f, p->Cold().normal[1] = -0.8f;
            const uint8_t colour[4] = {0x11, 0x22, 0x33, 0x44};
            std::memcpy(p->Cold().colour, colour, 4);
        }
        const int last = count - 1;
        L3DPoint* p = points.GetPoint(last);
        points.Project(nullptr, s.view);
        EXPECT_EQ(p->GetDevice()->screenX, p->screenX);
        EXPECT_EQ(p->GetDevice()->diffuse, 0x44112233u);
        EXPECT_EQ(p->GetDevice()->u0, 0.25f);
        // Written after the projection.
        p->Cold().colour[0] = 0x99;
        p->Cold().u = 0.75f;
        p->Cold().v = 0.125f;
        EXPECT_EQ(p->GetDevice()->diffuse, 0x44992233u);
        EXPECT_EQ(p->GetDevice()->u0, 0.75f);
        EXPECT_EQ(p->GetDevice()->v0, 0.125f);
        // Layer 0 environment mapped: the turned normal's pair stays.
        material.SetTexture(0, &env);
        for (int i = 0; i < count; ++i) points.GetPoint(i)->SetMaterial(&material);
        points.Project(nullptr, s.view);
        p->Cold().u = 0.0f;
        EXPECT_FLOAT_EQ(p->GetDevice()->u0, (1 - 0.6f) / 2);
        EXPECT_FLOAT_EQ(p->GetDevice()->v0, (1 + 0.8f) / 2);
        // Without the material again, the vertex's own pair.
        for (int i = 0; i < count; ++i) points.GetPoint(i)->SetMaterial(nullptr);
        points.Project(nullptr, s.view);
        EXPECT_EQ(p->GetDevice()->u0, 0.0f);
        EXPECT_EQ(p->GetDevice()->v0, 0.125f);
        material.SetTexture(0, nullptr);
    }
    // The pool hands the place just freed out again.
    L3DPoint* first = new L3DPoint(0, 0, 100, 0, 0);
    first->AttachDeviceVertex();
    first->Project(nullptr, s.view);
    first->GetDevice()->u1 = 3.0f;
    const void* place = first;
    delete first;
    L3DPoint* second = new L3DPoint(0, 0, 100, 0, 0);
    ASSERT_EQ(static_cast<const void*>(second), place);
    second->AttachDeviceVertex();
    EXPECT_EQ(second->GetDevice()->screenX, 0.0f);
    EXPECT_EQ(second->GetDevice()->specular, 0u);
    EXPECT_EQ(second->GetDevice()->u1, 0.0f);
    delete second;
}

// A mesh projected in one call (its vertices fetched ahead, the view read
// once) must give every vertex exactly what a call of its own gives: the
// array is longer than the distance the walk fetches ahead, and its vertices
// differ in what the projection branches on (device vertex, environment
// mapping, inside or outside the frustum), under fog.
TEST(PointProjection, AWholeArrayGetsWhatEachVertexGetsAlone) {
    GeometryScene s;
    LMaterial envMapped;
    LTexture env(nullptr, "env", nullptr);
    env.SetModeFlag(1);
    envMapped.SetTexture(1, &env);
    s.owner.SetPositionAndAngles(0.3f, 0.2f, 0.1f, 5, -4, 300);
    s.owner.SetScale(1.5f, 0.5f, 2.0f);
    s.owner.SetHotSpot(1, 2, 3);
    s.view.fogMode = LCameraView::kFogLinear;
    s.view.fogStart = 100;
    s.view.fogEnd = 900;
    constexpr int kCount = 150;
    std::unique_ptr<L3DPoint[]> alone(new L3DPoint[kCount]);
    auto fill = [&](L3DPoint& p, int i) {
        const float z = i % 11 == 0 ? -300.0f : float(i % 17) * 25;
        const float local[3] = {float(i % 13) * 40 - 240, float(i % 7) * 30 - 90, z};
        std::memcpy(p.local, local, sizeof local);
        p.Cold().u = float(i) / kCount;
        p.Cold().v = 1 - p.Cold().u;
        p.Cold().normal[0] = 0.6f, p.Cold().normal[1] = -0.8f;
        for (int k = 0; k < 4; ++k) p.Cold().colour[k] = uint8_t(i * 31 + k * 7);
        if (i % 3) p.AttachDeviceVertex();
        if (i % 5 == 0) p.SetMaterial(&envMapped);
    };
    for (int i = 0; i < kCount; ++i) {
        fill(*s.points.AddPoint(0, 0, 0, 0, 0), i);
        fill(alone[i], i);
    }
    auto expectSame = [&](const char* step) {
        for (int i = 0; i < kCount; ++i) {
            const L3DPoint& a = *s.points.GetPoint(i);
            const L3DPoint& b = alone[i];
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(a.world[k], b.world[k]) << step << " vertex " << i;
                EXPECT_EQ(a.camera[k], b.camera[k]) << step << " vertex " << i;
            }
            EXPECT_EQ(a.screenX, b.screenX) << step << " vertex " << i;
            EXPECT_EQ(a.screenY, b.screenY) << step << " vertex " << i;
            EXPECT_EQ(a.Depth(), b.Depth()) << step << " vertex " << i;
            EXPECT_EQ(a.inverseDepth, b.inverseDepth) << step << " vertex " << i;
            EXPECT_EQ(a.outcode, b.outcode) << step << " vertex " << i;
            EXPECT_EQ(a.fog, b.fog) << step << " vertex " << i;
            ASSERT_EQ(a.GetDevice() != nullptr, b.GetDevice() != nullptr);
            if (a.GetDevice()) {
                EXPECT_EQ(std::memcmp(a.GetDevice(), b.GetDevice(), sizeof *a.GetDevice()), 0)
                    << step << " vertex " << i;
            }
        }
    };
    s.points.Project(&s.owner, s.view);
    for (int i = 0; i < kCount; ++i) alone[i].Project(&s.owner, s.view);
    expectSame("from local");
    int inside = 0;
    for (int i = 0; i < kCount; ++i) inside += s.points.GetPoint(i)->outcode;
    EXPECT_GT(inside, 0);
    EXPECT_LT(inside, kCount);  // both sides of the frustum were taken
    s.view.position[0] = 40;
    s.view.fogMode = LCameraView::kFogExponential;
    s.view.fogDensity = 0.002f;
    s.points.ProjectFromWorld(s.view);
    for (int i = 0; i < kCount; ++i) alone[i].ProjectFromWorld(s.view);
    expectSame("from world");
}

// Arrays are projected several vertices at a time: each position of a table
// of edge cases (depth 0 and -0, points exactly on a plane, whose bits decide
// inside or outside, NaN) is put at every place of an array, and each
// vertex gets the answer the table gives and the bits a vertex projected
// alone gets, from world and (without an owner) from local positions.
TEST(PointProjection, ArraysAgreeWithSingleVerticesAtTheEdges) {
    TestView view;
    view.focalX = 200, view.focalY = 150, view.centreX = 160, view.centreY = 120, view.farDistance = 1000;
    view.SetPlane(LCameraView::kLeft, 1, 0, 0, -100);  // inside: x > -100
    view.SetPlane(LCameraView::kRight, -1, 0, 0, -100);
    view.SetPlane(LCameraView::kBottom, 0, 1, 0, -100);
    view.SetPlane(LCameraView::kTop, 0, -1, 0, -100);
    view.SetPlane(LCameraView::kNear, 0, 0, 1, 20);     // inside: z >= 20
    view.SetPlane(LCameraView::kFar, 0, 0, -1, -1000);  // inside: z < 1000
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float x, y, z;
        uint8_t outcode;
    };
    const Case cases[] = {
        {0, 0, 500, 1},     {0, 0, 20, 1},      {0, 0, 1000, 0},   {-100, 0, 500, 0}, {0, 100, 500, 0},
        {99.5f, -99.5f, 999, 1}, {0, 0, 0, 0},  {0, 0, -0.0f, 0},  {nan, 0, 500, 0},  {0, 0, nan, 0},
        {100, 0, 500, 0},   {0, -100, 500, 0},  {0, 0, 19.99f, 0},
    };
    constexpr int kCases = int(sizeof cases / sizeof cases[0]);
    std::unique_ptr<L3DPoint[]> array(new L3DPoint[kCases]), alone(new L3DPoint[kCases]);
    std::vector<L3DPoint*> list(kCases);
    for (int i = 0; i < kCases; ++i) list[size_t(i)] = &array[size_t(i)];
    for (int i = 0; i < kCases; i += 2) array[size_t(i)].AttachDeviceVertex(), alone[size_t(i)].AttachDeviceVertex();
    auto same = [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (int shift = 0; shift < 4; ++shift)
        for (int fromLocal = 0; fromLocal < 2; ++fromLocal) {
            for (int i = 0; i < kCases; ++i) {
                const Case& c = cases[(i + shift) % kCases];
                for (L3DPoint* p : {&array[size_t(i)], &alone[size_t(i)]}) {
                    const float at[3] = {c.x, c.y, c.z};
                    std::memcpy(fromLocal ? p->local : p->world, at, sizeof at);
                }
            }
            if (fromLocal)
                L3DPoint::ProjectAll(list.data(), kCases, nullptr, view);
            else
                L3DPoint::ProjectAllFromWorld(list.data(), kCases, view);
            for (int i = 0; i < kCases; ++i) {
                const Case& c = cases[(i + shift) % kCases];
                const L3DPoint& a = array[size_t(i)];
                L3DPoint& b = alone[size_t(i)];
                if (fromLocal)
                    b.Project(nullptr, view);
                else
                    b.ProjectFromWorld(view);
                SCOPED_TRACE(testing::Message() << "case " << (i + shift) % kCases << " at " << i << " from "
                                                << (fromLocal ? "local" : "world"));
                EXPECT_EQ(a.outcode, c.outcode);
                EXPECT_EQ(b.outcode, c.outcode);
                for (int k = 0; k < 3; ++k) {
                    EXPECT_TRUE(same(a.world[k], b.world[k]));
                    EXPECT_TRUE(same(a.camera[k], b.camera[k]));
                }
                EXPECT_TRUE(same(a.screenX, b.screenX));
                EXPECT_TRUE(same(a.screenY, b.screenY));
                EXPECT_TRUE(same(a.inverseDepth, b.inverseDepth));
                if (c.z == 0) {
                    EXPECT_EQ(a.inverseDepth, 1.0f / 0.01f);
                }
                ASSERT_EQ(a.GetDevice() != nullptr, b.GetDevice() != nullptr);
                if (a.GetDevice()) {
                    EXPECT_EQ(std::memcmp(a.GetDevice(), b.GetDevice(), sizeof *a.GetDevice()), 0);
                }
            }
        }
}
