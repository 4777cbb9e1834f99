/*
 * Implements the view's out-of-line tests: the OR of vertex outcodes, a world sphere graded
 * against the six planes, and the change bits of the camera's location, which are set or read only
 * when a location is attached.
 */
#include "engine3d/camera_view.h"

#include "engine3d/location.h"

#include <cmath>

namespace {
// Signed distance of a camera-space point: positive on the inner side of the plane.
float Distance(const float* plane, const float* p) {
    return plane[0] * p[0] + plane[1] * p[1] + plane[2] * p[2] - plane[3];
}
}  // namespace

uint32_t LCameraView::ClipOutcode(L3DPoint* const* points, int32_t count) const {
    const LViewPlanes tester(planes);
    uint32_t code = 0;
    for (int32_t i = 0; i < count; ++i) code |= tester.Outcode(points[i]->camera);
    return code;
}

int32_t LCameraView::ClassifySphere(const float* sphere) const {
    float c[3];
    ToCamera(sphere, c);
    const float r = sphere[3];
    int32_t result = kSphereInside;
    for (const float* plane : planes) {
        const float s = Distance(plane, c);
        // With r = 2, a distance of -3 is outside at once, whatever the other planes give.
        if (!(s >= -r)) return kSphereOutside;  // NaN too
        // A distance of 1 with r = 2 crosses; the result stays crossing unless a later plane finds
        // it outside.
        if (s < r) result = kSphereCrossing;
    }
    return result;
}

void LCameraView::MarkChanged() {
    if (location) location->AnglesChanged(1);
}

int32_t LCameraView::HasChanged() const {
    const uint32_t bits = L3DLocation::kFlagPositionChanged | L3DLocation::kFlagAnglesChanged;
    return location && (location->GetFlags() & bits) ? 1 : 0;
}
