/*
 * Keeps a test's replacement table in a file-level pointer; nothing here owns or deletes it.
 */
#include "input/script_input_devices.h"

namespace {

InputDeviceTable* g_replacement = nullptr;

}  // namespace

InputDeviceTable& ScriptInputDevices() { return g_replacement != nullptr ? *g_replacement : GetInputDeviceTable(); }

void UseScriptInputDevices(InputDeviceTable* table) { g_replacement = table; }
