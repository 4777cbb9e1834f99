// No DirectDraw natively: every call fails or does nothing.
#include "render/directdraw/os_directdraw.h"

namespace {

// Answering 0 makes Init answer 19 once a window is present.
int32_t Refuse4(void*, void*, uint32_t) { return 0; }
int32_t RefuseMode(void*, int32_t, int32_t, int32_t) { return 0; }
void* NoPrimary(void*, int32_t) { return nullptr; }
void* NoClipper(void*, void*, void*) { return nullptr; }
void* NoSurface(void*, int32_t, int32_t) { return nullptr; }
void* NoBackBuffer(void*) { return nullptr; }
int32_t NoDescription(void*, uint32_t*, int32_t*) { return 0; }
void Nothing(void*) {}
void NoFill(void*, uint32_t) {}
void NoText(void*, const char*, int32_t) {}
// Writes zeros so that EndFrame's destination is not shifted.
void NoOrigin(void*, int32_t* x, int32_t* y) { *x = *y = 0; }
void NoBlit(void*, const int32_t*, void*, const int32_t*) {}
void NoRamp(void*, const uint16_t*) {}

}  // namespace

// The initialization is positional, in LDirectDrawSystem's field order. NoBackBuffer and Nothing
// fill every slot of matching signature, including gammaControl, lock, release, unlock and flip.
const LDirectDrawSystem kOsDirectDrawSystem = {
    &Refuse4, &RefuseMode, &NoPrimary, &NoClipper,  &NoSurface, &NoBackBuffer, &NoDescription,
    &NoBackBuffer, &Nothing, &NoFill, &NoBackBuffer, &Nothing, &NoText, &NoOrigin, &NoBlit, &Nothing, &NoRamp,
};
