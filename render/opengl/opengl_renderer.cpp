/*
 * Runs an OpenGL renderer over a window: it creates or shares the world's rendering context,
 * switches display modes, draws frames and keeps the render-state cache that the polygons' set-ups
 * use. Each renderer counts itself once in the world's glContextUsers, so ReleaseContext deletes
 * the shared context only for its last user. Init chooses and sets the pixel format, creates the
 * context when the world has none and loads the font lists and entries. RenderFrame then makes the
 * context current on a fresh device context, restores the projection, culling and depth test, and
 * opens one GL_TRIANGLES batch. The set-ups end that batch and open the next only when the drawing
 * kind or colour changes.
 */
#include "render/opengl/opengl_renderer.h"

#include "engine3d/camera.h"
#include "engine3d/material.h"
#include "engine3d/os_lock.h"
#include "engine3d/point.h"
#include "engine3d/texture_list.h"
#include "engine3d/world.h"
#include "render/driver.h"
#include "render/opengl/gl_enums.h"
#include "render/opengl/gl_features.h"
#include "render/opengl/gl_loader.h"
#include "render/opengl/opengl_polygon.h"
#include "render/software/software_renderer.h"

#include <cstring>

using namespace tw_gl;

namespace {

// Set by Init and RenderFrame and cleared by the destructor of the renderer it points to; polygons
// reach the renderer through ActiveOpenGL.
LRenderAPI_OpenGL* g_active = nullptr;

constexpr int32_t kPopupStyle = int32_t(0x86000000u);  // WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN
constexpr uint32_t kShowNoZOrder = 0x44;               // SWP_SHOWWINDOW | SWP_NOZORDER
constexpr uint32_t kNoZOrder = 0x4;                    // SWP_NOZORDER
// Maps a colour byte onto OpenGL's 0..1 range, e.g. 128 becomes about 0.502.
constexpr float kByteToUnit = 1.0f / 255.0f;

// The filter states: each switches the others off first.
constexpr uint32_t kStateReload = 0x1000, kStateBilinear = 0x2000, kStateMipmap = 0x4000, kStatePoint = 0x8000,
                   kStateMipmapAlias = 0x400;

}  // namespace

LRenderAPI_OpenGL* ActiveOpenGL() { return g_active; }

LOpenGLSystem LRenderAPI_OpenGL::system = kOsOpenGLSystem;

// m_counted records the single count, so LeaveWorld and the destructor together decrement it at
// most once.
LRenderAPI_OpenGL::LRenderAPI_OpenGL(L3DWorld* world, LAPICLBK* driver) : LRenderAPICLBK(world, driver) {
    probeDesktop = 1;
    if (world) {
        ++world->glContextUsers;
        m_counted = true;
    }
}

LRenderAPI_OpenGL::~LRenderAPI_OpenGL() {
    LeaveWorld();
    // The same call SetMode makes when it leaves full screen for a window.
    if (flags & kFullScreen) system.changeDisplaySettings(nullptr);
    window = nullptr;
    if (g_active == this) g_active = nullptr;
}

// Clearing m_counted and world lets the destructor call this again without a second decrement;
// initResult 29 makes RenderFrame return early.
void LRenderAPI_OpenGL::LeaveWorld() {
    ReleaseContext();
    if (world && m_counted) --world->glContextUsers;
    m_counted = false;
    initResult = 29;
    world = nullptr;
}

LRenderAPI_OpenGL* LRenderAPI_OpenGL::GetActiveRenderer() { return g_active; }

LRenderAPI_OpenGL::VertexDepth LRenderAPI_OpenGL::vertexDepth;

float LRenderAPI_OpenGL::ClipZ(float f, float r, float lift) {
    // Under fog without fog coordinates the z carries the depth fraction, which is what the fog
    // reads.
    if (vertexDepth.fractionAsZ) return f - lift;
    // Multiplied by w = 1 - r so the division by w leaves the device depth: At(r) 0.6 and r 0.5
    // send z 0.3 with w 0.5, which divides back to 0.6.
    return (vertexDepth.depth.At(r) - lift) * (1.0f - r);
}

