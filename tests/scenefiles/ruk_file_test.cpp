/*
 * Loads text scenes through LRukFile and checks what ends up in the world. LoadedRukScene builds a
 * GeometryWorld and points texture lookup at the fixture folder when one exists. It then runs
 * LoadWorld over FullScene text and keeps the return value and the statistics for the tests to
 * read. Other tests feed small RukText scenes to LoadWorld or LoadObject, each to probe one rule:
 * the version gate, load flags, counts larger than the lines, octree sections, vertex splitting
 * across materials and chained rotation keys. CountMaterialsNamed and ClusterMesh find loaded
 * elements by name for the checks.
 */
#include "engine3d/animated_object.h"
#include "engine3d/blobs.h"
#include "engine3d/camera.h"
#include "engine3d/key_tracks.h"
#include "engine3d/lights.h"
#include "engine3d/material.h"
#include "engine3d/object.h"
#include "engine3d/object_clone.h"
#include "engine3d/octree.h"
#include "engine3d/sound_objects.h"
#include "engine3d/texture.h"
#include "engine3d/zones.h"
#include "scenefiles/ruk_file.h"
#include "tests/scenefiles/ruk_scene.h"
#include "tests/scenefiles/scene_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Counts the materials whose name matches by starting from FindByName and stepping with
// FindNextByName until it yields null, so it returns 0 when none match.
int32_t CountMaterialsNamed(L3DWorld& world, const char* name) {
    int32_t n = 0;
    for (LMaterial* m = world.GetMaterialList().FindByName(name); m; m = world.GetMaterialList().FindNextByName(m, name))
        ++n;
    return n;
}

// Walks the world's cluster object list from its head and returns the first object whose name
// equals name, or nullptr after the tail.
L3DObject* ClusterMesh(L3DWorld& world, const char* name) {
    for (LDataNode* n = world.GetClusterObjects().GetHead(); n; n = n->next)
        if (NameOf(static_cast<L3DObject*>(n->value)) == name) return static_cast<L3DObject*>(n->value);
    return nullptr;
}

// Loads FullScene of the given version into a fresh world when constructed, so each test starts
// from a finished load. Members are built in declaration order, so g exists before the constructor
// body loads into it, and text keeps the bytes the stream reads.
struct LoadedRukScene {
    explicit LoadedRukScene(const char* version, uint32_t flags = 0xEFE) : text(FullScene(version)) {
        const std::string folder = SceneFixtureFolder();
        // Texture files are looked up in the fixture folder only when it exists; without it the
        // image files are not found, and the texture checks elsewhere are skipped.
        if (!folder.empty()) g.world.GetTextureList().SetSearchPath(folder.c_str());
        LRukFile reader;
        result = reader.LoadWorld(&text.stream, &g.world, flags, &stats);
    }
    GeometryWorld g;
    TextStream text;
    // Zeroed, so the count of any kind the file lacks reads 0.
    LRukStatistics stats{};
    int32_t result = 0;
};

}  // namespace

