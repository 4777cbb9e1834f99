#pragma once
// The game input manager: holds the settings (input_settings.h), starts one
// of them by giving each of its players a device, and answers the value of a
// player's action, 0 to 65535, from the controls bound to it on that device.
//
// Devices come from the device table (input_device.h), which the manager is
// given at construction and enumerates for as long as it lives. Allocation at
// Start: for each player in order, the setting's preferred device types are
// tried in order; a mouse or joystick goes to one player only (the first free
// one in table order), the keyboard is shared by every player who asks for it.
//
// Reading, starting and value queries never raise errors; they answer 0.
#include "input/input_settings.h"

#include <cstdint>
#include <vector>

class CInputDeviceTable;
class CInputDeviceHandle;
class CProgramContainer;
class CStream;
class COutStream;

class CGameInputManager {
public:
    // Enumerates the table's devices for the module instance (after a failed
    // enumeration the manager has none); `ownerWindow` may be null.
    CGameInputManager(CInputDeviceTable& devices, void* instance, void* ownerWindow);
    ~CGameInputManager();
    CGameInputManager(const CGameInputManager&) = delete;
    CGameInputManager& operator=(const CGameInputManager&) = delete;

    int IsStarted() const { return m_current != -1; }
    // 0 while started; else takes the window the devices are opened for.
    int SetOwnerWindow(void* window);
    void* GetOwnerWindow() const { return m_ownerWindow; }

    // 0 without an owner window or for an index past the settings; else makes
    // the setting current (stopping a running one first), gives its players
    // their devices and returns 1, whatever devices there were.
    int Start(int32_t index);
    // Start for the first setting of that name, compared without regard to case.
    int StartByName(const char* name);
    // Takes every player's device and closes every open device.
    void Stop();
    // Stop, and deletes every setting.
    void Clear();

    // The settings file (input_settings_file.h); reading starts with Clear.
    int ReadInputSettings(CStream* stream);
    int WriteInputSettings(COutStream* stream) const;
    int ReadInputSettingsFile(const char* fileName);
    // A package element of that name in the bank, else the disk file of that name.
    int ReadInputSettingsResource(CProgramContainer* package, const char* name, uint32_t bank);
    int WriteInputSettingsFile(const char* fileName) const;

    // 0 unless started and the player exists; else the action's value.
    int32_t GetActionValue(int32_t player, const char* action);

    CInputSetting* GetCurrentSetting() const { return m_settings.Get(m_current); }
    int32_t GetCurrentSettingIndex() const { return m_current; }
    CInputSetting* GetSetting(int32_t index) const { return m_settings.Get(index); }
    int32_t GetSettingCount() const { return m_settings.GetCount(); }
    // A new setting with the default preferred types.
    CInputSetting* AddSetting(const char* name) { return m_settings.Add(name); }
    CInputSettingList& GetSettings() { return m_settings; }
    const CInputSettingList& GetSettings() const { return m_settings; }

    // The first free device of that type, opened exclusive for the owner window
    // with its axis range set to -65535..65535; a device that will not open is
    // passed over for the next one. Null when none opens.
    CInputDeviceHandle* AcquireDevice(uint32_t deviceType);
    // The first device of that type already open, else AcquireDevice.
    CInputDeviceHandle* GetSharedDevice(uint32_t deviceType);

private:
    struct DeviceEntry {
        int32_t tableIndex;
        uint32_t deviceType;  // GameDeviceType
        CInputDeviceHandle* handle;
    };

    void AllocateDevices(CInputSetting* setting);
    int32_t BindingValue(const CInputPlayer& player, const CInputBinding& binding);

    CInputDeviceTable& m_devices;
    int32_t m_current = -1;
    void* m_instance;
    void* m_ownerWindow;
    // Set to 5000 at construction and read by nothing; kept with the layout.
    [[maybe_unused]] uint32_t m_reservedWord = 5000;
    std::vector<DeviceEntry> m_deviceList;
    CInputSettingList m_settings;
};
