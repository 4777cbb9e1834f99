// The Object class on a loaded interpreter and a real engine world: the mesh
// of its current frame (polygons, points), render switches, box and scale,
// shadows, materials through a stand-in Material, mesh frames, clones, and
// both animation layers played by their frame cursors with the tickers'
// clock set by the test.
#include "engine3d/animated_object.h"
#include "engine3d/material.h"
#include "engine3d/object.h"
#include "engine3d/point.h"
#include "engine3d/polygon.h"
#include "engine3d/world.h"
#include "graphics2d/ci_surface.h"
#include "script3d/ci_object.h"
#include "script3d/ci_object_members.h"
#include "script3d/ci_point3d.h"
#include "script3d/ci_polygon.h"
#include "script3d/ci_polygon_members.h"
#include "script3d/ci_texture.h"
#include "script3d/ci_world.h"
#include "script3d/movements.h"
#include "script3d/object_links.h"
#include "tests/graphics2d/loaded_interpreter.h"

#include <cmath>
#include <vector>

namespace {

// A Material as the Object class sees one: a material of the world's list.
class StandInMaterial : public CIBaseClassImpl, public IScriptMaterial {
public:
    StandInMaterial(CInterpretor* in, CIWorld* world)
        : CIBaseClassImpl(in, kClassMaterial, false), m_world(world),
          m_material(world->GetEngineWorld()->GetMaterialList().CreateMaterial("stand-in", nullptr, 0, 0, nullptr)) {}
    LMaterial* GetEngineMaterial() override { return m_material; }
    CILocationWorld* GetMaterialWorld() override { return m_world; }
    void Destroy(int32_t) override {}
    // Public so that tests compare polygons' materials with m_material directly.
    CIWorld* m_world;
    LMaterial* m_material;
};

// Each test has one surface and one world; the ticker clock reads m_now, so TickAt moves time for
// every playing layer at once.
class ObjectTest : public LoadedInterpreterTest {
protected:
    void SetUp() override {
        LoadedInterpreterTest::SetUp();
        // Object wrappers are registered before the world and any object are made.
        CIObject::RegisterWrappers();
        SetTickerClock(&m_interp, [](void* now) { return *static_cast<uint32_t*>(now); }, &m_now);
        m_surface = dynamic_cast<CISurface*>(New(kClassSurface, {64, 48, 32}));
        ASSERT_NE(m_surface, nullptr);
        m_world = NewWorld();
    }
    void TearDown() override {
        // As in SetUp, the clock points at m_now of this fixture and is unset before teardown.
        SetTickerClock(&m_interp, nullptr, nullptr);
        LoadedInterpreterTest::TearDown();
    }
    // Each call makes another world on the same surface; tests use it as the foreign world.
    CIWorld* NewWorld() {
        auto* world = dynamic_cast<CIWorld*>(New(kClassWorld, {m_surface}));
        EXPECT_NE(world, nullptr);
        return world;
    }
    // Without a world the object goes into m_world; the name is the second creation argument.
    CIObject* NewObject(CIWorld* world = nullptr, const char* name = "Object") {
        return dynamic_cast<CIObject*>(New(kClassObject, {world != nullptr ? world : m_world, name}));
    }
    // An object with n mesh frames; frame f holds one triangle whose first
    // vertex has x = f.
    CIObject* FramedObject(int32_t frames) {
        // Each frame is built as its own object and appended; the first append takes the place of
        // the single empty frame a new object has, so n appends give n frames.
        CIObject* o = NewObject();
        for (int32_t f = 0; f < frames; ++f) {
            CIObject* frame = NewObject();
            Call(frame, kObjectAddPolygon, {double(f), 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0});
            Call(o, kObjectAppendObjectAsMeshFrame, {frame});
        }
        return o;
    }
    // True once the engine world's object list holds the engine object.
    bool Listed(CIObject* o) { return m_world->GetEngineWorld()->GetObjects().FindNode(o->GetEngineObject()) != nullptr; }
    // Answers -1 when the current frame has no points, so an empty mesh is never taken for frame
    // 0, whose first x is 0.
    float FirstX(CIObject* o) {
        LBasePoint* points = o->GetEngineObject()->GetPoints();
        return points != nullptr && points->GetCount() > 0 ? points->GetPoint(0)->local[0] : -1.0f;
    }
    // m_now is set before the tickers run, so any layer reading the clock during the tick sees the
    // same time.
    void TickAt(uint32_t ms) {
        m_now = ms;
        RunTickers(&m_interp, ms);
    }
    int32_t Frame(CIObject* o) { return Int(o, kObjectGetFrame); }
    // An animated engine object in the world, "Main" over frames 0 to 9.
    L3DObject_Animation* NewWalker() {
        // The engine object is made and added directly, without a script wrapper; tests get one
        // through CILocation::FromEngineObject.
        L3DWorld* engine = m_world->GetEngineWorld();
        auto* walker = new L3DObject_Animation("walker", engine, nullptr);
        walker->GetAnimation().DefineTrack("Main", MakeTrackValues(0, 0, 9, 0, 0, 0, 0));
        walker->GetAnimation().SelectTrack("Main");
        engine->AddObject(walker);
        return walker;
    }

