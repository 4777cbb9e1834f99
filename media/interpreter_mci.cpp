/*
 * MCI notices arrive through a hidden window whose callback recovers this object from its context
 * pointer and hands them on. OnNotify passes a notice on only when it is for the current song's
 * device and keeps script errors from crossing the window procedure. The destructor sets the
 * closing flag first, so notices that come while the device closes are dropped.
 */
#include "media/interpreter_mci.h"

#include "media/ci_music.h"
#include "runtime/classes/script_class.h"

namespace {

void PassNotice(void* context, uint32_t deviceId, uint32_t code) {
    static_cast<CInterpreterMci*>(context)->OnNotify(deviceId, code);
}

}  // namespace

CInterpreterMci::~CInterpreterMci() {
    m_closing = true;
    if (deviceId != kNoMciDevice) OsMci()->Close(deviceId);
    deviceId = kNoMciDevice;
    // The song forgets the device, so it keeps no closed id.
    if (currentSong != nullptr) currentSong->ForgetDevice();
    currentSong = nullptr;
    if (m_window != nullptr) OsMci()->DestroyNotifyWindow(m_window);
    m_window = nullptr;
}

void* CInterpreterMci::NotifyWindow() {
    // Tried only once: a window that could not be made is not retried, and null is answered from
    // then on.
    if (!m_windowTried) {
        m_windowTried = true;
        m_window = OsMci()->CreateNotifyWindow(&PassNotice, this);
    }
    return m_window;
}

void CInterpreterMci::OnNotify(uint32_t id, uint32_t code) {
    if (m_closing || IsReleasingAll(m_interpretor)) return;
    if (currentSong == nullptr || id != deviceId || id == kNoMciDevice) return;
    // Called from a window procedure: nothing may unwind through it.
    try {
        currentSong->OnNotify(code);
    } catch (const CIError& error) {
        KeepPendingError(m_interpretor, error);
    }
}
