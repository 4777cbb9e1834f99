#pragma once
// Constant tables of MPEG audio Layers I and II and of the polyphase
// synthesis. Values are those of the MPEG audio standards; each is checked by
// tests/media/mpeg_tables_test.cpp and by decodes held against a reference.
#include <cstdint>

namespace mpeg {

// Bit rates in kbit/s by [version is MPEG-1 ? 0 : 1][layer index][bit-rate
// index]; index 0 is free format and 15 is forbidden (both 0 here).
extern const uint16_t kBitRates[2][3][16];
// Sampling rates of MPEG-1 by sampling index (MPEG-2 halves, MPEG 2.5
// quarters them); index 3 is reserved (0).
extern const uint32_t kSampleRates[4];

// The synthesis window at 65536 = 1.0, first half (indices 0..256); the
// second half follows from WindowValue's symmetry.
extern const int32_t kSynthesisWindowHalf[257];
// Window entry i (0..511) at 1.0 = 1.0.
double WindowValue(int i);

// Layer II quantisation class: steps, bits per code (of a group of three
// when grouped).
struct QuantClass {
    uint16_t steps;
    uint8_t bits;
    uint8_t grouped;
};
// Allocation table of Layer II: per sub-band the allocation field width and
// the quantisation classes by allocation value (1..2^bits - 1).
struct AllocRow {
    uint8_t bits;
    const uint16_t* steps;  // steps of allocation value 1 at [0]
};
struct AllocTable {
    uint8_t subbands;   // sblimit
    const AllocRow* rows;
};
// The five tables: 0..3 for MPEG-1 (27, 30, 8 and 12 sub-bands), 4 for the
// low sampling frequencies.
extern const AllocTable kAllocTables[5];
// The class with the given number of steps (3 .. 65535), or null.
const QuantClass* FindQuantClass(uint16_t steps);
// Which Layer II table a stream uses: 4 for MPEG-2/2.5, else by bit rate per
// channel and sampling rate.
int SelectAllocTable(bool lowSamplingFrequency, uint32_t bitRateKbps, int channels, uint32_t sampleRate);

// Layer I/II scale factors 2^(1 - i/3) by index 0..62; index 63 gives 0.
const float* ScaleFactors();

}  // namespace mpeg
