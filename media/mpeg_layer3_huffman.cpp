#include "media/mpeg_layer3_huffman.h"

#include <vector>

namespace mpeg {

void CHuffmanDecoder::Build(const HuffmanCode* codes, int count) {
    // Node 0 is the root; a child of 0 means "none" (the root is no one's child).
    m_nodeCount = 1;
    m_nodes[0] = Node{{0, 0}};
    for (int e = 0; e < count; ++e) {
        int node = 0;
        for (int b = codes[e].length - 1; b >= 0; --b) {
            const int bit = (codes[e].code >> b) & 1;
            if (b == 0) {
                m_nodes[node].child[bit] = static_cast<int16_t>(-1 - e);
            } else {
                if (m_nodes[node].child[bit] <= 0) {
                    m_nodes[m_nodeCount] = Node{{0, 0}};
                    m_nodes[node].child[bit] = static_cast<int16_t>(m_nodeCount++);
                }
                node = m_nodes[node].child[bit];
            }
        }
    }
    for (int p = 0; p < 256; ++p) {
        int node = 0, depth = 0;
        Fast f{0, 8};
        for (;;) {
            const int next = m_nodes[node].child[(p >> (7 - depth)) & 1];
            ++depth;
            if (next < 0) {
                f = Fast{static_cast<int16_t>(-1 - next), static_cast<uint8_t>(depth)};
                break;
            }
            if (next == 0) {  // not a code: entry 0, and the bits are spent
                f = Fast{0, static_cast<uint8_t>(depth)};
                break;
            }
            node = next;
            if (depth == 8) {
                f = Fast{static_cast<int16_t>(-1 - node), 8};
                break;
            }
        }
        m_fast[p] = f;
    }
}

int CHuffmanDecoder::Decode(uint32_t bits, int* length) const {
    const Fast& f = m_fast[bits >> 24];
    if (f.value >= 0) {
        *length = f.length;
        return f.value;
    }
    int node = -1 - f.value;
    for (int depth = 8; depth < 32; ++depth) {
        const int next = m_nodes[node].child[(bits >> (31 - depth)) & 1];
        if (next <= 0) {
            *length = depth + 1;
            return next < 0 ? -1 - next : 0;
        }
        node = next;
    }
    *length = 32;
    return 0;
}

namespace {
struct Decoders {
    CHuffmanDecoder pairs[kPairBookCount];
    CHuffmanDecoder quadA;
    Decoders() {
        for (int i = 0; i < kPairBookCount; ++i)
            if (kPairBooks[i].codes) pairs[i].Build(kPairBooks[i].codes, kPairBooks[i].size * kPairBooks[i].size);
        quadA.Build(QuadBookA(), 16);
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
