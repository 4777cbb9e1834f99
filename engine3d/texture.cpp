/*
 * Keeps a texture's pixels in the engine's layout. SetPixels checks and takes a caller's buffers,
 * then FitToDevice resamples them to power-of-two sizes within a device's limits, refilling the
 * buffer SetPixels set aside in m_spare when the byte count matches. After a resample the stored
 * geometry replaces the source geometry, so a second fit to the same limits changes nothing.
 * Changes of tiling, offset and mode tell the world's material list, and a change of translucency
 * reloads the image through the texture list.
 */
#include "engine3d/texture.h"

#include "engine3d/material.h"
#include "engine3d/name_text.h"
#include "engine3d/render_link.h"
#include "engine3d/texture_list.h"
#include "engine3d/world.h"
#include "graphics2d/colour_match.h"
#include "runtime/base/sys_utils.h"

#include <cstring>

int32_t BytesPerPixel(int32_t bitsPerPixel) {
    switch (bitsPerPixel) {
    case 8: return 1;
    case 15:
    case 16: return 2;
    case 24: return 3;
    case 32: return 4;
    default: return 0;
    }
}

int64_t TexturePitch(int64_t width, int32_t bitsPerPixel) {
    // The depth rounds up to whole bytes and the row rounds up to 4 bytes: 5 pixels at 24 bits
    // take 15 bytes, padded to 16; at 15 bits, (15+7)/8 gives 2 bytes.
    const int64_t pitch = (width * ((bitsPerPixel + 7) / 8) + 3) & ~int64_t(3);
    return width < 0 || pitch > LTexture::kMaxBufferBytes ? -1 : pitch;
}

namespace {

// The smallest power of two at or above v, at least 2.
int64_t PowerOfTwoAtLeast(int64_t v) {
    // Starts at 2, so that sizes 0 and 1 both come out as 2; 3 gives 4, and 64 stays 64.
    int64_t p = 2;
    while (p < v) p <<= 1;
    return p;
}

int64_t Clamp(int64_t v, int64_t low, int64_t high) { return v < low ? low : (v > high ? high : v); }

void ClearRowPadding(uint8_t* pixels, int64_t rowBytes, int64_t pitch, int64_t rows) {
    if (rowBytes >= pitch) return;
    for (int64_t y = 0; y < rows; ++y) std::memset(pixels + y * pitch + rowBytes, 0, size_t(pitch - rowBytes));
}

}  // namespace

// The id is one more than the number of textures the world's list held when this one was made.
LTexture::LTexture(L3DWorld* world, const char* name, LCLBKObject* callback)
    : LManageCLBKObject(callback), m_id(world ? world->GetTextureList().GetCount() + 1 : 1), m_world(world) {
    CopyBounded(m_name, sizeof m_name, name);
}

LTexture::~LTexture() { FreeBuffers(); }

void LTexture::FreeBuffers() {
    if (m_ownsPixels) {
        FreeAndNull(&m_pixels);
        FreeAndNull(&m_mask);
    }
    // The pointers are cleared even when not owned, so a borrowed buffer is simply dropped, never
    // freed.
    m_pixels = nullptr;
    m_mask = nullptr;
}

int32_t LTexture::CheckColourDepth() {
    const LDeviceImage* device = GetDeviceImage();
    // A device image that answers depth 0 falls through to the world's depth, not the texture's
    // own; without a world, 16 is used.
    const int32_t depth = device ? device->GetBitsPerPixel() : m_bitsPerPixel;
    if (depth) return depth;
    return m_world ? m_world->GetColourDepth() : 16;
}

int32_t LTexture::SetPixels(uint8_t* pixels, int32_t pitch, uint8_t* mask, int32_t maskPitch, int32_t width,
                            int32_t height, int32_t owns, int32_t bitsPerPixel, const PaletteEntry* /*palette*/) {
    // The stored buffer is set aside rather than freed: a refreshed image of
    // the same size is resampled into it again.
    if (m_ownsPixels && m_pixels && m_pixels != pixels) {
        m_spare = m_pixels;
        // FitToDevice compares the new buffer's size with this byte count before reusing the old
        // buffer.
        m_spareBytes = int64_t(m_pitch) * m_height;
        m_pixels = nullptr;
    }
    FreeBuffers();
    const int32_t bytes = BytesPerPixel(bitsPerPixel);
    const int64_t rowBytes = pitch < 0 ? -int64_t(pitch) : int64_t(pitch);
    // The source must hold its rows: a pitch short of the width would make
    // the resampler read past the buffer.
    const bool valid = pixels && bytes && width > 0 && height > 0 && rowBytes >= int64_t(width) * bytes &&
                       rowBytes * height <= kMaxBufferBytes && (!mask || maskPitch >= width) &&
                       int64_t(maskPitch) * height <= kMaxBufferBytes;
    // The given buffers are stored before the check, so that on failure FreeBuffers frees them
    // when they are owned.
    m_pixels = pixels;
    m_mask = mask;
    m_ownsPixels = pitch < 0 ? 0 : owns;
    if (!valid) {
        FreeBuffers();
        FreeAndNull(&m_spare);
        m_pitch = m_width = m_height = m_sourcePitch = m_sourceWidth = m_sourceHeight = 0;
        return kNoPixels;
    }
    m_maskPitch = mask ? maskPitch : 0;
    m_bitsPerPixel = bitsPerPixel;
    m_pitch = m_sourcePitch = pitch;
    // The stored width is the row's width in pixels, padding included. 4 pixels at 24 bits in
    // 12-byte rows give 4, but in 16-byte rows they give 16/3 = 5, which FitToDevice treats as a
    // mismatch and resamples. A negative pitch gives a negative width, so such a buffer is always
    // resampled.
    m_width = pitch / bytes;
    m_height = m_sourceHeight = height;
    m_sourceWidth = width;
    const int32_t fitted = FitToDevice(nullptr);
    FreeAndNull(&m_spare);
    if (fitted != 0) {
        FreeBuffers();
        m_pitch = m_width = m_height = m_sourcePitch = m_sourceWidth = m_sourceHeight = 0;
        return kNoPixels;
    }
    return 0;
}

