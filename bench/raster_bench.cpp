// The software rasteriser at 640 x 480, 32 and 16 bits, on one core: the
// fill rate of screen-filling flat and Gouraud polygons with the depth test,
// small triangles (about 16 pixels, from projected vertices to pixels),
// whole fixture frames through the renderer's frame, textured perspective
// fills (entries 3 and 7, unshaded and modulated, depth test on), small
// textured triangles and 32 x 32 sprite blits (keyed, opaque and
// translucent). Beside each but the fixture frames, when built with
// OSMesa, Mesa's llvmpipe draws the same polygons (OpenGL 1.1, depth test,
// smooth colours or nearest texels; sprites without the depth test, with the
// alpha test and blending) on the calling thread (LP_NUM_THREADS=0), timed
// to glFinish.
#include "bench_timing.h"
#include "render/software_fixture.h"
#include "render/software_scene.h"

#include "engine3d/camera_view.h"
#include "engine3d/texture.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#ifdef TW_WITH_OSMESA
#include <GL/osmesa.h>
#include <GL/gl.h>
#endif

namespace {

// Screen size for every case; the fill rates count kW * kH = 307,200 pixels for each
// screen-filling quad drawn.
constexpr int kW = 640, kH = 480;

// A screen-space triangle: x and y in pixels, q the depth value of each vertex (the Mesa path
// passes it as window depth and keeps the larger, so a larger q is nearer), c each vertex's RGB.
struct Tri {
    float x[3], y[3], q[3];
    uint8_t c[3][3];
};

// Screen-filling quads (two triangles each) and small triangles, in screen
// space with q; the small ones come from camera-space points projected here.
std::vector<Tri> FullScreen(int count) {
    std::vector<Tri> out;
    for (int i = 0; i < count; ++i) {
        const float q = 0.01f + 0.00001f * float(i);  // each nearer: every pixel passes
        // The two triangles of a quad share the diagonal from (0, 0) to (kW, kH): this one covers
        // the upper right half and the next the lower left, so a quad covers the whole screen
        // once. For i = 19, q is 0.01019.
        out.push_back({{0, float(kW), float(kW)}, {0, 0, float(kH)}, {q, q, q}, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}});
        out.push_back({{0, float(kW), 0}, {0, float(kH), float(kH)}, {q, q, q}, {{255, 0, 0}, {0, 0, 255}, {255, 255, 0}}});
    }
    return out;
}

// Defer is overridden to answer 0 for any polygon; the benchmarks use this view only to project
// points, through its focal lengths, centre and far distance.
struct Camera : LCameraView {
    int32_t Defer(LPolygon*) override { return 0; }
};

// Vertices made one after another from the engine's pool (a vertex cannot
// live in a vector: its cold part follows it in the pool's slab).
class Vertices {
public:
    // Each point is made on its own and owned by a unique_ptr, so moving a Vertices (as
    // SmallTriangleVertices returns one) moves only the pointers: the points keep their addresses,
    // and polygons that hold them stay valid.
    explicit Vertices(size_t count) {
        for (size_t i = 0; i < count; ++i) m_made.emplace_back(new L3DPoint());
    }
    // No bounds check: i must be below the count given to the constructor.
    L3DPoint& operator[](size_t i) { return *m_made[i]; }
    template <class Each>
    void ForEach(Each each) {
        // Visits the points in the order they were made, which is triangle i's vertex k at index 3
        // * i + k.
        for (auto& p : m_made) each(*p);
    }

private:
    std::vector<std::unique_ptr<L3DPoint>> m_made;
};

