// A whole world after a binary scene load, written out as text: the texture
// and material lists, every object (top level, children, the base cluster's
// meshes and octree root) with each frame's vertices, polygons and material
// caches field by field, and each material's polygon list in its order.
// Pointers are written as the place of what they point to (T textures, M
// materials, O objects, V vertices, P polygons), so two builds' dumps of
// the same load compare byte for byte. The polygons record what the last
// call of each back-end hook saw (owner flags, material and texture state),
// as a renderer's polygon would act on it.
//
//   ruv_world_dump                  the benchmarks' scene (bench/ruv_scene.h)
//   ruv_world_dump FILE [FOLDER]    FILE, its textures searched in FOLDER
#include "ruv_scene.h"
#include "bench_files.h"
#include "engine3d/base_cluster.h"
#include "engine3d/material.h"
#include "engine3d/material_cache.h"
#include "engine3d/octree.h"
#include "engine3d/texture.h"
#include "engine3d/texture_list.h"
#include "scenefiles/ruv_file.h"
#include "tests/scenefiles/ruk_scene.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// What a hook saw the last time it ran.
struct HookView {
    // Each run of the hook adds one here, but Hook prints only whether it ran at least once, so
    // dumps do not depend on how many times the back end called it.
    int calls = 0;
    uint32_t ownerFlags = 0, materialFlags = 0;
    const void* material = nullptr;
    const void* texture = nullptr;
    // See writes these four fields only when the material has a texture, so after a call without
    // one they keep what an earlier call stored.
    float tiling[2] = {}, offset[2] = {};
    int32_t width = 0, height = 0;
};

// The polygon the HookDriver creates. Each override records what the polygon's owner, material and
// first texture looked like at that moment, and Dump picks these polygons out with dynamic_cast to
// print the three views.
class HookPolygon : public LPolygon {
public:
    using LPolygon::LPolygon;
    void TextureHook1() override { See(&hook1); }
    void TextureHook2() override { See(&hook2); }
    // The view is recorded first, and then 0 is returned in every case.
    int32_t MaterialHook() override {
        See(&materialHook);
        return 0;
    }
    HookView hook1, hook2, materialHook;

private:
    // Owner flags read 0 without an owner, and material flags read 0 without a material. The
    // texture is the material's layer 0.
    void See(HookView* v) const {
        ++v->calls;
        v->ownerFlags = owner ? owner->objectFlags : 0;
        v->material = material;
        v->materialFlags = material ? material->flags : 0;
        const LTexture* t = material ? material->GetTexture(0) : nullptr;
        v->texture = t;
        if (t) {
            t->GetTiling(&v->tiling[0], &v->tiling[1]);
            t->GetOffset(&v->offset[0], &v->offset[1]);
            v->width = t->GetWidth();
            v->height = t->GetHeight();
        }
    }
};

// The world builds its polygons through the driver. Returning HookPolygon here makes every polygon
// loaded into a HookWorld record its hook calls.
class HookDriver : public GeometryDriver {
public:
    LPolygon* CreatePolygon(LPolygonOwner* owner, int32_t reserved, void* cb) override {
        return new HookPolygon(owner, reserved, cb);
    }
};

// Members are built in declaration order, so the driver exists before the target takes its address
// and the target exists before the world takes its address. They are destroyed in reverse order,
// so the world goes first.
struct HookWorld {
    HookDriver driver;
    TestTarget target{&driver};
    L3DWorld world{&target};
};

// Places of pointers, given in the order the dump first meets them.
class Places {
public:
    // The first Give of a pointer fixes its place, and later calls leave it unchanged. Null is
    // ignored. Each kind has its own counter, so the first and second textures read T0 and T1
    // while the first material reads M0.
    void Give(const void* p, char kind) {
        if (p && !m_places.count(p)) m_places[p] = kind + std::to_string(m_next[kind]++);
    }
    // `alias` reads as `p` does (an object seen through one of its bases).
    void Alias(const void* alias, const void* p) { m_places[alias] = Of(p); }
    // Has tells the pointers already given apart from the ones not yet placed, which World uses to
    // find polygons that no object owns.
    bool Has(const void* p) const { return m_places.count(p) != 0; }
    // A null pointer reads "-" and a pointer never given reads "?", so a reference to something
    // outside the walked world stays visible in the dump.
    std::string Of(const void* p) const {
        if (!p) return "-";
        const auto it = m_places.find(p);
        return it == m_places.end() ? "?" : it->second;
    }

private:
    std::map<const void*, std::string> m_places;
    std::map<char, int> m_next;
};

