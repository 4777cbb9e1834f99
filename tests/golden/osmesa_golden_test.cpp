// The software frame against an independent reference: the fixture scenes
// are rendered at 640 x 480 by the engine, which hands its own projected and
// clipped polygons (recorded at the span routine) to Mesa through OSMesa;
// Mesa draws them in OpenGL 1.1 with a pixel glOrtho (y down), vertices at
// the engine's rounded positions plus half a pixel, depth from q with
// GL_GEQUAL over a depth cleared to 0, and smooth colours. Interior pixels
// (whose 3 x 3 neighbourhood lies in one polygon of an ID render) must match
// within a per-pixel tolerance; edge pixels may differ, on 0.5% of the
// frame at most.
//
// The tolerance of a Gouraud pixel follows from the span rules: a row starts
// at the floor of its edge's stepped column with the edge's own colour, and
// its colour step spreads the colour difference of the two edges over the
// whole-pixel count between their floors. A pixel then carries the colour
// of a point between itself and one pixel to its right: it differs from
// OpenGL's by less than one pixel's colour gradient along x (the polygon's
// own |dc/dx|, largest over the channels), plus 1 where the engine drops a
// fraction that OpenGL rounds and 1 for the reference's own rounding of its
// interpolated colour (observed: 2 at 32 bits, 1 at 24). At 16 bits the
// allowance beside the gradient is 8: the lag and the truncation to 5 bits
// both leave ours low (observed 8).
//
// Edge pixels: the engine starts a row at the floor of its stepped column,
// OpenGL at the first pixel centre inside the edge, so along slanted edges
// a row may begin one pixel apart. An edge pixel that differs is counted
// only when it matches neither horizontal neighbour of OpenGL's.
#include "golden/mesa_frame.h"
#include "render/software_fixture.h"
#include "render/software_scene.h"

#include <GL/gl.h>
#include <GL/osmesa.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

