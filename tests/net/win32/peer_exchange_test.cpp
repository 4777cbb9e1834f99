// The codec against the independent peer, over Winsock under Wine.
#include "tests/net/peer_exchange_cases.h"
