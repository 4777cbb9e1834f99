/*
 * Carries out a surface's requests on the world's render target; after WorldGone clears the
 * target, every request answers 0 or does nothing. The switch-display message sets full-screen
 * mode and the size message sets the windowed size, each giving 1 when the target's call returns
 * 0.
 */
#include "script3d/world_render_binding.h"

#include "render/render_api.h"
#include "render/software/gdi_presenter.h"
#include "script3d/ci_world.h"

namespace {
constexpr int32_t kMessageSwitchDisplay = 146;
constexpr int32_t kMessageSize = 148;
}  // namespace

// Only a full-screen target has a fixed size; otherwise the outputs are left untouched and 0 is
// returned.
int CWorldRenderBinding::GetFixedSize(int32_t* width, int32_t* height) {
    if (m_target == nullptr || !(m_target->flags & LRenderAPICLBK::kFullScreen))
        return 0;
    *width = m_target->width;
    *height = m_target->height;
    return 1;
}

int32_t CWorldRenderBinding::Message(int32_t message, int32_t a, int32_t b, int32_t c) {
    if (m_target == nullptr)
        return 0;
    switch (message) {
    case kMessageSwitchDisplay: return m_target->SetFullScreenMode(a, b, c) == 0 ? 1 : 0;
    case kMessageSize: return m_target->SetWindowedSize(a, b) == 0 ? 1 : 0;
    default: return 0;
    }
}

void CWorldRenderBinding::AttachSurface(CSurface* surface) {
    if (auto* presenter = dynamic_cast<LRenderAPI_Surface_Win32*>(m_target))
        presenter->AttachSurface(surface);
}

void CWorldRenderBinding::DropCamera() {
    if (m_target != nullptr)
        m_target->DetachCamera();
}

void CWorldRenderBinding::Release() {
    DropCamera();
    AttachSurface(nullptr);  // the surface's picture may go with it
    if (m_world != nullptr)
        m_world->BindingReleased(this);
    // The binding no longer exists after this line, so no caller may use it again.
    delete this;
}
