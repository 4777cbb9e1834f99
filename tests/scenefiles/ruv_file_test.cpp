#include "engine3d/animated_object.h"
#include "engine3d/blobs.h"
#include "engine3d/camera.h"
#include "engine3d/chunk_stream.h"
#include "engine3d/file_search.h"
#include "engine3d/key_tracks.h"
#include "engine3d/lights.h"
#include "engine3d/material.h"
#include "engine3d/object.h"
#include "engine3d/octree.h"
#include "engine3d/point.h"
#include "engine3d/polygon.h"
#include "engine3d/primitive_builders.h"
#include "engine3d/sound_objects.h"
#include "engine3d/texture.h"
#include "engine3d/texture_list.h"
#include "engine3d/zones.h"
#include "runtime/io/file_stream.h"
#include "runtime/io/io_status.h"
#include "scenefiles/chunk_reader.h"
#include "scenefiles/ruk_file.h"
#include "scenefiles/ruv_file.h"
#include "scenefiles/scene_building.h"
#include "scenefiles/scene_identify.h"
#include "tests/scenefiles/ruk_scene.h"
#include "tests/support/test_files.h"
#include "tests/scenefiles/scene_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One line per fact of an element, in list order: two worlds describe
// alike when they hold the same scene.
struct Description {
    std::string text;
    void Add(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        char line[512];
        va_list args;
        va_start(args, format);
        std::vsnprintf(line, sizeof line, format, args);
        va_end(args);
        text += line;
        text += '\n';
    }
};

void DescribeLocation(Description& d, const L3DLocation& l) {
    const float* p = l.GetPosition();
    const float* a = l.GetAngles();
    const float* h = l.GetHotSpot();
    d.Add("  at %g %g %g turned %g %g %g hot %g %g %g", p[0], p[1], p[2], a[0], a[1], a[2], h[0], h[1], h[2]);
}

// Object flags compared: shading, hidden, box, cluster, movable,
// collision, shadow, savable, true shadow. A clone's collision bit is left
// out: binding a clone gives it its source's flags, which the fixture's
// text scene does not do for its clone.
constexpr uint32_t kComparedFlags[2] = {0x4622C30, 0x4602C30};

void DescribeObject(Description& d, L3DObject* o, int depth) {
    int32_t width = 0, height = 0;
    o->GetShadowSize(&width, &height);
    d.Add("%*sobject %s kind %u flags %x polygons %d points %d clones %d user %u shadow %dx%d %s", depth * 2, "",
          NameOf(o).c_str(), o->GetKind(), o->GetObjectFlags() & kComparedFlags[o->GetKind() == L3DObject::kKindClone], o->GetNPolygons(0),
          o->GetPoints() ? o->GetPoints()->GetCount() : -1, o->GetCloneCount(), o->userWord, width, height,
          o->GetShadowTexture() ? o->GetShadowTexture()->GetNameText() : "-");
    DescribeLocation(d, *o);
    if (LDataLink* polygons = o->GetPolygonList())
        for (LDataNode* n = polygons->GetHead(); n; n = n->next) {
            auto* p = static_cast<LPolygon*>(n->value);
            d.Add("  polygon %d %s", p->count, p->material ? p->material->GetNameText() : "-");
        }
    if (LKeySet* keys = o->GetKeys())
        for (int32_t t = 0; t < LKeySet::kTrackCount; ++t)
            if (LKeyTrack* track = keys->Get(t))
                for (LKey* k = track->first; k; k = k->next)
                    d.Add("  key %d at %g: %g %g %g %g", t, k->time, k->value[0], k->value[1], k->value[2], k->value[3]);
    if (const LTrackRecord* main = o->FindTrack("Main")) d.Add("  main %d..%d", main->first, main->last);
    if (o->GetKind() == L3DObject::kKindAnimated) {
        auto& table = static_cast<L3DObject_Animation*>(o)->GetAnimation();
        d.Add("  animation tracks %d flags %u", table.GetTracks().GetCount(), table.GetFlags());
    }
    if (LDataLink* children = o->GetChildren())
        for (LDataNode* n = children->GetHead(); n; n = n->next) DescribeObject(d, static_cast<L3DObject*>(n->value), depth + 1);
}

std::string Describe(L3DWorld& w) {
    Description d;
    d.Add("world culling %d delete %d flags %x user %u", w.GetDoubleSided(), w.GetAutoDelete(), w.GetWorldFlags(),
          w.GetUserData());
    for (LDataNode* n = w.GetCameraList().GetHead(); n; n = n->next) {
        auto* c = static_cast<L3DCamera*>(n->value);
        float start, end;
        c->GetFogRange(&start, &end);
        d.Add("camera %s focus %g fog %d %x %g %g %g", NameOf(c).c_str(), c->GetFocus(), c->GetFogState(),
              c->GetFogColor(), start, end, c->GetFogDensity());
        DescribeLocation(d, *c);
    }
    for (LDataLink* list : {&w.GetLightList().GetMovableLights(), &w.GetLightList().GetFixedLights()})
        for (LDataNode* n = list->GetHead(); n; n = n->next) {
            auto* l = static_cast<L3DLight*>(n->value);
            d.Add("light %s radius %d intensity %d colour %x", NameOf(l).c_str(), l->GetRadius(), l->GetIntensity(),
                  l->GetColor());
            DescribeLocation(d, *l);
        }
    d.Add("ambient %x %d", w.GetAmbientLight().GetColor(), w.GetAmbientLight().GetIntensity());
    for (int32_t i = 0; i < w.GetZoneList().GetCount(); ++i) {
        L3DZone* z = w.GetZoneList().GetAt(i);
        d.Add("zone %s %u %u %u", NameOf(z).c_str(), z->GetLengthX(), z->GetLengthY(), z->GetLengthZ());
        DescribeLocation(d, *z);
    }
    for (int32_t i = 0; i < w.GetSoundList().GetCount(); ++i) {
        L3DSound* s = w.GetSoundList().GetAt(i);
        d.Add("sound %s %s", NameOf(s).c_str(), s->GetSampleNameText());
        DescribeLocation(d, *s);
    }
    for (int32_t i = 0; i < w.GetBlobList().GetCount(); ++i) {
        L3DBlob* b = w.GetBlobList().GetAt(i);
        d.Add("blob %s %dx%d %s axes %u", NameOf(b).c_str(), b->GetWidth(), b->GetHeight(),
              b->GetMaterial() ? b->GetMaterial()->GetNameText() : "-", b->GetAxisFlags());
        DescribeLocation(d, *b);
    }
    // Materials and textures in name order: a load adds them at the front
    // of their lists, so the order of a loaded world is not the saved one's.
    Description materials;
    for (LDataNode* n = w.GetMaterialList().GetHead(); n; n = n->next) {
        auto* m = static_cast<LMaterial*>(n->value);
        materials.Add("material %s colour %x flags %x reflection %d ratio %u layers %s %s key %x %x", m->GetNameText(),
              m->GetColor(), m->flags & 0x8020E, m->GetReflectionType(), m->transparency,
              m->GetTexture(0) ? m->GetTexture(0)->GetNameText() : "-",
              m->GetTexture(1) ? m->GetTexture(1)->GetNameText() : "-", m->GetTransparentColor(0),
              m->GetTransparentColor(1));
    }
    for (LDataNode* n = w.GetTextureList().GetList().GetHead(); n; n = n->next) {
        auto* t = static_cast<LTexture*>(n->value);
        float ou, ov, tu, tv;
        t->GetOffset(&ou, &ov);
        t->GetTiling(&tu, &tv);
        materials.Add("texture %s offset %g %g tiling %g %g flags %x key %x translucency %u delete %u", t->GetNameText(), ou,
              ov, tu, tv, t->GetFlags() & 0x200080, t->GetTransparentColor(), t->GetTranslucency(),
              t->GetAutoDelete());
    }
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = materials.text.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(materials.text.substr(at, end - at));
    std::sort(lines.begin(), lines.end());
    for (const std::string& line : lines) d.Add("%s", line.c_str());
    for (int32_t i = 0; i < w.GetObjectCount(); ++i) DescribeObject(d, w.GetObject(i), 0);
    int32_t meshPolygons = 0;
    for (LDataNode* n = w.GetClusterObjects().GetHead(); n; n = n->next)
        meshPolygons += static_cast<L3DObject*>(n->value)->GetNPolygons(0);
    L3DOctreeNode* root = w.GetBaseCluster().GetOctreeRoot();
    d.Add("static polygons %d octree %d", meshPolygons, root ? root->GetNPolygons(1) : -1);
    return d.text;
}

