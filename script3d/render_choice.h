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
#include <vector>

class CInterpretor;

// A camera's entry in the render camera list: "active" (the camera its
// target draws) and "rendering" (bound to a target).
struct CRenderCameraWords {
    int32_t active = 0;
    int32_t bound = 0;
};

struct CRenderChoice {
    int32_t kind = -1;      // -1 until chosen
    int32_t driverId = -1;  // -1: the chosen kind's driver
    int32_t deviceIndex = 0;
    int32_t modeIndex = 0;
    // The cameras of the interpreter, from construction to release.
    std::vector<const CRenderCameraWords*> cameras;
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

// The render camera list: a camera enters at construction and leaves at
// release; a render API change is refused while any entry is both active and
// rendering.
void AddRenderCamera(CInterpretor* interpretor, const CRenderCameraWords* camera);
void RemoveRenderCamera(CInterpretor* interpretor, const CRenderCameraWords* camera);
bool AnyCameraRendering(CInterpretor* interpretor);