    uint32_t m_now = 1000;
    CISurface* m_surface = nullptr;
    CIWorld* m_world = nullptr;
};

// ---- geometry ----

TEST_F(ObjectTest, AnObjectJoinsTheWorldAtItsFirstPolygon) {
    CIObject* o = NewObject();
    ASSERT_NE(o, nullptr);
    EXPECT_FALSE(Listed(o));
    EXPECT_EQ(Int(o, kObjectGetNPolygons), 0);
    // AddPolygon answers the new polygon's index; before this first polygon the object is not in
    // the world's list.
    EXPECT_EQ(Int(o, kObjectAddPolygon, {0, 0, 0, 10, 0, 0, 0, 5, 0}), 0);  // nine numbers: a triangle
    EXPECT_TRUE(Listed(o));
    EXPECT_EQ(Int(o, kObjectAddPolygon, {0, 0, 1, 4, 0, 1, 4, 4, 1, 0, 4, 1}), 1);  // a quad
    EXPECT_EQ(Int(o, kObjectGetNPolygons), 2);
    // The triangle and the quad keep their own points: 3 + 4 = 7.
    EXPECT_EQ(Int(o, kObjectGetNPoints), 7);
    LPolygon* first = o->GetEngineObject()->GetPolygon(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->count, 3);
    EXPECT_NE(first->material, nullptr);  // the world's default material
    EXPECT_FLOAT_EQ(first->points[1]->local[0], 10.0f);
    EXPECT_FLOAT_EQ(first->uv[1][0], 1.0f);
    EXPECT_NEAR(std::fabs(first->points[0]->Cold().normal[2]), 1.0f, 1e-5);  // the face normal
    // The box spans x 0..10 from the triangle, y 0..5 and z 0..1 from the quad at z 1.
    EXPECT_DOUBLE_EQ(Call(o, kObjectGetWidth)->GetDouble(), 10.0);
    EXPECT_DOUBLE_EQ(Call(o, kObjectGetHeight)->GetDouble(), 5.0);
    EXPECT_DOUBLE_EQ(Call(o, kObjectGetDepth)->GetDouble(), 1.0);

    // Refused calls change nothing.
    struct Case {
        std::vector<double> numbers;
        int32_t error;
    };
    // Fifteen numbers are refused with 83; four and two numbers, which are not whole points, with
    // 14.
    const Case refused[] = {{std::vector<double>(15, 1.0), 83}, {{1, 2, 3, 4}, 14}, {{1, 2}, 14}};
    for (const Case& c : refused) {
        // The argument slots are filled by hand, count first and then each number as a double, and
        // the member is called directly so its CIError code can be caught; -1 stays if nothing was
        // thrown.
        SetArgs({});
        m_interp.SetArgCount(int32_t(c.numbers.size()));
        for (size_t i = 0; i < c.numbers.size(); ++i) m_interp.GetArg(int32_t(i))->SetDouble(c.numbers[i]);
        m_interp.m_currentMemberId = kObjectAddPolygon;
        int32_t code = -1;
        try {
            o->CallMember(kObjectAddPolygon);
        } catch (const CIError& e) {
            code = e.code;
        }
        EXPECT_EQ(code, c.error) << c.numbers.size();
    }
    // An object among the numbers is refused with 53.
    EXPECT_EQ(ErrorOf(o, kObjectAddPolygon, {0, 0, 0, 1, 1, 1, m_surface}), 53);
    // None of the refused calls added a polygon or a point.
    EXPECT_EQ(Int(o, kObjectGetNPolygons), 2);
    EXPECT_EQ(Int(o, kObjectGetNPoints), 7);
    // Two points are not a polygon: -1, and nothing is kept.
    EXPECT_EQ(Int(o, kObjectAddPolygon, {0, 0, 0, 1, 1, 1}), -1);
    EXPECT_EQ(Int(o, kObjectGetNPoints), 7);

    // SetPolygon replaces the points; RemovePolygon by id, then all.
    Call(o, kObjectSetPolygon, {0, 0, 0, 0, 20, 0, 0, 20, 8, 0, 0, 8, 0});
    EXPECT_EQ(o->GetEngineObject()->GetPolygon(0)->count, 4);
    EXPECT_DOUBLE_EQ(Call(o, kObjectGetWidth)->GetDouble(), 20.0);
    // Id 5 does not exist and an omitted id is no id: both give 52, as does GetPolygon 2, past ids
    // 0 and 1.
    EXPECT_EQ(ErrorOf(o, kObjectSetPolygon, {5, 0, 0, 0, 1, 0, 0, 0, 1, 0}), 52);
    EXPECT_EQ(ErrorOf(o, kObjectSetPolygon, {CallArg::Omitted()}), 52);
    EXPECT_EQ(ErrorOf(o, kObjectGetPolygon, {2}), 52);
    {
        // The Polygon wrapper answered refers to the engine's polygon 1 itself.
        CValue* polygon = Call(o, kObjectGetPolygon, {1});
        ASSERT_EQ(polygon->GetTag(), CValue::kObject);
        auto* wrapper = dynamic_cast<CIPolygon*>(polygon->GetObject());
        ASSERT_NE(wrapper, nullptr);
        EXPECT_EQ(wrapper->GetEnginePolygon(), o->GetEngineObject()->GetPolygon(1));
    }
    // Ids count from 0; RemovePolygon without an id removes every polygon.
    Call(o, kObjectRemovePolygon, {0});
    EXPECT_EQ(Int(o, kObjectGetNPolygons), 1);
    Call(o, kObjectRemovePolygon, {7});  // no such id: nothing
    EXPECT_EQ(Int(o, kObjectGetNPolygons), 1);
    Call(o, kObjectRemovePolygon);
    EXPECT_EQ(Int(o, kObjectGetNPolygons), 0);
}

TEST_F(ObjectTest, AddPointReadsFromTheFirstArgumentAndRemovePointDropsAUse) {
    CIObject* o = NewObject();
    LBasePoint* points = o->GetEngineObject()->GetPoints();
    // AddPoint answers the new point's index.
    EXPECT_EQ(Int(o, kObjectAddPoint, {1, 2, 3}), 0);
    EXPECT_EQ(Int(o, kObjectAddPoint, {m_world, 4, 5, 6, 0.25, 0.5}), 1);  // the creation form's parent is skipped
    EXPECT_EQ(Int(o, kObjectAddPoint, {1, 2, 3}), 2);                      // equal vertices stay apart
    // Missing u and v read as 0.
    const float expected[3][5] = {{1, 2, 3, 0, 0}, {4, 5, 6, 0.25f, 0.5f}, {1, 2, 3, 0, 0}};
    for (int i = 0; i < 3; ++i) {
        L3DPoint* p = points->GetPoint(i);
        ASSERT_NE(p, nullptr);
        EXPECT_FLOAT_EQ(p->local[0], expected[i][0]);
        EXPECT_FLOAT_EQ(p->local[1], expected[i][1]);
        EXPECT_FLOAT_EQ(p->local[2], expected[i][2]);
        EXPECT_FLOAT_EQ(p->Cold().u, expected[i][3]);
        EXPECT_FLOAT_EQ(p->Cold().v, expected[i][4]);
    }
    // The point list reports sharing after these AddPoint calls.
    EXPECT_TRUE(points->IsSharing());
    // Seven arguments are refused with 14.
    EXPECT_EQ(ErrorOf(o, kObjectAddPoint, {1, 2, 3, 4, 5, 6, 7}), 14);
    // After index 1 goes, two points remain at 0 and 1, so 2 and -1 are out of range with 89, and
    // GetPoint 5 is too.
    Call(o, kObjectRemovePoint, {1});
    EXPECT_EQ(Int(o, kObjectGetNPoints), 2);
    for (int32_t bad : {2, -1})
        EXPECT_EQ(ErrorOf(o, kObjectRemovePoint, {bad}), 89) << bad;
    EXPECT_EQ(ErrorOf(o, kObjectGetPoint, {5}), 89);
    // GetPoint answers a Point3D wrapper of the engine vertex itself.
    CValue* point = Call(o, kObjectGetPoint, {0});
    ASSERT_EQ(point->GetTag(), CValue::kObject);
    auto* wrapper = dynamic_cast<CIPoint3D*>(point->GetObject());
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->GetEngineVertex(), points->GetPoint(0));
}

