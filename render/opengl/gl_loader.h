#pragma once
// The OpenGL library loader. The runtime links neither OpenGL nor GLU: the
// OpenGL driver, its renderer and its polygons call every OpenGL, WGL and
// GLU function through the process-wide variables below, which LoadOpenGL
// fills from "OpenGL32.dll" and "GLU32.dll". One count covers the pair of
// libraries, so several drivers share one load.
//
// The name table holds the 336 functions of OpenGL 1.1 in ASCII order, then
// wglCreateContext, wglDeleteContext, wglMakeCurrent, wglUseFontBitmapsA and
// wglShareLists, then a null entry (342 slots); the GLU table
// gluBuild2DMipmaps and a null entry. The variables are valid only while
// OpenGLModule() is non-null: nothing may call them otherwise.
//
// The libraries are reached through `glLibrarySystem`, the os_gl_library.h
// calls unless a test puts stand-ins there.
#include "render/opengl/gl_types.h"

#include <cstdint>

namespace tw_gl {
#define TW_GL_FUNCTION(result, name, params) extern result(TW_GLAPI* name) params;
#include "render/opengl/gl_functions.def"

extern void*(TW_GLAPI* wglCreateContext)(void* dc);
extern int(TW_GLAPI* wglDeleteContext)(void* context);
extern int(TW_GLAPI* wglMakeCurrent)(void* dc, void* context);
extern int(TW_GLAPI* wglUseFontBitmapsA)(void* dc, uint32_t first, uint32_t count, uint32_t listBase);
extern int(TW_GLAPI* wglShareLists)(void* context, void* other);
extern GLint(TW_GLAPI* gluBuild2DMipmaps)(GLenum target, GLint components, GLint width, GLint height,
                                          GLenum format, GLenum type, const void* data);
// Beyond OpenGL 1.1, per context: null unless LoadContextEntries found it.
extern void(TW_GLAPI* glFogCoordf)(GLfloat coordinate);
}  // namespace tw_gl

enum : int32_t { kOpenGLFunctionCount = 336, kOpenGLNameSlots = 342, kGLUNameSlots = 2 };
extern const char* const kOpenGLNames[kOpenGLNameSlots];
extern const char* const kGLUNames[kGLUNameSlots];

struct LGLLibrarySystem {
    void* (*load)(const char* name);                    // LoadLibraryA: null on failure
    void* (*symbol)(void* module, const char* name);    // GetProcAddress: null when absent
    int32_t (*free)(void* module);                      // FreeLibrary: non-zero on success
};
extern const LGLLibrarySystem kDefaultGLLibrarySystem;
extern LGLLibrarySystem glLibrarySystem;

// 1 while loaded; otherwise whether both libraries load (each freed at
// once, no entry point looked up).
int32_t OpenGLLibrariesPresent();
// 1 loaded (or already: the count rises), 0 failed (nothing stays loaded).
int32_t LoadOpenGL();
int32_t LoadGLU();
int32_t UnloadGLU();
// Lowers the count; at the last, frees OpenGL32 and then GLU. Nothing at 0.
void UnloadOpenGL();

// For the current context: looks up the entry points it offers beyond
// OpenGL 1.1 (through wglGetProcAddress, which the OpenGL library may lack)
// under the names its version and extension strings give; the others stay
// null. Nothing while the library is not loaded.
void LoadContextEntries();

void* OpenGLModule();
void* GLUModule();
int32_t OpenGLLoadCount();