TEST(RukFile, WholeSceneWithEveryKindOfSection) {
    LoadedRukScene l("1068708661");
    // LoadWorld returns 1 for an accepted file, and every check below depends on it.
    ASSERT_EQ(l.result, 1);
    L3DWorld& world = l.g.world;

    // World settings.
    EXPECT_EQ(world.GetUserData(), 77u);
    // WOR_BackFaceCulling = 1 in the scene gives a double-sided value of 0.
    EXPECT_EQ(world.GetDoubleSided(), 0);  // back faces culled
    EXPECT_NE(world.GetWorldFlags() & L3DWorld::kShowClusters, 0u);

    // The camera, its fog and (by the version) its name.
    ASSERT_EQ(world.GetCameraList().GetCount(), 1);
    L3DCamera* camera = world.GetCameraList().GetAt(0);
    EXPECT_EQ(NameOf(camera), "Eye");
    EXPECT_EQ(camera->GetFogState(), 2);
    // RGB(10,20,30) packs with red in the low byte: 30 is 0x1E, 20 is 0x14 and 10 is 0x0A, giving
    // 0x1E140A. The ambient and lamp colors below follow the same order.
    EXPECT_EQ(camera->GetFogColor(), 0x1E140Au);
    EXPECT_FLOAT_EQ(camera->GetFogDensity(), 0.5f);
    float start = 0, end = 0;
    camera->GetFogRange(&start, &end);
    EXPECT_FLOAT_EQ(start, 0.25f);
    EXPECT_FLOAT_EQ(end, 0.75f);
    // The z of LOC_Position POS3D(0,10,-100).
    EXPECT_FLOAT_EQ(camera->GetZ(), -100.0f);

    // Two materials named Wall: the second gets a name of its own, and the
    // polygons that name Wall receive it.
    EXPECT_EQ(CountMaterialsNamed(world, "Wall"), 1);
    // The clone takes its source's name and stands first in the list.
    auto* robot = static_cast<L3DObject*>(l.stats.dynamicObjects.first);
    ASSERT_NE(robot, nullptr);
    EXPECT_EQ(NameOf(robot), "Robot");
    LDataLink* polygons = robot->GetPolygonList();
    ASSERT_NE(polygons, nullptr);
    ASSERT_EQ(polygons->GetCount(), 2);  // the corner outside the points drops the third
    // Both kept polygons name Wall, so the first one's material is the second Wall definition. Its
    // color is RGB(0,255,0), packed as 0x00FF00, not the first Wall's red.
    auto* first = static_cast<LPolygon*>(polygons->GetHead()->value);
    ASSERT_NE(first->material, nullptr);
    EXPECT_EQ(first->material->GetColor(), 0x00FF00u);
    EXPECT_NE(NameOf(first->material), "Wall");

    // Points: texture pairs negated; shared points take the mean normal;
    // a point of no polygon keeps its normal.
    LBasePoint* points = robot->GetPoints();
    ASSERT_EQ(points->GetCount(), 5);
    // The file gives u 0.25 and v 0.5 for point 0, and both are stored negated.
    EXPECT_EQ(points->GetPoint(0)->Cold().u, -0.25f);
    EXPECT_EQ(points->GetPoint(0)->Cold().v, -0.5f);
    // Point 0 lies in polygon (0,1,2), in the plane z = 0, and in (0,2,3), in the plane x = 0. The
    // normalized mean of unit normals along z and x has the square root of 0.5 in x and z and 0 in
    // y. Only magnitudes are checked, so the sign from the winding does not matter.
    const float* n0 = points->GetPoint(0)->Cold().normal;
    EXPECT_NEAR(std::fabs(n0[0]), std::sqrt(0.5f), 1e-5);
    EXPECT_NEAR(n0[1], 0.0f, 1e-6);
    EXPECT_NEAR(std::fabs(n0[2]), std::sqrt(0.5f), 1e-5);
    // Point 1 is in the first polygon only, because the third polygon (0,1,99) was dropped, so it
    // keeps that polygon's normal along z.
    const float* n1 = points->GetPoint(1)->Cold().normal;
    EXPECT_NEAR(std::fabs(n1[2]), 1.0f, 1e-6);
    // Point 4 at (5,5,5) is in no polygon, so its normal stays all zero.
    const float* n4 = points->GetPoint(4)->Cold().normal;
    EXPECT_EQ(n4[0] == 0 && n4[1] == 0 && n4[2] == 0, true);

    // The dynamic object: its location, flags, user data, the clone and the
    // two children in the sections after it.
    EXPECT_FLOAT_EQ(robot->GetX(), 1.0f);
    // From OBJ_UserData = 5; COLLISION in OBJ_FlagObject sets the collision check.
    EXPECT_EQ(robot->userWord, 5u);
    EXPECT_EQ(robot->IsCollision(), 1);
    ASSERT_NE(robot->GetChildren(), nullptr);
    ASSERT_EQ(robot->GetChildren()->GetCount(), 2);
    // Arm and Leg both name Robot as parent, and the children's order, head then tail, follows the
    // order of their sections.
    EXPECT_EQ(NameOf(static_cast<L3DObject*>(robot->GetChildren()->GetHead()->value)), "Arm");
    EXPECT_EQ(NameOf(static_cast<L3DObject*>(robot->GetChildren()->GetTail()->value)), "Leg");
    EXPECT_EQ(robot->GetCloneCount(), 1);
    // The mesh animation "Main" and Walk; the -1 definition adds none.
    EXPECT_NE(robot->FindTrack("Walk"), nullptr);
    // ANIMDEF(Nothing,-1,...) starts with -1, so no track is made for it.
    EXPECT_EQ(robot->FindTrack("Nothing"), nullptr);
    // Main ends at LAM_EndFrame = 10.
    EXPECT_EQ(robot->FindTrack("Main")->last, 10);

    // Key tracks: two equal rotation keys turn once and twice the angle.
    LKeyTrack* rotate = robot->GetKeys()->Get(LKeySet::kRotate);
    ASSERT_NE(rotate, nullptr);
    ASSERT_EQ(rotate->count, 2);
    // Each QUAT(0.5,0,1,0) is an angle of 0.5 about the y axis. The first key holds half of it,
    // 0.25, as cos and sin. The second key, chained onto the first, is an absolute turn of 1.0
    // radian, so it holds cos(0.5) and sin(0.5). The cosine comes first and the y part sits at
    // index 2.
    const float* q0 = rotate->first->rotation;
    const float* q1 = rotate->first->next->rotation;
    EXPECT_NEAR(q0[0], std::cos(0.25), 1e-6);
    EXPECT_NEAR(q0[2], std::sin(0.25), 1e-6);
    EXPECT_NEAR(q1[0], std::cos(0.5), 1e-6);
    EXPECT_NEAR(q1[2], std::sin(0.5), 1e-6);
    // The first field of KEYDEF is the key's time.
    EXPECT_EQ(rotate->first->next->time, 10.0f);
    LKeyTrack* translate = robot->GetKeys()->Get(LKeySet::kTranslate);
    ASSERT_NE(translate, nullptr);
    // VEC3D(7,8,9) of the translate key: index 2 is 9, at time 4 from its KEYDEF.
    EXPECT_EQ(translate->first->value[2], 9.0f);
    EXPECT_EQ(translate->first->time, 4.0f);

    // The static object went to the base cluster with its material.
    L3DObject* floor = ClusterMesh(world, "Floor");
    ASSERT_NE(floor, nullptr);
    // Floor's polygon names Brick, a material that exists, so the polygon keeps that material
    // under its own name.
    EXPECT_EQ(NameOf(static_cast<LPolygon*>(floor->GetPolygonList()->GetHead()->value)->material), "Brick");

    // Lights: the sound section among them is passed over.
    EXPECT_EQ(world.GetLightList().GetCount(), 2);
    // LIA_COLOR = RGB(0,0,255) is stored as 0xFF0000.
    EXPECT_EQ(world.GetAmbientLight().GetColor(), 0xFF0000u);
    EXPECT_EQ(world.GetAmbientLight().GetIntensity(), 40);
    L3DLight* lamp = world.GetLightList().FindByName("Lamp");
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->GetRadius(), 100);
    EXPECT_EQ(lamp->GetColor(), 0x0000FFu);
    EXPECT_NE(world.GetLightList().FindByName("Glow"), nullptr);

    ASSERT_EQ(world.GetZoneList().GetCount(), 1);
    EXPECT_EQ(world.GetZoneList().GetAt(0)->GetLengthX(), 20u);
    ASSERT_EQ(world.GetSoundList().GetCount(), 1);
    EXPECT_STREQ(world.GetSoundList().GetAt(0)->GetSampleNameText(), "bell.wav");
    ASSERT_EQ(world.GetBlobList().GetCount(), 1);
    EXPECT_EQ(world.GetBlobList().GetAt(0)->GetWidth(), 30);
    EXPECT_EQ(NameOf(world.GetBlobList().GetAt(0)->GetMaterial()), "Brick");
    // From 3DB_Opacity = 128.
    EXPECT_EQ(world.GetBlobList().GetAt(0)->GetMaterial()->transparency, 128);

    // The statistics: counts and the first of each kind.
    EXPECT_EQ(l.stats.cameras.count, 1);
    EXPECT_EQ(l.stats.cameras.first, camera);
    EXPECT_EQ(l.stats.staticLights.count, 1);
    EXPECT_EQ(l.stats.staticLights.first, lamp);
    EXPECT_EQ(l.stats.dynamicLights.count, 1);
    EXPECT_EQ(l.stats.staticObjects.count, 1);
    EXPECT_EQ(l.stats.dynamicObjects.count, 1);
    EXPECT_EQ(l.stats.dynamicObjects.first, robot);
    // All three material sections count, both Walls included, though only one keeps the name Wall.
    EXPECT_EQ(l.stats.materials.count, 3);
    // The sound inside the light sections is not counted; only Bell from BASESOUND is.
    EXPECT_EQ(l.stats.sounds.count, 1);
    EXPECT_EQ(l.stats.zones.count, 1);
    EXPECT_EQ(l.stats.blobs.count, 1);
}

