#include "media/aiff_reader.h"

#include <functional>

namespace {

const uint32_t kForm = 0x464F524D;  // "FORM", read big-endian
const uint32_t kAiff = 0x41494646;  // "AIFF"
const uint32_t kAifc = 0x41494643;  // "AIFC"
const uint32_t kComm = 0x434F4D4D;  // "COMM"
const uint32_t kSsnd = 0x53534E44;  // "SSND"
const uint32_t kNone = 0x4E4F4E45;  // "NONE"
const uint32_t kMaxRate = 1000000;

uint32_t U16BE(const uint8_t* p) { return static_cast<uint32_t>((p[0] << 8) | p[1]); }
uint32_t U32BE(const uint8_t* p) { return (U16BE(p) << 16) | U16BE(p + 2); }

struct CCommon {
    uint32_t channels, frames, bits, rate, compression;
};

// The 80-bit extended rate truncated to an integer; 0 when it is not within
// 1..kMaxRate (negative, tiny, huge, infinite or not a number).
uint32_t ExtendedRate(const uint8_t* e) {
    const uint32_t signAndExponent = U16BE(e);
    if (signAndExponent & 0x8000) return 0;
    const int32_t power = static_cast<int32_t>(signAndExponent) - 16383;  // value = mantissa x 2^(power - 63)
    if (power < 0 || power > 19) return 0;
    uint64_t mantissa = 0;
    for (int i = 2; i < 10; ++i) mantissa = (mantissa << 8) | e[i];
    const uint64_t rate = mantissa >> (63 - power);
    return rate >= 1 && rate <= kMaxRate ? static_cast<uint32_t>(rate) : 0;
}

// Reads "FORM", its size and the form type; answers 0 or 4.
int32_t ReadFormHeader(CStream* s, bool* aifc) {
    uint32_t form = 0, size = 0, type = 0;
    s->Seek(0, 0);
    if (s->ReadU32BE(&form) != kIoOk || form != kForm || s->ReadU32BE(&size) != kIoOk ||
        s->ReadU32BE(&type) != kIoOk || (type != kAiff && type != kAifc))
        return kAudioBadStructure;
    *aifc = type == kAifc;
    return kAudioOk;
}

// Reads the first min(size, 22) bytes of COMM; answers 0, 4 (short), or 9
// (compressed AIFC).
int32_t ReadCommon(CStream* s, uint32_t size, bool aifc, CCommon* c) {
    uint8_t b[22] = {};
    const int32_t n = size < 22 ? static_cast<int32_t>(size) : 22;
    if (n < 18 || s->Read(b, n) != kIoOk) return kAudioBadStructure;
    c->channels = U16BE(b);
    c->frames = U32BE(b + 2);
    c->bits = U16BE(b + 6);
    c->rate = ExtendedRate(b + 8);
    c->compression = n >= 22 ? U32BE(b + 18) : 0;
    if (aifc && c->compression != 0 && c->compression != kNone) return kAudioCompressedAiff;
    return kAudioOk;
}

const int32_t kNextChunk = -100;

// Reads the form header and visits the chunks in order, each with the stream
// at its contents, until the visitor answers anything but kNextChunk, and
// answers that. Otherwise: 2 at the end of the stream, 4 when the header or a
// chunk header is cut or not AIFF.
int32_t WalkAiffChunks(CStream* s, const std::function<int32_t(bool aifc, uint32_t id, uint32_t size)>& visit) {
    bool aifc = false;
    const int32_t header = ReadFormHeader(s, &aifc);
    if (header != kAudioOk) return header;
    const int64_t end = s->GetSize();
    for (int64_t pos = 12; pos < end;) {
        uint32_t id = 0, size = 0;
        s->Seek(static_cast<int32_t>(pos), 0);
        if (s->ReadU32BE(&id) != kIoOk || s->ReadU32BE(&size) != kIoOk) return kAudioBadStructure;
        const int32_t status = visit(aifc, id, size);
        if (status != kNextChunk) return status;
        pos += 8 + static_cast<int64_t>(size) + (size & 1);  // contents padded to even
    }
    return kAudioChunkMissing;
}

}  // namespace

bool ProbeAiff(CStream* stream) {
    return WalkAiffChunks(stream, [&](bool aifc, uint32_t id, uint32_t size) -> int32_t {
               CCommon c;
               return id == kComm ? ReadCommon(stream, size, aifc, &c) : kNextChunk;
           }) == kAudioOk;
}

CAiffReader::CAiffReader() : m_carryPos(0), m_carryLength(0) {}

CAiffReader::~CAiffReader() { Close(); }

void CAiffReader::Close() {
    m_carryPos = m_carryLength = 0;
    Forget();
}