namespace {

constexpr int kW = 640, kH = 480;

struct Vertex {
    float x, y, q;
    int r, g, b;
};
// A polygon as drawn, and whether its colours are affine over the screen
// (one colour, or a triangle of three, clipped or not): only there does
// OpenGL's interpolation over the fan of triangles agree with the engine's
// interpolation down the edges and across the rows.
struct Polygon : std::vector<Vertex> {
    bool affine = true;
    float slope = 0;  // largest |d colour / dx| over the channels
};

// The colour gradient along x of the plane through the first three
// vertices (at the rounded positions the set-up uses).
float ColourSlope(const Polygon& p) {
    if (p.size() < 3) return 0;
    const auto at = [&](size_t i, int k) {
        const Vertex& v = p[i];
        const float values[5] = {std::nearbyint(v.x), std::nearbyint(v.y), float(v.r), float(v.g), float(v.b)};
        return values[k];
    };
    const float x1 = at(1, 0) - at(0, 0), y1 = at(1, 1) - at(0, 1);
    const float x2 = at(2, 0) - at(0, 0), y2 = at(2, 1) - at(0, 1);
    const float det = x1 * y2 - x2 * y1;
    if (std::fabs(det) < 0.5f) return 0;  // no pixel lies inside it
    float worst = 0;
    for (int k = 2; k < 5; ++k) {
        const float c1 = at(1, k) - at(0, k), c2 = at(2, k) - at(0, k);
        worst = std::max(worst, std::fabs((c1 * y2 - c2 * y1) / det));
    }
    return worst;
}

// What the engine drew: each polygon's vertices as the span routine saw
// them, with the colour the routine gives each vertex.
struct Recorder {
    LDrawRoutine original;
    std::vector<Polygon>* out;
    const LRenderAPI_Software* renderer;
};

int Channel(int v, int m, int mix, bool modulate) {
    if (modulate) return (v * m) >> 8;
    const int k = std::abs(mix - 128);
    return (v * k + m * (128 - k)) >> 7;
}

void Record(void* object, LPolygon* polygon, LCameraView* camera) {
    auto* r = static_cast<Recorder*>(object);
    auto* p = static_cast<LPolygon_Software*>(polygon);
    const LMaterial& m = *p->material;
    const bool modulate = (r->renderer->states & LRenderAPICLBK::kStateModulate) != 0;
    int flat[3] = {m.GetRed(), m.GetGreen(), m.GetBlue()};
    if (p->IsFlatShaded() && !p->IsGouraud())
        for (int c = 0; c < 3; ++c)
            flat[c] = Channel(p->litColour[c], flat[c], p->litColour[3], modulate) ;
    Polygon out;
    out.affine = !p->IsGouraud() || p->GetCount() == 3;
    for (int32_t i = 0; i < p->DrawCount(); ++i) {
        const L3DPoint* v = p->DrawPoints()[i];
        Vertex w{v->screenX, v->screenY, v->inverseDepth, flat[0], flat[1], flat[2]};
        if (p->IsGouraud()) {
            const int mats[3] = {m.GetRed(), m.GetGreen(), m.GetBlue()};
            int* c[3] = {&w.r, &w.g, &w.b};
            for (int k = 0; k < 3; ++k) *c[k] = Channel(v->Cold().colour[k], mats[k], v->Cold().colour[3], modulate);
        }
        out.push_back(w);
    }
    if (p->IsGouraud() && out.affine) out.slope = ColourSlope(out);
    r->out->push_back(out);
    r->original.routine(r->original.object, polygon, camera);
}

struct Frame {
    std::vector<uint8_t> pixels;  // the engine's frame
    std::vector<Polygon> polygons;
};

Frame RenderWithRecording(SceneShading shading, uint32_t states, int32_t depth) {
    LAPI_Surface_Win32 driver;
    SoftwareScene scene;
    Frame frame;
    std::unique_ptr<MemoryPresenter> target(new MemoryPresenter(nullptr, &driver));
    scene.Open(target.get());
    target->world = scene.world.get();
    target->Setup(kW, kH, depth, 0);
    target->states = states;
    target->flags = LRenderAPICLBK::kDepthBuffer;
    scene.world->SetColourDepth(depth);
    target->SetCamera(scene.MakeCamera());
    scene.Build(shading);
    target->RenderFrame();  // chooses the routines
    std::vector<Recorder> recorders(size_t(scene.world->GetMaterialList().GetMaterialCount()) + 4);
    size_t used = 0;
    for (LDataNode* n = scene.world->GetMaterialList().GetHead(); n && used < recorders.size(); n = n->next) {
        auto* m = static_cast<LMaterial*>(n->value);
        if (m->draw.IsEmpty()) continue;
        recorders[used] = {m->draw, &frame.polygons, target.get()};
        m->draw.routine = &Record;
        m->draw.object = &recorders[used++];
    }
    target->RenderFrame();
    frame.pixels = target->pixels;
    target->DetachCamera();
    scene.Close();
    return frame;
}

// Which recorded polygon owns each pixel in the engine's own rasterisation:
// the polygons again, each in its own colour, with the same depth test.
std::vector<int> IdRender(const std::vector<Polygon>& polygons) {
    MemoryPresenter r;
    r.Setup(kW, kH, 32, 0);
    r.Begin();
    std::vector<std::unique_ptr<LMaterial>> materials;
    for (size_t i = 0; i < polygons.size(); ++i) {
        const uint32_t id = uint32_t(i + 1);
        materials.push_back(MakeMaterial(LMaterial::kFlat, (id & 0xFF) | (id >> 8 & 0xFF) << 8 | (id >> 16 & 0xFF) << 16));
        HandPolygon p(materials.back().get());
        std::vector<std::unique_ptr<L3DPoint>> points;
        std::vector<L3DPoint*> list;
        for (const Vertex& v : polygons[i]) {
            points.emplace_back(new L3DPoint());
            points.back()->screenX = v.x, points.back()->screenY = v.y, points.back()->inverseDepth = v.q;
            list.push_back(points.back().get());
        }
        p.polygon->SetDrawPoints(list.data(), int32_t(list.size()));
        r.clippedDraw = 1;
        p.Draw(32, kSpanSolid);
        r.clippedDraw = 0;
        p.polygon->SetDrawPoints(nullptr, 0);
    }
    std::vector<int> ids(size_t(kW) * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // The pixel holds red, green, blue as the id's bytes 0, 1, 2.
            const uint32_t p = r.Pixel(x, y);
            ids[size_t(y) * kW + size_t(x)] = int((p >> 16 & 0xFF) | (p & 0xFF00) | (p & 0xFF) << 16);
        }
    return ids;
}

// Mesa's picture of the same polygons, as 8-bit channels (B, G, R, A rows).
std::vector<uint8_t> MesaRender(const std::vector<Polygon>& polygons) {
    MesaFrame frame(kW, kH);
    if (!frame.Ready()) return frame.pixels;
    glShadeModel(GL_SMOOTH);
    for (const Polygon& p : polygons) {
        glBegin(GL_POLYGON);
        for (const Vertex& v : p) {
            glColor3ub(GLubyte(v.r), GLubyte(v.g), GLubyte(v.b));
            glVertex3f(std::nearbyint(v.x) + 0.5f, std::nearbyint(v.y) + 0.5f, v.q);
        }
        glEnd();
    }
    return frame.Finish();
}

struct Comparison {
    int worstInterior = 0;  // beyond each pixel's own gradient allowance
    double edgeShare = 0;
};

// Ours unpacked to 8-bit channels (r, g, b).
void Unpack(const uint8_t* p, int32_t depth, int* rgb) {
    if (depth >= 24) {
        rgb[0] = p[2], rgb[1] = p[1], rgb[2] = p[0];
        return;
    }
    const int v = p[0] | p[1] << 8;
    if (depth == 16) {
        rgb[0] = (v >> 8) & 0xF8, rgb[1] = (v >> 3) & 0xFC, rgb[2] = (v << 3) & 0xFF;
    } else {
        rgb[0] = (v >> 7) & 0xF8, rgb[1] = (v >> 2) & 0xF8, rgb[2] = (v << 3) & 0xFF;
    }
}

// A colour step one unit too large, as a faulty span routine would draw it:
// each pixel of a Gouraud polygon gains one unit per pixel from where its
// run of that polygon starts in the row (32-bit frames).
void AddStepError(Frame& ours, const std::vector<int>& ids) {
    const int pitch = kW * 4;
    for (int y = 0; y < kH; ++y)
        for (int x = 0, start = 0; x < kW; ++x) {
            const int id = ids[size_t(y) * kW + size_t(x)];
            if (x == 0 || id != ids[size_t(y) * kW + size_t(x) - 1]) start = x;
            if (id == 0 || ours.polygons[size_t(id - 1)].slope == 0) continue;
            uint8_t* p = ours.pixels.data() + size_t(y) * pitch + size_t(x) * 4;
            for (int k = 0; k < 3; ++k) p[k] = uint8_t(std::min(255, p[k] + (x - start)));
        }
}

// `base`: what rounding and packing allow beside the gradient.
Comparison Compare(const Frame& ours, const std::vector<int>& ids, int32_t depth, int base) {
    const std::vector<uint8_t> mesa = MesaRender(ours.polygons);
    const int bytes = (depth + 1) / 8, pitch = (kW * bytes + 3) & ~3;
    Comparison c;
    int64_t edgeDiffers = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            int rgb[3];
            Unpack(ours.pixels.data() + size_t(y) * pitch + size_t(x) * bytes, depth, rgb);
            const uint8_t* m = mesa.data() + (size_t(y) * kW + size_t(x)) * 4;
            const auto differenceTo = [&](const uint8_t* m) {
                int worst = 0;
                for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(rgb[k] - m[2 - k]));
                return worst;
            };
            const int worst = differenceTo(m);
            const int id = ids[size_t(y) * kW + size_t(x)];
            if (id != 0 && !ours.polygons[size_t(id - 1)].affine) continue;
            const int gradient = id != 0 ? int(std::ceil(ours.polygons[size_t(id - 1)].slope)) : 0;
            bool interior = id != 0 && x > 0 && y > 0 && x + 1 < kW && y + 1 < kH;
            for (int dy = -1; interior && dy <= 1; ++dy)
                for (int dx = -1; interior && dx <= 1; ++dx)
                    interior = ids[size_t(y + dy) * kW + size_t(x + dx)] == id;
            if (interior)
                c.worstInterior = std::max(c.worstInterior, worst - gradient);
            else if (worst > base + gradient && (x == 0 || differenceTo(m - 4) > base + gradient) &&
                     (x + 1 == kW || differenceTo(m + 4) > base + gradient))
                ++edgeDiffers;
        }
    c.edgeShare = double(edgeDiffers) / double(kW * kH);
    return c;
}

