/*
 * Stands in for the display system in a build with no display: each creation call yields null,
 * each enumeration reports nothing, and waiting for vertical blank returns 0 at once.
 */
#include "render/os_drivers.h"

// No display system: no DirectDraw, no display settings.
void* OsCreateDirectDraw2() { return nullptr; }

void OsCreateDirect3D(void** directDraw4, void** direct3D3) {
    *directDraw4 = nullptr;
    *direct3D3 = nullptr;
}

void OsReleaseInterface(void*) {}

int32_t OsWaitVerticalBlank(void*) { return 0; }

void OsEnumerateDirectDrawModes(void*, LAPICLBK*, LDriverRecord*) {}

void OsEnumerateDisplaySettings(LAPICLBK*, LDriverRecord*) {}

void OsEnumerateDirect3D(LAPICLBK*, void*) {}

// Only renderer kind 3 is reported as drawing into windows; every other kind gives 0.
int32_t OsRendererDrawsIntoWindows(int32_t kind) { return kind == 3 ? 1 : 0; }
