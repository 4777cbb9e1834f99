// The World class on a loaded interpreter: construction on a surface, a
// window or the current window, the render choice, lookups, the switches,
// primitives, the camera list against a test camera, and release with
// script objects outliving their world.
#include "engine3d/lights.h"
#include "engine3d/object.h"
#include "engine3d/world.h"
#include "engine3d/zones.h"
#include "render/render_api.h"
#include "graphics2d/ci_surface.h"
#include "graphics2d/surface_window.h"
#include "script3d/ci_object.h"
#include "script3d/ci_object_members.h"
#include "script3d/ci_light.h"
#include "script3d/ci_world.h"
#include "script3d/ci_world_members.h"
#include "script3d/ci_zone.h"
#include "script3d/render_choice.h"
#include "script3d/world_name_index.h"
#include "tests/graphics2d/loaded_interpreter.h"
#include "tests/support/software_rendering.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// A script window as the world sees one: class 57 with a surface.
class WorldStandInWindow : public CIBaseClassImpl, public ISurfaceWindow {
public:
    // Registers under the window class id without a handle, and Destroy does nothing, so the
    // instance can live on the test's stack.
    WorldStandInWindow(CInterpretor* in, CISurface* surface)
        : CIBaseClassImpl(in, kClassWindow, false), m_surface(surface) {}
    // The world builds on whatever surface this answers; a null surface makes construction raise
    // 98.
    CISurface* GetAttachedSurface() override { return m_surface; }
    void* GetWindowHandle() override { return nullptr; }
    void Destroy(int32_t) override {}

private:
    CISurface* m_surface;
};

// A camera as the world sees one, with what the world did to it.
class TestCamera : public CIWorldCamera {
public:
    // Defaults of driver 3 with a render target match a world made on a surface; passing another
    // driver or no target makes the world refuse or skip the camera.
    explicit TestCamera(int32_t driver = 3, bool target = true) : driver(driver), target(target) {}
    CIBaseClassImpl* CameraObject() override { return nullptr; }
    bool HasRenderTarget() override { return target; }
    int32_t GetRenderDriver() override { return driver; }
    // Keeps what the world set, so tests can see which camera it made active.
    void SetActive(bool on) override { active = on; }
    bool IsActive() override { return active; }
    // Counts redraws so a test can tell whether a change refreshed the views and whether
    // suspension held them back.
    void Redraw() override { ++redraws; }
    L3DCamera* GetEngineCamera() override { return nullptr; }
    int32_t driver;
    bool target;
    bool active = false;
    int redraws = 0;
};

class WorldTest : public LoadedInterpreterTest {
protected:
    void SetUp() override {
        LoadedInterpreterTest::SetUp();
        CIObject::RegisterWrappers();  // other tests put their own wrappers in
        m_surface = dynamic_cast<CISurface*>(New(kClassSurface, {64, 48, 32}));
        ASSERT_NE(m_surface, nullptr);
    }
    void TearDown() override {
        SetCurrentWindow(&m_interp, nullptr);
        LoadedInterpreterTest::TearDown();
    }
    CIWorld* NewWorld() {
        // EXPECT rather than ASSERT, as a fatal assertion cannot sit in a function that returns a
        // value.
        auto* world = dynamic_cast<CIWorld*>(New(kClassWorld, {m_surface}));
        EXPECT_NE(world, nullptr);
        return world;
    }
    // A non-object answer, such as a missing lookup's 0, maps to nullptr so lookups compare as
    // pointers.
    CIBaseClassImpl* ObjectOf(CValue* v) { return v->GetTag() == CValue::kObject ? v->GetObject() : nullptr; }
    // Null when the member answers no object or an object of another class.
    CIObject* Primitive(CIWorld* w, int32_t member, std::initializer_list<CallArg> args = {}) {
        return dynamic_cast<CIObject*>(ObjectOf(Call(w, member, args)));
    }
    // Hides the base helper so default arguments can be left out, and reads the answer as an
    // integer.
    int32_t Int(CIBaseClassImpl* o, int32_t member, std::initializer_list<CallArg> args = {}) {
        return Call(o, member, args)->GetInt();
    }
    CISurface* m_surface = nullptr;
};

// ---- construction ----

