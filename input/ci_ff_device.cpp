/*
 * Gives scripts force-feedback control of one player's input device through a GameInput that
 * created it. Every member goes from the creator to the player's current handle (Handle) and on to
 * the device (Device), so the lookup is redone on each call. When any link is missing, a query
 * returns its default and a command does nothing. The object takes itself out of the creator's
 * list when destroyed, and it is released along with its creator. Effect members read an optional
 * effect index as their first argument.
 */
#include "input/ci_ff_device.h"

#include "input/ci_ff_device_members.h"
#include "input/ci_game_input.h"
#include "input/input_device.h"
#include "input/script_input_devices.h"
#include "ui/ci_child_window.h"

// The creator is not owned. It is cleared through DetachFromCreator when the creator releases its
// devices, and from then on every lookup finds no device.
CIFFDevice::CIFFDevice(CInterpretor* interpretor, CIGameInput* creator, int32_t player)
    : CIBaseClassImpl(interpretor, kClassFFDevice, true),
      m_creator(creator), m_player(player) {}

void CIFFDevice::CallMember(int32_t memberId) {
    static const CDispatchEntry<CIFFDevice> kHandlers[] = {
        TW_MEMBER(FFDevice, RunControlPanel),      TW_MEMBER(FFDevice, GetDeviceType),
        TW_MEMBER(FFDevice, GetDeviceSubType),     TW_MEMBER(FFDevice, GetDeviceName),
        TW_MEMBER(FFDevice, GetDeviceProductName), TW_MEMBER(FFDevice, GetAxisCount),
        TW_MEMBER(FFDevice, GetButtonCount),       TW_MEMBER(FFDevice, CreateEffectFromFile),
        TW_MEMBER(FFDevice, DownloadEffect),       TW_MEMBER(FFDevice, UnloadEffect),
        TW_MEMBER(FFDevice, ContinueAllEffect),    TW_MEMBER(FFDevice, PauseAllEffect),
        TW_MEMBER(FFDevice, ResetAllEffect),       TW_MEMBER(FFDevice, StopAllEffect),
        TW_MEMBER(FFDevice, StartEffect),          TW_MEMBER(FFDevice, StopEffect),
        TW_MEMBER(FFDevice, GetEffectName),        TW_MEMBER(FFDevice, GetEffectType),
    };
    DispatchMember(this, kHandlers, memberId);
}

void CIFFDevice::Destroy(int32_t releaseAll) {
    // Unregisters before deletion so the creator's list never holds this pointer. Otherwise a
    // later ReleaseFFDevices would delete the object a second time.
    if (m_creator != nullptr)
        m_creator->ForgetFFDevice(this);
    CIBaseClassImpl::Destroy(releaseAll);
    // Runs after the base Destroy; nothing may touch members after this line.
    delete this;
}

// A null object never matches, even for an object whose m_creator is null, so such an object is
// never released by a null notification.
int32_t CIFFDevice::OnObjectDeleted(CIBaseClassImpl* object) {
    return object != nullptr && object == m_creator ? 1 : 0;  // released with its creator
}

CInputDeviceHandle* CIFFDevice::Handle() const {
    // CIGameInput::PlayerHandle gives null while the creator is stopped or its current setting has
    // no such player.
    return m_creator != nullptr ? m_creator->PlayerHandle(m_player) : nullptr;
}

CInputDevice* CIFFDevice::Device() const {
    CInputDeviceHandle* handle = Handle();
    return handle != nullptr ? handle->GetDevice() : nullptr;
}

// With no argument the index is 0; an argument of 3 gives 3. An argument of -1 is passed through,
// and the effect members skip the device call for it.
int32_t CIFFDevice::EffectIndex() const { return IsArgDefault(m_interpretor, 0) ? 0 : GetArgInt(m_interpretor, 0); }

// ---- the device ----

int32_t CIFFDevice::RunControlPanel() {
    // When the current window is not a child window, the control panel gets a null window handle.
    auto* window = dynamic_cast<CIChildWindow*>(GetCurrentWindow(m_interpretor));
    Result(m_interpretor)->SetInt(ScriptInputDevices().RunControlPanel(window != nullptr ? window->m_window : nullptr));
    return 0;
}

int32_t CIFFDevice::GetDeviceType() {
    CInputDeviceHandle* handle = Handle();
    // With no handle the type is 0, and the same holds for the subtype below.
    const uint32_t type = handle != nullptr ? ScriptInputDevices().GetInputType(handle->GetTableIndex()) : 0;
    Result(m_interpretor)->SetInt(static_cast<int32_t>(type));
    return 0;
}

