// The Camera class on a loaded interpreter: the frame of the end-to-end
// scene drawn in process against its golden, binding and activation, the
// render camera list, the members' effects on the picture, picking, bad
// input, errors raised inside a frame, targets that go between frames, and
// the sprites mirrored over the 3D frame.
#include "engine3d/camera.h"
#include "engine3d/grid.h"
#include "engine3d/material.h"
#include "engine3d/sprite.h"
#include "engine3d/world.h"
#include "graphics2d/ci_sprite.h"
#include "graphics2d/ci_sprite_members.h"
#include "graphics2d/ci_surface.h"
#include "graphics2d/ci_surface_members.h"
#include "graphics2d/color_depths.h"
#include "graphics2d/surface_window.h"
#include "render/driver.h"
#include "render/render_api.h"
#include "script3d/ci_camera.h"
#include "script3d/ci_polygon.h"
#include "script3d/ci_camera_members.h"
#include "script3d/ci_object.h"
#include "script3d/ci_object_members.h"
#include "script3d/ci_world.h"
#include "script3d/ci_world_members.h"
#include "script3d/render_choice.h"
#include "script3d/render_target.h"
#include "tests/graphics2d/loaded_interpreter.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr int32_t kCameraW = 320, kCameraH = 240;

// A script window as the camera sees one: class 57 with a surface.
class CameraStandInWindow : public CIBaseClassImpl, public ISurfaceWindow {
public:
    CameraStandInWindow(CInterpretor* in, CISurface* surface)
        : CIBaseClassImpl(in, kClassWindow, true), m_surface(surface) {}
    CISurface* GetAttachedSurface() override { return m_surface; }
    void* GetWindowHandle() override { return nullptr; }
    void Destroy(int32_t) override { delete this; }

private:
    CISurface* m_surface;
};

class CameraTest : public LoadedInterpreterTest {
protected:
    void SetUp() override {
        LoadedInterpreterTest::SetUp();
        CIObject::RegisterWrappers();  // other tests put their own wrappers in
        RegisterCameraClass();
        SetTickerClock(&m_interp, [](void* now) { return *static_cast<uint32_t*>(now); }, &m_now);
        m_surface = NewSurface();
        m_world = dynamic_cast<CIWorld*>(New(kClassWorld, {m_surface}));
        ASSERT_NE(m_world, nullptr);
    }
    void TearDown() override {
        SetTickerClock(&m_interp, nullptr, nullptr);
        SetCurrentWindow(&m_interp, nullptr);
        LoadedInterpreterTest::TearDown();
    }
    CISurface* NewSurface() { return dynamic_cast<CISurface*>(New(kClassSurface, {kCameraW, kCameraH, 32})); }
    CICamera* NewCamera(CIBaseClassImpl* target) {
        auto* camera = dynamic_cast<CICamera*>(New(kClassCamera, {m_world, target}));
        EXPECT_NE(camera, nullptr);
        return camera;
    }
    // The end-to-end case's scene: a brick and a sphere before the camera.
    void BuildScene() {
        m_brick = ObjectOf(Call(m_world, kWorldCreateBrick, {80, 60, 40}));
        m_ball = ObjectOf(Call(m_world, kWorldCreateSphere, {40, 40, 40, 16, 12}));
        ASSERT_NE(m_brick, nullptr);
        ASSERT_NE(m_ball, nullptr);
        Call(m_brick, kObjectSetPosition, {-70, -10, 400});
        Call(m_ball, kObjectSetPosition, {80, 30, 500});
    }
    // Flat-filled materials for the scene's objects (primitives are drawn
    // as wire frames in the world's default material).
    void FillScene() {
        L3DWorld* world = m_world->GetEngineWorld();
        const struct {
            CIBaseClassImpl* object;
            uint32_t colour;
        } fills[] = {{m_brick, 0x2060C0}, {m_ball, 0xC06020}};
        for (const auto& f : fills) {
            LMaterial* material = world->GetMaterialList().CreateMaterial("fill", nullptr, f.colour, 0, nullptr);
            material->SetFlatMode(1);
            static_cast<CILocation*>(f.object)->GetEngineObject()->ReplaceMaterial(world->GetDefaultMaterial(), material);
        }
    }
    static CIBaseClassImpl* ObjectOf(CValue* v) {
        return v->GetTag() == CValue::kObject ? v->GetObject() : nullptr;
    }
    std::vector<uint32_t> Pixels(CISurface* surface) {
        std::vector<uint32_t> out(size_t(kCameraW) * kCameraH);
        for (int32_t y = 0; y < kCameraH; ++y)
            for (int32_t x = 0; x < kCameraW; ++x)
                surface->GetPicture()->PixelAt(x, y, &out[size_t(y) * kCameraW + size_t(x)]);
        return out;
    }
    static int64_t Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        int64_t n = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += (a[i] & 0xFFFFFF) != (b[i] & 0xFFFFFF);
        return n;
    }
    void Advance(uint32_t ms) { m_now += ms; }

    uint32_t m_now = 1000;
    CISurface* m_surface = nullptr;
    CIWorld* m_world = nullptr;
    CIBaseClassImpl* m_brick = nullptr;
    CIBaseClassImpl* m_ball = nullptr;
};

