#pragma once
// The platform clipboard, as the Clipboard class needs it: whether a format
// is there, its block copied out (bounded by the block's own size), and one
// block placed after emptying the clipboard. The native build has no
// clipboard: its stand-in keeps the blocks in memory, so that the class's
// rules run natively.
#include <cstddef>
#include <cstdint>
#include <vector>

enum class OsClipFormat { kText, kDib, kBitmap, kWave };

bool OsClipboardHas(OsClipFormat format);
// The block of the format as the clipboard holds it; for kBitmap (a
// device-dependent bitmap) a packed 32-bit DIB converted through a memory
// device context. False when the clipboard cannot be opened or holds none.
bool OsClipboardRead(OsClipFormat format, std::vector<uint8_t>* block);
// Empties the clipboard and places the block; false when it cannot.
bool OsClipboardPut(OsClipFormat format, const void* block, size_t size);