int32_t CAiffReader::Parse() {
    const int64_t end = m_stream->GetSize();
    CCommon c = {};
    bool haveCommon = false, haveSound = false;
    int64_t soundBytes = 0;
    const int32_t status = WalkAiffChunks(m_stream, [&](bool aifc, uint32_t id, uint32_t size) -> int32_t {
        if (id == kComm) {
            const int32_t common = ReadCommon(m_stream, size, aifc, &c);
            if (common != kAudioOk) return common;
            haveCommon = true;
        } else if (id == kSsnd) {
            const int64_t samples = m_stream->Tell() + 8;
            if (size < 8 || samples > end) return kAudioBadStructure;
            m_dataOffset = static_cast<int32_t>(samples);
            soundBytes = size - 8;
            haveSound = true;
        }
        return haveCommon && haveSound ? kAudioOk : kNextChunk;
    });
    if (status != kAudioOk) return status;
    // Zero or impossible sizes would divide by zero or overflow downstream.
    const uint32_t width = (c.bits + 7) / 8;
    if (c.channels == 0 || c.bits == 0 || c.bits > 32 || c.rate == 0) return kAudioCannotParse;
    const uint64_t frameBytes = static_cast<uint64_t>(width) * c.channels;
    if (frameBytes > 0xFFFF || frameBytes * c.rate > 0xFFFFFFFFu) return kAudioCannotParse;
    // The samples COMM announces, limited to what the chunk and the stream hold, in whole frames.
    uint64_t length = static_cast<uint64_t>(c.frames) * frameBytes;
    const int64_t held = end - m_dataOffset < soundBytes ? end - m_dataOffset : soundBytes;
    if (length > static_cast<uint64_t>(held)) length = static_cast<uint64_t>(held);
    m_dataLength = static_cast<uint32_t>(length - length % frameBytes);
    m_format.formatTag = 1;
    m_format.channels = static_cast<uint16_t>(c.channels);
    m_format.samplesPerSec = c.rate;
    m_format.bitsPerSample = static_cast<uint16_t>(width * 8);
    m_format.blockAlign = static_cast<uint16_t>(frameBytes);
    m_format.avgBytesPerSec = static_cast<uint32_t>(frameBytes * c.rate);
    m_format.extraSize = 0;
    return kAudioOk;
}

uint32_t CAiffReader::GetLength() { return m_dataLength; }

int32_t CAiffReader::Seek(uint32_t position) {
    if (!m_open) return 1;
    if (position > m_dataLength) position = m_dataLength;
    const uint32_t width = m_format.bitsPerSample / 8;
    const uint32_t within = position % width;
    m_carryPos = m_carryLength = 0;
    m_stream->Seek(m_dataOffset + static_cast<int32_t>(position - within), 0);
    // A position inside a sample: the whole sample is read and its first bytes dropped.
    if (within > 0 && ReadSamples(m_carry, width) == width) {
        m_carryPos = within;
        m_carryLength = width;
    }
    return 1;
}

// Reads up to `bytes` bytes of whole samples into dest and converts them to
// little-endian (unsigned for 8 bits). Answers the bytes delivered, or -1.
int64_t CAiffReader::ReadSamples(uint8_t* dest, uint32_t bytes) {
    const uint32_t width = m_format.bitsPerSample / 8;
    const int64_t left = static_cast<int64_t>(m_dataOffset) + m_dataLength - m_stream->Tell();
    int64_t want = left < bytes ? left : bytes;
    if (want <= 0) return 0;
    want -= want % width;
    int32_t read = 0;
    const uint32_t status = m_stream->ReadCounted(dest, static_cast<int32_t>(want), &read);
    if (status != kIoOk && status != kIoEndOfData) return -1;
    uint32_t got = static_cast<uint32_t>(read > 0 ? read : 0);
    if (got % width != 0) {
        m_stream->Seek(-static_cast<int32_t>(got % width), 1);
        got -= got % width;
    }
    if (width == 1) {
        for (uint32_t i = 0; i < got; ++i) dest[i] = static_cast<uint8_t>(dest[i] + 0x80);
    } else {
        for (uint32_t i = 0; i < got; i += width)
            for (uint32_t a = i, b = i + width - 1; a < b; ++a, --b) {
                const uint8_t t = dest[a];
                dest[a] = dest[b];
                dest[b] = t;
            }
    }
    return got;
}

int32_t CAiffReader::Read(void* dest, uint32_t length, uint32_t* got) {
    *got = 0;
    if (!m_open) return kAudioReadFailed;
    uint8_t* out = static_cast<uint8_t*>(dest);
    const uint32_t width = m_format.bitsPerSample / 8;
    // What is left of a sample a previous read or seek cut.
    while (*got < length && m_carryPos < m_carryLength) out[(*got)++] = m_carry[m_carryPos++];
    const uint32_t asked = (length - *got) / width * width;
    const int64_t whole = ReadSamples(out + *got, asked);
    if (whole < 0) return kAudioReadFailed;
    *got += static_cast<uint32_t>(whole);
    if (*got < length && whole == asked) {
        const int64_t last = ReadSamples(m_carry, width);
        if (last < 0) return kAudioReadFailed;
        m_carryPos = 0;
        m_carryLength = static_cast<uint32_t>(last);
        while (*got < length && m_carryPos < m_carryLength) out[(*got)++] = m_carry[m_carryPos++];
    }
    return kAudioOk;
}
