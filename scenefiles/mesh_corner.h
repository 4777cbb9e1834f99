#pragma once
// Building a polygon from a frame's own vertices, as the scene readers do.
#include "engine3d/point.h"
#include "engine3d/polygon.h"

// Appends the frame's vertex `index` as the polygon's next corner, with the
// vertex's texture pair, without searching the frame's list for the vertex
// (it is there); the vertex's use counts rise.
inline void AppendFrameCorner(LPolygon* polygon, LBasePoint* points, int32_t index) {
    L3DPoint* point = points->GetPoint(index);
    polygon->points[polygon->count] = point;
    polygon->uv[polygon->count][0] = point->u;
    polygon->uv[polygon->count][1] = point->v;
    ++polygon->count;
    points->SetUseCount(index, point->useByte ? points->GetUseCount(index) + 1 : 1);
    ++point->useByte;
}
