// The render-state bits of the Direct3D renderer: which it can honour, and
// the device states each one sets or clears.
#include "render/direct3d/device_states.h"
#include "render/direct3d/direct3d_renderer.h"

#include <initializer_list>

using namespace d3d;

// Answers 1 for the fixed bits in the first case, asks the device about add-signed, reports the
// multiTexture and wBufferSupported members for two textures and w-buffering, and answers 0 for
// every other bit.
int32_t LRenderAPI_Direct3D::QueryCapability(uint32_t bit) {
    switch (bit) {
        case 2: case 4: case 8: case 0x20: case 0x80: case 0x400: case 0x800:
        case 0x1000: case 0x2000: case 0x4000: case 0x8000: return 1;
        case kStateAddSigned: return ProbeAddSigned();
        case kStateTwoTextures: return int32_t(multiTexture);
        case kStateWBuffer: return wBufferSupported;
        default: return 0;  // depth buffering included: it is never a recorded bit
    }
}

// A filter bit: the other three are disabled first, then the stage's filters.
void LRenderAPI_Direct3D::ApplyFilter(uint32_t bit) {
    // Each of the other filter bits is cleared before the chosen filters are set, so the chosen
    // call writes last. For example, ApplyFilter(kStateTrilinear) resets anisotropic to point with
    // no mip and bilinear to point with point mip, clears the point bit only, then sets linear,
    // linear and linear mip.
    for (uint32_t other : {uint32_t(kStateAnisotropic), uint32_t(kStateBilinear), uint32_t(kStateTrilinear),
                           uint32_t(kStatePoint)})
        if (other != bit) DisableState(other);
    switch (bit) {
        case kStateAnisotropic:
            AnisotropicFilters();
            break;
        case kStateBilinear:
            Filters(kFilterLinear, kFilterLinear, kMipNone);
            break;
        case kStateTrilinear:
            Filters(kFilterLinear, kFilterLinear, kMipLinear);
            break;
        // kStatePoint lands here, because EnableState passes only the four filter bits.
        default:
            Filters(kFilterPoint, kFilterPoint, kMipPoint);
            break;
    }
}

void LRenderAPI_Direct3D::EnableState(uint32_t bit) {
    // The base class sees the bit before any device state is set.
    LRenderAPICLBK::EnableState(bit);
    switch (bit) {
        case kStateAntialias: RenderState(kAntialias, kAntialiasSortIndependent); break;
        case kStatePerspective: RenderState(kTexturePerspective, 1); break;
        case kStateModulate:
            // Modulate only stores the stage's colour operation and arguments; nothing is sent to
            // the device here.
            stageColorOp = kTexOpModulate, stageColorArg1 = kArgTexture, stageColorArg2 = kArgDiffuse;
            break;
        case kStateAddSigned:
            // Add-signed falls back to the modulate settings when there is no device or the probe
            // answers 0, so the stage never holds an operation the device refused.
            if (device3D && ProbeAddSigned())
                stageColorOp = kTexOpAddSigned, stageColorArg1 = kArgDiffuse, stageColorArg2 = kArgTexture;
            else
                stageColorOp = kTexOpModulate, stageColorArg1 = kArgTexture, stageColorArg2 = kArgDiffuse;
            break;
        case kStateDepth: RenderState(kZEnable, 1); break;
        case kStateWBuffer:
            // W-buffering needs both a depth buffer and device support; otherwise no device state
            // changes.
            if ((flags & kDepthBuffer) && wBufferSupported) {
                RenderState(kZWriteEnable, 1);
                RenderState(kZFunc, kCmpGreaterEqual);
                RenderState(kZEnable, kZUseW);
            }
            break;
        case kStateMipmap: ReloadWorldTextures(); break;
        case kStateAnisotropic:
        case kStateBilinear:
        case kStateTrilinear:
        case kStatePoint: ApplyFilter(bit); break;
        default: break;
    }
}

void LRenderAPI_Direct3D::DisableState(uint32_t bit) {
    // The bit is cleared here directly, not through the base class.
    states &= ~bit;
    switch (bit) {
        case kStateAntialias: RenderState(kAntialias, 0); break;
        case kStatePerspective: RenderState(kTexturePerspective, 0); break;
        // The depth test cannot be switched off: w-buffering where it can,
        // else z again.
        case kStateDepth:
            // Disabling depth re-enables a depth test: w-buffering when the depth buffer and
            // device allow it, else z again, which also sets the bit back.
            EnableState((flags & kDepthBuffer) && wBufferSupported ? kStateWBuffer : kStateDepth);
            break;
        case kStateWBuffer:
            // Without a depth buffer, turning w-buffering off leaves z untouched.
            if (flags & kDepthBuffer) EnableState(kStateDepth);
            break;
        case kStateAnisotropic:
            // Anisotropic falls back to point with no mip level, whereas bilinear and trilinear
            // fall back to point mip.
            Filters(kFilterPoint, kFilterPoint, kMipNone);
            break;
        // Both directions reload world textures, because Upload reads the mipmap bit when it sizes
        // the surface chain.
        case kStateMipmap: ReloadWorldTextures(); break;
        case kStateBilinear:
        case kStateTrilinear:
            Filters(kFilterPoint, kFilterPoint, kMipPoint);
            break;
        default: break;
    }
}