// Checks texture properties that need the image files: the Sky texture from the BASETEXTURE
// section and the texture that Brick loads from its own file name.
TEST(RukFile, TexturesFromImageFiles) {
    // Without the fixture folder no image can be read, so the test is skipped rather than failed.
    if (SceneFixtureFolder().empty()) GTEST_SKIP() << "ImageMagick made no texture images";
    LoadedRukScene l("1068708661");
    ASSERT_EQ(l.result, 1);
    LTexture* sky = l.g.world.GetTextureList().FindByName("Sky");
    ASSERT_NE(sky, nullptr);
    float u = 0, v = 0;
    sky->GetTiling(&u, &v);
    // TEX_TextureTilingY = 3 gives v, and TEX_TranspColor RGB(1,2,3) packs as 0x030201.
    EXPECT_EQ(v, 3.0f);
    EXPECT_EQ(sky->GetTransparentColor(), 0x030201u);
    EXPECT_EQ(sky->GetWidth(), 16);
    LMaterial* brick = l.g.world.GetMaterialList().FindByName("Brick");
    ASSERT_NE(brick, nullptr);
    ASSERT_NE(brick->GetTexture(0), nullptr);
    // Brick's texture takes its name from MAT_TextureName and its u tiling of 2 from
    // MAT_TextureTilingX.
    EXPECT_STREQ(brick->GetTexture(0)->GetNameText(), "BrickTex");
    brick->GetTexture(0)->GetTiling(&u, &v);
    EXPECT_EQ(u, 2.0f);
}

