#pragma once
// The device table the game-input script classes open their devices in: the
// process's own, unless a test put a table of fake devices in its place.
#include "input/input_device_table.h"

InputDeviceTable& ScriptInputDevices();
// null: the process's own table again.
void UseScriptInputDevices(InputDeviceTable* table);
