#pragma once
// LRenderAPI_OpenGL: the render target of the OpenGL 1.1 driver. The engine
// transforms, lights, clips and projects every vertex itself; OpenGL gets
// them in window pixels through an orthographic projection (y down, a
// depth affine in inverse depth as z: device_depth.h) and only rasterises,
// blends, fogs and depth-tests.
// Every OpenGL, WGL and GLU call goes through the loader (gl_loader.h); none
// is made while the library is not loaded (Init then answers 29).
//
// All OpenGL renderers of one world share its rendering context
// (L3DWorld::glContext): each renderer counts itself in glContextUsers once,
// from construction to destruction, and the context is deleted when the
// last one goes; a SetMode makes a new context only for its sole user.
//
// Inside a frame one primitive batch is open; the polygons' state set-ups
// end it with glEnd before a change and open the next (drawKind,
// currentColour, batchSize are the cache that lets runs of triangles of one
// colour share a GL_TRIANGLES batch).
//
// Return codes besides the render interface's: 27 SetPixelFormat failed
// (a window keeps its first format), 28 no pixel format, 29 no context.
#include "engine3d/point.h"
#include "render/device_depth.h"
#include "render/opengl/os_gl_window.h"
#include "render/render_api.h"

#include <cstdint>

class LTexture;
class LTexture_OpenGL;

class LRenderAPI_OpenGL : public LRenderAPICLBK {
public:
    enum : int32_t { kFontListBase = 1000 };
    enum : int32_t { kDrawNothing = 0, kDrawOutline = 2, kDrawColour = 4, kDrawTexture = 8 };
    enum : int32_t { kShadeUnlit = -1, kShadeGouraud = 0x10, kShadeLambert = 0x20 };

    static LOpenGLSystem system;

    LRenderAPI_OpenGL(L3DWorld* world, LAPICLBK* driver);
    ~LRenderAPI_OpenGL() override;

    int32_t SetMode(int32_t flags, int32_t width, int32_t height, int32_t depth) override;
    void RenderFrame() override;
    void BeginFrame() override;
    int32_t QueryCapability(uint32_t bit) override;
    void EnableState(uint32_t bit) override;
    void DisableState(uint32_t bit) override;
    int32_t Init() override;
    virtual LRenderAPI_OpenGL* GetActiveRenderer();
    // Finishes the frame, draws the statistics text (flag 8), swaps.
    virtual void PresentFrame(void* dc);

    // The scene drawing inside a frame (opengl_scene.cpp).
    void DrawScene(LCacheMaterial* cache, LCameraView* camera, LPolygonOwner* object) override;
    LCacheVertexArray* BuildCacheVertexArray(LCacheMaterial* cache) override;
    void DrawBackground(L3DCamera* camera, LSprite* sprite) override;
    void DrawSprite(L3DCamera* camera, LSprite* sprite) override;
    void BeginPass1() override;
    void BeginPass2() override;
    void EndPasses() override;

    // The set-ups the polygons call on the active renderer.
    void SetOutlineState(uint32_t colour);
    void SetColourState(int32_t count, uint32_t colour, int32_t shading, int32_t additive, int32_t opacity);
    void SetTextureState(int32_t count, LTexture* texture, int32_t shading, int32_t additive, int32_t opacity);
    void ResetStateCache();
    // Uploads the texture when it has no image yet, binds it (name 0 for a
    // texture that is not the driver's or has no name) and gives it the
    // filters the render states ask for when it has others.
    // Wrapped, or clamped at the edges for a polygon whose texels the
    // engine reads clamped.
    void BindTexture(LTexture* texture, bool clamp = false);
    // Textured vertices of one planar polygon: screen x, y, depth z, the w
    // sent, and s, t, q that are affine over the screen (s r, t r, r for a
    // projected vertex; u, v, 1 for a screen quad), with the colour that
    // precedes each vertex when `coloured`. OpenGL samples a pixel at its
    // centre, the engine at its corner: the pairs move back by half a pixel
    // along their screen gradient so that both read the same texel.
    // `z` is sent as it is (see ClipZ) and `fog` is the vertex's fog
    // coordinate (see FogCoordinate).
    struct TexturedVertex {
        float x, y, z, w, s, t, q, fog;
        uint8_t rgba[4];
    };
    static void SendTexturedPolygon(const TexturedVertex* v, int32_t n, bool coloured);
    // A projected vertex (depth fraction f, inverse depth r) with its OpenGL
    // pair (s, t), its depth moved `lift` towards the viewer.
    static TexturedVertex Projected(float x, float y, float f, float r, float lift, float s, float t);

