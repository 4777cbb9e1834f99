#include "media/mpeg_stream_info.h"

#include "media/mpeg_layer3_side_info.h"

#include <cstring>

namespace {

// The most blocks a header walk keeps offsets for (about 27 hours at 44.1
// kHz); longer inputs keep the constant-rate model.
const int64_t kMaxWalkedBlocks = int64_t(1) << 22;
const int kWalkChunk = 4096;

bool HeaderAt(CMpegStream* input, int64_t offset, const mpeg::FrameHeader& locked, mpeg::FrameHeader* h) {
    uint8_t b[4];
    input->SetPosition(offset);
    if (input->Control(0) != offset || input->Read(b, 4) != 4) return false;
    return mpeg::ParseFrameHeader(b, h) && mpeg::SameStreamParameters(locked, *h);
}

// The offset of the next header from `from` on that keeps the locked
// parameters, or -1.
int64_t FindHeaderFrom(CMpegStream* input, int64_t from, const mpeg::FrameHeader& locked, mpeg::FrameHeader* h) {
    uint8_t chunk[kWalkChunk + 3];
    for (int64_t at = from;; at += kWalkChunk) {
        input->SetPosition(at);
        if (input->Control(0) != at) return -1;
        const int32_t got = input->Read(chunk, sizeof chunk);
        for (int32_t i = 0; i + 4 <= got; ++i)
            if (chunk[i] == 0xFF && mpeg::ParseFrameHeader(chunk + i, h) && mpeg::SameStreamParameters(locked, *h))
                return at + i;
        if (got < static_cast<int32_t>(sizeof chunk)) return -1;
    }
}

// Where the constant-rate model puts frame i.
int64_t FrameOffset(const CMpegStreamInfo& info, int64_t i) {
    const mpeg::FrameHeader& f = info.first;
    if (f.layer == mpeg::kLayer1) return info.dataStart + 4 * (i * 12 * f.bitRate / f.sampleRate);
    const int64_t perFrame = 144 / f.FramesPerBlock();
    return info.dataStart + i * perFrame * f.bitRate / f.sampleRate;
}

// True when the Layer III frame at offset carries a "Xing" or "Info" tag
// after its side information, or a "VBRI" tag 32 bytes after its header.
bool HasRateTableFrame(CMpegStream* input, int64_t offset, const mpeg::FrameHeader& h) {
    uint8_t b[64] = {};
    input->SetPosition(offset);
    if (input->Read(b, sizeof b) != static_cast<int32_t>(sizeof b)) return false;
    const int at = 4 + (h.crc ? 2 : 0) + mpeg::Layer3SideInfoBytes(h);
    return std::memcmp(b + at, "Xing", 4) == 0 || std::memcmp(b + at, "Info", 4) == 0 ||
           std::memcmp(b + 36, "VBRI", 4) == 0;
}

// Counts the frames from the first on and keeps where each block starts.
void WalkHeaders(CMpegStream* input, CMpegStreamInfo* info) {
    const int perBlock = info->first.FramesPerBlock();
    std::vector<uint32_t> offsets;
    mpeg::FrameHeader h;
    int64_t frames = 0;
    for (int64_t at = info->dataStart; at >= 0;) {
        if (!HeaderAt(input, at, info->first, &h)) {
            at = FindHeaderFrom(input, at + 1, info->first, &h);
            if (at < 0) break;
        }
        if (frames % perBlock == 0) {
            if (static_cast<int64_t>(offsets.size()) >= kMaxWalkedBlocks || at > UINT32_MAX) return;
            offsets.push_back(static_cast<uint32_t>(at));
        }
        ++frames;
        at += h.FrameBytes();
    }
    info->blockCount = static_cast<int64_t>(offsets.size());
    info->blockOffsets.swap(offsets);
}

}  // namespace