TEST_F(ObjectTest, AStaticObjectGoingIntoTheOctreeLeavesAnotherObjectsPointToIt) {
    // b's triangle takes a Point3D of a: the vertex is a's and b's. b made
    // static goes into the world's octree on Optimize; a keeps its vertex.
    CIObject* a = NewObject(nullptr, "a");
    Call(a, kObjectAddPolygon, {0, 0, 0, 10, 0, 0, 0, 5, 0});
    // The Point3D of a's first vertex is given to b as its first point, followed by two more
    // points as six numbers.
    CValue* got = Call(a, kObjectGetPoint, {0});
    ASSERT_EQ(got->GetTag(), CValue::kObject);
    CIBaseClassImpl* point = got->GetObject();
    CIObject* b = NewObject(nullptr, "b");
    ASSERT_EQ(Int(b, kObjectAddPolygon, {point, 20, 0, 0, 0, 5, 5}), 0);
    L3DPoint* shared = a->GetEngineObject()->GetPolygon(0)->points[0];
    ASSERT_EQ(b->GetEngineObject()->GetPolygon(0)->points[0], shared);
    Call(b, kObjectSetStatic);
    // Optimize answers 1 here; afterwards b's polygons and point list no longer hold the shared
    // vertex.
    EXPECT_EQ(Int(m_world, kWorldOptimize), 1);
    EXPECT_EQ(b->GetEngineObject()->GetNPolygons(0), 0);  // the octree holds its triangle
    EXPECT_EQ(b->GetEngineObject()->GetPoints()->IndexOf(shared), -1);
    LPolygon* kept = a->GetEngineObject()->GetPolygon(0);
    ASSERT_EQ(kept->points[0], shared);
    EXPECT_EQ(a->GetEngineObject()->GetPoints()->IndexOf(shared), 0);
    EXPECT_FLOAT_EQ(shared->local[1], 0.0f);  // still alive: read, under the sanitizer
    // useByte reads 1 once only a's polygon holds the vertex.
    EXPECT_EQ(shared->useByte, 1);
    // a's width is still 10, measured through the vertex that was shared.
    EXPECT_DOUBLE_EQ(Call(a, kObjectGetWidth)->GetDouble(), 10.0);
}

TEST_F(ObjectTest, RenderSwitchesBoxScaleAndStatic) {
    CIObject* o = NewObject();
    Call(o, kObjectAddPolygon, {0, 0, 0, 2, 0, 0, 0, 2, 0});
    L3DObject* e = o->GetEngineObject();
    Call(o, kObjectSetGouraud, {1});
    EXPECT_EQ(Int(o, kObjectIsGouraud), 1);
    // Any non-zero value switches Lambert on, here 5, and Lambert turns Gouraud off.
    Call(o, kObjectSetLambert, {5});
    EXPECT_EQ(Int(o, kObjectIsLambert), 1);
    EXPECT_EQ(Int(o, kObjectIsGouraud), 0);
    Call(o, kObjectSetWireFrame, {1});
    EXPECT_EQ(Int(o, kObjectIsWireFrame), 1);
    Call(o, kObjectSetWireFrame, {0});
    EXPECT_EQ(Int(o, kObjectIsWireFrame), 0);
    Call(o, kObjectShowBox);
    EXPECT_EQ(Int(o, kObjectIsBoxVisible), 1);
    Call(o, kObjectHideBox);
    EXPECT_EQ(Int(o, kObjectIsBoxVisible), 0);
    // Static is a flag of the engine object, unset until SetStatic.
    EXPECT_EQ(e->GetObjectFlags() & L3DObject::kFlagStatic, 0u);
    Call(o, kObjectSetStatic);
    EXPECT_EQ(e->GetObjectFlags() & L3DObject::kFlagStatic, L3DObject::kFlagStatic);

    // Uniform scale reaches the children; per axis, missing axes are 1.0.
    CIObject* child = NewObject();
    Call(child, kObjectAddPolygon, {0, 0, 0, 1, 0, 0, 0, 1, 0});
    Call(child, kObjectSetParent, {o});
    // Scales multiply: 2.0 on each axis, then 1.5, 3.0 and the missing z as 1.0 give 3, 6 and 2,
    // which the child receives too.
    Call(o, kObjectScale, {2.0});
    Call(o, kObjectScale, {1.5, 3.0});
    const float want[3] = {3.0f, 6.0f, 2.0f};
    for (int a = 0; a < 3; ++a) {
        EXPECT_FLOAT_EQ(e->GetScale()[a], want[a]) << a;
        EXPECT_FLOAT_EQ(child->GetEngineObject()->GetScale()[a], want[a]) << a;
    }
    // The triangle's 2 units along x times 3 give the width 6.
    EXPECT_DOUBLE_EQ(Call(o, kObjectGetWidth)->GetDouble(), 6.0);

    // An object without a box measures 1.0 along each axis.
    CIObject* boxless = NewObject(m_world, "Global_Box");
    ASSERT_EQ(boxless->GetEngineObject()->GetBox(), nullptr);
    for (int32_t member : {kObjectGetWidth, kObjectGetHeight, kObjectGetDepth})
        EXPECT_DOUBLE_EQ(Call(boxless, member)->GetDouble(), 1.0);
}

TEST_F(ObjectTest, ShadowModesSwitchBetweenTheRealAndTheTexturedShadow) {
    CIObject* o = NewObject();
    Call(o, kObjectAddPolygon, {0, 0, 0, 2, 0, 0, 0, 2, 0});
    L3DObject* e = o->GetEngineObject();
    // The mode starts at 0; only 0 and 1 are taken.
    EXPECT_EQ(Int(o, kObjectGetShadowMode), 0);
    EXPECT_EQ(ErrorOf(o, kObjectSetShadowMode, {2}), 14);
    // Mode 1 sets the shadow flag and leaves the true shadow off.
    Call(o, kObjectSetShadowMode, {1});
    EXPECT_EQ(Int(o, kObjectGetShadowMode), 1);
    EXPECT_NE(e->GetObjectFlags() & L3DObject::kFlagShadow, 0u);
    EXPECT_EQ(e->IsTrueShadow(), 0);
    // In mode 1 EnableShadow acts on the flag.
    Call(o, kObjectEnableShadow, {0});
    EXPECT_EQ(e->GetObjectFlags() & L3DObject::kFlagShadow, 0u);
    Call(o, kObjectEnableShadow);  // absent: on
    EXPECT_NE(e->GetObjectFlags() & L3DObject::kFlagShadow, 0u);
    // Back in mode 0 the flag is cleared and the true shadow is on; EnableShadow then acts on the
    // true shadow.
    Call(o, kObjectSetShadowMode, {0});
    EXPECT_EQ(e->GetObjectFlags() & L3DObject::kFlagShadow, 0u);
    EXPECT_EQ(e->IsTrueShadow(), 1);
    Call(o, kObjectEnableShadow, {0});
    EXPECT_EQ(e->IsTrueShadow(), 0);
    EXPECT_EQ(ErrorOf(o, kObjectEnableShadow, {3}), 14);

    // The size is width then height; an omitted width keeps 20.
    Call(o, kObjectSetShadowTextureSize, {20, 10});
    EXPECT_EQ(Int(o, kObjectGetShadowTextureWidth), 20);
    EXPECT_EQ(Int(o, kObjectGetShadowTextureHeight), 10);
    Call(o, kObjectSetShadowTextureSize, {CallArg::Omitted(), 4});
    EXPECT_EQ(Int(o, kObjectGetShadowTextureWidth), 20);
    EXPECT_EQ(Int(o, kObjectGetShadowTextureHeight), 4);
}

