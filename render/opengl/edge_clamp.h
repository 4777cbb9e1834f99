#pragma once
// Whether an OpenGL context reads clamped texels at the texture's own edge
// texels (GL_CLAMP_TO_EDGE: OpenGL 1.2, or an edge-clamp extension), from
// its version and extension strings (either may be null). OpenGL 1.1's
// GL_CLAMP blends the border colour into the edge texels under a linear
// filter, where the software renderer repeats the edge texel.
#include <cstdlib>
#include <cstring>

inline bool OffersEdgeClamp(const char* version, const char* extensions) {
    if (version) {
        char* end = nullptr;
        const long major = std::strtol(version, &end, 10);
        if (end != version && *end == '.') {
            const char* minorAt = end + 1;
            const long minor = std::strtol(minorAt, &end, 10);
            if (end != minorAt && (major > 1 || (major == 1 && minor >= 2))) return true;
        }
    }
    if (!extensions) return false;
    // Whole names only: the list is separated by spaces.
    for (const char* name : {"GL_EXT_texture_edge_clamp", "GL_SGIS_texture_edge_clamp"}) {
        const size_t length = std::strlen(name);
        for (const char* at = std::strstr(extensions, name); at; at = std::strstr(at + 1, name))
            if ((at == extensions || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0')) return true;
    }
    return false;
}
