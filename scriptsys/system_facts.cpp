#include "scriptsys/system_facts.h"

int32_t OsConstantOf(int32_t platform, uint32_t major, uint32_t minor) {
    switch (platform) {
    case kOsPlatform9x:
        if (minor == 0) return kOsConst95;
        if (minor == 10) return kOsConst98;
        if (minor == 90) return kOsConstMe;
        return kOsConst9x;
    case kOsPlatformNt: return major == 5 ? kOsConst2000 : kOsConstNt;
    case kOsPlatformCe: return kOsConstCe;
    default: return kOsConstUnknown;
    }
}

int32_t PlatformColorOf(uint32_t constant) {
    // The platform's COLOR_* numbers in the order of the SYSCOLOR_ constants:
    // 3D dark shadow, button face, button highlight, 3D light, button shadow,
    // active border, active caption, application workspace, desktop, button
    // text, caption text, the two gradient captions, grey text, highlight,
    // highlight text, hot light, inactive border, inactive caption, inactive
    // caption text, tooltip background and text, menu, menu text, scroll bar,
    // window, window frame, window text.
    static const int32_t kPlatformColors[kSysColorCount] = {
        21, 15, 20, 22, 16, 10, 2, 12, 1, 18, 9, 27, 28, 17, 13, 14, 26, 11, 3, 19, 24, 23, 4, 7, 0, 5, 6, 8,
    };
    if ((constant & 0xFFFF0000u) != kSysColorTag) return -1;
    const uint32_t index = constant & 0xFFFFu;
    return index < kSysColorCount ? kPlatformColors[index] : -1;
}

uint32_t RgbOfPlatformColor(uint32_t colorRef) {
    return ((colorRef & 0xFFu) << 16) | (colorRef & 0xFF00u) | ((colorRef >> 16) & 0xFFu);
}
