#include "input/control_value.h"

#include "input/control_names.h"
#include "input/input_device.h"

namespace {

// Full travel of an axis with the range set at acquisition (-65535..65535):
// positions then scale by 1.
constexpr int64_t kFullTravel = 131070;

int32_t AxisValue(bool towardsMin, bool rotation, int32_t minimum, int32_t maximum, int32_t position) {
    const int64_t centre = (static_cast<int64_t>(minimum) + maximum) / 2;
    const int64_t d = position - centre;
    if ((d < 0 ? -d : d) < kAxisDeadZone) return 0;
    if (towardsMin ? position <= minimum : position >= maximum) return kControlFullValue;
    // A device reporting an empty or reversed range has no travel to scale by.
    const int64_t range = static_cast<int64_t>(maximum) - minimum;
    if (range <= 0) return 0;
    const int64_t scaled = rotation || range <= kFullTravel ? d * (kFullTravel / range) : d / (range / kFullTravel);
    const int64_t value = towardsMin ? -scaled : scaled;
    // A range just above the full travel scales by 1 and can pass the top.
    return value <= 0 ? 0 : static_cast<int32_t>(value < kControlFullValue ? value : kControlFullValue);
}

}  // namespace

int32_t ReadControlValue(CInputDevice* device, int32_t row) {
    if (!device || row < 0 || row >= kControlNameCount) return 0;
    if (device->NeedsPoll()) device->Poll();
    const ControlRecord& control = ControlNameTable[row];
    const int32_t index = static_cast<int32_t>(control.index);
    int32_t minimum = 0, maximum = 0;
    switch (control.kind) {
    case kControlButton:
        return device->GetButtonState(index) ? kControlFullValue : 0;
    case kControlAxisMin:
    case kControlAxisMax:
        device->GetAxisRange(index, &minimum, &maximum);
        return AxisValue(control.kind == kControlAxisMin, false, minimum, maximum, device->GetAxisPosition(index));
    case kControlRotationMin:
    case kControlRotationMax:
        device->GetRotationRange(index, &minimum, &maximum);
        return AxisValue(control.kind == kControlRotationMin, true, minimum, maximum,
                         device->GetRotationPosition(index));
    case kControlPov:
        return device->GetPov(index);
    default:
        return 0;
    }
}
