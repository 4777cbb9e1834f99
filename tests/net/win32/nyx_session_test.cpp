// The client and the hosted server over Winsock on 127.0.0.1.
#include "tests/net/nyx_session_cases.h"
