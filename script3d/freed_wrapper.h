#pragma once
// The script object that wraps engine data the engine has just freed goes
// the way Delete takes it: unless the interpreter is releasing everything, or
// one of the object's own members is running (it then lives on without its
// engine data). Called from engine destructors, so nothing unwinds from it.
#include <cstdint>

class CIBaseClassImpl;

void DeleteWrapperOfFreedData(CIBaseClassImpl* wrapper, int32_t activeCalls);