TEST_F(WorldTest, MadeOnASurfaceAWindowOrTheCurrentWindowElseError98) {
    CIWorld* onSurface = NewWorld();
    ASSERT_NE(onSurface->GetEngineWorld(), nullptr);
    EXPECT_EQ(onSurface->GetDriverId(), 3);  // the software renderer through GDI
    EXPECT_NE(onSurface->GetRenderTarget(), nullptr);
    // The engine world draws into the same target the script world holds.
    EXPECT_EQ(onSurface->GetEngineWorld()->GetRenderTarget(), static_cast<LRenderTargetLink*>(onSurface->GetRenderTarget()));

    WorldStandInWindow window(&m_interp, m_surface);
    // A window argument works through its attached surface.
    EXPECT_NE(New(kClassWorld, {&window}), nullptr);
    EXPECT_EQ(NewError(kClassWorld), 98);  // no current window
    SetCurrentWindow(&m_interp, &window);
    // Once a current window is set, the world can be made without arguments.
    EXPECT_NE(New(kClassWorld), nullptr);
    WorldStandInWindow bare(&m_interp, nullptr);  // a window without a surface
    EXPECT_EQ(NewError(kClassWorld, {&bare}), 98);

    // A second argument of another class, here a position, raises 14.
    EXPECT_EQ(NewError(kClassWorld, {m_surface, New(kClassPosition)}), 14);
    EXPECT_EQ(NewError(kClassWorld, {m_surface, 0}), 33);  // no package, so no scene element
    EXPECT_EQ(NewError(kClassWorld, {m_surface, "no such scene.ruv"}), 17);
    // A file that exists: the scene readers are not built, so none reads it.
    EXPECT_EQ(NewError(kClassWorld, {m_surface, "."}), 62);
}

TEST(RenderChoice, FirstAvailableOfDirect3DOpenGLAndTheSoftwareRendererChosenOnce) {
    // Availability for each of the four kinds, indexed 0 to 3, and the kind expected to be chosen.
    struct Case {
        bool available[4];
        int32_t kind;
    };
    // Kinds are tried in the order 0, 2, 3 and kind 1 is never chosen: {false,true,false,true}
    // skips 0, passes over 1, skips 2 and picks 3; with nothing available, 3 is chosen anyway.
    const Case cases[] = {
        {{true, true, true, true}, 0}, {{false, true, true, true}, 2}, {{false, true, false, true}, 3},
        {{false, false, false, false}, 3}};
    // Static so that the captureless lambda below can read it while still converting to a plain
    // function for the service.
    static const bool* g_available = nullptr;
    for (const Case& c : cases) {
        g_available = c.available;
        // Registered before Load, so the new interpreter asks these answers instead of the real
        // probes.
        RegisterRenderChoiceService([](int32_t kind) { return g_available[kind]; });
        CInterpretor in;
        ASSERT_EQ(in.Load(nullptr, nullptr), 1);
        EXPECT_EQ(GetRenderApiKind(&in), c.kind);
        // The driver id starts out equal to the chosen kind.
        EXPECT_EQ(GetRenderDriverId(&in), c.kind);
        g_available = cases[0].available;  // chosen once: a later change is not seen
        EXPECT_EQ(GetRenderApiKind(&in), c.kind);
        // The driver id can be set apart from the api kind, which stays as chosen.
        SetRenderDriverId(&in, 1);
        EXPECT_EQ(GetRenderDriverId(&in), 1);
        in.Unload();
    }
    // No argument puts the real probes back for the check that follows.
    RegisterRenderChoiceService();
    CInterpretor in;
    ASSERT_EQ(in.Load(nullptr, nullptr), 1);
    // The real probes: natively only the software renderer draws into
    // windows; under Windows (Wine) Direct3D is there and comes first.
#ifdef _WIN32
    EXPECT_EQ(GetRenderApiKind(&in), 0);
#else
    EXPECT_EQ(GetRenderApiKind(&in), 3);
#endif
    in.Unload();
    // Leaves the software renderer as the default for tests that run after this one.
    ChooseSoftwareRendererByDefault();
}

// ---- lookups ----