// The top-level object of that name that is not a clone (clones take
// their source's name and stand first).
L3DObject* SourceNamed(L3DWorld& world, const char* name) {
    for (int32_t i = 0; i < world.GetObjectCount(); ++i) {
        L3DObject* o = world.GetObject(i);
        if (NameOf(o) == name && o->GetKind() != L3DObject::kKindClone) return o;
    }
    return nullptr;
}

struct FileWorld {
    GeometryWorld g;
    int32_t Load(const std::string& path, uint32_t flags = 0xEFE) {
        CFileStream stream;
        if (stream.Open(path.c_str()) != kIoOk) return -1;
        LRuvFile reader;
        return reader.LoadWorld(&stream, &g.world, flags, &stats);
    }
    LRukStatistics stats{};
};

// The RUK fixture scene, with what it lacks added: an animated object with
// a child, shadows, a second clone, an octree over the static mesh, and,
// where the fixture images exist, materials of one and two textures (a
// mirror, an environment map, transparent colours).
void BuildRichWorld(GeometryWorld& g) {
    L3DWorld& world = g.world;
    const std::string folder = SceneFixtureFolder();
    if (!folder.empty()) world.GetTextureList().SetSearchPath(folder.c_str());
    TextStream text(FullScene("1068708661"));
    LRukFile reader;
    ASSERT_EQ(reader.LoadWorld(&text.stream, &world, 0xEFE, nullptr), 1);
    world.SetDoubleSided(1);

    auto* animated = new L3DObject_Animation("Dancer", &world, nullptr);
    animated->GetAnimation().AddTrack("Spin", MakeTrackValues(1, 2, 9, 0, 3, 0, 0));
    world.AddObject(animated, 1);
    L3DObject* body = BuildBrick(&world, 2, 3, 4);
    ASSERT_NE(body, nullptr);
    body->SetName("Body");
    body->SetParent(animated, 1);

    L3DObject* robot = SourceNamed(world, "Robot");
    ASSERT_NE(robot, nullptr);
    robot->SetShadowSize(24, 12);
    robot->SetHotSpot(1, 2, 3);
    ASSERT_NE(robot->Clone(nullptr), nullptr);

    if (!folder.empty()) {
        LTexture* sky = world.GetTextureList().FindByName("Sky");
        LTexture* brick = world.GetTextureList().FindByName("BrickTex");
        ASSERT_NE(sky, nullptr);
        ASSERT_NE(brick, nullptr);
        sky->SetModeFlag(1);
        LMaterial* mirror = world.GetMaterialList().CreateMaterial("Mirror", brick, 0x102030, 0, nullptr);
        mirror->SetTexture(1, sky);
        mirror->EnableTransparentColor(0, 0x0A0B0C);
        mirror->flags |= 0x80000;
        robot->SetShadowTexture(sky);
    }
    robot->SyncCloneFlags();
    world.UpdateClusters();
}

// Reads a scene file's header and version and steps over the chunks before
// its "BCLU", leaving the reader inside it (the header answered has tag 0
// when there is none).
LChunkHeader EnterCluster(LChunkReader& r) {
    const LChunkHeader file = r.ReadChunkHeader();
    r.ReadU32();  // version
    LChunkHeader chunk;
    while (r.Left(file.End()) >= 8 && !r.NextChunkIs(ChunkTag("BCLU"), file.End(), &chunk))
        r.SkipChunk(r.ReadChunkHeader());
    return chunk;
}

// The static and dynamic counts at the head of the file's "BCLU", and the
// records that follow them there.
struct ClusterCounts {
    uint32_t declared = 0, found = 0;
};
ClusterCounts CountClusterRecords(const std::string& path) {
    ClusterCounts counts;
    CFileStream stream;
    if (stream.Open(path.c_str()) != kIoOk) return counts;
    LChunkReader r(&stream);
    const LChunkHeader chunk = EnterCluster(r);
    if (chunk.tag == 0) return counts;
    counts.declared = r.ReadU16();
    counts.declared += r.ReadU16();
    r.ReadU32();
    while (r.Left(chunk.End()) >= 8) {
        r.SkipChunk(r.ReadChunkHeader());
        ++counts.found;
    }
    return counts;
}

