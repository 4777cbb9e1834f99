// The Light, Zone and Blob classes on a loaded interpreter with a world on
// a surface: creation and its defaults, the stored (clamped) forms, the
// members of each, the world's lookups with one wrapper per engine element,
// and the elements left harmless when their world goes.
#include "engine3d/blobs.h"
#include "engine3d/lights.h"
#include "engine3d/material.h"
#include "engine3d/world.h"
#include "engine3d/zones.h"
#include "graphics2d/ci_surface.h"
#include "script3d/ci_blob.h"
#include "script3d/ci_blob_members.h"
#include "script3d/ci_light.h"
#include "script3d/ci_light_members.h"
#include "script3d/ci_material.h"
#include "script3d/ci_object.h"
#include "script3d/ci_position.h"
#include "script3d/ci_texture.h"
#include "script3d/ci_world.h"
#include "script3d/ci_world_members.h"
#include "script3d/ci_zone.h"
#include "script3d/ci_zone_members.h"
#include "tests/graphics2d/loaded_interpreter.h"

#include <cstdio>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace {

// A 2 x 2 24-bit BMP.
void WriteTwoByTwoBmp(const std::string& path) {
    // The bytes form a complete 2 x 2 24-bit bitmap file that the blob tests load as an image.
    const uint8_t bytes[] = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 2, 0,
                             0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                             0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 255, 255, 255, 0, 0, 0, 0, 0};
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // any test reads the file.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// SetUp registers the wrappers and the four scene classes before any New() call, then builds a
// surface, a world on it and the bitmap file; TearDown deletes the file before the base fixture
// shuts the interpreter down.
class SceneElementsTest : public LoadedInterpreterTest {
protected:
    void SetUp() override {
        LoadedInterpreterTest::SetUp();
        CIObject::RegisterWrappers();
        RegisterMaterialClass();
        RegisterLightClass();
        RegisterZoneClass();
        RegisterBlobClass();
        // The surface is 64 by 48 at 32 bits, and the world draws on it; each test's own elements
        // are made in this world.
        m_surface = dynamic_cast<CISurface*>(New(kClassSurface, {64, 48, 32}));
        m_world = dynamic_cast<CIWorld*>(New(kClassWorld, {m_surface}));
        ASSERT_NE(m_world, nullptr);
        // The world is kept in a value, the way a script variable would keep it, for the garbage
        // collection in the lookup test.
        m_worldHold.SetObject(m_world, 1);
        // The bitmap is rewritten before each test and removed in TearDown, so blob tests can load
        // it by path.
        m_file = std::string(::testing::TempDir()) + "tw_blob_test.bmp";
        WriteTwoByTwoBmp(m_file);
    }
    void TearDown() override {
        // The file is removed before the interpreter goes; nothing here holds it open.
        std::remove(m_file.c_str());
        LoadedInterpreterTest::TearDown();
    }
    // Any non-object value gives null, so lookups that fail compare unequal to real objects
    // instead of reading a wrong field.
    static CIBaseClassImpl* ObjectOf(CValue* v) { return v->GetTag() == CValue::kObject ? v->GetObject() : nullptr; }
    L3DWorld* Engine() { return m_world->GetEngineWorld(); }
    template <class T>
    T* Made(uint32_t classId, std::initializer_list<CallArg> args) {
        auto* made = dynamic_cast<T*>(New(classId, args));
        EXPECT_NE(made, nullptr);
        return made;
    }

    CValue m_worldHold;
    CISurface* m_surface = nullptr;
    CIWorld* m_world = nullptr;
    std::string m_file;
};

}  // namespace

