#pragma once
// Two pictures of one scene from different back ends, compared with a
// tolerance: a pixel is interior when its eight neighbours in the reference
// lie within the tolerance of it (no polygon edge passes there), and there
// every channel must agree within the tolerance; elsewhere (edges, where the
// back ends place their boundary pixels differently) only the share of
// pixels beyond the tolerance is counted.
//
// The engine rounds vertices to whole pixels and takes a row's first sample
// at its edge's own position, where a device samples at pixel centres, so a
// boundary (a polygon's edge, or a texel's on a magnified texture) may fall
// one pixel apart. `edgeUnplacedShare` counts only the edge pixels beyond the
// tolerance that match none of the reference's four neighbours either: a
// wrong colour, not a boundary one pixel off.
//
// Pixels are 0x00RRGGBB, rows top down, the same size on both sides.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

struct FrameDifference {
    int worstInterior = 0;      // largest channel difference on an interior pixel
    double edgeShare = 0.0;     // pixels off the interior beyond the tolerance, of the frame
    double edgeUnplacedShare = 0.0;  // of those, the ones no neighbour of the reference's explains
    int64_t interiorPixels = 0;
    int64_t interiorBeyond = 0;  // interior pixels beyond the tolerance
};

inline int ChannelDistance(uint32_t a, uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift <= 16; shift += 8)
        worst = std::max(worst, std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)));
    return worst;
}

// Whether pixel (x, y) of `reference` is interior: off the border, with its
// eight neighbours within the tolerance of it.
inline bool IsInterior(const std::vector<uint32_t>& reference, int width, int height, int x, int y, int tolerance) {
    if (x <= 0 || y <= 0 || x + 1 >= width || y + 1 >= height) return false;
    const uint32_t centre = reference[size_t(y) * size_t(width) + size_t(x)];
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (ChannelDistance(centre, reference[size_t(y + dy) * size_t(width) + size_t(x + dx)]) > tolerance)
                return false;
    return true;
}

// Whether `colour` at (x, y) lies within the tolerance of one of the
// reference's four neighbours there: a boundary one pixel apart.
inline bool PlacedOnePixelApart(const std::vector<uint32_t>& reference, int width, int height, int x, int y,
                                uint32_t colour, int tolerance) {
    const int steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& s : steps) {
        const int nx = x + s[0], ny = y + s[1];
        if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
        if (ChannelDistance(reference[size_t(ny) * size_t(width) + size_t(nx)], colour) <= tolerance) return true;
    }
    return false;
}

inline FrameDifference CompareFrames(const std::vector<uint32_t>& reference, const std::vector<uint32_t>& other,
                                     int width, int height, int tolerance) {
    FrameDifference d;
    int64_t edgeBeyond = 0, edgeUnplaced = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t i = size_t(y) * size_t(width) + size_t(x);
            const int distance = ChannelDistance(reference[i], other[i]);
            if (IsInterior(reference, width, height, x, y, tolerance)) {
                ++d.interiorPixels;
                d.worstInterior = std::max(d.worstInterior, distance);
                if (distance > tolerance) ++d.interiorBeyond;
            } else if (distance > tolerance) {
                ++edgeBeyond;
                if (!PlacedOnePixelApart(reference, width, height, x, y, other[i], tolerance)) ++edgeUnplaced;
            }
        }
    d.edgeShare = double(edgeBeyond) / (double(width) * double(height));
    d.edgeUnplacedShare = double(edgeUnplaced) / (double(width) * double(height));
    return d;
}
