#pragma once
// Steps the scene readers share while they build objects.
#include "engine3d/mesh_build.h"

#include <cstdint>
#include <string>
#include <vector>

// A key frame's time as an integer: out-of-range and NaN values saturate.
int32_t SaturateFrame(float value);

// The selection of a one-object merge. The first name is the one asked for
// (empty: the first object met takes it), matched ignoring case; an object
// taken joins the selection under its own name, and an object whose parent
// was taken (exact name) is taken too.
bool SelectByName(std::vector<std::string>& selection, const char* name, const char* parent);
