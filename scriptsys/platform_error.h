#pragma once
// The runtime error of a failed platform call, as scripts see it: the
// platform's own error code with bit 31 set (0x80000000 | code), which keeps
// it apart from the runtime's small error numbers. Every script class that
// reports a failed file, folder, process or device call raises it this way.
#include <cstdint>

class CInterpretor;

// The script-visible code of a platform error code.
int32_t PlatformErrorCode(uint32_t systemError);
// Raises the runtime error of a platform error code.
[[noreturn]] void RaisePlatformError(CInterpretor* interpretor, uint32_t systemError);
// Raises the runtime error of the thread's last platform error (never 0: the
// general failure code when none was set). Call it straight after the failed
// call: closing a handle or freeing memory first may change the code.
[[noreturn]] void RaiseLastError(CInterpretor* interpretor);