// A fixed seed, so every run and both rasterisers draw the same triangles; triangle i uses points
// 3 * i to 3 * i + 2.
Vertices SmallTriangleVertices(int count) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> spread(-1.0f, 1.0f);
    Vertices points(size_t(count) * 3);
    for (int i = 0; i < count; ++i) {
        // Centres spread over [-300, 300) by [-220, 220) in camera space, at depths from 300 to
        // 700.
        const float cx = spread(random) * 300.0f, cy = spread(random) * 220.0f, z = 500.0f + 200.0f * spread(random);
        // About 16 pixels at focal 500: legs of 5.7 pixels at depth z.
        const float s = 5.7f * z / 500.0f;
        // A right-angled triangle at one depth, its legs along x and y.
        const float p[3][3] = {{cx, cy, z}, {cx + s, cy, z}, {cx, cy + s, z}};
        for (int k = 0; k < 3; ++k) {
            L3DPoint& v = points[size_t(i) * 3 + size_t(k)];
            for (int a = 0; a < 3; ++a) v.camera[a] = p[k][a];
            // Per-vertex colours give Gouraud shading something to blend: vertex 0 is (0, 200,
            // 255), vertex 1 (80, 200, 175), vertex 2 (160, 200, 95).
            v.Cold().colour[0] = uint8_t(80 * k), v.Cold().colour[1] = 200, v.Cold().colour[2] = uint8_t(255 - 80 * k);
        }
    }
    return points;
}

// Flat and Gouraud use the same span routine; only the owner flag handed to each HandPolygon
// differs. The polygons are built before the timing, so only the clear and the fills are timed.
double OursFill(int32_t depth, bool gouraud, int quads) {
    MemoryPresenter r;
    r.Setup(kW, kH, depth, 0);
    r.Begin();
    auto m = MakeMaterial(LMaterial::kFlat, 0x3060C0);
    const std::vector<Tri> tris = FullScreen(quads);
    std::vector<std::unique_ptr<HandPolygon>> polygons;
    for (const Tri& t : tris) {
        polygons.emplace_back(new HandPolygon(m.get(), gouraud ? uint32_t(LPolygon_Software::kOwnerGouraud) : 0u));
        for (int k = 0; k < 3; ++k) polygons.back()->Add(t.x[k], t.y[k], t.q[k], t.c[k][0], t.c[k][1], t.c[k][2], 128);
    }
    const SpanRoutine fill = SpanTableFor(depth)[kSpanSolid];
    const double seconds = bench::Best([&]() {
        // Cleared in each timed pass so that every pass starts from the same depth buffer; the
        // clear is timed along with the fills.
        r.ClearDepthBuffer();
        for (auto& p : polygons) fill(p->polygon.get());
    });
    // Mpixel/s: 20 quads are 6,144,000 pixels a pass, so a pass of 0.05 s gives 122.9.
    return double(quads) * kW * kH / seconds / 1e6;
}

// The timed pass projects all the points and then fills, so this measures the whole way from
// camera-space vertices to pixels; the result is millions of triangles a second (200,000 in 0.1 s
// gives 2.0).
double OursSmall(int32_t depth, int count) {
    MemoryPresenter r;
    r.Setup(kW, kH, depth, 0);
    r.Begin();
    Camera view;
    view.focalX = view.focalY = 500.0f;
    view.centreX = kW / 2.0f, view.centreY = kH / 2.0f;
    view.farDistance = 65536.0f;
    auto m = MakeMaterial(LMaterial::kFlat, 0x3060C0);
    Vertices points = SmallTriangleVertices(count);
    // One owner for every polygon, carrying the Gouraud flag, so all of them blend the vertex
    // colours.
    LPolygonOwner owner;
    owner.objectFlags = LPolygon_Software::kOwnerGouraud;
    // Declared after points and owner, so the polygons are destroyed first and never outlive the
    // vertices and owner they point at.
    std::vector<std::unique_ptr<LPolygon_Software>> polygons;
    for (int i = 0; i < count; ++i) {
        polygons.emplace_back(new LPolygon_Software(&owner, 3, nullptr));
        polygons.back()->material = m.get();
        for (int k = 0; k < 3; ++k) polygons.back()->AddPoint(&points[size_t(i) * 3 + size_t(k)]);
    }
    const SpanRoutine fill = SpanTableFor(depth)[kSpanSolid];
    const double seconds = bench::Best([&]() {
        r.ClearDepthBuffer();
        points.ForEach([&](L3DPoint& p) { p.ProjectFromCamera(view); });
        for (auto& p : polygons) fill(p.get());
    });
    return double(count) / seconds / 1e6;
}

