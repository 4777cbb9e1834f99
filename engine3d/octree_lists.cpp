#include "engine3d/octree_lists.h"

#include "engine3d/material_cache.h"
#include "engine3d/object.h"
#include "engine3d/point.h"
#include "engine3d/polygon.h"

namespace octree_lists {

void DropCaches(L3DObject* object) {
    // Destroying a cache marks each of its triangles as out of the cache.
    if (LMaterialCacheList* caches = object->GetCacheList()) caches->DeleteAt(-1);
}

std::vector<LPolygon*> PolygonsOf(L3DObject* object) {
    std::vector<LPolygon*> out;
    if (LDataLink* list = object->GetPolygonList()) {
        out.reserve(size_t(list->GetCount()));
        for (LDataNode* n = list->GetHead(); n; n = n->next) out.push_back(static_cast<LPolygon*>(n->value));
    }
    return out;
}

bool PlacesOfCorners(const LBasePoint* points, const std::vector<LPolygon*>& polygons, std::vector<int32_t>& corners,
                     std::vector<int32_t>* places, const VertexVisit* visit) {
    bool plain = true;
    const int32_t n = points->GetCount();
    std::vector<int32_t> saved(static_cast<size_t>(n));
    // Each vertex is read and written in one pass (a large level's vertices
    // do not stay in the cache from one pass to the next). A vertex met
    // again finds an earlier place of its own in its field: the value saved
    // there is its own.
    for (int32_t i = 0; i < n; ++i) {
        L3DPoint* p = points->GetPoint(i);
        const int32_t at = p->index;
        const bool again = at >= 0 && at < i && points->GetPoint(at) == p;
        saved[size_t(i)] = again ? saved[size_t(at)] : at;
        plain = plain && !again;
        p->index = i;
    }
    corners.assign(4 * polygons.size(), -1);
    // The polygons' records are first read here: fetched a few ahead.
    const size_t kAhead = 8;
    for (size_t k = 0; k < polygons.size(); ++k) {
        if (k + kAhead < polygons.size()) __builtin_prefetch(polygons[k + kAhead]);
        const LPolygon* polygon = polygons[k];
        for (int i = 0; i < polygon->count && i < 4; ++i) {
            const L3DPoint* v = polygon->points[i];
            const int32_t at = v ? v->index : -1;
            if (at >= 0 && at < n && points->GetPoint(at) == v)
                corners[4 * k + size_t(i)] = at;
            else
                plain = false;
        }
    }
    // The places are read and the values put back in one pass too: a
    // vertex gets its value back at its last place, after every place of
    // it has read that last place.
    if (places) places->resize(size_t(n));
    for (int32_t i = 0; i < n; ++i) {
        L3DPoint* p = points->GetPoint(i);
        const int32_t at = p->index;
        if (places) (*places)[size_t(i)] = at;
        if (at == i) p->index = saved[size_t(i)];
        if (visit) visit->function(visit->context, i, p);
    }
    return plain;
}

}  // namespace octree_lists