TEST_F(SceneElementsTest, LightsTakeTheirDefaultsAndClampTheirNumbers) {
    // A world and red only: red, radius 100, intensity 40, movable.
    auto* red = Made<CILight>(kClassLight, {m_world, 0xFF0000});
    auto* engine = static_cast<L3DLight*>(red->GetEngineObject());
    // The engine keeps the colour with its first and third bytes exchanged, so script red 0xFF0000
    // is stored as 0x0000FF and converted back by GetColor.
    EXPECT_EQ(engine->GetColor(), 0x0000FFu);
    EXPECT_EQ(Int(red, kLightGetColor), 0xFF0000);
    EXPECT_EQ(Int(red, kLightGetRadius), 100);
    EXPECT_EQ(Int(red, kLightGetIntensity), 40);
    // Without a type argument the light is dynamic, and the engine light is movable.
    EXPECT_EQ(red->GetType(), uint32_t(CILight::kTypeDynamic));
    EXPECT_EQ(engine->IsMovable() != 0, true);
    EXPECT_EQ(Int(m_world, kWorldGetNLights), 1);

    // STATIC after colour, radius and intensity gives a fixed light.
    auto* fixed = Made<CILight>(kClassLight, {m_world, 0xFFFFFF, 100, 40, CILight::kConstantStatic});
    EXPECT_EQ(fixed->GetType(), uint32_t(CILight::kTypeStatic));
    EXPECT_EQ(static_cast<L3DLight*>(fixed->GetEngineObject())->IsMovable(), 0);
    EXPECT_EQ(Int(fixed, kLightGetColor), 0xFFFFFF);
    // A fifth number other than kConstantStatic does not make the light static.
    auto* dynamic = Made<CILight>(kClassLight, {m_world, 0xFFFFFF, 100, 40, 0x89AF0002u});
    EXPECT_EQ(dynamic->GetType(), uint32_t(CILight::kTypeDynamic));

    // A place object argument puts the light there.
    auto* place = Made<CIPosition>(kClassPosition, {10, 20, 30});
    // The place object comes before the world, and the light takes its 10, 20, 30.
    auto* placed = Made<CILight>(kClassLight, {place, m_world, 0x00FF00});
    const float* p = placed->GetEngineObject()->GetPosition();
    EXPECT_FLOAT_EQ(p[0], 10.0f);
    EXPECT_FLOAT_EQ(p[1], 20.0f);
    EXPECT_FLOAT_EQ(p[2], 30.0f);

    // Intensity clamped before conversion; SetRadius() changes nothing.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct {
        CallArg in;
        int stored;
    } intensities[] = {{300, 255}, {-4, 0}, {1e30, 255}, {nan, 0}, {77, 77}};
    // Traced through the table: 300 clamps to 255, -4 and NaN to 0, 1e30 to 255, and 77 is kept.
    for (const auto& row : intensities) {
        Call(red, kLightSetIntensity, {row.in});
        EXPECT_EQ(Int(red, kLightGetIntensity), row.stored) << row.in.d;
    }
    Call(red, kLightSetRadius, {250});
    EXPECT_EQ(Int(red, kLightGetRadius), 250);
    // With no argument the radius keeps its value of 250.
    Call(red, kLightSetRadius);
    EXPECT_EQ(Int(red, kLightGetRadius), 250);
    // A radius beyond the int range is stored as INT32_MAX.
    Call(red, kLightSetRadius, {1e30});
    EXPECT_EQ(Int(red, kLightGetRadius), INT32_MAX);
    Call(red, kLightSetColor, {0x0000FF});
    EXPECT_EQ(Int(red, kLightGetColor), 0x0000FF);
    // With no argument the colour keeps its value.
    Call(red, kLightSetColor);
    EXPECT_EQ(Int(red, kLightGetColor), 0x0000FF);
    Call(red, kLightShowBox);
    EXPECT_EQ(Int(red, kLightIsBoxVisible), 1);
    Call(red, kLightHideBox);
    EXPECT_EQ(Int(red, kLightIsBoxVisible), 0);

    // Refusals: no world (50), a non-place object (14).
    EXPECT_EQ(NewError(kClassLight, {}), kErrorNoWorld);
    EXPECT_EQ(NewError(kClassLight, {0xFF0000}), kErrorNoWorld);
    // A surface where a place or colour is expected is refused as a bad argument.
    EXPECT_EQ(NewError(kClassLight, {m_world, m_surface}), kErrorBadArgument);

    // Delete takes the light out of the world's list.
    DeleteScriptObject(&m_interp, placed);
    // Four lights were made (red, fixed, dynamic, placed), and the refused creations added none,
    // so deleting one leaves 3.
    EXPECT_EQ(Int(m_world, kWorldGetNLights), 3);
}

