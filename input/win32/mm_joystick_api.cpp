/*
 * Holds the joystick call table in use, starting at the system's functions. SetMmJoystickApi swaps
 * it and returns the old one so that it can be put back.
 */
#include "input/win32/mm_joystick_api.h"

namespace {

const MmJoystickApi kSystemApi = {joyGetNumDevs, joyGetDevCapsA, joyGetPos, joyGetPosEx, joySetCapture,
                                  joyReleaseCapture};
const MmJoystickApi* g_api = &kSystemApi;

}  // namespace

const MmJoystickApi& GetMmJoystickApi() { return *g_api; }

const MmJoystickApi* SetMmJoystickApi(const MmJoystickApi* api) {
    const MmJoystickApi* previous = g_api;
    g_api = api ? api : &kSystemApi;
    return previous;
}
