#pragma once
// Steps the scene readers share while they build objects.
#include <cstdint>
#include <string>
#include <vector>

class LBasePoint;
class LPolygon;

// Appends point `index` of the frame as the polygon's next corner without
// searching the frame's list for it (it is there), counting its use.
void AppendCorner(LPolygon* polygon, LBasePoint* points, int32_t index);

// A key frame's time as an integer: out-of-range and NaN values saturate.
int32_t SaturateFrame(float value);

// The selection of a one-object merge. The first name is the one asked for
// (empty: the first object met takes it), matched ignoring case; an object
// taken joins the selection under its own name, and an object whose parent
// was taken (exact name) is taken too.
bool SelectByName(std::vector<std::string>& selection, const char* name, const char* parent);
