#pragma once
// The OpenGL 1.1 enumerants the back end uses, with the values of the OpenGL
// 1.1 specification. Only the back end's sources include this (a test that
// includes the system's GL header has these names as macros).
#include "render/opengl/gl_types.h"

namespace tw_gl {

enum : GLenum {
    GL_LINES = 0x0001, GL_TRIANGLES = 0x0004, GL_TRIANGLE_FAN = 0x0006,
    GL_NEVER = 0x0200, GL_LESS = 0x0201, GL_NOTEQUAL = 0x0205, GL_ALWAYS = 0x0207,
    GL_SRC_ALPHA = 0x0302, GL_ONE_MINUS_SRC_ALPHA = 0x0303, GL_ONE = 1,
    GL_FRONT_AND_BACK = 0x0408, GL_CW = 0x0900, GL_CCW = 0x0901,
    GL_CULL_FACE = 0x0B44, GL_FOG = 0x0B60, GL_FOG_DENSITY = 0x0B62, GL_FOG_START = 0x0B63,
    GL_FOG_END = 0x0B64, GL_FOG_MODE = 0x0B65, GL_FOG_COLOR = 0x0B66, GL_DEPTH_TEST = 0x0B71,
    GL_DEPTH_FUNC = 0x0B74, GL_ALPHA_TEST = 0x0BC0, GL_BLEND = 0x0BE2,
    GL_COLOR_CLEAR_VALUE = 0x0C22, GL_PERSPECTIVE_CORRECTION_HINT = 0x0C50, GL_POINT_SMOOTH_HINT = 0x0C51,
    GL_UNPACK_ALIGNMENT = 0x0CF5, GL_TEXTURE_2D = 0x0DE1,
    GL_NICEST = 0x1102,
    GL_UNSIGNED_BYTE = 0x1401, GL_FLOAT = 0x1406,
    GL_PROJECTION = 0x1701, GL_MODELVIEW = 0x1700,
    GL_RGB = 0x1907, GL_RGBA = 0x1908, GL_LINE = 0x1B01, GL_FILL = 0x1B02,
    GL_FLAT = 0x1D00, GL_SMOOTH = 0x1D01,
    GL_LINEAR = 0x2601, GL_NEAREST = 0x2600, GL_LINEAR_MIPMAP_LINEAR = 0x2703, GL_NEAREST_MIPMAP_LINEAR = 0x2702,
    GL_TEXTURE_MAG_FILTER = 0x2800, GL_TEXTURE_MIN_FILTER = 0x2801,
    GL_TEXTURE_WRAP_S = 0x2802, GL_TEXTURE_WRAP_T = 0x2803, GL_CLAMP = 0x2900, GL_REPEAT = 0x2901,
    GL_VERSION = 0x1F02, GL_EXTENSIONS = 0x1F03,
    // OpenGL 1.4 (or the fog-coordinate extension), not 1.1.
    GL_FOG_COORDINATE_SOURCE = 0x8450, GL_FOG_COORDINATE = 0x8451,
    // OpenGL 1.2 (or the edge-clamp extensions), not 1.1.
    GL_CLAMP_TO_EDGE = 0x812F,
};
enum : GLbitfield { GL_DEPTH_BUFFER_BIT = 0x100, GL_COLOR_BUFFER_BIT = 0x4000 };

}  // namespace tw_gl
