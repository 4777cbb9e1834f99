#pragma once
// The video effects of the QTime class as data: each effect member's effect
// type and its own parameter atoms, in the order the script gives them after
// the quality, and how a value becomes an atom's bytes. Atom data is
// big-endian, as the layer stores atoms.
#include "media/qtime_codes.h"

#include <cstdint>
#include <vector>

enum class CQtParameterKind : uint8_t {
    kInteger,     // 4 bytes
    kKernelSize,  // 4 bytes, limited to 1..7 (0 becomes 1)
    kColour,      // a script colour (red in the low byte) as 16-bit red, green, blue
};

struct CQtEffectParameter {
    uint32_t atom;
    CQtParameterKind kind;
};

struct CQtEffect {
    int32_t memberId;
    uint32_t type;
    uint8_t count;
    CQtEffectParameter parameters[8];
};

// The effect of a QTime effect member; null for any other member.
const CQtEffect* FindQtEffect(int32_t memberId);

// The quality an effect or a frame is made at: 256, 512 or 768 as given,
// any other value 512.
int32_t CodecQuality(int32_t value);

// A parameter's atom data for the script's value.
std::vector<uint8_t> EncodeQtParameter(CQtParameterKind kind, int32_t value);

// A 32-bit value's four bytes, most significant first.
void PutBigEndian32(uint8_t* to, uint32_t value);
