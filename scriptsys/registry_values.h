#pragma once
// Registry value data as the registry script class reads and writes it. Data
// read back is taken as stored: a string or multi-string written without its
// final NULs still reads to its last byte and no further.
#include <cstdint>
#include <string>
#include <vector>

// A string value: the bytes up to the first NUL or the end.
std::string RegistryText(const std::vector<uint8_t>& data);
// A multi-string value: the strings between NULs, up to the first empty one
// or the end (a last string without its NUL counts).
std::vector<std::string> RegistryTextList(const std::vector<uint8_t>& data);
// A 32-bit number: little-endian, missing bytes read as 0.
int32_t RegistryNumber(const std::vector<uint8_t>& data);

// The stored forms: a string with its NUL; each string with its NUL, then
// one more NUL; a number as four little-endian bytes.
std::vector<uint8_t> RegistryTextBytes(const char* text);
std::vector<uint8_t> RegistryTextListBytes(const std::vector<std::string>& texts);
std::vector<uint8_t> RegistryNumberBytes(int32_t value);