TEST_F(WorldTest, LookupsByIndexNameAndObject) {
    CIWorld* w = NewWorld();
    CIObject* brick = Primitive(w, kWorldCreateBrick);
    CIObject* ball = Primitive(w, kWorldCreateSphere);
    ASSERT_NE(brick, nullptr);
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(Int(w, kWorldGetNObjects), 2);
    EXPECT_EQ(ObjectOf(Call(w, kWorldGetObject)), brick);  // omitted: the first
    EXPECT_EQ(ObjectOf(Call(w, kWorldGetObject, {1})), ball);
    // Negative, past-the-end and near-minimum indices answer 0 rather than raising.
    for (int32_t index : {-1, 2, INT32_MIN + 1})
        EXPECT_EQ(ObjectOf(Call(w, kWorldGetObject, {index})), nullptr) << index;
    // The sphere is named "Sphere #0", so a lowercase query still finds it: lookup ignores case.
    EXPECT_EQ(ObjectOf(Call(w, kWorldGetObject, {"sphere #0"})), ball);
    EXPECT_EQ(ObjectOf(Call(w, kWorldGetObject, {"nothing"})), nullptr);
    // A 300-byte name and format specifiers are matched as plain text and find nothing.
    EXPECT_EQ(ObjectOf(Call(w, kWorldGetObject, {std::string(300, 'x').c_str()})), nullptr);
    EXPECT_EQ(ObjectOf(Call(w, kWorldGetObject, {"%s%s%s%n"})), nullptr);

    // An object of this world answers itself, even when another object
    // carries its name first (a clone takes its source's name).
    Call(ball, kObjectSetName, {"Brick #0"});
    // The ball now shares the brick's name with case ignored, and the brick comes first, yet
    // passing the object itself answers it.
    EXPECT_EQ(ObjectOf(Call(w, kWorldGetObject, {ball})), ball);
    // An object of another world goes by name; an object of another class
    // answers 0.
    CIWorld* other = NewWorld();
    CIObject* stranger = Primitive(other, kWorldCreatePyramid);
    Call(stranger, kObjectSetName, {"brick #0"});
    // The stranger's name "brick #0" leads to this world's brick, with case ignored.
    EXPECT_EQ(ObjectOf(Call(w, kWorldGetObject, {stranger})), brick);
    // A surface is no object, so the lookup answers 0.
    EXPECT_EQ(ObjectOf(Call(w, kWorldGetObject, {m_surface})), nullptr);
}

// The name index answers what the engine's walk answers, before and after
// renames, links, unlinks and removals.
TEST_F(WorldTest, TheNameIndexAnswersAsTheEnginesWalk) {
    CIWorld* w = NewWorld();
    L3DWorld* engine = w->GetEngineWorld();
    auto add = [&](const char* name) {
        // Objects made straight in the engine, so the index must follow changes it never saw
        // through the script.
        auto* o = new L3DObject(name, engine, nullptr);
        engine->AttachObject(o);
        return o;
    };
    L3DObject* a = add("Alpha");
    L3DObject* b = add("alpha");
    L3DObject* c = add("$$$DUMMYGamma");
    L3DObject* d = add("Delta");
    // A 270-byte name; the 259-byte queries below are prefixes of it, and the index must answer
    // them as the engine does.
    L3DObject* e = add(std::string(270, 'e').c_str());
    // A byte above 127, whose case the index must not fold.
    add("\xC4rger");
    // Neighbours of letters, checked against "A`{" and "A@[" to catch wrong folding.
    add("a@[");
    L3DObject* childOfA = new L3DObject("Kid", engine, nullptr);
    L3DObject* childOfD = new L3DObject("$$$DUMMYDelta", engine, nullptr);
    // A "kid" under another parent, so a case-folded query sees two objects with the same folded
    // name.
    L3DObject* twin = new L3DObject("kid", engine, nullptr);
    a->LinkChild(childOfA);
    d->LinkChild(childOfD);
    b->LinkChild(twin);
    (void)c, (void)e;
    const std::vector<std::string> queries = {
        "alpha", "ALPHA", "Alpha", "Gamma", "gamma", "$$$DUMMYGamma", "$$$dummygamma", "Kid", "kid", "KID",
        "Delta", "delta", "NoName", "", std::string(270, 'e'), std::string(259, 'e'), std::string(259, 'E'),
        "%s", "missing", "\xC4rger", "\xE4rger", "\xE4RGER", "a@[", "A`{", "A@["};
    CWorldNameIndex index;
    // Every query is checked against the engine's own FindObject, which serves as the reference.
    auto compare = [&](const char* when) {
        for (const std::string& q : queries)
            EXPECT_EQ(index.Find(engine, q.c_str()), engine->FindObject(q.c_str())) << when << ": " << q;
    };
    compare("built");
    a->SetName("Omega");
    compare("after a rename");
    childOfA->LeaveParent();
    compare("after an unlink");
    d->LinkChild(childOfA);
    // A null name leaves b with no name at all.
    b->SetName(nullptr);
    compare("after a link and a name taken away");
    engine->RemoveObject(a);
    compare("after a removal");
    delete childOfA;
}

