/*
 * Loads OpenGL32.dll and GLU32.dll through the replaceable glLibrarySystem, and copies each named
 * entry point into the matching tw_gl variable using parallel name and target tables that end at a
 * null. LoadOpenGL loads both libraries on its first call and only counts later calls;
 * UnloadOpenGL frees them when that count falls to zero. LoadContextEntries reads the version and
 * extension strings through glGetString, so it needs a loaded library and a current context; it
 * fills glFogCoordf alone. A failed load leaves neither module held.
 */
#include "render/opengl/gl_loader.h"

#include "render/opengl/gl_enums.h"
#include "render/opengl/gl_features.h"
#include "render/opengl/os_gl_library.h"

#include <cstring>

namespace tw_gl {
// Each function listed in gl_functions.def becomes a function-pointer variable that starts null
// and stays null until Resolve copies an entry point in.
#define TW_GL_FUNCTION(result, name, params) result(TW_GLAPI* name) params = nullptr;
#include "render/opengl/gl_functions.def"

void*(TW_GLAPI* wglCreateContext)(void*) = nullptr;
int(TW_GLAPI* wglDeleteContext)(void*) = nullptr;
int(TW_GLAPI* wglMakeCurrent)(void*, void*) = nullptr;
int(TW_GLAPI* wglUseFontBitmapsA)(void*, uint32_t, uint32_t, uint32_t) = nullptr;
int(TW_GLAPI* wglShareLists)(void*, void*) = nullptr;
// The only GLU entry point, filled by LoadGLU.
GLint(TW_GLAPI* gluBuild2DMipmaps)(GLenum, GLint, GLint, GLint, GLenum, GLenum, const void*) = nullptr;
// Not in either name table: only LoadContextEntries sets it, and it is cleared again on the last
// unload.
void(TW_GLAPI* glFogCoordf)(GLfloat) = nullptr;
}  // namespace tw_gl

// Resolve pairs this table with kOpenGLTargets by index, so a name added here needs its variable
// at the same position there; the null entry ends the walk.
const char* const kOpenGLNames[kOpenGLNameSlots] = {
#define TW_GL_FUNCTION(result, name, params) #name,
#include "render/opengl/gl_functions.def"
    "wglCreateContext", "wglDeleteContext", "wglMakeCurrent", "wglUseFontBitmapsA", "wglShareLists", nullptr,
};
const char* const kGLUNames[kGLUNameSlots] = {"gluBuild2DMipmaps", nullptr};

namespace {

// The variable of each name, same positions; the entry point is copied in
// as bytes (the variables have different function types).
void* const kOpenGLTargets[kOpenGLNameSlots] = {
#define TW_GL_FUNCTION(result, name, params) reinterpret_cast<void*>(&tw_gl::name),
#include "render/opengl/gl_functions.def"
    reinterpret_cast<void*>(&tw_gl::wglCreateContext),  reinterpret_cast<void*>(&tw_gl::wglDeleteContext),
    reinterpret_cast<void*>(&tw_gl::wglMakeCurrent),    reinterpret_cast<void*>(&tw_gl::wglUseFontBitmapsA),
    reinterpret_cast<void*>(&tw_gl::wglShareLists),     nullptr,
};
void* const kGLUTargets[kGLUNameSlots] = {reinterpret_cast<void*>(&tw_gl::gluBuild2DMipmaps), nullptr};

// Both module handles stay null while nothing is loaded; g_count is the number of successful
// LoadOpenGL calls not yet matched by UnloadOpenGL.
void* g_openGL = nullptr;
void* g_glu = nullptr;
int32_t g_count = 0;

// Resolves every name up to the null entry; false at the first missing one
// (the variables filled before it keep their values).
bool Resolve(void* module, const char* const* names, void* const* targets) {
    for (int32_t i = 0; names[i]; ++i) {
        void* entry = glLibrarySystem.symbol(module, names[i]);
        if (!entry) return false;
        static_assert(sizeof(void (*)()) == sizeof(void*), "entry points fit a data pointer");
        // targets[i] is the address of a variable, so the entry point's bytes are written into
        // that variable rather than into the table.
        std::memcpy(targets[i], &entry, sizeof entry);
    }
    return true;
}

}  // namespace

