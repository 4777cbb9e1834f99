// Clipboard blocks of any content, as another program could leave them. Byte
// 0 picks the format. Checked: the text stays inside the block and holds no
// NUL; a bitmap block counted whole imports into a memory surface (bounded
// by the block) without reading past it, and an import that succeeds gives
// a surface of the header's size.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "graphics2d/memory_surface.h"
#include "graphics2d/surface_registry.h"
#include "scriptsys/clipboard_blocks.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    RegisterSurfaceClient();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // A copy of exactly the block's size, so that a read past it is caught.
    std::vector<uint8_t> block(data + 1, data + size);
    if ((data[0] & 1) == 0) {
        const std::string text = TextOfClipboardBlock(block.data(), block.size());
        if (text.size() > block.size() || text.find('\0') != std::string::npos) std::abort();
        return 0;
    }
    if (!IsWholeClipboardDib(block.data(), block.size())) return 0;
    BitmapInfoHeader h;
    std::memcpy(&h, block.data(), sizeof h);
    const CSurface* holder = nullptr;
    SelectPixelFormat(&holder, 24, kPlaceMemory, 0);
    CSurface surface;
    if (!surface.Create(1, 1, holder)) std::abort();
    if (surface.CreateFromBitmapInfo(reinterpret_cast<const BitmapInfoHeader*>(block.data()), nullptr, 0,
                                     static_cast<int64_t>(block.size()))) {
        const int32_t height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
        if (surface.GetWidth() != h.biWidth || surface.GetHeight() != height) std::abort();
    }
    return 0;
}
