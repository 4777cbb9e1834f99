/*
 * Reads a script value as a drawing target: a Surface object directly, or a Texture only when it
 * mirrors a surface.
 */
#include "media/surface_target.h"

#include "graphics2d/ci_surface.h"
#include "graphics2d/surface_render.h"
#include "runtime/classes/script_class.h"

bool ReadSurfaceTarget(const CValue* value, CISurface** surface, CIBaseClassImpl** texture) {
    if (value->GetTag() != CValue::kObject) return false;
    if (value->IsObjectOfClass(kClassSurface)) {
        *surface = static_cast<CISurface*>(value->GetObject());
        *texture = nullptr;
        return true;
    }
    auto* mirror = value->IsObjectOfClass(kClassTexture) ? dynamic_cast<ISurfaceTexture*>(value->GetObject()) : nullptr;
    // A texture without a mirrored surface is refused, and both outputs are left untouched.
    if (mirror == nullptr || mirror->MirroredSurface() == nullptr) return false;
    *texture = value->GetObject();
    *surface = mirror->MirroredSurface();
    return true;
}