// A whole fixture scene drawn through the target's RenderFrame with the depth buffer on; the
// result is frames a second, 200 frames divided by the pass's time.
double OursFrames(int32_t depth) {
    LAPI_Surface_Win32 driver;
    SoftwareScene scene;
    // Declared after scene and driver, so the target is destroyed before both, and the driver it
    // was given outlives it.
    std::unique_ptr<MemoryPresenter> target(new MemoryPresenter(nullptr, &driver));
    scene.Open(target.get());
    target->world = scene.world.get();
    target->Setup(kW, kH, depth, 0);
    // Assigned, not combined: the depth buffer is the only flag the target carries.
    target->flags = LRenderAPICLBK::kDepthBuffer;
    scene.world->SetColourDepth(depth);
    target->SetCamera(scene.MakeCamera());
    scene.Build(SceneShading::Gouraud);
    const int frames = 200;
    const double seconds = bench::Best([&]() {
        for (int i = 0; i < frames; ++i) target->RenderFrame();
    });
    target->DetachCamera();
    scene.Close();
    return frames / seconds;
}

// Screen-filling perspective planes: q falls from left to right, texel
// coordinates run over `repeats` copies of a 256 x 256 texture.
struct TexTri {
    // Screen position, depth value q, and u, v in texels of the 256 x 256 texture, not in the
    // range 0 to 1.
    float x[3], y[3], q[3], u[3], v[3];
};

// q is 0.02 on the left edge and 0.01 on the right, so the plane recedes to the right; each later
// quad adds 0.00001 and is nearer. With 4 repeats, u and v run to e = 1024, four copies across and
// down.
std::vector<TexTri> TexturedPlanes(int count, float repeats) {
    std::vector<TexTri> out;
    const float e = 256.0f * repeats;
    for (int i = 0; i < count; ++i) {
        const float n = 0.00001f * float(i), l = 0.02f + n, r = 0.01f + n;
        out.push_back({{0, float(kW), float(kW)}, {0, 0, float(kH)}, {l, r, r}, {0, e, e}, {0, 0, e}});
        out.push_back({{0, float(kW), 0}, {0, float(kH), float(kH)}, {l, r, l}, {0, e, 0}, {0, e, e}});
    }
    return out;
}

// A size x size texture of random bytes at the given depth; GetPitch() * size bytes are filled,
// the rows as laid out in the texture.
std::unique_ptr<LTexture> BenchTexture(int32_t depth, int32_t size) {
    std::unique_ptr<LTexture> t(new LTexture(nullptr, "t", nullptr));
    t->BindCamera(nullptr, size, size, depth);
    std::mt19937 random(3);
    for (int32_t i = 0; i < t->GetPitch() * size; ++i) t->GetPixels()[i] = uint8_t(random());
    return t;
}

// entry picks the span routine straight from the depth's table; entry 7 draws the planes with four
// repeats of the texture and entry 3 with one. Modulated runs set the presenter's modulate state
// and mark the polygons flat.
double OursTextured(int32_t depth, int32_t entry, bool modulate, int quads) {
    MemoryPresenter r;
    r.Setup(kW, kH, depth, 0);
    r.states = modulate ? uint32_t(LRenderAPICLBK::kStateModulate) : 0u;
    r.Begin();
    auto texture = BenchTexture(depth, 256);
    auto m = MakeMaterial(LMaterial::kMapped, 0x808080);
    m->SetTexture(0, texture.get());
    const std::vector<TexTri> tris = TexturedPlanes(quads, entry >= 7 ? 4.0f : 1.0f);
    std::vector<std::unique_ptr<HandPolygon>> polygons;
    for (const TexTri& t : tris) {
        polygons.emplace_back(new HandPolygon(m.get(), modulate ? uint32_t(LPolygon_Software::kOwnerFlat) : 0u));
        for (int k = 0; k < 3; ++k) {
            polygons.back()->Add(t.x[k], t.y[k], t.q[k]);
            polygons.back()->polygon->SetUV(k, t.u[k], t.v[k]);
        }
        LPolygon_Software& p = *polygons.back()->polygon;
        // Texel scale and offset are set by hand here; OursSmallTextured calls ComputeTexCoords
        // instead.
        p.texelScale[0] = p.texelScale[1] = 1.0f;
        p.texelOffset[0] = p.texelOffset[1] = 0.0f;
        // The same colour MesaTextured passes to glColor3ub, so both sides modulate by one colour.
        p.litColour[0] = 200, p.litColour[1] = 180, p.litColour[2] = 160;
    }
    const SpanRoutine fill = SpanTableFor(depth)[entry];
    const double seconds = bench::Best([&]() {
        r.ClearDepthBuffer();
        for (auto& p : polygons) fill(p->polygon.get());
    });
    return double(quads) * kW * kH / seconds / 1e6;
}

