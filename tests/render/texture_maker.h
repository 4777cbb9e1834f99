#pragma once
// Hand-made textures for the software renderer's span and sprite routines.
#include "engine3d/texture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>

// Bytes of one pixel at a depth (15 and 16 bits take two).
inline int32_t PixelBytes(int32_t depth) { return (depth + 1) / 8; }

// A w x h texture of the depth; texel (x, y) holds the low bytes of
// value(x, y) in memory order.
inline std::unique_ptr<LTexture> MakeTexture(int32_t w, int32_t h, int32_t depth,
                                             const std::function<uint32_t(int32_t, int32_t)>& value) {
    std::unique_ptr<LTexture> t(new LTexture(nullptr, "t", nullptr));
    EXPECT_EQ(t->BindCamera(nullptr, w, h, depth), 0);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t v = value(x, y);
            std::memcpy(t->GetPixels() + y * t->GetPitch() + x * PixelBytes(depth), &v, size_t(PixelBytes(depth)));
        }
    return t;
}