// Runs the full scene under four version lines. It checks that LoadWorld and IsRukFile agree on
// acceptance, and that the camera name and transparent color are read only for the version marked
// newKeys.
TEST(RukFile, VersionGate) {
    struct Case {
        const char* version;
        int32_t accepted;
        bool newKeys;  // CAM_Name and TEX_TranspColor are read
    };
    const Case cases[] = {
        {"1068708661", 1, true}, {"1068708659", 1, false}, {"1068708662", 0, false}, {"1.4", 1, false}};
    const bool textures = !SceneFixtureFolder().empty();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        LoadedRukScene l(c.version);
        EXPECT_EQ(l.result, c.accepted);
        // A fresh stream over the same text, so IsRukFile starts at its beginning.
        TextStream probe(FullScene(c.version));
        EXPECT_EQ(IsRukFile(&probe.stream), c.accepted);
        if (!c.accepted) {
            // A refused version creates nothing at all.
            EXPECT_EQ(l.g.world.GetObjectCount(), 0);  // nothing created
            EXPECT_EQ(l.g.world.GetCameraList().GetCount(), 0);
            continue;
        }
        // Without CAM_Name applied, the camera keeps the name Camera.
        EXPECT_EQ(NameOf(l.g.world.GetCameraList().GetAt(0)), c.newKeys ? "Eye" : "Camera");
        if (textures) {
            LTexture* sky = l.g.world.GetTextureList().FindByName("Sky");
            ASSERT_NE(sky, nullptr);
            EXPECT_EQ(sky->GetTransparentColor(), c.newKeys ? 0x030201u : 0u);
        }
    }
}

// Under kLoadDynamic alone, only the dynamic object and its children are made. Statics, cameras,
// lights, blobs, materials and the world's user data are left out, and the material count stays 0.
TEST(RukFile, LoadFlagsSelectWhatIsCreated) {
    LoadedRukScene l("1068708661", LRukFile::kLoadDynamic);
    ASSERT_EQ(l.result, 1);
    L3DWorld& world = l.g.world;
    EXPECT_NE(world.FindObject("Robot"), nullptr);
    EXPECT_NE(world.FindObject("Arm"), nullptr);
    EXPECT_EQ(ClusterMesh(world, "Floor"), nullptr);
    EXPECT_EQ(world.GetCameraList().GetCount(), 0);
    EXPECT_EQ(world.GetLightList().GetCount(), 0);
    EXPECT_EQ(world.GetBlobList().GetCount(), 0);
    EXPECT_EQ(world.GetMaterialList().FindByName("Brick"), nullptr);
    EXPECT_EQ(world.GetUserData(), 0u);
    EXPECT_EQ(l.stats.materials.count, 0);
    EXPECT_EQ(l.stats.dynamicObjects.count, 1);
}