// Small textured triangles through entry 3 with a 64 x 64 texture, unshaded (the owner has no
// flags), projection timed as in OursSmall; UVs from 0.1 to 0.9, the same that MesaSmallTextured
// gives GL.
double OursSmallTextured(int32_t depth, int count) {
    MemoryPresenter r;
    r.Setup(kW, kH, depth, 0);
    r.Begin();
    Camera view;
    view.focalX = view.focalY = 500.0f;
    view.centreX = kW / 2.0f, view.centreY = kH / 2.0f;
    view.farDistance = 65536.0f;
    auto texture = BenchTexture(depth, 64);
    auto m = MakeMaterial(LMaterial::kMapped, 0x808080);
    m->SetTexture(0, texture.get());
    Vertices points = SmallTriangleVertices(count);
    LPolygonOwner owner;
    std::vector<std::unique_ptr<LPolygon_Software>> polygons;
    for (int i = 0; i < count; ++i) {
        polygons.emplace_back(new LPolygon_Software(&owner, 3, nullptr));
        LPolygon_Software& p = *polygons.back();
        p.material = m.get();
        for (int k = 0; k < 3; ++k) p.AddPoint(&points[size_t(i) * 3 + size_t(k)]);
        p.SetUV(0, 0.1f, 0.1f), p.SetUV(1, 0.9f, 0.1f), p.SetUV(2, 0.1f, 0.9f);
        p.ComputeTexCoords();
    }
    const SpanRoutine fill = SpanTableFor(depth)[3];
    const double seconds = bench::Best([&]() {
        r.ClearDepthBuffer();
        points.ForEach([&](L3DPoint& p) { p.ProjectFromCamera(view); });
        for (auto& p : polygons) fill(p.get());
    });
    return double(count) / seconds / 1e6;
}

// 32 x 32 sprites over the screen through the blits, keyed.
double OursSprites(int32_t depth, bool translucent) {
    LAPI_Surface_Win32 driver;
    MemoryPresenter r(nullptr, &driver);
    r.Setup(kW, kH, depth, 0);
    r.Begin();
    auto texture = BenchTexture(depth, 32);
    texture->SetTransparentColor(1, 0x00FF00FF);
    LPolygon_Software& p = *r.spritePolygon;
    r.spriteMaterial->SetTexture(0, texture.get());
    r.spriteMaterial->flags = LMaterial::kMapped;
    r.spriteMaterial->transparency = translucent ? 128 : 255;
    const int count = 300;
    const double seconds = bench::Best([&]() {
        for (int i = 0; i < count; ++i) {
            // The positions stay on screen: x is at most 607 and the sprite ends by pixel 639. For
            // i = 20, x = 740 % 608 = 132 and y = 460 % 448 = 12.
            const float x = float((i * 37) % (kW - 32)), y = float((i * 23) % (kH - 32));
            // Corners from the top left, going clockwise, each with texel coordinates from 0 to
            // 32.
            const float c[4][4] = {{x, y, 0, 0}, {x + 32, y, 32, 0}, {x + 32, y + 32, 32, 32}, {x, y + 32, 0, 32}};
            for (int k = 0; k < 4; ++k) {
                p.points[k]->screenX = c[k][0], p.points[k]->screenY = c[k][1];
                p.SetUV(k, c[k][2], c[k][3]);
            }
            if (depth == 32)
                translucent ? p.BlitTextureKeyedBlend32() : p.BlitTextureKeyed32();
            else
                translucent ? p.BlitTextureKeyedBlend16() : p.BlitTextureKeyed16(16);
        }
    });
    // The texture is taken off the sprite material before the texture, declared after the
    // presenter, is destroyed on return, so the material is not left holding it.
    r.spriteMaterial->SetTexture(0, nullptr);
    // 300 sprites of 1,024 pixels are 307,200 pixels a pass, the same as one screen-filling quad.
    return double(count) * 32 * 32 / seconds / 1e6;
}

