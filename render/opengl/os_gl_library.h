#pragma once
// Loading the OpenGL and GLU libraries. The Windows build calls
// LoadLibraryA, GetProcAddress and FreeLibrary. The native build answers the
// same names from Mesa's off-screen library (libOSMesa), with WGL's five
// functions and gluBuild2DMipmaps as small stand-ins over it, so that the
// renderer's drawing code runs natively.
#include <cstdint>

void* OsLoadGLLibrary(const char* name);
void* OsGLLibrarySymbol(void* module, const char* name);
int32_t OsFreeGLLibrary(void* module);
