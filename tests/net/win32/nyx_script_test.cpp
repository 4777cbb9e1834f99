// The multiplayer script classes in whole programs on 127.0.0.1.
#include "tests/net/nyx_script_cases.h"
