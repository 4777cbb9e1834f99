// The Material class on a loaded interpreter with a world on a surface:
// creation in any argument order, the stored forms of colours and
// translucency, texture layers, render modes and switches, the UV scroll on
// injected tick times, the world's lookup with one wrapper per engine
// material, and the links that go with the world.
#include "engine3d/material.h"
#include "engine3d/object.h"
#include "engine3d/polygon.h"
#include "engine3d/texture.h"
#include "engine3d/world.h"
#include "graphics2d/ci_surface.h"
#include "script3d/ci_material.h"
#include "script3d/ci_material_members.h"
#include "script3d/ci_object.h"
#include "script3d/ci_object_members.h"
#include "script3d/ci_texture.h"
#include "script3d/ci_world.h"
#include "script3d/ci_world_members.h"
#include "tests/graphics2d/loaded_interpreter.h"

#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace {

// A camera as the world sees one: counts the redraws the world asks for.
class CountingCamera : public CIWorldCamera {
public:
    CIBaseClassImpl* CameraObject() override { return nullptr; }
    bool HasRenderTarget() override { return true; }
    int32_t GetRenderDriver() override { return driver; }
    void SetActive(bool) override {}
    bool IsActive() override { return true; }
    void Redraw() override { ++redraws; }
    L3DCamera* GetEngineCamera() override { return nullptr; }
    int32_t driver = 0;
    int redraws = 0;
};

class MaterialTest : public LoadedInterpreterTest {
protected:
    void SetUp() override {
        LoadedInterpreterTest::SetUp();
        CIObject::RegisterWrappers();
        RegisterMaterialClass();
        SetTickerClock(&m_interp, [](void* now) { return *static_cast<uint32_t*>(now); }, &m_now);
        m_surface = dynamic_cast<CISurface*>(New(kClassSurface, {64, 48, 32}));
        m_world = NewWorld();
        ASSERT_NE(m_world, nullptr);
        m_worldHold.SetObject(m_world, 1);  // a script variable: collection keeps it
    }
    void TearDown() override {
        SetTickerClock(&m_interp, nullptr, nullptr);
        LoadedInterpreterTest::TearDown();
    }
    CIWorld* NewWorld() { return dynamic_cast<CIWorld*>(New(kClassWorld, {m_surface})); }
    CIMaterial* NewMaterial(std::initializer_list<CallArg> args) {
        auto* m = dynamic_cast<CIMaterial*>(New(kClassMaterial, args));
        EXPECT_NE(m, nullptr);
        return m;
    }
    CITexture* NewTexture(CIWorld* world) {
        auto* t = dynamic_cast<CITexture*>(New(kClassTexture, {world, 8, 8}));
        EXPECT_NE(t, nullptr);
        return t;
    }
    static CIBaseClassImpl* ObjectOf(CValue* v) { return v->GetTag() == CValue::kObject ? v->GetObject() : nullptr; }
    // A brick whose every polygon uses the material.
    L3DObject* BrickOf(CIMaterial* material) {
        auto* brick = dynamic_cast<CIObject*>(ObjectOf(Call(m_world, kWorldCreateBrick, {10, 10, 10})));
        EXPECT_NE(brick, nullptr);
        Call(brick, kObjectReplaceMaterial, {material});
        return brick->GetEngineObject();
    }
    static std::vector<float> UVs(L3DObject* object) {
        std::vector<float> uv;
        for (LDataNode* n = object->GetPolygonList()->GetHead(); n != nullptr; n = n->next) {
            auto* p = static_cast<LPolygon*>(n->value);
            for (int i = 0; i < p->GetCount(); ++i) {
                uv.push_back(p->uv[i][0]);
                uv.push_back(p->uv[i][1]);
            }
        }
        return uv;
    }

    uint32_t m_now = 1000;
    CValue m_worldHold;
    CISurface* m_surface = nullptr;
    CIWorld* m_world = nullptr;
};

}  // namespace