// ---- the frame ----

// The in-process frame of the end-to-end scene equals, pixel for pixel, the
// golden that the packed runtime drew into a Surface and into its window
// under Wine (both saved beside the case).
TEST_F(CameraTest, TheSceneDrawnInProcessEqualsTheGoldensOfThePackedRuntime) {
    BuildScene();
    CICamera* camera = NewCamera(m_surface);
    Call(camera, kCameraRender);
    EXPECT_GT(Int(camera, kCameraGetNPolygons), 0);
    const std::vector<uint32_t> frame = Pixels(m_surface);
    for (const char* name : {"surface.bmp", "frame.bmp"}) {
        const std::string path = std::string(TW_E2E_CASES) + "/camera-frame/written/" + name;
        auto* golden = dynamic_cast<CISurface*>(New(kClassSurface, {path.c_str()}));
        ASSERT_NE(golden, nullptr) << path;
        ASSERT_EQ(golden->PictureWidth(), kCameraW);
        ASSERT_EQ(golden->PictureHeight(), kCameraH);
        EXPECT_EQ(Differing(frame, Pixels(golden)), 0) << name;
    }
}

TEST_F(CameraTest, RenderDrawsOnlyAnActiveCamerasFrame) {
    BuildScene();
    CICamera* first = NewCamera(m_surface);
    Call(first, kCameraRender);
    const std::vector<uint32_t> drawn = Pixels(m_surface);
    EXPECT_GT(Differing(drawn, std::vector<uint32_t>(drawn.size(), 0)), 100);  // the scene is there

    // A second camera of the world becomes the active one: the first draws
    // nothing any more, whatever its target shows.
    CISurface* other = NewSurface();
    CICamera* second = NewCamera(other);
    EXPECT_TRUE(second->IsActive());
    EXPECT_FALSE(first->IsActive());
    m_surface->GetPicture()->Clear(0x123456);
    Call(first, kCameraRender);
    EXPECT_EQ(Differing(Pixels(m_surface), std::vector<uint32_t>(drawn.size(), 0x123456)), 0);

    // ActivateRender with 0 on a camera of a world still activates it.
    Call(first, kCameraActivateRender, {0});
    EXPECT_TRUE(first->IsActive());
    EXPECT_FALSE(second->IsActive());
    Call(first, kCameraRender);
    EXPECT_EQ(Differing(Pixels(m_surface), drawn), 0);
    EXPECT_EQ(ErrorOf(first, kCameraActivateRender, {2}), 115);
}

// With the vertical-blank option on, a refresh pass makes one frame wait:
// the first one drawn takes the pass's request; without it none waits.
TEST_F(CameraTest, OneFrameARefreshPassWaitsForTheVerticalBlank) {
    BuildScene();
    CICamera* camera = NewCamera(m_surface);
    CProgramState& program = ProgramState(&m_interp);
    program.vbSync = 0;
    m_interp.RefreshAll();
    Call(camera, kCameraRender);
    EXPECT_EQ(program.frameWait, 1);
    program.vbSync = 1;
    Call(camera, kCameraRender);
    EXPECT_EQ(program.frameWait, 0);
}

