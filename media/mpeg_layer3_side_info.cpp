/*
 * Reads Layer III side information from the bit buffer into per-granule fields, and reads one
 * granule and channel's scale factors from the main-data reservoir. ReadLayer3SideInfo has to run
 * first: ReadGranule fixes the block type, region starts and tables that the scale-factor readers
 * and spectrum decoding depend on. ReadScaleFactorsLsf also rewrites the granule's preflag. Both
 * scale-factor readers store a limit beside every band's value.
 */
#include "media/mpeg_layer3_side_info.h"

#include "media/mpeg_layer3_tables.h"

#include <algorithm>
#include <cstring>

namespace mpeg {

int Layer3SideInfoBytes(const FrameHeader& h) {
    if (h.version == kMpeg1) return h.Channels() == 1 ? 17 : 32;
    return h.Channels() == 1 ? 9 : 17;
}

namespace {

void ReadGranule(CMpegBitBuffer* bits, const FrameHeader& h, Layer3Granule* g) {
    const bool lsf = h.version != kMpeg1;
    const ScaleFactorBands& bands = BandsFor(h.version, h.sampleIndex);
    g->part23Length = static_cast<int>(bits->Get(12));
    // bigValues counts pairs; capping it at 288 keeps bigValues * 2 within the 576 lines.
    g->bigValues = std::min(static_cast<int>(bits->Get(9)), 288);
    g->globalGain = static_cast<int>(bits->Get(8));
    g->scalefacCompress = static_cast<int>(bits->Get(lsf ? 9 : 4));
    g->usable = true;
    if (bits->Get(1)) {
        g->blockType = static_cast<int>(bits->Get(2));
        g->mixed = bits->Get(1) != 0;
        g->tableSelect[0] = static_cast<int>(bits->Get(5));
        g->tableSelect[1] = static_cast<int>(bits->Get(5));
        g->tableSelect[2] = 0;
        for (int& gain : g->subblockGain) gain = static_cast<int>(bits->Get(3));
        // Window switching to a normal block is forbidden.
        if (g->blockType == 0) g->usable = false;
        // A pure short block starts region 1 at short band 3 (times 3 for the three windows); any
        // other switched block starts it at long band 8.
        g->region1Start = (g->blockType == 2 && !g->mixed) ? 3 * bands.shortBands[3] : bands.longBands[8];
        g->region2Start = 576;
    } else {
        g->blockType = 0;
        g->mixed = false;
        for (int& table : g->tableSelect) table = static_cast<int>(bits->Get(5));
        std::fill(g->subblockGain, g->subblockGain + 3, 0);
        const int region0 = static_cast<int>(bits->Get(4));
        const int region1 = static_cast<int>(bits->Get(3));
        // Both region starts are clamped to band 22 so the index stays inside the table; for
        // example, region0 7 and region1 3 give starts at long bands 8 and 12.
        g->region1Start = bands.longBands[std::min(region0 + 1, 22)];
        g->region2Start = bands.longBands[std::min(region0 + region1 + 2, 22)];
    }
    // Only MPEG-1 carries a preflag bit; for other versions ReadScaleFactorsLsf derives it from
    // the compression value.
    g->preflag = lsf ? 0 : static_cast<int>(bits->Get(1));
    g->scalefacScale = static_cast<int>(bits->Get(1));
    g->count1Table = static_cast<int>(bits->Get(1));
}

}  // namespace

void ReadLayer3SideInfo(CMpegBitBuffer* bits, const FrameHeader& h, Layer3SideInfo* si) {
    const int channels = h.Channels();
    if (h.version == kMpeg1) {
        si->mainDataBegin = static_cast<int>(bits->Get(9));
        // Skips the private bits: 5 for mono, 3 otherwise.
        bits->Get(channels == 1 ? 5 : 3);
        for (int ch = 0; ch < channels; ++ch) si->scfsi[ch] = static_cast<int>(bits->Get(4));
        for (int gr = 0; gr < 2; ++gr)
            for (int ch = 0; ch < channels; ++ch) ReadGranule(bits, h, &si->granule[gr][ch]);
    } else {
        si->mainDataBegin = static_cast<int>(bits->Get(8));
        bits->Get(channels == 1 ? 1 : 2);
        // Without scfsi, every granule reads all of its scale factors.
        si->scfsi[0] = si->scfsi[1] = 0;
        for (int ch = 0; ch < channels; ++ch) ReadGranule(bits, h, &si->granule[0][ch]);
    }
}

void ReadScaleFactorsMpeg1(Layer3MainData* md, const Layer3Granule& g, int gr, int scfsi, Layer3ScaleFactors* sf) {
    // The low 4 bits of scalefacCompress pick the bit widths of the first and second band groups.
    const int slen1 = kSlen[0][g.scalefacCompress & 15];
    const int slen2 = kSlen[1][g.scalefacCompress & 15];
    // A width of 0 reads no bits and gives 0.
    auto get = [md](int n) { return static_cast<uint8_t>(n ? md->Get(n) : 0); };
    std::memset(sf->longLimit, 7, sizeof sf->longLimit);
    std::memset(sf->shortLimit, 7, sizeof sf->shortLimit);
    if (g.blockType == 2) {
        int first = 0;
        if (g.mixed) {
            // Mixed blocks read 8 long bands with slen1, then short bands from 3 on.
            for (int b = 0; b < 8; ++b) sf->longBands[b] = get(slen1);
            first = 3;
        }
        for (int b = first; b < 12; ++b)
            for (int w = 0; w < 3; ++w) sf->shortBands[b][w] = get(b < 6 ? slen1 : slen2);
        // The last short band carries no scale factor and uses 0.
        for (int w = 0; w < 3; ++w) sf->shortBands[12][w] = 0;
        return;
    }
    static const int kGroups[5] = {0, 6, 11, 16, 21};
    for (int group = 0; group < 4; ++group) {
        // Granule 1 keeps the group of granule 0 when its share bit is set.
        if (gr == 1 && (scfsi >> (3 - group)) & 1) continue;
        for (int b = kGroups[group]; b < kGroups[group + 1]; ++b) sf->longBands[b] = get(group < 2 ? slen1 : slen2);
    }
    sf->longBands[21] = 0;
}

void ReadScaleFactorsLsf(Layer3MainData* md, Layer3Granule* g, bool intensityRight, Layer3ScaleFactors* sf) {
    int slen[4] = {0, 0, 0, 0};
    int selection = 0;
    int sfc = g->scalefacCompress;
    g->preflag = 0;
    if (!intensityRight) {
        // Below 400 there are four widths; for example, sfc 100 gives (100 >> 4) = 6, so 6 / 5 = 1
        // and 6 % 5 = 1, then (100 & 15) >> 2 = 1 and 100 & 3 = 0.
        if (sfc < 400) {
            slen[0] = (sfc >> 4) / 5;
            slen[1] = (sfc >> 4) % 5;
            slen[2] = (sfc & 15) >> 2;
            slen[3] = sfc & 3;
        } else if (sfc < 500) {
            sfc -= 400;
            slen[0] = (sfc >> 2) / 5;
            slen[1] = (sfc >> 2) % 5;
            slen[2] = sfc & 3;
            selection = 1;
        } else {
            sfc -= 500;
            slen[0] = sfc / 3;
            slen[1] = sfc % 3;
            selection = 2;
            // Only the range from 500 up sets preflag.
            g->preflag = 1;
        }
    } else {
        // The intensity-coded right channel halves the compression value and uses its own three
        // ranges, selections 3..5.
        sfc >>= 1;
        if (sfc < 180) {
            slen[0] = sfc / 36;
            slen[1] = (sfc % 36) / 6;
            slen[2] = (sfc % 36) % 6;
            selection = 3;
        } else if (sfc < 244) {
            sfc -= 180;
            slen[0] = (sfc % 64) >> 4;
            slen[1] = (sfc % 16) >> 2;
            slen[2] = sfc % 4;
            selection = 4;
        } else {
            sfc -= 244;
            slen[0] = sfc / 3;
            slen[1] = sfc % 3;
            selection = 5;
        }
    }
    const int kind = g->blockType == 2 ? (g->mixed ? 2 : 1) : 0;
    uint8_t values[39] = {}, limits[39] = {};
    int n = 0;
    for (int group = 0; group < 4; ++group)
        for (int i = 0; i < kLsfBandCounts[selection][kind][group] && n < 39; ++i, ++n) {
            values[n] = static_cast<uint8_t>(slen[group] ? md->Get(slen[group]) : 0);
            // Each limit is the largest number its width can hold: width 3 gives 7, and width 0
            // gives 0.
            limits[n] = static_cast<uint8_t>((1 << slen[group]) - 1);
        }
    std::memset(sf->longBands, 0, sizeof sf->longBands);
    std::memset(sf->shortBands, 0, sizeof sf->shortBands);
    std::memset(sf->longLimit, 0, sizeof sf->longLimit);
    std::memset(sf->shortLimit, 0, sizeof sf->shortLimit);
    int k = 0;
    if (kind == 0) {
        for (int b = 0; b < 21; ++b, ++k) {
            sf->longBands[b] = values[k];
            sf->longLimit[b] = limits[k];
        }
        // Long band 21 has no scale factor of its own and takes the limit of band 20.
        sf->longLimit[21] = limits[20];
        return;
    }
    int first = 0;
    if (kind == 2) {
        // Mixed blocks take 6 long bands here, then short bands from 3 on.
        for (int b = 0; b < 6; ++b, ++k) {
            sf->longBands[b] = values[k];
            sf->longLimit[b] = limits[k];
        }
        first = 3;
    }
    for (int b = first; b < 12; ++b)
        for (int w = 0; w < 3; ++w, ++k) {
            sf->shortBands[b][w] = values[k];
            sf->shortLimit[b][w] = limits[k];
        }
    // Short band 12 takes, window by window, the limits of the last short band read.
    for (int w = 0; w < 3; ++w) sf->shortLimit[12][w] = limits[k - 3 + w];
}

}  // namespace mpeg