#ifdef TW_WITH_OSMESA
// A Mesa context drawing into memory; the environment is set before the context is made, choosing
// llvmpipe on the calling thread. The buffer has 4 bytes a pixel, enough for both formats.
struct Mesa {
    OSMesaContext context = nullptr;
    std::vector<uint8_t> buffer;
    explicit Mesa(int32_t depth) {
        setenv("GALLIUM_DRIVER", "llvmpipe", 1);
        setenv("LP_NUM_THREADS", "0", 1);
        buffer.resize(size_t(kW) * kH * 4);
        if (depth == 16) {
            // A 24-bit depth buffer, no stencil or accumulation buffer, no shared context.
            context = OSMesaCreateContextExt(OSMESA_RGB_565, 24, 0, 0, nullptr);
            OSMesaMakeCurrent(context, buffer.data(), GL_UNSIGNED_SHORT_5_6_5, kW, kH);
        } else {
            context = OSMesaCreateContextExt(OSMESA_BGRA, 24, 0, 0, nullptr);
            OSMesaMakeCurrent(context, buffer.data(), GL_UNSIGNED_BYTE, kW, kH);
        }
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // y runs down from the top, matching the engine's screen coordinates.
        glOrtho(0, kW, kH, 0, 0, -1);  // window depth = q
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_DEPTH_TEST);
        // With depth cleared to 0 and the GL_GEQUAL test, the first polygon over a pixel always
        // passes, and a later one passes when its q is not smaller, as the rising q of the quads
        // makes them.
        glDepthFunc(GL_GEQUAL);
        glClearDepth(0.0);
    }
    ~Mesa() {
        if (context) OSMesaDestroyContext(context);
    }
    // All the triangles go in one glBegin / glEnd; glFinish waits until they are drawn, so the
    // time includes the rasterising and not just the queuing.
    void Draw(const std::vector<Tri>& tris, bool smooth) {
        // In flat mode GL colours each triangle with its last vertex's colour.
        glShadeModel(smooth ? GL_SMOOTH : GL_FLAT);
        glClear(GL_DEPTH_BUFFER_BIT);
        glBegin(GL_TRIANGLES);
        for (const Tri& t : tris)
            for (int k = 0; k < 3; ++k) {
                glColor3ub(t.c[k][0], t.c[k][1], t.c[k][2]);
                // Each vertex is shifted half a pixel, as in every Mesa path here, against GL's
                // sampling at pixel centres.
                glVertex3f(t.x[k] + 0.5f, t.y[k] + 0.5f, t.q[k]);
            }
        glEnd();
        glFinish();
    }
};