void LRenderAPI_OpenGL::FogCoordinate(float f) {
    // Without this call OpenGL's fog reads the vertex z.
    if (vertexDepth.fogCoordinates && glFogCoordf) glFogCoordf(f);
}

void LRenderAPI_OpenGL::SendVertex(const L3DPoint* p) {
    // Worked example: screenX 100 with r 0.2 gives w 0.8 and sends x 80, which divides back to
    // pixel 100.
    const float w = 1.0f - p->inverseDepth;
    // Set before glVertex4f because immediate mode gives the current fog coordinate to the next
    // vertex.
    FogCoordinate(DepthFraction(p));
    glVertex4f(p->screenX * w, p->screenY * w, ClipZ(DepthFraction(p), p->inverseDepth, 0.0f), w);
}

void LRenderAPI_OpenGL::ReloadTextures() {
    SetTextureDepth(depth);
    if (world) world->GetTextureList().ReloadAll();
}

void LRenderAPI_OpenGL::ReleaseContext() {
    if (world) {
        // Every call releases the world's textures, even when other renderers still share the
        // context.
        world->GetTextureList().ReleaseAll();
        // Only the context's last user deletes it.
        if (world->glContext && world->glContextUsers <= 1 && OpenGLModule()) {
            // The font lists are deleted before the context stops being current, while the calls
            // can still reach it.
            glDeleteLists(kFontListBase, 256);
            wglMakeCurrent(nullptr, nullptr);
            wglDeleteContext(world->glContext);
            world->glContext = nullptr;
        }
    }
    // A held device context is forgotten only when releaseDC reports success.
    if (deviceContext && system.releaseDC(window, deviceContext)) deviceContext = nullptr;
}

// Window pixels, y down, the vertex z as depth.
void LRenderAPI_OpenGL::Project() {
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);
    glViewport(0, 0, width, height);
    glClearDepth(1.0);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom height and top 0 put row 0 at the top. Near 1 and far -1 make the normalized z equal
    // the sent z / w, so 0.6 stays 0.6 before glDepthRange maps it.
    glOrtho(0.0, double(width), double(height), 0.0, 1.0, -1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// The engine's front faces (normal towards the camera) reach the window
// clockwise once glOrtho has turned y upwards: OpenGL's own front-face
// setting (counter-clockwise) would cull exactly the visible polygons.
void LRenderAPI_OpenGL::ApplyCulling() {
    if (world && world->GetDoubleSided()) {
        glDisable(GL_CULL_FACE);
    } else {
        glFrontFace(GL_CW);
        glEnable(GL_CULL_FACE);
    }
}

void LRenderAPI_OpenGL::ApplyDepthTest() {
    // Maps normalized depth -1..1 onto the window depth range 0.01..1.
    glDepthRange(double(0.01f), 1.0);
    if (flags & kDepthBuffer) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
    } else {
        // GL_ALWAYS makes the set-ups that re-enable the depth test, such as SetColourState, still
        // pass every fragment when there is no depth buffer.
        glDepthFunc(GL_ALWAYS);
        glDisable(GL_DEPTH_TEST);
    }
}