// Reads an object record from its head (after the "OB3D" header) through
// its bases as their counts say: vertices, then polygon records (a corner
// count, the corners, then the material).
void SkipMeshBases(LChunkReader& r) {
    r.ReadU32();
    r.ReadU32();
    r.SkipString();
    r.SkipString();
    r.ReadU16();
    float scale[3];
    r.ReadVec3(scale);
    for (uint32_t bases = r.ReadU16(); bases > 0; --bases) {
        for (uint32_t points = r.ReadU16(); points > 0; --points)
            for (int i = 0; i < 8; ++i) r.ReadU32();
        for (uint32_t polygons = r.ReadU16(); polygons > 0; --polygons)
            for (uint32_t i = 0, corners = r.ReadU8(); i <= corners; ++i) r.ReadU16();
    }
}

// Walks the first object record of the file's "BCLU" through its bases as
// their counts say and answers whether the mesh's animation chunk follows
// right after the last polygon record.
bool MeshCountsMatchRecords(const std::string& path) {
    CFileStream stream;
    if (stream.Open(path.c_str()) != kIoOk) return false;
    LChunkReader r(&stream);
    EnterCluster(r);
    r.ReadU16();
    r.ReadU16();
    r.ReadU32();
    if (r.ReadChunkHeader().tag != ChunkTag("OB3D")) return false;
    SkipMeshBases(r);
    return r.ReadU32() == ChunkTag("OANM");
}

}  // namespace

TEST(RuvFile, WorldRoundTripKeepsEveryList) {
    TestFolder folder;
    ASSERT_TRUE(folder.Ok());
    GeometryWorld a;
    BuildRichWorld(a);
    const std::string first = folder.File("first.ruv"), second = folder.File("second.ruv");
    LRuvFile writer;
    ASSERT_EQ(writer.SaveWorld(first.c_str(), &a.world, LRuvFile::kSaveElements & ~LRuvFile::kSaveTextureFolder, nullptr),
              kIoOk);
    EXPECT_EQ(IdentifySceneFile(first.c_str(), nullptr, 0), kSceneRUV);
    // The clones are written inside their source's record: the counts name
    // exactly the records the cluster holds.
    const ClusterCounts counts = CountClusterRecords(first);
    EXPECT_GT(counts.found, 2u);
    EXPECT_EQ(counts.declared, counts.found);

    FileWorld b;
    if (!SceneFixtureFolder().empty()) b.g.world.GetTextureList().SetSearchPath(SceneFixtureFolder().c_str());
    ASSERT_EQ(b.Load(first), 1);
    b.g.world.UpdateClusters();
    EXPECT_EQ(Describe(b.g.world), Describe(a.world));
    EXPECT_EQ(b.stats.cameras.count, 1);
    EXPECT_EQ(b.stats.staticLights.count + b.stats.dynamicLights.count, 2);

    // Saved again, the loaded world loads as the same scene once more.
    ASSERT_EQ(writer.SaveWorld(second.c_str(), &b.g.world, LRuvFile::kSaveElements & ~LRuvFile::kSaveTextureFolder,
                               nullptr),
              kIoOk);
    FileWorld c;
    if (!SceneFixtureFolder().empty()) c.g.world.GetTextureList().SetSearchPath(SceneFixtureFolder().c_str());
    ASSERT_EQ(c.Load(second), 1);
    c.g.world.UpdateClusters();
    EXPECT_EQ(Describe(c.g.world), Describe(a.world));
    EXPECT_EQ(ReadWholeFile(second).size(), ReadWholeFile(first).size());
}

TEST(RuvFile, LoadResolvesTheTextureFoldersOnceForAllItsTextures) {
    if (SceneFixtureFolder().empty()) GTEST_SKIP() << "no fixture images";
    // The system's file search, counting the directory resolutions.
    struct Counting : LFileSearch {
        LFileSearch& fs = GetSystemFileSearch();
        int resolves = 0;
        int32_t GetCurrentDir(char* out, size_t size) override { return fs.GetCurrentDir(out, size); }
        int32_t SetCurrentDir(const char* path) override { return fs.SetCurrentDir(path); }
        int32_t ResolveDirectory(const char* base, const char* path, char* out, size_t size) override {
            ++resolves;
            return fs.ResolveDirectory(base, path, out, size);
        }
        int32_t FindInDirectory(const char* directory, const char* name) override {
            return fs.FindInDirectory(directory, name);
        }
        void ListSubdirectories(const char* directory, std::vector<std::string>& out) override {
            fs.ListSubdirectories(directory, out);
        }
        int32_t CopyFile(const char* from, const char* to, int32_t failIfExists) override {
            return fs.CopyFile(from, to, failIfExists);
        }
    } counting;
    TestFolder folder;
    ASSERT_TRUE(folder.Ok());
    GeometryWorld a;
    BuildRichWorld(a);
    const std::string file = folder.File("rich.ruv");
    LRuvFile writer;
    ASSERT_EQ(writer.SaveWorld(file.c_str(), &a.world, LRuvFile::kSaveElements & ~LRuvFile::kSaveTextureFolder, nullptr),
              kIoOk);
    FileWorld b;
    b.g.world.SetFileSearch(&counting);
    b.g.world.GetTextureList().SetSearchPath(SceneFixtureFolder().c_str());
    ASSERT_EQ(b.Load(file), 1);
    b.g.world.UpdateClusters();
    EXPECT_EQ(Describe(b.g.world), Describe(a.world));
    const int loadResolves = counting.resolves;

    // Each texture located on its own resolves the folders again.
    LTextureList& textures = b.g.world.GetTextureList();
    ASSERT_GE(textures.GetCount(), 2);
    counting.resolves = 0;
    for (LDataNode* n = textures.GetList().GetHead(); n; n = n->next) {
        char path[LTextureList::kPathSize];
        EXPECT_EQ(textures.LocateFile(static_cast<LTexture*>(n->value)->GetFileNameText(), path), 1);
    }
    EXPECT_GT(loadResolves, 0);
    EXPECT_LT(loadResolves, counting.resolves);
}

TEST(RuvFile, RukSceneSavedAsRuvReloadsEqual) {
    TestFolder folder;
    ASSERT_TRUE(folder.Ok());
    GeometryWorld a;
    TextStream text(FullScene("1068708661"));
    LRukFile reader;
    ASSERT_EQ(reader.LoadWorld(&text.stream, &a.world, 0xEFE, nullptr), 1);
    const std::string file = folder.File("scene.ruv");
    LRuvFile writer;
    ASSERT_EQ(writer.SaveWorld(file.c_str(), &a.world, LRuvFile::kSaveElements & ~LRuvFile::kSaveTextureFolder, nullptr),
              kIoOk);
    FileWorld b;
    ASSERT_EQ(b.Load(file), 1);
    EXPECT_EQ(Describe(b.g.world), Describe(a.world));
}

