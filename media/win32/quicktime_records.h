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
// The standard file dialog's answer; only good and file are read.
struct QtFileReply {
    unsigned char good;
    unsigned char replacing;
    unsigned long type;
    QtFileSpec file;
    short script;
    short flags;
    unsigned char isFolder;
    unsigned char isVolume;
    long reserved1;
    short reserved2;
};
// An image description (86 bytes).
struct QtImageDescription {
    long size;
    unsigned long codecType;
    long reserved1;
    short reserved2;
    short dataRefIndex;
    short version;
    short revision;
    unsigned long vendor;
    unsigned long temporalQuality;
    unsigned long spatialQuality;
    short width;
    short height;
    long hResolution;  // 16.16
    long vResolution;
    long dataSize;
    short frameCount;
    unsigned char name[32];
    short depth;
    short colourTable;
};
static_assert(sizeof(QtImageDescription) == 86, "the layer's image description is 86 bytes");
#pragma pack(pop)
struct QtTimeRecord {
    int64_t value;
    long scale;
    void* base;
};