TEST_F(ObjectTest, TheShadowTextureIsATextureOfTheObjectsWorld) {
    CIObject* o = NewObject();
    Call(o, kObjectAddPolygon, {0, 0, 0, 2, 0, 0, 0, 2, 0});
    L3DObject* e = o->GetEngineObject();
    // With no shadow texture the getter answers the integer 0.
    EXPECT_EQ(Int(o, kObjectGetShadowTexture), 0);

    auto* texture = dynamic_cast<CITexture*>(New(kClassTexture, {m_world, 8, 8, "Spot"}));
    ASSERT_NE(texture, nullptr);
    auto* stranger = dynamic_cast<CITexture*>(New(kClassTexture, {NewWorld(), 8, 8, "Far"}));
    ASSERT_NE(stranger, nullptr);
    // A surface or no argument gives 93, a texture of another world 121, and none of them sets a
    // shadow texture.
    EXPECT_EQ(ErrorOf(o, kObjectSetShadowTexture, {m_surface}), 93);
    EXPECT_EQ(ErrorOf(o, kObjectSetShadowTexture), 93);
    EXPECT_EQ(ErrorOf(o, kObjectSetShadowTexture, {stranger}), 121);
    EXPECT_EQ(e->GetShadowTexture(), nullptr);

    // The getter answers the very wrapper that was set.
    Call(o, kObjectSetShadowTexture, {texture});
    ASSERT_EQ(e->GetShadowTexture(), texture->GetEngineTexture());
    CValue* answer = Call(o, kObjectGetShadowTexture);
    ASSERT_EQ(answer->GetTag(), CValue::kObject);
    EXPECT_EQ(answer->GetObject(), texture);
    // A second texture replaces the first on the same shadow material.
    auto* other = dynamic_cast<CITexture*>(New(kClassTexture, {m_world, 4, 4, "Other"}));
    Call(o, kObjectSetShadowTexture, {other});
    EXPECT_EQ(Call(o, kObjectGetShadowTexture)->GetObject(), other);

    // A clone refuses a shadow texture with 126, even one of its own world.
    CIObject* clone = dynamic_cast<CIObject*>(Call(o, kObjectClone)->GetObject());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(ErrorOf(clone, kObjectSetShadowTexture, {texture}), 126);
}

// A Polygon takes a material of its object's world and no other.
TEST_F(ObjectTest, APolygonsMaterialIsAMaterialOfItsWorld) {
    CIObject* o = NewObject();
    Call(o, kObjectAddPolygon, {0, 0, 0, 2, 0, 0, 0, 2, 0});
    auto* polygon = dynamic_cast<CIPolygon*>(Call(o, kObjectGetPolygon, {0})->GetObject());
    ASSERT_NE(polygon, nullptr);
    // a's material is in m_world's list; stranger's is in a second world's list.
    StandInMaterial a(&m_interp, m_world);
    StandInMaterial stranger(&m_interp, NewWorld());
    LMaterial* before = polygon->GetEnginePolygon()->material;
    // A material of another world gives 124, a non-material 47, and the polygon keeps its material
    // through all three.
    EXPECT_EQ(ErrorOf(polygon, kPolygonSetMaterial, {&stranger}), 124);
    EXPECT_EQ(ErrorOf(polygon, kPolygonSetMaterial, {m_surface}), 47);
    EXPECT_EQ(ErrorOf(polygon, kPolygonSetMaterial, {5}), 47);
    EXPECT_EQ(polygon->GetEnginePolygon()->material, before);
    // ErrorOf answers -1 when the call throws nothing; the wrapper writes the engine polygon, so
    // the object's polygon 0 shows the new material.
    EXPECT_EQ(ErrorOf(polygon, kPolygonSetMaterial, {&a}), -1);
    EXPECT_EQ(polygon->GetEnginePolygon()->material, a.m_material);
    EXPECT_EQ(o->GetEngineObject()->GetPolygon(0)->material, a.m_material);
}

TEST_F(ObjectTest, MaterialsMustBeMaterialsOfTheObjectsWorld) {
    CIObject* o = NewObject();
    Call(o, kObjectAddPolygon, {0, 0, 0, 2, 0, 0, 0, 2, 0});
    Call(o, kObjectAddPolygon, {0, 0, 1, 2, 0, 1, 0, 2, 1});
    StandInMaterial a(&m_interp, m_world), b(&m_interp, m_world);
    CIWorld* other = NewWorld();
    StandInMaterial stranger(&m_interp, other);
    L3DObject* e = o->GetEngineObject();

    // ReplacePolygonMaterial puts the material on one polygon id and answers 1 when the id exists,
    // 0 for id 7, which does not.
    EXPECT_EQ(Int(o, kObjectReplacePolygonMaterial, {&a, 1}), 1);
    EXPECT_EQ(e->GetPolygon(1)->material, a.m_material);
    EXPECT_NE(e->GetPolygon(0)->material, a.m_material);
    EXPECT_EQ(Int(o, kObjectReplacePolygonMaterial, {&a, 7}), 0);
    // With two materials every polygon using a takes b; only polygon 1 used a.
    Call(o, kObjectReplaceMaterial, {&a, &b});
    EXPECT_EQ(e->GetPolygon(1)->material, b.m_material);
    // With one material every polygon takes it.
    Call(o, kObjectReplaceMaterial, {&a});
    EXPECT_EQ(e->GetPolygon(0)->material, a.m_material);
    EXPECT_EQ(e->GetPolygon(1)->material, a.m_material);

    // ApplyMaterial(m) recomputes the environment coordinates; (m, 0) keeps them.
    L3DPoint* p = e->GetPoints()->GetPoint(0);
    p->Cold().u = p->Cold().v = 0.125f;
    Call(o, kObjectApplyMaterial, {&b, 0});
    EXPECT_FLOAT_EQ(p->Cold().u, 0.125f);
    EXPECT_EQ(e->GetPolygon(0)->material, b.m_material);
    // For this triangle in the z = 0 plane, whose vertex normal points along z as in the first
    // test, the normal's x and y are 0, so u and v become 1 - 0.4878049 = 0.5121951.
    Call(o, kObjectApplyMaterial, {&a});
    EXPECT_FLOAT_EQ(p->Cold().u, 1.0f - (p->Cold().normal[0] + 1.0f) * 0.4878049f);
    EXPECT_FLOAT_EQ(p->Cold().v, 1.0f - (p->Cold().normal[1] + 1.0f) * 0.4878049f);
    EXPECT_NE(p->Cold().u, 0.125f);

    // Each of the three members gives 125 for a material of another world, a non-material object
    // and a number.
    for (int32_t member : {kObjectReplacePolygonMaterial, kObjectReplaceMaterial, kObjectApplyMaterial}) {
        EXPECT_EQ(ErrorOf(o, member, {&stranger}), 125) << member;
        EXPECT_EQ(ErrorOf(o, member, {m_surface}), 125) << member;
        EXPECT_EQ(ErrorOf(o, member, {5}), 125) << member;
    }
    // The second material of ReplaceMaterial is checked against the world too.
    EXPECT_EQ(ErrorOf(o, kObjectReplaceMaterial, {&a, &stranger}), 125);
}

// ---- mesh frames and clones ----

