/*
 * Binds a surface to a world. Make asks the world's driver for an engine target and wraps it,
 * deleting the engine target again if the wrapper cannot be allocated. The surface then sets the
 * mode, attaches its picture and forwards messages, while a camera binds and draws frames. Every
 * call that reaches the engine target checks m_target first, so a target whose world has gone
 * answers 0, null or nothing. Release tells the world and deletes the wrapper. The destructor
 * frees the mirrors and runs WorldGone, which deletes the engine target only if the world has not
 * already.
 */
#include "script3d/render_target.h"

#include "engine3d/camera.h"
#include "graphics2d/ci_surface.h"
#include "graphics2d/surface.h"
#include "graphics2d/surface_window.h"
#include "render/driver.h"
#include "render/render_api.h"
#include "render/software/gdi_presenter.h"
#include "script3d/ci_world.h"

#include <new>

namespace {
constexpr int32_t kMessageSwitchDisplay = 146;
constexpr int32_t kMessageSize = 148;
// A windowed target of the picture's own depth, its depth buffer cleared
// every frame.
constexpr int32_t kWindowedModeFlags =
    int32_t(LRenderAPICLBK::kWindowed | LRenderAPICLBK::kFixedDepth | LRenderAPICLBK::kDepthBuffer);
}  // namespace

CRenderTarget* CRenderTarget::Make(CIWorld* world, LAPICLBK* driver, int32_t driverId) {
    // A null driver, world or engine world yields null without asking the driver.
    if (driver == nullptr || world == nullptr || world->GetEngineWorld() == nullptr)
        return nullptr;
    LRenderAPICLBK* target = driver->CreateRenderAPI(world->GetEngineWorld());
    if (target == nullptr)
        return nullptr;
    auto* made = new (std::nothrow) CRenderTarget(world, driver, target, driverId);
    if (made == nullptr)
        driver->DeleteRenderAPI(target);
    return made;
}

CRenderTarget::~CRenderTarget() {
    FreeMirrors();
    WorldGone();
}

void CRenderTarget::WorldGone() {
    // The engine sprites go first, while m_world still reaches the engine world. The camera is
    // detached and the picture unhooked before the driver deletes the engine target.
    ForgetEngineSprites();
    if (m_target != nullptr) {
        m_target->DetachCamera();
        if (auto* presenter = dynamic_cast<LRenderAPI_Surface_Win32*>(m_target))
            presenter->AttachSurface(nullptr);  // the picture is the surface's
        m_driver->DeleteRenderAPI(m_target);
    }
    m_target = nullptr;
    m_driver = nullptr;
    m_world = nullptr;
    m_picture = nullptr;
}

int CRenderTarget::GetFixedSize(int32_t* width, int32_t* height) {
    // Only a full-screen target has a fixed size; otherwise 0 is returned and the outputs stay
    // untouched.
    if (m_target == nullptr || !(m_target->flags & LRenderAPICLBK::kFullScreen))
        return 0;
    *width = m_target->width;
    *height = m_target->height;
    return 1;
}

int32_t CRenderTarget::Message(int32_t message, int32_t a, int32_t b, int32_t c) {
    if (m_target == nullptr)
        return 0;
    switch (message) {
    // The engine calls answer 0 on success, which becomes 1 here; unknown messages and a dead
    // target answer 0.
    case kMessageSwitchDisplay: return m_target->SetFullScreenMode(a, b, c) == 0 ? 1 : 0;
    case kMessageSize: return m_target->SetWindowedSize(a, b) == 0 ? 1 : 0;
    default: return 0;
    }
}