// The index hashes and compares eight bytes at a time with ASCII case
// folded: every byte of every length counts, and only 'A' to 'Z' fold.
TEST(WorldNameIndex, FoldedCompareSeesEveryByteAndFoldsOnlyAsciiLetters) {
    // Lengths 1 to 24 cover one to three eight-byte blocks and every partial tail.
    for (std::size_t length = 1; length <= 24; ++length) {
        std::string name, flipped;
        for (std::size_t i = 0; i < length; ++i) {
            // Letters step by 7: i = 0, 1, 2 gives 'a', 'h', 'o' in name and 'A', 'H', 'O' in
            // flipped.
            name += static_cast<char>('a' + (i * 7) % 26);
            flipped += static_cast<char>('A' + (i * 7) % 26);
        }
        EXPECT_TRUE(CWorldNameIndex::FoldedEqual(name.data(), flipped.data(), length)) << length;
        // Names that differ only in ASCII case must land on the same hash, or folded lookups would
        // miss.
        EXPECT_EQ(CWorldNameIndex::FoldedHash(name.data(), length), CWorldNameIndex::FoldedHash(flipped.data(), length));
        for (std::size_t at = 0; at < length; ++at) {
            std::string other = name;
            // '#' has no case, so a change at any single position, in a full block or the tail,
            // must break equality.
            other[at] = '#';
            EXPECT_FALSE(CWorldNameIndex::FoldedEqual(name.data(), other.data(), length)) << length << " at " << at;
        }
    }
    // Neighbours of the letters and bytes of 128 and above stay as they are.
    const std::pair<const char*, const char*> unequal[] = {
        {"@", "`"}, {"[", "{"}, {"\\", "|"}, {"]", "}"}, {"^", "~"}, {"\xC4", "\xE4"}, {"\xC1x", "\xE1X"}};
    for (const auto& [a, b] : unequal)
        EXPECT_FALSE(CWorldNameIndex::FoldedEqual(a, b, std::strlen(a))) << a << " " << b;
}

// By name, through the member and the method alike: the first of duplicate
// names, nothing for a missing one, and the index follows renames and
// removals made through the script.
TEST_F(WorldTest, ByNameFollowsDuplicatesRenamesAndRemovals) {
    CIWorld* w = NewWorld();
    CIObject* a = Primitive(w, kWorldCreateBrick);
    CIObject* b = Primitive(w, kWorldCreateSphere);
    CIObject* c = Primitive(w, kWorldCreatePyramid);
    auto byName = [&](const char* name) {
        CIBaseClassImpl* viaMember = ObjectOf(Call(w, kWorldGetObject, {name}));
        // The script member and the C++ method must answer the same object for each name.
        EXPECT_EQ(viaMember, w->ObjectNamed(name)) << name;
        return viaMember;
    };
    Call(a, kObjectSetName, {"Twin"});
    Call(b, kObjectSetName, {"tWIN"});
    // Two names fold to "twin" and the first made, a, is answered.
    EXPECT_EQ(byName("TWIN"), a);
    // Shorter and longer names do not match: the whole name must be equal.
    EXPECT_EQ(byName("Twi"), nullptr);
    EXPECT_EQ(byName("Twins"), nullptr);
    Call(a, kObjectSetName, {"Single"});
    // After a is renamed, the index drops it, and b becomes the answer for "twin".
    EXPECT_EQ(byName("twin"), b);
    EXPECT_EQ(byName("SINGLE"), a);
    DeleteScriptObject(&m_interp, b);
    // Deleting through the script takes b out of the index too.
    EXPECT_EQ(byName("twin"), nullptr);
    EXPECT_EQ(byName("pyramid #0"), c);
    DeleteScriptObject(&m_interp, a);
    EXPECT_EQ(byName("single"), nullptr);
    EXPECT_EQ(byName("Pyramid #0"), c);
}

