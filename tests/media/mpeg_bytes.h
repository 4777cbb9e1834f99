#pragma once
// MPEG audio frames built bit by bit for the decoder tests.
#include "audio_bytes.h"
#include "media/mpeg_frame_header.h"

#include <cstdint>
#include <vector>

namespace mpeg_test {

using audio_test::Bytes;

class BitWriter {
public:
    void Put(uint32_t value, int n) {
        for (int i = n - 1; i >= 0; --i) bits.push_back((value >> i) & 1);
    }
    Bytes ToBytes(size_t size) const {
        Bytes out(size, '\0');
        for (size_t i = 0; i < bits.size() && i / 8 < size; ++i)
            if (bits[i]) out[i / 8] = static_cast<char>(out[i / 8] | (0x80 >> (i % 8)));
        return out;
    }
    std::vector<uint8_t> bits;
};

struct HeaderFields {
    int versionBits = 3;  // 3 MPEG-1, 2 MPEG-2, 0 MPEG 2.5, 1 reserved
    int layerBits = 2;    // 3 Layer I, 2 Layer II, 1 Layer III
    int bitRateIndex = 4;
    int sampleIndex = 1;  // 48 kHz at MPEG-1
    int mode = mpeg::kModeMono;
    int padding = 0;
};

inline void PutHeader(BitWriter* w, const HeaderFields& f) {
    w->Put(0x7FF, 11);
    w->Put(f.versionBits, 2);
    w->Put(f.layerBits, 2);
    w->Put(1, 1);  // no CRC
    w->Put(f.bitRateIndex, 4);
    w->Put(f.sampleIndex, 2);
    w->Put(f.padding, 1);
    w->Put(0, 1);
    w->Put(f.mode, 2);
    w->Put(0, 2);
    w->Put(0, 4);
}

// The frame's length in bytes by the header's own rule (at least 4).
inline size_t FrameSize(const Bytes& header) {
    mpeg::FrameHeader h;
    if (!mpeg::ParseFrameHeader(reinterpret_cast<const uint8_t*>(header.data()), &h)) return 64;
    return static_cast<size_t>(h.FrameBytes());
}

// A frame whose allocations are all zero: silence.
inline Bytes SilentFrame(const HeaderFields& f) {
    BitWriter w;
    PutHeader(&w, f);
    const Bytes header = w.ToBytes(4);
    return w.ToBytes(FrameSize(header));
}

// A mono Layer I frame (48 kHz, 384 kbit/s unless changed) whose sub-band 0
// holds a constant `code` of 15 bits at scale factor index 6.
inline Bytes ToneLayer1Frame(uint32_t code = 30000, HeaderFields f = HeaderFields()) {
    f.layerBits = 3;
    f.bitRateIndex = 12;
    BitWriter w;
    PutHeader(&w, f);
    w.Put(14, 4);
    for (int sb = 1; sb < 32; ++sb) w.Put(0, 4);
    w.Put(6, 6);
    for (int s = 0; s < 12; ++s) w.Put(code, 15);
    const Bytes header = w.ToBytes(4);
    return w.ToBytes(FrameSize(header));
}

// A mono MPEG-1 Layer III frame (48 kHz, 128 kbit/s: 384 bytes, 363 of main
// data) whose main data starts mainDataBegin bytes back. Both granules use
// side: big_values, part2_3_length and so on, the rest zero.
struct Layer3Side {
    int part23 = 3, bigValues = 1, globalGain = 190, table = 1;
    bool windowSwitching = false;
    int blockType = 0;
};
inline Bytes Layer3Frame(int mainDataBegin, const Bytes& mainData, const Layer3Side& side = Layer3Side()) {
    HeaderFields f;
    f.layerBits = 1;
    f.bitRateIndex = 9;
    BitWriter w;
    PutHeader(&w, f);
    w.Put(mainDataBegin, 9);
    w.Put(0, 5);  // private bits
    w.Put(0, 4);  // scfsi
    for (int gr = 0; gr < 2; ++gr) {
        w.Put(side.part23, 12);
        w.Put(side.bigValues, 9);
        w.Put(side.globalGain, 8);
        w.Put(0, 4);  // scalefac_compress: no scale factor bits
        w.Put(side.windowSwitching, 1);
        if (side.windowSwitching) {
            w.Put(side.blockType, 2);
            w.Put(0, 1);
            w.Put(side.table, 5);
            w.Put(side.table, 5);
            w.Put(0, 9);
        } else {
            w.Put(side.table, 5);
            w.Put(side.table, 5);
            w.Put(side.table, 5);
            w.Put(15, 4);
            w.Put(7, 3);
        }
        w.Put(0, 3);  // preflag, scalefac_scale, count1 table
    }
    for (char c : mainData) w.Put(uint8_t(c), 8);
    return w.ToBytes(384);
}
// Main data of both granules of a tone in line 0: book 1's pair (1, 0) is
// 01 and a plus sign, twice.
inline Bytes Layer3ToneData() { return Bytes(1, '\x48'); }

// A joint-stereo Layer III frame with mode extension ext (1 intensity, 2
// mid/side): MPEG-1 at 48 kHz and 128 kbit/s, or (lsf) MPEG-2 at 22.05 kHz and
// 64 kbit/s. The left channel holds the tone of Layer3ToneData in line 0;
// the right channel holds no lines, only 3-bit scale factors equal to
// rightScale (MPEG-1: bands 0..10, scalefac_compress 4; MPEG-2: bands 0..6,
// intensity scalefac_compress 216): intensity positions from band 0 up.
inline Bytes Layer3IntensityFrame(int ext, int rightScale, bool lsf = false) {
    HeaderFields f;
    f.versionBits = lsf ? 2 : 3;
    f.sampleIndex = lsf ? 0 : 1;
    f.layerBits = 1;
    f.bitRateIndex = lsf ? 8 : 9;
    f.mode = mpeg::kModeJoint;
    BitWriter w;
    PutHeader(&w, f);
    w.bits[26] = (ext >> 1) & 1;  // the mode extension bits
    w.bits[27] = ext & 1;
    w.Put(0, lsf ? 8 : 9);  // main_data_begin
    w.Put(0, lsf ? 2 : 3);
    if (!lsf) w.Put(0, 8);  // scfsi of both channels
    const int granules = lsf ? 1 : 2, rightBands = lsf ? 7 : 11;
    for (int gr = 0; gr < granules; ++gr)
        for (int ch = 0; ch < 2; ++ch) {
            w.Put(ch == 0 ? 3 : 3 * rightBands, 12);  // part2_3_length
            w.Put(ch == 0 ? 1 : 0, 9);                // big_values
            w.Put(190, 8);
            if (lsf)
                w.Put(ch == 0 ? 0 : 216, 9);  // scalefac_compress
            else
                w.Put(ch == 0 ? 0 : 4, 4);
            w.Put(0, 1);
            w.Put(ch == 0 ? 1 : 0, 5);
            w.Put(ch == 0 ? 1 : 0, 5);
            w.Put(ch == 0 ? 1 : 0, 5);
            w.Put(15, 4);
            w.Put(7, 3);
            w.Put(0, lsf ? 2 : 3);
        }
    for (int gr = 0; gr < granules; ++gr) {
        w.Put(2, 3);  // the left tone: 01 and a plus sign
        for (int band = 0; band < rightBands; ++band) w.Put(rightScale, 3);
    }
    return w.ToBytes(lsf ? 208 : 384);
}

inline Bytes Repeat(const Bytes& b, int n) {
    Bytes out;
    for (int i = 0; i < n; ++i) out += b;
    return out;
}

}  // namespace mpeg_test
