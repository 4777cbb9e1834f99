#pragma once
// Constant tables of Layer III: the scale-factor band boundaries per
// sampling rate, the pre-emphasis table and the scale-factor widths.
#include <cstdint>

namespace mpeg {

// Band boundaries in frequency lines: long[0..22] over 576 lines, short[0..13]
// over 192 lines of each of the three windows.
struct ScaleFactorBands {
    uint16_t longBands[23];
    uint8_t shortBands[14];
};
// By version (MPEG-1, MPEG-2, MPEG 2.5) and sampling index.
const ScaleFactorBands& BandsFor(int version, int sampleIndex);

// Added to the long-block scale factors when preflag is set.
extern const uint8_t kPretab[22];

// MPEG-1 widths of the scale factors of bands 0..10 and 11..20 by
// scalefac_compress.
extern const uint8_t kSlen[2][16];

// MPEG-2 scale factors: how many bands each of the four width groups holds,
// [selection 0..5][long, short, mixed][group].
extern const uint8_t kLsfBandCounts[6][3][4];

}  // namespace mpeg