TEST_F(SceneElementsTest, ZonesAreSizedAndAnswerWhetherPointsLieInside) {
    auto* zone = Made<CIZone>(kClassZone, {m_world});
    // A zone made with only its world is 100 on each side, centred at the origin.
    EXPECT_EQ(Int(zone, kZoneGetWidth), 100);
    EXPECT_EQ(Int(zone, kZoneGetHeight), 100);
    EXPECT_EQ(Int(zone, kZoneGetDepth), 100);
    EXPECT_FLOAT_EQ(zone->GetEngineObject()->GetPosition()[0], 0.0f);
    // Inside, on the faces (and their tolerance), outside.
    struct {
        double x, y, z;
        int in;
    } points[] = {{0, 0, 0, 1},   {50, 0, 0, 1},    {-50, 50, -50, 1}, {50.005, 0, 0, 1},
                  {50.5, 0, 0, 0}, {0, -51, 0, 0}, {0, 0, 1e30, 0}};
    for (const auto& pt : points)
        EXPECT_EQ(Int(zone, kZoneIsIn, {pt.x, pt.y, pt.z}), pt.in) << pt.x << " " << pt.y << " " << pt.z;
    // A place object as the point.
    auto* place = Made<CIPosition>(kClassPosition, {0, 0, 60});
    // z 60 is past the half-depth of 50, so the place is outside.
    EXPECT_EQ(Int(zone, kZoneIsIn, {place}), 0);

    // One size changes only the width; an omitted one keeps its size.
    Call(zone, kZoneSetSize, {40});
    EXPECT_EQ(Int(zone, kZoneGetWidth), 40);
    EXPECT_EQ(Int(zone, kZoneGetHeight), 100);
    EXPECT_EQ(Int(zone, kZoneIsIn, {30, 0, 0}), 0);
    // The omitted width stays 40, while a height of 1e30 is clamped to 65535.
    Call(zone, kZoneSetSize, {CallArg::Omitted(), 1e30, 20});
    EXPECT_EQ(Int(zone, kZoneGetWidth), 40);
    EXPECT_EQ(Int(zone, kZoneGetHeight), 65535);
    EXPECT_EQ(Int(zone, kZoneGetDepth), 20);
    // Three sizes at most; a fourth is refused.
    EXPECT_EQ(ErrorOf(zone, kZoneSetSize, {1, 2, 3, 4}), kErrorTooManyArguments);
    // A hidden marker stays hidden through a new size.
    Call(m_world, kWorldHideZones);
    EXPECT_EQ(zone->GetEngineObject()->IsBoxVisible(), 0);
    Call(zone, kZoneSetSize, {40, 50});
    EXPECT_EQ(zone->GetEngineObject()->IsBoxVisible(), 0);
    EXPECT_EQ(Int(zone, kZoneGetWidth), 40);

    // Placed and sized at creation; a fourth size is 13, no world 54.
    auto* placed = Made<CIZone>(kClassZone, {m_world, 200, 0, 0, 10, 20, 30});
    EXPECT_EQ(Int(placed, kZoneGetDepth), 30);
    // Half-sizes 5, 10 and 15 around x 200 contain 204, 9, 14; the origin is far outside.
    EXPECT_EQ(Int(placed, kZoneIsIn, {204, 9, 14}), 1);
    EXPECT_EQ(Int(placed, kZoneIsIn, {0, 0, 0}), 0);
    EXPECT_EQ(NewError(kClassZone, {m_world, 0, 0, 0, 1, 2, 3, 4}), kErrorTooManyArguments);
    EXPECT_EQ(NewError(kClassZone, {}), kErrorObjectWithoutWorld);
    // The world must be the first argument; a number there is refused even with a world after it.
    EXPECT_EQ(NewError(kClassZone, {5, m_world}), kErrorObjectWithoutWorld);
    // Only the two zones made succeeded; the refusals added none.
    EXPECT_EQ(Int(m_world, kWorldGetNZones), 2);
    DeleteScriptObject(&m_interp, placed);
    EXPECT_EQ(Int(m_world, kWorldGetNZones), 1);
}

