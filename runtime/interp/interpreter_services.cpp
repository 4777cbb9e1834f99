// Per-interpreter services (runtime/classes/script_class.h): the process-wide
// list that modules register into, and the interpreter's loaded copies.
#include "runtime/classes/script_class.h"

#include "runtime/interp/interpretor.h"

#include <vector>

namespace {

// Built on first call, so a registration works whenever it comes.
std::vector<CInterpreterService>& Services() {
    static std::vector<CInterpreterService> services;
    return services;
}

}  // namespace

// A service whose id is already registered replaces the earlier entry in place, keeping its place
// in load order; a new id goes at the end.
void RegisterInterpreterService(const CInterpreterService& service) {
    for (CInterpreterService& known : Services()) {
        if (known.id == service.id) {
            known = service;
            return;
        }
    }
    Services().push_back(service);
}

void RegisterPumpPoll(CPumpPoll slot, void (*poll)(CInterpretor* interpretor)) {
    // The cast below relies on both enums having the same values.
    static_assert(int(kPumpPollVideo) == int(CInterpretor::kPollVideo) &&
                  int(kPumpPollQuickTime) == int(CInterpretor::kPollQuickTime) &&
                  int(kPumpPollNetwork) == int(CInterpretor::kPollNetwork));
    CInterpretor::SetPollHook(static_cast<CInterpretor::PollSlot>(slot), poll);
}

void* GetInterpreterService(CInterpretor* in, int32_t id) {
    if (in == nullptr)
        return nullptr;
    // Ids are unique here, since registration replaces by id; a null interpreter or an unloaded id
    // gives null.
    for (const CInterpretor::CLoadedService& loaded : in->m_services)
        if (loaded.service.id == id)
            return loaded.object;
    return nullptr;
}

int CInterpretor::LoadServices() {
    // Starts from empty, so a reload keeps no object from an earlier load.
    UnloadServices();
    for (const CInterpreterService& service : Services()) {
        // A service without load counts as a failed load.
        void* object = service.load != nullptr ? service.load(this) : nullptr;
        if (object == nullptr) {
            // One failure unloads every service loaded so far and reports 0.
            UnloadServices();
            return 0;
        }
        m_services.push_back({service, object});
    }
    return 1;
}

void CInterpretor::UnloadServices() {
    // Unloads in reverse load order; each entry leaves m_services before its unload runs.
    while (!m_services.empty()) {
        CLoadedService last = m_services.back();
        m_services.pop_back();
        if (last.service.unload != nullptr)
            last.service.unload(this, last.object);
    }
}