int32_t CIFFDevice::GetDeviceSubType() {
    CInputDeviceHandle* handle = Handle();
    const uint32_t subtype = handle != nullptr ? ScriptInputDevices().GetSubtype(handle->GetTableIndex()) : 0;
    Result(m_interpretor)->SetInt(static_cast<int32_t>(subtype));
    return 0;
}

int32_t CIFFDevice::GetDeviceName() {
    CInputDeviceHandle* handle = Handle();
    Result(m_interpretor)
        ->SetString(handle != nullptr ? ScriptInputDevices().GetInstanceName(handle->GetTableIndex()).c_str() : "", 0);
    return 0;
}

int32_t CIFFDevice::GetDeviceProductName() {
    CInputDeviceHandle* handle = Handle();
    Result(m_interpretor)
        ->SetString(handle != nullptr ? ScriptInputDevices().GetProductName(handle->GetTableIndex()).c_str() : "", 0);
    return 0;
}

int32_t CIFFDevice::GetAxisCount() {
    CInputDevice* device = Device();
    Result(m_interpretor)->SetInt(device != nullptr ? device->GetAxisCount() : 0);
    return 0;
}

int32_t CIFFDevice::GetButtonCount() {
    CInputDevice* device = Device();
    Result(m_interpretor)->SetInt(device != nullptr ? device->GetButtonCount() : 0);
    return 0;
}

// ---- effects ----

int32_t CIFFDevice::CreateEffectFromFile() {
    CInputDevice* device = Device();
    const char* file = ArgTextOrNull(m_interpretor, 0);
    // Gives -1 when there is no device or no text argument; otherwise the device's own result is
    // passed through.
    Result(m_interpretor)->SetInt(device != nullptr && file != nullptr ? device->CreateEffectFromFile(file) : -1);
    return 0;
}

// The effect commands: the device's answer is dropped.
#define TW_FF_EFFECT_COMMAND(Member, Operation)                   \
    int32_t CIFFDevice::Member() {                                \
        const int32_t index = EffectIndex();                      \
        if (CInputDevice* device = Device(); device && index != -1) \
            device->Operation(index);                             \
        return 0;                                                 \
    }
// Each expansion defines one member. The device call is skipped when there is no device or the
// index is -1, and the script result is never set.
TW_FF_EFFECT_COMMAND(DownloadEffect, DownloadEffect)
TW_FF_EFFECT_COMMAND(UnloadEffect, UnloadEffect)
TW_FF_EFFECT_COMMAND(StartEffect, StartEffect)
TW_FF_EFFECT_COMMAND(StopEffect, StopEffect)
#undef TW_FF_EFFECT_COMMAND

#define TW_FF_DEVICE_COMMAND(Member, Operation) \
    int32_t CIFFDevice::Member() {              \
        if (CInputDevice* device = Device())    \
            device->Operation();                \
        return 0;                               \
    }
TW_FF_DEVICE_COMMAND(ContinueAllEffect, ContinueAllEffects)
TW_FF_DEVICE_COMMAND(PauseAllEffect, PauseAllEffects)
TW_FF_DEVICE_COMMAND(ResetAllEffect, ResetAllEffects)
TW_FF_DEVICE_COMMAND(StopAllEffect, StopAllEffects)
#undef TW_FF_DEVICE_COMMAND

int32_t CIFFDevice::GetEffectName() {
    CInputDevice* device = Device();
    const int32_t position = EffectIndex();
    const char* name = nullptr;
    // A negative answer discards any name the device wrote, so the script gets the empty text.
    if (device != nullptr && position != -1 && device->GetEffectName(position, &name) < 0)
        name = nullptr;
    Result(m_interpretor)->SetString(name != nullptr ? name : "", 0);
    return 0;
}

int32_t CIFFDevice::GetEffectType() {
    CInputDevice* device = Device();
    const int32_t position = EffectIndex();
    const int32_t type = device != nullptr && position != -1 ? device->GetEffectType(position) : 0;
    // Only a negative device answer maps to the EFFECT_TYPE_INVALID constant. No device, or index
    // -1, gives plain 0.
    Result(m_interpretor)->SetInt(type < 0 ? FindClassConstant(kClassFFDevice, kFFDeviceEFFECT_TYPE_INVALID)->value : type);
    return 0;
}

void RegisterFFDeviceClass() {
    // An FFDevice comes only from "GameInput.GetFFDevice": "New" gives 0.
    RegisterClassBinding(kClassFFDevice, {[](CInterpretor* in) -> CIBaseClassImpl* {
                                              // With a null creator, Handle is always null, so
                                              // every query returns its default. Destroy also
                                              // skips ForgetFFDevice.
                                              return new CIFFDevice(in, nullptr, 0);
                                          },
                                          nullptr});
}
