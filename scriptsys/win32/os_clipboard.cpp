/*
 * Windows implementation of the clipboard calls. Each read or write opens the clipboard through
 * OpenWithRetry and, once it is open, closes it before returning. Reads copy the global memory
 * block into a vector the caller owns; bitmaps are first converted to a DIB through CopyBitmap.
 * Writes copy the caller's bytes into new moveable global memory and hand it to the clipboard.
 */
#include "scriptsys/os_clipboard.h"

#include <windows.h>

#include <cstring>

namespace {

// An enum value not listed here gives 0.
UINT FormatOf(OsClipFormat format) {
    switch (format) {
    case OsClipFormat::kText: return CF_TEXT;
    case OsClipFormat::kDib: return CF_DIB;
    case OsClipFormat::kBitmap: return CF_BITMAP;
    case OsClipFormat::kWave: return CF_WAVE;
    }
    return 0;
}

// Another program may hold the clipboard for a moment.
bool OpenWithRetry() {
    // Ten tries with 10 ms sleeps, about 100 ms in all.
    for (int i = 0; i < 10; ++i) {
        if (OpenClipboard(nullptr)) return true;
        Sleep(10);
    }
    return false;
}

bool CopyGlobal(HANDLE handle, std::vector<uint8_t>* block) {
    const SIZE_T size = GlobalSize(handle);
    // A zero-size block is never locked and counts as a failed read.
    const void* data = size ? GlobalLock(handle) : nullptr;
    if (!data) return false;
    block->assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    GlobalUnlock(handle);
    return true;
}

// A device-dependent bitmap as a packed top-down 32-bit DIB.
bool CopyBitmap(HBITMAP bitmap, std::vector<uint8_t>* block) {
    BITMAP info = {};
    if (!GetObjectA(bitmap, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0) return false;
    // The 64-bit product is capped at 256 MiB, so width*height*4 fits the size_t used below.
    const uint64_t bytes = uint64_t(info.bmWidth) * uint64_t(info.bmHeight) * 4;
    if (bytes > 0x10000000) return false;
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof header;
    header.biWidth = info.bmWidth;
    // A negative height asks GetDIBits for top-down rows.
    header.biHeight = -info.bmHeight;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    block->assign(sizeof header + static_cast<size_t>(bytes), 0);
    std::memcpy(block->data(), &header, sizeof header);
    HDC dc = CreateCompatibleDC(nullptr);
    // The header at the front of block serves as the BITMAPINFO that GetDIBits reads the format
    // from; the pixels follow directly after it.
    const int rows = GetDIBits(dc, bitmap, 0, info.bmHeight, block->data() + sizeof header,
                               reinterpret_cast<BITMAPINFO*>(block->data()), DIB_RGB_COLORS);
    DeleteDC(dc);
    // Only a copy of every row counts as success.
    return rows == info.bmHeight;
}

}  // namespace

bool OsClipboardHas(OsClipFormat format) { return IsClipboardFormatAvailable(FormatOf(format)) != FALSE; }

bool OsClipboardRead(OsClipFormat format, std::vector<uint8_t>* block) {
    block->clear();
    if (!OpenWithRetry()) return false;
    HANDLE data = GetClipboardData(FormatOf(format));
    bool read = false;
    if (data) read = format == OsClipFormat::kBitmap ? CopyBitmap(static_cast<HBITMAP>(data), block)
                                                      : CopyGlobal(data, block);
    CloseClipboard();
    return read;
}

bool OsClipboardPut(OsClipFormat format, const void* block, size_t size) {
    // A zero-size request still allocates one byte.
    HGLOBAL global = GlobalAlloc(GMEM_MOVEABLE, size ? size : 1);
    void* target = global ? GlobalLock(global) : nullptr;
    if (!target) {
        if (global) GlobalFree(global);
        return false;
    }
    if (size) std::memcpy(target, block, size);
    GlobalUnlock(global);
    if (!OpenWithRetry()) {
        GlobalFree(global);
        return false;
    }
    // Clears every format before the new block is placed.
    EmptyClipboard();
    const bool placed = SetClipboardData(FormatOf(format), global) != nullptr;
    CloseClipboard();
    // On success the clipboard owns the memory; it is freed here only when placement failed.
    if (!placed) GlobalFree(global);
    return placed;
}
