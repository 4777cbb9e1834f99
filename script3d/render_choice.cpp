/*
 * Keeps each interpreter's render choice in a service record that LoadChoice makes and
 * UnloadChoice deletes, reached through RenderChoiceOf. GetRenderApiKind fixes the kind lazily
 * from the availability test. SelectRenderApi switches kinds by releasing the held driver lists
 * and acquiring the new kind's list, with fallbacks. The device and mode getters read records
 * through the held list and acquire it when none is held. The camera list gates selection, and the
 * getters answer a neutral value when no record is loaded.
 */
#include "script3d/render_choice.h"

#include "engine3d/engine_globals.h"
#include "render/driver.h"
#include "render/os_drivers.h"
#include "runtime/classes/script_class.h"
#include "runtime/interp/os_display.h"

#include <algorithm>
#include <new>

namespace {

// Kind 3 is the last fallback; its list is the one GetDefaultRenderDriver reads, and selections
// never release it.
constexpr int32_t kSoftwareKind = 3;
// The kinds whose lists a new selection releases.
constexpr int32_t kReleasedKinds = 3;

// The default availability test needs three things: a kind inside the driver table, a renderer
// that draws into windows in this build, and a non-zero probe. The chain stops at the first
// failure, so an out-of-range kind never reaches the probe.
bool BuiltAndProbed(int32_t kind) {
    return kind >= 0 && kind < kDriverKindCount && OsRendererDrawsIntoWindows(kind) != 0 &&
           RenderAPIRegistry().Query(kind) != 0;
}

// Both are set by RegisterRenderChoiceService; a record takes the registry current when it is
// loaded.
bool (*g_available)(int32_t) = &BuiltAndProbed;
L3DRenderAPIRegistry* g_registry = nullptr;

// Service hooks; a failed allocation yields a null record.
void* LoadChoice(CInterpretor*) { return new (std::nothrow) CRenderChoice(g_registry); }
void UnloadChoice(CInterpretor*, void* choice) { delete static_cast<CRenderChoice*>(choice); }

// Only kinds 0 to 3 have lists; -1 and any other value are rejected before lists is indexed.
bool IsListKind(int32_t kind) { return kind >= 0 && kind < CRenderChoice::kListCount; }

// Acquires the kind's list (with enumeration) and takes the indexes.
bool TryKind(CRenderChoice& choice, int32_t kind, int32_t device, int32_t mode) {
    // Acquire(0) also enumerates the devices. On failure the record is left unchanged, so the
    // caller can try another kind; on success the list holds one more use.
    if (!IsListKind(kind) || choice.lists[kind].Acquire(0) == nullptr)
        return false;
    choice.held = &choice.lists[kind];
    choice.kind = kind;
    choice.deviceIndex = device;
    choice.modeIndex = mode;
    return true;
}

// Only a device's first display is consulted by the mode lookups; a device with no displays gives
// null.
const CRenderDisplayRecord* FirstDisplay(const CRenderDeviceRecord* device) {
    return device != nullptr && device->displayCount > 0 ? &device->displays[0] : nullptr;
}

}  // namespace

// Each list is bound to the registry entry of its own index, so lists[k] serves kind k.
CRenderChoice::CRenderChoice(L3DRenderAPIRegistry* registry)
    : lists{CRenderDriverList(registry), CRenderDriverList(registry), CRenderDriverList(registry),
            CRenderDriverList(registry)} {
    for (int32_t i = 0; i < kListCount; ++i) lists[i].Set(CRenderDriverList::kRegistered, i);
}

// A null test falls back to BuiltAndProbed; a null registry leaves the lists on the process's
// registry.
void RegisterRenderChoiceService(bool (*available)(int32_t kind), L3DRenderAPIRegistry* registry) {
    g_available = available != nullptr ? available : &BuiltAndProbed;
    g_registry = registry;
    RegisterInterpreterService({kServiceRenderChoice, &LoadChoice, &UnloadChoice});
}

CRenderChoice* RenderChoiceOf(CInterpretor* in) {
    return static_cast<CRenderChoice*>(GetInterpreterService(in, kServiceRenderChoice));
}

int32_t GetRenderApiKind(CInterpretor* in) {
    CRenderChoice* choice = RenderChoiceOf(in);
    if (choice == nullptr)
        return kSoftwareKind;
    // Chosen once and never kind 1. For example, with kind 0 unavailable and kind 2 available, the
    // record settles on 2 and keeps it on later calls.
    if (choice->kind < 0)
        choice->kind = g_available(0) ? 0 : g_available(2) ? 2 : kSoftwareKind;
    return choice->kind;
}

int32_t GetRenderDriverId(CInterpretor* in) {
    CRenderChoice* choice = RenderChoiceOf(in);
    // A stored id wins; -1 defers to the kind.
    if (choice != nullptr && choice->driverId >= 0)
        return choice->driverId;
    return GetRenderApiKind(in);
}

void SetRenderDriverId(CInterpretor* in, int32_t driverId) {
    if (CRenderChoice* choice = RenderChoiceOf(in))
        choice->driverId = driverId;
}

// ---- the cameras ----

void AddRenderCamera(CInterpretor* in, const CRenderCameraWords* camera) {
    if (CRenderChoice* choice = RenderChoiceOf(in))
        choice->cameras.push_back(camera);
}

// Erase-remove drops every entry equal to camera, duplicates included.
void RemoveRenderCamera(CInterpretor* in, const CRenderCameraWords* camera) {
    if (CRenderChoice* choice = RenderChoiceOf(in))
        choice->cameras.erase(std::remove(choice->cameras.begin(), choice->cameras.end(), camera),
                              choice->cameras.end());
}

