/*
 * Supplies the devices of the process-wide InputDeviceTable. Load tries DirectInput first: it
 * loads the library, creates the interface, then enumerates attached joysticks, mice and
 * keyboards. It falls back to the USER keyboard and mouse plus each multimedia joystick that
 * answers a position query only when DirectInput is disallowed or cannot be loaded. An enumeration
 * failure instead unloads and fails. Each record notes which path made it, and MakeDevice builds
 * the matching device object. DirectInput records therefore need m_directInput to stay live from
 * Load until the devices are made.
 */
#include "input/win32/windows_input_source.h"

#include <cstring>
#include <new>

#include "input/input_subtypes.h"
#include "input/win32/di_joystick_device.h"
#include "input/win32/di_keyboard_device.h"
#include "input/win32/di_mouse_device.h"
#include "input/win32/joystick_device.h"
#include "input/win32/keyboard_device.h"
#include "input/win32/mm_joystick_api.h"
#include "input/win32/mouse_device.h"

namespace {

struct EnumerationState {
    std::vector<InputDeviceRecord>* records;
    bool failed;
};

// Runs inside DirectInput: nothing may be thrown out of it.
BOOL CALLBACK AppendDirectInputRecord(LPCDIDEVICEINSTANCEA instance, LPVOID context) {
    EnumerationState* state = static_cast<EnumerationState*>(context);
    // Exceptions must not unwind through DirectInput's frames. Instead they set state.failed, and
    // DIENUM_STOP ends the enumeration.
    try {
        InputDeviceRecord record;
        record.source = InputDeviceRecord::kSourceDirectInput;
        record.deviceTypeWord = instance->dwDevType;
        std::memcpy(record.instanceGuid, &instance->guidInstance, sizeof record.instanceGuid);
        // strnlen bounds each copy to the MAX_PATH array, so a name without a terminator stays
        // inside it.
        record.instanceName.assign(instance->tszInstanceName, strnlen(instance->tszInstanceName, MAX_PATH));
        record.productName.assign(instance->tszProductName, strnlen(instance->tszProductName, MAX_PATH));
        state->records->push_back(std::move(record));
        return DIENUM_CONTINUE;
    } catch (...) {
        state->failed = true;
        return DIENUM_STOP;
    }
}

GUID GuidOf(const InputDeviceRecord& record) {
    GUID guid;
    // The record stores the GUID as plain bytes, so it is copied back byte for byte.
    std::memcpy(&guid, record.instanceGuid, sizeof guid);
    return guid;
}

}  // namespace

bool WindowsInputSource::LoadDirectInput(void* instance) {
    m_library = LoadLibraryA("DInput.DLL");
    if (!m_library) return false;
    DirectInputCreateFn create = reinterpret_cast<DirectInputCreateFn>(GetProcAddress(m_library, "DirectInputCreateA"));
    HINSTANCE module = instance ? static_cast<HINSTANCE>(instance) : GetModuleHandleA(nullptr);
    // A success code with a null interface also fails. m_directInput is cleared first so that
    // Unload never releases a value the failed call left.
    if (!create || FAILED(create(module, 0x0500, &m_directInput, nullptr)) || !m_directInput) {
        m_directInput = nullptr;
        Unload();
        return false;
    }
    return true;
}

int32_t WindowsInputSource::EnumerateDirectInput(std::vector<InputDeviceRecord>& records) {
    // This order groups the records as joysticks, then mice, then keyboards.
    static const DWORD kOrder[] = {DIDEVTYPE_JOYSTICK, DIDEVTYPE_MOUSE, DIDEVTYPE_KEYBOARD};
    EnumerationState state = {&records, false};
    for (DWORD type : kOrder) {
        // An EnumDevices error or a caught exception aborts, and any records already appended stay
        // in the vector.
        if (FAILED(m_directInput->EnumDevices(type, AppendDirectInputRecord, &state, DIEDFL_ATTACHEDONLY)) ||
            state.failed) {
            return 0;
        }
    }
    return 1;
}

