#pragma once
// The render choice of one interpreter (a per-interpreter service): the
// render interface kind it uses (0 Direct3D, 1 the software renderer through
// DirectDraw, 2 OpenGL, 3 the software renderer through GDI), chosen once on
// first use as the first available of 0, 2 and 3; the render driver id that
// worlds take (the driver table's position, in the same order as the
// kinds); the selected device and display-mode indexes; the four render
// driver lists (one per back end) and the list of cameras that render.
//
// A kind counts as available only when its renderer draws into windows in
// this build (OsRendererDrawsIntoWindows) and the render registry's probe
// answers non-zero: a driver whose probe succeeds but which cannot make a
// render target would fail every camera.
#include "script3d/render_driver_list.h"

#include <cstdint>
#include <vector>

class CInterpretor;
class L3DRenderAPIRegistry;

// A camera's entry in the render camera list: "active" (the camera its
// target draws) and "rendering" (bound to a target).
struct CRenderCameraWords {
    int32_t active = 0;
    int32_t bound = 0;
};

struct CRenderChoice {
    enum : int32_t { kListCount = 4 };
    explicit CRenderChoice(L3DRenderAPIRegistry* registry);

    int32_t kind = -1;      // -1 until chosen
    int32_t driverId = -1;  // -1: the chosen kind's driver
    int32_t deviceIndex = -1;
    int32_t modeIndex = -1;
    CRenderDriverList lists[kListCount];
    CRenderDriverList* held = nullptr;  // the list of the selected kind
    bool defaultAcquired = false;  // the software list, taken once for its first device
    // The cameras of the interpreter, from construction to release.
    std::vector<const CRenderCameraWords*> cameras;
};

// Registers the service; `available` answers whether a kind may be chosen
// (null: renderers that draw into windows and whose probe answers non-zero), `registry` is the
// one the driver lists use (null: the process's). Tests pass their own.
void RegisterRenderChoiceService(bool (*available)(int32_t kind) = nullptr,
                                 L3DRenderAPIRegistry* registry = nullptr);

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

// Gives the Display class its reader of these lists.
void InstallDisplayRenderLists();

// Selects a render interface kind with a device and a mode index. Runtime
// error 116 while a listed camera is active and rendering. The same kind
// with a list held only stores the indexes; otherwise the held lists of
// kinds 0 to 2 are released and the kind's list acquired; failing that, the
// previous kind again (with its indexes), then kind 0 and kind 2 (each only
// when it was neither the requested nor the previous kind, indexes -1);
// when all fail, kind 3 with indexes -1 and no list.
void SelectRenderApi(CInterpretor* interpretor, int32_t kind, int32_t device, int32_t mode);
// The held list, choosing the kind first when none is held (null when its
// back end cannot be had).
CRenderDriverList* GetRenderDeviceList(CInterpretor* interpretor);
// The device at the selected index (null when unset or absent).
const CRenderDeviceRecord* GetSelectedRenderDevice(CInterpretor* interpretor);
// The mode at the selected index of the selected device's display (null
// when unset or absent).
const CRenderModeRecord* GetSelectedDisplayMode(CInterpretor* interpretor);
// The selected device index, 0 when unset.
int32_t GetRenderDeviceIndex(CInterpretor* interpretor);
// The selected mode index; unset: the position of the first mode of the
// screen's depth in the selected (else first) device's display, else 0.
int32_t GetDisplayModeIndex(CInterpretor* interpretor);
// The first device of the software renderer's list (acquired once; null
// when it has none).
const CRenderDeviceRecord* GetDefaultRenderDriver(CInterpretor* interpretor);
