#pragma once
// The pixel side of a script texture: the texture buffer (a 4 x 4 surface in
// the world's texture depth that is the format prototype of every
// conversion), the copy of a surface picture into an engine texture, and the
// image loader that fills an engine texture from a package picture or an
// image file.
//
// Engine textures take rows top first in a buffer they own (from the
// retrying allocators); a bottom-up picture is turned the right way.
#include "graphics2d/surface.h"

#include <cstdint>
#include <memory>

class CInterpretor;
class LTexture;

class CTextureBuffer {
public:
    CTextureBuffer() = default;
    CTextureBuffer(const CTextureBuffer&) = delete;
    CTextureBuffer& operator=(const CTextureBuffer&) = delete;

    // Releases an old surface and makes a 4 x 4 one of the depth (memory
    // placement) with the application's palette: whether it is valid.
    bool Create(CInterpretor* interpretor, int32_t depth);
    void Release() { m_surface.reset(); }
    CSurface* GetSurface() const { return m_surface.get(); }
    int32_t GetDepth() const { return m_surface ? m_surface->GetDepth() : 0; }
    CInterpretor* GetInterpretor() const { return m_interpretor; }

private:
    CInterpretor* m_interpretor = nullptr;
    std::unique_ptr<CSurface> m_surface;
};

// Gives an 8-bit-or-less surface the application's palette (the package's).
void ApplyApplicationPalette(CInterpretor* interpretor, CSurface* surface);

// Copies the picture into the texture at the texture's depth (through a
// conversion surface when the depths differ, kept in `conversion` between
// calls when given, remade when the size or depth changes): true, or false
// when a buffer or the conversion surface cannot be made.
bool CopyPictureToTexture(CInterpretor* interpretor, CSurface* picture, LTexture* texture,
                          std::unique_ptr<CSurface>* conversion = nullptr);

// Fills the texture from `file`: a package picture (the name cut at its last
// extension dot) or an image file, converted through the buffer's format
// (remade first when the texture wants another depth). True on success.
bool LoadTextureImageFile(CTextureBuffer* buffer, LTexture* texture, const char* file);
