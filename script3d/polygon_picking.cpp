/*
 * Picks, among the visible objects of the world, the drawn polygon with at least three points that
 * contains the screen point and has the smallest MaxDepth. It also sets *owner to that polygon's
 * object. When no polygon qualifies it returns null and leaves *owner unchanged.
 */
#include "script3d/polygon_picking.h"

#include "engine3d/object.h"
#include "engine3d/polygon.h"
#include "engine3d/world.h"

LPolygon* FindPolygonUnder(L3DWorld* world, float x, float y, L3DObject** owner) {
    LPolygon* found = nullptr;
    float nearest = 0.0f;
    for (LDataNode* n = world->GetObjects().GetHead(); n != nullptr; n = n->next) {
        auto* object = static_cast<L3DObject*>(n->value);
        LDataLink* polygons = object->IsVisible() ? object->GetPolygonList() : nullptr;
        for (LDataNode* p = polygons != nullptr ? polygons->GetHead() : nullptr; p != nullptr; p = p->next) {
            auto* polygon = static_cast<LPolygon*>(p->value);
            // Only what the frame drew has screen positions of this frame.
            if (polygon->count < 3 || polygon->visibility == LPolygon::kCulled || polygon->sortDepth < 0.0f ||
                polygon->ContainsScreenPoint(x, y) != 1)
                continue;
            const float depth = polygon->MaxDepth();
            // Because the comparison is strict, an equal depth keeps the polygon found first.
            if (found == nullptr || depth < nearest) {
                found = polygon;
                nearest = depth;
                *owner = object;
            }
        }
    }
    return found;
}
