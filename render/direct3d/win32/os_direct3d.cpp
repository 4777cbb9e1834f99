// The Direct3D renderer's calls: IDirectDraw4, IDirectDrawSurface4 and the
// Direct3D 6 interfaces of mingw-w64's d3d.h (interface ids from dxguid);
// GDI for the statistics text, USER for the window.
#include <windows.h>
#include <ddraw.h>
#include <d3d.h>

#include "render/direct3d/direct3d_system.h"
#include "render/software/os_present.h"

#include <cstring>

// These checks let callers compare the table's results directly against the portable result codes,
// and copy the pixel format record byte for byte.
static_assert(kD3DSurfaceLost == int32_t(DDERR_SURFACELOST), "lost surface result");
static_assert(kD3DUnsupportedColorOperation == int32_t(D3DERR_UNSUPPORTEDCOLOROPERATION), "validation result");
static_assert(sizeof(LD3DPixelFormat) == sizeof(DDPIXELFORMAT), "pixel format layout");

namespace {

// The portable side keeps every object as void*, so each cast must match the interface the object
// was created as; surfaces, for example, come from CreateSurface as IDirectDrawSurface4.
IDirectDraw4* DD(void* d) { return static_cast<IDirectDraw4*>(d); }
IDirectDrawSurface4* Surface(void* s) { return static_cast<IDirectDrawSurface4*>(s); }
IDirect3D3* D3D(void* d) { return static_cast<IDirect3D3*>(d); }
IDirect3DDevice3* Device(void* d) { return static_cast<IDirect3DDevice3*>(d); }

LD3DPixelFormat Portable(const DDPIXELFORMAT& f) {
    LD3DPixelFormat p;
    // The byte copy is valid only because of the size check on LD3DPixelFormat above.
    std::memcpy(&p, &f, sizeof p);
    return p;
}

// Only the triangle caps are carried over; the line caps in the description are dropped.
LD3DDeviceCaps Portable(const D3DDEVICEDESC& d) {
    LD3DDeviceCaps c;
    c.flags = d.dwFlags;
    c.rasterCaps = d.dpcTriCaps.dwRasterCaps;
    c.textureCaps = d.dpcTriCaps.dwTextureCaps;
    c.minTextureWidth = d.dwMinTextureWidth, c.minTextureHeight = d.dwMinTextureHeight;
    c.maxTextureWidth = d.dwMaxTextureWidth, c.maxTextureHeight = d.dwMaxTextureHeight;
    c.maxSimultaneousTextures = d.wMaxSimultaneousTextures;
    return c;
}

// Both halves of a description, sized as Direct3D 6 knows them.
void ClearDescriptions(D3DDEVICEDESC* a, D3DDEVICEDESC* b) {
    // GetCaps reads dwSize in both descriptions, so they are zeroed and sized before the call.
    std::memset(a, 0, sizeof *a);
    std::memset(b, 0, sizeof *b);
    a->dwSize = b->dwSize = sizeof(D3DDEVICEDESC);
}

// A null id selects the software RGB device.
const GUID* DeviceGuid(const void* id) { return id ? static_cast<const GUID*>(id) : &IID_IDirect3DRGBDevice; }

// The single LPVOID of the enumeration callback carries both the portable visitor and its context.
struct Visit {
    LD3DFormatVisitor visit;
    void* context;
};

// The visitor's answer becomes continue or cancel. Exceptions are caught here so none unwinds
// through the system's callback frames; an exception ends the enumeration.
HRESULT CALLBACK VisitFormat(LPDDPIXELFORMAT format, LPVOID context) {
    auto* v = static_cast<Visit*>(context);
    try {
        return v->visit(Portable(*format), v->context) ? D3DENUMRET_OK : D3DENUMRET_CANCEL;
    } catch (...) {
        return D3DENUMRET_CANCEL;
    }
}

}  // namespace