TEST(RuvFile, WorldSavedWithNoFlagsHoldsHeaderVersionAndClusters) {
    TestFolder folder;
    ASSERT_TRUE(folder.Ok());
    GeometryWorld a;
    const std::string file = folder.File("bare.ruv");
    LRuvFile writer;
    ASSERT_EQ(writer.SaveWorld(file.c_str(), &a.world, 0, nullptr), kIoOk);
    const std::vector<uint8_t> expected = {'H', 'R', 'U', 'V', 20, 0, 0, 0, 0x35, 0x33, 0xB3, 0x3F,
                                           'B', 'C', 'L', 'U', 8,  0, 0, 0, 0,    0,    0,    0};
    const std::vector<uint8_t> bytes = ReadWholeFile(file);
    ASSERT_EQ(bytes.size(), expected.size() + 4);  // the cluster's flag word
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), bytes.begin()));
}

// A polygon left with two corners writes no record, and the count says so:
// what follows it in the file still loads.
TEST(RuvFile, PolygonWithoutRecordIsNotCounted) {
    TestFolder folder;
    ASSERT_TRUE(folder.Ok());
    GeometryWorld a;
    L3DObject* box = BuildBrick(&a.world, 2, 2, 2);
    ASSERT_NE(box, nullptr);
    box->SetName("Box");
    a.world.AddObject(box);
    auto* worn = static_cast<LPolygon*>(box->GetPolygonList()->GetHead()->value);
    while (worn->count > 2) worn->RemovePointAt(worn->count - 1);
    L3DObject* after = BuildBrick(&a.world, 1, 1, 1);
    ASSERT_NE(after, nullptr);
    after->SetName("After");
    a.world.AddObject(after);
    const std::string file = folder.File("worn.ruv");
    LRuvFile writer;
    ASSERT_EQ(writer.SaveWorld(file.c_str(), &a.world, LRuvFile::kSaveElements & ~LRuvFile::kSaveTextureFolder, nullptr),
              kIoOk);
    EXPECT_TRUE(MeshCountsMatchRecords(file));
    FileWorld b;
    ASSERT_EQ(b.Load(file), 1);
    L3DObject* box2 = SourceNamed(b.g.world, "Box");
    L3DObject* after2 = SourceNamed(b.g.world, "After");
    ASSERT_NE(box2, nullptr);
    ASSERT_NE(after2, nullptr);
    EXPECT_EQ(box2->GetNPolygons(0), box->GetNPolygons(0) - 1);
    Description one, two;
    DescribeObject(one, after, 0);
    DescribeObject(two, after2, 0);
    EXPECT_EQ(two.text, one.text);
}

// The material records meet the world's materials by name ignoring case,
// with '(' and ')' read as blanks: a record takes the first such material
// of its kind, and a new one takes the first free name, free of the names
// this load made too. Each record's brick shows the material it was given.
// The file lists the materials in the saved world's list order, in which
// the third record made comes before the second.
TEST(RuvFile, MaterialRecordsMeetTheWorldsNamesIgnoringCase) {
    TestFolder folder;
    ASSERT_TRUE(folder.Ok());
    struct Record {
        const char* name;
        uint32_t colour;
        const char* given;  // the name of the material the loaded brick has
    };
    const Record records[] = {
        {"Wall", 0xFF, "wALL"},           // the world's material of that colour
        {"wall", 0xFF00, "wall - 3"},     // "wALL" differs; "WALL - 1" and "WALL - 2" are taken
        {"WALL", 0xFF0000, "WALL - 2"},   // "wALL" differs, "WALL - 1" is taken
        {"Box(1)", 0xAB, "bOX 1 "},       // a blank where the world's has a bracket
        {"Fresh", 0xCD, "Fresh"},         // a name no material has
    };
    GeometryWorld a;
    for (const Record& r : records) {
        LMaterial* m = a.world.GetMaterialList().CreateMaterial(r.name, nullptr, r.colour, 0, nullptr);
        ASSERT_NE(m, nullptr);
        L3DObject* brick = BuildBrick(&a.world, 1, 1, 1);
        ASSERT_NE(brick, nullptr);
        brick->SetName((std::string("Brick ") + r.name).c_str());
        for (LDataNode* n = brick->GetPolygonList()->GetHead(); n; n = n->next)
            static_cast<LPolygon*>(n->value)->SetMaterial(m);
        a.world.AddObject(brick);
    }
    const std::string file = folder.File("names.ruv");
    LRuvFile writer;
    ASSERT_EQ(writer.SaveWorld(file.c_str(), &a.world, LRuvFile::kSaveElements & ~LRuvFile::kSaveTextureFolder, nullptr),
              kIoOk);

    FileWorld b;
    LBaseMaterial& list = b.g.world.GetMaterialList();
    ASSERT_NE(list.CreateMaterial("wALL", nullptr, 0xFF, 0, nullptr), nullptr);
    ASSERT_NE(list.CreateMaterial("WALL - 1", nullptr, 0x123, 0, nullptr), nullptr);
    ASSERT_NE(list.CreateMaterial("bOX 1 ", nullptr, 0xAB, 0, nullptr), nullptr);
    const int32_t before = list.GetCount();
    ASSERT_EQ(b.Load(file), 1);
    for (const Record& r : records) {
        SCOPED_TRACE(r.name);
        L3DObject* brick = SourceNamed(b.g.world, (std::string("Brick ") + r.name).c_str());
        ASSERT_NE(brick, nullptr);
        const LMaterial* m = static_cast<LPolygon*>(brick->GetPolygonList()->GetHead()->value)->material;
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(NameOf(m), r.given);
        EXPECT_EQ(m->GetColor(), r.colour);
    }
    EXPECT_EQ(list.GetCount(), before + 3);
}

// A strip of triangles over two rows of `columns` points, built as the
// readers build a mesh (the primitive builders search each corner).
L3DObject* BuildStrip(L3DWorld* world, const char* name, int32_t columns) {
    auto* strip = new L3DObject(name, world, nullptr);
    LBasePoint* points = strip->GetPoints();
    points->DisableSharing();
    for (int32_t c = 0; c < columns; ++c)
        for (int32_t r = 0; r < 2; ++r) points->AddPoint(float(c), float(r), 0.5f, float(c) / float(columns), float(r));
    points->EnableSharing();
    for (int32_t t = 0; t < 2 * (columns - 1); ++t) {
        const int32_t a = 2 * (t / 2), corners[3] = {a, t % 2 ? a + 3 : a + 1, t % 2 ? a + 2 : a + 3};
        LPolygon* polygon = world->CreatePolygon(strip, 4, nullptr);
        for (int32_t corner : corners) AppendCorner(polygon, points, corner);
        polygon->RecomputeRadius();
        polygon->SetMaterial(world->GetDefaultMaterial());
        strip->AppendNewPolygon(polygon);
        polygon->ComputePlanes(0);
    }
    strip->RefreshBox(1);
    world->AddObject(strip);
    return strip;
}