TEST_F(WorldTest, ListsAreCountedAndTheirElementsAnsweredAsScriptObjects) {
    RegisterLightClass();  // other tests put their own wrappers in
    RegisterZoneClass();
    CIWorld* w = NewWorld();
    L3DWorld* engine = w->GetEngineWorld();
    L3DLocation at(0, 0, 0, 0, 0, 0);
    // A light and a zone added straight in the engine; the script counts must see them.
    ASSERT_NE(engine->GetLightList().AddLight(2, &at, 100, 200, 0xFFFFFF, nullptr), nullptr);
    ASSERT_NE(engine->GetZoneList().CreateZone(&at, 1, 1, 1, 0, nullptr), nullptr);
    EXPECT_EQ(Int(w, kWorldGetNLights), 1);
    EXPECT_EQ(Int(w, kWorldGetNZones), 1);
    EXPECT_EQ(Int(w, kWorldGetNMaterials), engine->GetMaterialList().GetMaterialCount());
    EXPECT_GE(Int(w, kWorldGetNMaterials), 2);  // the two default materials at least
    // Lists with elements answer them wrapped; empty lists answer 0.
    const struct {
        int32_t member;
        uint32_t classId;
    } listed[] = {{kWorldGetLight, kClassLight}, {kWorldGetZone, kClassZone}, {kWorldGetMaterial, kClassMaterial}};
    for (const auto& row : listed) {
        CIBaseClassImpl* answer = ObjectOf(Call(w, row.member));
        ASSERT_NE(answer, nullptr) << row.member;
        // Each answer is wrapped in the script class of its list.
        EXPECT_EQ(answer->m_classId, row.classId);
    }
    // These lists are empty in a fresh world, so their getters answer 0.
    for (int32_t member : {kWorldGetBlob, kWorldGetSpeaker, kWorldGetCamera, kWorldGetTexture})
        EXPECT_EQ(ObjectOf(Call(w, member)), nullptr) << member;
}

// ---- switches ----

TEST_F(WorldTest, SwitchesReachEveryObjectAndRefreshTheViews) {
    CIWorld* w = NewWorld();
    CIObject* a = Primitive(w, kWorldCreateBrick);
    CIObject* b = Primitive(w, kWorldCreatePlane);
    TestCamera camera;
    w->AttachCamera(&camera);
    L3DObject* ea = a->GetEngineObject();
    L3DObject* eb = b->GetEngineObject();

    // Hiding answers 1 and reaches both objects.
    EXPECT_EQ(Int(w, kWorldHideObjects), 1);
    EXPECT_EQ(Int(a, kObjectIsVisible) + Int(b, kObjectIsVisible), 0);
    EXPECT_EQ(Int(w, kWorldShowObjects), 1);
    EXPECT_EQ(Int(a, kObjectIsVisible) + Int(b, kObjectIsVisible), 2);

    Call(w, kWorldSetGouraud, {1});
    EXPECT_TRUE(ea->IsGouraud() && eb->IsGouraud());
    Call(w, kWorldSetLambert, {1});
    EXPECT_TRUE(ea->IsLambert() && eb->IsLambert());
    // Index 1 is the plane only, so the brick at index 0 keeps its box hidden.
    EXPECT_EQ(Int(w, kWorldShowObjectBox, {1}), 1);
    EXPECT_FALSE(ea->IsBoxVisible());
    EXPECT_TRUE(eb->IsBoxVisible());
    // Index 7 is past the two objects and answers 0.
    EXPECT_EQ(Int(w, kWorldShowObjectBox, {7}), 0);  // no object there
    Call(w, kWorldSetCollision, {1});
    EXPECT_TRUE(ea->IsCollision() && eb->IsCollision());
    Call(w, kWorldShowAxis);
    EXPECT_TRUE(w->GetEngineWorld()->GetWorldFlags() & L3DWorld::kShowAxis);
    Call(w, kWorldHideAxis);
    EXPECT_FALSE(w->GetEngineWorld()->GetWorldFlags() & L3DWorld::kShowAxis);

    for (int32_t flag : {0, 1, 0}) {
        Call(w, kWorldSetBackFacesCulling, {flag});
        EXPECT_EQ(Int(w, kWorldIsBackFacesCulling), flag);
    }
    // With an object argument only that object becomes static; without one, every object does.
    Call(w, kWorldSetStatic, {b});
    EXPECT_FALSE(ea->GetObjectFlags() & L3DObject::kFlagStatic);
    EXPECT_TRUE(eb->GetObjectFlags() & L3DObject::kFlagStatic);
    Call(w, kWorldSetStatic);
    EXPECT_TRUE(ea->GetObjectFlags() & L3DObject::kFlagStatic);
    EXPECT_EQ(Int(w, kWorldOptimize), 1);  // the static meshes went into an octree
    // A static object's own shading switches go through the base cluster and
    // come back to it once.
    Call(b, kObjectSetGouraud, {1});
    EXPECT_EQ(Int(b, kObjectIsGouraud), 1);
    EXPECT_EQ(Int(b, kObjectIsLambert), 0);
    Call(b, kObjectSetLambert, {1});
    EXPECT_EQ(Int(b, kObjectIsLambert), 1);

    // Scaling refreshes the attached camera exactly once.
    const int before = camera.redraws;
    Call(w, kWorldScale, {2.0});
    EXPECT_EQ(camera.redraws, before + 1);
    Suspend3DUpdates(&m_interp, 1);
    Call(w, kWorldShowObjects);
    EXPECT_EQ(camera.redraws, before + 1);  // suspended: no view refreshes
    Suspend3DUpdates(&m_interp, 0);
    // Forgotten before the stack camera goes out of scope, so the world holds no dangling pointer.
    w->ForgetCamera(&camera);
}

