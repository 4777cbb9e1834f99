#pragma once
// Reading clipboard blocks that other programs wrote. Nothing in a block is
// trusted: every read is bounded by the block's size, and a block that does
// not hold what its header says counts as absent.
//
// Text (CF_TEXT): characters up to the first NUL, or to the end of the block
// when it has none.
// Device-independent bitmap (CF_DIB): a packed DIB (graphics2d/dib_format.h):
// the header, its masks or colour table, then every row.
#include <cstddef>
#include <cstdint>
#include <string>

std::string TextOfClipboardBlock(const uint8_t* block, size_t size);

// True when the block holds a whole packed DIB that surfaces read: a header
// of at least 40 bytes, a width above 0, a height other than 0, a supported
// bit count and compression, and the table and rows its header promises, all
// within size.
bool IsWholeClipboardDib(const uint8_t* block, size_t size);