// A mesh whose points alone fill more than the writer's block, between two
// small objects: the counts match the records, every length holds, and the
// three load back as they were.
TEST(RuvFile, MeshLargerThanTheWritersBlockRoundTrips) {
    TestFolder folder;
    ASSERT_TRUE(folder.Ok());
    GeometryWorld a;
    BuildStrip(&a.world, "Before", 5);
    L3DObject* large = BuildStrip(&a.world, "Large", 17000);
    BuildStrip(&a.world, "After", 3);
    ASSERT_GT(int64_t(large->GetPoints()->GetCount()) * 32, LChunkStream::kBlockSize);
    const std::string file = folder.File("large.ruv");
    LRuvFile writer;
    ASSERT_EQ(writer.SaveWorld(file.c_str(), &a.world, LRuvFile::kSaveElements & ~LRuvFile::kSaveTextureFolder, nullptr),
              kIoOk);
    const std::vector<uint8_t> bytes = ReadWholeFile(file);
    ASSERT_GT(bytes.size(), size_t(LChunkStream::kBlockSize) + 8);
    EXPECT_EQ(bytes[4] | bytes[5] << 8 | bytes[6] << 16 | uint32_t(bytes[7]) << 24, uint32_t(bytes.size() - 8));
    EXPECT_TRUE(MeshCountsMatchRecords(file));
    const ClusterCounts counts = CountClusterRecords(file);
    EXPECT_EQ(counts.declared, 3u);
    EXPECT_EQ(counts.found, 3u);
    FileWorld b;
    ASSERT_EQ(b.Load(file), 1);
    EXPECT_EQ(Describe(b.g.world), Describe(a.world));
    // The last triangle's corners, written past the first block, by their
    // positions.
    L3DObject* loaded = SourceNamed(b.g.world, "Large");
    ASSERT_NE(loaded, nullptr);
    auto* last = static_cast<LPolygon*>(loaded->GetPolygonList()->GetTail()->value);
    ASSERT_EQ(last->count, 3);
    const float expected[3][2] = {{16998, 0}, {16999, 1}, {16999, 0}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(last->points[i]->local[0], expected[i][0]) << i;
        EXPECT_EQ(last->points[i]->local[1], expected[i][1]) << i;
    }
}

// Meshes past the writer's first block, whose vertex records the writer's
// thread builds while the polygons are written: every vertex loads back
// with its position and texture pair.
TEST(RuvFile, VerticesPastTheWritersFirstBlockLoadBackAsTheyWere) {
    TestFolder folder;
    ASSERT_TRUE(folder.Ok());
    GeometryWorld a;
    constexpr int kStrips = 24;
    const auto name = [](int s) { return "Strip " + std::to_string(s); };
    for (int s = 0; s < kStrips; ++s) BuildStrip(&a.world, name(s).c_str(), 300 + s);
    const std::string file = folder.File("strips.ruv");
    LRuvFile writer;
    ASSERT_EQ(writer.SaveWorld(file.c_str(), &a.world, LRuvFile::kSaveElements & ~LRuvFile::kSaveTextureFolder, nullptr),
              kIoOk);
    ASSERT_GT(GetPathFileSize(file.c_str()), 2 * LChunkStream::kBlockSize);
    FileWorld b;
    ASSERT_EQ(b.Load(file), 1);
    for (int s = 0; s < kStrips; ++s) {
        SCOPED_TRACE(name(s));
        L3DObject* saved = SourceNamed(a.world, name(s).c_str());
        L3DObject* loaded = SourceNamed(b.g.world, name(s).c_str());
        ASSERT_NE(loaded, nullptr);
        const LBasePoint& from = *saved->points;
        const LBasePoint& to = *loaded->points;
        ASSERT_EQ(to.GetCount(), from.GetCount());
        for (int32_t i = 0; i < from.GetCount(); ++i) {
            const L3DPoint& p = *from.GetPoint(i);
            const L3DPoint& q = *to.GetPoint(i);
            ASSERT_TRUE(std::memcmp(p.local, q.local, sizeof p.local) == 0 && p.Cold().u == q.Cold().u &&
                        p.Cold().v == q.Cold().v)
                << "vertex " << i;
        }
    }
}

// The position just past the polygon records of the last object record of
// the file's "BCLU" (0 when the walk fails).
size_t EndOfLastPolygonRecords(const std::string& path) {
    CFileStream stream;
    if (stream.Open(path.c_str()) != kIoOk) return 0;
    LChunkReader r(&stream);
    EnterCluster(r);
    const uint32_t records = r.ReadU16() + r.ReadU16();
    r.ReadU32();
    for (uint32_t k = 1; k < records; ++k) r.SkipChunk(r.ReadChunkHeader());
    if (r.ReadChunkHeader().tag != ChunkTag("OB3D")) return 0;
    SkipMeshBases(r);
    return r.GetStatus() == kIoOk ? size_t(r.Tell()) : 0;
}