int32_t CRenderTarget::DetectColorMasks(int32_t width, int32_t height, int32_t flags, int32_t depth, void* window) {
    if (m_target == nullptr)
        return 0;
    m_target->window = window;
    // Without a window, the fixed-depth flag is added to the caller's flags.
    const uint32_t fixed = window != nullptr ? 0 : LRenderAPICLBK::kFixedDepth;
    if (m_target->SetMode(int32_t(uint32_t(flags) | fixed), width, height, depth) != 0)
        return 0;
    // The mode is matched at the depth the target settled on.
    LDeviceRecord* device = m_target->device;
    // Only with a window: the closest mode of the device's current driver at the settled depth
    // replaces the target's mode. When none is found, the mode set-up's own choice stays.
    if (window != nullptr && device != nullptr)
        if (LModeRecord* mode = LAPICLBK::FindClosestMode({width, height}, device, device->currentDriver,
                                                          m_target->mode, m_target->depth))
            m_target->mode = mode;
    // The settled depth, or 0 when SetMode failed.
    return m_target->depth;
}

int CRenderTarget::HasFeature(int32_t feature) {
    return m_target != nullptr && m_target->QueryCapability(uint32_t(feature)) ? 1 : 0;
}

void CRenderTarget::EnableFeature(int32_t feature, int on) {
    if (m_target == nullptr)
        return;
    if (on)
        m_target->EnableState(uint32_t(feature));
    else
        m_target->DisableState(uint32_t(feature));
}

void CRenderTarget::AttachSurface(CSurface* picture) {
    // Stored even for a target that is not the software presenter, so RenderFrame can still draw;
    // a presenter's old picture is detached first.
    m_picture = picture;
    auto* presenter = dynamic_cast<LRenderAPI_Surface_Win32*>(m_target);
    if (presenter == nullptr)
        return;
    presenter->AttachSurface(nullptr);
    if (picture == nullptr)
        return;
    // The engine target takes the picture's size and depth (its mode set-up
    // makes a frame of its own, which the picture then replaces).
    if (presenter->SetMode(kWindowedModeFlags, picture->GetWidth(), picture->GetHeight(), picture->GetDepth()) != 0) {
        // A failed mode set-up clears m_picture, which makes RenderFrame refuse to draw.
        presenter->AttachSurface(nullptr);
        m_picture = nullptr;
        return;
    }
    presenter->AttachSurface(picture);
}

void CRenderTarget::DropCamera() {
    if (m_target != nullptr)
        m_target->DetachCamera();
}

void CRenderTarget::Release() {
    // The world is told before deletion, while this object is still whole.
    if (m_world != nullptr)
        m_world->TargetReleased(this);
    delete this;
}

void CRenderTarget::SetWindow(void* window) {
    if (m_target != nullptr)
        m_target->window = window;
}

void CRenderTarget::BindCamera(L3DCamera* camera) {
    // Rebinding the same camera does nothing; null detaches.
    if (m_target == nullptr || GetBoundCamera() == camera)
        return;
    if (camera == nullptr)
        m_target->DetachCamera();
    else
        m_target->SetCamera(camera);
}

L3DCamera* CRenderTarget::GetBoundCamera() const {
    // The engine camera field is cast, so a camera of another type reads as none.
    return m_target != nullptr ? dynamic_cast<L3DCamera*>(m_target->camera) : nullptr;
}

bool CRenderTarget::RenderFrame(bool waitVerticalBlank) {
    if (m_target == nullptr || m_picture == nullptr || GetBoundCamera() == nullptr)
        return false;
    if (waitVerticalBlank)
        m_driver->WaitVerticalBlank();
    m_target->RenderFrame();
    return true;
}

void CRenderTarget::SetClearColor(uint32_t colour) {
    if (m_target != nullptr)
        m_target->clearColor = colour;
}

void CRenderTarget::ShowGrid(uint32_t axes, bool show) {
    if (m_target == nullptr)
        return;
    if (show)
        m_target->ShowGridAxes(axes);
    else
        m_target->HideGridAxes(axes);
}

// The class id picks the cast; a Window yields its attached surface, which may itself be null.
CISurface* SurfaceOfRenderTarget(CIBaseClassImpl* object) {
    if (object == nullptr)
        return nullptr;
    if (object->m_classId == kClassSurface)
        return dynamic_cast<CISurface*>(object);
    if (object->m_classId == kClassWindow)
        if (auto* window = dynamic_cast<ISurfaceWindow*>(object))
            return window->GetAttachedSurface();
    return nullptr;
}