TEST_F(ObjectTest, MeshFramesAreAppendedAndRemovedWithTheirDefinitions) {
    CIObject* o = NewObject();
    // A new object has one empty mesh frame.
    EXPECT_EQ(Int(o, kObjectGetNMeshFrames), 1);
    CIObject* a = NewObject();
    Call(a, kObjectAddPolygon, {7, 0, 0, 8, 0, 0, 7, 1, 0});
    Call(o, kObjectAppendObjectAsMeshFrame, {a});  // the single empty frame is replaced
    EXPECT_EQ(Int(o, kObjectGetNMeshFrames), 1);
    EXPECT_FLOAT_EQ(FirstX(o), 7.0f);
    EXPECT_TRUE(Listed(o));
    // Appending the same object again adds a second frame instead of replacing.
    Call(o, kObjectAppendObjectAsMeshFrame, {a});
    EXPECT_EQ(Int(o, kObjectGetNMeshFrames), 2);
    // A non-object or an object of another class gives 94, an object of another world 122.
    EXPECT_EQ(ErrorOf(o, kObjectAppendObjectAsMeshFrame, {m_surface}), 94);
    EXPECT_EQ(ErrorOf(o, kObjectAppendObjectAsMeshFrame, {7}), 94);
    CIObject* foreign = NewObject(NewWorld());
    EXPECT_EQ(ErrorOf(o, kObjectAppendObjectAsMeshFrame, {foreign}), 122);

    CIObject* m = FramedObject(6);
    EXPECT_EQ(Int(m, kObjectGetNMeshFrames), 6);
    Call(m, kObjectSetAnimMode, {2});
    // Definitions take name, first, last, loops and restart; "high" covers 3..5 and restarts at 4.
    Call(m, kObjectAddAnimDefinition, {"low", 0, 1});
    Call(m, kObjectAddAnimDefinition, {"only2", 2, 2});
    Call(m, kObjectAddAnimDefinition, {"high", 3, 5, -1, 4});
    // Removing frame 2 answers 1: "only2", which held nothing else, goes; "high" shifts down to
    // 2..4 with its restart 4 becoming 3, "low" below it stays, and "Main" now ends at 4.
    EXPECT_EQ(Int(m, kObjectRemoveMeshFrame, {2}), 1);
    EXPECT_EQ(Int(m, kObjectGetNMeshFrames), 5);
    L3DObject* e = m->GetEngineObject();
    EXPECT_EQ(e->FindTrack("only2"), nullptr);
    ASSERT_NE(e->FindTrack("high"), nullptr);
    EXPECT_EQ(e->FindTrack("high")->first, 2);
    EXPECT_EQ(e->FindTrack("high")->last, 4);
    EXPECT_EQ(e->FindTrack("high")->start, 3);
    EXPECT_EQ(e->FindTrack("low")->last, 1);
    EXPECT_EQ(e->FindTrack("Main")->last, 4);
    // Five frames remain, 0..4, so 5 and -1 are out of range, as is an omitted index.
    for (int32_t bad : {5, -1})
        EXPECT_EQ(ErrorOf(m, kObjectRemoveMeshFrame, {bad}), 14) << bad;
    EXPECT_EQ(ErrorOf(m, kObjectRemoveMeshFrame), 14);
    // While a layer plays, RemoveMeshFrame fails with 95 until StopAnim.
    EXPECT_NE(Int(m, kObjectPlayAnim, {"high", 10}), 0);
    EXPECT_EQ(ErrorOf(m, kObjectRemoveMeshFrame, {0}), 95);
    Call(m, kObjectStopAnim);
    EXPECT_EQ(Int(m, kObjectRemoveMeshFrame, {0}), 1);

    // The last frame stays; its definitions go.
    CIObject* single = FramedObject(1);
    Call(single, kObjectSetAnimMode, {2});
    Call(single, kObjectAddAnimDefinition, {"one", 0, 0, 0});
    // The last frame is not removed, so the call answers 0, yet its definitions are.
    EXPECT_EQ(Int(single, kObjectRemoveMeshFrame, {0}), 0);
    EXPECT_EQ(Int(single, kObjectGetNMeshFrames), 1);
    EXPECT_EQ(single->GetEngineObject()->GetTrackCount(), 0);
}

TEST_F(ObjectTest, ClonesAndCopiesAtAPlaceAndWhatACloneRefuses) {
    CIObject* o = NewObject();
    Call(o, kObjectAddPolygon, {0, 0, 0, 2, 0, 0, 0, 2, 0});
    // Clone takes an optional place as three numbers and shares the source's mesh.
    auto* clone = dynamic_cast<CIObject*>(Call(o, kObjectClone, {5, 6, 7})->GetObject());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetEngineObject()->GetKind(), uint32_t(L3DObject::kKindClone));
    EXPECT_TRUE(Listed(clone));
    EXPECT_FLOAT_EQ(clone->GetEngineObject()->GetX(), 5.0f);
    EXPECT_FLOAT_EQ(clone->GetEngineObject()->GetZ(), 7.0f);
    EXPECT_EQ(Int(clone, kObjectGetNPolygons), 1);  // the source's mesh

    CIObject* place = NewObject();
    Call(place, kObjectSetPosition, {-3, 0, 0});
    // Duplicate copies the mesh into new polygons and takes its place from another object's
    // position.
    auto* copy = dynamic_cast<CIObject*>(Call(o, kObjectDuplicate, {place})->GetObject());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->GetEngineObject()->GetPolygon(0), o->GetEngineObject()->GetPolygon(0));
    EXPECT_EQ(Int(copy, kObjectGetNPolygons), 1);
    EXPECT_FLOAT_EQ(copy->GetEngineObject()->GetX(), -3.0f);
    // Without a place the clone sits at x = 0.
    auto* plain = dynamic_cast<CIObject*>(Call(o, kObjectClone)->GetObject());
    ASSERT_NE(plain, nullptr);
    EXPECT_FLOAT_EQ(plain->GetEngineObject()->GetX(), 0.0f);

    // Seventeen members, each giving 126 on a clone with nine numbers as arguments.
    const int32_t refused[] = {kObjectAddPolygon, kObjectRemovePolygon, kObjectSetPolygon, kObjectSetMapped,
                               kObjectReplacePolygonMaterial, kObjectReplaceMaterial, kObjectApplyMaterial,
                               kObjectRemovePoint, kObjectAddPoint, kObjectSetShadowTexture,
                               kObjectSetShadowTextureSize, kObjectAppendObjectAsMeshFrame, kObjectGetNMeshFrames,
                               kObjectRemoveMeshFrame, kObjectClone, kObjectDuplicate, kObjectSave};
    for (int32_t member : refused)
        EXPECT_EQ(ErrorOf(clone, member, {0, 0, 0, 1, 0, 0, 0, 1, 0}), 126) << member;
    // The refusals left the clone's polygon count unchanged.
    EXPECT_EQ(Int(clone, kObjectGetNPolygons), 1);
    Call(clone, kObjectSetGouraud, {1});  // the shading switches act on the source
    EXPECT_EQ(Int(o, kObjectIsGouraud), 1);
    // A surface as the place is refused with 47.
    EXPECT_EQ(ErrorOf(o, kObjectClone, {m_surface}), 47);
}

// ---- animation ----

