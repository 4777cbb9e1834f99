/*
 * Builds two-level look-up tables from the Layer III Huffman books and keeps one decoder per used
 * pair book plus one for quadruple book A, all built on first use. Build first fills the
 * 1024-entry first level with every code of at most 10 bits. It then appends one second-level
 * table for each 10-bit prefix that longer codes share, sized by the longest code under that
 * prefix. Decode reads the first level and follows a pointer entry into its second table.
 */
#include "media/mpeg_layer3_huffman.h"

#include <algorithm>

namespace mpeg {

void CHuffmanDecoder::Build(const HuffmanCode* codes, int count, int size) {
    const int first = 1 << kFirstBits;
    m_entries.assign(first, Entry{0, kFirstBits, 0});
    // Codes no longer than the first look-up fill every entry they begin.
    int longest[1 << kFirstBits] = {};  // per first-level prefix: longest code under it
    for (int e = 0; e < count; ++e) {
        const int length = codes[e].length;
        // Entry e of a size x size book decodes to x = e / size and y = e % size, packed as x * 16
        // + y; for quad book A (16 entries, size 16) e / 16 is 0, so the value is e itself.
        const uint16_t value = static_cast<uint16_t>((e / size) << 4 | (e % size));
        if (length <= kFirstBits) {
            // A code of length 6 fills the 2^(10 - 6) = 16 consecutive entries whose top 6 bits
            // are the code, so any following bits find it.
            const uint32_t start = codes[e].code << (kFirstBits - length);
            for (uint32_t p = 0; p < (1u << (kFirstBits - length)); ++p)
                m_entries[start + p] = Entry{value, static_cast<uint8_t>(length), 0};
        } else {
            const uint32_t prefix = codes[e].code >> (length - kFirstBits);
            longest[prefix] = std::max(longest[prefix], length);
        }
    }
    // Longer codes: a second table per prefix, indexed by as many bits as
    // the longest code below it needs.
    for (int prefix = 0; prefix < first; ++prefix) {
        if (!longest[prefix]) continue;
        const int subBits = longest[prefix] - kFirstBits;
        const int start = static_cast<int>(m_entries.size());
        // Entries that no code reaches decode as 0 and use up the longest code's length.
        m_entries.resize(start + (1 << subBits), Entry{0, static_cast<uint8_t>(longest[prefix]), 0});
        // The prefix's first-level entry turns into a pointer: its value is where the second table
        // starts, and subBits tells Decode how many bits after the first 10 index it.
        m_entries[prefix] = Entry{static_cast<uint16_t>(start), kFirstBits, static_cast<uint8_t>(subBits)};
        for (int e = 0; e < count; ++e) {
            const int length = codes[e].length;
            if (length <= kFirstBits || int(codes[e].code >> (length - kFirstBits)) != prefix) continue;
            const int rest = length - kFirstBits;
            const uint32_t low = codes[e].code & ((1u << rest) - 1);
            const uint16_t value = static_cast<uint16_t>((e / size) << 4 | (e % size));
            // A code with rest bits after its prefix fills 2^(subBits - rest) entries; for
            // example, rest 3 under subBits 5 fills 4.
            for (uint32_t p = 0; p < (1u << (subBits - rest)); ++p)
                m_entries[start + (low << (subBits - rest)) + p] = Entry{value, static_cast<uint8_t>(length), 0};
        }
    }
}

namespace {
struct Decoders {
    CHuffmanDecoder pairs[kPairBookCount];
    CHuffmanDecoder quadA;
    Decoders() {
        for (int i = 0; i < kPairBookCount; ++i) {
            const HuffmanBook& b = kPairBooks[i];
            // Books with null codes are not built, so their decoders stay empty.
            if (b.codes) pairs[i].Build(b.codes, b.size * b.size, b.size);
        }
        quadA.Build(QuadBookA(), 16, 16);
    }
};
const Decoders& AllDecoders() {
    static const Decoders decoders;
    return decoders;
}
}  // namespace

const CHuffmanDecoder* PairDecoders() { return AllDecoders().pairs; }
const CHuffmanDecoder& QuadDecoderA() { return AllDecoders().quadA; }

}  // namespace mpeg
