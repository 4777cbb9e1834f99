// The four drivers' portable parts and the driver table over them.
//
// "SW32" makes the GDI presenter's target, "DX30" the DirectDraw
// presenter's, "GL11" the OpenGL renderer's, "DX3D" the Direct3D
// renderer's; "GL11" is offered when both OpenGL libraries load.
#include "graphics2d/surface.h"
#include "render/driver.h"
#include "render/direct3d/direct3d_polygon.h"
#include "render/direct3d/direct3d_renderer.h"
#include "render/direct3d/direct3d_texture.h"
#include "render/directdraw/directdraw_presenter.h"
#include "render/dx_version.h"
#include "render/opengl/gl_loader.h"
#include "render/opengl/opengl_polygon.h"
#include "render/opengl/opengl_renderer.h"
#include "render/opengl/opengl_texture.h"
#include "render/os_drivers.h"
#include "render/render_api.h"
#include "render/software/gdi_presenter.h"
#include "render/software/software_polygon.h"
#include "runtime/interp/os_display.h"

#include <cstdlib>
#include <new>

namespace {

// Packs four characters with the first in the lowest byte: 'S','W','3','2' gives 0x32335753.
// kDefaultId's 0x41464544 uses the same packing.
constexpr uint32_t Tag(char a, char b, char c, char d) {
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 | uint32_t(uint8_t(d)) << 24;
}

constexpr uint32_t kTagDirect3D = Tag('D', 'X', '3', 'D');
constexpr uint32_t kTagDirectDraw = Tag('D', 'X', '3', '0');
constexpr uint32_t kTagOpenGL = Tag('G', 'L', '1', '1');
constexpr uint32_t kTagSoftware = Tag('S', 'W', '3', '2');

// The catalogue shared by three drivers: one device and one windowed driver
// record, both "Default".
LDriverRecord* AddDefaultRecord(LAPICLBK& driver) {
    // AddDriver answers null for a null device, so a failed AddDevice makes this null too.
    return driver.AddDriver(driver.AddDevice("Default", nullptr), "Default", 1, nullptr);
}

// The display modes of the 8-bit DIB format, as the 2D surface library
// reports them.
void SurfaceLibraryModes(void (*add)(int32_t, int32_t, int32_t, void*), void* context) {
    // A null holder means the library offers no 8-bit DIB format, and no modes are reported.
    const CSurface* holder = nullptr;
    SelectPixelFormat(&holder, 8, kPlaceDIB, 0);
    if (!holder) return;
    // The enumeration callback takes one context pointer, so add and its context travel together
    // in this struct. The captureless lambda converts to a plain function pointer.
    struct Forward {
        void (*add)(int32_t, int32_t, int32_t, void*);
        void* context;
    } forward{add, context};
    const_cast<CSurface*>(holder)->EnumDisplayModes(
        [](const DisplayModeRecord* mode, void* c) {
            auto* f = static_cast<Forward*>(c);
            f->add(mode->width, mode->height, mode->depth, f->context);
            return 1;
        },
        &forward);
}

template <class Driver>
LDriverLink* CreateDriver() {
    // Null when allocation fails. Otherwise the catalogue is filled before the driver is handed
    // out.
    auto* driver = new (std::nothrow) Driver();
    if (driver) driver->EnsureEnumerated();
    return driver;
}

uint32_t DirectXLevel() {
    // Only the version is used; the platform is dropped.
    uint32_t version = 0, platform = 0;
    GetDirectXVersion(&version, &platform);
    return version;
}

// Direct3D needs a reported version of at least 0x600 and a desktop of at least 15 bits per pixel.
// DirectDraw needs only a version of at least 0x300, and the software driver is always offered.
int32_t ProbeDirect3D() { return DirectXLevel() >= 0x600 && GetDesktopBitsPerPixel() >= 15 ? 1 : 0; }
int32_t ProbeDirectDraw() { return DirectXLevel() >= 0x300 ? 1 : 0; }
int32_t ProbeOpenGL() { return OpenGLLibrariesPresent(); }
int32_t ProbeSoftware() { return 1; }

}  // namespace