// LoadObject finds one object by name, ignoring case, and loads it with its children into the
// world. On success the name buffer is emptied.
TEST(RukFile, LoadObjectMergesAnObjectWithItsDescendants) {
    GeometryWorld g;
    {
        TextStream text(FullScene("1068708661"));
        char name[64] = "robot";  // matched ignoring case
        LRukFile reader;
        L3DObject* robot = reader.LoadObject(&text.stream, &g.world, name);
        ASSERT_NE(robot, nullptr);
        EXPECT_EQ(NameOf(robot), "Robot");
        EXPECT_STREQ(name, "");
        ASSERT_NE(robot->GetChildren(), nullptr);
        EXPECT_EQ(robot->GetChildren()->GetCount(), 2);
        EXPECT_EQ(ClusterMesh(g.world, "Floor"), nullptr);  // not selected
        EXPECT_EQ(g.world.GetCameraList().GetCount(), 0);
    }
    {
        // A child alone: found after the counts of the cluster are reached.
        TextStream text(FullScene("1068708661"));
        char name[64] = "Arm";
        LRukFile reader;
        // Arm's section comes after Robot's, yet it is still found and loaded alone by its name.
        L3DObject* arm = reader.LoadObject(&text.stream, &g.world, name);
        ASSERT_NE(arm, nullptr);
        EXPECT_EQ(NameOf(arm), "Arm");
    }
    {
        // An empty name takes the first object walked; an unknown name none.
        TextStream text(FullScene("1068708661"));
        char name[64] = "";
        LRukFile reader;
        // With an empty name Floor comes back, as the first object section in the cluster.
        L3DObject* floor = reader.LoadObject(&text.stream, &g.world, name);
        ASSERT_NE(floor, nullptr);
        EXPECT_EQ(NameOf(floor), "Floor");
        TextStream again(FullScene("1068708661"));
        char unknown[64] = "Nobody";
        // No section is named Nobody, so nothing is returned.
        EXPECT_EQ(reader.LoadObject(&again.stream, &g.world, unknown), nullptr);
        char refused[64] = "Robot";
        TextStream late(FullScene("1068708662"));
        // The refused version returns nullptr even for a name the file holds.
        EXPECT_EQ(reader.LoadObject(&late.stream, &g.world, refused), nullptr);
    }
}

// Two Octree sections, Level with its bounds and then Level-0, build one octree root in the base
// cluster that holds both sections' polygons.
TEST(RukFile, OctreeSectionsBuildTheWorldsOctree) {
    TextStream text(RukText({"[BASECLUSTER]", "BCL_NbStaticObj = 0", "BCL_NbDynamicObj = 0", "",
                             "[OBJECT]", "OBJ_Objecttype = 'Octree'", "OBJ_ObjName = 'Level'",
                             "OCT_PosMin = POS3D(-10.00000,-10.00000,-10.00000)",
                             "OCT_PosMax = POS3D(10.00000,10.00000,10.00000)", "OBJ_NbChildren = 1",
                             "BPO_NbPoint = 3", "P3D_Definition = P3DDEF(0.00000,0.00000,0.00000,0.00000,0.00000)",
                             "P3D_Definition = P3DDEF(1.00000,0.00000,0.00000,0.00000,0.00000)",
                             "P3D_Definition = P3DDEF(0.00000,0.00000,1.00000,0.00000,0.00000)",
                             "OBJ_NbPolygon = 1", "POL_Definition = POLDEF(0,1,2,Default Material)", "",
                             "[OBJECT]", "OBJ_Objecttype = 'Octree'", "OBJ_ObjName = 'Level-0'",
                             "BPO_NbPoint = 3", "P3D_Definition = P3DDEF(5.00000,0.00000,5.00000,0.00000,0.00000)",
                             "P3D_Definition = P3DDEF(6.00000,0.00000,5.00000,0.00000,0.00000)",
                             "P3D_Definition = P3DDEF(5.00000,0.00000,6.00000,0.00000,0.00000)",
                             "OBJ_NbPolygon = 1", "POL_Definition = POLDEF(0,2,1,Default Material)"}));
    GeometryWorld g;
    LRukFile reader;
    // The statistics pointer is nullptr here, and LoadWorld still succeeds.
    ASSERT_EQ(reader.LoadWorld(&text.stream, &g.world, 0xEFE, nullptr), 1);
    L3DOctreeNode* root = g.world.GetBaseCluster().GetOctreeRoot();
    ASSERT_NE(root, nullptr);
    // One polygon from each section makes 2.
    EXPECT_EQ(root->GetNPolygons(1), 2);
}