// The picture changes with each member as the member says.
TEST_F(CameraTest, MembersChangeThePicture) {
    BuildScene();
    FillScene();
    CICamera* camera = NewCamera(m_surface);
    Call(camera, kCameraSetPosition, {0, 100, -400});  // back, looking down on the scene
    Call(camera, kCameraRender);
    const std::vector<uint32_t> base = Pixels(m_surface);
    const auto changes = [&](std::initializer_list<std::pair<int32_t, std::vector<CallArg>>> calls) {
        for (const auto& c : calls) {
            SetArgs({});
            switch (c.second.size()) {
            case 0: Call(camera, c.first); break;
            case 1: Call(camera, c.first, {c.second[0]}); break;
            default: Call(camera, c.first, {c.second[0], c.second[1]}); break;
            }
        }
        Call(camera, kCameraRender);
        return Differing(Pixels(m_surface), base);
    };
    EXPECT_GT(changes({{kCameraSetFocus, {60.0}}}), 0);
    EXPECT_EQ(changes({{kCameraSetFocus, {30.0}}}), 0);  // back: the same frame
    EXPECT_EQ(Differing(Pixels(m_surface), base), 0);
    EXPECT_EQ(changes({{kCameraSetBackgroundColor, {}}}), 0);  // omitted: nothing
    // The grid: no axis shows nothing, no axis hides all three.
    LRenderAPICLBK* target = camera->GetRenderTarget()->GetEngineTarget();
    Call(camera, kCameraShowGrid);
    EXPECT_EQ(target->grid, nullptr);
    Call(camera, kCameraShowGrid, {2, 4, 3});
    ASSERT_NE(target->grid, nullptr);
    EXPECT_EQ(target->grid->AreAxesShown(2 | 4), 1);
    EXPECT_EQ(target->grid->AreAxesShown(8), 0);
    Call(camera, kCameraHideGrid);
    EXPECT_EQ(target->grid, nullptr);
    EXPECT_EQ(changes({}), 0);
    // Only 850 units visible: the sphere at 900 goes, the brick stays.
    const int64_t nearOnly = changes({{kCameraSetMaxVisibleDistance, {850.0}}});
    EXPECT_GT(nearOnly, 0);
    EXPECT_EQ(Int(camera, kCameraGetMaxVisibleDistance), 850);
    EXPECT_EQ(changes({{kCameraSetMaxVisibleDistance, {}}}), 0);  // 65536 again
    EXPECT_EQ(Int(camera, kCameraGetMaxVisibleDistance), 65536);
    // The background colour, red and blue swapped into the frame.
    changes({{kCameraSetBackgroundColor, {0x204060}}});
    uint32_t corner = 0;
    m_surface->GetPicture()->PixelAt(0, 0, &corner);
    EXPECT_EQ(corner & 0xFFFFFF, 0x604020u);  // as the picture keeps colours: red low
}

TEST_F(CameraTest, FogIsKeptAsFractionsOfTheVisibleDistance) {
    CICamera* camera = NewCamera(m_surface);
    EXPECT_EQ(Int(camera, kCameraIsFogEnabled), 0);
    Call(camera, kCameraEnableFog);
    EXPECT_EQ(Int(camera, kCameraIsFogEnabled), 1);
    Call(camera, kCameraEnableFog, {0});
    EXPECT_EQ(Int(camera, kCameraIsFogEnabled), 0);
    EXPECT_EQ(ErrorOf(camera, kCameraEnableFog, {3}), 115);
    Call(camera, kCameraSetFogColor, {0x102030});
    EXPECT_EQ(Int(camera, kCameraGetFogColor), 0x102030);
    EXPECT_EQ(camera->GetEngineCamera()->GetFogColor(), 0x302010u);
    Call(camera, kCameraSetMaxVisibleDistance, {10000.0});
    Call(camera, kCameraSetFogMinZPosition, {2500.0});
    Call(camera, kCameraSetFogMaxZPosition, {5000.0});
    EXPECT_DOUBLE_EQ(Call(camera, kCameraGetFogMinZPosition)->GetDouble(), 2500.0);
    EXPECT_DOUBLE_EQ(Call(camera, kCameraGetFogMaxZPosition)->GetDouble(), 5000.0);
    // The engine camera's fog range, in depths (the software renderer draws
    // no fog; the hardware back ends read these).
    EXPECT_EQ(camera->GetEngineCamera()->GetFogStartDepth(), 2500);
    EXPECT_EQ(camera->GetEngineCamera()->GetFogEndDepth(), 5000);
    // The visible distance doubles: the fractions stay, the distances follow.
    Call(camera, kCameraSetMaxVisibleDistance, {20000.0});
    EXPECT_DOUBLE_EQ(Call(camera, kCameraGetFogMaxZPosition)->GetDouble(), 10000.0);
    Call(camera, kCameraSetFogMaxZPosition);  // omitted: the whole distance
    EXPECT_DOUBLE_EQ(Call(camera, kCameraGetFogMaxZPosition)->GetDouble(), 20000.0);
}