struct GoldenCase {
    const char* name;
    SceneShading shading;
    uint32_t states;
    int32_t depth;
};

TEST(OSMesaGolden, InteriorPixelsMatchMesa) {
    const GoldenCase cases[] = {
        {"unshaded 32", SceneShading::Unshaded, 0, 32},
        {"flat 32", SceneShading::Flat, LRenderAPICLBK::kStateModulate, 32},
        {"gouraud 32", SceneShading::Gouraud, 0, 32},
        {"unshaded 24", SceneShading::Unshaded, 0, 24},
        {"flat 24", SceneShading::Flat, 0, 24},
        {"gouraud 24", SceneShading::Gouraud, LRenderAPICLBK::kStateModulate, 24},
        {"flat 16", SceneShading::Flat, 0, 16},
        {"gouraud 16", SceneShading::Gouraud, 0, 16},
    };
    for (const GoldenCase& g : cases) {
        const Frame frame = RenderWithRecording(g.shading, g.states, g.depth);
        ASSERT_FALSE(frame.polygons.empty()) << g.name;
        const int base = g.depth == 16 ? 8 : 2;
        const Comparison c = Compare(frame, IdRender(frame.polygons), g.depth, base);
        std::printf("%-12s worst interior difference beyond the gradient %d, edge pixels differing %.3f%%\n", g.name,
                    c.worstInterior, 100.0 * c.edgeShare);
        EXPECT_LE(c.worstInterior, base) << g.name;
        EXPECT_LT(c.edgeShare, 0.005) << g.name;
    }
}

TEST(OSMesaGolden, AColourStepOneUnitOffFails) {
    Frame frame = RenderWithRecording(SceneShading::Gouraud, 0, 32);
    const std::vector<int> ids = IdRender(frame.polygons);
    ASSERT_LE(Compare(frame, ids, 32, 2).worstInterior, 2);
    AddStepError(frame, ids);
    EXPECT_GT(Compare(frame, ids, 32, 2).worstInterior, 2);
}

}  // namespace