TEST_F(ObjectTest, MeshLayerDefinitionsFramesAndSteps) {
    CIObject* o = FramedObject(10);
    // A framed object starts in anim mode 1.
    EXPECT_EQ(Int(o, kObjectGetAnimMode), 1);
    EXPECT_EQ(ErrorOf(o, kObjectAddAnimDefinition, {"walk"}), 72);  // a plain object has no kinematic layer
    Call(o, kObjectSetAnimMode, {2});
    EXPECT_EQ(Int(o, kObjectGetAnimMode), 2);
    EXPECT_EQ(ErrorOf(o, kObjectSetAnimMode, {3}), 14);
    // Only a name: from 0 to the last frame of "Main", here 9, so 10 frames.
    Call(o, kObjectAddAnimDefinition, {"all"});  // 0 to the last of "Main"
    EXPECT_EQ(Int(o, kObjectGetNFrames, {"all"}), 10);
    Call(o, kObjectAddAnimDefinition, {"late", 4, 9});  // no restart given: the first
    struct Bad {
        std::vector<int> args;  // first, last, loops, restart
    };
    // The bad cases are last before first, a restart past the last, and a restart before the
    // first; all give 14.
    for (const Bad& b : {Bad{{5, 4}}, Bad{{0, 9, -1, 10}}, Bad{{3, 9, -1, 2}}}) {
        // The name goes in by SetArgs and the integers are written into slots 1 and on, so each
        // case has its own length.
        SetArgs({"bad"});
        m_interp.SetArgCount(int32_t(1 + b.args.size()));
        for (size_t i = 0; i < b.args.size(); ++i) m_interp.GetArg(int32_t(i + 1))->SetInt(b.args[i]);
        int32_t code = -1;
        try {
            o->CallMember(kObjectAddAnimDefinition);
        } catch (const CIError& e) {
            code = e.code;
        }
        EXPECT_EQ(code, 14) << b.args[0] << " " << b.args[1];
    }
    EXPECT_EQ(ErrorOf(o, kObjectAddAnimDefinition, {"all"}), 74);  // the engine refuses a second "all"
    EXPECT_EQ(ErrorOf(o, kObjectAddAnimDefinition, {""}), 14);
    // An unknown name gives 73 for set, delete and select alike.
    EXPECT_EQ(ErrorOf(o, kObjectSetAnimDefinition, {"none", 1}), 73);
    EXPECT_EQ(ErrorOf(o, kObjectDelAnimDefinition, {"none"}), 73);
    EXPECT_EQ(ErrorOf(o, kObjectSetAnim, {"none"}), 73);
    EXPECT_EQ(ErrorOf(o, kObjectSetAnimDefinition, {"late", 8}), 14);  // restart 4 would fall before 8

    Call(o, kObjectSetAnim, {"all"});
    EXPECT_EQ(Text(Call(o, kObjectGetAnim)), "all");
    EXPECT_EQ(Int(o, kObjectGetNFrames), 10);
    Call(o, kObjectSetFrame, {3});
    EXPECT_EQ(Frame(o), 3);
    // Setting the frame also shows that frame's mesh, so FirstX equals the frame number.
    EXPECT_FLOAT_EQ(FirstX(o), 3.0f);  // frame 3's mesh is shown
    // Frame 12 is past 9: the call is ignored and the frame stays 3; no argument or a non-integer
    // gives 14.
    Call(o, kObjectSetFrame, {12});
    EXPECT_EQ(Frame(o), 3);
    EXPECT_EQ(ErrorOf(o, kObjectSetFrame), 14);
    EXPECT_EQ(ErrorOf(o, kObjectSetFrame, {3.5}), 14);
    Call(o, kObjectNextFrame);
    EXPECT_EQ(Frame(o), 4);
    Call(o, kObjectPreviousFrame);
    Call(o, kObjectPreviousFrame);
    EXPECT_EQ(Frame(o), 2);
    // Selecting "late" moves the cursor to its first frame, 4.
    Call(o, kObjectSetAnim, {"late"});
    EXPECT_EQ(Frame(o), 4);
    Call(o, kObjectPreviousFrame);  // wraps within the definition
    EXPECT_EQ(Frame(o), 9);
    // An omitted first keeps 4 and last becomes 8: frames 4..8, five of them.
    Call(o, kObjectSetAnimDefinition, {"late", CallArg::Omitted(), 8});
    EXPECT_EQ(Int(o, kObjectGetNFrames), 5);
    // After the current definition is deleted its frame count reads 0 and the current name falls
    // back to "Main".
    Call(o, kObjectDelAnimDefinition, {"late"});
    EXPECT_EQ(Int(o, kObjectGetNFrames, {"late"}), 0);
    EXPECT_EQ(Text(Call(o, kObjectGetAnim)), "Main");
}

