/*
 * Lets scripts drive a CGameInputManager: load input settings, start one of them, read action
 * values per player and open the setup dialog. The static s_started admits one started instance at
 * a time; StartSetting claims it and StopManager gives it back. Operations that need the manager
 * stopped (setup dialog, saving, a window change) stop it and then call Restart, which starts
 * again by the remembered name or index. FFDevice objects handed out by GetFFDevice are kept in
 * m_ffDevices and released on StopAll and Destroy. The application object follows window
 * activation: m_wantsRunning makes TakeActiveWindow start it again.
 */
#include "input/ci_game_input.h"

#include "input/ci_ff_device.h"
#include "input/ci_game_input_members.h"
#include "input/game_input_manager.h"
#include "input/input_device.h"
#include "input/os_setup_dialog.h"
#include "input/script_input_devices.h"
#include "runtime/io/file_stream.h"
#include "runtime/io/memory_stream.h"
#include "runtime/package/bank.h"
#include "runtime/package/program_container.h"
#include "ui/ci_child_window.h"

#include <new>

// The one instance whose manager is started, or null while none is.
CIGameInput* CIGameInput::s_started = nullptr;

namespace {

// Replaced through SetSetupDialogRunner; passing null there restores the OS runner.
CIGameInput::SetupDialogRunner g_setupDialog = &OsRunGameSetupDialog;

// The package's current program, or null.
CBankSet* CurrentProgram(CInterpretor* in) {
    CProgramContainer* package = PackageOf(in);
    return package != nullptr ? package->GetCurrentProgram() : nullptr;
}

void* WindowHandleOf(CIBaseClassImpl* object) {
    auto* window = dynamic_cast<CIChildWindow*>(object);
    return window != nullptr ? window->m_window : nullptr;
}

// The settings source a script names: a Binary-bank element by number or
// name, else a disk file of that name. Null when none opens.
CStream* OpenSettingsSource(CInterpretor* in, const CValue& source) {
    CProgramContainer* package = PackageOf(in);
    if (source.GetTag() == CValue::kInt) {
        // A number selects a Binary-bank element; without a package the result is null.
        CElement* element = package != nullptr ? package->GetElement(source.GetInt(), kBankBinary) : nullptr;
        return element != nullptr ? element->OpenStream(0) : nullptr;
    }
    const char* name = source.GetText();
    if (package != nullptr)
        return package->OpenResource(name, kBankBinary, 0);
    // A disk file is tried only when there is no package. The nothrow new turns an allocation
    // failure into null, and the unique_ptr deletes the stream when Open fails.
    std::unique_ptr<CFileStream> file(new (std::nothrow) CFileStream);
    if (!file || file->Open(name) != kIoOk)
        return nullptr;
    // Ownership passes to the caller, which holds the stream in a unique_ptr.
    return file.release();
}

// A DEVICE_* constant of the class, by its member.
int32_t DeviceConstant(uint32_t member) { return FindClassConstant(kClassGameInput, member)->value; }

// A null text becomes the empty text.
void ResultText(CInterpretor* in, const char* text) { Result(in)->SetString(text != nullptr ? text : "", 0); }

}  // namespace

CIGameInput::CIGameInput(CInterpretor* interpretor)
    : CIBaseClassImpl(interpretor, kClassGameInput, true) {}

CIGameInput::~CIGameInput() = default;

void CIGameInput::CallMember(int32_t memberId) {
    static const CDispatchEntry<CIGameInput> kHandlers[] = {
        TW_MEMBER(GameInput, Start),
        TW_MEMBER(GameInput, Stop),
        TW_MEMBER(GameInput, GetPlayerCount),
        TW_MEMBER(GameInput, LoadSettings),
        TW_MEMBER(GameInput, SetupDialog),
        TW_MEMBER(GameInput, SaveSettings),
        TW_MEMBER(GameInput, GetDeviceValue),
        TW_MEMBER(GameInput, GetPlayerDeviceType),
        TW_MEMBER(GameInput, GetSettingCount),
        TW_MEMBER(GameInput, GetCurrentSettingName),
        TW_MEMBER(GameInput, GetCurrentSettingIndex),
        TW_MEMBER(GameInput, GetSettingName),
        TW_MEMBER(GameInput, HasFFSupport),
        TW_MEMBER(GameInput, GetFFDevice),
        TW_MEMBER(GameInput, IsStarted),
    };
    DispatchMember(this, kHandlers, memberId);
}

