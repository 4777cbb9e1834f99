/*
 * Decodes raw registry value bytes into a string, a string list or a 32-bit number, and encodes
 * these back into their stored forms.
 */
#include "scriptsys/registry_values.h"

#include <algorithm>
#include <cstring>

std::string RegistryText(const std::vector<uint8_t>& data) {
    const auto end = std::find(data.begin(), data.end(), uint8_t{0});
    return std::string(data.begin(), end);
}

std::vector<std::string> RegistryTextList(const std::vector<uint8_t>& data) {
    std::vector<std::string> texts;
    for (auto at = data.begin(); at != data.end();) {
        const auto end = std::find(at, data.end(), uint8_t{0});
        // An empty string ends the list, so nothing after a double NUL is read; for example, "a",
        // NUL, NUL, "b", NUL gives only "a".
        if (end == at) break;
        texts.emplace_back(at, end);
        // A last string without its NUL ends at data.end(), and the loop stops there instead of
        // stepping past it.
        at = end == data.end() ? end : end + 1;
    }
    return texts;
}

int32_t RegistryNumber(const std::vector<uint8_t>& data) {
    uint32_t value = 0;
    // Bytes 0..3 fill the value from the low byte up; for example, {0x01, 0x02} gives 0x0201, and
    // any bytes past the fourth are ignored.
    for (size_t i = 0; i < 4 && i < data.size(); ++i) value |= static_cast<uint32_t>(data[i]) << (8 * i);
    return static_cast<int32_t>(value);
}

std::vector<uint8_t> RegistryTextBytes(const char* text) {
    const char* t = text ? text : "";
    // The +1 keeps the terminating NUL; a null text is stored as one NUL.
    return std::vector<uint8_t>(t, t + std::strlen(t) + 1);
}

std::vector<uint8_t> RegistryTextListBytes(const std::vector<std::string>& texts) {
    std::vector<uint8_t> bytes;
    for (const std::string& text : texts) {
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
    }
    bytes.push_back(0);
    return bytes;
}

std::vector<uint8_t> RegistryNumberBytes(int32_t value) {
    const uint32_t v = static_cast<uint32_t>(value);
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
            static_cast<uint8_t>(v >> 24)};
}