    // How this frame's projected vertices reach OpenGL: their depth and what
    // the fog reads. OpenGL's fog reads the vertex z unless each vertex
    // gives a fog coordinate, and the fog range is one of depth fractions:
    // under fog each vertex gives its depth fraction as its fog coordinate,
    // or, where the context offers none, as its z (the depth then stays
    // the depth fraction, so the fog reads what it always read).
    // The depth fraction is the vertex's depth over the bound camera's far
    // distance, the view it was projected under.
    struct VertexDepth {
        LDeviceDepth depth = DeviceDepthOf(nullptr);
        float farDistance = LDefaultCameraView().farDistance;
        bool fogCoordinates = false;
        bool fractionAsZ = false;
    };
    static VertexDepth vertexDepth;
    // The z of a projected vertex (depth fraction f, inverse depth r) sent
    // with w = 1 - r, which divides it: the device depth, lifted by `lift`.
    static float ClipZ(float f, float r, float lift);
    // The depth fraction of a vertex projected this frame.
    static float DepthFraction(const L3DPoint* p) { return p->DepthFraction(vertexDepth.farDistance); }
    // Gives the next vertex its fog coordinate when the fog reads one.
    static void FogCoordinate(float f);
    // Releases the world's textures, the context when this is its sole
    // user, and a held device context.
    void ReleaseContext();
    // Before the world goes: releases the context as the destructor would
    // and forgets the world.
    void LeaveWorld();
    // The vertex as OpenGL gets it: (x w, y w, z, w) with w = 1 - r, which
    // after the division by w lands on the projected pixel (x, y).
    static void SendVertex(const L3DPoint* p);

    void* deviceContext = nullptr;
    int32_t drawKind = kDrawNothing;
    LTexture* boundTexture = nullptr;
    uint32_t currentColour = 0xFFFFFFFFu;
    int32_t batchSize = 3;
    int32_t initResult = 29;
    int32_t inPasses = 0;
    int32_t savedStyle = -1;
    int32_t savedRect[4] = {0, 0, 0, 0};
    // The filters the render states ask for (0: OpenGL's defaults). OpenGL
    // keeps filters per texture object, so each bind applies them.
    int32_t wantedMinFilter = 0, wantedMagFilter = 0;
    // Set by a polygon for its next SetTextureState: its texels clamped.
    bool polygonClamp = false;
    // The context clamps at the edge texels (GL_CLAMP_TO_EDGE), so clamped
    // reading holds under a linear filter too.
    bool edgeClamp = false;

private:
    void Project();
    void ApplyCulling();
    // The batch of one material's triangles in one of three shadings.
    void DrawBatchTriangles(LCacheMaterial* cache, LPolygonOwner* object, int32_t layer, int32_t opacity,
                            const float* colourScale);
    void DrawSpriteCorners(LSprite* sprite, bool textured);
    // A sprite's untextured batch (colour or outline): a new fan, filled or
    // as lines.
    void OpenUntexturedFan(int32_t kind, uint32_t polygonMode);
    void SetUpSpriteTexture(LTexture* texture, int32_t opacity, bool keyTest);
    void ApplyDepthTest();
    void ApplyFilter(uint32_t bit, bool on);
    // The full-screen switch of SetMode; 0 or 33.
    int32_t ChangeToFullScreen(bool fromWindow);
    void RestoreWindow();
    void ReloadTextures();
    bool m_counted = false;
};

// The renderer that last ran Init or RenderFrame; null after it is gone.
LRenderAPI_OpenGL* ActiveOpenGL();