// A random nearest-filtered texture of `size` texels each way, bound.
GLuint MesaTexture(int32_t depth, int32_t size, GLint wrap) {
    // Four bytes of RGBA for each texel.
    std::vector<uint8_t> texels(size_t(size) * size * 4);
    std::mt19937 random(3);
    // Opaque texels: like the engine's random ones, none is the key.
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = i % 4 == 3 ? 255 : uint8_t(random());
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // A 16-bit texel format in the 16-bit case, so the texture's storage matches the depth being
    // compared.
    glTexImage2D(GL_TEXTURE_2D, 0, depth == 16 ? GL_RGB5_A1 : GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // Texturing stays enabled for the rest of the context's life.
    glEnable(GL_TEXTURE_2D);
    return name;
}

// The small triangles textured (perspective, nearest, replace), as the
// engine's entry 3 draws them.
double MesaSmallTextured(int32_t depth, int count) {
    Mesa mesa(depth);
    const GLuint name = MesaTexture(depth, 64, GL_CLAMP);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    Camera view;
    view.focalX = view.focalY = 500.0f;
    view.centreX = kW / 2.0f, view.centreY = kH / 2.0f;
    Vertices points = SmallTriangleVertices(count);
    const float uv[3][2] = {{0.1f, 0.1f}, {0.9f, 0.1f}, {0.1f, 0.9f}};
    const double seconds = bench::Best([&]() {
        points.ForEach([&](L3DPoint& p) { p.ProjectFromCamera(view); });
        glClear(GL_DEPTH_BUFFER_BIT);
        glBegin(GL_TRIANGLES);
        for (int i = 0; i < count; ++i)
            for (int k = 0; k < 3; ++k) {
                const L3DPoint& p = points[size_t(i) * 3 + size_t(k)];
                const float q = p.inverseDepth;
                // Texture coordinates multiplied by q with q as the fourth coordinate, so GL
                // divides per pixel and the mapping is perspective-correct.
                glTexCoord4f(uv[k][0] * q, uv[k][1] * q, 0, q);
                glVertex3f(p.screenX + 0.5f, p.screenY + 0.5f, q);
            }
        glEnd();
        glFinish();
    });
    // Deleted while the context made by mesa still exists; mesa is destroyed on return.
    glDeleteTextures(1, &name);
    return double(count) / seconds / 1e6;
}

// The same 32 x 32 sprites: textured quads, no depth test, the alpha test
// for the key, blended at half alpha when translucent.
double MesaSprites(int32_t depth, bool translucent) {
    Mesa mesa(depth);
    // Texture coordinates run from 0 to 1 here, where the engine's sprites give 0 to 32 texels.
    const GLuint name = MesaTexture(depth, 32, GL_REPEAT);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_ALPHA_TEST);
    // Texels of zero alpha are dropped, standing for the key; the texture's texels are all opaque,
    // so none is dropped, but the test is paid for each pixel.
    glAlphaFunc(GL_GREATER, 0.0f);
    if (translucent) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    // Modulating by white leaves the texel colours as they are and scales alpha by 128 / 255,
    // about half, for the blend.
    glColor4ub(255, 255, 255, translucent ? 128 : 255);
    const int count = 300;
    const double seconds = bench::Best([&]() {
        glBegin(GL_QUADS);
        for (int i = 0; i < count; ++i) {
            const float x = float((i * 37) % (kW - 32)), y = float((i * 23) % (kH - 32));
            glTexCoord2f(0, 0), glVertex2f(x + 0.5f, y + 0.5f);
            glTexCoord2f(1, 0), glVertex2f(x + 32.5f, y + 0.5f);
            glTexCoord2f(1, 1), glVertex2f(x + 32.5f, y + 32.5f);
            glTexCoord2f(0, 1), glVertex2f(x + 0.5f, y + 32.5f);
        }
        glEnd();
        glFinish();
    });
    glDeleteTextures(1, &name);
    return double(count) * 32 * 32 / seconds / 1e6;
}

// The same planes with a texture: u·q and v·q per vertex so that GL
// divides per pixel, nearest texels, modulated by the colour.
double MesaTextured(int32_t depth, bool tiled, bool modulate, int quads) {
    Mesa mesa(depth);
    const int32_t size = 256;
    // Tiled planes run to 4 in texture coordinates and repeat; untiled ones stop at 1 and clamp.
    const GLuint name = MesaTexture(depth, size, tiled ? GL_REPEAT : GL_CLAMP);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, modulate ? GL_MODULATE : GL_REPLACE);
    const std::vector<TexTri> tris = TexturedPlanes(quads, tiled ? 4.0f : 1.0f);
    const double seconds = bench::Best([&]() {
        glClear(GL_DEPTH_BUFFER_BIT);
        // In replace mode this colour is ignored.
        glColor3ub(200, 180, 160);
        glBegin(GL_TRIANGLES);
        for (const TexTri& t : tris)
            for (int k = 0; k < 3; ++k) {
                const float q = t.q[k];
                // Dividing by size turns texels into the range GL expects: u = 1024 with four
                // repeats gives s = 4q, and GL divides it back by q per pixel.
                glTexCoord4f(t.u[k] * q / size, t.v[k] * q / size, 0, q);
                glVertex3f(t.x[k] + 0.5f, t.y[k] + 0.5f, q);
            }
        glEnd();
        glFinish();
    });
    glDeleteTextures(1, &name);
    return double(quads) * kW * kH / seconds / 1e6;
}

// The same triangles as OursFill, smooth-shaded when gouraud is set.
double MesaFill(int32_t depth, bool gouraud, int quads) {
    Mesa mesa(depth);
    const std::vector<Tri> tris = FullScreen(quads);
    const double seconds = bench::Best([&]() { mesa.Draw(tris, gouraud); });
    return double(quads) * kW * kH / seconds / 1e6;
}