// ---- life ----

void CIGameInput::MakeManager(void* window) {
    // Resetting deletes any previous manager. The window handle may be null, as it is for the
    // application object.
    m_manager.reset(new CGameInputManager(ScriptInputDevices(), nullptr, window));
}

void CIGameInput::ConstructFromArgs() {
    CInterpretor* in = m_interpretor;
    // Argument 0 must be a window object, or else the current window is used. Its deletion then
    // releases this object through OnObjectDeleted.
    if (!IsArgDefault(in, 0)) {
        if (!GetArg(in, 0)->IsObjectOfClass(kClassWindow))
            RaiseError(in, kErrorBadArgument);
        m_ownerObject = GetArgObject(in, 0);
    } else {
        m_ownerObject = GetCurrentWindow(in);
    }
    MakeManager(WindowHandleOf(m_ownerObject));
    // An explicit settings source takes the place of the package's built-in settings.
    if (!IsArgDefault(in, 1))
        LoadSettingsFrom(1);
    else
        ReadPackageSettings();
    AssignInstanceNumber();
}

// The application object has no owner object and no window until TakeActiveWindow supplies one.
// m_wantsRunning makes the first activation start it, and m_startedIndex gives that restart an
// index to use.
CIGameInput* CIGameInput::MakeApplicationObject(CInterpretor* interpretor) {
    // The unique_ptr frees the object if any setup step throws.
    std::unique_ptr<CIGameInput> object(new CIGameInput(interpretor));
    object->m_application = true;
    object->MakeManager(nullptr);
    object->ReadPackageSettings();
    object->AssignInstanceNumber();
    object->m_wantsRunning = true;
    object->m_startedIndex = object->DefaultSettingIndex();
    return object.release();
}

void CIGameInput::Destroy(int32_t releaseAll) {
    // FF devices go first: detaching them stops them from reaching this object after it is
    // deleted.
    ReleaseFFDevices();
    if (m_manager)
        StopManager();
    // Clears the program state's reference so it does not point at a deleted object.
    if (ProgramState(m_interpretor).gameInput == this)
        ProgramState(m_interpretor).gameInput = nullptr;
    CIBaseClassImpl::Destroy(releaseAll);
    delete this;
}

int32_t CIGameInput::OnObjectDeleted(CIBaseClassImpl* object) {
    if (object == nullptr)
        return 0;
    if (object == m_ownerObject)
        return 1;  // goes with its window
    // Handles are compared rather than objects, because the application object's window comes in
    // as a raw handle through TakeActiveWindow. m_wantsRunning is left as it is.
    if (m_application && m_manager && WindowHandleOf(object) != nullptr &&
        WindowHandleOf(object) == m_manager->GetOwnerWindow()) {
        // The application's window went away: wait for the next activation.
        StopManager();
        m_manager->SetOwnerWindow(nullptr);
    }
    return 0;
}

void CIGameInput::ReadPackageSettings() {
    CBankSet* program = CurrentProgram(m_interpretor);
    // When there is no program, no data or a size of 0 or less, the manager's settings stay as
    // they are.
    if (program == nullptr || program->GetGameInputData() == nullptr || program->GetGameInputSize() <= 0)
        return;
    CMemoryStream stream;
    stream.Attach(program->GetGameInputData(), program->GetGameInputSize());
    m_manager->ReadInputSettings(&stream);
}

int32_t CIGameInput::DefaultSettingIndex() const {
    CBankSet* program = CurrentProgram(m_interpretor);
    const int32_t index = program != nullptr ? program->GetGameInputWordA() : 0;
    // An index past the end falls back to 0. For example, a stored 5 with 3 settings gives 0.
    return index < m_manager->GetSettingCount() ? index : 0;
}

// ---- starting and stopping ----

int32_t CIGameInput::StartSetting(const std::string* name, int32_t index) {
    // Refuses, returning 0, while another instance is started; this instance may start again.
    if (s_started != nullptr && s_started != this)
        return 0;
    const int32_t started = name != nullptr ? m_manager->StartByName(name->c_str()) : m_manager->Start(index);
    // Written even on failure, so a failed start leaves m_started at 0.
    m_started = started;
    if (!started)
        return 0;
    // The name or index is remembered so Restart can repeat the start. A start by name records
    // index -1.
    s_started = this;
    m_startedByName = name != nullptr;
    if (name != nullptr)
        m_startedName = *name;
    else
        m_startedName.clear();
    m_startedIndex = index;
    return 1;
}