bool LTexture::ResamplesOnStore(int32_t width, int32_t height, int32_t pitch, int32_t bitsPerPixel) {
    const int32_t bytes = BytesPerPixel(bitsPerPixel);
    if (!bytes || width <= 0 || height <= 0) return false;
    // The rule of FitToDevice without a device: kept only when the stored
    // image is exactly the source image.
    const int64_t rowWidth = pitch / bytes;
    // With no device the limits are 0 and the largest int, so only the power-of-two test and the
    // row width decide. 64 wide at 24 bits with pitch 192 is kept as given; 100 wide, or 64 wide
    // with pitch 196 (row width 65), is resampled.
    return PowerOfTwoAtLeast(width) != width || PowerOfTwoAtLeast(height) != height || rowWidth != width;
}

int32_t LTexture::FitToDevice(const LDeviceImage* device) {
    if (!m_pixels || m_sourceWidth <= 0 || m_sourceHeight <= 0) return kNoPixels;
    int32_t minW = 0, minH = 0, maxW = 0x7FFFFFFF, maxH = 0x7FFFFFFF;
    if (device) device->GetLimits(&minW, &minH, &maxW, &maxH);
    const int64_t w = PowerOfTwoAtLeast(Clamp(m_sourceWidth, minW, maxW));
    const int64_t h = PowerOfTwoAtLeast(Clamp(m_sourceHeight, minH, maxH));
    // Unchanged only when the stored image is exactly the source image: a
    // padded row (pitch wider than the width) must not keep its padding as
    // texels.
    if (w == m_width && h == m_height && m_sourceWidth == w && m_sourceHeight == h) return 0;
    const int64_t pitch = TexturePitch(w, m_bitsPerPixel);
    if (pitch < 0 || pitch * h > kMaxBufferBytes || (m_mask && w * h > kMaxBufferBytes)) return kNoPixels;
    uint8_t* pixels = nullptr;
    uint8_t* mask = nullptr;
    if (!device && m_spare && m_spareBytes == pitch * h) {
        // Without a device the stored size is at most twice the source's, so
        // the resample writes every texel; only the row padding is cleared,
        // as in a new buffer.
        pixels = m_spare;
        m_spare = nullptr;
        ClearRowPadding(pixels, w * BytesPerPixel(m_bitsPerPixel), pitch, h);
    } else if (!CallocRetry(size_t(pitch * h), &pixels)) {
        return kNoPixels;
    }
    // Mask rows hold one byte per texel and are not padded, so the mask is w by h bytes with pitch
    // w.
    if (m_mask && !CallocRetry(size_t(w * h), &mask)) {
        FreeAndNull(&pixels);
        return kNoPixels;
    }
    BuildScaledImage(pixels, int32_t(w), int32_t(h), int32_t(pitch), m_pixels, m_sourceWidth, m_sourceHeight,
                     m_sourcePitch, m_bitsPerPixel);
    if (mask)
        BuildScaledImage(mask, int32_t(w), int32_t(h), int32_t(w), m_mask, m_sourceWidth, m_sourceHeight, m_maskPitch,
                         8);
    // The old buffers are freed only after both resamples have read them.
    FreeBuffers();
    m_pixels = pixels;
    m_mask = mask;
    m_maskPitch = mask ? int32_t(w) : 0;
    m_ownsPixels = 1;
    // Source and stored geometry are made equal, so a later fit sees an unchanged image; the
    // original source size is no longer kept.
    m_pitch = m_sourcePitch = int32_t(pitch);
    m_width = m_sourceWidth = int32_t(w);
    m_height = m_sourceHeight = int32_t(h);
    return 0;
}

