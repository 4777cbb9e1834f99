// Nearest-pixel resampling of texture images (declared in texture.h).
//
// Per axis an accumulator grows by a 16.16 step for every source pixel
// (row); each time it reaches 65536 a destination pixel (row) is emitted from
// the current source pixel and 65536 taken off, so shrinking drops and
// enlarging repeats source pixels. The step is rounded up so that the last
// source pixel still reaches the last destination pixel.
//
// The walk of an axis depends only on its two sizes, so the columns are
// walked once into a table of source byte offsets (a stack block of them at
// a time, so nothing can fail to allocate), and every row is made from the
// table: copied when the widths are equal, else gathered a pixel at a time,
// or, where the processor has a byte shuffle and every block of 64 (or 16)
// destination bytes comes from as many neighbouring source bytes (any
// enlargement), one load, shuffle and store per block. Neighbouring blocks
// of one shuffle pattern share a mask held in a register. A destination row
// taken from the same source row as the row above is copied whole.
#include "engine3d/texture.h"

#include <cstdint>
#include <cstring>

#if defined(__i386__) || defined(__x86_64__)
#include <immintrin.h>
#define TW_SHUFFLED_ROWS 1
#endif

namespace {

constexpr int32_t kColumnBlock = 2048;              // columns tabled at a time
constexpr int32_t kTableBytes = kColumnBlock * 4;   // their destination bytes at most
constexpr int32_t kShuffleBlocks = kTableBytes / 16;  // shuffle blocks of them at most

// The walk of one axis, one destination index at a time.
class AxisWalk {
public:
    AxisWalk(int32_t dest, int32_t source)
        : m_step(uint32_t(((uint64_t(dest) << 16) + uint64_t(source) - 1) / uint64_t(source))),
          m_acc(m_step),
          m_dest(dest),
          m_source(source) {}

