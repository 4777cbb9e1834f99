// The player and the hosted server against the Python peer's hostile ends.
#include "tests/net/nyx_hostile_cases.h"
