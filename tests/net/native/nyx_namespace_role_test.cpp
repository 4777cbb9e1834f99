// One participant of the namespace datagram meeting, over POSIX sockets.
#include "tests/net/nyx_namespace_roles.h"