int32_t LRenderAPI_OpenGL::Init() {
    initResult = 29;
    // Set before any check, so even a failed Init becomes the active renderer.
    g_active = this;
    // A default camera's depths and no fog until a frame of this one says.
    vertexDepth = VertexDepth{};
    // Nothing of OpenGL may run without the library.
    if (!OpenGLModule() || !world) return initResult;
    if (!deviceContext) deviceContext = system.getDC(window);
    const auto dropDC = [this]() {
        system.releaseDC(window, deviceContext);
        deviceContext = nullptr;
    };
    int32_t colourBits = depth;
    int32_t format = deviceContext ? system.choosePixelFormat(deviceContext, colourBits, depth) : 0;
    // When the depth given as colour bits finds no format, one retry asks for 32 colour bits.
    if (!format && deviceContext) {
        colourBits = 32;
        format = system.choosePixelFormat(deviceContext, colourBits, depth);
    }
    if (!format) {
        if (deviceContext) dropDC();
        return 28;
    }
    if (!system.setPixelFormat(deviceContext, format, colourBits, depth)) {
        dropDC();
        return 27;
    }
    system.describePixelFormat(deviceContext, format);
    // A second renderer of the same world reuses the existing context and does not load the font
    // lists again.
    if (!world->glContext) {
        world->glContext = wglCreateContext(deviceContext);
        if (world->glContext) {
            wglMakeCurrent(deviceContext, world->glContext);
            // 256 glyph lists at kFontListBase. PresentFrame's glCallLists turns each byte of text
            // into list base + byte.
            wglUseFontBitmapsA(deviceContext, 0, 256, kFontListBase);
            glListBase(kFontListBase);
        }
    }
    if (world->glContext) {
        edgeClamp = OffersEdgeClamp(reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                                    reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)));
        LoadContextEntries();
        Project();
        glDisable(GL_CULL_FACE);
        ApplyDepthTest();
        initResult = 0;
    }
    // Runs whether or not a context exists. RenderFrame gets its own device context each frame.
    dropDC();
    SetTextureDepth(depth);
    // An external surface keeps its textures without a reload.
    if (!(flags & kExternalSurface)) world->GetTextureList().ReloadAll();
    return initResult;
}

void LRenderAPI_OpenGL::RestoreWindow() {
    // -1 means no window style was saved, so there is nothing to restore.
    if (savedStyle == -1) return;
    system.setWindowStyle(window, savedStyle);
    // savedRect holds left, top, right, bottom, so {10, 20, 650, 500} gives a 640 by 480 window at
    // (10, 20).
    system.setWindowPos(window, savedRect[0], savedRect[1], savedRect[2] - savedRect[0], savedRect[3] - savedRect[1],
                        kNoZOrder);
}

int32_t LRenderAPI_OpenGL::ChangeToFullScreen(bool fromWindow) {
    // No mode of the depth (no device, record or modes): refused, nothing read.
    LModeRecord* found = LAPICLBK::FindClosestMode({width, height}, device, device ? device->currentDriver : nullptr,
                                                   mode, depth);
    // A missing mode returns 33 before mode, width or height change.
    if (!found) return 33;
    mode = found;
    width = found->width;
    height = found->height;
    if (fromWindow) system.getWindowRect(window, savedRect);
    if (system.changeDisplaySettings(found->handle) != 0) {
        system.changeDisplaySettings(nullptr);
        // Coming from full screen, the window saved by the first switch is put back.
        if (!fromWindow) RestoreWindow();
        return 33;
    }
    // The style of the window is kept from the first switch: a second
    // full-screen mode must not save the popup style as the window's own.
    if (fromWindow) savedStyle = system.getWindowStyle(window);
    system.setWindowStyle(window, kPopupStyle);
    const int32_t menu = system.menuHeight(window);
    // With a menu 20 high and height 480, the window starts at y -20 and is 500 tall, so the menu
    // lies above the screen's top edge.
    system.setWindowPos(window, 0, -menu, width, height + menu, kShowNoZOrder);
    return 0;
}