    // The source index of the next destination index; -1 once the walk has
    // emitted all of them, or fewer when the step overflowed 32 bits for an
    // extreme enlargement (the rest of the destination is then left alone).
    int32_t Next() {
        if (m_d >= m_dest) return -1;
        while (m_acc < 65536) {
            if (++m_s >= m_source) return -1;
            m_acc += m_step;
        }
        m_acc -= 65536;
        ++m_d;
        return m_s;
    }

private:
    uint32_t m_step;
    uint64_t m_acc;
    int32_t m_dest, m_source;
    int32_t m_s = 0, m_d = 0;
};

// Neighbouring shuffle blocks with the same mask, each loading the source a
// fixed number of bytes after the one before: an enlargement by a ratio of
// small numbers repeats one pattern along the row, so its mask is loaded once
// and kept in a register.
struct ShuffleRun {
    int32_t first;  // block
    int32_t count;  // blocks
    int32_t base;   // source byte the first block loads from
    int32_t step;   // source bytes from one block's load to the next
};

// How the destination bytes of one block of columns come from a source row.
struct ColumnTable {
    enum Kind { kRepeatsOnly, kCopy, kGather, kShuffle } kind = kRepeatsOnly;
    int32_t offsets[kColumnBlock];  // source byte offset of each column
    int32_t count = 0;              // columns
    int32_t bytes = 0;              // per pixel
    int32_t width = 0;              // bytes per shuffle block (kShuffle)
    int32_t blocks = 0;             // whole shuffle blocks
    int32_t tail = 0;               // destination bytes after them
    int32_t runs = 0;
    ShuffleRun run[kShuffleBlocks];
    int32_t base[kShuffleBlocks];   // source byte each block loads from
    uint8_t masks[kTableBytes];     // each block's mask, a partial last one's too
};

// The source byte of destination byte j of the block.
inline int32_t SourceByte(const ColumnTable& t, int32_t j) { return t.offsets[j / t.bytes] + j % t.bytes; }

// Groups the whole shuffle blocks into runs.
void TableRuns(ColumnTable& t) {
    t.runs = 0;
    for (int32_t k = 0; k < t.blocks; ++k) {
        ShuffleRun* r = t.run + t.runs - 1;
        const bool sameMask =
            t.runs > 0 && std::memcmp(t.masks + t.width * k, t.masks + t.width * r->first, size_t(t.width)) == 0;
        if (sameMask && (r->count == 1 || t.base[k] - t.base[k - 1] == r->step)) {
            r->step = t.base[k] - t.base[k - 1];
            ++r->count;
        } else {
            t.run[t.runs++] = ShuffleRun{k, 1, t.base[k], 0};
        }
    }
}

// Fills shuffle blocks of `width` bytes (16 or 64; a tail of 64 is one more
// partial block, stored through a byte mask). False when some block's
// destination bytes span more than `width` source bytes (shrinking) or the
// source row is shorter than a block.
bool TableShuffles(ColumnTable& t, int32_t sourceRowBytes, int32_t width) {
    if (sourceRowBytes < width) return false;
    const int32_t total = t.count * t.bytes;
    t.width = width;
    t.blocks = total / width;
    t.tail = total - t.blocks * width;
    const int32_t tabled = width == 64 && t.tail > 0 ? t.blocks + 1 : t.blocks;
    for (int32_t k = 0; k < tabled; ++k) {
        // Offsets never decrease, so the lowest source byte is in the
        // block's first pixel or the next, the highest in its last or the
        // one before.
        const int32_t first = width * k, last = (first + width < total ? first + width : total) - 1;
        const int32_t x0 = first / t.bytes, x1 = last / t.bytes;
        int32_t low = SourceByte(t, first), high = SourceByte(t, last);
        if (x1 > x0) {
            low = t.offsets[x0 + 1] < low ? t.offsets[x0 + 1] : low;
            high = t.offsets[x1 - 1] + t.bytes - 1 > high ? t.offsets[x1 - 1] + t.bytes - 1 : high;
        }
        if (high - low >= width) return false;
        // A load that would pass the row's end starts earlier instead.
        t.base[k] = low + width > sourceRowBytes ? sourceRowBytes - width : low;
    }
    // Every mask byte is its source byte less its block's base; bytes past
    // the row in a partial last block are never stored.
    const int32_t shift = width == 16 ? 4 : 6, end = tabled * width;
    int32_t j = 0;
    for (int32_t x = 0; x < t.count && j < end; ++x)
        for (int32_t i = 0; i < t.bytes && j < end; ++i, ++j)
            t.masks[j] = uint8_t(t.offsets[x] + i - t.base[j >> shift]);
    for (; j < end; ++j) t.masks[j] = 0;
    TableRuns(t);
    return true;
}

template <size_t kBytes>
void GatherRow(uint8_t* dest, const uint8_t* row, const int32_t* offsets, int32_t count) {
    for (int32_t x = 0; x < count; ++x) std::memcpy(dest + size_t(x) * kBytes, row + offsets[x], kBytes);
}

void GatherRow(uint8_t* dest, const uint8_t* row, const ColumnTable& t) {
    switch (t.bytes) {
    case 1: return GatherRow<1>(dest, row, t.offsets, t.count);
    case 2: return GatherRow<2>(dest, row, t.offsets, t.count);
    case 3: return GatherRow<3>(dest, row, t.offsets, t.count);
    default: return GatherRow<4>(dest, row, t.offsets, t.count);
    }
}

#if TW_SHUFFLED_ROWS
__attribute__((target("ssse3"))) void ShuffleRow16(uint8_t* dest, const uint8_t* row, const ColumnTable& t) {
    for (const ShuffleRun* r = t.run; r < t.run + t.runs; ++r) {
        const __m128i mask = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.masks + 16 * r->first));
        const uint8_t* in = row + r->base;
        uint8_t* out = dest + 16 * r->first;
        // In locals: the stores could otherwise alias the run.
        const int32_t count = r->count, step = r->step;
        for (int32_t i = 0; i < count; ++i, in += step, out += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(bytes, mask));
        }
    }
    for (int32_t j = 16 * t.blocks; j < 16 * t.blocks + t.tail; ++j) dest[j] = row[SourceByte(t, j)];
}

// A byte permutation across 64 bytes: a whole 64-byte block per load,
// permute and store.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void ShuffleRow64(uint8_t* dest, const uint8_t* row,
                                                                       const ColumnTable& t) {
    // Through a byte mask of all ones: the unmasked form reads an undefined
    // register that the compiler warns of.
    const __mmask64 kAll = ~__mmask64(0);
    for (const ShuffleRun* r = t.run; r < t.run + t.runs; ++r) {
        const __m512i mask = _mm512_loadu_si512(t.masks + 64 * r->first);
        const uint8_t* in = row + r->base;
        uint8_t* out = dest + 64 * r->first;
        const int32_t count = r->count, step = r->step;
        for (int32_t i = 0; i < count; ++i, in += step, out += 64)
            _mm512_storeu_si512(out, _mm512_maskz_permutexvar_epi8(kAll, mask, _mm512_loadu_si512(in)));
    }
    if (t.tail > 0) {
        const __mmask64 keep = (uint64_t(1) << t.tail) - 1;
        const __m512i in = _mm512_loadu_si512(row + t.base[t.blocks]);
        const __m512i mask = _mm512_loadu_si512(t.masks + 64 * t.blocks);
        _mm512_mask_storeu_epi8(dest + 64 * t.blocks, keep, _mm512_maskz_permutexvar_epi8(keep, mask, in));
    }
}

