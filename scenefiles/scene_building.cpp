/*
 * Helpers the scene readers share: adding a triangle corner to a polygon while counting the
 * point's uses, turning a key frame time into a saturated integer, and growing the selection of a
 * one-object merge by name or by parent.
 */
#include "scenefiles/scene_building.h"

#include "engine3d/point.h"
#include "engine3d/polygon.h"
#include "scenefiles/ruk_names.h"

#include <climits>

void AppendCorner(LPolygon* polygon, LBasePoint* points, int32_t index) {
    L3DPoint* point = points->GetPoint(index);
    polygon->points[polygon->count] = point;
    polygon->uv[polygon->count][0] = point->Cold().u;
    polygon->uv[polygon->count][1] = point->Cold().v;
    ++polygon->count;
    // A point used for the first time (useByte 0) restarts its stored count at 1, and each later
    // use adds one, so three faces sharing a point leave its count at 3.
    points->SetUseCount(index, point->useByte ? points->GetUseCount(index) + 1 : 1);
    ++point->useByte;
}

int32_t SaturateFrame(float value) {
    if (!(value == value)) return 0;
    // 2147483520 is the largest float below 2^31, so any value at or above it would overflow the
    // cast and saturates instead.
    if (value >= 2147483520.0f) return INT32_MAX;
    if (value <= -2147483648.0f) return INT32_MIN;
    return int32_t(value);
}

bool SelectByName(std::vector<std::string>& selection, const char* name, const char* parent) {
    if (selection.empty()) {
        selection.push_back(name);
        return true;
    }
    for (const std::string& taken : selection)
        if (taken == name) return true;
    // The asked-for object joins under its own spelling, so that its
    // children (which name it exactly) follow it.
    if (EqualNoCase(selection.front().c_str(), name)) {
        selection.push_back(name);
        return true;
    }
    for (const std::string& taken : selection)
        if (taken == parent) {
            selection.push_back(name);
            return true;
        }
    return false;
}