int32_t LRenderAPI_OpenGL::SetMode(int32_t newFlags, int32_t newWidth, int32_t newHeight, int32_t newDepth) {
    // Returns 32 when either the current flags or the new flags ask for an external surface.
    if ((flags & kExternalSurface) || (newFlags != kKeep && (uint32_t(newFlags) & kExternalSurface))) return 32;
    ReleaseContext();
    if (newDepth != kKeep) depth = uint8_t(newDepth);
    if (newFlags != kKeep) {
        const uint32_t wanted = uint32_t(newFlags);
        if ((flags & kFullScreen) && (wanted & kWindowed)) {
            system.changeDisplaySettings(nullptr);
            RestoreWindow();
            // Resetting to -1 lets the next switch to full screen save the window's style again.
            savedStyle = -1;
        } else if ((flags & (kWindowed | kFullScreen)) && (wanted & kFullScreen)) {
            // When this fails, flags keep their old value and the result is 33.
            if (ChangeToFullScreen((flags & kWindowed) != 0) != 0) return 33;
        }
        // Flags are taken as given in every other case, e.g. from windowed to windowed.
        flags = wanted;
    }
    if (newWidth != kKeep) width = newWidth;
    if (newHeight != kKeep) height = newHeight;
    const int32_t result = SetupMode(width, height, flags, depth, clearColor, window);
    ReloadTextures();
    return result;
}

// ---- the frame --------------------------------------------------------------------

namespace {

// Materials whose routines were emptied by a change choose again, through
// the first OpenGL polygon they hold.
void ChooseEmptiedRoutines(L3DWorld* world) {
    for (LDataNode* n = world->GetMaterialList().GetHead(); n; n = n->next) {
        auto* material = static_cast<LMaterial*>(n->value);
        // Skips null materials and those whose draw routines are still set.
        if (!material || !material->draw.IsEmpty()) continue;
        for (LDataNode* pn = material->GetHead(); pn; pn = pn->next)
            if (auto* polygon = dynamic_cast<LPolygon_OpenGL*>(static_cast<LPolygon*>(pn->value))) {
                polygon->ChooseDrawRoutines();
                break;
            }
    }
}

}  // namespace

void LRenderAPI_OpenGL::RenderFrame() {
    // The lock is held for the whole frame, including the swap.
    LLockScope scope(RenderLock());
    if (!OpenGLModule() || !world || !world->glContext || initResult != 0) return;
    // Without a camera there is nothing to draw: the window keeps its picture.
    auto* bound = dynamic_cast<L3DCamera*>(camera);
    if (!bound) return;
    void* dc = system.getDC(window);
    if (!dc) return;
    // The context is made current on this frame's device context because renderers of one world
    // share it.
    wglMakeCurrent(dc, world->glContext);
    // The projection, culling and depth test are set again each frame, since another renderer of
    // the shared context may have changed the viewport and state.
    Project();
    ApplyCulling();
    ApplyDepthTest();
    g_active = this;
    // Matches the GL_TRIANGLES batch opened below. Each set-up starts with glEnd, so a batch must
    // already be open.
    batchSize = 3;
    ChooseEmptiedRoutines(world);
    BeginFrame();
    glBegin(GL_TRIANGLES);
    bound->RenderWith(this);
    // Closes whatever batch the last set-up opened.
    glEnd();
    PresentFrame(dc);
    system.releaseDC(window, dc);
}