TEST_F(MaterialTest, CreationTakesItsArgumentsInAnyOrder) {
    CITexture* texture = NewTexture(m_world);
    // Each case lists its arguments by code in the order they are passed, with the name, engine
    // colour and texture state expected; the world may come anywhere in the list.
    struct Case {
        std::vector<int> order;  // 0 world, 1 texture, 2 name, 3 colour
        const char* name;
        uint32_t engineColour;
        bool textured;
    } cases[] = {
        {{0}, "Material", CIMaterial::kDefaultEngineColour, false},
        {{0, 2, 3}, "Glass", 0x332211, false},
        {{3, 2, 0}, "Glass", 0x332211, false},
        {{2, 1, 3, 0}, "Glass", 0x332211, true},
        {{1, 0}, "Material", CIMaterial::kDefaultEngineColour, true},
    };
    for (const Case& c : cases) {
        std::vector<CallArg> args;
        for (int k : c.order) {
            // The casts pick the object form of CallArg for the world and the texture.
            if (k == 0) args.emplace_back(static_cast<CIBaseClassImpl*>(m_world));
            if (k == 1) args.emplace_back(static_cast<CIBaseClassImpl*>(texture));
            if (k == 2) args.emplace_back("Glass");
            // The script colour 0x112233 is stored with its outer bytes swapped, as 0x332211,
            // which is why the cases expect that value.
            if (k == 3) args.emplace_back(0x112233);
        }
        CIBaseClassImpl* made = nullptr;
        // The helper takes an initializer list, so each argument count from one to four is spelled
        // out; the default branch covers the four-argument case.
        switch (args.size()) {
        case 1: made = New(kClassMaterial, {args[0]}); break;
        case 2: made = New(kClassMaterial, {args[0], args[1]}); break;
        case 3: made = New(kClassMaterial, {args[0], args[1], args[2]}); break;
        default: made = New(kClassMaterial, {args[0], args[1], args[2], args[3]}); break;
        }
        auto* material = dynamic_cast<CIMaterial*>(made);
        ASSERT_NE(material, nullptr);
        LMaterial* engine = material->GetEngineMaterial();
        EXPECT_EQ(std::string(engine->GetNameText()), c.name);
        EXPECT_EQ(engine->GetColor(), c.engineColour);
        EXPECT_EQ(engine->GetTexture(0), c.textured ? texture->GetEngineTexture() : nullptr);
        EXPECT_EQ(engine->GetReflectionType(), 0);
        // The engine material calls back to its wrapper, and the world's lookup later answers that
        // wrapper.
        EXPECT_EQ(engine->GetCallback(), material);
        // A created material joins its world's material list at some index.
        EXPECT_GE(m_world->GetEngineWorld()->GetMaterialList().IndexOf(engine), 0);
    }
    // Refusals: no world (54), an object of another class (14), a texture
    // of another world (119).
    CIWorld* other = NewWorld();
    EXPECT_EQ(NewError(kClassMaterial, {}), kErrorObjectWithoutWorld);
    // A name and a colour without a world are refused with the same code as no arguments at all.
    EXPECT_EQ(NewError(kClassMaterial, {"Glass", 5}), kErrorObjectWithoutWorld);
    // The surface is an object of a class the constructor does not take.
    EXPECT_EQ(NewError(kClassMaterial, {m_world, m_surface}), kErrorBadArgument);
    // The texture belongs to m_world while the world given is the other one.
    EXPECT_EQ(NewError(kClassMaterial, {other, texture}), kErrorLayerTextureOtherWorld);
}