TEST_F(CameraTest, SpeedCountsFramesAndPolygonsTheLastFrame) {
    BuildScene();
    CICamera* camera = NewCamera(m_surface);
    EXPECT_EQ(Call(camera, kCameraGetSpeed)->GetDouble(), 0.0);
    Advance(7);
    Call(camera, kCameraRender);  // the first frame: no interval yet
    EXPECT_EQ(Call(camera, kCameraGetSpeed)->GetDouble(), 0.0);
    Call(camera, kCameraRender);  // no time passed: no sample
    Advance(20);
    Call(camera, kCameraRender);
    Advance(40);
    Call(camera, kCameraRender);
    EXPECT_EQ(Call(camera, kCameraGetSpeed)->GetDouble(), 37.0);  // (50 + 25) / 2
    const int32_t both = Int(camera, kCameraGetNPolygons);
    Call(m_ball, kObjectHide);
    Call(camera, kCameraRender);
    EXPECT_GT(both, Int(camera, kCameraGetNPolygons));
    EXPECT_GT(Int(camera, kCameraGetNPolygons), 0);
}

TEST_F(CameraTest, CollisionRadiusAndFocusAnswerWhatWasSet) {
    CICamera* camera = NewCamera(m_surface);
    const double radius = Call(camera, kCameraGetCollisionRadius)->GetDouble();
    Call(camera, kCameraSetCollisionRadius);  // omitted: nothing
    EXPECT_EQ(Call(camera, kCameraGetCollisionRadius)->GetDouble(), radius);
    Call(camera, kCameraSetCollisionRadius, {42.0});
    EXPECT_EQ(Call(camera, kCameraGetCollisionRadius)->GetDouble(), 42.0);
    Call(camera, kCameraSetFocus, {45.0});
    EXPECT_EQ(Call(camera, kCameraGetFocus)->GetDouble(), 45.0);
    // The listener's factors: no listener, nothing set, 0 answered.
    Call(camera, kCameraSetSpeakerDopplerFactor, {2.0});
    EXPECT_EQ(Call(camera, kCameraGetSpeakerDopplerFactor)->GetDouble(), 0.0);
}

// Truncated with saturation: no undefined conversion under UBSan.
TEST_F(CameraTest, VisibleDistanceSaturates) {
    CICamera* camera = NewCamera(m_surface);
    const struct {
        double given;
        int32_t kept;
    } cases[] = {{1e30, 65536}, {-1e30, 500}, {std::nan(""), 500}, {1234.9, 1234}, {1e9, 65536}};
    for (const auto& c : cases) {
        Call(camera, kCameraSetMaxVisibleDistance, {c.given});
        EXPECT_EQ(Int(camera, kCameraGetMaxVisibleDistance), c.kept) << c.given;
    }
}

// ---- picking ----

