/*
 * Keeps an engine texture's OpenGL copy in step with its pixels. Setting pixels uploads at once,
 * changing the transparent colour drops the copy so the next bind uploads again, and destruction
 * releases it. Upload converts the texture's pixels, mask and key into RGB or RGBA bytes and lets
 * gluBuild2DMipmaps build every level under a fresh name. Release deletes the name only while the
 * library is loaded, and it always resets the remembered wrap and filter state.
 */
#include "render/opengl/opengl_texture.h"

#include "render/opengl/gl_enums.h"
#include "render/opengl/gl_loader.h"
#include "render/opengl/opengl_renderer.h"
#include "render/opengl/texture_conversion.h"

#include <cstddef>

using namespace tw_gl;

LTexture_OpenGL::LTexture_OpenGL(L3DWorld* world, const char* name, LCLBKObject* callback)
    : LTexture(world, name, callback) {}

LTexture_OpenGL::~LTexture_OpenGL() { Release(); }

int32_t LTexture_OpenGL::SetPixels(uint8_t* pixels, int32_t pitch, uint8_t* mask, int32_t maskPitch, int32_t width,
                                   int32_t height, int32_t owns, int32_t bitsPerPixel, const PaletteEntry* palette) {
    const int32_t result =
        LTexture::SetPixels(pixels, pitch, mask, maskPitch, width, height, owns, bitsPerPixel, palette);
    // New pixels reach OpenGL at once; the base class's result is returned unchanged.
    Upload();
    return result;
}

void LTexture_OpenGL::SetTransparentColor(int32_t on, uint32_t colour) {
    LTexture::SetTransparentColor(on, colour);
    // The key changes which texels come out transparent, so the converted copy is dropped;
    // IsUploaded turns false and the next BindTexture uploads again.
    Release();
}

void LTexture_OpenGL::Release() {
    // No library, no name to delete: nothing of OpenGL runs without it.
    if (glName != kNoName && OpenGLModule()) {
        const GLuint name = glName;
        glDeleteTextures(1, &name);
    }
    glName = kNoName;
    // Filters 0 and clamped false match a fresh texture object, so BindTexture sends its
    // parameters again.
    minFilter = magFilter = 0;
    clamped = false;
    delete[] rgbaImage;
    rgbaImage = nullptr;
    rgbaSize = 0;
}

int32_t LTexture_OpenGL::Upload() {
    // The converted bytes of a texture uploaded again are written over
    // when the size is the same: fresh memory for every upload costs more
    // than the conversion itself.
    uint8_t* previous = rgbaImage;
    const size_t previousSize = rgbaSize;
    // Cleared before Release so the bytes kept for reuse are not deleted.
    rgbaImage = nullptr;
    Release();
    const auto dropPrevious = [&]() { delete[] previous; };
    // OpenGL adds no size limits of its own.
    FitToDevice(nullptr);
    if (GetWidth() <= 0 || GetHeight() <= 0 || !ActiveOpenGL() || !OpenGLModule()) {
        dropPrevious();
        return 1;
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glName = name;
    glBindTexture(GL_TEXTURE_2D, name);
    // A new texture repeats in both directions, which clamped false records.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(GL_REPEAT));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(GL_REPEAT));
    LTextureImageView view;
    view.pixels = GetPixels();
    view.pitch = GetPitch();
    view.width = GetWidth();
    view.height = GetHeight();
    view.bitsPerPixel = GetBitsPerPixel();
    view.mask = GetMask();
    view.maskPitch = GetMaskPitch();
    view.keyed = (GetFlags() & kColourKey) != 0;
    view.keyColour = GetTransparentColor();
    view.translucency = GetTranslucency();
    const int32_t components = ConvertedComponents(view);
    if (!components) {
        dropPrevious();
        return 1;
    }
    // For example, 64 x 32 with 3 components needs 6144 bytes.
    const size_t size = std::size_t(view.width) * std::size_t(view.height) * std::size_t(components);
    if (previous && previousSize == size) {
        rgbaImage = previous;
    } else {
        dropPrevious();
        rgbaImage = new uint8_t[size];
    }
    rgbaSize = size;
    ConvertTextureImage(view, rgbaImage);
    // Alignment 1 lets a 3-component row of odd width be read without padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gluBuild2DMipmaps(GL_TEXTURE_2D, components, view.width, view.height, components == 4 ? GL_RGBA : GL_RGB,
                      GL_UNSIGNED_BYTE, rgbaImage);
    return 1;
}
