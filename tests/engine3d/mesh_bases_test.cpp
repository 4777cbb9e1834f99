#include "engine_fixture.h"

#include "engine3d/material_cache.h"
#include "engine3d/chunk_stream.h"
#include "engine3d/mesh_bases.h"
#include "engine3d/point.h"
#include "engine3d/polygon.h"
#include "runtime/io/buffer_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

struct MeshFixture : ::testing::Test {
    GeometryDriver driver;
    TestTarget target{&driver};
    L3DWorld world{&target};
    LPolygonOwner owner;
    LMultiBasePoly* mesh;
    LMaterial red{&world, "red"}, blue{&world, "blue"};

    MeshFixture() {
        owner.SetWorld(&world);
        mesh = new LMultiBasePoly(&owner);
        mesh->AddBase();
    }
    ~MeshFixture() override { delete mesh; }

    LPolygon* Triangle(LMultiBasePoly& m, LMaterial* material, float x) {
        LBasePoint* points = m.GetPoints();
        LPolygon* p = world.CreatePolygon(&owner, 3, nullptr);
        p->AddPoint(points->AddPoint(x, 0, 0, 0, 0));
        p->AddPoint(points->AddPoint(x + 1, 0, 0, 0, 0));
        p->AddPoint(points->AddPoint(x + 1, 1, 0, 0, 0));
        p->material = material;
        p->ComputePlanes(0);
        EXPECT_EQ(m.AddPolygonToFrame(p), 0);
        return p;
    }
    static LTrackRecord Range(int32_t first, int32_t last, int32_t start = 0) {
        LTrackRecord r = {};
        r.first = first, r.last = last, r.start = start;
        return r;
    }
};

