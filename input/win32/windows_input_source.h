#pragma once
// Where the Windows build finds its input devices: DirectInput 5 when
// "DInput.DLL" loads and makes its interface, else the keyboard and mouse of
// USER and the joysticks of the multimedia functions.
#include "input/input_device_table.h"
#include "input/win32/directinput_api.h"

class WindowsInputSource : public InputDeviceSource {
public:
    // allowDirectInput 0 goes straight to the fallback.
    explicit WindowsInputSource(int allowDirectInput = 1) : m_allowDirectInput(allowDirectInput) {}
    ~WindowsInputSource() override { Unload(); }

    int32_t Load(void* instance, std::vector<InputDeviceRecord>& records) override;
    void Unload() override;
    CInputDevice* MakeDevice(const InputDeviceRecord& record, uint32_t index, void* window, int exclusive) override;
    int32_t RunControlPanel(void* window) override;

    IDirectInputA* GetDirectInput() const { return m_directInput; }
    HMODULE GetLibrary() const { return m_library; }

private:
    bool LoadDirectInput(void* instance);
    int32_t EnumerateDirectInput(std::vector<InputDeviceRecord>& records);
    static void DescribeFallback(std::vector<InputDeviceRecord>& records);

    int m_allowDirectInput;
    HMODULE m_library = nullptr;
    IDirectInputA* m_directInput = nullptr;
};
