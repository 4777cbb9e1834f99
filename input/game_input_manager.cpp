/*
 * At construction, builds a list of the device table's devices, each with its game device type. It
 * reads and writes input settings and starts one setting by opening a device for each of its
 * players. Settings must be read and an owner window set before Start, and the window cannot
 * change while a setting is started. Action values are read through the current setting's player,
 * the bindings of that player's device type and the control table.
 */
#include "input/game_input_manager.h"

#include "input/control_value.h"
#include "input/input_device.h"
#include "input/input_settings_file.h"
#include "runtime/io/buffered_file_stream.h"
#include "runtime/io/file_stream.h"
#include "runtime/package/program_container.h"

#include <memory>

namespace {

// The device layer's input type as a manager device type.
uint32_t DeviceTypeOfInputType(uint32_t inputType) {
    switch (inputType) {
    case kInputTypeMouse: return kGameDeviceMouse;
    case kInputTypeKeyboard: return kGameDeviceKeyboard;
    case kInputTypeJoystick: return kGameDeviceJoystick;
    default: return kGameDeviceNone;
    }
}

constexpr int32_t kWriteBufferSize = 4096;

}  // namespace

CGameInputManager::CGameInputManager(CInputDeviceTable& devices, void* instance, void* ownerWindow)
    : m_devices(devices), m_instance(instance), m_ownerWindow(ownerWindow) {
    // Each table index becomes one list entry, so tableIndex is what Open later takes; handles
    // stay null until a setting is started.
    m_devices.Enumerate(m_instance);
    const int32_t count = m_devices.GetCount();
    for (int32_t i = 0; i < count; ++i)
        m_deviceList.push_back({i, DeviceTypeOfInputType(m_devices.GetInputType(i)), nullptr});
}

CGameInputManager::~CGameInputManager() {
    Clear();
    m_devices.Release();
}

int CGameInputManager::SetOwnerWindow(void* window) {
    if (IsStarted()) return 0;
    m_ownerWindow = window;
    return 1;
}

int CGameInputManager::Start(int32_t index) {
    if (!m_ownerWindow || index < 0 || index >= m_settings.GetCount()) return 0;
    // Stopping first closes the previous setting's handles, so its devices can be acquired again.
    Stop();
    m_current = index;
    AllocateDevices(m_settings.Get(index));
    return 1;
}

int CGameInputManager::StartByName(const char* name) {
    // A null name is looked up as empty text; when nothing matches, 0 is returned without stopping
    // a running setting.
    const int32_t index = m_settings.FindNoCase(name ? name : "");
    return index < 0 ? 0 : Start(index);
}

void CGameInputManager::Stop() {
    // Players are reset before the handles close, so no player of the current setting keeps a
    // closed handle.
    if (CInputSetting* setting = GetCurrentSetting()) {
        for (int32_t i = 0; i < setting->GetPlayerCount(); ++i) {
            setting->GetPlayer(i)->deviceType = kGameDeviceNone;
            setting->GetPlayer(i)->device = nullptr;
        }
    }
    for (DeviceEntry& entry : m_deviceList) {
        if (entry.handle) m_devices.Close(entry.handle);
        entry.handle = nullptr;
    }
    m_current = -1;
}

void CGameInputManager::Clear() {
    // Stop runs before the settings are cleared, because it reaches the players through the
    // current setting.
    Stop();
    m_settings.Clear();
}

int CGameInputManager::ReadInputSettings(CStream* stream) {
    // Clearing first means a failed or null read leaves no settings and nothing started.
    Clear();
    return stream ? ReadInputSettingsStream(*stream, &m_settings) : 0;
}

int CGameInputManager::WriteInputSettings(COutStream* stream) const {
    return stream ? WriteInputSettingsStream(m_settings, *stream) : 0;
}

int CGameInputManager::ReadInputSettingsFile(const char* fileName) {
    CFileStream file;
    if (!fileName || file.Open(fileName) != kIoOk) return 0;
    return ReadInputSettings(&file);
}