int64_t SnapToFrame(CMpegStream* input, int64_t offset, const mpeg::FrameHeader& locked) {
    const int kReach = 8;
    mpeg::FrameHeader h, next;
    for (int distance = 0; distance <= kReach; ++distance)
        for (int sign = 0; sign < 2; ++sign) {
            const int64_t at = offset + (sign ? -distance : distance);
            if (at < 0 || (sign && distance == 0) || !HeaderAt(input, at, locked, &h)) continue;
            const int64_t following = at + h.FrameBytes();
            if (following + 4 > input->Control(4) || HeaderAt(input, following, locked, &next)) return at;
        }
    return offset;
}

int64_t Id3TagSize(const uint8_t* b) {
    if (std::memcmp(b, "ID3", 3) != 0 || b[3] == 0xFF || b[4] == 0xFF) return 0;
    if ((b[6] | b[7] | b[8] | b[9]) & 0x80) return 0;
    const int64_t body = (int64_t(b[6]) << 21) | (int64_t(b[7]) << 14) | (int64_t(b[8]) << 7) | b[9];
    return 10 + body + ((b[5] & 0x10) ? 10 : 0);
}

int64_t CMpegStreamInfo::BlockOffset(int64_t block) const {
    if (!blockOffsets.empty()) {
        if (block < static_cast<int64_t>(blockOffsets.size())) return blockOffsets[block];
        return blockOffsets.back() + (block - static_cast<int64_t>(blockOffsets.size()) + 1) * 4;
    }
    const int64_t rate = first.sampleRate;
    if (first.layer == mpeg::kLayer1) return dataStart + 4 * (block * 36 * first.bitRate / rate);
    return dataStart + block * 144 * first.bitRate / rate;
}

bool ReadMpegStreamInfo(CMpegStream* input, CMpegStreamInfo* info) {
    const bool random = input->IsRandomAccess();
    if (random) input->SetPosition(0);
    uint8_t b[kWalkChunk];
    // An ID3v2 tag may hold any bytes (pictures, UTF-16 text): skipped whole.
    if (input->Peek(b, 10) == 10) {
        const int64_t tag = Id3TagSize(b);
        if (random && tag > input->Control(4)) return false;
        if (tag > 0 && input->Skip(static_cast<int32_t>(tag)) != tag) return false;
    }
    // Leading bytes below 0xFF are skipped; the first 0xFF must start a header.
    for (;;) {
        const int64_t at = input->Control(0);
        const int32_t got = input->Peek(b, sizeof b);
        if (got < 1) return false;
        int32_t i = 0;
        while (i < got && b[i] != 0xFF) ++i;
        if (i < got) {
            input->Skip(i);
            break;
        }
        if (input->Skip(got) != got || input->Control(0) == at) return false;
    }
    info->dataStart = input->Control(0);
    if (input->Peek(b, 4) != 4 || !mpeg::ParseFrameHeader(b, &info->first)) return false;
    info->blockOffsets.clear();
    if (!random) {
        info->blockCount = 0;
        return true;
    }
    // The first frames decide between the constant-rate model and a walk:
    // they must keep the bit rate, follow each other and sit where the model
    // puts them (an encoder that never pads drifts from it).
    bool walk = false;
    mpeg::FrameHeader h;
    int64_t at = info->dataStart;
    int found = 0;
    for (; found < 8 && HeaderAt(input, at, info->first, &h); ++found) {
        const int64_t expected = FrameOffset(*info, found);
        if (h.bitRate != info->first.bitRate || at < expected - 1 || at > expected + 1) walk = true;
        at += h.FrameBytes();
    }
    // Something other than the next frame follows a frame.
    if (found < 8 && at + 4 <= input->Control(4)) walk = true;
    // A variable-rate encoder's table frame: the frames after the first ones
    // may change their rate.
    if (info->first.layer == mpeg::kLayer3 && HasRateTableFrame(input, info->dataStart, info->first)) walk = true;
    if (walk) {
        WalkHeaders(input, info);
    } else {
        const double blockBytes = 144.0 * info->first.bitRate / info->first.sampleRate;
        const int64_t unit = info->first.layer == mpeg::kLayer1 ? 4 : 1;
        const int64_t bytes = input->Control(4) - info->dataStart;
        info->blockCount = static_cast<int64_t>((bytes + unit) / blockBytes + 0.5);
    }
    input->SetPosition(info->dataStart);
    return true;
}
