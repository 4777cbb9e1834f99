// The headless build has no input devices: its table stays empty.
#include "input/input_device_table.h"

namespace {

class NoInputDevices : public InputDeviceSource {
public:
    int32_t Load(void*, std::vector<InputDeviceRecord>&) override { return 1; }
    void Unload() override {}
    CInputDevice* MakeDevice(const InputDeviceRecord&, uint32_t, void*, int) override { return nullptr; }
};

}  // namespace

InputDeviceTable& GetInputDeviceTable() {
    static NoInputDevices source;
    static InputDeviceTable table(source);
    return table;
}
