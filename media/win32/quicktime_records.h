#pragma once
// The records the QuickTime media layer's calls exchange, laid out as its
// published interface gives them (2-byte packing for the Mac-born ones).
#include <windows.h>

#include <cstdint>

#pragma pack(push, 2)
struct QtRect {
    short top, left, bottom, right;
};
struct QtFileSpec {
    short volume;
    long parent;
    unsigned char name[64];
    unsigned char spare[448];  // room for a layer that keeps more
};
struct QtEvent {
    unsigned short what;
    unsigned long message;
    unsigned long when;
    short v, h;
    unsigned short modifiers;
    unsigned char spare[32];
};
#pragma pack(pop)
struct QtTimeRecord {
    int64_t value;
    long scale;
    void* base;
};