int32_t LTexture::CopyPixels(uint8_t* buffer, int32_t pitch, int32_t rows) const {
    if (!m_pixels) return kNoPixels;
    if (!buffer || pitch <= 0 || rows <= 0) return 0;
    const int32_t n = rows < m_height ? rows : m_height;
    if (pitch == m_pitch) {
        std::memcpy(buffer, m_pixels, size_t(pitch) * size_t(n));
        return 0;
    }
    // With different pitches, each row copies the smaller of the two. A 12-byte caller pitch over
    // 16-byte stored rows takes the first 12 bytes of each row; a 20-byte one takes all 16 and
    // leaves the last 4 as they were.
    const size_t row = size_t(pitch < m_pitch ? pitch : m_pitch);
    for (int32_t y = 0; y < n; ++y) std::memcpy(buffer + int64_t(y) * pitch, m_pixels + int64_t(y) * m_pitch, row);
    return 0;
}

void LTexture::SetTransparentColor(int32_t on, uint32_t colour) {
    // Turning the key off clears only the flag; the stored colour and palette index stay.
    if (!on) {
        m_flags &= ~uint32_t(kColourKey);
        return;
    }
    m_flags |= kColourKey;
    m_transparentColour = colour;
    // For 8-bit textures the key is also kept as the index GetNearestPaletteIndex picks in the
    // world's palette; without a palette the previous index stays.
    if (m_bitsPerPixel == 8 && m_world && m_world->GetPalette())
        m_transparentIndex = GetNearestPaletteIndex(m_world->GetPalette(), colour);
}

void LTexture::NotifyMaterials() {
    if (m_world) m_world->GetMaterialList().TextureChanged(this);
}

void LTexture::SetTranslucency(uint8_t value) {
    if (value == m_translucency) return;
    m_translucency = value;
    Reload();
}

void LTexture::Reload() {
    // The device data is released before reloading; LoadTextureImage notifies the materials
    // itself, so only the path without a world does it here.
    ReleaseDevice();
    if (m_world)
        m_world->GetTextureList().LoadTextureImage(this, m_fileName);
    else
        NotifyMaterials();
}

void LTexture::ReloadAtWorldDepth() {
    const int32_t kept = m_bitsPerPixel;
    m_bitsPerPixel = 0;  // CheckColourDepth then answers the world's depth
    Reload();
    // SetPixels sets the depth only for valid pixels, so a reload that stores nothing leaves it at
    // 0, and the old depth is put back.
    if (m_bitsPerPixel == 0) m_bitsPerPixel = kept;
}

void LTexture::SetTiling(float u, float v) {
    m_tiling[0] = u;
    m_tiling[1] = v;
    NotifyMaterials();
}

void LTexture::GetTiling(float* u, float* v) const {
    if (u) *u = m_tiling[0];
    if (v) *v = m_tiling[1];
}

void LTexture::SetOffset(float u, float v) {
    m_offset[0] = u;
    m_offset[1] = v;
    NotifyMaterials();
}

void LTexture::GetOffset(float* u, float* v) const {
    if (u) *u = m_offset[0];
    if (v) *v = m_offset[1];
}

void LTexture::SetModeFlag(int32_t on) {
    if (on)
        m_flags |= kEnvMapped;
    else
        m_flags &= ~uint32_t(kEnvMapped);
    NotifyMaterials();
}

void LTexture::GetName(char* buffer, int32_t size) const { CopyBounded(buffer, size, m_name); }
void LTexture::SetName(const char* name) { CopyBounded(m_name, sizeof m_name, name); }
void LTexture::GetFileName(char* buffer, int32_t size) const { CopyBounded(buffer, size, m_fileName); }
void LTexture::SetFileName(const char* path) { CopyBounded(m_fileName, sizeof m_fileName, path); }

int32_t LTexture::NeedsBlending() const {
    return (m_flags & kColourKey) || m_translucency < 255 || m_mask ? 1 : 0;
}

int32_t LTexture::BindCamera(L3DCamera* camera, int32_t width, int32_t height, int32_t bitsPerPixel) {
    ReleaseDevice();
    FreeBuffers();
    // The old image and its sizes are dropped before the checks, so a refused size leaves the
    // texture empty.
    m_pitch = m_width = m_height = m_sourcePitch = m_sourceWidth = m_sourceHeight = 0;
    const int64_t pitch = TexturePitch(width, bitsPerPixel);
    if (width <= 0 || height <= 0 || !BytesPerPixel(bitsPerPixel) || pitch < 0 || pitch * height > kMaxBufferBytes)
        return kNoPixels;
    m_ownsPixels = 1;
    if (!CallocRetry(size_t(pitch * height), &m_pixels)) return kNoPixels;
    m_bitsPerPixel = bitsPerPixel;
    m_pitch = m_sourcePitch = int32_t(pitch);
    m_width = m_sourceWidth = width;
    m_height = m_sourceHeight = height;
    m_camera = camera;
    // The device image is made only when the world has a render target, and it is told which
    // camera it shows.
    if (m_world && m_world->GetRenderTarget()) {
        m_device = m_world->GetRenderTarget()->CreateCameraImage(this, camera);
        if (m_device) m_device->SetCamera(camera);
    }
    return 0;
}
