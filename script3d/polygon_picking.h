#pragma once
// The polygon of a world under a 2D point of the last drawn frame: the
// nearest (by its deepest vertex) of the visible objects' drawn triangles and
// quads whose projected outline holds the point. Null when none does.
class L3DObject;
class L3DWorld;
class LPolygon;

LPolygon* FindPolygonUnder(L3DWorld* world, float x, float y, L3DObject** owner);
