#pragma once
// Bytes of the Nyx protocol spelled out by hand in tests: little-endian
// integers and length-prefixed texts; the bytes a message holds.
#include "net/nyx_message.h"

#include <cstdint>
#include <string>

namespace wire {
inline std::string B(uint8_t b) { return std::string(1, static_cast<char>(b)); }
inline std::string U16(uint16_t v) { return B(v & 0xFF) + B(v >> 8); }
inline std::string U32(uint32_t v) { return U16(v & 0xFFFF) + U16(v >> 16); }
inline std::string Text(const std::string& s) { return U32(static_cast<uint32_t>(s.size())) + s; }
inline std::string MessageBytes(const CNyxMessage& m) {
    return m.GetData() ? std::string(reinterpret_cast<const char*>(m.GetData()), m.GetLength()) : std::string();
}
}  // namespace wire