TEST_F(CameraTest, FindObjectAtAnswersTheObjectUnderThePoint) {
    BuildScene();
    CICamera* camera = NewCamera(m_surface);
    NewCamera(NewSurface());  // another camera of the world is not hit
    Call(camera, kCameraActivateRender);
    Call(camera, kCameraRender);
    // The projected centres: 160 + f x / z, 120 - f y / z, f = 160 / tan 15°.
    EXPECT_EQ(ObjectOf(Call(camera, kCameraFindObjectAt, {56, 135})), m_brick);
    EXPECT_EQ(ObjectOf(Call(camera, kCameraFindObjectAt, {255, 84})), m_ball);
    EXPECT_EQ(ObjectOf(Call(camera, kCameraFindObjectAt, {255, 84, 2})), m_ball);
    EXPECT_EQ(Int(camera, kCameraFindObjectAt, {160, 20}), 0);
    EXPECT_EQ(Int(camera, kCameraFindObjectAt, {255, 84, 64}), 0);  // lights only
    // The polygon under the point is one of the brick's, and one that faces
    // the camera; none lies under an empty point.
    auto* polygon = dynamic_cast<CIPolygon*>(ObjectOf(Call(camera, kCameraFindPolygonAt, {56, 135})));
    ASSERT_NE(polygon, nullptr);
    EXPECT_EQ(static_cast<CIBaseClassImpl*>(polygon->GetOwner()), m_brick);
    EXPECT_GE(polygon->GetEnginePolygon()->sortDepth, 0.0f);
    EXPECT_EQ(polygon->GetEnginePolygon()->ContainsScreenPoint(56, 135), 1);
    EXPECT_EQ(Int(camera, kCameraFindPolygonAt, {160, 20}), 0);
}

// ---- cameras the world answers ----

TEST_F(CameraTest, TheWorldAnswersItsCamerasAndWrapsAnEngineCameraOnDemand) {
    BuildScene();
    CICamera* camera = NewCamera(m_surface);
    EXPECT_EQ(ObjectOf(Call(m_world, kWorldGetCamera, {0})), camera);
    // An engine camera without a script camera (as a scene brings them).
    L3DCamera* loaded = m_world->GetEngineWorld()->CreateCamera(nullptr);
    auto* wrapped = dynamic_cast<CICamera*>(ObjectOf(Call(m_world, kWorldGetCamera, {1})));
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(wrapped->GetEngineCamera(), loaded);
    EXPECT_FALSE(wrapped->HasRenderTarget());
    EXPECT_TRUE(camera->IsActive());  // not listed until it has a target
    CISurface* other = NewSurface();
    Call(wrapped, kCameraSetRender, {other});
    EXPECT_TRUE(wrapped->IsActive());
    EXPECT_FALSE(camera->IsActive());
    Call(wrapped, kCameraRender);
    EXPECT_GT(Int(wrapped, kCameraGetNPolygons), 0);
    EXPECT_EQ(Differing(Pixels(other), std::vector<uint32_t>(size_t(kCameraW) * kCameraH, 0)) > 0, true);
}

// ---- bad input ----

TEST_F(CameraTest, BadInputRaisesItsError) {
    CICamera* camera = NewCamera(m_surface);
    auto* engineless = new CIWorld(&m_interp);  // never constructed: no engine world
    CValue holdEngineless(engineless);
    struct Case {
        const char* what;
        int32_t code;
        std::function<int32_t()> run;
    };
    const Case cases[] = {
        {"no world", 50, [&] { return NewError(kClassCamera); }},
        {"a surface first", 50, [&] { return NewError(kClassCamera, {m_surface}); }},
        {"a number first", 50, [&] { return NewError(kClassCamera, {3}); }},
        {"no engine world", 55, [&] { return NewError(kClassCamera, {engineless, m_surface}); }},
        {"no target", 10, [&] { return NewError(kClassCamera, {m_world}); }},
        {"SetRender to nothing", 10, [&] { return ErrorOf(camera, kCameraSetRender, {5}); }},
        {"FindPolygonAt with one", 21, [&] { return ErrorOf(camera, kCameraFindPolygonAt, {5}); }},
        {"ActivateRender(2)", 115, [&] { return ErrorOf(camera, kCameraActivateRender, {2}); }},
        {"FindObjectAt with texts", 115, [&] { return ErrorOf(camera, kCameraFindObjectAt, {"a", "b"}); }},
        {"types 1", 109, [&] { return ErrorOf(camera, kCameraFindObjectAt, {1, 1, 1}); }},
        {"types 128", 109, [&] { return ErrorOf(camera, kCameraFindObjectAt, {1, 1, 128}); }},
    };
    for (const Case& c : cases) EXPECT_EQ(c.run(), c.code) << c.what;
}

