#pragma once
// Layer III Huffman decoding: the pair code books 0..31 of the big-value
// region (with their escape widths) and the quadruple books A and B of the
// count1 region.
#include <cstdint>
#include <vector>

namespace mpeg {

struct HuffmanCode {
    uint32_t code;
    uint8_t length;
};
// A pair book: size x size (x, y) entries; linbits escape bits follow the
// value 15 (books 16..31). A null codes pointer: the book is not used (0, 4
// and 14), every pair decodes as zeros.
struct HuffmanBook {
    uint8_t size;
    uint8_t linbits;
    const HuffmanCode* codes;
};
const int kPairBookCount = 32;
extern const HuffmanBook kPairBooks[kPairBookCount];
// Book A of the quadruples, indexed by vwxy (book B is vwxy inverted, 4 bits).
const HuffmanCode* QuadBookA();

// A decoding table built from a book of entries e = x * size + y: a look-up
// of the first kFirstBits bits gives the whole code, or a second table that
// the following bits index. Both levels hold the decoded value x * 16 + y
// (for the quadruple book, whose size is 16: vwxy) with the code's length.
class CHuffmanDecoder {
public:
    static const int kFirstBits = 10;

    void Build(const HuffmanCode* codes, int count, int size);
    // bits: the next 32 bits of input, most significant first (every code
    // is at most 19 bits). Answers x * 16 + y and sets *length. Bits that
    // start no code decode as 0 and use up the bits of the look-up.
    int Decode(uint32_t bits, int* length) const {
        Entry e = m_entries[bits >> (32 - kFirstBits)];
        if (e.subBits) e = m_entries[e.value + ((bits << kFirstBits) >> (32 - e.subBits))];
        *length = e.length;
        return e.value;
    }

private:
    struct Entry {
        uint16_t value;  // decoded value, or where the second table starts
        uint8_t length;  // bits used by the code
        uint8_t subBits; // 0: a code; else the bits that index the second table
    };
    std::vector<Entry> m_entries;
};

// The decoders of every pair book (index 0..31; unused books stay empty)
// and of quadruple book A, built once.
const CHuffmanDecoder* PairDecoders();
const CHuffmanDecoder& QuadDecoderA();

}  // namespace mpeg
