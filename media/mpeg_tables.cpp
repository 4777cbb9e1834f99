/*
 * Defines the constant tables declared in mpeg_tables.h and the few functions that read them.
 * WindowValue rebuilds the full 512-entry synthesis window from its stored half. FindQuantClass
 * maps a step count taken from an allocation row to its class, and SelectAllocTable picks which of
 * kAllocTables a stream reads. ScaleFactors builds its float table on the first call. The
 * allocation rows are shared: one array of 30 rows serves tables 0 and 1, and one of 12 serves
 * tables 2 and 3, each table reading as many rows as its sub-band count says.
 */
#include "media/mpeg_tables.h"

#include <array>
#include <cmath>

namespace mpeg {

const uint16_t kBitRates[2][3][16] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}},
};

const uint32_t kSampleRates[4] = {44100, 48000, 32000, 0};

// Entry 256 is the centre: WindowValue reads it directly, and no mirrored index reaches it, since
// 512 - i for i in 257..511 runs from 255 down to 1.
const int32_t kSynthesisWindowHalf[257] = {
    0, -1, -1, -1, -1, -1, -1, -2, -2, -2, -2, -3, -3, -4, -4, -5,
    -5, -6, -7, -7, -8, -9, -10, -11, -13, -14, -16, -17, -19, -21, -24, -26,
    -29, -31, -35, -38, -41, -45, -49, -53, -58, -63, -68, -73, -79, -85, -91, -97,
    -104, -111, -117, -125, -132, -139, -147, -154, -161, -169, -176, -183, -190, -196, -202, -208,
    213, 218, 222, 225, 227, 228, 228, 227, 224, 221, 215, 208, 200, 189, 177, 163,
    146, 127, 106, 83, 57, 29, -2, -36, -72, -111, -153, -197, -244, -294, -347, -401,
    -459, -519, -581, -645, -711, -779, -848, -919, -991, -1064, -1137, -1210, -1283, -1356, -1428, -1498,
    -1567, -1634, -1698, -1759, -1817, -1870, -1919, -1962, -2001, -2032, -2057, -2075, -2085, -2087, -2080, -2063,
    2037, 2000, 1952, 1893, 1822, 1739, 1644, 1535, 1414, 1280, 1131, 970, 794, 605, 402, 185,
    -45, -288, -545, -814, -1095, -1388, -1692, -2006, -2330, -2663, -3004, -3351, -3705, -4063, -4425, -4788,
    -5153, -5517, -5879, -6237, -6589, -6935, -7271, -7597, -7910, -8209, -8491, -8755, -8998, -9219, -9416, -9585,
    -9727, -9838, -9916, -9959, -9966, -9935, -9863, -9750, -9592, -9389, -9139, -8840, -8492, -8092, -7640, -7134,
    6574, 5959, 5288, 4561, 3776, 2935, 2037, 1082, 70, -998, -2122, -3300, -4533, -5818, -7154, -8540,
    -9975, -11455, -12980, -14548, -16155, -17799, -19478, -21189, -22929, -24694, -26482, -28289, -30112, -31947, -33791, -35640,
    -37489, -39336, -41176, -43006, -44821, -46617, -48390, -50137, -51853, -53534, -55178, -56778, -58333, -59838, -61289, -62684,
    -64019, -65290, -66494, -67629, -68692, -69679, -70590, -71420, -72169, -72835, -73415, -73908, -74313, -74630, -74856, -74992,
    75038,
};

// Worked: i = 300 reads entry 212 negated, as 300 is not a multiple of 64; i = 320 reads entry 192
// with its sign kept. The index must stay in 0..511, or the table is read outside its 257 entries.
double WindowValue(int i) {
    // Odd about 256, except every 64th entry, which is even about it.
    if (i <= 256) return kSynthesisWindowHalf[i] / 65536.0;
    const int mirrored = kSynthesisWindowHalf[512 - i];
    return (i % 64 == 0 ? mirrored : -mirrored) / 65536.0;
}