// Polygon records are read alike wherever they lie: a file cut right after
// the last object's polygon records (the last few then end within a record's
// length of the data's end) gives that object the polygons the whole file
// gives it, triangles and quads; a corner count other than 3 or 4 ends the
// list there.
TEST(RuvFile, PolygonRecordsReadAlikeUpToTheEndOfTheData) {
    TestFolder folder;
    ASSERT_TRUE(folder.Ok());
    GeometryWorld a;
    BuildStrip(&a.world, "Strip", 6);
    LMaterial* red = a.world.GetMaterialList().CreateMaterial("Red", nullptr, 0xFF0000, 0, nullptr);
    // A row of quads over two rows of points, then two triangles over the
    // first quad's corners (the last records: the last one starts within a
    // quad record's length of the end of the cut file); every other one red.
    const int32_t quads = 6, faces = quads + 2;
    auto* brick = new L3DObject("Brick", &a.world, nullptr);
    LBasePoint* points = brick->GetPoints();
    points->DisableSharing();
    for (int32_t c = 0; c <= quads; ++c)
        for (int32_t r = 0; r < 2; ++r) points->AddPoint(float(c), float(r), 1.5f, float(c) / 8, float(r));
    points->EnableSharing();
    for (int32_t q = 0; q < faces; ++q) {
        LPolygon* polygon = a.world.CreatePolygon(brick, 4, nullptr);
        if (q < quads)
            for (int32_t corner : {2 * q, 2 * q + 1, 2 * q + 3, 2 * q + 2}) AppendCorner(polygon, points, corner);
        else
            for (int32_t corner : {0, q - quads + 1, 3}) AppendCorner(polygon, points, corner);
        polygon->RecomputeRadius();
        polygon->SetMaterial(q % 2 ? red : a.world.GetDefaultMaterial());
        brick->AppendNewPolygon(polygon);
        polygon->ComputePlanes(0);
    }
    brick->RefreshBox(1);
    a.world.AddObject(brick);
    const std::string whole = folder.File("whole.ruv");
    LRuvFile writer;
    ASSERT_EQ(writer.SaveWorld(whole.c_str(), &a.world, LRuvFile::kSaveElements & ~LRuvFile::kSaveTextureFolder, nullptr),
              kIoOk);
    const std::vector<uint8_t> bytes = ReadWholeFile(whole);
    const size_t end = EndOfLastPolygonRecords(whole);
    ASSERT_GT(end, size_t(11 * quads + 9 * 2));

    // Each polygon as its corners' positions and its material's name.
    auto facesOf = [](const std::string& path) {
        std::vector<std::string> faces;
        FileWorld f;
        if (f.Load(path) != 1) return faces;
        L3DObject* loaded = SourceNamed(f.g.world, "Brick");
        if (!loaded) return faces;
        for (LDataNode* n = loaded->GetPolygonList()->GetHead(); n; n = n->next) {
            auto* p = static_cast<LPolygon*>(n->value);
            std::string face = NameOf(p->material);
            for (int i = 0; i < p->count; ++i) face += " " + std::to_string(loaded->GetPoints()->IndexOf(p->points[i]));
            faces.push_back(face);
        }
        return faces;
    };
    const std::vector<std::string> expected = facesOf(whole);
    ASSERT_EQ(expected.size(), size_t(faces));
    EXPECT_NE(expected[0], expected[1]);
    EXPECT_NE(expected[faces - 1], expected[faces - 2]);
    const std::string cut = folder.File("cut.ruv");
    ASSERT_TRUE(WriteWholeFile(cut, std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(end))));
    EXPECT_EQ(facesOf(cut), expected);
    // Cut before the last record's material: the missing bytes read as 0,
    // the default material's index.
    ASSERT_TRUE(WriteWholeFile(cut, std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(end - 2))));
    std::vector<std::string> defaulted = expected;
    defaulted.back().replace(0, 3, NameOf(a.world.GetDefaultMaterial()));
    ASSERT_EQ(expected.back().substr(0, 3), "Red");
    EXPECT_EQ(facesOf(cut), defaulted);

    // A count byte made 5 (the third record's, the last one's), in the
    // whole file and in the cut one: the polygons before it each time.
    for (const size_t record : {size_t(2), size_t(faces - 1)}) {
        SCOPED_TRACE(record);
        const size_t at = end - 9 * 2 - 11 * (size_t(quads) - std::min(record, size_t(quads))) +
                          (record > size_t(quads) ? 9 : 0);
        std::vector<uint8_t> bad = bytes;
        ASSERT_EQ(bad[at], record < size_t(quads) ? 4 : 3);
        bad[at] = 5;
        ASSERT_TRUE(WriteWholeFile(whole, bad));
        bad.resize(end);
        ASSERT_TRUE(WriteWholeFile(cut, bad));
        const std::vector<std::string> before(expected.begin(), expected.begin() + long(record));
        EXPECT_EQ(facesOf(whole), before);
        EXPECT_EQ(facesOf(cut), before);
    }
}

TEST(RuvFile, SaveReportsAFileThatCannotBeMade) {
    TestFolder folder;
    ASSERT_TRUE(folder.Ok());
    GeometryWorld a;
    LRuvFile writer;
    const std::string missing = folder.Path() + "\\no-such-folder\\x.ruv";
    EXPECT_EQ(writer.SaveWorld(missing.c_str(), &a.world, LRuvFile::kSaveElements, nullptr), kIoCannotOpen);
    EXPECT_EQ(writer.SaveObject(missing.c_str(), &a.world, a.world.GetAxisMarker(), nullptr), kIoCannotOpen);
    EXPECT_FALSE(PathExists(missing.c_str()));
}