TEST_F(WorldTest, TheWorldLightSwapsRedAndBlueBothWays) {
    CIWorld* w = NewWorld();
    L3DLightAmbiant& light = w->GetEngineWorld()->GetAmbientLight();
    Call(w, kWorldSetLightColor, {0x123456});
    // The red and blue bytes are swapped on the way in: 0x123456 is stored as 0x563412, with green
    // 0x34 in place, and swapped back on the way out.
    EXPECT_EQ(light.GetColor(), 0x563412u);
    EXPECT_EQ(Int(w, kWorldGetLightColor), 0x123456);
    Call(w, kWorldSetLightColor);  // omitted: unchanged
    EXPECT_EQ(Int(w, kWorldGetLightColor), 0x123456);

    Call(w, kWorldSetNight, {30});
    EXPECT_EQ(Int(w, kWorldGetNight), 30);
    Call(w, kWorldSetNight);
    EXPECT_EQ(Int(w, kWorldGetNight), 30);
    Call(w, kWorldSetLightIntensity, {500});
    EXPECT_EQ(Int(w, kWorldGetLightIntensity), 255);  // clamped by the engine
    Call(w, kWorldSetLightIntensity);
    EXPECT_EQ(Int(w, kWorldGetLightIntensity), 255);

    float d[3];
    Call(w, kWorldSetLightVector, {1.0, -2.0, 3.0});
    light.GetDiffuseVector(d);
    // Only the direction is checked through ratios, since the stored vector may be scaled.
    EXPECT_FLOAT_EQ(d[0] / d[2], 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(d[1] / d[2], -2.0f / 3.0f);
    CIBaseClassImpl* vector = ObjectOf(Call(w, kWorldGetLightVector));
    ASSERT_NE(vector, nullptr);
    EXPECT_EQ(vector->m_classId, static_cast<uint32_t>(kClassVector));
    CIBaseClassImpl* given = New(kClassVector, {0.0, 5.0, 0.0});
    // A vector object can stand in for three numbers.
    Call(w, kWorldSetLightVector, {given});
    light.GetDiffuseVector(d);
    EXPECT_EQ(d[0], 0.0f);
    EXPECT_GT(d[1], 0.0f);
}

// ---- primitives ----

TEST_F(WorldTest, PrimitivesAreShownObjectsOfTheWorldAndRefuseBadSizes) {
    CIWorld* w = NewWorld();
    const int32_t members[] = {kWorldCreateSphere, kWorldCreateBrick, kWorldCreatePyramid, kWorldCreatePlane};
    const char* names[] = {"Sphere #0", "Brick #0", "Pyramid #0", "Plane #0"};
    for (int i = 0; i < 4; ++i) {
        CIObject* o = Primitive(w, members[i]);
        ASSERT_NE(o, nullptr) << names[i];
        // Each primitive is registered in the world's lists, shown, and named by kind with "#0".
        EXPECT_TRUE(o->IsRegistered());
        EXPECT_EQ(Int(o, kObjectIsVisible), 1);
        EXPECT_EQ(Text(Call(o, kObjectGetName)), names[i]);
        // The engine index follows creation order, 0 to 3.
        EXPECT_EQ(w->GetEngineWorld()->IndexOfObject(o->GetEngineObject()), i);
    }

    struct Bad {
        int32_t member;
        std::vector<double> args;
        int32_t error;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Argument lists longer than each primitive takes raise 13; negative sizes or tilings and NaN
    // raise 14; tilings of 1e12 or 40000 raise 15.
    const Bad bad[] = {
        {kWorldCreateSphere, {1, 1, 1, 4, 4, 1}, 13}, {kWorldCreateBrick, {1, 1, 1, 1}, 13},
        {kWorldCreatePyramid, {1, 1, 1, 1}, 13},      {kWorldCreatePlane, {1, 1, 1, 1, 1}, 13},
        {kWorldCreateSphere, {-1}, 14},               {kWorldCreateSphere, {1, 1, 1, -4}, 14},
        {kWorldCreateSphere, {1, 1, 1, 4, -1}, 14},   {kWorldCreateBrick, {1, -1}, 14},
        {kWorldCreatePyramid, {1, 1, -1e30}, 14},     {kWorldCreatePlane, {-1}, 14},
        {kWorldCreateBrick, {nan}, 14},               {kWorldCreateSphere, {1, 1, 1, 1e12, 1e12}, 15},
        {kWorldCreateSphere, {1, 1, 1, 40000, 40000}, 15},
    };
    for (const Bad& b : bad) {
        // Arguments are written straight into the interpreter as doubles so that NaN gets through,
        // and the member is called directly to catch its error code.
        SetArgs({});
        // Stays -1 when nothing is raised, so an accepted call fails the check.
        int32_t code = -1;
        m_interp.SetArgCount(static_cast<int32_t>(b.args.size()));
        for (size_t i = 0; i < b.args.size(); ++i)
            m_interp.GetArg(static_cast<int32_t>(i))->SetDouble(b.args[i]);
        try {
            w->CallMember(b.member);
        } catch (const CIError& e) {
            code = e.code;
        }
        EXPECT_EQ(code, b.error) << b.member << " with " << b.args.size() << " arguments";
    }
    // Every refused call left the world's count unchanged.
    EXPECT_EQ(Int(w, kWorldGetNObjects), 4);
    // Negative tilings mirror the plane; texts keep the defaults.
    EXPECT_NE(Primitive(w, kWorldCreatePlane, {10.0, 10.0, -1.0, -2.0}), nullptr);
    // A text argument takes the default size, and the huge second argument is accepted.
    EXPECT_NE(Primitive(w, kWorldCreateBrick, {"wide", 1e30}), nullptr);
}

// ---- the camera list ----

TEST_F(WorldTest, TheLatestAttachedCameraIsActiveAndAForgottenActiveOneHandsOver) {
    CIWorld* w = NewWorld();
    // No render target for one, and driver 0 for the other, against the world's driver 3.
    TestCamera first, second, third, untargeted(3, false), otherDriver(0);
    w->AttachCamera(&first);
    EXPECT_TRUE(first.active);
    w->AttachCamera(&second);
    EXPECT_FALSE(first.active);
    EXPECT_TRUE(second.active);
    w->AttachCamera(&untargeted);  // not listed
    EXPECT_EQ(w->GetCameras().size(), 2u);
    // -1 means nothing was raised: the world still answers after skipping a camera.
    EXPECT_EQ(ErrorOf(w, kWorldGetNObjects), -1);
    try {
        // A camera of another driver is refused with 59 and not listed.
        w->AttachCamera(&otherDriver);
        ADD_FAILURE() << "attached a camera of another driver";
    } catch (const CIError& e) {
        EXPECT_EQ(e.code, 59);
    }
    // Activating an attached camera takes the active state away from the previous one.
    w->ActivateCamera(&first);
    EXPECT_TRUE(first.active);
    EXPECT_FALSE(second.active);
    w->ForgetCamera(&first);  // the active one goes: the first left takes over
    EXPECT_TRUE(second.active);
    w->AttachCamera(&third);  // into the emptied slot
    EXPECT_EQ(w->GetCameras()[0], &third);
    EXPECT_TRUE(third.active);
    EXPECT_FALSE(second.active);
    w->AttachCamera(&third);  // again: still listed once
    EXPECT_EQ(std::count(w->GetCameras().begin(), w->GetCameras().end(), &third), 1);
    w->ForgetCamera(&second);
    EXPECT_TRUE(third.active);
    w->ForgetCamera(&third);
}

TEST_F(WorldTest, ASurfaceGetsTheWorldsRenderTargetOnlyForItsDriver) {
    CIWorld* w = NewWorld();
    EXPECT_EQ(w->GetRenderAPI(), nullptr);
    // Driver 0 is not the world's driver, so no render API is made.
    EXPECT_EQ(w->CreateRenderAPI(0), nullptr);
    ISurfaceRenderAPI* api = w->CreateRenderAPI(3);
    ASSERT_NE(api, nullptr);
    EXPECT_EQ(w->GetRenderAPI(), api);
    EXPECT_EQ(api->GetDriver(), 3);
    api->AttachSurface(m_surface->GetPicture());
    // Releasing the API clears the world's pointer to it.
    api->Release();
    EXPECT_EQ(w->GetRenderAPI(), nullptr);

    // A surface with no driver of its own takes the world's (the software
    // renderer), not the first of the table.
    struct Camera : CIBaseClassImpl, ISurfaceCamera {
        // No interpreter and class id 0: a bare camera that only leads the surface to the world.
        explicit Camera(CIWorld* w) : CIBaseClassImpl(nullptr, 0, false), world(w) {}
        ISurfaceWorld* GetWorld() override { return world; }
        void RenderFrame() override {}
        CIWorld* world;
    } camera(w);
    // With no driver of its own, the surface takes the world's driver 3.
    ISurfaceRenderAPI* bound = m_surface->GetRenderAPI(&camera);
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->GetDriver(), 3);
    EXPECT_EQ(w->GetRenderAPI(), bound);
    // The world goes first: the surface's binding stays inert until released.
    DeleteScriptObject(&m_interp, w);
    EXPECT_EQ(bound->GetDriver(), 3);
    // Once the world is gone, the binding answers 0 to a message without reaching the freed world.
    EXPECT_EQ(bound->Message(148, 10, 10, -99999), 0);
    // Tells the surface its camera is gone so it releases the binding before the stack camera
    // ends.
    m_surface->OnObjectDeleted(&camera);
}

// ---- release ----

TEST_F(WorldTest, ObjectsOutliveTheirWorldWithoutReachingItsFreedData) {
    CIWorld* w = NewWorld();
    CIObject* shown = Primitive(w, kWorldCreateSphere, {10.0, 10.0, 10.0, 4, 4});
    auto* empty = dynamic_cast<CIObject*>(New(kClassObject, {w, "empty"}));
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->IsRegistered());  // no polygon yet: not in the world's lists
    EXPECT_EQ(Int(w, kWorldGetNObjects), 1);
    // These values hold both objects past the deletion of their world.
    CValue holdShown(shown), holdEmpty(empty);
    Call(shown, kObjectSetGravity, {9.8});

    DeleteScriptObject(&m_interp, w);
    for (CIObject* o : {shown, empty}) {
        // Deleting the world clears each object's engine object and world pointer.
        EXPECT_EQ(o->GetEngineObject(), nullptr);
        EXPECT_EQ(o->GetWorld(), nullptr);
        // Each member must run on an object whose world is gone, without touching the freed data.
        for (int32_t member : {kObjectGetX, kObjectIsVisible, kObjectGetName, kObjectHide, kObjectShow,
                               kObjectGetNChildren, kObjectGetParent, kObjectRecalc})
            Call(o, member);
        Call(o, kObjectSetPosition, {1.0, 2.0, 3.0});
        Call(o, kObjectMove, {1.0, 2.0, 3.0, 0.5});
    }
    // Tickers run 100 ahead of the current time and must meet no freed world.
    RunTickers(&m_interp, TickerTime(&m_interp) + 100);
    // Making an object with no world argument raises 54.
    EXPECT_EQ(NewError(kClassObject, {"no world"}), 54);
}

TEST_F(WorldTest, DeletingAnObjectTakesItOutOfTheWorld) {
    CIWorld* w = NewWorld();
    CIObject* a = Primitive(w, kWorldCreateBrick);
    Primitive(w, kWorldCreatePyramid);
    auto* loose = dynamic_cast<CIObject*>(New(kClassObject, {w}));
    ASSERT_NE(loose, nullptr);
    DeleteScriptObject(&m_interp, a);
    DeleteScriptObject(&m_interp, loose);  // its engine object was its own
    EXPECT_EQ(Int(w, kWorldGetNObjects), 1);
    // After the deletions, the pyramid is the first and only object left.
    EXPECT_EQ(Text(Call(ObjectOf(Call(w, kWorldGetObject)), kObjectGetName)), "Pyramid #0");
}

}  // namespace