// Each entry is tag, factory, probe and display name.
const LDriverKind kDriverTable[kDriverKindCount] = {
    {kTagDirect3D, &CreateDriver<LAPI_Direct3D>, &ProbeDirect3D, "Direct3D 6.x"},
    {kTagDirectDraw, &CreateDriver<LAPI_DirectX>, &ProbeDirectDraw, "DirectDraw 3"},
    {kTagOpenGL, &CreateDriver<LAPI_OpenGL>, &ProbeOpenGL, "OpenGL 1.1"},
    {kTagSoftware, &CreateDriver<LAPI_Surface_Win32>, &ProbeSoftware, "DIB"},
};

L3DRenderAPIRegistry& RenderAPIRegistry() {
    // Built on the first call and shared by every later one.
    static L3DRenderAPIRegistry registry(kDriverTable, kDriverKindCount);
    return registry;
}

// GDI.

LAPI_Surface_Win32::ModeSource LAPI_Surface_Win32::modeSource = &SurfaceLibraryModes;

LRenderAPICLBK* LAPI_Surface_Win32::CreateRenderAPI(L3DWorld* world) {
    // Adopt deletes the target and answers null when the list cannot take it.
    return Adopt(new LRenderAPI_Surface_Win32(world, this));
}

LPolygon* LAPI_Surface_Win32::CreatePolygon(LPolygonOwner* owner, int32_t reserved, void* callback) {
    return new LPolygon_Software(owner, reserved, callback);
}

uint32_t LAPI_Surface_Win32::GetId() { return kTagSoftware; }

void LAPI_Surface_Win32::Enumerate() {
    LDriverRecord* record = AddDefaultRecord(*this);
    // Without a record or a mode source, the device and record made so far stay, with no modes.
    if (!record || !modeSource) return;
    struct Target {
        LAPICLBK* driver;
        LDriverRecord* record;
    } target{this, record};
    modeSource(
        [](int32_t w, int32_t h, int32_t d, void* c) {
            auto* t = static_cast<Target*>(c);
            // Handles are null. A size and depth already listed is answered by the existing mode.
            t->driver->AddMode(t->record, {w, h}, d, nullptr);
        },
        &target);
}

// DirectDraw.

LAPI_DirectX::LAPI_DirectX() : directDraw2(OsCreateDirectDraw2()) {}

LAPI_DirectX::~LAPI_DirectX() {
    // Catalogue and targets go first and the interface last, so the targets' destructors release
    // their surfaces while directDraw2 is still held.
    DeleteAllDevices();
    DeleteAllRenderTargets();
    OsReleaseInterface(directDraw2);
}

LRenderAPICLBK* LAPI_DirectX::CreateRenderAPI(L3DWorld* world) { return Adopt(new LRenderAPI_DirectX(world, this)); }

LPolygon* LAPI_DirectX::CreatePolygon(LPolygonOwner* owner, int32_t reserved, void* callback) {
    return new LPolygon_Software(owner, reserved, callback);
}

uint32_t LAPI_DirectX::GetId() { return kTagDirectDraw; }

void LAPI_DirectX::Enumerate() {
    LDriverRecord* record = AddDefaultRecord(*this);
    // Without DirectDraw the default record has no modes, so full-screen set-up finds none.
    if (record && directDraw2) OsEnumerateDirectDrawModes(directDraw2, this, record);
}

int32_t LAPI_DirectX::WaitVerticalBlank() {
    // Waits only when the option is set and the interface exists; otherwise answers 0 at once.
    return waitVerticalBlank && directDraw2 ? OsWaitVerticalBlank(directDraw2) : 0;
}

// OpenGL.

// The driver exists even when the libraries did not load; its renderers
// then refuse to start (Init answers 29).
LAPI_OpenGL::LAPI_OpenGL() : loaded(LoadOpenGL()) {}