TEST_F(ObjectTest, PlayAnimBlendsTheRatesAndFollowsTheOptions) {
    CIObject* o = FramedObject(10);
    Call(o, kObjectSetAnimMode, {2});
    // "once" spans 0..9, plays once, restarts at 0, and gives 10 and 210 as the rates the speed
    // blends: ((100 - speed) * 10 + speed * 210) / 100.
    Call(o, kObjectAddAnimDefinition, {"once", 0, 9, 0, 0, 10, 210});
    // SetAnimSpeed answers 0 while nothing plays.
    EXPECT_EQ(Int(o, kObjectSetAnimSpeed, {20}), 0);  // nothing plays
    EXPECT_EQ(Int(o, kObjectPlayAnim, {"missing"}), 0);
    // Only speeds 1 to 100 are taken.
    for (int speed : {0, 101, -1})
        EXPECT_EQ(ErrorOf(o, kObjectPlayAnim, {"once", speed}), 14) << speed;
    EXPECT_EQ(ErrorOf(o, kObjectPlayAnim, {"once", 50, 7}), 14);  // not an option constant

    // Speed 25: trunc((75 * 10 + 25 * 210) * 0.01) = 60 percent of a frame per 20 ms.
    m_now = 1000;
    EXPECT_NE(Int(o, kObjectPlayAnim, {"once", 25}), 0);
    EXPECT_TRUE(o->IsLayerPlaying(CIObject::kLayerMesh));
    EXPECT_EQ(o->GetLayerTiming(CIObject::kLayerMesh), 60);
    EXPECT_EQ(Frame(o), 0);
    // 40 ms are two 20 ms steps: 60 + 60 = 120 percent, one frame with 20 carried.
    TickAt(1040);
    EXPECT_EQ(Frame(o), 1);
    // Two more steps add 120: 240 in all, frame 2 with 40 carried.
    TickAt(1080);
    EXPECT_EQ(Frame(o), 2);
    EXPECT_FLOAT_EQ(FirstX(o), 2.0f);
    // The new speed applies at once: 210 percent per 20 ms, the rate at full speed.
    Call(o, kObjectSetAnimSpeed, {100});
    EXPECT_EQ(o->GetLayerTiming(CIObject::kLayerMesh), 210);
    EXPECT_EQ(ErrorOf(o, kObjectSetAnimSpeed, {101}), 14);
    TickAt(1100);  // 40 + 210: two frames more
    EXPECT_EQ(Frame(o), 4);
    TickAt(2000);  // played once: it ends on the last frame and leaves the tick list
    EXPECT_EQ(Frame(o), 9);
    EXPECT_FALSE(o->IsLayerPlaying(CIObject::kLayerMesh));

    // REVERSE starts at the last frame and plays down.
    Call(o, kObjectAddAnimDefinition, {"fast", 0, 9, 0, 0, 0, 100});
    m_now = 3000;
    // At rate 100 and speed 100 the layer moves one frame per 20 ms, so 60 ms take it from 9 down
    // to 6.
    Call(o, kObjectPlayAnim, {"fast", 100, 0xABCD0001u});
    EXPECT_EQ(Frame(o), 9);
    TickAt(3060);
    EXPECT_EQ(Frame(o), 6);
    // After StopAnim a later tick leaves the frame where it was.
    Call(o, kObjectStopAnim);
    TickAt(3200);
    EXPECT_EQ(Frame(o), 6);

    // Two loops of 0..3 restarting at 1: 0 1 2 3 | 1 2 3 | 1 2 3, then the end.
    Call(o, kObjectAddAnimDefinition, {"loops", 0, 3, 2, 1, 0, 100});
    m_now = 4000;
    Call(o, kObjectPlayAnim, {"loops", 100});
    std::vector<int32_t> seen;
    // At one frame per 20 ms, ten ticks; the last repeats 3 after the second loop has ended.
    for (uint32_t t = 4020; t <= 4200; t += 20) {
        TickAt(t);
        seen.push_back(Frame(o));
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 3, 1, 2, 3, 1, 2, 3, 3}));
    EXPECT_FALSE(o->IsLayerPlaying(CIObject::kLayerMesh));

    // LOOPREVERSE goes back and forth without end.
    Call(o, kObjectAddAnimDefinition, {"swing", 0, 2, -1, 0, 0, 100});
    m_now = 5000;
    Call(o, kObjectPlayAnim, {"swing", 100, 0xABCD0004u});
    seen.clear();
    // At each end the frame is held for one tick before turning: 2, 2 and 0, 0.
    for (uint32_t t = 5020; t <= 5140; t += 20) {
        TickAt(t);
        seen.push_back(Frame(o));
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 2, 1, 0, 0, 1}));
    EXPECT_TRUE(o->IsLayerPlaying(CIObject::kLayerMesh));

    // A looping definition that restarts where it ends cannot advance.
    Call(o, kObjectAddAnimDefinition, {"stuck", 2, 5, -1, 5});
    // PlayAnim refuses it with 71 and no layer plays.
    EXPECT_EQ(ErrorOf(o, kObjectPlayAnim, {"stuck"}), 71);
    EXPECT_FALSE(o->IsLayerPlaying(CIObject::kLayerMesh));

    // A definition that takes over a playing layer starts at the same
    // relative place, unless RESTART is given.
    Call(o, kObjectAddAnimDefinition, {"held", 0, 9, 0, 0, 0, 0});  // rate 0 holds the frame
    Call(o, kObjectAddAnimDefinition, {"small", 2, 4, 0});
    Call(o, kObjectPlayAnim, {"held"});
    // The frame is set after PlayAnim; the rate of 0 keeps it at 6 through the tick.
    Call(o, kObjectSetFrame, {6});
    TickAt(6000);
    EXPECT_EQ(Frame(o), 6);
    Call(o, kObjectPlayAnim, {"small"});
    EXPECT_EQ(Frame(o), 3);  // 2 + (4 - 2) * 6 / 9
    Call(o, kObjectPlayAnim, {"held"});
    Call(o, kObjectSetFrame, {6});
    // With the option passed here the takeover starts at the first frame, 2, not at the relative
    // place.
    Call(o, kObjectPlayAnim, {"small", 50, 0xABCD0002u});
    EXPECT_EQ(Frame(o), 2);
}

TEST_F(ObjectTest, SwitchingTheAnimModeStopsTheOldLayer) {
    auto* walker = NewWalker();
    // A wrapper for an engine object made without one; it takes definitions without SetAnimMode,
    // so its layer starts as the kinematic one.
    auto* o = dynamic_cast<CIObject*>(CILocation::FromEngineObject(&m_interp, m_world, walker));
    ASSERT_NE(o, nullptr);
    // "walk" covers 2..8, seven frames.
    Call(o, kObjectAddAnimDefinition, {"walk", 2, 8, -1, 2, 0, 100});
    EXPECT_EQ(Int(o, kObjectGetNFrames, {"walk"}), 7);
    Call(o, kObjectAddAnimDefinition, {"rest"});  // the last of "Main"
    EXPECT_EQ(walker->GetAnimation().FindTrack("rest")->last, 9);
    m_now = 1000;
    // PlayAnim starts at the first frame, 2; at rate 100 the 40 ms tick moves it two frames to 4,
    // in the engine's animation too.
    EXPECT_NE(Int(o, kObjectPlayAnim, {"walk", 100}), 0);
    EXPECT_EQ(walker->GetAnimation().GetFrame(), 2);
    TickAt(1040);
    EXPECT_EQ(Frame(o), 4);
    EXPECT_EQ(walker->GetAnimation().GetFrame(), 4);
    Call(o, kObjectSetAnimMode, {1});  // the same mode: still playing
    EXPECT_TRUE(o->IsLayerPlaying(CIObject::kLayerKinematic));
    // Switching to mesh mode stops the kinematic layer, and a later tick leaves the engine frame
    // at 4.
    Call(o, kObjectSetAnimMode, {2});
    EXPECT_FALSE(o->IsLayerPlaying(CIObject::kLayerKinematic));
    TickAt(1200);
    EXPECT_EQ(walker->GetAnimation().GetFrame(), 4);
    // The mesh layer of the same object is its own.
    EXPECT_EQ(Text(Call(o, kObjectGetAnim)), "Main");
    Call(o, kObjectSetAnimMode);  // absent: kinematic
    EXPECT_EQ(Text(Call(o, kObjectGetAnim)), "walk");

    // A kind without bit 0x2 has no mesh layer.
    walker->SetKind(68);
    Call(o, kObjectSetAnimMode, {2});
    EXPECT_EQ(ErrorOf(o, kObjectGetFrame), 92);
    // The kind is put back after the check.
    walker->SetKind(L3DObject::kKindAnimated);
}

TEST_F(ObjectTest, AMovePlaysItsAnimationUntilItEnds) {
    CIObject* o = FramedObject(4);
    Call(o, kObjectSetAnimMode, {2});
    Call(o, kObjectAddAnimDefinition, {"walk", 0, 3, -1, 0, 0, 50});
    m_now = 1000;
    // Move 10 units over 1 s, playing "walk" on the way; the layer still plays at 500 ms and has
    // stopped once the second is past.
    Call(o, kObjectMove, {10.0, 1.0, "walk"});
    EXPECT_TRUE(o->IsLayerPlaying(CIObject::kLayerMesh));
    TickAt(1500);
    EXPECT_TRUE(o->IsLayerPlaying(CIObject::kLayerMesh));
    TickAt(2100);
    EXPECT_FALSE(o->IsLayerPlaying(CIObject::kLayerMesh));
    EXPECT_NEAR(std::fabs(o->GetEngineObject()->GetZ()), 10.0f, 1e-3);  // the whole way
}