// ---- the render camera list ----

TEST_F(CameraTest, TheRenderCameraListFollowsActiveAndBound) {
    const size_t before = RenderChoiceOf(&m_interp)->cameras.size();
    CICamera* camera = NewCamera(m_surface);
    ASSERT_EQ(RenderChoiceOf(&m_interp)->cameras.size(), before + 1);
    EXPECT_EQ(RenderChoiceOf(&m_interp)->cameras.back(), &camera->GetRenderWords());
    EXPECT_EQ(camera->GetRenderWords().active, 1);
    EXPECT_EQ(camera->GetRenderWords().bound, 1);
    EXPECT_TRUE(AnyCameraRendering(&m_interp));
    CICamera* other = NewCamera(NewSurface());
    EXPECT_EQ(camera->GetRenderWords().active, 0);
    EXPECT_TRUE(AnyCameraRendering(&m_interp));
    DeleteScriptObject(&m_interp, other);
    EXPECT_EQ(RenderChoiceOf(&m_interp)->cameras.size(), before + 1);
    EXPECT_EQ(camera->GetRenderWords().active, 1);  // the one left takes over
    EXPECT_EQ(NewError(kClassCamera, {m_world}), 10);  // refused: it leaves again
    EXPECT_EQ(RenderChoiceOf(&m_interp)->cameras.size(), before + 1);
    DeleteScriptObject(&m_interp, camera);
    EXPECT_EQ(RenderChoiceOf(&m_interp)->cameras.size(), before);
    EXPECT_FALSE(AnyCameraRendering(&m_interp));
}

// ---- targets that go, errors inside frames ----

// A window (and then its surface) going between two frames: the camera is
// left unbound, and no later frame or refresh reaches the freed objects
// (ASan watches).
TEST_F(CameraTest, ATargetGoingBetweenFramesLeavesTheCameraUnbound) {
    BuildScene();
    CISurface* shown = NewSurface();
    auto* window = new CameraStandInWindow(&m_interp, shown);
    CValue holdWindow(window);
    CICamera* camera = NewCamera(window);
    EXPECT_EQ(camera->GetTargetSurface(), shown);
    Call(camera, kCameraRender);
    holdWindow.Clear();
    DeleteScriptObject(&m_interp, window);
    EXPECT_EQ(camera->GetTargetSurface(), nullptr);
    EXPECT_EQ(camera->GetRenderWords().bound, 0);
    DeleteScriptObject(&m_interp, shown);
    Call(camera, kCameraRender);
    camera->RenderFrame();
    Call(camera, kCameraSetFocus, {50.0});
    Call(m_brick, kObjectSetPosition, {0, 0, 300});  // the world refreshes its views
    EXPECT_EQ(Int(camera, kCameraFindObjectAt, {160, 120}), 0);

    // Bound again, then the surface itself goes.
    CISurface* next = NewSurface();
    Call(camera, kCameraSetRender, {next});
    Call(camera, kCameraRender);
    DeleteScriptObject(&m_interp, next);
    Call(camera, kCameraRender);
    EXPECT_EQ(camera->GetRenderWords().bound, 0);
}

// The world going first: its cameras keep working on nothing.
TEST_F(CameraTest, TheWorldGoingFirstLeavesTheCameraInert) {
    BuildScene();
    CICamera* camera = NewCamera(m_surface);
    Call(camera, kCameraRender);
    DeleteScriptObject(&m_interp, m_world);
    m_world = nullptr;
    Call(camera, kCameraRender);
    m_surface->Refresh();
    EXPECT_EQ(Int(camera, kCameraGetNPolygons), 0);
    EXPECT_EQ(Int(camera, kCameraGetX), 0);
    EXPECT_EQ(ErrorOf(camera, kCameraSetRender, {NewSurface()}), 15);  // no world to show
    EXPECT_EQ(camera->GetRenderWords().bound, 0);
}

