/*
 * Writes a 32-bit IPv4 address, top byte first, as dotted text into a 16-byte buffer.
 */
#include "net/os_socket.h"

#include <cstdio>

void FormatDotted(uint32_t ip, char* out) {
    std::snprintf(out, 16, "%u.%u.%u.%u", static_cast<unsigned>(ip >> 24), static_cast<unsigned>(ip >> 16 & 0xFF),
                  static_cast<unsigned>(ip >> 8 & 0xFF), static_cast<unsigned>(ip & 0xFF));
}