class Dump {
public:
    explicit Dump(FILE* out) : m_out(out) {}

    // Places are given in a fixed order: textures, then materials, then objects with their
    // vertices and polygons, then ownerless polygons. A material's polygon list, printed before
    // the objects, can therefore already name polygons P0 and onwards.
    void World(L3DWorld& w) {
        // Places first, so that any reference reads the same in both dumps.
        for (LDataNode* n = w.GetTextureList().GetList().GetHead(); n; n = n->next) m_places.Give(n->value, 'T');
        for (LDataNode* n = w.GetMaterialList().GetHead(); n; n = n->next) m_places.Give(n->value, 'M');
        ForObjects(w, [this](L3DObject* o) { GivePlaces(o); });

        std::fprintf(m_out, "textures %d\n", w.GetTextureList().GetCount());
        for (LDataNode* n = w.GetTextureList().GetList().GetHead(); n; n = n->next)
            Texture(static_cast<const LTexture*>(n->value), n->referenceCount);
        std::fprintf(m_out, "default material %s\n", m_places.Of(w.GetDefaultMaterial()).c_str());
        // Polygons listed by a material but by no object met above (the
        // engine's own helper objects'), with their corners.
        std::vector<const LPolygon*> others;
        // Only polygons that no object frame gave a P place land here. They are numbered X, and
        // any corner not already placed is numbered W.
        for (LDataNode* n = w.GetMaterialList().GetHead(); n; n = n->next)
            for (LDataNode* p = static_cast<LMaterial*>(n->value)->GetHead(); p; p = p->next)
                if (!m_places.Has(p->value)) {
                    const auto* polygon = static_cast<const LPolygon*>(p->value);
                    m_places.Give(polygon, 'X');
                    for (int i = 0; i < polygon->count; ++i) m_places.Give(polygon->points[i], 'W');
                    others.push_back(polygon);
                }
        for (LDataNode* n = w.GetMaterialList().GetHead(); n; n = n->next)
            Material(static_cast<LMaterial*>(n->value), n->referenceCount);
        ForObjects(w, [this](L3DObject* o) { Object(o); });
        std::fprintf(m_out, "other polygons %zu\n", others.size());
        for (const LPolygon* p : others) Polygon(p, 0);
    }

private:
    // The walk covers top-level objects, cluster objects, the base cluster's meshes and the octree
    // root, each depth-first with its children. An object met twice is visited twice, but it keeps
    // the place from its first visit.
    template <typename Each>
    void ForObjects(L3DWorld& w, Each each) {
        for (LDataNode* n = w.GetObjects().GetHead(); n; n = n->next) Tree(static_cast<L3DObject*>(n->value), each);
        for (LDataNode* n = w.GetClusterObjects().GetHead(); n; n = n->next)
            Tree(static_cast<L3DObject*>(n->value), each);
        for (LDataNode* n = w.GetBaseCluster().GetMeshList().GetHead(); n; n = n->next)
            Tree(static_cast<L3DObject*>(n->value), each);
        if (L3DObject* root = w.GetBaseCluster().GetOctreeRoot()) Tree(root, each);
    }

    template <typename Each>
    void Tree(L3DObject* o, Each each) {
        each(o);
        // Children come right after their parent (preorder), so child places follow the parent's
        // place.
        if (LDataLink* children = o->GetChildren())
            for (LDataNode* n = children->GetHead(); n; n = n->next) Tree(static_cast<L3DObject*>(n->value), each);
    }

