// The OpenGL and GLU libraries through the Windows loader.
#include "render/opengl/os_gl_library.h"

#include <windows.h>

void* OsLoadGLLibrary(const char* name) { return reinterpret_cast<void*>(::LoadLibraryA(name)); }

void* OsGLLibrarySymbol(void* module, const char* name) {
    return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(module), name));
}

int32_t OsFreeGLLibrary(void* module) { return ::FreeLibrary(static_cast<HMODULE>(module)) ? 1 : 0; }
