#pragma once
// Building a mesh frame from a scene file's records. A reader decodes one
// frame's polygon records and hands them over in one call: the vertex
// array, the frame's polygon list, the material lists and the material
// caches each take the whole frame's share in one run, rather than one
// general operation per polygon searching and growing them.
#include <cstdint>

class LBasePoint;
class LMaterial;
class LMultiBasePoly;
class LPolygon;

// A decoded polygon record: positions in the frame's vertex array.
struct LMeshFace {
    int32_t corners[4];
    int32_t count;        // corners used (3 or 4)
    LMaterial* material;  // null: none
};

// Appends vertex `index` of `points` as the polygon's next corner without
// searching the array for it (it is there), counting its use.
void AppendCorner(LPolygon* polygon, LBasePoint* points, int32_t index);

// Makes a polygon of each face in the current frame of `mesh`, in order,
// leaving the frame, its vertices, the materials and the caches as making
// each in turn would: CreatePolygon(owner, 4), AppendCorner for each
// corner, RecomputeRadius, SetMaterial (with a material), ComputePlanes(0)
// and AppendNewPolygon (a polygon that list cannot take is destroyed). A
// corner outside the vertex array is left out, and a face left with fewer
// than three corners makes nothing. Stops at the first polygon the world
// cannot make. Answers the number of polygons listed.
int32_t AppendMeshFaces(LMultiBasePoly& mesh, const LMeshFace* faces, int32_t count);