    void GivePlaces(L3DObject* o) {
        m_places.Give(o, 'O');
        // A polygon's owner is an LPolygonOwner pointer, whose address can differ from the
        // object's. Aliasing it makes Polygon print the owner as the object's O place instead of
        // "?".
        m_places.Alias(static_cast<LPolygonOwner*>(o), o);
        for (int32_t f = 0; f < o->GetFrameCount(); ++f) {
            // Vertices are placed before polygons frame by frame, so place numbers follow the
            // frame order.
            if (LBasePoint* points = PointsAt(o, f))
                for (int32_t i = 0; i < points->GetCount(); ++i) m_places.Give(points->GetPoint(i), 'V');
            if (LDataLink* list = o->GetPolygonListAt(f))
                for (LDataNode* n = list->GetHead(); n; n = n->next) m_places.Give(n->value, 'P');
        }
    }

    // A frame's vertex array: the current one is the owner's.
    static LBasePoint* PointsAt(L3DObject* o, int32_t frame) {
        // The current frame's points come straight from the object. For any other frame, the
        // object is switched to that frame only long enough to read its vertex array, then set
        // back, so the dump leaves the current frame as it found it.
        const int32_t current = o->GetCurrentFrame();
        if (frame == current) return o->GetPoints();
        o->LMultiBasePoly::SetFrame(frame);
        LBasePoint* points = o->GetPoints();
        o->LMultiBasePoly::SetFrame(current);
        return points;
    }

    void Texture(const LTexture* t, int references) {
        float tu, tv, ou, ov;
        t->GetTiling(&tu, &tv);
        t->GetOffset(&ou, &ov);
        // %a prints each float in hexadecimal with all its bits, so equal values always print the
        // same and two dumps compare exactly.
        std::fprintf(m_out, "%s refs %d name '%s' file '%s' flags %x key %x index %u auto %u trans %u tiling %a %a "
                            "offset %a %a size %dx%d source %dx%d bpp %d pitch %d\n",
                     m_places.Of(t).c_str(), references, t->GetNameText(), FileName(t->GetFileNameText()).c_str(),
                     t->GetFlags(), t->GetTransparentColor(), t->GetTransparentIndex(), t->GetAutoDelete(),
                     t->GetTranslucency(), tu, tv, ou, ov, t->GetWidth(), t->GetHeight(), t->GetSourceWidth(),
                     t->GetSourceHeight(), t->GetBitsPerPixel(), t->GetPitch());
    }

    // The file name without the run's temporary folder.
    static std::string FileName(const char* path) {
        // The name is cut after the last '/' or '\\'. For example, "/tmp/ruvdumpAB12/tex3.bmp"
        // becomes "tex3.bmp", and a path with no separator is kept whole.
        const char* bare = path;
        for (const char* p = path; *p; ++p)
            if (*p == '/' || *p == '\\') bare = p + 1;
        return bare;
    }

    void Material(LMaterial* m, int references) {
        // The shading field prints 0 for the identity table and 1 for any other table. The draw
        // and clipped fields print only whether each is empty.
        std::fprintf(m_out,
                     "%s refs %d name '%s' flags %x colour %x rgb %d %d %d palette %u reflection %d layers %d "
                     "textures %s %s transparency %u mirror %d collision %d draw %d clipped %d shading %d "
                     "polygons %d:",
                     m_places.Of(m).c_str(), references, m->GetNameText(), m->flags, m->GetColor(), m->GetRed(),
                     m->GetGreen(), m->GetBlue(), m->GetPaletteIndex(), m->GetReflectionType(), m->GetLayerCount(),
                     m_places.Of(m->GetTexture(0)).c_str(), m_places.Of(m->GetTexture(1)).c_str(), m->transparency,
                     m->IsMirror(), m->IsCollisionEnabled(), m->draw.IsEmpty() ? 0 : 1,
                     m->clippedDraw.IsEmpty() ? 0 : 1, m->shadingTable == kIdentityShadingTable ? 0 : 1,
                     m->GetCount());
        // Polygons are listed in the material's own list order, each with its node's reference
        // count.
        for (LDataNode* n = m->GetHead(); n; n = n->next)
            std::fprintf(m_out, " %s/%d", m_places.Of(n->value).c_str(), n->referenceCount);
        std::fprintf(m_out, "\n");
    }

