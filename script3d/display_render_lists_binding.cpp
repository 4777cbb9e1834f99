// The Display class's reader of the interpreter's render driver lists.
#include "runtime/classes/display_render_lists.h"
#include "script3d/render_choice.h"
#include "script3d/render_driver_list.h"

namespace {

// Answers the Display class's queries from the interpreter's render choice. Each query resolves
// kind, then device, then driver through the private helpers. A missing choice or an index out of
// range gives an empty string, 0 or a default CDisplayMode instead of an error.
class CRenderChoiceLists : public IDisplayRenderLists {
public:
    int32_t CurrentKind(CInterpretor* in) override { return GetRenderApiKind(in); }
    void Select(CInterpretor* in, int32_t kind, int32_t device, int32_t mode) override {
        SelectRenderApi(in, kind, device, mode);
    }
    int32_t IsAvailable(CInterpretor* in, int32_t kind) override {
        CRenderDriverList* list = List(in, kind);
        return list != nullptr ? list->IsAvailable() : 0;
    }
    const char* Name(CInterpretor* in, int32_t kind) override {
        CRenderDriverList* list = List(in, kind);
        return list != nullptr ? list->GetName() : "";
    }
    int32_t DeviceCount(CInterpretor* in, int32_t kind) override {
        CRenderDriverList* list = List(in, kind);
        return list != nullptr ? list->GetCount() : 0;
    }
    const char* DeviceName(CInterpretor* in, int32_t kind, int32_t device) override {
        const CRenderDeviceRecord* d = Device(in, kind, device);
        return d != nullptr && d->name != nullptr ? d->name : "";
    }
    int32_t DriverCount(CInterpretor* in, int32_t kind, int32_t device) override {
        const CRenderDeviceRecord* d = Device(in, kind, device);
        return d != nullptr ? d->displayCount : 0;
    }
    const char* DriverName(CInterpretor* in, int32_t kind, int32_t device, int32_t driver) override {
        const CRenderDisplayRecord* r = Driver(in, kind, device, driver);
        return r != nullptr && r->name != nullptr ? r->name : "";
    }
    int32_t IsWindowed(CInterpretor* in, int32_t kind, int32_t device, int32_t driver) override {
        const CRenderDisplayRecord* r = Driver(in, kind, device, driver);
        // The display record's word field, widened to int32_t, is the windowed answer.
        return r != nullptr ? int32_t(r->word) : 0;
    }
    int32_t ModeCount(CInterpretor* in, int32_t kind, int32_t device, int32_t driver) override {
        const CRenderDisplayRecord* r = Driver(in, kind, device, driver);
        return r != nullptr ? r->modeCount : 0;
    }
    CDisplayMode Mode(CInterpretor* in, int32_t kind, int32_t device, int32_t driver, int32_t mode) override {
        CDisplayMode out;
        const CRenderDisplayRecord* r = Driver(in, kind, device, driver);
        // The mode index is checked against modeCount: with 4 modes, only 0 to 3 fill the result.
        if (r != nullptr && mode >= 0 && mode < r->modeCount) {
            out.width = r->modes[mode].width;
            out.height = r->modes[mode].height;
            out.depth = r->modes[mode].depth;
        }
        return out;
    }
    // The current device and mode indices come from the interpreter's selection, not from the
    // lists.
    int32_t CurrentDevice(CInterpretor* in) override { return GetRenderDeviceIndex(in); }
    int32_t CurrentMode(CInterpretor* in) override { return GetDisplayModeIndex(in); }

private:
    // A kind outside [0, kListCount), or an interpreter without a render choice, gives null, and
    // every public query then falls back.
    static CRenderDriverList* List(CInterpretor* in, int32_t kind) {
        CRenderChoice* choice = RenderChoiceOf(in);
        return choice != nullptr && kind >= 0 && kind < CRenderChoice::kListCount ? &choice->lists[kind] : nullptr;
    }
    static const CRenderDeviceRecord* Device(CInterpretor* in, int32_t kind, int32_t device) {
        CRenderDriverList* list = List(in, kind);
        // The device index goes to the list's GetAt; a null answer from it falls back like a
        // missing list.
        return list != nullptr ? list->GetAt(device) : nullptr;
    }
    static const CRenderDisplayRecord* Driver(CInterpretor* in, int32_t kind, int32_t device, int32_t driver) {
        const CRenderDeviceRecord* d = Device(in, kind, device);
        // The driver index is checked against displayCount before displays is indexed.
        return d != nullptr && driver >= 0 && driver < d->displayCount ? &d->displays[driver] : nullptr;
    }
};

// A single instance at namespace scope, so the pointer installed below stays valid for the whole
// program.
CRenderChoiceLists g_renderChoiceLists;

}  // namespace

void InstallDisplayRenderLists() { SetDisplayRenderLists(&g_renderChoiceLists); }
