#pragma once
// CIGameInput: the script class "GameInput". It owns a game input manager
// (game_input_manager.h) over the script device table, answers the action
// values of its players, and hands out FFDevice objects for players whose
// joystick has force feedback.
//
// Only one GameInput of the process may be started at a time. An object
// made by a script belongs to a window (the first argument, else the current
// window) and goes with it. The application's own object (made at the start
// of a run when the package's game-input block asks for it) has no window
// until a script window becomes active; at each activation it takes the
// active window and starts its setting again there, so the devices are
// opened for the window the user works in.
#include "runtime/classes/game_input_access.h"
#include "runtime/classes/script_class.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CGameInputManager;
class CIFFDevice;
class CInputDevice;
class CInputDeviceHandle;

class CIGameInput : public CIBaseClassImpl, public CGameInputAccess {
public:
    explicit CIGameInput(CInterpretor* interpretor);
    ~CIGameInput() override;

    void CallMember(int32_t memberId) override;
    void Destroy(int32_t releaseAll) override;
    int32_t OnObjectDeleted(CIBaseClassImpl* object) override;
    void ConstructFromArgs() override;

    // CGameInputAccess.
    int32_t IsInputStarted() override;
    int32_t GetInputActionValue(int32_t player, const char* action) override;

    // The application's object of the package's game-input block (settings
    // text and default setting); it wants its default setting running from
    // the first activation on. Null when the manager cannot be made.
    static CIGameInput* MakeApplicationObject(CInterpretor* interpretor);
    // The window became active: a started setting is stopped, the window
    // becomes the owner, and the wanted setting starts again there.
    void TakeActiveWindow(void* window);

    CGameInputManager* Manager() const { return m_manager.get(); }
    // The open device of a player of the started setting and its handle;
    // null when not started or the player has none.
    CInputDeviceHandle* PlayerHandle(int32_t player) const;
    CInputDevice* PlayerDevice(int32_t player) const;
    void ForgetFFDevice(CIFFDevice* device);

    // The started GameInput of the process, or null.
    static CIGameInput* StartedObject() { return s_started; }

    // "SetupDialog" runs the platform's setup dialog unless a test installs
    // its own runner (null restores it).
    using SetupDialogRunner = int32_t (*)(CGameInputManager& manager, void* parentWindow, const char* settingName);
    static void SetSetupDialogRunner(SetupDialogRunner runner);

private:
    int32_t Start();
    int32_t Stop();
    int32_t GetPlayerCount();
    int32_t LoadSettings();
    int32_t SetupDialog();
    int32_t SaveSettings();
    int32_t GetDeviceValue();
    int32_t GetPlayerDeviceType();
    int32_t GetSettingCount();
    int32_t GetCurrentSettingName();
    int32_t GetCurrentSettingIndex();
    int32_t GetSettingName();
    int32_t HasFFSupport();
    int32_t GetFFDevice();
    int32_t IsStarted();

    // "LoadSettings" with the source as argument `at` (the constructor's
    // second argument).
    int32_t LoadSettingsFrom(int32_t at);
    void MakeManager(void* window);
    // The package's settings text (the game-input block), when there is one.
    void ReadPackageSettings();
    int32_t DefaultSettingIndex() const;
    // Starts the setting by name (when name is set) or by index; the
    // process-wide rule holds. 1 or 0.
    int32_t StartSetting(const std::string* name, int32_t index);
    // Stops without touching the handed-out FFDevices (a restart keeps them).
    void StopManager();
    // Stops (the handed-out FFDevices too) and forgets the setting.
    void StopAll();
    void Restart(bool wasStarted);
    int32_t HasFFPlayer(int32_t player) const;
    void ReleaseFFDevices();

    static CIGameInput* s_started;

    std::unique_ptr<CGameInputManager> m_manager;
    std::vector<CIFFDevice*> m_ffDevices;
    CIBaseClassImpl* m_ownerObject = nullptr;  // the script window it goes with
    bool m_application = false;
    std::string m_startedName;
    bool m_startedByName = false;
    int32_t m_startedIndex = -1;
    int32_t m_started = 0;
    // The application's object: restart this setting at each activation.
    bool m_wantsRunning = false;
};

void RegisterGameInputClass();
