#pragma once
// Small sound files built byte by byte for the reader tests, and reading a
// reader to its end.
#include "media/audio_reader.h"
#include "runtime/io/memory_stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace audio_test {

using Bytes = std::string;

inline Bytes Le16(uint32_t v) { return Bytes{char(v & 0xFF), char((v >> 8) & 0xFF)}; }
inline Bytes Le32(uint32_t v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }
inline Bytes Be16(uint32_t v) { return Bytes{char((v >> 8) & 0xFF), char(v & 0xFF)}; }
inline Bytes Be32(uint32_t v) { return Be16(v >> 16) + Be16(v & 0xFFFF); }

// A RIFF chunk; odd contents get their pad byte unless pad is false.
inline Bytes RiffChunk(const char* id, const Bytes& body, bool pad = true) {
    Bytes c = Bytes(id, 4) + Le32(static_cast<uint32_t>(body.size())) + body;
    if (pad && (body.size() & 1)) c += '\0';
    return c;
}

// "RIFF", the size (that of the rest unless given), "WAVE" and the chunks.
inline Bytes Riff(const Bytes& chunks, int64_t riffSize = -1) {
    const uint32_t size = riffSize < 0 ? static_cast<uint32_t>(chunks.size() + 4) : static_cast<uint32_t>(riffSize);
    return "RIFF" + Le32(size) + "WAVE" + chunks;
}

// The 16 common bytes of a "fmt " chunk.
inline Bytes FormatCommon(uint32_t tag, uint32_t channels, uint32_t rate, uint32_t blockAlign, uint32_t bits) {
    return Le16(tag) + Le16(channels) + Le32(rate) + Le32(rate * blockAlign) + Le16(blockAlign) + Le16(bits);
}

inline Bytes PcmFormat(uint32_t channels, uint32_t rate, uint32_t bits) {
    return FormatCommon(1, channels, rate, channels * bits / 8, bits);
}

// The standard seven coefficient pairs of MS-ADPCM.
inline std::vector<int16_t> StandardPairs() { return {256, 0, 512, -256, 0, 0, 192, 64, 240, 0, 460, -208, 392, -232}; }

// An MS-ADPCM format block: the common bytes, the extra size and the extra
// (samples per block, pair count, pairs).
inline Bytes AdpcmFormat(uint32_t channels, uint32_t rate, uint32_t blockAlign, uint32_t samplesPerBlock,
                         const std::vector<int16_t>& pairs) {
    Bytes extra = Le16(samplesPerBlock) + Le16(static_cast<uint32_t>(pairs.size() / 2));
    for (int16_t c : pairs) extra += Le16(static_cast<uint16_t>(c));
    return FormatCommon(2, channels, rate, blockAlign, 4) + Le16(static_cast<uint32_t>(extra.size())) + extra;
}

// One MS-ADPCM block: the header per channel (predictor, delta, sample 1,
// sample 2), then the code bytes.
inline Bytes AdpcmBlock(const std::vector<int>& predictors, const std::vector<int>& deltas,
                        const std::vector<int>& samples1, const std::vector<int>& samples2, const Bytes& codes) {
    Bytes b;
    for (int p : predictors) b += char(p);
    for (int d : deltas) b += Le16(static_cast<uint16_t>(d));
    for (int s : samples1) b += Le16(static_cast<uint16_t>(s));
    for (int s : samples2) b += Le16(static_cast<uint16_t>(s));
    return b + codes;
}

// The 10-byte IEEE extended form of an integer rate.
inline Bytes Extended(uint32_t rate) {
    if (rate == 0) return Bytes(10, '\0');
    int shift = 0;
    while (!(rate & 0x80000000u)) {
        rate <<= 1;
        ++shift;
    }
    return Be16(16383 + 31 - shift) + Be32(rate) + Be32(0);
}

inline Bytes AiffChunk(const char* id, const Bytes& body) {
    Bytes c = Bytes(id, 4) + Be32(static_cast<uint32_t>(body.size())) + body;
    if (body.size() & 1) c += '\0';
    return c;
}

inline Bytes CommBody(uint32_t channels, uint32_t frames, uint32_t bits, const Bytes& rate) {
    return Be16(channels) + Be32(frames) + Be16(bits) + rate;
}

inline Bytes SsndChunk(const Bytes& samples) { return AiffChunk("SSND", Be32(0) + Be32(0) + samples); }

inline Bytes Form(const char* type, const Bytes& chunks) {
    return "FORM" + Be32(static_cast<uint32_t>(chunks.size() + 4)) + type + chunks;
}

// A whole file (the bytes read so far when it cannot be read to its end);
// '/' becomes '\\' under Windows.
inline Bytes Slurp(std::string path) {
#ifdef _WIN32
    for (char& c : path)
        if (c == '/') c = '\\';
#endif
    std::FILE* f = std::fopen(path.c_str(), "rb");
    Bytes data;
    if (!f) return data;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) data.append(buffer, n);
    std::fclose(f);
    return data;
}

// A file in memory with a reader slot opened over it by the factory.
struct Opened {
    explicit Opened(const Bytes& bytes) : data(bytes) {
        stream.Attach(data.data(), static_cast<int32_t>(data.size()));
        status = OpenAudioReader(&slot, &stream);
    }
    Bytes data;
    CMemoryStream stream;
    CAudioReaderSlot slot;
    int32_t status;
};

// Reads until a read delivers fewer bytes than asked, `step` bytes at a time.
inline Bytes ReadAll(CAudioReaderSlot* slot, uint32_t step, int32_t* status = nullptr) {
    Bytes all;
    std::vector<char> buffer(step);
    for (;;) {
        uint32_t got = 0;
        const int32_t s = slot->Read(buffer.data(), step, &got);
        if (status) *status = s;
        all.append(buffer.data(), got);
        if (s != kAudioOk || got < step) return all;
    }
}

// Opens file with a reader of type R directly: Open must answer 7 and leave
// no format, and the parse's own status must be `parse`.
template <typename R>
void ExpectRefused(const Bytes& file, int32_t parse, const char* what) {
    CMemoryStream stream;
    stream.Attach(file.data(), static_cast<int32_t>(file.size()));
    R reader;
    EXPECT_EQ(reader.Open(&stream), kAudioCannotParse) << what;
    EXPECT_EQ(reader.ParseStatus(), parse) << what;
    EXPECT_EQ(reader.GetFormat(), nullptr) << what;
}

}  // namespace audio_test