// Only a 32-bit context; main calls this only for 32 bits, so the 16-bit row prints no reference.
double MesaSmall(int count) {
    Mesa mesa(32);
    Camera view;
    view.focalX = view.focalY = 500.0f;
    view.centreX = kW / 2.0f, view.centreY = kH / 2.0f;
    Vertices points = SmallTriangleVertices(count);
    // Allocated once, before the timing; each pass projects and copies the vertices into it, so
    // both are timed, as projection is in OursSmall.
    std::vector<Tri> tris(static_cast<size_t>(count));
    const double seconds = bench::Best([&]() {
        points.ForEach([&](L3DPoint& p) { p.ProjectFromCamera(view); });
        for (int i = 0; i < count; ++i)
            for (int k = 0; k < 3; ++k) {
                const L3DPoint& p = points[size_t(i) * 3 + size_t(k)];
                Tri& t = tris[size_t(i)];
                t.x[k] = p.screenX, t.y[k] = p.screenY, t.q[k] = p.inverseDepth;
                for (int c = 0; c < 3; ++c) t.c[k][c] = p.Cold().colour[c];
            }
        mesa.Draw(tris, true);
    });
    return double(count) / seconds / 1e6;
}
#endif

// The ratio is ours over llvmpipe, so above 1 the engine is faster; a mesa of 0 means no reference
// and prints dashes.
void Row(const char* name, const char* unit, double ours, double mesa) {
    if (mesa > 0)
        std::printf("%-34s %10.1f %10.1f %8.2f  %s\n", name, ours, mesa, ours / mesa, unit);
    else
        std::printf("%-34s %10.1f %10s %8s  %s\n", name, ours, "-", "-", unit);
}

}  // namespace

int main() {
    std::printf("%-34s %10s %10s %8s\n", "case (640 x 480, one core)", "ours", "llvmpipe", "ratio");
    // Each depth runs the same rows: fills of 20 quads, 200,000 small triangles, fixture frames,
    // textured planes of 10 quads, small textured triangles and sprites.
    for (int32_t depth : {32, 16}) {
        char name[64];
        for (bool gouraud : {false, true}) {
            double mesa = 0;
#ifdef TW_WITH_OSMESA
            mesa = MesaFill(depth, gouraud, 20);
#endif
            std::snprintf(name, sizeof name, "%d-bit %s fill", depth, gouraud ? "Gouraud" : "flat");
            Row(name, "Mpixel/s", OursFill(depth, gouraud, 20), mesa);
        }
        double mesa = 0;
#ifdef TW_WITH_OSMESA
        if (depth == 32) mesa = MesaSmall(200000);
#endif
        std::snprintf(name, sizeof name, "%d-bit small triangles", depth);
        Row(name, "M triangles/s", OursSmall(depth, 200000), mesa);
        std::snprintf(name, sizeof name, "%d-bit fixture frames", depth);
        // The fixture frames have no Mesa counterpart.
        Row(name, "frames/s", OursFrames(depth), 0);
        for (int32_t entry : {3, 7})
            for (bool modulate : {false, true}) {
                double gl = 0;
#ifdef TW_WITH_OSMESA
                // Entry 7 is the tiled case, as OursTextured uses four repeats for entries of 7
                // and up.
                gl = MesaTextured(depth, entry == 7, modulate, 10);
#endif
                std::snprintf(name, sizeof name, "%d-bit entry %d %s", depth, entry, modulate ? "modulate" : "unshaded");
                Row(name, "Mpixel/s", OursTextured(depth, entry, modulate, 10), gl);
            }
        mesa = 0;
#ifdef TW_WITH_OSMESA
        mesa = MesaSmallTextured(depth, 200000);
#endif
        std::snprintf(name, sizeof name, "%d-bit small textured triangles", depth);
        Row(name, "M triangles/s", OursSmallTextured(depth, 200000), mesa);
        for (bool translucent : {false, true}) {
            mesa = 0;
#ifdef TW_WITH_OSMESA
            mesa = MesaSprites(depth, translucent);
#endif
            std::snprintf(name, sizeof name, "%d-bit 32x32 keyed sprites %s", depth, translucent ? "blend" : "opaque");
            Row(name, "Mpixel/s", OursSprites(depth, translucent), mesa);
        }
    }
    return 0;
}
