#pragma once
// The mode flags of a windowed target at a fixed depth, with and without a
// depth buffer, and a window for the stand-in drivers: they only need a
// handle that is not null.
#include "render/render_api.h"

#include <cstdint>

inline constexpr int32_t kWindowed = int32_t(LRenderAPICLBK::kWindowed | LRenderAPICLBK::kFixedDepth);
inline constexpr int32_t kWindowedDepth = kWindowed | int32_t(LRenderAPICLBK::kDepthBuffer);
inline int g_window;