TEST(RukFile, CountsNeverOutrunTheKeys) {
    // Counts far beyond the lines there are: the loops end with the keys.
    TextStream text(RukText({"[BASECLUSTER]", "BCL_NbStaticObj = 0", "BCL_NbDynamicObj = 2147483647", "",
                             "[OBJECT]", "OBJ_ObjName = 'Huge'", "OBJ_NbBase = 2147483647",
                             "OBJ_NbClone = 2147483647", "OBJ_NbChildren = 2147483647",
                             "LAM_NbAnim = 2147483647", "OBJ_TRACK_Scale = TRACKDEF(0,2147483647)",
                             "OBJ_KEYSDEF_Scale_0 = KEYDEF(1e30,0,0,0,0,0)",
                             "BPO_NbPoint = 2147483647", "P3D_Definition = P3DDEF(0.00000,0.00000,0.00000,0.00000,0.00000)",
                             "P3D_Definition = P3DDEF(1.00000,0.00000,0.00000,0.00000,0.00000)",
                             "OBJ_NbPolygon = 2147483647", "POL_Definition = POLDEF(0,1,-5,Default Material)"}));
    GeometryWorld g;
    LRukFile reader;
    // Every count is INT_MAX, yet the load finishes once the lines run out.
    ASSERT_EQ(reader.LoadWorld(&text.stream, &g.world, 0xEFE, nullptr), 1);
    L3DObject* huge = g.world.FindObject("Huge");
    ASSERT_NE(huge, nullptr);
    // No section is loaded twice: the object is not its own child or clone.
    EXPECT_EQ(g.world.GetObjectCount(), 1);
    EXPECT_EQ(huge->GetChildren(), nullptr);
    // OBJ_NbBase is capped at LRukFile::kMaxBases frames.
    EXPECT_EQ(huge->GetFrameCount(), LRukFile::kMaxBases);
    huge->SetFrame(0);
    // Only the two P3D_Definition lines make points.
    EXPECT_EQ(huge->GetPoints()->GetCount(), 2);
    EXPECT_EQ(huge->GetNPolygons(0), 0);  // two corners: dropped
    LKeyTrack* scale = huge->GetKeys()->Get(LKeySet::kScale);
    ASSERT_NE(scale, nullptr);
    // One KEYDEF line gives one key, though TRACKDEF asked for INT_MAX.
    EXPECT_EQ(scale->count, 1);
}

// Measures how many polygons an empty world deletes. It then loads a polygon into a world with
// WOR_AutoDelete = 0 and checks that destroying that world deletes more.
TEST(RukFile, AWorldWithoutAutoDeleteStillDestroysItsObjects) {
    GeometryDriver driver;
    TestTarget target(&driver);
    { L3DWorld empty(&target); }
    const int emptyWorld = driver.polygonsDeleted;  // the world's own markers
    // Reset, so the second count holds only what the loaded world deletes.
    driver.polygonsDeleted = 0;
    {
        L3DWorld world(&target);
        TextStream text(RukText({"[3DWORLD]", "WOR_AutoDelete = 0", "", "[BASECLUSTER]", "BCL_NbDynamicObj = 1", "",
                                 "[OBJECT]", "OBJ_ObjName = 'Kept'", "BPO_NbPoint = 3",
                                 "P3D_Definition = P3DDEF(0.00000,0.00000,0.00000,0.00000,0.00000)",
                                 "P3D_Definition = P3DDEF(1.00000,0.00000,0.00000,0.00000,0.00000)",
                                 "P3D_Definition = P3DDEF(0.00000,1.00000,0.00000,0.00000,0.00000)",
                                 "OBJ_NbPolygon = 1", "POL_Definition = POLDEF(0,1,2,Default Material)"}));
        LRukFile reader;
        ASSERT_EQ(reader.LoadWorld(&text.stream, &world, 0xEFE, nullptr), 1);
        // The file's WOR_AutoDelete = 0 reached the world.
        EXPECT_EQ(world.GetAutoDelete(), 0);
        ASSERT_NE(world.FindObject("Kept"), nullptr);
    }
    // The object's polygon went with the world (its box's too).
    EXPECT_GT(driver.polygonsDeleted, emptyWorld);
}

