// No Direct3D natively: every call fails, so Init answers 19 and nothing is
// drawn.
#include "render/direct3d/direct3d_system.h"

namespace {

// Every failing entry returns E_FAIL, which is negative, so each caller's check for a result below
// 0 takes its failure path.
constexpr int32_t kNo = kD3DFail;

}  // namespace

// Aggregate initialisation is positional, so the order of entries must follow the field order of
// LDirect3DSystem. displayDepth and getWindowStyle answer 0, and clientOrigin writes (0, 0).
// release, text and setWindowStyle do nothing.
const LDirect3DSystem kOsDirect3DSystem = {
    [](void*, void*, uint32_t) { return kNo; },
    [](void*, int32_t, int32_t, int32_t) { return kNo; },
    [](void*) { return kNo; },
    [](void*) { return 0; },
    [](void*, const LD3DSurfaceRequest&, void**) { return kNo; },
    [](void*, void*, void**) { return kNo; },
    [](void*) {},
    [](void*, uint32_t, void**) { return kNo; },
    [](void*, void*) { return kNo; },
    [](void*, void*) { return kNo; },
    [](void*, LD3DSurfaceInfo*) { return kNo; },
    [](void*) { return kNo; },
    [](void*) { return kNo; },
    [](void*, void**) { return kNo; },
    [](void*, const int32_t*, void*, const int32_t*) { return kNo; },
    [](void*) { return kNo; },
    [](void*, const char*, int32_t) {},
    [](void*, const void*, LD3DDeviceCaps*, LD3DDeviceCaps*) { return kNo; },
    [](void*, const void*, LD3DFormatVisitor, void*) { return kNo; },
    [](void*, const void*, void*, void**) { return kNo; },
    [](void*, void*, void**) { return kNo; },
    [](void*, void*, int32_t, int32_t, void**) { return kNo; },
    [](void*, LD3DDeviceCaps*, LD3DDeviceCaps*) { return kNo; },
    [](void*, LD3DFormatVisitor, void*) { return kNo; },
    [](void*, uint32_t, uint32_t) { return kNo; },
    [](void*, uint32_t, uint32_t, uint32_t) { return kNo; },
    [](void*, uint32_t, uint32_t) { return kNo; },
    [](void*, uint32_t, void*) { return kNo; },
    [](void*) { return kNo; },
    [](void*) { return kNo; },
    [](void*) { return kNo; },
    [](void*, uint32_t, const void*, int32_t, uint32_t) { return kNo; },
    [](void*, uint32_t, const void*, int32_t, const uint16_t*, int32_t, uint32_t) { return kNo; },
    [](void*, void**) { return kNo; },
    [](void*, int32_t, int32_t, uint32_t, uint32_t, float) { return kNo; },
    [](void*, int32_t* x, int32_t* y) { *x = *y = 0; },
    [](void*) { return 0; },
    [](void*, int32_t) {},
};
