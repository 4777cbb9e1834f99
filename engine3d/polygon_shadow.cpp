// The projected (true) shadow of a polygon: its vertices carried along the
// ambient light onto the static geometry under them, drawn through the
// polygon's back end as a dark translucent polygon.
#include "engine3d/polygon.h"

#include "engine3d/base_cluster.h"
#include "engine3d/camera_view.h"
#include "engine3d/engine_globals.h"
#include "engine3d/lights.h"
#include "engine3d/vec3.h"
#include "engine3d/world.h"

int32_t LPolygon::DrawShadow(const L3DLightAmbiant& light, LCameraView* camera, int32_t opacity) {
    L3DWorld* world = GetWorld();
    if (!world || !camera || count < 3 || count > 4) return 0;
    // Only a face the light falls on casts a shadow: as in the ambient
    // lighting, a face is lit when its normal (which points away from the
    // side the face is seen from) runs with the light.
    const float* towards = light.GetUnitDirection();
    float normal[3];
    WorldNormal(normal);
    if (Vec3Dot(normal, towards) < 0.0f) return 0;

    // One scratch vertex per polygon vertex: a quad gets the four-vertex
    // scratch polygon, never a fourth vertex past the global triangle's.
    LPolygon& scratch = count == 3 ? GlobalTriangle() : GlobalShadowQuad();
    if (scratch.count != count) return 0;  // no frame has made the scratch vertices yet
    LBase3DCluster& cluster = world->GetBaseCluster();
    float shadow[4][3];
    for (int32_t i = 0; i < count; ++i)
        if (!cluster.ProjectShadowPoint(points[i]->world, towards, shadow[i])) return 0;
    for (int32_t i = 0; i < count; ++i) {
        L3DPoint* p = scratch.points[i];
        Vec3Copy(shadow[i], p->world);
        p->ProjectFromWorld(*camera);
        p->fog = 255;
        p->FillDeviceVertex(*camera);
    }
    scratch.radius = radius;
    switch (scratch.Classify(*camera)) {
    case kDraw: DrawShadowPoints(scratch.points, count, opacity); return 1;
    case kClip: {
        L3DPoint* clipped[kMaxClipPoints];
        const int32_t n = scratch.ClipToFrustum(camera, clipped);
        if (n <= 2) return 0;
        DrawShadowPoints(clipped, n, opacity);
        return 1;
    }
    default: return 0;
    }
}