TEST(RukFile, VerticesSharedAcrossMaterialsSplitAsAMaterialChangeWould) {
    // The reader gives shared corners their own vertices itself; the result
    // must be what the engine's own path gives: vertices appended, then the
    // polygon's material set (which splits a vertex held by another one).
    // (A polygon of no known material would get the default one when the
    // load ends, which the engine path below would not.)
    struct Polygon {
        std::vector<int32_t> corners;
        const char* material;
    };
    const std::vector<Polygon> polygons = {
        {{0, 1, 3, 2}, "A"},
        {{2, 3, 5, 4}, "B"},  // 2 and 3 are A's: split
        {{3, 2, 4}, "A"},     // 3 and 2 still A's own; 4 is B's: split
        {{5, 5, 1, 0}, "B"},  // a repeated corner; 1 and 0 are A's: split
    };
    std::vector<std::string> lines = {"SCR_Version = 1068708661", "",       "[BASEMATERIAL]", "BMA_NbMaterial = 2",
                                      "",                         "[MATERIAL]", "MAT_MatName = 'A'", "",
                                      "[MATERIAL]",               "MAT_MatName = 'B'", "", "[BASECLUSTER]",
                                      "BCL_NbDynamicObj = 1",     "",           "[OBJECT]",       "OBJ_ObjName = 'Read'",
                                      "BPO_NbPoint = 6"};
    // Six points on a 2 by 3 grid: x is i % 2 and y is i / 2, e.g. point 5 at (1,2). All share the
    // texture pair 0.5, 0.25.
    for (int i = 0; i < 6; ++i)
        lines.push_back("P3D_Definition = P3DDEF(" + std::to_string(i % 2) + ".00000," + std::to_string(i / 2) +
                        ".00000,0.00000,0.50000,0.25000)");
    lines.push_back("OBJ_NbPolygon = " + std::to_string(polygons.size()));
    for (const Polygon& p : polygons) {
        std::string line = "POL_Definition = POLDEF(";
        for (int32_t c : p.corners) line += std::to_string(c) + ",";
        lines.push_back(line + p.material + ")");
    }
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    TextStream stream(text);
    GeometryWorld g;
    LRukFile reader;
    ASSERT_EQ(reader.LoadWorld(&stream.stream, &g.world, 0xEFE, nullptr), 1);
    L3DObject* read = g.world.FindObject("Read");
    ASSERT_NE(read, nullptr);

    // The same mesh through the engine's operations, in the same world.
    auto* built = new L3DObject("Built", &g.world, nullptr);
    g.world.AddObject(built);
    LBasePoint* own = built->GetPoints();
    own->DisableSharing();
    // The texture pair is given already negated, -0.5 and -0.25, to match the reader's negation of
    // the file's 0.5 and 0.25.
    for (int i = 0; i < 6; ++i) own->AddPoint(float(i % 2), float(i / 2), 0.0f, -0.5f, -0.25f);
    own->EnableSharing();
    for (const Polygon& p : polygons) {
        LPolygon* polygon = g.world.CreatePolygon(built, 4, nullptr);
        for (int32_t c : p.corners) polygon->AddPoint(own->GetPoint(c));
        if (LMaterial* m = g.world.GetMaterialList().FindByName(p.material)) polygon->SetMaterial(m);
        // AppendNewPolygon must return 0 for each of the four polygons.
        ASSERT_EQ(built->AppendNewPolygon(polygon), 0);
    }

    LBasePoint* points = read->GetPoints();
    ASSERT_EQ(points->GetCount(), own->GetCount());
    // Six file points plus five splits: 2 and 3 for the first B polygon, 4 for the second A
    // polygon, and 1 and 0 for the second B polygon.
    EXPECT_EQ(points->GetCount(), 6 + 5);
    for (int32_t i = 0; i < own->GetCount(); ++i) {
        const L3DPoint* a = points->GetPoint(i);
        const L3DPoint* b = own->GetPoint(i);
        SCOPED_TRACE(i);
        // Positions are compared byte for byte, so the split copies must carry identical
        // coordinates.
        EXPECT_EQ(std::memcmp(a->local, b->local, sizeof a->local), 0);
        EXPECT_EQ(a->Cold().u, b->Cold().u);
        EXPECT_EQ(a->Cold().v, b->Cold().v);
        EXPECT_EQ(a->GetMaterial(), b->GetMaterial());
        EXPECT_EQ(a->useByte, b->useByte);
        EXPECT_EQ(points->GetUseCount(i), own->GetUseCount(i));
    }
    LDataNode* x = read->GetPolygonList()->GetHead();
    LDataNode* y = built->GetPolygonList()->GetHead();
    for (size_t k = 0; k < polygons.size(); ++k, x = x->next, y = y->next) {
        ASSERT_TRUE(x != nullptr && y != nullptr);
        const auto* a = static_cast<LPolygon*>(x->value);
        const auto* b = static_cast<LPolygon*>(y->value);
        SCOPED_TRACE(k);
        ASSERT_EQ(a->count, b->count);
        EXPECT_EQ(a->material, b->material);
        // Corners are compared by index, so each polygon must point at the same split copy in both
        // meshes.
        for (int c = 0; c < a->count; ++c) EXPECT_EQ(points->IndexOf(a->points[c]), own->IndexOf(b->points[c]));
    }
}