TEST_F(MeshFixture, NewMeshAndDeletingAllFrames) {
    EXPECT_EQ(mesh->GetFrameCount(), 1);
    EXPECT_EQ(mesh->GetCurrentFrame(), 0);
    EXPECT_EQ(mesh->GetTrackCount(), 1);
    ASSERT_NE(mesh->GetCurrentTrack(), nullptr);
    EXPECT_STREQ(mesh->GetCurrentTrack()->name, "Main");
    Triangle(*mesh, &red, 0);
    Triangle(*mesh, &red, 5);

    mesh->DeleteBase(3, 1);  // outside the frames: nothing
    EXPECT_EQ(mesh->GetFrameCount(), 1);
    mesh->DeleteBase(LMultiBasePoly::kAllFrames, 1);
    EXPECT_EQ(driver.polygonsDeleted, 2);
    EXPECT_EQ(mesh->GetFrameCount(), 0);
    EXPECT_EQ(mesh->GetCurrentFrame(), -1);
    EXPECT_EQ(mesh->GetEmptied(), 1);
    // Every per-frame operation answers its "none" value.
    EXPECT_EQ(mesh->GetPolygonList(), nullptr);
    EXPECT_EQ(mesh->GetPoints(), nullptr);
    EXPECT_EQ(mesh->GetCacheList(), nullptr);
    EXPECT_EQ(mesh->CountPolygonsInFrame(), -1);
    EXPECT_EQ(mesh->IndexOfPolygon(nullptr), -1);
    LPolygon loose(&owner, 3, nullptr);
    LDataLink list;
    EXPECT_EQ(mesh->AddPolygonToList(&list, &loose), 7);
    EXPECT_EQ(mesh->AddPolygonToFrame(&loose), 0);
    EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(MeshFixture, FrameStepping) {
    for (int i = 0; i < 3; ++i) mesh->AddBase();  // "Main" now spans 0 to 3
    EXPECT_EQ(mesh->FindTrack("Main")->last, 3);
    struct Case {
        int32_t mode, from, step, expected;
    } cases[] = {
        {2, 3, +1, 0}, {0, 3, +1, 3}, {2, 0, -1, 3}, {0, 0, -1, 0}, {2, 1, +1, 2},
    };
    for (const Case& c : cases) {
        mesh->SetMode(c.mode);
        mesh->SetFrame(c.from);
        owner.AnglesChanged(0);
        if (c.step > 0) mesh->NextFrame(); else mesh->PrevFrame();
        EXPECT_EQ(mesh->GetCurrentFrame(), c.expected) << c.mode << " " << c.from << " " << c.step;
        EXPECT_TRUE(owner.GetFlags() & L3DLocation::kFlagAnglesChanged);
    }
}

TEST_F(MeshFixture, TracksByName) {
    EXPECT_EQ(mesh->DefineTrack(nullptr, Range(0, 1)), 0);
    EXPECT_EQ(mesh->DefineTrack("", Range(0, 1)), 0);
    EXPECT_EQ(mesh->DeleteTrack(""), 0);
    EXPECT_EQ(mesh->DeleteTrack("absent"), 0);
    EXPECT_EQ(mesh->GetTrackCount(), 1);

    EXPECT_EQ(mesh->DefineTrack("walkwalkwalkwalk1234", Range(4, 6, 9)), 1);
    LTrackRecord* walk = mesh->FindTrack("walkwalkwalkwal");
    ASSERT_NE(walk, nullptr);
    EXPECT_STREQ(walk->name, "walkwalkwalkwal");  // 15 of 20 characters
    EXPECT_EQ(walk->start, 6);                    // clamped into [first, last]
    EXPECT_EQ(mesh->DefineTrack("walkwalkwalkwal", Range(7, 8)), 1);  // rewritten in place
    EXPECT_EQ(mesh->GetTrackCount(), 2);
    EXPECT_EQ(walk->first, 7);
    EXPECT_EQ(mesh->DefineTrack("run", Range(10, 12)), 1);

    // Wrapping both ways, the current frame at the track's first.
    EXPECT_EQ(mesh->PrevAnimation(), 1);
    EXPECT_STREQ(mesh->GetCurrentTrack()->name, "run");
    EXPECT_EQ(mesh->GetCurrentFrame(), 10);
    EXPECT_EQ(mesh->NextAnimation(), 1);
    EXPECT_STREQ(mesh->GetCurrentTrack()->name, "Main");
    EXPECT_EQ(mesh->NextAnimation(), 1);
    EXPECT_EQ(mesh->GetCurrentFrame(), 7);

    EXPECT_EQ(mesh->DeleteTrack("walkwalkwalkwal"), 1);  // the current one
    EXPECT_STREQ(mesh->GetCurrentTrack()->name, "Main");
    EXPECT_EQ(mesh->IsSingleStep(nullptr), 0);
}

TEST_F(MeshFixture, SingleStepNeedsEqualPointCounts) {
    mesh->AddBase();
    mesh->AddBase();
    mesh->SetFrame(0);
    Triangle(*mesh, &red, 0);
    mesh->SetFrame(1);
    Triangle(*mesh, &red, 0);
    const LTrackRecord pair01 = Range(0, 1), pair12 = Range(1, 2), span = Range(0, 2);
    EXPECT_EQ(mesh->LAnimationMesh::IsSingleStep(&pair12), 1);
    EXPECT_EQ(mesh->IsSingleStep(&pair01), 1);
    EXPECT_EQ(mesh->IsSingleStep(&pair12), 0);  // frame 2 has no points
    EXPECT_EQ(mesh->IsSingleStep(&span), 0);
}

TEST_F(MeshFixture, PolygonsFollowTheCaches) {
    LPolygon* a = Triangle(*mesh, &red, 0);
    LPolygon* b = Triangle(*mesh, &blue, 2);
    LPolygon* c = Triangle(*mesh, &red, 4);
    EXPECT_EQ(mesh->CountPolygonsInFrame(), 3);
    EXPECT_EQ(mesh->IndexOfPolygon(c), 2);
    ASSERT_NE(mesh->GetCacheList()->FindByMaterial(&red), nullptr);
    EXPECT_EQ(mesh->GetCacheList()->FindByMaterial(&red)->GetCount(), 2);

    // A second use is taken first; the last removes it from frame and cache.
    EXPECT_EQ(mesh->AddPolygonToFrame(a), 0);
    EXPECT_EQ(mesh->CountPolygonsInFrame(), 3);
    mesh->RemovePolygon(a, 1);
    EXPECT_EQ(mesh->CountPolygonsInFrame(), 3);
    mesh->RemovePolygon(a, 1);
    EXPECT_EQ(mesh->CountPolygonsInFrame(), 2);
    EXPECT_EQ(driver.polygonsDeleted, 1);
    EXPECT_EQ(mesh->GetCacheList()->FindByMaterial(&red)->GetCount(), 1);

    LPolygon* d = Triangle(*mesh, &blue, 6);
    mesh->MergeDuplicatePolygons();  // b c d -> b d c
    LDataLink* list = mesh->GetPolygonList();
    EXPECT_EQ(list->GetValueAt(0), b);
    EXPECT_EQ(list->GetValueAt(1), d);
    EXPECT_EQ(list->GetValueAt(2), c);
    EXPECT_EQ(mesh->IndexOfPolygon(c), 2);
}

TEST_F(MeshFixture, CopyBases) {
    Triangle(*mesh, &red, 0);
    mesh->AddBase();
    LMultiBasePoly copy(&owner);
    copy.CopyBases(*mesh);
    ASSERT_EQ(copy.GetFrameCount(), 2);
    copy.SetFrame(0);
    ASSERT_EQ(copy.CountPolygonsInFrame(), 1);
    auto* p = static_cast<LPolygon*>(copy.GetPolygonList()->GetValueAt(0));
    EXPECT_NE(p, mesh->GetPolygonList()->GetValueAt(0));
    EXPECT_EQ(p->material, &red);
    EXPECT_EQ(copy.GetPoints()->IndexOf(p->points[2]), 2);  // the copy's own vertices
    EXPECT_EQ(copy.GetPolygonListAt(1)->GetCount(), 0);

    mesh->CopyBases(*mesh);  // from itself: nothing, no loop
    EXPECT_EQ(mesh->GetFrameCount(), 2);

    LMultiBasePoly empty(&owner);
    LMultiBasePoly target(&owner);
    target.CopyBases(empty);
    EXPECT_EQ(target.GetFrameCount(), 1);
    EXPECT_EQ(target.GetEmptied(), 1);
}

// A polygon's callback is told once, with that polygon, when it is freed;
// copies carry it; one taken away is not told; and a polygon made after a
// freed one (in the same pool, likely at the same address) has none.
TEST_F(MeshFixture, CallbacksFollowTheirPolygonsAndEndWithThem) {
    struct Recorder : LPolygonCallback {
        std::vector<LPolygon*> told;
        void PolygonDestroyed(LPolygon* polygon) override { told.push_back(polygon); }
    } first, second, dropped;  // checked without ASSERT: a polygon left alive would tell them after they are gone
    LPolygon* a = Triangle(*mesh, &red, 0);
    LPolygon* b = Triangle(*mesh, &red, 5);
    LPolygon* c = Triangle(*mesh, &blue, 9);
    a->SetCallback(static_cast<LPolygonCallback*>(&first));
    b->SetCallback(static_cast<LPolygonCallback*>(&second));
    c->SetCallback(static_cast<LPolygonCallback*>(&dropped));
    c->SetCallback(nullptr);
    b->SetCallback(static_cast<LPolygonCallback*>(&second));  // set again: still one entry
    EXPECT_EQ(a->GetCallback(), static_cast<LPolygonCallback*>(&first));
    EXPECT_EQ(c->GetCallback(), nullptr);

    auto* copy = new LMultiBasePoly(&owner);
    copy->CopyBases(*mesh);
    LDataLink* copied = copy->GetPolygonListAt(0);
    EXPECT_EQ(copied->GetCount(), 3);
    std::vector<void*> carried;
    for (LDataNode* n = copied->GetHead(); n; n = n->next) carried.push_back(static_cast<LPolygon*>(n->value)->GetCallback());
    EXPECT_EQ(std::count(carried.begin(), carried.end(), static_cast<LPolygonCallback*>(&first)), 1);
    EXPECT_EQ(std::count(carried.begin(), carried.end(), static_cast<LPolygonCallback*>(&second)), 1);
    EXPECT_EQ(std::count(carried.begin(), carried.end(), nullptr), 1);
    delete copy;
    EXPECT_EQ(first.told.size(), 1u);
    EXPECT_EQ(second.told.size(), 1u);
    first.told.clear(), second.told.clear();

    mesh->DeleteBase(LMultiBasePoly::kAllFrames, 1);
    EXPECT_EQ(first.told, std::vector<LPolygon*>{a});
    EXPECT_EQ(second.told, std::vector<LPolygon*>{b});
    EXPECT_TRUE(dropped.told.empty());
    for (int i = 0; i < 8; ++i) {
        std::unique_ptr<LPolygon> fresh(new LPolygon(&owner, 3, nullptr));
        EXPECT_EQ(fresh->GetCallback(), nullptr);
    }
    EXPECT_EQ(first.told.size() + second.told.size(), 2u);
}

// The use count only spares a search: once at its largest value it stays
// there, so a polygon listed many times is still found, never listed twice.
TEST_F(MeshFixture, AUseCountAtItsLargestValueStaysAndTheListIsSearched) {
    mesh->AddBase();
    mesh->SetFrame(0);
    LPolygon* p = Triangle(*mesh, &red, 0);
    EXPECT_EQ(p->useCount, 1);
    p->useCount = LPolygon::kUsesUnknown - 1;
    LDataLink* other = mesh->GetPolygonListAt(1);
    EXPECT_EQ(mesh->AddPolygonToList(other, p), 0);
    EXPECT_EQ(p->useCount, LPolygon::kUsesUnknown);
    EXPECT_EQ(mesh->AddPolygonToList(other, p), 0);
    EXPECT_EQ(p->useCount, LPolygon::kUsesUnknown);
    mesh->ClearFrame(mesh->GetPolygonListAt(0), 0);
    EXPECT_EQ(p->useCount, LPolygon::kUsesUnknown);
    EXPECT_EQ(mesh->AddPolygonToList(other, p), 0);
    EXPECT_EQ(other->GetCount(), 1);
    EXPECT_EQ(other->GetHead()->referenceCount, 3);
    mesh->SetFrame(1);
    EXPECT_EQ(mesh->RemovePolygon(p, 0), 1);
    EXPECT_EQ(p->useCount, LPolygon::kUsesUnknown);
    EXPECT_EQ(mesh->AddPolygonToList(other, p), 0);
    EXPECT_EQ(other->GetCount(), 1);
}

}  // namespace

