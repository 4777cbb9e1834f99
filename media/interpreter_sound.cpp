/*
 * Keeps each interpreter's sound state in a service. Loading allocates a bundle of a closed sound
 * manager and the MCI state, and unloading deletes it. The accessors fetch the bundle back from
 * the interpreter, and the manager opens only on its first request.
 */
#include "media/interpreter_sound.h"

#include "media/interpreter_mci.h"
#include "media/sound_manager.h"
#include "runtime/classes/script_class.h"

#include <new>

namespace {

struct CInterpreterSound {
    explicit CInterpreterSound(CInterpretor* interpretor) : mci(interpretor) {}
    CSoundManager manager{0, nullptr};
    CInterpreterMci mci;
    // One try only: without a device each try costs the library's probe.
    bool openTried = false;
};

// With nothrow, a failed allocation yields a null service instead of an exception.
void* LoadSoundManager(CInterpretor* interpretor) { return new (std::nothrow) CInterpreterSound(interpretor); }

void UnloadSoundManager(CInterpretor*, void* service) { delete static_cast<CInterpreterSound*>(service); }

}  // namespace

void RegisterSoundService() {
    CInterpreterService service;
    service.id = kServiceSound;
    service.load = LoadSoundManager;
    service.unload = UnloadSoundManager;
    RegisterInterpreterService(service);
}

CSoundManager* SoundManagerOf(CInterpretor* interpretor) {
    auto* sound = static_cast<CInterpreterSound*>(GetInterpreterService(interpretor, kServiceSound));
    if (!sound) return nullptr;
    if (!sound->openTried) {
        // Marked before Open, so a failed open is not tried again; the manager is answered either
        // way, closed or open.
        sound->openTried = true;
        sound->manager.Open(nullptr);
    }
    return &sound->manager;
}

CInterpreterMci* MciStateOf(CInterpretor* interpretor) {
    auto* sound = static_cast<CInterpreterSound*>(GetInterpreterService(interpretor, kServiceSound));
    // The manager is not opened here, so reaching the MCI state never loads the sound library.
    return sound != nullptr ? &sound->mci : nullptr;
}