TEST_F(MaterialTest, ColoursAndTranslucencyAreStoredInTheEngineForms) {
    CIMaterial* m = NewMaterial({m_world});
    LMaterial* e = m->GetEngineMaterial();
    // SetColor stores 0xFF0000 as 0x0000FF in the engine, while GetColor answers the script form
    // again.
    Call(m, kMaterialSetColor, {0xFF0000});
    EXPECT_EQ(e->GetColor(), 0x0000FFu);
    EXPECT_EQ(Int(m, kMaterialGetColor), 0xFF0000);
    // An omitted colour stores 0.
    Call(m, kMaterialSetColor, {CallArg::Omitted()});
    EXPECT_EQ(e->GetColor(), 0u);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The rows fit a stored value of trunc(percent * 2.55) kept within 0..255 (50 gives 127.5 and
    // so 127, 33.9 gives 86.445 and so 86), and an answer of the stored value over 2.55, rounded
    // (86 gives 34), with a stored 0 answering 1; NaN and negatives store 0, 1e30 stores 255 and
    // an omitted value counts as 50.
    struct {
        CallArg percent;
        int stored;
        int answered;
    } rows[] = {
        {50, 127, 50},   {0, 0, 1},       {100, 255, 100}, {1e30, 255, 100},
        {nan, 0, 1},     {-20, 0, 1},     {CallArg::Omitted(), 127, 50}, {33.9, 86, 34},
    };
    for (const auto& row : rows) {
        Call(m, kMaterialSetSemiTransparency, {row.percent});
        // On failure the percent is printed through the CallArg's d field.
        EXPECT_EQ(e->transparency, row.stored) << row.percent.d;
        EXPECT_EQ(Int(m, kMaterialGetSemiTransparency), row.answered) << row.percent.d;
    }
}

TEST_F(MaterialTest, TextureLayersAreSetClearedAndAnswered) {
    CIMaterial* m = NewMaterial({m_world});
    LMaterial* e = m->GetEngineMaterial();
    CITexture* a = NewTexture(m_world);
    CITexture* b = NewTexture(m_world);
    // One argument sets layer 0; a layer number before the texture sets that layer instead.
    Call(m, kMaterialSetTexture, {a});
    Call(m, kMaterialSetTexture, {1, b});
    EXPECT_EQ(e->GetTexture(0), a->GetEngineTexture());
    EXPECT_EQ(e->GetTexture(1), b->GetEngineTexture());
    EXPECT_EQ(ObjectOf(Call(m, kMaterialGetTexture)), a);
    EXPECT_EQ(ObjectOf(Call(m, kMaterialGetTexture, {1})), b);
    // An empty layer answers the integer 0 rather than an object.
    EXPECT_EQ(Call(m, kMaterialGetTexture, {2})->GetTag(), static_cast<uint32_t>(CValue::kInt));
    EXPECT_EQ(Int(m, kMaterialGetTexture, {2}), 0);
    // Without a Texture the layer is cleared.
    Call(m, kMaterialSetTexture, {1});
    EXPECT_EQ(e->GetTexture(1), nullptr);
    Call(m, kMaterialSetTexture, {});
    EXPECT_EQ(e->GetTexture(0), nullptr);
    EXPECT_EQ(Int(m, kMaterialGetTexture), 0);
    // A texture of another world is refused and changes nothing.
    CITexture* foreign = NewTexture(NewWorld());
    EXPECT_EQ(ErrorOf(m, kMaterialSetTexture, {foreign}), kErrorLayerTextureOtherWorld);
    EXPECT_EQ(e->GetTexture(0), nullptr);
}

TEST_F(MaterialTest, ModesSwitchesAndNames) {
    CIMaterial* m = NewMaterial({m_world, NewTexture(m_world)});
    LMaterial* e = m->GetEngineMaterial();
    // Reflection types.
    const int32_t setters[] = {kMaterialSetNormal, kMaterialSetMat, kMaterialSetMetal, kMaterialSetPlastic};
    const int32_t tests[] = {kMaterialIsNormal, kMaterialIsMat, kMaterialIsMetal, kMaterialIsPlastic};
    // The index of each setter is the reflection type it stores, 0 to 3, and after each only the
    // matching test answers 1.
    for (int type = 0; type < 4; ++type) {
        Call(m, setters[type]);
        EXPECT_EQ(e->GetReflectionType(), type);
        for (int other = 0; other < 4; ++other) EXPECT_EQ(Int(m, tests[other]), other == type ? 1 : 0);
    }
    // Wire frame, flat and mapped exclude each other, as the engine keeps them.
    struct {
        int32_t set, is;
        uint32_t bit;
    } modes[] = {{kMaterialSetWireFrame, kMaterialIsWireFrame, LMaterial::kWireFrame},
                 {kMaterialSetFlat, kMaterialIsFlat, LMaterial::kFlat},
                 {kMaterialSetMapped, kMaterialIsMapped, LMaterial::kMapped}};
    // Each mode turned on turns the other two off.
    for (const auto& mode : modes) {
        Call(m, mode.set, {1});
        for (const auto& other : modes) EXPECT_EQ(Int(m, other.is), other.bit == mode.bit ? 1 : 0);
    }
    // Turning the last one off leaves none of the three bits set.
    Call(m, kMaterialSetMapped, {0});
    EXPECT_EQ(e->flags & (LMaterial::kWireFrame | LMaterial::kFlat | LMaterial::kMapped), 0u);
    // Hidden bit and additive mode.
    Call(m, kMaterialHide);
    EXPECT_EQ(Int(m, kMaterialIsVisible), 0);
    EXPECT_NE(e->flags & LMaterial::kHidden, 0u);
    Call(m, kMaterialShow);
    EXPECT_EQ(Int(m, kMaterialIsVisible), 1);
    Call(m, kMaterialSetAdditiveBlendingMode, {1});
    EXPECT_NE(e->flags & LMaterial::kAdditive, 0u);
    EXPECT_EQ(Int(m, kMaterialIsAdditiveBlendingMode), 1);
    Call(m, kMaterialSetAdditiveBlendingMode, {0});
    EXPECT_EQ(Int(m, kMaterialIsAdditiveBlendingMode), 0);
    // Environment mapping per layer.
    Call(m, kMaterialSetTexture, {1, NewTexture(m_world)});
    // With two arguments the first is the layer; layer 0 stays off, as the next line shows.
    Call(m, kMaterialSetEnvironmentMapping, {1, 1});
    EXPECT_EQ(Int(m, kMaterialIsEnvironmentMapping, {1}), 1);
    EXPECT_EQ(Int(m, kMaterialIsEnvironmentMapping), 0);
    // With one argument the switch acts on layer 0.
    Call(m, kMaterialSetEnvironmentMapping, {1});
    EXPECT_EQ(Int(m, kMaterialIsEnvironmentMapping), 1);
    // Transparent colour on layer 0; omitted switches it off.
    Call(m, kMaterialSetTransparentColor, {0x00FF00});
    EXPECT_EQ(Int(m, kMaterialIsTransparent), 1);
    EXPECT_EQ(Int(m, kMaterialGetTransparentColor), 0x00FF00);
    // Called without a colour, the transparent colour is switched off.
    Call(m, kMaterialSetTransparentColor);
    EXPECT_EQ(Int(m, kMaterialIsTransparent), 0);
    // The collision switch: 1, 0 or omitted, else 14.
    EXPECT_EQ(Int(m, kMaterialIsCollisionEnabled), 1);
    Call(m, kMaterialEnableCollision, {0});
    EXPECT_EQ(Int(m, kMaterialIsCollisionEnabled), 0);
    // The refused value 5 leaves the switch as it was.
    EXPECT_EQ(ErrorOf(m, kMaterialEnableCollision, {5}), kErrorBadArgument);
    EXPECT_EQ(Int(m, kMaterialIsCollisionEnabled), 0);
    Call(m, kMaterialEnableCollision);
    EXPECT_EQ(Int(m, kMaterialIsCollisionEnabled), 1);
    // Names: at most 255 characters; a non-string changes nothing.
    Call(m, kMaterialSetName, {"Brass"});
    EXPECT_EQ(Text(Call(m, kMaterialGetName)), "Brass");
    // Both the number and the omitted argument leave "Brass" in place.
    Call(m, kMaterialSetName, {7});
    Call(m, kMaterialSetName, {CallArg::Omitted()});
    EXPECT_EQ(Text(Call(m, kMaterialGetName)), "Brass");
    // 400 characters are cut to the first 255.
    const std::string longName(400, 'n');
    Call(m, kMaterialSetName, {longName.c_str()});
    EXPECT_EQ(Text(Call(m, kMaterialGetName)), std::string(255, 'n'));
}

TEST_F(MaterialTest, EverySetterRefreshesTheWorldsViews) {
    CIMaterial* m = NewMaterial({m_world});
    CITexture* texture = NewTexture(m_world);
    // The camera lives on this stack frame and is detached before the test returns; it gets the
    // world's driver id before it is attached.
    CountingCamera camera;
    camera.driver = m_world->GetDriverId();
    m_world->AttachCamera(&camera);
    // Eighteen setters, each run once in this order; the check only asks that each adds at least
    // one redraw, not how many.
    const std::function<void()> setters[] = {
        [&] { Call(m, kMaterialSetColor, {0x123456}); },
        [&] { Call(m, kMaterialSetTexture, {texture}); },
        [&] { Call(m, kMaterialSetNormal); },
        [&] { Call(m, kMaterialSetMat); },
        [&] { Call(m, kMaterialSetMetal); },
        [&] { Call(m, kMaterialSetPlastic); },
        [&] { Call(m, kMaterialSetTransparentColor, {1}); },
        [&] { Call(m, kMaterialSetSemiTransparency, {30}); },
        [&] { Call(m, kMaterialHide); },
        [&] { Call(m, kMaterialShow); },
        [&] { Call(m, kMaterialSetWireFrame, {1}); },
        [&] { Call(m, kMaterialSetFlat, {1}); },
        [&] { Call(m, kMaterialSetMapped, {1}); },
        [&] { Call(m, kMaterialShiftUV, {0.1, 0.1}); },
        [&] { Call(m, kMaterialSetEnvironmentMapping, {1}); },
        [&] { Call(m, kMaterialEnableCollision, {0}); },
        [&] { Call(m, kMaterialSetAdditiveBlendingMode, {1}); },
        [&] { Call(m, kMaterialSetName, {"x"}); },
    };
    for (size_t i = 0; i < std::size(setters); ++i) {
        const int before = camera.redraws;
        setters[i]();
        // On failure the index names the setter.
        EXPECT_GT(camera.redraws, before) << "setter " << i;
    }
    m_world->ForgetCamera(&camera);
}

TEST_F(MaterialTest, CollisionSwitchKeepsThePolygonsOutOfTheQueries) {
    CIMaterial* m = NewMaterial({m_world});
    L3DObject* brick = BrickOf(m);
    // Counts the brick's polygons whose facingMask is not zero; at least one must be non-zero
    // before collision is switched off.
    auto masks = [&] {
        int nonZero = 0;
        for (LDataNode* n = brick->GetPolygonList()->GetHead(); n != nullptr; n = n->next)
            nonZero += static_cast<LPolygon*>(n->value)->facingMask != 0;
        return nonZero;
    };
    const int before = masks();
    ASSERT_GT(before, 0);
    // Switching collision off zeroes every polygon's mask, and switching it on brings back as many
    // non-zero masks as before.
    Call(m, kMaterialEnableCollision, {0});
    EXPECT_EQ(masks(), 0);
    Call(m, kMaterialEnableCollision, {1});
    EXPECT_EQ(masks(), before);
}

TEST_F(MaterialTest, ScrollOffsetsTheCoordinatesBySpeedTimesElapsed) {
    CIMaterial* m = NewMaterial({m_world});
    L3DObject* brick = BrickOf(m);
    // The starting coordinates are the brick's own, after BrickOf put the material on every
    // polygon.
    const std::vector<float> start = UVs(brick);
    ASSERT_FALSE(start.empty());
    // ShiftUV once.
    Call(m, kMaterialShiftUV, {0.5, -0.25});
    std::vector<float> uv = UVs(brick);
    for (size_t i = 0; i < uv.size(); i += 2) {
        EXPECT_FLOAT_EQ(uv[i], start[i] + 0.5f);
        EXPECT_FLOAT_EQ(uv[i + 1], start[i + 1] - 0.25f);
    }
    // AnimUV(2, 1): 40 ms later the offset is 2 * 40 * 0.05 = 4 and 2.
    const std::vector<float> before = UVs(brick);
    Call(m, kMaterialAnimUV, {2, 1});
    // AnimUV starts a ticker; only elapsed time on the injected clock moves the coordinates.
    EXPECT_TRUE(m->IsScrolling());
    m_now += 40;
    RunTickers(&m_interp, m_now);
    uv = UVs(brick);
    for (size_t i = 0; i < uv.size(); i += 2) {
        EXPECT_FLOAT_EQ(uv[i], before[i] + 4.0f);
        EXPECT_FLOAT_EQ(uv[i + 1], before[i + 1] + 2.0f);
    }
    // An omitted speed keeps its value: AnimUV(, -1) scrolls u as before.
    Call(m, kMaterialAnimUV, {CallArg::Omitted(), -1});
    const std::vector<float> mid = UVs(brick);
    m_now += 20;
    RunTickers(&m_interp, m_now);
    uv = UVs(brick);
    EXPECT_FLOAT_EQ(uv[0], mid[0] + 2.0f);
    EXPECT_FLOAT_EQ(uv[1], mid[1] - 1.0f);
    // AnimUV() stops it: later ticks change nothing.
    Call(m, kMaterialAnimUV);
    EXPECT_FALSE(m->IsScrolling());
    const std::vector<float> stopped = UVs(brick);
    m_now += 100;
    RunTickers(&m_interp, m_now);
    // Comparing whole vectors shows that every coordinate stayed put.
    EXPECT_EQ(UVs(brick), stopped);
}

TEST_F(MaterialTest, TheWorldAnswersOneWrapperPerEngineMaterial) {
    L3DWorld* engine = m_world->GetEngineWorld();
    CIMaterial* made = NewMaterial({m_world, "Brass"});
    // The created material is kept alive by a CValue through the collection below.
    CValue holdMade(made);
    // A material made directly in the engine list has no wrapper until the world is asked for it.
    LMaterial* loose = engine->GetMaterialList().CreateMaterial("Loose", nullptr, 0x10, 0, nullptr);
    ASSERT_NE(loose, nullptr);
    const int32_t count = Int(m_world, kWorldGetNMaterials);
    // The first lookup by name makes a wrapper for the loose material; the next lookups by name,
    // by list index and by a Material must answer that same wrapper, not a new one.
    auto* byName = dynamic_cast<CIMaterial*>(ObjectOf(Call(m_world, kWorldGetMaterial, {"Loose"})));
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->GetEngineMaterial(), loose);
    EXPECT_EQ(ObjectOf(Call(m_world, kWorldGetMaterial, {"Loose"})), byName);
    const int32_t index = engine->GetMaterialList().IndexOf(loose);
    EXPECT_EQ(ObjectOf(Call(m_world, kWorldGetMaterial, {index})), byName);
    // A Material argument answers that same Material.
    EXPECT_EQ(ObjectOf(Call(m_world, kWorldGetMaterial, {made})), made);
    // An unknown name and the index equal to the count, one past the last, both answer the integer
    // 0.
    EXPECT_EQ(Int(m_world, kWorldGetMaterial, {"none"}), 0);
    EXPECT_EQ(Int(m_world, kWorldGetMaterial, {count}), 0);
    // A collection keeps the wrapper and the scene: nothing refers to it.
    m_interp.Result()->Clear();
    CollectGarbage(&m_interp);
    EXPECT_EQ(Int(m_world, kWorldGetNMaterials), count);
    EXPECT_EQ(ObjectOf(Call(m_world, kWorldGetMaterial, {"Loose"})), byName);
    // The engine material still points back at the same wrapper after the collection.
    EXPECT_EQ(loose->GetCallback(), byName);
    // The world's default material wrapped and deleted stays in the list.
    auto* fallback =
        dynamic_cast<CIMaterial*>(ObjectOf(Call(m_world, kWorldGetMaterial, {engine->GetDefaultMaterial()->GetNameText()})));
    // The default material is looked up by its own name; deleting its wrapper leaves the count
    // unchanged.
    ASSERT_NE(fallback, nullptr);
    DeleteScriptObject(&m_interp, fallback);
    EXPECT_EQ(Int(m_world, kWorldGetNMaterials), count);
    // Deleting a wrapper deletes its engine material.
    DeleteScriptObject(&m_interp, byName);
    // After the wrapper is deleted the name is no longer found and the count is one lower.
    EXPECT_EQ(engine->GetMaterialList().FindByName("Loose"), nullptr);
    EXPECT_EQ(Int(m_world, kWorldGetNMaterials), count - 1);
}

