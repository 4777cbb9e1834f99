#include "script3d/render_choice.h"

#include "engine3d/engine_globals.h"
#include "render/driver.h"
#include "runtime/classes/script_class.h"

#include <algorithm>
#include <new>

namespace {

// The kinds whose renderer exists: until the Direct3D, DirectDraw and
// OpenGL renderers are built their drivers make no render target.
constexpr bool kRendererBuilt[kDriverKindCount] = {false, false, false, true};
constexpr int32_t kSoftwareKind = 3;

bool BuiltAndProbed(int32_t kind) {
    return kind >= 0 && kind < kDriverKindCount && kRendererBuilt[kind] && RenderAPIRegistry().Query(kind) != 0;
}

bool (*g_available)(int32_t) = &BuiltAndProbed;

void* LoadChoice(CInterpretor*) { return new (std::nothrow) CRenderChoice(); }
void UnloadChoice(CInterpretor*, void* choice) { delete static_cast<CRenderChoice*>(choice); }

}  // namespace

void RegisterRenderChoiceService(bool (*available)(int32_t kind)) {
    g_available = available != nullptr ? available : &BuiltAndProbed;
    RegisterInterpreterService({kServiceRenderChoice, &LoadChoice, &UnloadChoice});
}

CRenderChoice* RenderChoiceOf(CInterpretor* in) {
    return static_cast<CRenderChoice*>(GetInterpreterService(in, kServiceRenderChoice));
}

int32_t GetRenderApiKind(CInterpretor* in) {
    CRenderChoice* choice = RenderChoiceOf(in);
    if (choice == nullptr)
        return kSoftwareKind;
    if (choice->kind < 0)
        choice->kind = g_available(0) ? 0 : g_available(2) ? 2 : kSoftwareKind;
    return choice->kind;
}

int32_t GetRenderDriverId(CInterpretor* in) {
    CRenderChoice* choice = RenderChoiceOf(in);
    if (choice != nullptr && choice->driverId >= 0)
        return choice->driverId;
    return GetRenderApiKind(in);
}

void SetRenderDriverId(CInterpretor* in, int32_t driverId) {
    if (CRenderChoice* choice = RenderChoiceOf(in))
        choice->driverId = driverId;
}

void AddRenderCamera(CInterpretor* in, const CRenderCameraWords* camera) {
    if (CRenderChoice* choice = RenderChoiceOf(in))
        choice->cameras.push_back(camera);
}

void RemoveRenderCamera(CInterpretor* in, const CRenderCameraWords* camera) {
    if (CRenderChoice* choice = RenderChoiceOf(in))
        choice->cameras.erase(std::remove(choice->cameras.begin(), choice->cameras.end(), camera),
                              choice->cameras.end());
}

bool AnyCameraRendering(CInterpretor* in) {
    CRenderChoice* choice = RenderChoiceOf(in);
    return choice != nullptr && std::any_of(choice->cameras.begin(), choice->cameras.end(),
                                            [](const CRenderCameraWords* c) { return c->active && c->bound; });
}