    void Object(L3DObject* o) {
        char name[256];
        o->GetName(name, sizeof name);
        std::fprintf(m_out, "object %s '%s' kind %x flags %x frames %d current %d at %a %a %a box %d %d %d\n",
                     m_places.Of(o).c_str(), name, o->GetKind(), o->GetObjectFlags(), o->GetFrameCount(),
                     o->GetCurrentFrame(), o->GetX(), o->GetY(), o->GetZ(), o->GetBoxSizeX(), o->GetBoxSizeY(),
                     o->GetBoxSizeZ());
        // Every frame is dumped, not only the current one, and each frame has its own vertices,
        // polygons and caches.
        for (int32_t f = 0; f < o->GetFrameCount(); ++f) {
            std::fprintf(m_out, "frame %d\n", f);
            if (LBasePoint* points = PointsAt(o, f)) {
                std::fprintf(m_out, "vertices %d sharing %d\n", points->GetCount(), points->IsSharing());
                for (int32_t i = 0; i < points->GetCount(); ++i) Vertex(points->GetPoint(i), points->GetUseCount(i));
            }
            if (LDataLink* list = o->GetPolygonListAt(f)) {
                std::fprintf(m_out, "polygons %d\n", list->GetCount());
                for (LDataNode* n = list->GetHead(); n; n = n->next)
                    Polygon(static_cast<const LPolygon*>(n->value), n->referenceCount);
            }
            if (LMaterialCacheList* caches = o->GetCacheListAt(f))
                for (LDataNode* n = caches->GetHead(); n; n = n->next) Cache(static_cast<LCacheMaterial*>(n->value));
        }
    }

    // Shading prints 0 for no table, 1 for the identity table and 2 for any other, so the dump
    // stays free of table addresses.
    void Vertex(const L3DPoint* p, int32_t uses) {
        const LPointCold& c = p->Cold();
        std::fprintf(m_out,
                     "%s uses %d/%u local %a %a %a world %a %a %a index %d draw %a %a fog %u outcode %u uv %a %a "
                     "normal %a %a %a material %s shading %d colour %u %u %u %u base %u %u %u %u\n",
                     m_places.Of(p).c_str(), uses, p->useByte, p->local[0], p->local[1], p->local[2], p->world[0],
                     p->world[1], p->world[2], p->index, p->drawU, p->drawV, p->fog, p->outcode, c.u, c.v,
                     c.normal[0], c.normal[1], c.normal[2], m_places.Of(p->GetMaterial()).c_str(),
                     c.shadingTable == nullptr ? 0 : c.shadingTable == kIdentityShadingTable ? 1 : 2, c.colour[0],
                     c.colour[1], c.colour[2], c.colour[3], c.baseColour[0], c.baseColour[1], c.baseColour[2],
                     c.baseColour[3]);
    }

    void Polygon(const LPolygon* p, int references) {
        // The node field prints only whether the polygon holds a material node. Corners print as
        // the used count over the maximum, for example 3/4.
        std::fprintf(m_out, "%s refs %d owner %s material %s node %d corners %d/%d:", m_places.Of(p).c_str(),
                     references, m_places.Of(p->owner).c_str(), m_places.Of(p->material).c_str(),
                     p->materialNode ? 1 : 0, p->count, p->GetMaxPoints());
        for (int i = 0; i < p->count; ++i)
            std::fprintf(m_out, " %s (%a %a)", m_places.Of(p->points[i]).c_str(), p->uv[i][0], p->uv[i][1]);
        std::fprintf(m_out, " plane %a %a %a %a radius %u facing %x visibility %u mirror %u cache %u uses %u "
                            "depth %a lit %u %u %u %u",
                     p->planes[0], p->planes[1], p->planes[2], p->planes[3], p->radius, p->facingMask,
                     unsigned(p->visibility), unsigned(p->mirrorAxis), unsigned(p->inCache), p->useCount,
                     p->sortDepth, p->litColour[0], p->litColour[1], p->litColour[2], p->litColour[3]);
        // Only polygons created by the HookDriver get hook sections, in the order texture hook 1,
        // texture hook 2, material hook.
        if (const auto* h = dynamic_cast<const HookPolygon*>(p)) {
            Hook(h->hook1);
            Hook(h->hook2);
            Hook(h->materialHook);
        }
        std::fprintf(m_out, "\n");
    }

