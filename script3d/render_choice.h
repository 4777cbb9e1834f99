#pragma once
// The render choice of one interpreter (a per-interpreter service): the
// render interface kind it uses (0 Direct3D, 1 the software renderer through
// DirectDraw, 2 OpenGL, 3 the software renderer through GDI), chosen once on
// first use as the first available of 0, 2 and 3; the render driver id that
// worlds take (the driver table's position, in the same order as the
// kinds); the selected device and display-mode indexes.
//
// A kind counts as available only when its renderer is built and the render
// registry's probe answers non-zero: a driver whose probe succeeds but which
// cannot make a render target would fail every camera.
#include <cstdint>

class CInterpretor;

struct CRenderChoice {
    int32_t kind = -1;      // -1 until chosen
    int32_t driverId = -1;  // -1: the chosen kind's driver
    int32_t deviceIndex = 0;
    int32_t modeIndex = 0;
};

// Registers the service; `available` answers whether a kind may be chosen
// (null: built renderers whose probe answers non-zero). Tests pass their own.
void RegisterRenderChoiceService(bool (*available)(int32_t kind) = nullptr);

// The interpreter's record (null while it is not loaded).
CRenderChoice* RenderChoiceOf(CInterpretor* interpretor);
// The kind, chosen on the first call; 3 without the service.
int32_t GetRenderApiKind(CInterpretor* interpretor);
// The driver id new worlds take; the chosen kind's until SetRenderDriverId.
int32_t GetRenderDriverId(CInterpretor* interpretor);
void SetRenderDriverId(CInterpretor* interpretor, int32_t driverId);
