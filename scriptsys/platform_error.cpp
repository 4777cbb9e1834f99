/*
 * Turns a platform error code into the runtime error that scripts see and raises it, for a given
 * code or for the thread's last file error.
 */
#include "scriptsys/platform_error.h"

#include "runtime/classes/script_class.h"
#include "scriptsys/os_file_io.h"

// Setting bit 31 makes every platform code negative as int32_t; for example, code 5 gives
// 0x80000005.
int32_t PlatformErrorCode(uint32_t systemError) { return static_cast<int32_t>(0x80000000u | systemError); }

void RaisePlatformError(CInterpretor* interpretor, uint32_t systemError) {
    RaiseError(interpretor, PlatformErrorCode(systemError), CIError::kNoDetail);
}

void RaiseLastError(CInterpretor* interpretor) { RaisePlatformError(interpretor, OsLastFileError()); }
