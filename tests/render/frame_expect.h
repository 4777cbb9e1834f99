#pragma once
// The checks every frame comparison of a hardware back end makes: it prints
// the case's figures, then holds the interior to the tolerance (or, when an
// interior share is given, to that share of pixels beyond it) and the edge
// pixels to their share (with placed, only those no boundary one pixel
// apart explains).
#include "frame_compare.h"

#include <gtest/gtest.h>

#include <cstdio>

inline void ExpectFrameNear(const char* name, const FrameDifference& d, int64_t framePixels, int tolerance,
                            double interiorShareLimit, double edgeShareLimit, bool placed) {
    const double interiorShare = double(d.interiorBeyond) / double(d.interiorPixels > 0 ? d.interiorPixels : 1);
    std::printf("%-22s worst interior difference %d over %lld pixels (%.3f%% beyond), edge pixels beyond %.3f%% "
                "(not one pixel apart %.3f%%)\n",
                name, d.worstInterior, static_cast<long long>(d.interiorPixels), 100.0 * interiorShare,
                100.0 * d.edgeShare, 100.0 * d.edgeUnplacedShare);
    EXPECT_GT(d.interiorPixels, framePixels / 2) << name;
    if (interiorShareLimit == 0.0)
        EXPECT_LE(d.worstInterior, tolerance) << name;
    else
        EXPECT_LT(interiorShare, interiorShareLimit) << name;
    EXPECT_LT(placed ? d.edgeUnplacedShare : d.edgeShare, edgeShareLimit) << name;
}