TEST(RuvFile, GoldenVersionsLoadAsTheTablesSay) {
    struct Case {
        const char* file;
        const char* cameraName;
        uint32_t version;
    };
    const Case cases[] = {{"v33.ruv", "Camera", 0x3FB33333u},
                          {"v34.ruv", "Eye", 0x3FB33334u},
                          {"v35.ruv", "Eye", 0x3FB33335u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        FileWorld f;
        ASSERT_EQ(f.Load(RuvGoldenPath(c.file)), 1);
        L3DWorld& w = f.g.world;
        EXPECT_EQ(w.GetUserData(), 77u);
        EXPECT_EQ(w.GetDoubleSided(), 1);  // the stored field, as it was
        ASSERT_EQ(w.GetCameraList().GetCount(), 1);
        L3DCamera* camera = w.GetCameraList().GetAt(0);
        EXPECT_EQ(NameOf(camera), c.cameraName);
        EXPECT_EQ(camera->GetFogColor(), 0x1E140Au);
        EXPECT_FLOAT_EQ(camera->GetZ(), -100.0f);
        ASSERT_EQ(w.GetSoundList().GetCount(), 1);
        EXPECT_FLOAT_EQ(w.GetSoundList().GetAt(0)->GetX(), 5.0f);
        ASSERT_EQ(w.GetZoneList().GetCount(), 1);
        EXPECT_EQ(w.GetZoneList().GetAt(0)->GetLengthZ(), 30u);
        EXPECT_EQ(w.GetAmbientLight().GetIntensity(), 100);
        EXPECT_EQ(w.GetLightList().GetMovableLights().GetCount(), 1);
        EXPECT_EQ(w.GetLightList().GetFixedLights().GetCount(), 1);
        ASSERT_NE(w.GetLightList().FindByName("Sun"), nullptr);
        EXPECT_EQ(w.GetLightList().FindByName("Sun")->GetRadius(), 70);
        LMaterial* red = w.GetMaterialList().FindByName("Red");
        ASSERT_NE(red, nullptr);
        EXPECT_EQ(red->GetColor(), 0x0000FFu);
        ASSERT_EQ(w.GetBlobList().GetCount(), 1);
        EXPECT_EQ(w.GetBlobList().GetAt(0)->GetMaterial(), red);
        EXPECT_EQ(w.GetBlobList().GetAt(0)->GetAxisFlags(), 2);

        // The static mesh, and the dynamic object after its shadow record
        // (the layout of the version), key track and child.
        EXPECT_EQ(f.stats.staticObjects.count, 1);
        L3DObject* robot = w.FindObject("Robot");
        ASSERT_NE(robot, nullptr);
        int32_t width = 0, height = 0;
        robot->GetShadowSize(&width, &height);
        EXPECT_EQ(width, 24);
        EXPECT_EQ(height, 12);
        EXPECT_EQ(robot->userWord, 5u);
        EXPECT_FLOAT_EQ(robot->GetY(), 2.0f);
        // The corner index 99 is left out, and the triangle with it.
        EXPECT_EQ(robot->GetNPolygons(0), 1);
        ASSERT_NE(robot->GetKeys(), nullptr);
        LKeyTrack* translate = robot->GetKeys()->Get(LKeySet::kTranslate);
        ASSERT_NE(translate, nullptr);
        EXPECT_EQ(translate->first->time, 5.0f);
        EXPECT_EQ(translate->first->value[2], 9.0f);
        ASSERT_NE(robot->GetChildren(), nullptr);
        EXPECT_EQ(NameOf(static_cast<L3DObject*>(robot->GetChildren()->GetHead()->value)), "Arm");
        EXPECT_EQ(static_cast<LPolygon*>(robot->GetPolygonList()->GetHead()->value)->material, red);
    }
}

TEST(RuvFile, RefusedVersionAndShortLists) {
    // One step above the newest version: refused by all three.
    {
        CFileStream stream;
        ASSERT_EQ(stream.Open(RuvGoldenPath("v36.ruv").c_str()), kIoOk);
        EXPECT_EQ(IsRuvFile(&stream), 0);
        GeometryWorld g;
        LRuvFile reader;
        EXPECT_EQ(reader.LoadWorld(&stream, &g.world, 0xEFE, nullptr), 0);
        EXPECT_EQ(reader.LoadObject(&stream, &g.world, ""), nullptr);
        EXPECT_EQ(g.world.GetCameraList().GetCount(), 0);
    }
    // "BMAT" with count 1: no records; index 0 is the default material, the
    // index past the table keeps the material the polygon was made with.
    {
        FileWorld f;
        ASSERT_EQ(f.Load(RuvGoldenPath("bmat_count1.ruv")), 1);
        EXPECT_EQ(f.stats.materials.count, 0);
        L3DObject* robot = f.g.world.FindObject("Robot");
        ASSERT_NE(robot, nullptr);
        EXPECT_EQ(static_cast<LPolygon*>(robot->GetPolygonList()->GetHead()->value)->material,
                  f.g.world.GetDefaultMaterial());
    }
    // A sound without its location ends the sound list; the zones load.
    {
        FileWorld f;
        ASSERT_EQ(f.Load(RuvGoldenPath("bsou_no_oloc.ruv")), 1);
        EXPECT_EQ(f.g.world.GetSoundList().GetCount(), 2);
        EXPECT_EQ(f.g.world.GetZoneList().GetCount(), 1);
        EXPECT_EQ(f.g.world.GetCameraList().GetCount(), 1);
    }
    // Without the object flags nothing of the hierarchy loads.
    {
        FileWorld f;
        ASSERT_EQ(f.Load(RuvGoldenPath("v35.ruv"), 0xEFE & ~0x18u), 1);
        EXPECT_EQ(f.g.world.FindObject("Robot"), nullptr);
        EXPECT_EQ(f.stats.staticObjects.count + f.stats.dynamicObjects.count, 0);
        EXPECT_NE(f.g.world.GetMaterialList().FindByName("Red"), nullptr);
    }
}

// A world whose driver makes vertices but no polygons: every polygon record
// is still read past, so what follows them in each object record (location,
// user word, children) loads.
TEST(RuvFile, WorldWithoutPolygonsStillReadsTheObjectRecords) {
    struct NoPolygons : GeometryDriver {
        LPolygon* CreatePolygon(LPolygonOwner*, int32_t, void*) override { return nullptr; }
    } driver;
    TestTarget target(&driver);
    L3DWorld world(&target);
    CFileStream stream;
    ASSERT_EQ(stream.Open(RuvGoldenPath("v35.ruv").c_str()), kIoOk);
    LRuvFile reader;
    ASSERT_EQ(reader.LoadWorld(&stream, &world, 0xEFE, nullptr), 1);
    L3DObject* robot = world.FindObject("Robot");
    ASSERT_NE(robot, nullptr);
    EXPECT_EQ(robot->GetNPolygons(0), 0);
    EXPECT_GT(robot->GetPoints()->GetCount(), 0);
    EXPECT_EQ(robot->userWord, 5u);
    EXPECT_FLOAT_EQ(robot->GetY(), 2.0f);
    ASSERT_NE(robot->GetChildren(), nullptr);
    EXPECT_EQ(NameOf(static_cast<L3DObject*>(robot->GetChildren()->GetHead()->value)), "Arm");
}

// The closing refresh of a load: a material the world had before (here met
// again by a record of the file; untextured, so that no texture change
// refreshes it on the way) has its polygons' pairs copied into their
// vertices, also for the world's own polygons whose pairs were changed; and
// every textured polygon's hooks run once the object's flags are set, so
// that a back end chooses its routines for the object as loaded.
TEST(RuvFile, ClosingRefreshCopiesTheWorldsPairsAndRunsTheHooksLast) {
    // Each polygon keeps whether its owner was smooth-shaded at its last
    // texture hook.
    struct HookPolygon : LPolygon {
        using LPolygon::LPolygon;
        void TextureHook2() override { smoothAtLastHook = owner && (owner->objectFlags & L3DObject::kFlagGouraud); }
        bool smoothAtLastHook = false;
    };
    struct HookDriver : GeometryDriver {
        LPolygon* CreatePolygon(LPolygonOwner* owner, int32_t reserved, void* callback) override {
            return new HookPolygon(owner, reserved, callback);
        }
    };
    auto sharedMaterial = [](L3DWorld& world) {
        return world.GetMaterialList().CreateMaterial("Shared", nullptr, 0x808080, 0, nullptr);
    };
    auto brickOf = [](L3DWorld& world, const char* name, LMaterial* material) {
        L3DObject* brick = BuildBrick(&world, 2, 3, 4);
        brick->SetName(name);
        for (LDataNode* n = brick->GetPolygonList()->GetHead(); n; n = n->next)
            static_cast<LPolygon*>(n->value)->SetMaterial(material);
        world.AddObject(brick);
        return brick;
    };
    auto polygonsOf = [](L3DObject* o) {
        std::vector<LPolygon*> polygons;
        for (LDataNode* n = o->GetPolygonList()->GetHead(); n; n = n->next)
            polygons.push_back(static_cast<LPolygon*>(n->value));
        return polygons;
    };

    TestFolder folder;
    ASSERT_TRUE(folder.Ok());
    GeometryWorld a;
    brickOf(a.world, "Met", sharedMaterial(a.world));
    LTexture* skin = a.world.CreateTexture("Skin", nullptr);
    a.world.GetTextureList().AddTexture(skin);
    brickOf(a.world, "Smooth", a.world.GetMaterialList().CreateMaterial("Fresh", skin, 0xFFFFFF, 0, nullptr))
        ->SetGouraud(1);
    const std::string file = folder.File("hooks.ruv");
    LRuvFile writer;
    ASSERT_EQ(writer.SaveWorld(file.c_str(), &a.world, LRuvFile::kSaveElements & ~LRuvFile::kSaveTextureFolder, nullptr),
              kIoOk);

    // The world loaded into holds "Shared" (the record meets it) with a
    // brick of its own whose polygons' pairs differ from their vertices'.
    HookDriver driver;
    TestTarget target(&driver);
    L3DWorld world(&target);
    world.GetTextureList().AddTexture(world.CreateTexture("Skin", nullptr));
    LMaterial* shared = sharedMaterial(world);
    L3DObject* own = brickOf(world, "Own", shared);
    bool differed = false;
    for (LPolygon* p : polygonsOf(own))
        for (int i = 0; i < p->count; ++i) {
            differed = differed || p->points[i]->Cold().u != 0.25f || p->points[i]->Cold().v != 0.75f;
            p->uv[i][0] = 0.25f, p->uv[i][1] = 0.75f;
        }
    ASSERT_TRUE(differed);
    CFileStream stream;
    ASSERT_EQ(stream.Open(file.c_str()), kIoOk);
    LRuvFile reader;
    ASSERT_EQ(reader.LoadWorld(&stream, &world, 0xEFE, nullptr), 1);

    for (LPolygon* p : polygonsOf(own))
        for (int i = 0; i < p->count; ++i) {
            EXPECT_EQ(p->points[i]->Cold().u, 0.25f);
            EXPECT_EQ(p->points[i]->Cold().v, 0.75f);
        }
    L3DObject* met = world.FindObject("Met");
    L3DObject* smooth = world.FindObject("Smooth");
    ASSERT_NE(met, nullptr);
    ASSERT_NE(smooth, nullptr);
    EXPECT_EQ(static_cast<LPolygon*>(met->GetPolygonList()->GetHead()->value)->material, shared);
    const LMaterial* fresh = static_cast<LPolygon*>(smooth->GetPolygonList()->GetHead()->value)->material;
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(NameOf(fresh), "Fresh");
    ASSERT_NE(fresh->GetTexture(0), nullptr);
    for (LPolygon* p : polygonsOf(smooth)) {
        EXPECT_TRUE(static_cast<HookPolygon*>(p)->smoothAtLastHook);
        for (int i = 0; i < p->count; ++i) {
            EXPECT_EQ(p->points[i]->Cold().u, p->uv[i][0]);
            EXPECT_EQ(p->points[i]->Cold().v, p->uv[i][1]);
        }
    }
}

TEST(RuvFile, LoadObjectTakesTheNamedObjectWithItsDescendants) {
    struct Case {
        const char* name;
        const char* found;
        int32_t children;
        int32_t added;
    };
    // The static Floor goes to the base cluster's meshes, not the objects.
    const Case cases[] = {{"robot", "Robot", 1, 1}, {"", "Floor", 0, 0}, {"Nobody", nullptr, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GeometryWorld g;
        const int32_t before = g.world.GetObjectCount();
        LRuvFile reader;
        L3DObject* object = reader.LoadObjectFromFile(RuvGoldenPath("v35.ruv").c_str(), &g.world, c.name);
        if (c.found == nullptr) {
            EXPECT_EQ(object, nullptr);
            EXPECT_EQ(g.world.GetObjectCount(), before);
            continue;
        }
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(NameOf(object), c.found);
        EXPECT_EQ(object->GetChildren() ? object->GetChildren()->GetCount() : 0, c.children);
        EXPECT_EQ(g.world.GetObjectCount(), before + c.added);
    }
}

TEST(RuvFile, SavedObjectLoadsBackWithItsMaterials) {
    TestFolder folder;
    ASSERT_TRUE(folder.Ok());
    GeometryWorld a;
    BuildRichWorld(a);
    // A grandchild, so that a child saved alone is seen to keep its own.
    L3DObject* hand = BuildBrick(&a.world, 1, 1, 1);
    ASSERT_NE(hand, nullptr);
    hand->SetName("Hand");
    hand->SetParent(a.world.FindObject("Arm"), 1);
    struct Case {
        const char* name;
        const char* parent;  // before the save; the loaded object has none
    };
    // A top-level object with a clone, a child with a child of its own, and
    // the child of an animated object.
    const Case cases[] = {{"Robot", nullptr}, {"Arm", "Robot"}, {"Body", "Dancer"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        L3DObject* saved = c.parent ? a.world.FindObject(c.name) : SourceNamed(a.world, c.name);
        ASSERT_NE(saved, nullptr);
        ASSERT_EQ(saved->GetParent() ? NameOf(saved->GetParent()) : "", c.parent ? c.parent : "");
        const std::string file = folder.File(std::string(c.name) + ".ruv");
        LRuvFile writer;
        ASSERT_EQ(writer.SaveObject(file.c_str(), &a.world, saved, nullptr), kIoOk);
        const ClusterCounts counts = CountClusterRecords(file);
        EXPECT_EQ(counts.declared, 1u);
        EXPECT_EQ(counts.found, 1u);

        GeometryWorld b;
        const int32_t before = b.world.GetObjectCount();
        LRuvFile reader;
        L3DObject* loaded = reader.LoadObjectFromFile(file.c_str(), &b.world, c.name);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->GetParent(), nullptr);
        EXPECT_EQ(b.world.GetObjectCount(), before + 1 + saved->GetCloneCount());  // clones are world objects
        Description one, two;
        DescribeObject(one, saved, 0);
        DescribeObject(two, loaded, 0);
        EXPECT_EQ(two.text, one.text);
        EXPECT_EQ(b.world.FindObject("Floor"), nullptr);
    }
}
