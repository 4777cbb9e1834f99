/*
 * Maps DirectInput device-type words and USER keyboard types onto the device table's input types,
 * subtypes and keyboard names.
 */
#include "input/input_subtypes.h"

#include "input/input_device.h"

uint32_t InputTypeOfDeviceWord(uint32_t deviceTypeWord) {
    switch (deviceTypeWord & 0xFF) {
    case 2: return kInputTypeMouse;
    case 3: return kInputTypeKeyboard;
    case 4: return kInputTypeJoystick;
    default: return kInputTypeNone;
    }
}

uint32_t SubtypeOfDeviceWord(uint32_t deviceTypeWord) {
    const uint32_t sub = (deviceTypeWord >> 8) & 0xFF;
    // Keyboard example: second byte 0 gives 1, 1 gives 7, 12 gives 18, and 13 or more gives 0.
    switch (InputTypeOfDeviceWord(deviceTypeWord)) {
    case kInputTypeMouse: return sub >= 1 && sub <= 5 ? sub : 0;
    // DirectInput's keyboard subtypes follow the fallback's codes 7 to 18.
    case kInputTypeKeyboard: return sub == 0 ? 1 : sub <= 12 ? sub + 6 : 0;
    case kInputTypeJoystick: return sub >= 1 && sub <= 7 ? sub : 0;
    default: return 0;
    }
}

KeyboardKind KeyboardKindOfType(int32_t keyboardType) {
    static const KeyboardKind kKinds[] = {
        {7, "IBM PC/XT or compatible (83-key)"}, {8, "Olivetti ICO (102-key)"},
        {9, "IBM PC/AT (84-key)"},               {10, "IBM enhanced (101- or 102-key)"},
        {11, "Nokia 1050"},                      {12, "Nokia 9140"},
        {16, "Japanese keyboard"},
    };
    // Types 1 to 7 index the table: type 4 gives subtype 10 and type 7 gives subtype 16; anything
    // else gives subtype 1 and the empty name.
    if (keyboardType >= 1 && keyboardType <= 7) return kKinds[keyboardType - 1];
    return {1, ""};
}