// True only when some entry is both active and bound; false with no record.
bool AnyCameraRendering(CInterpretor* in) {
    CRenderChoice* choice = RenderChoiceOf(in);
    return choice != nullptr && std::any_of(choice->cameras.begin(), choice->cameras.end(),
                                            [](const CRenderCameraWords* c) { return c->active && c->bound; });
}

// ---- the selection ----

void SelectRenderApi(CInterpretor* in, int32_t kind, int32_t device, int32_t mode) {
    CRenderChoice* choice = RenderChoiceOf(in);
    if (choice == nullptr)
        return;
    // Raised before any state of the record changes.
    if (AnyCameraRendering(in))
        RaiseError(in, kErrorRenderApiBusy);
    // Same kind with a list held: the back end is kept and only the new indexes are stored.
    if (kind == choice->kind && choice->held != nullptr) {
        choice->deviceIndex = device;
        choice->modeIndex = mode;
        return;
    }
    // The previous kind and indexes are saved for the fallback before the record is cleared.
    const int32_t previous = choice->kind;
    const int32_t previousDevice = choice->deviceIndex;
    const int32_t previousMode = choice->modeIndex;
    // Drops one use from each of lists 0 to 2 that has any. A list acquired more than once keeps
    // its back end until its count reaches zero.
    for (int32_t k = 0; k < kReleasedKinds; ++k)
        if (choice->lists[k].GetUseCount() > 0)
            choice->lists[k].Release();
    choice->held = nullptr;
    choice->kind = -1;
    // New worlds take the selected kind's driver.
    choice->driverId = -1;
    if (TryKind(*choice, kind, device, mode))
        return;
    // Example: requesting 2 from previous 0, with 2 failing, retries 0 with its old indexes. The
    // kind 0 step is skipped because 0 was the previous kind, and the kind 2 step because 2 was
    // requested. If 0 fails too, the record settles on 3.
    if (previous != kind && TryKind(*choice, previous, previousDevice, previousMode))
        return;
    if (kind != 0 && previous != 0 && TryKind(*choice, 0, -1, -1))
        return;
    if (kind != 2 && previous != 2 && TryKind(*choice, 2, -1, -1))
        return;
    // Kind 3 takes no list here; held stays null, so GetRenderDeviceList later acquires lists[3].
    choice->kind = kSoftwareKind;
    choice->deviceIndex = -1;
    choice->modeIndex = -1;
}

CRenderDriverList* GetRenderDeviceList(CInterpretor* in) {
    CRenderChoice* choice = RenderChoiceOf(in);
    if (choice == nullptr)
        return nullptr;
    if (choice->held == nullptr) {
        const int32_t kind = GetRenderApiKind(in);
        // This adds a use that SelectRenderApi releases only for kinds 0 to 2.
        if (IsListKind(kind) && choice->lists[kind].Acquire(0) != nullptr)
            choice->held = &choice->lists[kind];
    }
    return choice->held;
}

const CRenderDeviceRecord* GetSelectedRenderDevice(CInterpretor* in) {
    CRenderChoice* choice = RenderChoiceOf(in);
    if (choice == nullptr || choice->deviceIndex < 0)
        return nullptr;
    CRenderDriverList* list = GetRenderDeviceList(in);
    // GetAt answers null for an index past the list.
    return list != nullptr ? list->GetAt(choice->deviceIndex) : nullptr;
}

const CRenderModeRecord* GetSelectedDisplayMode(CInterpretor* in) {
    CRenderChoice* choice = RenderChoiceOf(in);
    const CRenderDisplayRecord* display = FirstDisplay(GetSelectedRenderDevice(in));
    // display is tested first, so with no record this returns before choice is read; the mode
    // index is range-checked against the display.
    if (display == nullptr || choice->modeIndex < 0 || choice->modeIndex >= display->modeCount)
        return nullptr;
    return &display->modes[choice->modeIndex];
}

int32_t GetRenderDeviceIndex(CInterpretor* in) {
    CRenderChoice* choice = RenderChoiceOf(in);
    return choice != nullptr && choice->deviceIndex >= 0 ? choice->deviceIndex : 0;
}

int32_t GetDisplayModeIndex(CInterpretor* in) {
    CRenderChoice* choice = RenderChoiceOf(in);
    if (choice == nullptr)
        return 0;
    if (choice->modeIndex >= 0)
        return choice->modeIndex;
    // With no mode chosen, the first mode of the screen depth is picked. For example, modes of
    // depth 16, 32, 32 on a 32-bit screen give 1; no match or no display gives 0.
    const CRenderDeviceRecord* device = GetSelectedRenderDevice(in);
    if (device == nullptr)
        if (CRenderDriverList* list = GetRenderDeviceList(in))
            device = list->GetAt(0);
    const CRenderDisplayRecord* display = FirstDisplay(device);
    const int32_t depth = GetScreenBitsPerPixel();
    for (int32_t i = 0; display != nullptr && i < display->modeCount; ++i)
        if (display->modes[i].depth == depth)
            return i;
    return 0;
}

const CRenderDeviceRecord* GetDefaultRenderDriver(CInterpretor* in) {
    CRenderChoice* choice = RenderChoiceOf(in);
    if (choice == nullptr)
        return nullptr;
    // The flag keeps the software list at one use per record however often this is called. When
    // that acquire makes nothing, GetAt finds no devices and answers null.
    if (!choice->defaultAcquired) {
        choice->defaultAcquired = true;
        choice->lists[kSoftwareKind].Acquire(0);
    }
    return choice->lists[kSoftwareKind].GetAt(0);
}
