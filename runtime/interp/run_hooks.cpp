// The run-start and window-activation hooks (runtime/classes/script_class.h):
// one slot each, filled by the module that needs the moment.
#include "runtime/classes/script_class.h"

namespace {

CRunStartHook g_runStart = nullptr;
CWindowActivationHook g_activation = nullptr;

}  // namespace

void SetRunStartHook(CRunStartHook hook) { g_runStart = hook; }
void SetWindowActivationHook(CWindowActivationHook hook) { g_activation = hook; }

void NotifyRunStart(CInterpretor* interpretor) {
    if (g_runStart != nullptr)
        g_runStart(interpretor);
}

void NotifyWindowActivated(CInterpretor* interpretor, CIBaseClassImpl* window, void* handle) {
    if (g_activation != nullptr)
        g_activation(interpretor, window, handle);
}
