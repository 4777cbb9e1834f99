#pragma once
// How a device's kind is described: the input type and subtype codes of the
// device table, derived from DirectInput's device-type word or, on the
// fallback path, from the keyboard type USER reports.
#include <cstdint>

// The input type (InputType in input_device.h) of a DirectInput device-type
// word: its low byte 2 mouse, 3 keyboard, 4 joystick; anything else 0.
uint32_t InputTypeOfDeviceWord(uint32_t deviceTypeWord);

// The table's subtype of a DirectInput device-type word (its second byte,
// mapped by input type); 0 for values without a meaning.
uint32_t SubtypeOfDeviceWord(uint32_t deviceTypeWord);

// Subtype and product name of the keyboard type GetKeyboardType(0) reports;
// other values give subtype 1 and the empty name.
struct KeyboardKind {
    uint32_t subtype;
    const char* name;
};
KeyboardKind KeyboardKindOfType(int32_t keyboardType);