void CIGameInput::StopManager() {
    // s_started is given up only if this instance holds it.
    m_manager->Stop();
    m_started = 0;
    if (s_started == this)
        s_started = nullptr;
}

void CIGameInput::StopAll() {
    // Unlike StopManager alone, this releases the FF devices and forgets the remembered setting,
    // so Restart cannot bring it back.
    ReleaseFFDevices();
    StopManager();
    m_startedName.clear();
    m_startedByName = false;
    m_startedIndex = -1;
}

void CIGameInput::Restart(bool wasStarted) {
    if (!wasStarted)
        return;
    // Passes a copy, because StartSetting overwrites m_startedName from the pointer it receives.
    const std::string name = m_startedName;
    StartSetting(m_startedByName ? &name : nullptr, m_startedIndex);
}

void CIGameInput::TakeActiveWindow(void* window) {
    // Starts again if the manager was running or the application wants it running. A fresh
    // application object, not yet started, is therefore started on its first activation.
    const bool restart = m_started != 0 || m_wantsRunning;
    StopManager();
    m_manager->SetOwnerWindow(window);
    Restart(restart);
}

void CIGameInput::ReleaseFFDevices() {
    // Each device is popped and detached before deletion. Its Destroy then skips ForgetFFDevice
    // and leaves the vector alone while this loop empties it.
    while (!m_ffDevices.empty()) {
        CIFFDevice* device = m_ffDevices.back();
        m_ffDevices.pop_back();
        device->DetachFromCreator();
        // While everything is released the interpreter destroys it itself.
        if (!IsReleasingAll(m_interpretor))
            DeleteScriptObject(m_interpretor, device);
    }
}

void CIGameInput::ForgetFFDevice(CIFFDevice* device) {
    // Removes the first match only; a device not in the list is ignored.
    for (auto it = m_ffDevices.begin(); it != m_ffDevices.end(); ++it) {
        if (*it == device) {
            m_ffDevices.erase(it);
            return;
        }
    }
}

CInputDeviceHandle* CIGameInput::PlayerHandle(int32_t player) const {
    // Null while stopped, so FF devices find no device between a stop and a restart.
    CInputSetting* setting = m_started ? m_manager->GetCurrentSetting() : nullptr;
    CInputPlayer* entry = setting != nullptr ? setting->GetPlayer(player) : nullptr;
    return entry != nullptr ? entry->device : nullptr;
}

CInputDevice* CIGameInput::PlayerDevice(int32_t player) const {
    CInputDeviceHandle* handle = PlayerHandle(player);
    return handle != nullptr ? handle->GetDevice() : nullptr;
}

// ---- CGameInputAccess ----

int32_t CIGameInput::IsInputStarted() { return m_manager && m_manager->IsStarted() ? 1 : 0; }

int32_t CIGameInput::GetInputActionValue(int32_t player, const char* action) {
    // Gives 0 for any action while not started.
    return m_started ? m_manager->GetActionValue(player, action) : 0;
}

// ---- members ----

int32_t CIGameInput::Start() {
    CInterpretor* in = m_interpretor;
    int32_t started = 0;
    // Any started instance, this one included, makes Start return 0 without restarting.
    if (s_started == nullptr) {
        if (IsArgDefault(in, 0)) {
            started = StartSetting(nullptr, DefaultSettingIndex());
        } else if (GetArg(in, 0)->GetTag() == CValue::kText) {
            const std::string name = GetArgString(in, 0);
            started = StartSetting(&name, -1);
        } else {
            started = StartSetting(nullptr, GetArgInt(in, 0));
        }
        // Only the application object keeps wanting to run, and it does so even when the start
        // failed.
        m_wantsRunning = m_application;
    }
    Result(in)->SetInt(started);
    return 0;
}

int32_t CIGameInput::Stop() {
    // m_wantsRunning is cleared even when nothing was started, so activation will not restart the
    // manager.
    if (m_started)
        StopAll();
    m_wantsRunning = false;
    return 0;
}