TEST_F(SceneElementsTest, BlobsComeFromEveryKindOfImage) {
    auto* texture = Made<CITexture>(kClassTexture, {m_world, 8, 8});
    auto* material = Made<CIMaterial>(kClassMaterial, {m_world, "Glow"});
    auto* picture = Made<CISurface>(kClassSurface, {4, 4, 32});
    // Each blob starts at 0, 0, 0 except the material one, and the image is a path, a Material, a
    // Surface or a Texture.
    CIBlob* fromFile = Made<CIBlob>(kClassBlob, {m_world, 0, 0, 0, m_file.c_str()});
    CIBlob* fromMaterial = Made<CIBlob>(kClassBlob, {m_world, 1, 2, 3, material, "Named", 64, 32});
    CIBlob* fromSurface = Made<CIBlob>(kClassBlob, {m_world, 0, 0, 0, picture});
    // The number after the texture is taken as the width.
    CIBlob* fromTexture = Made<CIBlob>(kClassBlob, {m_world, 0, 0, 0, texture, 16});
    ASSERT_TRUE(fromFile && fromMaterial && fromSurface && fromTexture);
    // Every blob shows its material on its quad, and the material is its world's.
    for (CIBlob* blob : {fromFile, fromMaterial, fromSurface, fromTexture}) {
        CIMaterial* m = blob->GetMaterialObject();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->GetWorld(), m_world);
        EXPECT_EQ(static_cast<L3DBlob*>(blob->GetEngineObject())->GetMaterial(), m->GetEngineMaterial());
        EXPECT_EQ(ObjectOf(Call(blob, kBlobGetMaterial)), m);
    }
    EXPECT_EQ(fromMaterial->GetMaterialObject(), material);
    EXPECT_EQ(ObjectOf(Call(fromTexture, kBlobGetTexture)), texture);
    // A blob made from a file or a surface still answers a texture object though none was passed.
    EXPECT_NE(ObjectOf(Call(fromFile, kBlobGetTexture)), nullptr);
    EXPECT_NE(ObjectOf(Call(fromSurface, kBlobGetTexture)), nullptr);
    // Names: the given one, or the absent-string text.
    char name[64];
    fromMaterial->GetEngineObject()->GetName(name, sizeof name);
    EXPECT_EQ(std::string(name), "Named");
    fromFile->GetEngineObject()->GetName(name, sizeof name);
    // With no name given, the engine blob takes the absent-string text.
    EXPECT_EQ(std::string(name), "Default string");
    // Sizes: given, one given, or the engine's default.
    auto* quad = static_cast<L3DBlob*>(fromMaterial->GetEngineObject());
    EXPECT_EQ(quad->GetWidth(), 64);
    EXPECT_EQ(quad->GetHeight(), 32);
    EXPECT_EQ(static_cast<L3DBlob*>(fromTexture->GetEngineObject())->GetWidth(), 16);
    // With no size given, the engine's default width of 10 applies.
    EXPECT_EQ(static_cast<L3DBlob*>(fromFile->GetEngineObject())->GetWidth(), 10);
    EXPECT_FLOAT_EQ(quad->GetPosition()[2], 3.0f);
    EXPECT_EQ(Int(m_world, kWorldGetNBlobs), 4);

    // SetWidth and SetHeight rebuild the quad: the corners follow.
    Call(fromMaterial, kBlobSetWidth, {100});
    EXPECT_EQ(quad->GetWidth(), 100);
    EXPECT_EQ(quad->GetHeight(), 32);
    // Point 2's local x is half the new width, 100 / 2 = 50; the height of 20 likewise gives a
    // local y of 10.
    EXPECT_FLOAT_EQ(quad->GetPoints()->GetPoint(2)->local[0], 50.0f);
    Call(fromMaterial, kBlobSetHeight, {20});
    EXPECT_FLOAT_EQ(quad->GetPoints()->GetPoint(2)->local[1], 10.0f);
    // A string or a non-integer width is refused, and the width stays 100.
    EXPECT_EQ(ErrorOf(fromMaterial, kBlobSetWidth, {"x"}), kErrorBadArgument);
    EXPECT_EQ(ErrorOf(fromMaterial, kBlobSetWidth, {2.5}), kErrorBadArgument);
    EXPECT_EQ(quad->GetWidth(), 100);

    // SetImage: a Material replaces the material; a Texture becomes the
    // material's texture; another object is refused.
    auto* other = Made<CIMaterial>(kClassMaterial, {m_world, "Other"});
    Call(fromMaterial, kBlobSetImage, {other});
    EXPECT_EQ(fromMaterial->GetMaterialObject(), other);
    EXPECT_EQ(quad->GetMaterial(), other->GetEngineMaterial());
    // Replacing the material keeps the quad's size.
    EXPECT_EQ(quad->GetWidth(), 100);
    Call(fromMaterial, kBlobSetImage, {texture});
    // A texture goes into slot 0 of the blob's current material, which is now other.
    EXPECT_EQ(other->GetEngineMaterial()->GetTexture(0), texture->GetEngineTexture());
    Call(fromFile, kBlobSetImage, {picture});
    EXPECT_EQ(ErrorOf(fromMaterial, kBlobSetImage, {m_world}), kErrorBadArgument);

    // The axis flags: upright at creation, SetAxisMovingY() sets, 2 refused.
    EXPECT_EQ(Int(fromFile, kBlobIsAxisMovingY), 1);
    EXPECT_EQ(Int(fromFile, kBlobIsAxisMovingX), 0);
    Call(fromFile, kBlobSetAxisMovingY, {0});
    EXPECT_EQ(Int(fromFile, kBlobIsAxisMovingY), 0);
    // SetAxisMovingY with no argument sets the flag again.
    Call(fromFile, kBlobSetAxisMovingY);
    EXPECT_EQ(Int(fromFile, kBlobIsAxisMovingY), 1);
    Call(fromFile, kBlobSetAxisMovingX, {1});
    Call(fromFile, kBlobSetAxisMovingZ, {1});
    EXPECT_EQ(static_cast<L3DBlob*>(fromFile->GetEngineObject())->GetAxisFlags(),
              L3DBlob::kAxisX | L3DBlob::kAxisY | L3DBlob::kAxisZ);
    // Only 0 and 1 are taken as flag values.
    EXPECT_EQ(ErrorOf(fromFile, kBlobSetAxisMovingY, {2}), kErrorBadArgument);

    // Refusals of creation.
    CIWorld* second = dynamic_cast<CIWorld*>(New(kClassWorld, {m_surface}));
    // The second world is held in a value so that it is not collected while the foreign material
    // uses it.
    CValue holdSecond(second);
    auto* foreign = Made<CIMaterial>(kClassMaterial, {second});
    // An empty path, three sizes, string sizes, or a world as the image are each refused as bad
    // arguments.
    EXPECT_EQ(NewError(kClassBlob, {m_world, 0, 0, 0, ""}), kErrorBadArgument);
    EXPECT_EQ(NewError(kClassBlob, {m_world, 0, 0, 0, texture, 64, 32, 16}), kErrorBadArgument);
    EXPECT_EQ(NewError(kClassBlob, {m_world, 0, 0, 0, texture, "a", "b"}), kErrorBadArgument);
    EXPECT_EQ(NewError(kClassBlob, {m_world, 0, 0, 0, m_world}), kErrorBadArgument);
    EXPECT_EQ(NewError(kClassBlob, {5, 0, 0, 0, texture}), kErrorObjectWithoutWorld);
    // A material from another world is refused, and so is this world's texture used for a blob in
    // the second world.
    EXPECT_EQ(NewError(kClassBlob, {m_world, 0, 0, 0, foreign}), kErrorMaterialOtherWorld);
    EXPECT_EQ(NewError(kClassBlob, {second, 0, 0, 0, texture}), kErrorTextureOtherWorld);
    // After all the refusals the count stays at 4; deleting one blob brings it to 3.
    EXPECT_EQ(Int(m_world, kWorldGetNBlobs), 4);
    DeleteScriptObject(&m_interp, fromTexture);
    EXPECT_EQ(Int(m_world, kWorldGetNBlobs), 3);
}