void WindowsInputSource::DescribeFallback(std::vector<InputDeviceRecord>& records) {
    InputDeviceRecord keyboard;
    // GetKeyboardType(0) gives the keyboard's type, which KeyboardKindOfType turns into a subtype
    // and name.
    const KeyboardKind kind = KeyboardKindOfType(GetKeyboardType(0));
    keyboard.inputType = kInputTypeKeyboard;
    keyboard.subtype = kind.subtype;
    keyboard.productName = kind.name;
    records.push_back(keyboard);

    InputDeviceRecord mouse;
    mouse.inputType = kInputTypeMouse;
    mouse.subtype = 1;
    records.push_back(mouse);

    const MmJoystickApi& joy = GetMmJoystickApi();
    const UINT count = joy.getNumDevs();
    for (UINT id = 0; id < count; ++id) {
        JOYINFO info;
        // Only ids whose position can be read are listed. The id is kept so that MakeDevice opens
        // that same slot.
        if (joy.getPos(id, &info) != JOYERR_NOERROR) continue;
        JOYCAPSA caps;
        std::memset(&caps, 0, sizeof caps);
        // Zeroing means a failed capabilities query gives an empty product name.
        joy.getDevCaps(id, &caps, sizeof caps);
        InputDeviceRecord joystick;
        joystick.inputType = kInputTypeJoystick;
        joystick.subtype = 1;
        joystick.joystickId = id;
        joystick.productName.assign(caps.szPname, strnlen(caps.szPname, sizeof caps.szPname));
        records.push_back(joystick);
    }
}

int32_t WindowsInputSource::Load(void* instance, std::vector<InputDeviceRecord>& records) {
    try {
        if (m_allowDirectInput && LoadDirectInput(instance)) {
            // A loaded DirectInput that fails to enumerate is unloaded and reported as failure,
            // with no fallback.
            if (EnumerateDirectInput(records)) return 1;
            Unload();
            return 0;
        }
        DescribeFallback(records);
        return 1;
    } catch (const std::bad_alloc&) {
        Unload();
        return 0;
    }
}

void WindowsInputSource::Unload() {
    // The interface is released before its library is freed, because its code lives in that
    // library.
    if (m_directInput) m_directInput->Release();
    m_directInput = nullptr;
    if (m_library) FreeLibrary(m_library);
    m_library = nullptr;
}

CInputDevice* WindowsInputSource::MakeDevice(const InputDeviceRecord& record, uint32_t index, void* window,
                                             int exclusive) {
    HWND hwnd = static_cast<HWND>(window);
    try {
        if (record.source == InputDeviceRecord::kSourceDirectInput) {
            const GUID guid = GuidOf(record);
            // DirectInput records are classified by their device type word, and fallback records
            // by inputType.
            switch (InputTypeOfDeviceWord(record.deviceTypeWord)) {
            case kInputTypeKeyboard: return CDIKeyboardDevice::Create(index, m_directInput, guid, hwnd, exclusive);
            case kInputTypeMouse: return CDIMouseDevice::Create(index, m_directInput, guid, hwnd, exclusive);
            case kInputTypeJoystick: return CDIJoystickDevice::Create(index, m_directInput, guid, hwnd, exclusive);
            default: return nullptr;
            }
        }
        switch (record.inputType) {
        case kInputTypeKeyboard: return new CKeyboardDevice(index);
        case kInputTypeMouse: return new CMouseDevice(index, hwnd, exclusive);
        case kInputTypeJoystick: return CJoystickDevice::Create(index, record.joystickId, hwnd, exclusive);
        default: return nullptr;
        }
    } catch (const std::bad_alloc&) {
        // Allocation failure gives null, the same as an unknown type.
        return nullptr;
    }
}

int32_t WindowsInputSource::RunControlPanel(void* window) {
    // Only DirectInput has a control panel, so the fallback answers 0.
    if (!m_directInput) return 0;
    return SUCCEEDED(m_directInput->RunControlPanel(static_cast<HWND>(window), 0)) ? 1 : 0;
}

InputDeviceTable& GetInputDeviceTable() {
    // Both are built on the first call. source is constructed first, so it is destroyed after the
    // table that refers to it.
    static WindowsInputSource source;
    static InputDeviceTable table(source);
    return table;
}