// A runtime error raised inside the draw step (here by the frame clock) is
// kept pending for the operation loop and the frame ends; the render lock
// is free again for the next frame.
TEST_F(CameraTest, AnErrorInsideAFrameIsKeptPending) {
    BuildScene();
    CICamera* camera = NewCamera(m_surface);
    SetTickerClock(&m_interp, [](void*) -> uint32_t { throw CIError(61); }, nullptr);
    EXPECT_NO_THROW(m_surface->Refresh());
    EXPECT_EQ(static_cast<int32_t>(m_interp.m_pendingError), 61);
    SetTickerClock(&m_interp, [](void* now) { return *static_cast<uint32_t*>(now); }, &m_now);
    m_surface->GetPicture()->Clear(0x123456);
    Call(camera, kCameraRender);  // drawn again: the lock was released
    uint32_t corner = 0;
    m_surface->GetPicture()->PixelAt(0, 0, &corner);
    EXPECT_EQ(corner & 0xFFFFFF, 0u);
}

// ---- the sprites over the 3D frame ----

TEST_F(CameraTest, SpritesAreMirroredInTheirOrderAndFollowTheirSprites) {
    CISurface* red = dynamic_cast<CISurface*>(New(kClassSurface, {16, 16, 32}));
    CISurface* green = dynamic_cast<CISurface*>(New(kClassSurface, {16, 16, 32}));
    red->GetPicture()->Clear(0x0000FF);
    green->GetPicture()->Clear(0x00FF00);
    green->GetPicture()->GetImpl()->FillRect(6, 6, 4, 4, 0);  // a hole: transparent sprites leave value 0 out
    auto* under = dynamic_cast<CISprite*>(New(kClassSprite, {m_surface, 40, 40, red}));
    auto* over = dynamic_cast<CISprite*>(New(kClassSprite, {m_surface, 48, 48, red}));
    ASSERT_NE(under, nullptr);
    ASSERT_NE(over, nullptr);
    CICamera* camera = NewCamera(m_surface);
    Call(camera, kCameraSetBackgroundColor, {0x204060});
    LBaseSprite& sprites = m_world->GetEngineWorld()->GetSpriteList();
    ASSERT_EQ(sprites.GetCount(), 2);
    Call(camera, kCameraRender);
    const auto at = [&](int32_t x, int32_t y) {
        uint32_t c = 0;
        m_surface->GetPicture()->PixelAt(x, y, &c);
        return c & 0xFFFFFF;
    };
    EXPECT_EQ(at(44, 44), 0x0000FFu);
    EXPECT_EQ(at(60, 60), 0x0000FFu);
    EXPECT_EQ(at(20, 20), 0x604020u);  // the background, red low

    // The one drawn last changes its image, the other hides: the next frame
    // shows both changes.
    Call(over, kSpriteSet, {48, 48, green});
    Call(under, kSpriteHide);
    Call(camera, kCameraRender);
    EXPECT_EQ(at(44, 44), 0x604020u);
    EXPECT_EQ(at(50, 50), 0x00FF00u);
    EXPECT_EQ(at(55, 55), 0x604020u);  // through the hole
    // The surface lets the camera go: the mirrors go with it.
    DeleteScriptObject(&m_interp, camera);
    EXPECT_EQ(sprites.GetCount(), 0);
}

}  // namespace