int32_t CIGameInput::GetPlayerCount() {
    CInputSetting* setting = m_started ? m_manager->GetCurrentSetting() : nullptr;
    // Gives -1 while stopped, where most queries give 0.
    Result(m_interpretor)->SetInt(setting != nullptr ? setting->GetPlayerCount() : -1);
    return 0;
}

// The source opens before anything is cleared: a mistyped name keeps the
// settings. The empty text clears them.
int32_t CIGameInput::LoadSettings() { return LoadSettingsFrom(0); }

int32_t CIGameInput::LoadSettingsFrom(int32_t at) {
    CInterpretor* in = m_interpretor;
    // Set to 0 first so every early return reports 0.
    Result(in)->SetInt(0);
    // Settings cannot be replaced while a setting is running.
    if (m_started)
        return 0;
    const CValue& source = *GetArg(in, at);
    if (source.GetTag() != CValue::kInt && source.GetTag() != CValue::kText)
        RaiseError(in, kErrorBadArgument);
    if (source.GetTag() == CValue::kText && (source.GetText() == nullptr || *source.GetText() == 0)) {
        m_manager->Clear();
        return 0;
    }
    std::unique_ptr<CStream> stream(OpenSettingsSource(in, source));
    if (!stream)
        RaiseError(in, kErrorBadArgument);
    // The result is whatever ReadInputSettings returns.
    Result(in)->SetInt(m_manager->ReadInputSettings(stream.get()));
    return 0;
}

void CIGameInput::SetSetupDialogRunner(SetupDialogRunner runner) {
    g_setupDialog = runner != nullptr ? runner : &OsRunGameSetupDialog;
}

int32_t CIGameInput::SetupDialog() {
    CInterpretor* in = m_interpretor;
    Result(in)->SetInt(0);
    if (!m_manager)
        return 0;
    CIBaseClassImpl* parent = GetCurrentWindow(in);
    if (!IsArgDefault(in, 0)) {
        if (!GetArg(in, 0)->IsObjectOfClass(kClassWindow))
            RaiseError(in, kErrorBadArgument);
        parent = GetArgObject(in, 0);
    }
    const bool wasStarted = m_started != 0;
    const CInputSetting* current = m_manager->GetCurrentSetting();
    // The current setting's name is captured before stopping and handed to the dialog as its
    // starting choice.
    const std::string first = current != nullptr ? current->GetName().c_str() : "";
    // Restart uses the remembered name or index, not whatever the dialog chose.
    StopManager();
    const int32_t answer = g_setupDialog(*m_manager, WindowHandleOf(parent), first.c_str());
    Restart(wasStarted);
    // Any answer other than OK or Cancel becomes SETUP_ERROR.
    const int32_t constant = answer == kSetupDialogOk       ? kGameInputSETUP_OK
                             : answer == kSetupDialogCancel ? kGameInputSETUP_CANCEL
                                                            : kGameInputSETUP_ERROR;
    Result(in)->SetInt(FindClassConstant(kClassGameInput, constant)->value);
    return 0;
}

int32_t CIGameInput::SaveSettings() {
    CInterpretor* in = m_interpretor;
    const bool wasStarted = m_started != 0;
    StopManager();
    const char* name = ArgTextOrNull(in, 0);
    // Without a file name nothing is written and the result is 0, but the manager is still
    // restarted.
    const int32_t written = name != nullptr ? m_manager->WriteInputSettingsFile(name) : 0;
    Restart(wasStarted);
    Result(in)->SetInt(written);
    return 0;
}

int32_t CIGameInput::GetDeviceValue() {
    CInterpretor* in = m_interpretor;
    // Both argument orders are accepted. ("Fire") reads player 0 with name "Fire", and (2, "Jump")
    // reads player 2 with name "Jump".
    const bool nameFirst = GetArgCount(in) > 0 && GetArg(in, 0)->GetTag() == CValue::kText;
    const int32_t playerAt = nameFirst ? 1 : 0;
    const int32_t player = IsArgDefault(in, playerAt) ? 0 : GetArgInt(in, playerAt);
    const char* name = ArgTextOrNull(in, nameFirst ? 0 : 1);
    Result(in)->SetInt(GetInputActionValue(player, name != nullptr ? name : ""));
    return 0;
}

