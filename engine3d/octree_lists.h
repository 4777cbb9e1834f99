#pragma once
// The octree's walks over an object's lists, shared by the node and by the
// routing of AddMesh.
#include <cstdint>
#include <vector>

class L3DObject;
class L3DPoint;
class LBasePoint;
class LPolygon;

namespace octree_lists {

// Destroys every material cache of the object's current frame at once (one
// by one, each removal would search the cache's remaining triangles).
void DropCaches(L3DObject* object);

std::vector<LPolygon*> PolygonsOf(L3DObject* object);

// The places of polygon corners in one vertex list, found without a map
// (a map over a large level's vertices was most of a deep tree's build):
// each listed vertex holds its place for a moment in its cache-number field,
// saved first and put back before anything else reads it, and a corner is
// the list's when the place its vertex holds lists that very vertex. A
// vertex listed twice answers its last place, as a map filled in list order
// would. `corners` gets four entries per polygon (-1: not the list's);
// `places`, when given, each entry's place as its vertex answers it. True
// when the list names each vertex once and holds every corner. `visit`,
// when given, sees each place's vertex in list order in the same pass (its
// value put back when the place is the vertex's last).
struct VertexVisit {
    void (*function)(void* context, int32_t place, L3DPoint* point);
    void* context;
};
bool PlacesOfCorners(const LBasePoint* points, const std::vector<LPolygon*>& polygons, std::vector<int32_t>& corners,
                     std::vector<int32_t>* places, const VertexVisit* visit = nullptr);

}  // namespace octree_lists
