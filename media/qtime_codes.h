#pragma once
// The media layer's four-character codes and track query flags that the
// QTime class's files share.
#include <cstdint>

// A four-character code as the big-endian value the layer takes.
constexpr uint32_t QtCode(const char (&code)[5]) {
    return uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 | uint32_t(uint8_t(code[2])) << 8 |
           uint8_t(code[3]);
}

constexpr uint32_t kQtSoundMedia = QtCode("soun");
constexpr uint32_t kQtVideoMedia = QtCode("vide");
constexpr uint32_t kQtVisualCharacteristic = QtCode("vsnd");
// A movie's first enabled track by media type, or by characteristic.
constexpr int32_t kQtByMediaType = 5, kQtByCharacteristic = 6;
// The pixel format of 32-bit worlds.
constexpr uint32_t kQtFormatArgb = QtCode("ARGB");
