/*
 * Reads raw clipboard blocks with every access bounded by the block size. Text is cut at the first
 * NUL byte. A DIB is accepted only once its header fields, and the table and row bytes those
 * fields imply, all fit inside the block.
 */
#include "scriptsys/clipboard_blocks.h"

#include "graphics2d/dib_format.h"

#include <cstring>

std::string TextOfClipboardBlock(const uint8_t* block, size_t size) {
    if (!block) return std::string();
    // memchr searches no further than size, so a block without a NUL yields exactly size
    // characters.
    const void* end = std::memchr(block, 0, size);
    const size_t length = end ? static_cast<size_t>(static_cast<const uint8_t*>(end) - block) : size;
    return std::string(reinterpret_cast<const char*>(block), length);
}

bool IsWholeClipboardDib(const uint8_t* block, size_t size) {
    if (!block || size < sizeof(BitmapInfoHeader)) return false;
    BitmapInfoHeader h;
    // Copying the header into a local avoids reading it in place from a block that may be
    // unaligned.
    std::memcpy(&h, block, sizeof h);
    const uint32_t bits = h.biBitCount;
    const bool fields = h.biCompression == kDibBitFields;
    if (h.biSize < 40 || h.biSize > size || h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) return false;
    if (h.biCompression != kDibRgb && !fields) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    if (fields && bits != 16 && bits != 32) return false;
    // Sizes in 64 bits: a huge width or height cannot wrap around.
    uint64_t table = 0;
    if (bits <= 8) {
        // A count of 0 means the full table; for example, 8 bits gives 256 entries of 4 bytes,
        // which is 1024 bytes.
        const uint64_t entries = h.biClrUsed ? h.biClrUsed : (1u << bits);
        if (entries > 256) return false;
        table = entries * 4;
    } else if (fields && h.biSize == 40) {
        table = 12;
    }
    const uint64_t height = h.biHeight < 0 ? uint64_t(-int64_t(h.biHeight)) : uint64_t(h.biHeight);
    // Rows are padded to 4 bytes: a width of 3 at 24 bits is 72 bits, (72 + 31) / 32 = 3, so the
    // pitch is 12 bytes.
    const uint64_t pitch = ((uint64_t(h.biWidth) * bits + 31) / 32) * 4;
    const uint64_t needed = uint64_t(h.biSize) + table + pitch * height;
    return needed <= size;
}
