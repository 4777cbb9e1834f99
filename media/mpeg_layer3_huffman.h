#pragma once
// Layer III Huffman decoding: the pair code books 0..31 of the big-value
// region (with their escape widths) and the quadruple books A and B of the
// count1 region.
#include <cstdint>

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

// A decoding table built from a book: the first 8 bits look up either the
// whole code or the node from which the rest is walked bit by bit.
class CHuffmanDecoder {
public:
    void Build(const HuffmanCode* codes, int count);
    // bits: the next 32 bits of input, most significant first (every code
    // is at most 19 bits). Answers the entry index and sets *length.
    int Decode(uint32_t bits, int* length) const;

private:
    struct Fast {
        int16_t value;  // entry index, or -1 - node index to continue from
        uint8_t length;
    };
    Fast m_fast[256];
    // Nodes: child[bit] >= 0 is a node, < 0 is -1 - entry index.
    struct Node {
        int16_t child[2];
    };
    Node m_nodes[512];
    int m_nodeCount = 0;
};

// The decoders of every pair book (index 0..31; unused books stay empty)
// and of quadruple book A, built once.
const CHuffmanDecoder* PairDecoders();
const CHuffmanDecoder& QuadDecoderA();

}  // namespace mpeg