TEST_F(MaterialTest, DeletingTheWorldLeavesMaterialsEmptyAndTheirScrollStops) {
    // This material is both on a brick and scrolling when the world goes.
    CIMaterial* scrolling = NewMaterial({m_world});
    BrickOf(scrolling);
    // Whatever material sits at index 0 of the world's list is wrapped through the lookup rather
    // than created as a Material.
    auto* wrapped = dynamic_cast<CIMaterial*>(ObjectOf(Call(m_world, kWorldGetMaterial, {0})));
    ASSERT_NE(wrapped, nullptr);
    Call(scrolling, kMaterialAnimUV, {1, 1});
    // Both wrappers are held so they outlive the world's deletion.
    CValue hold(scrolling);
    CValue holdWrapped(wrapped);
    DeleteScriptObject(&m_interp, m_world);
    m_world = nullptr;
    // With no engine material GetColor answers 0, and the setters run with no world to act on.
    for (CIMaterial* m : {scrolling, wrapped}) {
        EXPECT_EQ(m->GetEngineMaterial(), nullptr);
        EXPECT_EQ(m->GetWorld(), nullptr);
        EXPECT_EQ(Int(m, kMaterialGetColor), 0);
        Call(m, kMaterialSetColor, {0xFF});
        Call(m, kMaterialShiftUV, {1, 1});
    }
    // Under ASan: the tick reaches no freed material.
    EXPECT_FALSE(scrolling->IsScrolling());
    m_now += 50;
    RunTickers(&m_interp, m_now);
    // The wrappers are deleted last, after the world they belonged to.
    DeleteScriptObject(&m_interp, scrolling);
    DeleteScriptObject(&m_interp, wrapped);
}