const LGLLibrarySystem kDefaultGLLibrarySystem = {&OsLoadGLLibrary, &OsGLLibrarySymbol, &OsFreeGLLibrary};
LGLLibrarySystem glLibrarySystem = kDefaultGLLibrarySystem;

// The table's size must be the function count plus five WGL names plus the null, or the two tables
// would disagree in length.
static_assert(sizeof kOpenGLNames / sizeof *kOpenGLNames == kOpenGLFunctionCount + 6, "336 + 5 names and the end");

int32_t OpenGLLibrariesPresent() {
    // While held, nothing is reloaded; otherwise each library is loaded and freed at once, so no
    // module stays held either way.
    if (g_openGL) return 1;
    void* module = glLibrarySystem.load("OpenGL32.dll");
    if (!module) return 0;
    glLibrarySystem.free(module);
    module = glLibrarySystem.load("GLU32.dll");
    if (!module) return 0;
    glLibrarySystem.free(module);
    return 1;
}

int32_t LoadGLU() {
    g_glu = glLibrarySystem.load("GLU32.dll");
    if (!g_glu) return 0;
    // A GLU table with no names makes loading the library alone a success.
    if (!kGLUNames[0]) return 1;
    if (!Resolve(g_glu, kGLUNames, kGLUTargets)) {
        glLibrarySystem.free(g_glu);
        g_glu = nullptr;
        return 0;
    }
    return 1;
}

int32_t LoadOpenGL() {
    // Already loaded: only the count rises, and no entry point is looked up again.
    if (g_openGL) {
        ++g_count;
        return 1;
    }
    g_openGL = glLibrarySystem.load("OpenGL32.dll");
    if (!g_openGL) return 0;
    // LoadGLU runs only after every OpenGL name resolved; if either step fails, OpenGL32 is freed
    // and the count is left unchanged (LoadGLU frees GLU itself on its own failure).
    if (!Resolve(g_openGL, kOpenGLNames, kOpenGLTargets) || !LoadGLU()) {
        glLibrarySystem.free(g_openGL);
        g_openGL = nullptr;
        return 0;
    }
    ++g_count;
    return 1;
}

int32_t UnloadGLU() {
    // Returns FreeLibrary's result, or 0 when GLU was not held; g_glu is cleared in both cases.
    const int32_t result = g_glu ? glLibrarySystem.free(g_glu) : 0;
    g_glu = nullptr;
    return result;
}

void LoadContextEntries() {
    // Cleared first, so every early return leaves it null rather than holding the previous
    // context's entry point.
    tw_gl::glFogCoordf = nullptr;
    if (!g_openGL) return;
    using GetProcAddress = void*(TW_GLAPI*)(const char* name);
    void* entry = glLibrarySystem.symbol(g_openGL, "wglGetProcAddress");
    if (!entry) return;
    GetProcAddress lookUp;
    std::memcpy(&lookUp, &entry, sizeof entry);
    // A version of "1.4" or later gives "glFogCoordf"; a version of "1.3" with GL_EXT_fog_coord in
    // the extension list gives "glFogCoordfEXT"; otherwise no name is looked up.
    const char* name = FogCoordinateEntry(reinterpret_cast<const char*>(tw_gl::glGetString(tw_gl::GL_VERSION)),
                                          reinterpret_cast<const char*>(tw_gl::glGetString(tw_gl::GL_EXTENSIONS)));
    void* found = name ? lookUp(name) : nullptr;
    // Some Windows drivers answer a small number or -1 for a name they lack.
    const intptr_t answer = reinterpret_cast<intptr_t>(found);
    // Answers from -1 through 3 count as absent: an answer of 2, for example, leaves the variable
    // null.
    if (answer >= -1 && answer <= 3) found = nullptr;
    std::memcpy(&tw_gl::glFogCoordf, &found, sizeof found);
}

void UnloadOpenGL() {
    // Unloads beyond the loads do nothing, so the count never goes below zero.
    if (g_count <= 0) return;
    if (--g_count > 0) return;
    // The per-context entry is cleared before its module goes; OpenGL32 is freed before GLU.
    tw_gl::glFogCoordf = nullptr;
    glLibrarySystem.free(g_openGL);
    UnloadGLU();
    g_openGL = nullptr;
}

void* OpenGLModule() { return g_openGL; }
void* GLUModule() { return g_glu; }
int32_t OpenGLLoadCount() { return g_count; }