// The table is filled by position, so the lambdas must stay in the member order of
// LDirect3DSystem. Most entries return the call's HRESULT as int32_t, where a negative value is a
// failure.
const LDirect3DSystem kOsDirect3DSystem = {
    [](void* dd, void* window, uint32_t level) -> int32_t {
        // level goes to the call as cooperative-level flags, unchanged.
        return DD(dd)->SetCooperativeLevel(static_cast<HWND>(window), level);
    },
    [](void* dd, int32_t w, int32_t h, int32_t depth) -> int32_t {
        // A refresh rate of 0 asks for the default, and no mode flags are given.
        return DD(dd)->SetDisplayMode(DWORD(w), DWORD(h), DWORD(depth), 0, 0);
    },
    [](void* dd) -> int32_t { return DD(dd)->RestoreDisplayMode(); },
    [](void* dd) -> int32_t {
        DDSURFACEDESC2 d{};
        d.dwSize = sizeof d;
        // 0 is returned both when there is no object and when the query fails, so callers cannot
        // tell those cases apart.
        if (!dd || FAILED(DD(dd)->GetDisplayMode(&d))) return 0;
        return int32_t(d.ddpfPixelFormat.dwRGBBitCount);
    },
    [](void* dd, const LD3DSurfaceRequest& r, void** surface) -> int32_t {
        DDSURFACEDESC2 d{};
        d.dwSize = sizeof d;
        // dwFlags tells the call which of the fields copied below it should read.
        d.dwFlags = r.flags;
        d.ddsCaps.dwCaps = r.caps;
        d.ddsCaps.dwCaps2 = r.caps2;
        d.dwWidth = DWORD(r.width);
        d.dwHeight = DWORD(r.height);
        d.dwBackBufferCount = r.backBufferCount;
        d.dwMipMapCount = r.mipMapCount;
        std::memcpy(&d.ddpfPixelFormat, &r.pixelFormat, sizeof d.ddpfPixelFormat);
        // The size is set after the copy, so whatever size the request carried is replaced.
        d.ddpfPixelFormat.dwSize = sizeof d.ddpfPixelFormat;
        IDirectDrawSurface4* s = nullptr;
        const HRESULT hr = DD(dd)->CreateSurface(&d, &s, nullptr);
        *surface = SUCCEEDED(hr) ? s : nullptr;
        return hr;
    },
    [](void* dd, void* window, void** clipper) -> int32_t {
        IDirectDrawClipper* c = nullptr;
        const HRESULT hr = DD(dd)->CreateClipper(0, &c, nullptr);
        if (FAILED(hr)) return hr;
        // The clipper follows the window's visible region; it acts on a surface only once the
        // SetClipper entry attaches it.
        c->SetHWnd(0, static_cast<HWND>(window));
        *clipper = c;
        return hr;
    },
    [](void* object) { static_cast<IUnknown*>(object)->Release(); },
    [](void* surface, uint32_t caps, void** attached) -> int32_t {
        DDSCAPS2 c{};
        c.dwCaps = caps;
        IDirectDrawSurface4* a = nullptr;
        // caps pick which attachment is returned, for example the back buffer.
        const HRESULT hr = Surface(surface)->GetAttachedSurface(&c, &a);
        *attached = SUCCEEDED(hr) ? a : nullptr;
        return hr;
    },
    [](void* surface, void* attached) -> int32_t { return Surface(surface)->AddAttachedSurface(Surface(attached)); },
    [](void* surface, void* clipper) -> int32_t {
        return Surface(surface)->SetClipper(static_cast<IDirectDrawClipper*>(clipper));
    },
    [](void* surface, LD3DSurfaceInfo* info) -> int32_t {
        DDSURFACEDESC2 d{};
        d.dwSize = sizeof d;
        // The whole surface is locked, waiting while it is busy, and stays locked until the unlock
        // entry runs. Rows must be stepped by the returned pitch, which can exceed the width times
        // the bytes per pixel.
        const HRESULT hr = Surface(surface)->Lock(nullptr, &d, DDLOCK_WAIT, nullptr);
        if (FAILED(hr)) return hr;
        info->pixels = d.lpSurface;
        info->width = int32_t(d.dwWidth), info->height = int32_t(d.dwHeight), info->pitch = int32_t(d.lPitch);
        info->pixelFormat = Portable(d.ddpfPixelFormat);
        return hr;
    },
    [](void* surface) -> int32_t { return Surface(surface)->Unlock(nullptr); },
    [](void* surface) -> int32_t { return Surface(surface)->SetColorKey(DDCKEY_SRCBLT, nullptr); },
    [](void* surface, void** texture) -> int32_t {
        // The texture is a second interface on the surface and goes back through the release entry
        // on its own.
        return Surface(surface)->QueryInterface(IID_IDirect3DTexture2, texture);
    },
    [](void* destination, const int32_t* dr, void* source, const int32_t* sr) -> int32_t {
        // Each rectangle is given as left, top, right, bottom, and RECT treats right and bottom as
        // exclusive.
        RECT d{dr[0], dr[1], dr[2], dr[3]};
        RECT s{sr[0], sr[1], sr[2], sr[3]};
        return Surface(destination)->Blt(&d, Surface(source), &s, 0, nullptr);
    },
    [](void* primary) -> int32_t { return Surface(primary)->Flip(nullptr, 0); },
    [](void* surface, const char* text, int32_t length) {
        HDC dc = nullptr;
        // GetDC holds the surface until ReleaseDC, so the text is drawn between the two and the DC
        // is released before returning.
        if (FAILED(Surface(surface)->GetDC(&dc)) || !dc) return;
        OsPresentText(dc, 0, 0, 0xFFFFFF, 1, text, length);
        Surface(surface)->ReleaseDC(dc);
    },
    [](void* d3d, const void* id, LD3DDeviceCaps* hardware, LD3DDeviceCaps* software) -> int32_t {
        D3DFINDDEVICESEARCH search{};
        search.dwSize = sizeof search;
        search.dwFlags = D3DFDS_GUID;
        // The device is searched by GUID, and both its hardware and its software descriptions are
        // taken.
        search.guid = *DeviceGuid(id);
        D3DFINDDEVICERESULT result{};
        result.dwSize = sizeof result;
        const HRESULT hr = D3D(d3d)->FindDevice(&search, &result);
        if (FAILED(hr)) return hr;
        *hardware = Portable(result.ddHwDesc);
        *software = Portable(result.ddSwDesc);
        return hr;
    },
    [](void* d3d, const void* id, LD3DFormatVisitor visit, void* context) -> int32_t {
        Visit v{visit, context};
        // Each z-buffer format offered for the device reaches the portable visitor through
        // VisitFormat.
        return D3D(d3d)->EnumZBufferFormats(*DeviceGuid(id), &VisitFormat, &v);
    },
    [](void* d3d, const void* id, void* surface, void** device) -> int32_t {
        IDirect3DDevice3* d = nullptr;
        // The device renders into the given surface.
        const HRESULT hr = D3D(d3d)->CreateDevice(*DeviceGuid(id), Surface(surface), &d, nullptr);
        *device = SUCCEEDED(hr) ? d : nullptr;
        return hr;
    },
    [](void* d3d, void* device, void** material) -> int32_t {
        IDirect3DMaterial3* m = nullptr;
        HRESULT hr = D3D(d3d)->CreateMaterial(&m, nullptr);
        if (FAILED(hr)) return hr;
        D3DMATERIAL values{};
        values.dwSize = sizeof values;
        // An all-white ambient material, with the ambient light state set to 0, becomes the
        // device's current lighting material.
        values.ambient.r = values.ambient.g = values.ambient.b = 1.0f;
        D3DMATERIALHANDLE handle = 0;
        m->SetMaterial(&values);
        hr = m->GetHandle(Device(device), &handle);
        // A material whose handle cannot be obtained is released here and never returned.
        if (FAILED(hr)) {
            m->Release();
            return hr;
        }
        Device(device)->SetLightState(D3DLIGHTSTATE_MATERIAL, handle);
        Device(device)->SetLightState(D3DLIGHTSTATE_AMBIENT, 0);
        *material = m;
        return hr;
    },
    [](void* d3d, void* device, int32_t w, int32_t h, void** viewport) -> int32_t {
        IDirect3DViewport3* v = nullptr;
        HRESULT hr = D3D(d3d)->CreateViewport(&v, nullptr);
        if (FAILED(hr)) return hr;
        D3DVIEWPORT2 d{};
        d.dwSize = sizeof d;
        d.dwWidth = DWORD(w), d.dwHeight = DWORD(h);
        d.dvClipWidth = D3DVALUE(w), d.dvClipHeight = D3DVALUE(h);
        d.dvMinZ = 0.0f, d.dvMaxZ = 1.0f;
        // The viewport is added to the device before its values are set, since SetViewport2 needs
        // a device. It is then made current, and any failed step releases it.
        if (FAILED(hr = Device(device)->AddViewport(v)) || FAILED(hr = v->SetViewport2(&d)) ||
            FAILED(hr = Device(device)->SetCurrentViewport(v))) {
            v->Release();
            return hr;
        }
        *viewport = v;
        return hr;
    },
    [](void* device, LD3DDeviceCaps* hardware, LD3DDeviceCaps* software) -> int32_t {
        D3DDEVICEDESC h, s;
        ClearDescriptions(&h, &s);
        // Both descriptions are filled in one call and converted only on success.
        const HRESULT hr = Device(device)->GetCaps(&h, &s);
        if (FAILED(hr)) return hr;
        *hardware = Portable(h);
        *software = Portable(s);
        return hr;
    },
    [](void* device, LD3DFormatVisitor visit, void* context) -> int32_t {
        Visit v{visit, context};
        // Each texture format the device offers reaches the portable visitor as an
        // LD3DPixelFormat.
        return Device(device)->EnumTextureFormats(&VisitFormat, &v);
    },
    [](void* device, uint32_t state, uint32_t value) -> int32_t {
        // State numbers and values pass straight through, so the portable side must use the
        // platform's own enum values.
        return Device(device)->SetRenderState(D3DRENDERSTATETYPE(state), value);
    },
    [](void* device, uint32_t stage, uint32_t state, uint32_t value) -> int32_t {
        return Device(device)->SetTextureStageState(stage, D3DTEXTURESTAGESTATETYPE(state), value);
    },
    [](void* device, uint32_t state, uint32_t value) -> int32_t {
        return Device(device)->SetLightState(D3DLIGHTSTATETYPE(state), value);
    },
    [](void* device, uint32_t stage, void* texture) -> int32_t {
        return Device(device)->SetTexture(stage, static_cast<IDirect3DTexture2*>(texture));
    },
    [](void* device) -> int32_t {
        DWORD passes = 0;
        // The pass count is discarded; only the result matters, for example
        // kD3DUnsupportedColorOperation.
        return Device(device)->ValidateDevice(&passes);
    },
    [](void* device) -> int32_t { return Device(device)->BeginScene(); },
    [](void* device) -> int32_t { return Device(device)->EndScene(); },
    [](void* device, uint32_t type, const void* vertices, int32_t count, uint32_t flags) -> int32_t {
        // 0x2C4 is the vertex format of LD3DVertex, and count is a number of vertices.
        return Device(device)->DrawPrimitive(D3DPRIMITIVETYPE(type), 0x2C4, const_cast<void*>(vertices), DWORD(count),
                                             flags);
    },
    [](void* device, uint32_t type, const void* vertices, int32_t vertexCount, const uint16_t* indices,
       int32_t indexCount, uint32_t flags) -> int32_t {
        // Indices are 16-bit, so a single call can address at most 65536 vertices.
        return Device(device)->DrawIndexedPrimitive(D3DPRIMITIVETYPE(type), 0x2C4, const_cast<void*>(vertices),
                                                    DWORD(vertexCount), const_cast<WORD*>(indices), DWORD(indexCount),
                                                    flags);
    },
    [](void* device, void** directDraw) -> int32_t {
        IDirectDrawSurface4* target = nullptr;
        HRESULT hr = Device(device)->GetRenderTarget(&target);
        // A successful call that returns no target is still reported as a failure, using E_FAIL.
        if (FAILED(hr) || !target) return FAILED(hr) ? hr : E_FAIL;
        IUnknown* owner = nullptr;
        hr = target->GetDDInterface(reinterpret_cast<void**>(&owner));
        // The render target reference taken by GetRenderTarget is dropped once the owner has been
        // asked for.
        target->Release();
        if (FAILED(hr)) return hr;
        // GetDDInterface answers the IDirectDraw4 the surface was made by.
        *directDraw = owner;
        return hr;
    },
    [](void* viewport, int32_t w, int32_t h, uint32_t flags, uint32_t colour, float z) -> int32_t {
        D3DRECT r{};
        r.x1 = 0, r.y1 = 0, r.x2 = w, r.y2 = h;
        // A single rectangle covers the whole w x h viewport; flags choose what is cleared, z is
        // the depth written, and the stencil value is 0.
        return static_cast<IDirect3DViewport3*>(viewport)->Clear2(1, &r, flags, colour, z, 0);
    },
    [](void* window, int32_t* x, int32_t* y) {
        // Converting the client origin (0, 0) gives the top-left of the window's client area in
        // screen coordinates.
        POINT p{0, 0};
        ::ClientToScreen(static_cast<HWND>(window), &p);
        *x = p.x, *y = p.y;
    },
    [](void* window) -> int32_t { return int32_t(GetWindowLongA(static_cast<HWND>(window), GWL_STYLE)); },
    [](void* window, int32_t style) { SetWindowLongA(static_cast<HWND>(window), GWL_STYLE, style); },
};
