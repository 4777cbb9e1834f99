#pragma once
// The DirectDraw presenter's system calls. The Windows build calls
// DirectDraw through the driver's IDirectDraw2 (DDRAW.DLL loaded at run
// time); the native build has no DirectDraw: every call fails, so the
// presenter answers 19.
#include "render/directdraw/directdraw_presenter.h"

extern const LDirectDrawSystem kOsDirectDrawSystem;