void LRenderAPI_OpenGL::BeginFrame() {
    // Empties the cache, so the first set-up of the frame sets its state rather than trusting the
    // previous frame's.
    ResetStateCache();
    if (!OpenGLModule()) return;
    if (flags & kClearEachFrame)
        glClearColor(float(clearColor & 0xFF) * kByteToUnit, float(clearColor >> 8 & 0xFF) * kByteToUnit,
                     float(clearColor >> 16 & 0xFF) * kByteToUnit, 1.0f);
    if (auto* bound = dynamic_cast<L3DCamera*>(camera)) {
        vertexDepth.depth = DeviceDepthOf(bound);
        vertexDepth.farDistance = bound->farDistance;
        const uint8_t fog = bound->GetFogState();
        // Fog states other than 0, 2, 4 and 8 leave the fog and vertexDepth's flags as the
        // previous frame left them.
        if (fog == 0) {
            glDisable(GL_FOG);
            vertexDepth.fogCoordinates = vertexDepth.fractionAsZ = false;
        } else if (fog == 2 || fog == 4 || fog == 8) {
            vertexDepth.fogCoordinates = glFogCoordf != nullptr;
            vertexDepth.fractionAsZ = !vertexDepth.fogCoordinates;
            if (vertexDepth.fogCoordinates) glFogi(GL_FOG_COORDINATE_SOURCE, GLint(GL_FOG_COORDINATE));
            float start = 0.0f, end = 1.0f;
            bound->GetFogRange(&start, &end);
            const uint32_t c = bound->GetFogColor();
            const float colour[4] = {float(c & 0xFF) * kByteToUnit, float(c >> 8 & 0xFF) * kByteToUnit,
                                     float(c >> 16 & 0xFF) * kByteToUnit, 1.0f};
            glFogi(GL_FOG_MODE, GLint(GL_LINEAR));
            glFogf(GL_FOG_START, start);
            glFogf(GL_FOG_END, end);
            glFogf(GL_FOG_DENSITY, bound->GetFogDensity());
            glFogfv(GL_FOG_COLOR, colour);
            glEnable(GL_FOG);
            // Under fog the frame clears to the fog colour instead of clearColor.
            glClearColor(colour[0], colour[1], colour[2], 1.0f);
        }
    }
    const bool depthClear = (flags & kDepthBuffer) != 0, colourClear = (flags & kClearEachFrame) != 0;
    if (depthClear || colourClear)
        glClear((depthClear ? GLbitfield(GL_DEPTH_BUFFER_BIT) : 0u) | (colourClear ? GLbitfield(GL_COLOR_BUFFER_BIT) : 0u));
}

void LRenderAPI_OpenGL::PresentFrame(void* dc) {
    glFinish();
    if (flags & kStatistics) {
        char text[256];
        FrameStatistics(text, sizeof text, 1, world ? world->CountPolygons() : 0, 1);
        // GL_ALWAYS keeps the scene's depths from hiding the text. GL_LESS is set again
        // afterwards.
        glDepthFunc(GL_ALWAYS);
        glColor4ub(255, 255, 255, 255);
        // Under the y-down projection this raster position is 11 pixels below the top edge.
        glRasterPos2f(1.0f, 11.0f);
        glCallLists(GLsizei(std::strlen(text)), GL_UNSIGNED_BYTE, text);
        glFlush();
        glDepthFunc(GL_LESS);
    }
    system.swapBuffers(dc);
}

// ---- render states ----------------------------------------------------------------

int32_t LRenderAPI_OpenGL::QueryCapability(uint32_t bit) {
    switch (bit) {
    // kStateMipmapAlias answers 0 here, although EnableState accepts it.
    case 2: case 4: case 8: case 0x80: case 0x800:
    case kStateReload: case kStateBilinear: case kStateMipmap: case kStatePoint: return 1;
    default: return 0;
    }
}

// OpenGL keeps filters per texture object: the wanted pair is kept here and
// given to each texture as it is bound (BindTexture).
void LRenderAPI_OpenGL::ApplyFilter(uint32_t bit, bool on) {
    GLint mag = GLint(GL_NEAREST), min = GLint(GL_NEAREST);
    // Disabling any filter state, or enabling point filtering, leaves both filters at GL_NEAREST.
    if (on && bit == kStateBilinear) mag = min = GLint(GL_LINEAR);
    if (on && (bit == kStateMipmap || bit == kStateMipmapAlias)) {
        mag = GLint(GL_LINEAR);
        // For example, EnableState(kStateMipmap) gives min GL_LINEAR_MIPMAP_LINEAR and mag
        // GL_LINEAR.
        min = GLint(GL_LINEAR_MIPMAP_LINEAR);
    }
    wantedMinFilter = min;
    wantedMagFilter = mag;
}