namespace {

// Each step count appears once, so the first match in FindQuantClass is the only one. Grouped
// classes pack three codes into their bits: 3 steps give 27 combinations within 5 bits, 5 give 125
// within 7, and 9 give 729 within 10. Ungrouped classes have 2^bits - 1 steps, such as 15 in 4
// bits.
const QuantClass kClasses[] = {
    {3, 5, 1},     {5, 7, 1},     {7, 3, 0},     {9, 10, 1},    {15, 4, 0},     {31, 5, 0},
    {63, 6, 0},    {127, 7, 0},   {255, 8, 0},   {511, 9, 0},   {1023, 10, 0},  {2047, 11, 0},
    {4095, 12, 0}, {8191, 13, 0}, {16383, 14, 0}, {32767, 15, 0}, {65535, 16, 0},
};

// Step lists hold 2^bits - 1 entries for their rows' field width: 15 for 4 bits, 7 for 3 and 3 for
// 2. Every step count listed here is in kClasses, so FindQuantClass finds each one.
const uint16_t kLowA[] = {3, 7, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095, 8191, 16383, 32767, 65535};
const uint16_t kMidA[] = {3, 5, 7, 9, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095, 8191, 65535};
const uint16_t kHighA[] = {3, 5, 7, 9, 15, 31, 65535};
const uint16_t kTopA[] = {3, 5, 65535};
const uint16_t kLowC[] = {3, 5, 9, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095, 8191, 16383, 32767};
const uint16_t kHighC[] = {3, 5, 9, 15, 31, 63, 127};
const uint16_t kLowLsf[] = {3, 5, 7, 9, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095, 8191, 16383};
const uint16_t kMidLsf[] = {3, 5, 9, 15, 31, 63, 127};
const uint16_t kHighLsf[] = {3, 5, 9};

// Rows of 30 sub-bands; the 27-band table is a prefix of the 30-band one.
const AllocRow kRowsAB[30] = {
    {4, kLowA},  {4, kLowA},  {4, kLowA},  {4, kMidA},  {4, kMidA},  {4, kMidA},  {4, kMidA},  {4, kMidA},
    {4, kMidA},  {4, kMidA},  {4, kMidA},  {3, kHighA}, {3, kHighA}, {3, kHighA}, {3, kHighA}, {3, kHighA},
    {3, kHighA}, {3, kHighA}, {3, kHighA}, {3, kHighA}, {3, kHighA}, {3, kHighA}, {3, kHighA}, {2, kTopA},
    {2, kTopA},  {2, kTopA},  {2, kTopA},  {2, kTopA},  {2, kTopA},  {2, kTopA},
};
// Table 2 reads the first 8 of these rows and table 3 all 12.
const AllocRow kRowsCD[12] = {
    {4, kLowC},  {4, kLowC},  {3, kHighC}, {3, kHighC}, {3, kHighC}, {3, kHighC},
    {3, kHighC}, {3, kHighC}, {3, kHighC}, {3, kHighC}, {3, kHighC}, {3, kHighC},
};
const AllocRow kRowsLsf[30] = {
    {4, kLowLsf},  {4, kLowLsf},  {4, kLowLsf},  {4, kLowLsf},  {3, kMidLsf},  {3, kMidLsf},
    {3, kMidLsf},  {3, kMidLsf},  {3, kMidLsf},  {3, kMidLsf},  {3, kMidLsf},  {2, kHighLsf},
    {2, kHighLsf}, {2, kHighLsf}, {2, kHighLsf}, {2, kHighLsf}, {2, kHighLsf}, {2, kHighLsf},
    {2, kHighLsf}, {2, kHighLsf}, {2, kHighLsf}, {2, kHighLsf}, {2, kHighLsf}, {2, kHighLsf},
    {2, kHighLsf}, {2, kHighLsf}, {2, kHighLsf}, {2, kHighLsf}, {2, kHighLsf}, {2, kHighLsf},
};

}  // namespace

// No sub-band count exceeds the row array it reads from index 0: 27 and 30 of 30, 8 and 12 of 12,
// and 30 of 30.
const AllocTable kAllocTables[5] = {{27, kRowsAB}, {30, kRowsAB}, {8, kRowsCD}, {12, kRowsCD}, {30, kRowsLsf}};

// Linear scan over the 17 classes; null only for a count that no class has.
const QuantClass* FindQuantClass(uint16_t steps) {
    for (const QuantClass& c : kClasses)
        if (c.steps == steps) return &c;
    return nullptr;
}

// Worked at 44100: stereo 128 kbit/s is 64 per channel, which gives table 0; stereo 192 is 96,
// which gives table 1; mono 48 at 32000 gives table 3.
int SelectAllocTable(bool lowSamplingFrequency, uint32_t bitRateKbps, int channels, uint32_t sampleRate) {
    if (lowSamplingFrequency) return 4;
    const uint32_t perChannel = bitRateKbps / (channels > 1 ? 2 : 1);
    // This check runs before the 48000 test, so 48000 at 48 kbit/s or less per channel still gets
    // table 2.
    if (perChannel <= 48) return sampleRate == 32000 ? 3 : 2;
    if (perChannel <= 80 || sampleRate == 48000) return 0;
    return 1;
}

const float* ScaleFactors() {
    // Built once, on the first call, and kept for the program's life.
    static const std::array<float, 64> table = [] {
        std::array<float, 64> t{};
        // The loop stops at 62, so t[63] keeps the zero from t{}. Worked: i = 0 gives 2.0, and i =
        // 3 gives 1.0.
        for (int i = 0; i < 63; ++i) t[i] = static_cast<float>(std::pow(2.0, 1.0 - i / 3.0));
        return t;
    }();
    return table.data();
}

}  // namespace mpeg
