#pragma once
// What an OpenGL context offers beyond OpenGL 1.1, from its version and
// extension strings (either may be null): a feature is offered from a
// version on, or by any of a few extensions named in full (the list is
// separated by spaces).
#include <cstdlib>
#include <cstring>
#include <initializer_list>

inline bool OffersFeature(const char* version, long fromMajor, long fromMinor, const char* extensions,
                          std::initializer_list<const char*> names) {
    if (version) {
        char* end = nullptr;
        const long major = std::strtol(version, &end, 10);
        if (end != version && *end == '.') {
            const char* minorAt = end + 1;
            const long minor = std::strtol(minorAt, &end, 10);
            if (end != minorAt && (major > fromMajor || (major == fromMajor && minor >= fromMinor))) return true;
        }
    }
    if (!extensions) return false;
    for (const char* name : names) {
        const size_t length = std::strlen(name);
        for (const char* at = std::strstr(extensions, name); at; at = std::strstr(at + 1, name))
            if ((at == extensions || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0')) return true;
    }
    return false;
}

// Whether the context reads clamped texels at the texture's own edge texels
// (GL_CLAMP_TO_EDGE). OpenGL 1.1's GL_CLAMP blends the border colour into
// the edge texels under a linear filter, where the software renderer
// repeats the edge texel.
inline bool OffersEdgeClamp(const char* version, const char* extensions) {
    return OffersFeature(version, 1, 2, extensions, {"GL_EXT_texture_edge_clamp", "GL_SGIS_texture_edge_clamp"});
}

// The entry point that gives a vertex its own fog coordinate (OpenGL 1.4,
// or the fog-coordinate extension under its own name), or null when the
// context offers none: fog then reads each vertex's z.
inline const char* FogCoordinateEntry(const char* version, const char* extensions) {
    if (OffersFeature(version, 1, 4, nullptr, {})) return "glFogCoordf";
    return OffersFeature(nullptr, 0, 0, extensions, {"GL_EXT_fog_coord"}) ? "glFogCoordfEXT" : nullptr;
}
