#pragma once
// DirectInput 5 as this module uses it: the library is loaded at run time and
// mingw's dinput.h declares DirectInputCreateA only below version 8.
#ifndef DIRECTINPUT_VERSION
#define DIRECTINPUT_VERSION 0x0500
#endif
#include <windows.h>
#include <dinput.h>

typedef HRESULT(WINAPI* DirectInputCreateFn)(HINSTANCE, DWORD, LPDIRECTINPUTA*, LPUNKNOWN);

// A DirectInput device for the instance GUID with the data format and the
// foreground cooperative level for the window (exclusive or not); null when
// the device cannot be made or refuses the format (nothing is left open).
IDirectInputDeviceA* CreateDirectInputDevice(IDirectInputA* directInput, const GUID& instance,
                                             const DIDATAFORMAT* format, HWND window, int exclusive);

// Reads the device's immediate state, acquiring it first when it is not
// (again after the window lost the foreground); on failure the state is all
// zeros and false returns.
bool ReadDirectInputState(IDirectInputDeviceA* device, void* state, DWORD size);
