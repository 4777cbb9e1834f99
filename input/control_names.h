#pragma once
// The controls a game action can be bound to, by the names the settings file
// uses: one constant table of every joystick, mouse and keyboard control.
//
// Device types of the manager and the settings file (the device layer numbers
// them differently; the manager converts where it builds its device list).
#include <cstdint>

enum GameDeviceType : uint32_t {
    kGameDeviceNone = 0,
    kGameDeviceMouse = 1,
    kGameDeviceJoystick = 2,
    kGameDeviceKeyboard = 3,
};
constexpr int kGameDeviceTypeCount = 3;  // mouse, joystick, keyboard

// How a control is read. Axis indices: 0 X, 1 Y, 2 the third axis (U, or the
// mouse wheel), 3 the fourth (V); rotation indices 0 to 4 (X, Y, Z, U, V).
enum ControlKind : uint32_t {
    kControlButton = 1,       // index: button number from 0, or the virtual-key code
    kControlAxisMin = 2,      // axis pushed towards its minimum
    kControlAxisMax = 3,      // axis pushed towards its maximum
    kControlRotationMin = 4,  // rotation axis towards its minimum
    kControlRotationMax = 5,  // rotation axis towards its maximum
    kControlPov = 6,          // point-of-view hat, index 0 to 3
};

struct ControlRecord {
    uint32_t deviceType;  // GameDeviceType
    const char* name;
    uint32_t controlId;   // 1-based within the device type, informational
    uint32_t kind;        // ControlKind
    uint32_t index;
};

constexpr int32_t kControlNameCount = 277;
// Rows 0-149 joystick (axes, rotations, hats, 128 buttons), 150-159 mouse,
// 160-276 keyboard ("KEY_VK_" and the virtual-key name).
extern const ControlRecord ControlNameTable[kControlNameCount];

// The row whose name equals `name` without regard to case, or -1.
int32_t FindControlRow(const char* name);
