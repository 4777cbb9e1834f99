#pragma once
// The loader's OpenGL entry points aimed at a recorder: stand-in libraries
// load (every name resolves), then every entry becomes a do-nothing of its
// own type, and the calls whose order the back end's rules are about write
// one line each into `calls`, e.g. "glBegin(0x4)" or "glColor4ub(0,0,0,128)".
// glGenTextures hands out 1, 2, 3, ...
#include "render/opengl/gl_loader.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace gl_recorder {

// The static inside an inline function gives one list for the whole program, shared by every file
// that includes this header.
inline std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}
inline GLuint& NextName() {
    static GLuint next = 1;
    return next;
}
inline void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline void Log(const char* format, ...) {
    // vsnprintf cuts a longer line to 159 characters instead of writing past the buffer.
    char line[160];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    Calls().push_back(line);
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
// T() gives 0 for numbers and null for pointers, and returning a void expression is allowed, so
// one template serves every entry.
template <class T>
T Zero() {
    return T();
}
// gl_functions.def expands this once per entry, giving Quiet_name with that entry's own parameters
// and result.
#define TW_GL_FUNCTION(result, name, params) \
    inline result TW_GLAPI Quiet_##name params { return Zero<result>(); }
#include "render/opengl/gl_functions.def"
#pragma GCC diagnostic pop

// Enumerations are logged in hex, so mode 4 logs glBegin(0x4).
inline void TW_GLAPI Begin(GLenum mode) { Log("glBegin(0x%X)", mode); }
inline void TW_GLAPI End() { Log("glEnd()"); }
inline void TW_GLAPI Enable(GLenum cap) { Log("glEnable(0x%X)", cap); }
inline void TW_GLAPI Disable(GLenum cap) { Log("glDisable(0x%X)", cap); }
inline void TW_GLAPI BlendFunc(GLenum s, GLenum d) { Log("glBlendFunc(0x%X,0x%X)", s, d); }
inline void TW_GLAPI DepthFunc(GLenum f) { Log("glDepthFunc(0x%X)", f); }
inline void TW_GLAPI ClearDepth(GLclampd d) { Log("glClearDepth(%g)", d); }
inline void TW_GLAPI Clear(GLbitfield bits) { Log("glClear(0x%X)", bits); }
inline void TW_GLAPI AlphaFunc(GLenum f, GLclampf ref) { Log("glAlphaFunc(0x%X,%g)", f, double(ref)); }
inline void TW_GLAPI BindTexture(GLenum, GLuint name) { Log("glBindTexture(%u)", name); }
inline void TW_GLAPI TexParameteri(GLenum, GLenum p, GLint v) { Log("glTexParameteri(0x%X,0x%X)", p, unsigned(v)); }
inline void TW_GLAPI Color4ub(GLubyte r, GLubyte g, GLubyte b, GLubyte a) { Log("glColor4ub(%d,%d,%d,%d)", r, g, b, a); }
inline void TW_GLAPI Vertex4f(GLfloat x, GLfloat y, GLfloat z, GLfloat w) {
    Log("glVertex4f(%g,%g,%g,%g)", double(x), double(y), double(z), double(w));
}
inline void TW_GLAPI TexCoord4f(GLfloat, GLfloat, GLfloat, GLfloat) { Log("glTexCoord4f"); }
inline void TW_GLAPI PolygonMode(GLenum, GLenum mode) { Log("glPolygonMode(0x%X)", mode); }
inline void TW_GLAPI ShadeModel(GLenum mode) { Log("glShadeModel(0x%X)", mode); }
inline void TW_GLAPI PixelStorei(GLenum p, GLint v) { Log("glPixelStorei(0x%X,%d)", p, v); }
inline void TW_GLAPI GenTextures(GLsizei n, GLuint* names) {
    // Names come from the shared counter: after a Scope, glGenTextures(2) and then
    // glGenTextures(1) hand out 1, 2 and then 3; only n is logged.
    for (GLsizei i = 0; i < n; ++i) names[i] = NextName()++;
    Log("glGenTextures(%d)", n);
}
// Only the first name is logged.
inline void TW_GLAPI DeleteTextures(GLsizei n, const GLuint* names) { Log("glDeleteTextures(%d,%u)", n, names[0]); }
// The last image handed to GLU, as the bytes it was given.
inline std::vector<uint8_t>& LastImage() {
    static std::vector<uint8_t> image;
    return image;
}
inline GLint TW_GLAPI Build2DMipmaps(GLenum, GLint components, GLint w, GLint h, GLenum format, GLenum,
                                     const void* data) {
    Log("gluBuild2DMipmaps(%d,%d,%d,0x%X)", components, w, h, format);
    const auto* bytes = static_cast<const uint8_t*>(data);
    // Copies w*h*components bytes, one byte per component whatever type is passed: a 4x2 image
    // with 3 components keeps 24 bytes.
    LastImage().assign(bytes, bytes + size_t(w) * size_t(h) * size_t(components));
    return 0;
}

// Loads the stand-in libraries and aims every entry while alive.
class Scope {
public:
    Scope() {
        glLibrarySystem = {&Load, &Symbol, &Free};
        loaded = LoadOpenGL();
#define TW_GL_FUNCTION(result, name, params) tw_gl::name = &Quiet_##name;
#include "render/opengl/gl_functions.def"
        using namespace tw_gl;
        glBegin = &Begin, glEnd = &End, glEnable = &Enable, glDisable = &Disable, glBlendFunc = &BlendFunc;
        glDepthFunc = &DepthFunc, glClearDepth = &ClearDepth, glClear = &Clear, glAlphaFunc = &AlphaFunc;
        glBindTexture = &BindTexture, glTexParameteri = &TexParameteri, glColor4ub = &Color4ub;
        glVertex4f = &Vertex4f, glTexCoord4f = &TexCoord4f, glPolygonMode = &PolygonMode;
        glShadeModel = &ShadeModel, glPixelStorei = &PixelStorei, glGenTextures = &GenTextures;
        glDeleteTextures = &DeleteTextures, gluBuild2DMipmaps = &Build2DMipmaps;
        // Cleared and restarted last, so each Scope starts with an empty list and names from 1.
        Calls().clear();
        NextName() = 1;
    }
    ~Scope() {
        while (OpenGLLoadCount() > 0) UnloadOpenGL();
        glLibrarySystem = kDefaultGLLibrarySystem;
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    int32_t loaded = 0;

private:
    // The address of one marker is the handle for both libraries, since Load returns it for every
    // name.
    static char& Marker() {
        static char marker = 0;
        return marker;
    }
    static void* Load(const char*) { return &Marker(); }
    static void* Symbol(void*, const char*) { return reinterpret_cast<void*>(&Load); }
    static int32_t Free(void*) { return 1; }
};

// The calls from `from` on that equal `line`.
inline int Count(const std::string& line, size_t from = 0) {
    int n = 0;
    for (size_t i = from; i < Calls().size(); ++i) n += Calls()[i] == line;
    return n;
}
// The position of the first call equal to `line` at or after `from`; -1 when none.
inline long Find(const std::string& line, size_t from = 0) {
    for (size_t i = from; i < Calls().size(); ++i)
        if (Calls()[i] == line) return long(i);
    return -1;
}
// Calls starting with `prefix` from `from` on.
inline int CountPrefix(const char* prefix, size_t from = 0) {
    int n = 0;
    // A line shorter than the prefix never matches; "glBegin(" counts every glBegin line whatever
    // its mode.
    for (size_t i = from; i < Calls().size(); ++i) n += Calls()[i].compare(0, std::strlen(prefix), prefix) == 0;
    return n;
}

}  // namespace gl_recorder
