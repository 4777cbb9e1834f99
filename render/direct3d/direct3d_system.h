#pragma once
// The Direct3D 6 calls of the renderer and its textures, as a table of
// functions over opaque interface pointers. The Windows build calls
// IDirectDraw4, IDirectDrawSurface4, IDirect3D3, IDirect3DDevice3,
// IDirect3DViewport3 and IDirect3DMaterial3 (render/direct3d/win32/); the
// native build has no Direct3D and every call fails. Tests replace single
// entries to inject failures or record what the renderer asks for.
//
// Results are the system's HRESULTs (0 and above succeed) unless a comment
// says otherwise.
#include "render/direct3d/texture_formats.h"

#include <cstdint>

// What the renderer reads of a device description (one half of a device's
// hardware and software pair). `flags` is 0 for a half the device lacks.
struct LD3DDeviceCaps {
    uint32_t flags = 0;
    uint32_t rasterCaps = 0;   // triangle raster caps
    uint32_t textureCaps = 0;  // triangle texture caps
    uint32_t minTextureWidth = 0, minTextureHeight = 0;
    uint32_t maxTextureWidth = 0, maxTextureHeight = 0;
    uint32_t maxSimultaneousTextures = 0;
};

// A surface to make: the description fields the renderer sets.
struct LD3DSurfaceRequest {
    uint32_t flags = 0;  // DDSD_*
    uint32_t caps = 0;   // DDSCAPS_*
    uint32_t caps2 = 0;
    int32_t width = 0, height = 0;
    uint32_t backBufferCount = 0;
    uint32_t mipMapCount = 0;
    LD3DPixelFormat pixelFormat{};
};

// A locked surface.
struct LD3DSurfaceInfo {
    void* pixels = nullptr;
    int32_t width = 0, height = 0, pitch = 0;
    LD3DPixelFormat pixelFormat{};
};

// An enumerated pixel format; answer 1 to go on, 0 to stop.
using LD3DFormatVisitor = int32_t (*)(const LD3DPixelFormat& format, void* context);

struct LDirect3DSystem {
    // DirectDraw.
    int32_t (*setCooperativeLevel)(void* directDraw, void* window, uint32_t level);
    int32_t (*setDisplayMode)(void* directDraw, int32_t width, int32_t height, int32_t depth);
    int32_t (*restoreDisplayMode)(void* directDraw);
    // Bits per pixel of the display mode; 0 when it cannot be read.
    int32_t (*displayDepth)(void* directDraw);
    int32_t (*createSurface)(void* directDraw, const LD3DSurfaceRequest& request, void** surface);
    int32_t (*createClipper)(void* directDraw, void* window, void** clipper);
    void (*release)(void* object);

    // Surfaces.
    int32_t (*attachedSurface)(void* surface, uint32_t caps, void** attached);
    int32_t (*addAttachedSurface)(void* surface, void* attached);
    int32_t (*setClipper)(void* surface, void* clipper);
    int32_t (*lock)(void* surface, LD3DSurfaceInfo* info);
    int32_t (*unlock)(void* surface);
    int32_t (*clearColorKey)(void* surface);
    // The surface's IDirect3DTexture2.
    int32_t (*textureInterface)(void* surface, void** texture);
    int32_t (*blit)(void* destination, const int32_t* destinationRect, void* source, const int32_t* sourceRect);
    int32_t (*flip)(void* primary);
    // Statistics text in white, transparent background, at (0, 0).
    void (*text)(void* surface, const char* text, int32_t length);

    // Direct3D. A device id is the first 16 bytes of a driver record's
    // handle (its GUID); null names the RGB software rasteriser.
    int32_t (*findDevice)(void* direct3D, const void* deviceId, LD3DDeviceCaps* hardware, LD3DDeviceCaps* software);
    int32_t (*enumZBufferFormats)(void* direct3D, const void* deviceId, LD3DFormatVisitor visit, void* context);
    int32_t (*createDevice)(void* direct3D, const void* deviceId, void* surface, void** device);
    // A material of ambient white given to the device's lighting module
    // (its handle as the MATERIAL light state, AMBIENT 0).
    int32_t (*createLightMaterial)(void* direct3D, void* device, void** material);
    // A viewport of the size added to the device and made current.
    int32_t (*createViewport)(void* direct3D, void* device, int32_t width, int32_t height, void** viewport);

    // The device.
    int32_t (*deviceCaps)(void* device, LD3DDeviceCaps* hardware, LD3DDeviceCaps* software);
    int32_t (*enumTextureFormats)(void* device, LD3DFormatVisitor visit, void* context);
    int32_t (*setRenderState)(void* device, uint32_t state, uint32_t value);
    int32_t (*setTextureStageState)(void* device, uint32_t stage, uint32_t state, uint32_t value);
    int32_t (*setLightState)(void* device, uint32_t state, uint32_t value);
    int32_t (*setTexture)(void* device, uint32_t stage, void* texture);
    int32_t (*validateDevice)(void* device);
    int32_t (*beginScene)(void* device);
    int32_t (*endScene)(void* device);
    // Pre-transformed vertices (0x2C4: x, y, z, rhw, diffuse, specular and
    // two coordinate pairs, 40 bytes each).
    int32_t (*drawPrimitive)(void* device, uint32_t type, const void* vertices, int32_t count, uint32_t flags);
    // The same vertices drawn through 16-bit indices.
    int32_t (*drawIndexedPrimitive)(void* device, uint32_t type, const void* vertices, int32_t vertexCount,
                                    const uint16_t* indices, int32_t indexCount, uint32_t flags);
    // The DirectDraw object of the device's render target, with a reference.
    int32_t (*renderTargetDirectDraw)(void* device, void** directDraw);
    int32_t (*clear)(void* viewport, int32_t width, int32_t height, uint32_t flags, uint32_t colour, float z);

    // The window.
    void (*clientOrigin)(void* window, int32_t* x, int32_t* y);
    int32_t (*getWindowStyle)(void* window);
    void (*setWindowStyle)(void* window, int32_t style);
};

// Results the renderer tells apart.
constexpr int32_t kD3DOk = 0;
constexpr int32_t kD3DFail = int32_t(0x80004005u);                     // E_FAIL
constexpr int32_t kD3DSurfaceLost = int32_t(0x887601C2u);              // DDERR_SURFACELOST
constexpr int32_t kD3DUnsupportedColorOperation = int32_t(0x88760819u);  // D3DERR_UNSUPPORTEDCOLOROPERATION

extern const LDirect3DSystem kOsDirect3DSystem;