void ShuffleRow(uint8_t* dest, const uint8_t* row, const ColumnTable& t) {
    if (t.width == 64)
        ShuffleRow64(dest, row, t);
    else
        ShuffleRow16(dest, row, t);
}

// The widest shuffle block the processor has: 64, 16, or 0 for none.
int32_t ShuffleWidth() {
    static const int32_t width = __builtin_cpu_supports("avx512vbmi") ? 64 : __builtin_cpu_supports("ssse3") ? 16 : 0;
    return width;
}
#else
void ShuffleRow(uint8_t* dest, const uint8_t* row, const ColumnTable& t) { GatherRow(dest, row, t); }
int32_t ShuffleWidth() { return 0; }
#endif

// The first `rowBytes` bytes of every destination row from `dest` on: made
// from the source row through the table, or copied from the row above when
// both rows come from one source row.
void ScaleColumns(uint8_t* dest, int32_t destHeight, int32_t destPitch, const uint8_t* source, int32_t sourceHeight,
                  int32_t sourcePitch, const ColumnTable& t, size_t rowBytes) {
    AxisWalk rows(destHeight, sourceHeight);
    int32_t previous = -1;
    uint8_t* out = dest;
    for (int32_t sy = rows.Next(); sy >= 0; sy = rows.Next(), out += destPitch) {
        const uint8_t* row = source + int64_t(sy) * sourcePitch;
        if (sy == previous)
            std::memcpy(out, out - destPitch, rowBytes);
        else if (t.kind == ColumnTable::kCopy)
            std::memcpy(out, row + t.offsets[0], rowBytes);
        else if (t.kind == ColumnTable::kShuffle)
            ShuffleRow(out, row, t);
        else if (t.kind == ColumnTable::kGather)
            GatherRow(out, row, t);
        previous = sy;
    }
}

}  // namespace

int32_t ScaledImageShuffleWidth() { return ShuffleWidth(); }

void BuildScaledImage(uint8_t* dest, int32_t destWidth, int32_t destHeight, int32_t destPitch, const uint8_t* source,
                      int32_t sourceWidth, int32_t sourceHeight, int32_t sourcePitch, int32_t bitsPerPixel) {
    BuildScaledImageWithShuffle(dest, destWidth, destHeight, destPitch, source, sourceWidth, sourceHeight, sourcePitch,
                                bitsPerPixel, ShuffleWidth());
}

void BuildScaledImageWithShuffle(uint8_t* dest, int32_t destWidth, int32_t destHeight, int32_t destPitch,
                                 const uint8_t* source, int32_t sourceWidth, int32_t sourceHeight, int32_t sourcePitch,
                                 int32_t bitsPerPixel, int32_t widest) {
    const int32_t shuffle = widest >= 64 ? ShuffleWidth() : widest >= 16 && ShuffleWidth() >= 16 ? 16 : 0;
    const int32_t bytes = BytesPerPixel(bitsPerPixel);
    if (destWidth <= 0 || destHeight <= 0 || sourceWidth <= 0 || sourceHeight <= 0 || !bytes || !dest || !source) return;
    // Offsets are int32: a source row wider than that cannot be addressed
    // with an int32 pitch either.
    if (int64_t(sourceWidth) * bytes > INT32_MAX) return;
    const int32_t sourceRowBytes = sourceWidth * bytes;
    ColumnTable t;
    t.bytes = bytes;
    AxisWalk columns(destWidth, sourceWidth);
    int32_t done = 0;
    do {
        t.count = 0;
        for (int32_t sx; t.count < kColumnBlock && (sx = columns.Next()) >= 0; ++t.count)
            t.offsets[t.count] = sx * bytes;
        if (t.count == 0) break;
        if (destWidth == sourceWidth)
            t.kind = ColumnTable::kCopy;  // the walk keeps every column in order
        else if (shuffle != 0 && TableShuffles(t, sourceRowBytes, shuffle))
            t.kind = ColumnTable::kShuffle;
        else
            t.kind = ColumnTable::kGather;
        ScaleColumns(dest + int64_t(done) * bytes, destHeight, destPitch, source, sourceHeight, sourcePitch, t,
                     size_t(t.count) * size_t(bytes));
        done += t.count;
    } while (t.count == kColumnBlock);
    // Columns the walk never reached still follow the row above in repeated
    // rows, as whole-row copies always did.
    if (done < destWidth) {
        t.kind = ColumnTable::kRepeatsOnly;
        ScaleColumns(dest + int64_t(done) * bytes, destHeight, destPitch, source, sourceHeight, sourcePitch, t,
                     size_t(destWidth - done) * size_t(bytes));
    }
}
