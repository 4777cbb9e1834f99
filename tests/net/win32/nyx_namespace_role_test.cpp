// One participant of the namespace datagram meeting, over Windows sockets.
#include "tests/net/nyx_namespace_roles.h"