LAPI_OpenGL::~LAPI_OpenGL() {
    DeleteAllDevices();
    DeleteAllRenderTargets();
    // Unloads only when LoadOpenGL reported success.
    if (loaded) UnloadOpenGL();
}

LRenderAPICLBK* LAPI_OpenGL::CreateRenderAPI(L3DWorld* world) { return Adopt(new LRenderAPI_OpenGL(world, this)); }

LPolygon* LAPI_OpenGL::CreatePolygon(LPolygonOwner* owner, int32_t reserved, void* callback) {
    return new LPolygon_OpenGL(owner, reserved, callback);
}

LTexture* LAPI_OpenGL::CreateTexture(L3DWorld* world, const char* name, LCLBKObject* callback) {
    return new LTexture_OpenGL(world, name, callback);
}

void LAPI_OpenGL::DetachAll() {
    // The dynamic_cast skips any target that is not an OpenGL renderer.
    for (LDataNode* node = GetHead(); node; node = node->next)
        if (auto* target = dynamic_cast<LRenderAPI_OpenGL*>(static_cast<LRenderAPICLBK*>(node->value)))
            target->LeaveWorld();
    LAPICLBK::DetachAll();
}

uint32_t LAPI_OpenGL::GetId() { return kTagOpenGL; }

void LAPI_OpenGL::Enumerate() {
    LDriverRecord* record = AddDefaultRecord(*this);
    if (record) OsEnumerateDisplaySettings(this, record);
}

void LAPI_OpenGL::FreeModeHandle(void* handle) { std::free(handle); }

// Direct3D.

LAPI_Direct3D::LAPI_Direct3D() { OsCreateDirect3D(&directDraw4, &direct3D3); }

LAPI_Direct3D::~LAPI_Direct3D() {
    DeleteAllDevices();
    DeleteAllRenderTargets();
    // The shared object is released here whatever its count.
    if (sharedObject) OsReleaseInterface(sharedObject);
    OsReleaseInterface(direct3D3);
    OsReleaseInterface(directDraw4);
}

LRenderAPICLBK* LAPI_Direct3D::CreateRenderAPI(L3DWorld* world) {
    return Adopt(new LRenderAPI_Direct3D(world, this));
}

LPolygon* LAPI_Direct3D::CreatePolygon(LPolygonOwner* owner, int32_t reserved, void* callback) {
    return new LPolygon_Direct3D(owner, reserved, callback);
}

LTexture* LAPI_Direct3D::CreateTexture(L3DWorld* world, const char* name, LCLBKObject* callback) {
    return new LTexture_Direct3D(world, name, callback);
}

uint32_t LAPI_Direct3D::GetId() { return kTagDirect3D; }

void LAPI_Direct3D::Enumerate() {
    // Without IDirectDraw4 the catalogue stays empty, with not even a default record.
    if (directDraw4) OsEnumerateDirect3D(this, directDraw4);
}

int32_t LAPI_Direct3D::WaitVerticalBlank() {
    // Waits only when the option is set and IDirectDraw4 exists; otherwise answers 0.
    return waitVerticalBlank && directDraw4 ? OsWaitVerticalBlank(directDraw4) : 0;
}

void LAPI_Direct3D::FreeDriverHandle(void* handle) { std::free(handle); }

void LAPI_Direct3D::FreeDeviceHandle(void* handle) { std::free(handle); }

void LAPI_Direct3D::FreeModeHandle(void* handle) { std::free(handle); }

// Worked through: holding A answers 0 with count 1, and A again answers 2. B then answers 2 and
// changes nothing. Null answers 1; null again releases A and answers 0. A further null, with
// nothing held, answers 0.
int32_t LAPI_Direct3D::HoldSharedObject(void* object) {
    if (object) {
        if (!sharedObject) {
            sharedObject = object;
            sharedCount = 1;
            return 0;
        }
        return object == sharedObject ? ++sharedCount : sharedCount;
    }
    if (sharedObject && --sharedCount <= 0) {
        OsReleaseInterface(sharedObject);
        sharedObject = nullptr;
        sharedCount = 0;
    }
    return sharedCount;
}
