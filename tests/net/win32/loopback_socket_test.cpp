// The socket layer over Winsock 1.1 on 127.0.0.1 (under Wine in the tests).
#include "tests/net/loopback_socket_cases.h"