namespace {

// A record names each corner by its position in the frame's vertex array,
// whether the frame's vertices lie side by side in memory, a few records
// apart or far apart; a corner the frame does not hold is named 0.
TEST_F(MeshFixture, SavedCornersNameTheirPositionsWhereverTheVerticesLie) {
    for (const int apart : {0, 1, 64}) {
        SCOPED_TRACE(apart);
        LMultiBasePoly m(&owner);
        m.AddBase();
        std::vector<std::unique_ptr<L3DPoint>> between;
        L3DPoint* made[4];
        for (int i = 0; i < 4; ++i) {
            made[i] = m.GetPoints()->AddPoint(float(i), 0, 0, 0, 0);
            for (int k = 0; k < apart; ++k) between.emplace_back(new L3DPoint(0, 0, 0, 0, 0));
        }
        between.emplace_back(new L3DPoint(0, 0, 0, 0, 0));
        L3DPoint* notHeld[2] = {between.front().get(), between.back().get()};
        const std::vector<std::vector<L3DPoint*>> corners = {
            {made[3], made[1], made[0]}, {made[2], notHeld[0], made[3], notHeld[1]}};
        for (const auto& list : corners) {
            // Set as they stand: AddPoint would add a corner to the frame.
            LPolygon* p = world.CreatePolygon(&owner, int32_t(list.size()), nullptr);
            for (L3DPoint* corner : list) p->points[p->count++] = corner;
            ASSERT_EQ(m.AddPolygonToFrame(p), 0);
        }
        CBufferStream stream;
        LChunkStream out(&stream);
        m.SaveBases(out);
        const uint8_t* d = stream.GetData();
        const int at = 2 + 2 + 4 * 32;
        ASSERT_GT(stream.GetSize(), at + 2 + 9 + 11);
        EXPECT_EQ(d[at] | d[at + 1] << 8, 2);
        const uint8_t plain = uint8_t(world.GetMaterialList().IndexOf(world.GetDefaultMaterial()));
        const std::vector<uint8_t> records = {3, 3, 0, 1, 0, 0, 0, plain, 0, 4, 2, 0, 0, 0, 3, 0, 0, 0, plain, 0};
        EXPECT_EQ(std::vector<uint8_t>(d + at + 2, d + at + 2 + records.size()), records);
        for (LDataNode* n = m.GetPolygonList()->GetHead(); n; n = n->next) static_cast<LPolygon*>(n->value)->count = 0;
    }
}

// The same over frames of few and of many stretches of side-by-side
// vertices (a frame in many pieces is looked up another way), with one
// vertex held a second time at the end: a corner names its first position.
TEST_F(MeshFixture, SavedCornersNameTheFirstPositionOfAVertexHeldTwice) {
    for (const int count : {4, 20})
        for (const int apart : {0, 1, 64}) {
            SCOPED_TRACE(testing::Message() << count << " vertices " << apart << " apart");
            LMultiBasePoly m(&owner);
            m.AddBase();
            LBasePoint* frame = m.GetPoints();
            frame->DisableSharing();
            std::vector<std::unique_ptr<L3DPoint>> between;
            std::vector<L3DPoint*> made;
            for (int i = 0; i < count; ++i) {
                made.push_back(frame->AddPoint(float(i), 0, 0, 0, 0));
                for (int k = 0; k < apart; ++k) between.emplace_back(new L3DPoint(0, 0, 0, 0, 0));
            }
            between.emplace_back(new L3DPoint(0, 0, 0, 0, 0));
            ASSERT_EQ(frame->AddExistingPoint(made[1]), count);
            LPolygon* p = world.CreatePolygon(&owner, 4, nullptr);
            for (L3DPoint* corner : {made[count - 1], made[1], between.back().get(), made[0]}) p->points[p->count++] = corner;
            ASSERT_EQ(m.AddPolygonToFrame(p), 0);
            CBufferStream stream;
            LChunkStream out(&stream);
            m.SaveBases(out);
            const uint8_t* d = stream.GetData();
            const int at = 2 + 2 + (count + 1) * 32;
            ASSERT_GE(stream.GetSize(), at + 2 + 11);
            EXPECT_EQ(d[at] | d[at + 1] << 8, 1);
            const uint8_t plain = uint8_t(world.GetMaterialList().IndexOf(world.GetDefaultMaterial()));
            const std::vector<uint8_t> record = {4, uint8_t(count - 1), 0, 1, 0, 0, 0, 0, 0, plain, 0};
            EXPECT_EQ(std::vector<uint8_t>(d + at + 2, d + at + 2 + record.size()), record);
            p->count = 0;
            // The frame would destroy the twice-held vertex twice.
            frame->SetFlags(frame->GetFlags() & ~uint32_t(LBasePoint::kDestroyUnused));
            for (L3DPoint* v : made) world.DeletePoint(v);
        }
}

// The mesh save builds its polygon records in bulk; each must be the record
// the polygon writes on its own (LPolygon::Save): triangles and quads,
// materials in the world's list, outside it and none, a corner the frame
// does not hold, a polygon without a record, over vertices side by side, in
// two stretches (polygons of the second after one of both) and far apart.
TEST_F(MeshFixture, SavedRecordsAreThosePolygonsWriteOnTheirOwn) {
    LMaterial* listed = world.GetMaterialList().CreateMaterial("listed", nullptr, 0, 0, nullptr);
    ASSERT_GT(world.GetMaterialList().IndexOf(listed), 0);
    enum Layout { kSideBySide, kTwoStretches, kFarApart };
    for (const Layout layout : {kSideBySide, kTwoStretches, kFarApart}) {
        SCOPED_TRACE(layout);
        LMultiBasePoly m(&owner);
        m.AddBase();
        std::vector<std::unique_ptr<L3DPoint>> between;
        std::vector<L3DPoint*> made;
        for (int i = 0; i < 6; ++i) {
            made.push_back(m.GetPoints()->AddPoint(float(i), float(i % 2), 0, 0, 0));
            const int apart = layout == kFarApart || (layout == kTwoStretches && i == 2) ? 64 : 0;
            for (int k = 0; k < apart; ++k) between.emplace_back(new L3DPoint(0, 0, 0, 0, 0));
        }
        between.emplace_back(new L3DPoint(9, 9, 9, 0, 0));
        L3DPoint* notHeld = between.back().get();
        struct Shape {
            std::vector<L3DPoint*> corners;
            LMaterial* material;
        };
        const std::vector<Shape> shapes = {
            {{made[0], made[1], made[2]}, &red},                   // a material outside the list
            {{made[5], made[3], made[4], made[2]}, listed},       // a quad
            {{made[4], made[5], made[3]}, &red},                   // the second stretch alone
            {{made[1], notHeld, made[4]}, listed},                 // a corner the frame does not hold
            {{made[2], made[3]}, listed},                          // no record
            {{made[4], made[5], made[0], made[1]}, nullptr},       // the default material
            {{made[3], made[2], made[1]}, listed},
        };
        std::vector<LPolygon*> polygons;
        for (const Shape& shape : shapes) {
            LPolygon* p = world.CreatePolygon(&owner, int32_t(shape.corners.size()), nullptr);
            for (L3DPoint* corner : shape.corners) p->points[p->count++] = corner;
            p->material = shape.material;
            ASSERT_EQ(m.AddPolygonToFrame(p), 0);
            polygons.push_back(p);
        }
        CBufferStream saved;
        LChunkStream out(&saved);
        m.SaveBases(out);
        CBufferStream single;
        LChunkStream one(&single);
        owner.points = m.GetPoints();
        for (const LPolygon* p : polygons) p->Save(one);
        const uint8_t* d = saved.GetData();
        const int at = 2 + 2 + int(made.size()) * 32;
        ASSERT_GE(saved.GetSize(), at + 2 + single.GetSize());
        EXPECT_EQ(d[at] | d[at + 1] << 8, 6);
        EXPECT_EQ(std::vector<uint8_t>(d + at + 2, d + at + 2 + single.GetSize()),
                  std::vector<uint8_t>(single.GetData(), single.GetData() + single.GetSize()));
        for (LPolygon* p : polygons) p->count = 0;
    }
}

TEST_F(MeshFixture, SavedFramesAndTracks) {
    Triangle(*mesh, nullptr, 0);  // no material: the default material's position
    LTrackRecord walk = Range(0, 0);
    walk.mode = 5;
    walk.pass[0] = 7;
    mesh->DefineTrack("walk", walk);
    CBufferStream stream;
    LChunkStream out(&stream);
    mesh->SaveBases(out);
    const uint8_t* d = stream.GetData();
    const auto u16 = [d](int at) { return d[at] | d[at + 1] << 8; };
    int at = 0;
    EXPECT_EQ(u16(at), 1);  // frames
    at += 2;
    ASSERT_EQ(u16(at), 3);  // the point list: three vertices of eight floats
    at += 2 + 3 * 32;
    EXPECT_EQ(u16(at), 1);  // polygons
    at += 2;
    const int32_t defaultPosition = world.GetMaterialList().IndexOf(world.GetDefaultMaterial());
    const std::vector<uint8_t> triangle = {3, 0, 0, 1, 0, 2, 0, uint8_t(defaultPosition), 0};
    EXPECT_EQ(std::vector<uint8_t>(d + at, d + at + 9), triangle);
    at += 9;
    EXPECT_EQ(std::memcmp(d + at, "OANM", 4), 0);
    const std::vector<uint8_t> anm = {
        0, 0, 0, 0, 0, 0, 2, 0,                                              // Main 0-0, frame 0, two tracks
        4, 0, 'M', 'a', 'i', 'n', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,     // Main
        4, 0, 'w', 'a', 'l', 'k', 5, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0,     // walk
        2, 0, 0, 0};                                                         // mode
    ASSERT_EQ(stream.GetSize(), at + 8 + int32_t(anm.size()));
    EXPECT_EQ(d[at + 4] | d[at + 5] << 8, int(anm.size()));
    EXPECT_EQ(std::vector<uint8_t>(d + at + 8, d + at + 8 + anm.size()), anm);
}

}  // namespace
