#pragma once
// The OpenGL 1.1 scalar types and the calling convention of
// the system's OpenGL entry points (the Windows API's on 32-bit x86). The
// runtime includes no OpenGL header: everything it calls is reached through
// the loader's variables (render/opengl/gl_loader.h).
#include <cstdint>

#if defined(_WIN32) && defined(__i386__)
#define TW_GLAPI __attribute__((stdcall))
#else
#define TW_GLAPI
#endif

using GLenum = unsigned int;
using GLboolean = unsigned char;
using GLbitfield = unsigned int;
using GLvoid = void;
using GLbyte = signed char;
using GLshort = short;
using GLint = int;
using GLubyte = unsigned char;
using GLushort = unsigned short;
using GLuint = unsigned int;
using GLsizei = int;
using GLfloat = float;
using GLclampf = float;
using GLdouble = double;
using GLclampd = double;
