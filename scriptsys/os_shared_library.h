#pragma once
// Shared libraries loaded by path and their exports called with arguments
// laid out by scriptsys/call_arguments.h. The native build loads none.
#include "scriptsys/call_arguments.h"

#include <cstdint>
#include <vector>

using OsLibrary = void*;
// Null when the library cannot be loaded (no system box is shown).
OsLibrary OsLoadSharedLibrary(const char* path);
void OsFreeSharedLibrary(OsLibrary library);
// Null when the library has no export of that name.
void* OsFindExport(OsLibrary library, const char* name);
// Calls the export with the values and answers its 32-bit result. The stack
// pointer is saved before the call and restored after it, so an export that
// removes more or fewer bytes than it was given (a C-convention export, a
// signature that does not match) leaves the caller's stack as it was.
int32_t OsCallExport(void* function, const std::vector<CCallValue>& values);
