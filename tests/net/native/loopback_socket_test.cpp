// The socket layer over POSIX sockets on 127.0.0.1.
#include "tests/net/loopback_socket_cases.h"