void LRenderAPI_OpenGL::EnableState(uint32_t bit) {
    static const struct {
        uint32_t bit, others[3];
    } kFilters[] = {
        {kStateBilinear, {kStateMipmapAlias, kStateMipmap, kStatePoint}},
        {kStateMipmap, {kStateMipmapAlias, kStatePoint, kStateBilinear}},
        {kStateMipmapAlias, {0, 0, 0}},
        {kStatePoint, {kStateBilinear, kStateMipmap, kStateMipmapAlias}},
    };
    // Every bit except the alias goes to the base EnableState, even kStateReload.
    if (bit != kStateMipmapAlias) LRenderAPICLBK::EnableState(bit);
    if (bit == kStateReload) {
        ReloadTextures();
        return;
    }
    for (const auto& f : kFilters) {
        if (f.bit != bit) continue;
        // The others are disabled first because each DisableState resets the filters to
        // GL_NEAREST. The ApplyFilter after them leaves the wanted pair. The alias row lists no
        // others.
        for (uint32_t other : f.others)
            if (other) DisableState(other);
        ApplyFilter(bit, true);
    }
}

void LRenderAPI_OpenGL::DisableState(uint32_t bit) {
    // Clears the bit itself rather than calling the base DisableState.
    states &= ~bit;
    if (bit == kStateReload) ReloadTextures();
    if (bit == kStateBilinear || bit == kStateMipmap || bit == kStateMipmapAlias || bit == kStatePoint)
        ApplyFilter(bit, false);
}

// ---- state set-ups ----------------------------------------------------------------

void LRenderAPI_OpenGL::ResetStateCache() {
    // drawKind kDrawNothing matches no set-up's kind, so the next set-up always changes state.
    drawKind = kDrawNothing;
    boundTexture = nullptr;
    currentColour = 0xFFFFFFFFu;
}

void LRenderAPI_OpenGL::SetOutlineState(uint32_t colour) {
    // The same outline colour keeps the open GL_LINES batch.
    if (drawKind == kDrawOutline && currentColour == colour) return;
    drawKind = kDrawOutline;
    boundTexture = nullptr;
    currentColour = colour;
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glBegin(GL_LINES);
    // Red is the low byte of colour, and alpha is always 255.
    glColor4ub(GLubyte(colour), GLubyte(colour >> 8), GLubyte(colour >> 16), 255);
}

void LRenderAPI_OpenGL::SetColourState(int32_t count, uint32_t colour, int32_t shading, int32_t additive,
                                       int32_t opacity) {
    const GLenum primitive = count == 3 ? GL_TRIANGLES : GL_TRIANGLE_FAN;
    // The cache compares only kind and colour. Shading, additive and opacity are applied only when
    // one of those two differs.
    if (drawKind == kDrawColour && currentColour == colour) {
        // A fan holds one polygon: only runs of triangles share a batch.
        if (count == 3 && batchSize == 3) return;
        glEnd();
        glBegin(primitive);
        batchSize = count;
        return;
    }
    drawKind = kDrawColour;
    boundTexture = nullptr;
    glEnd();
    glEnable(GL_DEPTH_TEST);
    if (additive) {
        glEnable(GL_BLEND);
        // Additive drawing runs with the depth test off, even though it was just enabled.
        glDisable(GL_DEPTH_TEST);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    } else if (opacity < 255) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    glDisable(GL_TEXTURE_2D);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    if (shading == kShadeGouraud) {
        glShadeModel(GL_SMOOTH);
    } else {
        // Only unlit shading sets the colour here, with alpha 255. Lit shadings leave the vertex
        // colours to the caller.
        if (shading == kShadeUnlit) glColor4ub(GLubyte(colour), GLubyte(colour >> 8), GLubyte(colour >> 16), 255);
        glShadeModel(GL_FLAT);
    }
    glBegin(primitive);
    batchSize = count;
    currentColour = colour;
}