// A background picture fills the frame where nothing else is drawn, its
// left half on the left: set before the first camera (the texture is made
// before the world knows its target's depth) and after it.
TEST_F(CameraTest, ABackgroundPictureFillsTheFrame) {
    for (const bool backgroundFirst : {true, false}) {
        SCOPED_TRACE(backgroundFirst ? "background first" : "camera first");
        CISurface* target = NewSurface();
        auto* world = dynamic_cast<CIWorld*>(New(kClassWorld, {target}));
        ASSERT_NE(world, nullptr);
        auto* picture = dynamic_cast<CISurface*>(New(kClassSurface, {32, 32, 32}));
        ASSERT_NE(picture, nullptr);
        CSurface* pixels = picture->GetPicture();
        pixels->Clear(0x30C050);
        pixels->FillRect(16, 0, 16, 32, 0xC03050);
        uint32_t left = 0, right = 0;
        pixels->PixelAt(0, 0, &left);
        pixels->PixelAt(31, 0, &right);
        const auto setBackground = [&] { ASSERT_EQ(Int(world, kWorldSetBackground, {picture}), 1); };
        if (backgroundFirst) setBackground();
        auto* camera = dynamic_cast<CICamera*>(New(kClassCamera, {world, target}));
        ASSERT_NE(camera, nullptr);
        if (!backgroundFirst) setBackground();
        Call(camera, kCameraSetBackgroundColor, {0x204060});
        Call(camera, kCameraRender);
        const std::vector<uint32_t> frame = Pixels(target);
        // Ten pixels a texel: the column where the halves meet may go either way.
        int64_t misplaced = 0;
        for (int32_t y = 0; y < kCameraH; ++y) {
            for (int32_t x = 0; x < kCameraW; ++x) {
                const uint32_t p = frame[size_t(y) * kCameraW + size_t(x)] & 0xFFFFFF;
                const bool isLeft = p == (left & 0xFFFFFF), isRight = p == (right & 0xFFFFFF);
                misplaced += !(isLeft || isRight) || (x < kCameraW / 2 - 5 && !isLeft) ||
                             (x >= kCameraW / 2 + 5 && !isRight);
            }
        }
        EXPECT_EQ(misplaced, 0);
    }
}

// A picture shown in a window takes the depth the render target draws at,
// which is the screen's, and so do the program's colour and image depths;
// its target's display mode is the device's mode closest to the picture. A
// picture of no window keeps the depth its script gave it.
TEST_F(CameraTest, AWindowsPictureTakesTheScreensDepthAndClosestMode) {
    struct ScreenAt16 {
        LRenderAPICLBK::DepthProbe kept = LRenderAPICLBK::desktopDepthProbe;
        ScreenAt16() { LRenderAPICLBK::desktopDepthProbe = [] { return int32_t(16); }; }
        ~ScreenAt16() { LRenderAPICLBK::desktopDepthProbe = kept; }
    } screen;
    BuildScene();
    auto* driver = dynamic_cast<LAPICLBK*>(m_world->GetEngineWorld()->GetRenderTarget()->GetDriverLink());
    ASSERT_NE(driver, nullptr);
    ASSERT_NE(driver->firstDevice, nullptr);
    LDriverRecord* record = driver->firstDevice->currentDriver;
    if (record == nullptr)
        record = driver->AddDriver(driver->firstDevice, "Default", 1, nullptr);
    ASSERT_NE(record, nullptr);
    for (const LModeSize size : {LModeSize{640, 480}, LModeSize{320, 240}, LModeSize{1024, 768}})
        for (const int32_t depth : {32, 16})
            driver->AddMode(record, size, depth, nullptr);
    SetColorDepth(&m_interp, 32);
    SetImageColorDepth(&m_interp, 32);
    CISurface* plain = NewSurface();
    NewCamera(plain);
    EXPECT_EQ(plain->GetPicture()->GetDepth(), 32);
    EXPECT_EQ(GetColorDepth(&m_interp), 32);

    CISurface* shown = NewSurface();
    int handle = 0;
    shown->SetOwnerWindow(nullptr, &handle);
    CICamera* camera = NewCamera(shown);
    EXPECT_EQ(shown->GetPicture()->GetDepth(), 16);
    EXPECT_EQ(GetColorDepth(&m_interp), 16);
    EXPECT_EQ(GetImageColorDepth(&m_interp), 16);
    LRenderAPICLBK* target = camera->GetRenderTarget()->GetEngineTarget();
    EXPECT_EQ(target->depth, 16);
    ASSERT_NE(target->mode, nullptr);
    EXPECT_EQ(target->mode->width, kCameraW);
    EXPECT_EQ(target->mode->height, kCameraH);
    EXPECT_EQ(int32_t(target->mode->depth), 16);
    Call(camera, kCameraRender);
    const std::vector<uint32_t> frame = Pixels(shown);
    EXPECT_GT(Differing(frame, std::vector<uint32_t>(frame.size(), 0)), 100);  // the scene is there
    shown->SetOwnerWindow(nullptr, nullptr);
}
