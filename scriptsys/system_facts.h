#pragma once
// Facts of the System script class that do not need the platform: the OS
// constant of a version record, the platform colour of a system colour
// constant, and the byte order of a platform colour.
#include <cstdint>

// Platform kinds of the version record.
enum OsPlatformKind : int32_t { kOsPlatform9x = 1, kOsPlatformNt = 2, kOsPlatformCe = 3 };

// The OS constants scripts see (System.OS_*).
enum : int32_t {
    kOsConstCe = 0, kOsConst95 = 1, kOsConst98 = 2, kOsConstNt = 3, kOsConstUnknown = 6,
    kOsConstMe = 7, kOsConst2000 = 8, kOsConst9x = 9,
};

// 9x: minor 0 is 95, 10 is 98, 90 is ME, any other the 9x family; NT: major
// 5 is 2000, any other NT; CE is CE; any other platform unknown.
int32_t OsConstantOf(int32_t platform, uint32_t major, uint32_t minor);

// The number of SYSCOLOR_ constants: 0xBABC0000 + index for index 0 to 27.
constexpr uint32_t kSysColorCount = 28;
constexpr uint32_t kSysColorTag = 0xBABC0000u;
// The platform's system colour number (COLOR_*) of a SYSCOLOR_ constant, or
// -1 when the constant is not one: the upper half must be the tag and the
// lower half an index below 28.
int32_t PlatformColorOf(uint32_t constant);
// A platform colour (red in the low byte, then green, blue) as 0xRRGGBB.
uint32_t RgbOfPlatformColor(uint32_t colorRef);