// Rotation keys about several axes chain into absolute rotations. The keys
// and the loaded rotations go to the file TW_ROTATION_KEYS_OUT names, when
// set, for rotation_keys_crosscheck.py to hold against scipy's rotations.
TEST(RukFile, RotationKeysChainIntoAbsoluteRotations) {
    // Each step is an angle followed by an axis, as in the QUAT lines. The axes need not be unit
    // length: (1,2,2), for example, has length 3.
    const float steps[][4] = {{0.5f, 0, 1, 0}, {1.25f, 1, 0, 0}, {-0.75f, 1, 2, 2}, {3.0f, 0, 0, 5}, {0.3f, -1, 1, 0.5f}};
    const int count = int(sizeof steps / sizeof steps[0]);
    std::vector<std::string> lines = {"[BASECLUSTER]", "BCL_NbDynamicObj = 1", "", "[OBJECT]", "OBJ_ObjName = 'Turner'",
                                      "OBJ_TRACK_Rotate = TRACKDEF(0," + std::to_string(count) + ")"};
    char line[256];
    for (int i = 0; i < count; ++i) {
        // Key i sits at time 10 * i.
        std::snprintf(line, sizeof line, "OBJ_KEYSDEF_Rotate_%d = KEYDEF(%d.00000,0.00000,0.00000,0.00000,0.00000,0.00000)",
                      i, 10 * i);
        lines.push_back(line);
        std::snprintf(line, sizeof line, "OBJ_KEYSDAT_Rotate_%d = QUAT(%5.5f,%5.5f,%5.5f,%5.5f)", i, steps[i][0],
                      steps[i][1], steps[i][2], steps[i][3]);
        lines.push_back(line);
    }
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    TextStream stream(text);
    GeometryWorld g;
    LRukFile reader;
    ASSERT_EQ(reader.LoadWorld(&stream.stream, &g.world, 0xEFE, nullptr), 1);
    L3DObject* turner = g.world.FindObject("Turner");
    ASSERT_NE(turner, nullptr);
    LKeyTrack* rotate = turner->GetKeys()->Get(LKeySet::kRotate);
    ASSERT_NE(rotate, nullptr);
    ASSERT_EQ(rotate->count, count);
    // The first key is its own step: the half angle about the unit axis.
    EXPECT_NEAR(rotate->first->rotation[0], std::cos(0.25), 1e-6);
    EXPECT_NEAR(rotate->first->rotation[2], std::sin(0.25), 1e-6);
    std::string out;
    for (const LKey* k = rotate->first; k != nullptr; k = k->next) {
        const float* q = k->rotation;
        // Each chained rotation stays a unit quaternion within 1e-5.
        EXPECT_NEAR(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1.0f, 1e-5);
        // One line per key: the four stored values, then the four rotation components, each with
        // nine significant digits.
        std::snprintf(line, sizeof line, "%.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g\n", k->value[0], k->value[1],
                      k->value[2], k->value[3], q[0], q[1], q[2], q[3]);
        out += line;
    }
    // The file is written only when the variable is set; otherwise the checks stay in process.
    if (const char* path = std::getenv("TW_ROTATION_KEYS_OUT")) {
        FILE* file = std::fopen(path, "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(out.data(), 1, out.size(), file);
        std::fclose(file);
    }
}