// Every timed turn and move plays the animation named after its time and
// stops it when it ends; without a name, or at once, nothing plays.
TEST_F(ObjectTest, TimedTurnsAndMovesPlayTheirAnimation) {
    struct Case {
        int32_t member;
        std::vector<CallArg> args;
        bool plays;
        int axis;  // 0-2 position, 3-5 angles
        float moved;
    };
    // The turn used when TurnUp's angle is omitted; angles read back within 0..2π, so a turn of x
    // the other way reads 6.2831853 - x.
    const float kHalfTurn = 1.5707964f;
    const Case cases[] = {
        {kObjectTurnLeft, {1.0, 0.5, "walk"}, true, 4, 1.0f},
        {kObjectTurnUp, {CallArg::Omitted(), 0.5, "walk", 100}, true, 3, 6.2831853f - kHalfTurn},
        {kObjectRollRight, {0.5, 0.5, "walk"}, true, 5, 0.5f},
        {kObjectMoveUp, {4.0, 0.5, "walk", 20}, true, 1, 4.0f},
        {kObjectMoveBack, {3.0, 0.5, "walk"}, true, 2, 3.0f},
        {kObjectMoveLeft, {2.0, 0.5}, false, 0, 2.0f},
        {kObjectTurnRight, {1.0, 0.5, "none"}, false, 4, 6.2831853f - 1.0f},  // no such definition
        {kObjectMove, {5.0}, false, 2, -5.0f},                                  // at once
    };
    // Each case gets a new object with "walk" defined; the timed calls last 0.5 s, so the layer
    // still plays at 1250 and has stopped at 1600.
    for (const Case& c : cases) {
        CIObject* o = FramedObject(4);
        Call(o, kObjectSetAnimMode, {2});
        Call(o, kObjectAddAnimDefinition, {"walk", 0, 3, -1, 0, 0, 50});
        m_now = 1000;
        // Arguments set through SetArgs and the member id set by hand, then CallMember directly,
        // so each case can use its own argument list.
        SetArgs(c.args);
        m_interp.m_currentMemberId = static_cast<uint16_t>(c.member);
        o->CallMember(c.member);
        EXPECT_EQ(o->IsLayerPlaying(CIObject::kLayerMesh), c.plays) << c.member;
        TickAt(1250);
        EXPECT_EQ(o->IsLayerPlaying(CIObject::kLayerMesh), c.plays) << c.member;
        TickAt(1600);
        EXPECT_FALSE(o->IsLayerPlaying(CIObject::kLayerMesh)) << c.member;
        const L3DObject* e = o->GetEngineObject();
        // Axes 0..2 read the position, 3..5 the angles.
        const float value = c.axis < 3 ? e->GetPosition()[c.axis] : e->GetAngles()[c.axis - 3];
        EXPECT_NEAR(value, c.moved, 1e-3) << c.member;
    }
}

// Walking steps an animated object's kinematic frame with every step
// forward or back; sideways, upward and turning steps leave it, and so does
// walking a plain object.
bool g_walkKeys[256] = {};
// Answers false for any key outside 0..255, and otherwise the entry the test set.
bool ReadWalkKey(int32_t key) { return key >= 0 && key < 256 && g_walkKeys[key]; }

TEST_F(ObjectTest, WalkStepsAnAnimatedObjectsFrameWithItsSteps) {
    // The walk reads keys through this reader; it is removed at the end so no other test reads
    // this table.
    CTDMDoom::SetKeyReader(&ReadWalkKey);
    auto* walker = NewWalker();
    auto* o = dynamic_cast<CIObject*>(CILocation::FromEngineObject(&m_interp, m_world, walker));
    ASSERT_NE(o, nullptr);
    CIObject* plain = FramedObject(4);
    Call(plain, kObjectSetAnimMode, {2});
    Call(plain, kObjectAddAnimDefinition, {"all", 0, 3});
    Call(plain, kObjectSetAnim, {"all"});
    // The walker starts at frame 4, and both objects start walking.
    Call(o, kObjectSetFrame, {4});
    Call(o, kObjectWalk);
    Call(plain, kObjectWalk);

    enum : int32_t { kUp = 38, kDown = 40, kLeft = 37, kRun = 16, kAlt = 18 };
    struct Step {
        std::vector<int32_t> keys;
        int32_t frame;
        float y, z;  // 250 units a second for 100 ms
    };
    // Each step holds the listed keys for one 100 ms tick; y and z are running totals. Running
    // covers 75 units, three plain steps, yet moves the frame by one; up and down together cancel
    // in both frame and place; Left only turns, so the step back after it adds 25 * cos(0.0785398)
    // to z.
    const Step steps[] = {
        {{}, 4, 0, 0},
        {{kUp}, 5, 0, -25},
        {{kUp, kRun}, 6, 0, -100},  // one frame a tick, however far
        {{kDown}, 5, 0, -75},
        {{kUp, kDown}, 5, 0, -75},  // a step each way
        {{kUp, kAlt}, 5, 25, -75},  // with Alt: upward, no step
        {{kLeft}, 5, 25, -75},
        {{kDown}, 4, 25, -75 + 25 * std::cos(0.0785398f)},
    };
    for (const Step& s : steps) {
        // Every key is released before the next step's keys are pressed.
        for (bool& k : g_walkKeys)
            k = false;
        for (int32_t k : s.keys)
            g_walkKeys[k] = true;
        TickAt(m_now + 100);
        EXPECT_EQ(walker->GetAnimation().GetFrame(), s.frame) << s.keys.size();
        EXPECT_NEAR(walker->GetY(), s.y, 1e-3);
        EXPECT_NEAR(walker->GetZ(), s.z, 1e-3);
        // The plain object, in mesh mode, stays on frame 0 throughout.
        EXPECT_EQ(Frame(plain), 0);
    }
    // Keys are released and the reader removed so later tests read no keys from here.
    for (bool& k : g_walkKeys)
        k = false;
    CTDMDoom::SetKeyReader(nullptr);
}

TEST_F(ObjectTest, DeletedWhilePlayingOrAfterItsWorldNothingTicksOnFreedData) {
    CIObject* o = FramedObject(4);
    Call(o, kObjectSetAnimMode, {2});
    Call(o, kObjectAddAnimDefinition, {"spin", 0, 3, -1, 0, 0, 100});
    Call(o, kObjectPlayAnim, {"spin"});
    DeleteScriptObject(&m_interp, o);  // the cursor leaves the tick list before the engine object goes
    // The tick reaches no freed cursor or engine object of o.
    TickAt(1500);

    CIWorld* other = NewWorld();
    // p lives in a second world and is held in a CValue so the wrapper outlives that world.
    CIObject* p = NewObject(other);
    Call(p, kObjectAddPolygon, {0, 0, 0, 1, 0, 0, 0, 1, 0});
    Call(p, kObjectSetAnimMode, {2});
    Call(p, kObjectAddAnimDefinition, {"spin", 0, 0, 0});
    Call(p, kObjectPlayAnim, {"spin"});
    CValue holdP(p);
    // Deleting p's world stops its layer before the next tick.
    DeleteScriptObject(&m_interp, other);
    EXPECT_FALSE(p->IsLayerPlaying(CIObject::kLayerMesh));
    TickAt(2000);
    // Without an engine object the members answer 0.
    EXPECT_EQ(Int(p, kObjectGetNPolygons), 0);
    EXPECT_EQ(Int(p, kObjectPlayAnim, {"spin"}), 0);
    // The anim mode is kept by the wrapper and still reads 2.
    EXPECT_EQ(Int(p, kObjectGetAnimMode), 2);
}

}  // namespace
