#pragma once
// The depth the hardware back ends give their device for a projected
// vertex. A device interpolates a vertex's depth linearly over the screen
// (each triangle a plane in x, y, depth); on a flat polygon the quantity
// that is linear over the screen is the inverse depth r = 1 / z, so the
// value is made affine in r: 0 on the near plane, 1 at the far distance,
// rising with z (the order of any two depths is kept). The depth fraction
// z / far, which is not linear over the screen, would bend the depth of a
// polygon that spans a wide range of depths and place the line where two
// polygons cross a few pixels away from the engine's.
#include "engine3d/camera.h"

struct LDeviceDepth {
    // For a view from `nearDistance` to `farDistance`; a far distance not
    // beyond the near one keeps 0 on the near plane and rises towards 1
    // at infinite depth.
    static LDeviceDepth Between(float nearDistance, float farDistance) {
        // depth(r) = (1 - near r) / (1 - near / far)
        const float span = farDistance > nearDistance ? 1.0f - nearDistance / farDistance : 1.0f;
        return LDeviceDepth{1.0f / span, nearDistance / span};
    }
    float At(float inverseDepth) const { return base - slope * inverseDepth; }

    float base = 1.0f, slope = 0.0f;
};

// The depth of a camera's view (every camera's near plane, the view's far
// distance), or of a default camera's without one.
inline LDeviceDepth DeviceDepthOf(const LCameraView* view) {
    return LDeviceDepth::Between(L3DCamera::kNearDistance, view ? view->farDistance : LDefaultCameraView().farDistance);
}