    // What the last call saw (whether there was one: not how many).
    void Hook(const HookView& v) {
        std::fprintf(m_out, " | %d %x %s %x %s %a %a %a %a %dx%d", v.calls > 0 ? 1 : 0, v.ownerFlags,
                     m_places.Of(v.material).c_str(), v.materialFlags, m_places.Of(v.texture).c_str(), v.tiling[0],
                     v.tiling[1], v.offset[0], v.offset[1], v.width, v.height);
    }

    // The cache is named by its material's place, and its list entries are named by their places,
    // which are polygons or "?".
    void Cache(LCacheMaterial* c) {
        std::fprintf(m_out, "cache %s vertices %d indices %d dirty %d:", m_places.Of(c->GetMaterial()).c_str(),
                     c->GetVertexCount(), c->GetIndexCount(), c->IsDirty());
        for (LDataNode* n = c->GetHead(); n; n = n->next) std::fprintf(m_out, " %s", m_places.Of(n->value).c_str());
        std::fprintf(m_out, "\n");
    }

    FILE* m_out;
    Places m_places;
};

}  // namespace

// Given a file, the tool dumps that file, with textures searched in the given folder or in ".".
// With no arguments, it writes the benchmarks' bitmaps and text scene to a new temporary folder,
// loads the text scene, saves it in binary form and then dumps that saved file.
int main(int argc, char** argv) {
    std::string path, folder;
    if (argc >= 2) {
        path = argv[1];
        folder = argc >= 3 ? argv[2] : ".";
    } else {
        char folderName[] = "/tmp/ruvdumpXXXXXX";
        if (mkdtemp(folderName) == nullptr) return 1;
        folder = folderName;
        const bench::Scene scene = bench::MakeScene();
        for (int t = 0; t < bench::kTextures; ++t)
            if (!bench::WriteFile(folder + "/tex" + std::to_string(t) + ".bmp", bench::Bitmap(t))) return 1;
        // The scene saved from its text form, as the benchmark makes it.
        HookWorld source;
        source.world.GetTextureList().SetSearchPath(folder.c_str());
        const std::string ruk = folder + "/scene.ruk";
        path = folder + "/scene.ruv";
        LRukFile rukReader;
        if (!bench::WriteFile(ruk, scene.ruk) ||
            rukReader.LoadWorldFromFile(ruk.c_str(), &source.world, 0xEFE, nullptr) != 1)
            return 1;
        LRuvFile writer;
        // These are the same save flags as the benchmarks use: all elements except the texture
        // folder, with no export folder given.
        if (writer.SaveWorld(path.c_str(), &source.world, LRuvFile::kSaveElements & ~LRuvFile::kSaveTextureFolder,
                             nullptr) != kIoOk)
            return 1;
    }
    // The load goes into a fresh HookWorld, so each hook view shows only what this load set in
    // motion.
    HookWorld g;
    g.world.GetTextureList().SetSearchPath(folder.c_str());
    LRuvFile reader;
    const int32_t loaded = reader.LoadWorldFromFile(path.c_str(), &g.world, 0xEFE, nullptr);
    // The load result and file version are printed, but the dump runs whatever the load returned,
    // so a failed load still shows what reached the world.
    std::printf("loaded %d version %x\n", loaded, reader.GetVersion());
    Dump(stdout).World(g.world);
    return 0;
}
