// The interpreter's client through the pump on 127.0.0.1.
#include "tests/net/nyx_pump_cases.h"