int32_t CIGameInput::GetPlayerDeviceType() {
    CInterpretor* in = m_interpretor;
    // An explicit argument whose value equals kArgDefaultInt raises an error instead of being read
    // as player 0.
    if (!IsArgDefault(in, 0) && GetArgInt(in, 0) == kArgDefaultInt)
        RaiseError(in, kErrorBadArgument);
    const int32_t index = IsArgDefault(in, 0) ? 0 : GetArgInt(in, 0);
    CInputSetting* setting = m_started ? m_manager->GetCurrentSetting() : nullptr;
    CInputPlayer* player = setting != nullptr ? setting->GetPlayer(index) : nullptr;
    // Stays 0 when stopped or when the player does not exist, which is not the DEVICE_INVALID
    // constant used for unknown device types.
    int32_t type = 0;
    if (player != nullptr) {
        switch (player->deviceType) {
        case kGameDeviceMouse: type = DeviceConstant(kGameInputDEVICE_MOUSE); break;
        case kGameDeviceJoystick: type = DeviceConstant(kGameInputDEVICE_JOYSTICK); break;
        case kGameDeviceKeyboard: type = DeviceConstant(kGameInputDEVICE_KEYBOARD); break;
        default: type = DeviceConstant(kGameInputDEVICE_INVALID); break;
        }
    }
    Result(in)->SetInt(type);
    return 0;
}

int32_t CIGameInput::GetSettingCount() {
    Result(m_interpretor)->SetInt(m_manager->GetSettingCount());
    return 0;
}

int32_t CIGameInput::GetCurrentSettingName() {
    CInputSetting* setting = m_manager->GetCurrentSetting();
    ResultText(m_interpretor, setting != nullptr ? setting->GetName().c_str() : "");
    return 0;
}

int32_t CIGameInput::GetCurrentSettingIndex() {
    Result(m_interpretor)->SetInt(m_manager->GetCurrentSettingIndex());
    return 0;
}

int32_t CIGameInput::GetSettingName() {
    CInterpretor* in = m_interpretor;
    const int32_t count = m_manager->GetSettingCount();
    // With no settings the result is the empty text.
    if (count == 0) {
        ResultText(in, "");
        return 0;
    }
    // Out-of-range indexes are clamped. With 3 settings, 7 gives 2 and -4 gives 0.
    int32_t index = IsArgDefault(in, 0) ? m_manager->GetCurrentSettingIndex() : GetArgInt(in, 0);
    if (index < 0)
        index = 0;
    if (index >= count)
        index = count - 1;
    ResultText(in, m_manager->GetSetting(index)->GetName().c_str());
    return 0;
}

int32_t CIGameInput::HasFFPlayer(int32_t player) const {
    CInputSetting* setting = m_started ? m_manager->GetCurrentSetting() : nullptr;
    CInputPlayer* entry = setting != nullptr ? setting->GetPlayer(player) : nullptr;
    // Only joystick players qualify, and their device must also report force feedback.
    if (entry == nullptr || entry->deviceType != kGameDeviceJoystick)
        return 0;
    CInputDevice* device = PlayerDevice(player);
    return device != nullptr && device->HasForceFeedback() ? 1 : 0;
}

int32_t CIGameInput::HasFFSupport() {
    const int32_t player = IsArgDefault(m_interpretor, 0) ? 0 : GetArgInt(m_interpretor, 0);
    Result(m_interpretor)->SetInt(HasFFPlayer(player));
    return 0;
}

int32_t CIGameInput::GetFFDevice() {
    CInterpretor* in = m_interpretor;
    const int32_t player = IsArgDefault(in, 0) ? 0 : GetArgInt(in, 0);
    Result(in)->SetInt(0);
    if (!HasFFPlayer(player))
        return 0;
    // Reserving first means push_back cannot throw after the device is allocated, which would
    // otherwise leave it unlisted.
    m_ffDevices.reserve(m_ffDevices.size() + 1);
    CIFFDevice* device = new CIFFDevice(in, this, player);
    device->AssignInstanceNumber();
    m_ffDevices.push_back(device);
    Result(in)->SetObject(device, 1);
    return 0;
}

int32_t CIGameInput::IsStarted() {
    // Reports the manager's own started state rather than m_started.
    Result(m_interpretor)->SetInt(IsInputStarted());
    return 0;
}

void RegisterGameInputClass() { RegisterClassBinding(kClassGameInput, {&MakeScriptObject<CIGameInput>, nullptr}); }