TEST_F(SceneElementsTest, TheWorldAnswersOneWrapperAndCollectionKeepsTheScene) {
    L3DWorld* engine = Engine();
    // The engine light is fixed and given 0x0000FF in the engine's byte order, which the script
    // later reads as 0xFF0000.
    L3DLight* light = engine->GetLightList().AddLight(L3DLight::kFixed, nullptr, 80, 30, 0x0000FF, nullptr);
    L3DZone* zone = engine->GetZoneList().CreateZone(nullptr, 10, 10, 10, 1, nullptr);
    LMaterial* glow = engine->GetMaterialList().CreateMaterial("Glow", nullptr, 0x00FF00, 0, nullptr);
    L3DBlob* blob = engine->GetBlobList().AddBlob(nullptr, "Spark", 8, 8, glow, nullptr);
    L3DBlob* bare = engine->GetBlobList().AddBlob(nullptr, "Bare", 8, 8, nullptr, nullptr);
    ASSERT_TRUE(light && zone && glow && blob && bare);
    struct {
        int32_t member;
        CallArg key;
        L3DObject* engineObject;
        uint32_t classId;
    } rows[] = {{kWorldGetLight, 0, light, kClassLight},
                {kWorldGetZone, 0, zone, kClassZone},
                {kWorldGetBlob, "Spark", blob, kClassBlob}};
    for (const auto& row : rows) {
        auto* first = dynamic_cast<CILocation*>(ObjectOf(Call(m_world, row.member, {row.key})));
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->m_classId, row.classId);
        EXPECT_EQ(first->GetEngineObject(), row.engineObject);
        // Clearing the result drops the last value naming the wrapper before collection; the same
        // wrapper must come back from a second lookup.
        m_interp.Result()->Clear();
        CollectGarbage(&m_interp);
        EXPECT_EQ(ObjectOf(Call(m_world, row.member, {row.key})), first);
    }
    // A wrapped light is static; a wrapped blob wraps its material too.
    auto* wrappedLight = dynamic_cast<CILight*>(ObjectOf(Call(m_world, kWorldGetLight, {0})));
    // A light wrapped from a fixed engine light is static.
    EXPECT_EQ(wrappedLight->GetType(), uint32_t(CILight::kTypeStatic));
    EXPECT_EQ(Int(wrappedLight, kLightGetColor), 0xFF0000);
    auto* wrappedBlob = dynamic_cast<CIBlob*>(ObjectOf(Call(m_world, kWorldGetBlob, {"Spark"})));
    // Wrapping the blob wraps its material, and the world's material lookup answers that same
    // object.
    EXPECT_EQ(wrappedBlob->GetMaterialObject(), ObjectOf(Call(m_world, kWorldGetMaterial, {"Glow"})));
    // Wrapping adds nothing to the engine lists: one light, one zone and two blobs.
    EXPECT_EQ(Int(m_world, kWorldGetNLights), 1);
    EXPECT_EQ(Int(m_world, kWorldGetNZones), 1);
    EXPECT_EQ(Int(m_world, kWorldGetNBlobs), 2);
    // An engine blob with no material cannot be wrapped: 86. The engine
    // gives an absent material the world's default, so take it away.
    if (LPolygon* quad = bare->GetPolygon(0))
        quad->material = nullptr;
    EXPECT_EQ(ErrorOf(m_world, kWorldGetBlob, {"Bare"}), kErrorBlobWithoutMaterial);
    // The world's default material is put back so the blob is left as the engine made it.
    if (LPolygon* quad = bare->GetPolygon(0))
        quad->material = engine->GetDefaultMaterial();
}

