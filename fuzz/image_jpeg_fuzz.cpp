// JPEG files of any content through the image layer (see image_fuzz.h), and
// read at 32 bits as well, where colour rows take their own path: the same
// status, and each pixel the 24-bit one with a fourth byte of 0.
#include "image_fuzz.h"

using fuzz::CheckAt;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::RunImageFuzz(kImageFormatJpeg, data, size);
    if (size > (1u << 20)) return 0;
    CImageFormatManager* manager = fuzz::SharedManager();
    std::vector<uint8_t> wide, full, mask;
    int32_t width = 0, height = 0, w32 = 0, h32 = 0;
    const int32_t status24 = fuzz::ReadAt(manager, kImageFormatJpeg, data, size, 24, wide, mask, &width, &height);
    if (status24 < 0) return 0;
    const int32_t status32 = fuzz::ReadAt(manager, kImageFormatJpeg, data, size, 32, full, mask, &w32, &h32);
    Check(status32 == status24);
    if (status24 != kImageOk) return 0;
    Check(w32 == width && h32 == height);
    const size_t pitch24 = (size_t(width) * 3 + 3) & ~size_t(3), pitch32 = size_t(width) * 4;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t* p = &wide[y * pitch24 + 3 * size_t(x)];
            const uint8_t* q = &full[y * pitch32 + 4 * size_t(x)];
            Check(q[0] == p[0] && q[1] == p[1] && q[2] == p[2] && q[3] == 0);
        }
    return 0;
}