int CGameInputManager::ReadInputSettingsResource(CProgramContainer* package, const char* name, uint32_t bank) {
    if (!package || !name) return 0;
    std::unique_ptr<CStream> stream(package->OpenResource(name, bank, 0));
    return stream ? ReadInputSettings(stream.get()) : 0;
}

int CGameInputManager::WriteInputSettingsFile(const char* fileName) const {
    CBufferedFileStream file;
    if (!fileName || file.Create(fileName, kWriteBufferSize) != kIoOk) return 0;
    const int written = WriteInputSettings(&file);
    return file.Flush() == kIoOk ? written : 0;
}

CInputDeviceHandle* CGameInputManager::AcquireDevice(uint32_t deviceType) {
    for (DeviceEntry& entry : m_deviceList) {
        // The first entry of this type that has no handle and opens is used; a failed open moves
        // on to the next device of the type.
        if (entry.deviceType != deviceType || entry.handle) continue;
        CInputDeviceHandle* handle = m_devices.Open(entry.tableIndex, m_ownerWindow, 1);
        if (!handle) continue;
        entry.handle = handle;
        if (CInputDevice* device = handle->GetDevice())
            device->SetRange(CInputDevice::kDefaultRangeMin, CInputDevice::kDefaultRangeMax);
        return handle;
    }
    return nullptr;
}

CInputDeviceHandle* CGameInputManager::GetSharedDevice(uint32_t deviceType) {
    for (const DeviceEntry& entry : m_deviceList)
        if (entry.deviceType == deviceType && entry.handle) return entry.handle;
    return AcquireDevice(deviceType);
}

void CGameInputManager::AllocateDevices(CInputSetting* setting) {
    for (int32_t i = 0; i < setting->GetPlayerCount(); ++i) {
        CInputPlayer* player = setting->GetPlayer(i);
        // The three preferred types are tried in order, and only keyboards are shared. Example:
        // with two joysticks and the order joystick, keyboard, mouse, players 0 and 1 get the
        // joysticks and player 2 gets the shared keyboard.
        for (int p = 0; p < 3; ++p) {
            const uint32_t type = setting->GetPreferredTypes()[p];
            CInputDeviceHandle* handle = type == kGameDeviceKeyboard ? GetSharedDevice(type) : AcquireDevice(type);
            if (handle) {
                player->deviceType = type;
                player->device = handle;
                break;
            }
        }
    }
}

int32_t CGameInputManager::GetActionValue(int32_t playerIndex, const char* actionName) {
    CInputSetting* setting = GetCurrentSetting();
    CInputPlayer* player = setting ? setting->GetPlayer(playerIndex) : nullptr;
    CInputAction* action = player ? player->FindActionNoCase(actionName ? actionName : "") : nullptr;
    if (!action || !player->device) return 0;
    // Only bindings of the player's device type are read, and the first non-zero binding value is
    // returned.
    for (const CInputBinding* binding : action->GetBindings(player->deviceType)) {
        const int32_t value = BindingValue(*player, *binding);
        if (value) return value;
    }
    return 0;
}

// The main control's value while every additional control is active too; an
// additional control of another device type is read on the shared device of
// that type.
int32_t CGameInputManager::BindingValue(const CInputPlayer& player, const CInputBinding& binding) {
    const int32_t value = ReadControlValue(player.device->GetDevice(), binding.control.row);
    // A zero main value returns before any additional device is touched. Example: a button reading
    // 65535 with an extra key reading 0 gives 0.
    if (!value) return 0;
    for (const CInputControlRef& extra : binding.extras) {
        CInputDeviceHandle* handle =
            extra.deviceType == player.deviceType ? player.device : GetSharedDevice(extra.deviceType);
        if (!handle || !ReadControlValue(handle->GetDevice(), extra.row)) return 0;
    }
    return value;
}