TEST_F(SceneElementsTest, DeletingTheWorldLeavesTheElementsEmptyAndHarmless) {
    auto* light = Made<CILight>(kClassLight, {m_world, 0xFF0000});
    auto* zone = Made<CIZone>(kClassZone, {m_world});
    auto* blob = Made<CIBlob>(kClassBlob, {m_world, 0, 0, 0, m_file.c_str()});
    // The values keep the three wrappers alive after their world is deleted, as script variables
    // would.
    CValue holds[] = {CValue(light), CValue(zone), CValue(blob)};
    DeleteScriptObject(&m_interp, m_world);
    m_world = nullptr;
    // Under ASan: nothing reaches the freed engine world.
    EXPECT_EQ(light->GetEngineObject(), nullptr);
    EXPECT_EQ(Int(light, kLightGetRadius), 0);
    // Each call on an emptied element must return without reaching the deleted engine world.
    Call(light, kLightSetIntensity, {10});
    EXPECT_EQ(Int(zone, kZoneIsIn, {0, 0, 0}), 0);
    Call(zone, kZoneSetSize, {5});
    Call(blob, kBlobSetWidth, {5});
    // The blob's material getter answers 0 once the material has gone with the world.
    EXPECT_EQ(Int(blob, kBlobGetMaterial), 0);
    // Emptied elements can still be deleted.
    DeleteScriptObject(&m_interp, light);
    DeleteScriptObject(&m_interp, zone);
    DeleteScriptObject(&m_interp, blob);
}
