// The codec against the independent peer, over POSIX sockets.
#include "tests/net/peer_exchange_cases.h"
