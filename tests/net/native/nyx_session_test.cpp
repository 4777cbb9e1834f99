// The client and the hosted server over POSIX sockets on 127.0.0.1.
#include "tests/net/nyx_session_cases.h"
