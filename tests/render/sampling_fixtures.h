#pragma once
// Two small fixtures that show where a hardware back end's frame departs from
// the software frame by its own rule, shared by the OpenGL and Direct3D frame
// tests: a minified sprite strip, and the shallow crossing of two quads of
// the fixture scene, with a model of where it lies.
#include "software_reference.h"

#include "engine3d/polygon.h"
#include "engine3d/sprite.h"
#include "render/driver.h"
#include "render/screen_gradient.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

// A sprite 40 pixels wide showing 48 texel columns, not turned, over a
// texture whose columns carry their index in red: the fixture scene's sprite
// is minified too, and a one-texel mortar line of it is kept by one back end
// and skipped by the other on a few pixels. With the corners on whole pixels
// both take the same texel in every column (the engine steps u in 16.16 from
// the row's first column); OpenGL's first column alone reads just left of
// u = 0 and so the texel wrapped from the far edge. Moved 0.4 pixel right,
// the engine's strip does not change (it rounds the corners to whole
// pixels) while OpenGL's samples move with the corners. (Direct3D reads the
// same texels as OpenGL.) The fixture scene's sprite has corners off whole
// pixels too, but rounding them changes none of its pixels that differ:
// those come from its turn (the turned sprite below).
constexpr int kStripX = 200, kStripY = 8, kStripPixels = 40, kStripTexels = 48;

inline void StripSprite(SoftwareScene& scene, float shift) {
    LDriverLink* driver = scene.world->GetRenderTarget()->GetDriverLink();
    scene.textures.emplace_back(driver->CreateTexture(nullptr, "strip", nullptr));
    LTexture* strip = scene.textures.back().get();
    if (strip->BindCamera(nullptr, 64, 8, 32) != 0) return;
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 64; ++x) {
            const uint32_t texel = uint32_t(x * 4) << 16 | 0x8040u;
            std::memcpy(strip->GetPixels() + y * strip->GetPitch() + x * 4, &texel, 4);
        }
    LDataNode* node = scene.world->GetSpriteList().CreateSprite(scene.world.get());
    LSprite* sprite = node ? static_cast<LSprite*>(node->value) : nullptr;
    if (!sprite) return;
    sprite->SetTexture(strip);
    sprite->SetFlags(LSprite::kTextured);
    const int32_t position[2] = {kStripX, kStripY}, size[2] = {kStripPixels, 8};
    sprite->SetExtent(position, size);
    sprite->SetScale(float(kStripTexels) / 64.0f, 1.0f);
    const float* c = sprite->GetCorners();
    float corners[4][4];
    std::memcpy(corners, c, sizeof corners);
    for (int i = 0; i < 4; ++i) sprite->SetCorner(i, corners[i][0] + shift, corners[i][1], corners[i][2], corners[i][3]);
}
inline void StripOnWholePixels(SoftwareScene& scene) { StripSprite(scene, 0.0f); }
inline void StripOffWholePixels(SoftwareScene& scene) { StripSprite(scene, 0.4f); }

// The texel column each pixel of the strip's middle row shows (-1: none),
// from a frame `width` pixels wide.
inline std::vector<int> StripColumns(const std::vector<uint32_t>& frame, int width) {
    std::vector<int> columns;
    for (int k = 0; k < kStripPixels; ++k) {
        const uint32_t p = frame[size_t(kStripY + 4) * size_t(width) + size_t(kStripX + k)];
        columns.push_back((p & 0xFFFF) == 0x8040u ? int(p >> 16 & 0xFF) / 4 : -1);
    }
    return columns;
}

// A turned sprite showing 48 x 32 texels of a texture whose texels carry
// their column in red and their row in green, on a parallelogram of whole-
// pixel corners about 40 x 30 pixels (minified, as the fixture scene's sprite
// is). The engine's quad edges step x in 16.16 and cut it to a whole column
// on each row, but take u and v at the edge's exact point: a row's first
// pixel shows the texel of a point up to a pixel right of it, and the row's
// u and v are spread over its whole columns. A device samples every pixel
// where it lies. On a turned sprite whose edges cross whole columns on every
// row (slopes of one) both read the same texel; at other angles they read
// neighbouring texels on many pixels, which on a one-texel line (the keyed
// brick's mortar) is a line kept by one and skipped by the other.
constexpr int kTurnedX = 330, kTurnedY = 150;
struct TurnedEdges {
    int across[2], down[2];  // the sides from the first corner, in whole pixels
};
constexpr TurnedEdges kSlopeOne = {{28, 28}, {-21, 21}}, kSlopeOther = {{38, 12}, {-11, 28}};

inline void TurnedSprite(SoftwareScene& scene, const TurnedEdges& e) {
    LDriverLink* driver = scene.world->GetRenderTarget()->GetDriverLink();
    scene.textures.emplace_back(driver->CreateTexture(nullptr, "turned", nullptr));
    LTexture* index = scene.textures.back().get();
    if (index->BindCamera(nullptr, 64, 64, 32) != 0) return;
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x) {
            const uint32_t texel = uint32_t(x * 4) << 16 | uint32_t(y * 4) << 8 | 0x40u;
            std::memcpy(index->GetPixels() + y * index->GetPitch() + x * 4, &texel, 4);
        }
    LDataNode* node = scene.world->GetSpriteList().CreateSprite(scene.world.get());
    LSprite* sprite = node ? static_cast<LSprite*>(node->value) : nullptr;
    if (!sprite) return;
    sprite->SetTexture(index);
    sprite->SetFlags(LSprite::kTextured);
    const int32_t position[2] = {kTurnedX, kTurnedY}, size[2] = {40, 30};
    sprite->SetExtent(position, size);
    const float x = kTurnedX, y = kTurnedY;
    sprite->SetCorner(0, x, y, 0.0f, 0.0f);
    sprite->SetCorner(1, x + e.across[0], y + e.across[1], 48.0f, 0.0f);
    sprite->SetCorner(2, x + e.across[0] + e.down[0], y + e.across[1] + e.down[1], 48.0f, 32.0f);
    sprite->SetCorner(3, x + e.down[0], y + e.down[1], 0.0f, 32.0f);
}
inline void TurnedBySlopeOne(SoftwareScene& scene) { TurnedSprite(scene, kSlopeOne); }
inline void TurnedByOtherSlope(SoftwareScene& scene) { TurnedSprite(scene, kSlopeOther); }

// The texel (column s, row t) each pixel of a screen quad (four corners of
// x, y, u, v; u and v in texels) shows, by the engine's rule and by a
// device's. The engine (its quad edge set-up and blit): rows from the
// rounded top to the rounded bottom corner; the left edges walked forward
// from the top corner, the right ones from the bottom corner; on an edge of
// dy rounded rows, x starts at the rounded x of its upper end and steps in
// 16.16 by ((rounded lower x - x) << 16) / dy, cut to a whole column on each
// row, while u and v (16.16) step from the upper end's own by (lower -
// upper) / dy; along a row of n columns from the smaller x, u and v step by
// (end - start) / n, cut toward zero. A device maps the pixel where it
// samples it (its centre, moved back by the back end's lag) through the
// quad's affine map (corners 0, 1 and 3 of a parallelogram).
struct QuadTexelModels {
    struct Edge {
        int32_t x = 0, u = 0, v = 0;
        bool set = false;
    };
    float c[4][4];
    int width, height;  // the texture's (a power of two: both wrap)
    std::vector<Edge> left, right;

    QuadTexelModels(const float* corners, int textureWidth, int textureHeight, int frameHeight)
        : width(textureWidth), height(textureHeight), left(size_t(frameHeight)), right(size_t(frameHeight)) {
        std::memcpy(c, corners, sizeof c);
        int top = 0, bottom = 0;
        for (int i = 1; i < 4; ++i) {
            if (c[i][1] < c[top][1]) top = i;
            if (c[i][1] > c[bottom][1]) bottom = i;
        }
        Walk(top, bottom, left);
        Walk(bottom, top, right);
    }
    static int Nearest(float v) { return int(std::nearbyint(v)); }
    void Walk(int from, int to, std::vector<Edge>& table) const {
        for (int i = from; i != to; i = (i + 1) % 4) {
            const float *a = c[i], *b = c[(i + 1) % 4];
            int dy = Nearest(b[1]) - Nearest(a[1]);
            if (dy == 0) continue;
            if (dy < 0) std::swap(a, b), dy = -dy;
            const int32_t x = Nearest(a[0]), ua = int32_t(a[2] * 65536.0f), va = int32_t(a[3] * 65536.0f);
            const int32_t step = ((Nearest(b[0]) - x) * 65536) / dy;
            const int32_t du = (int32_t(b[2] * 65536.0f) - ua) / dy, dv = (int32_t(b[3] * 65536.0f) - va) / dy;
            for (int k = 0; k < dy; ++k) {
                const size_t row = size_t(Nearest(a[1]) + k);
                if (row < table.size()) table[row] = {(x * 65536 + k * step) >> 16, ua + k * du, va + k * dv, true};
            }
        }
    }
    bool Engine(int x, int y, int* s, int* t) const {
        if (y < 0 || size_t(y) >= left.size() || !left[size_t(y)].set || !right[size_t(y)].set) return false;
        const Edge *start = &left[size_t(y)], *end = &right[size_t(y)];
        if (end->x < start->x) std::swap(start, end);
        const int32_t n = end->x - start->x;
        if (n <= 0 || x < start->x || x >= end->x) return false;
        const uint32_t u = uint32_t(start->u) + uint32_t((end->u - start->u) / n) * uint32_t(x - start->x);
        const uint32_t v = uint32_t(start->v) + uint32_t((end->v - start->v) / n) * uint32_t(x - start->x);
        *s = int(u >> 16) & (width - 1), *t = int(v >> 16) & (height - 1);
        return true;
    }
    void Device(int x, int y, int* s, int* t) const {
        const double px = x + 0.5 - kScreenQuadLag.x - c[0][0], py = y + 0.5 - kScreenQuadLag.y - c[0][1];
        const double ax = c[1][0] - c[0][0], ay = c[1][1] - c[0][1], bx = c[3][0] - c[0][0], by = c[3][1] - c[0][1];
        const double det = ax * by - bx * ay, a = (px * by - bx * py) / det, b = (ax * py - px * ay) / det;
        const double u = c[0][2] + a * (c[1][2] - c[0][2]) + b * (c[3][2] - c[0][2]);
        const double v = c[0][3] + a * (c[1][3] - c[0][3]) + b * (c[3][3] - c[0][3]);
        *s = int(std::floor(u)) & (width - 1), *t = int(std::floor(v)) & (height - 1);
    }
};

// Over the pixels two pixels or more inside the turned sprite: how many
// depart from their renderer's rule, and on how many the rules part.
struct TurnedFigures {
    int pixels = 0, engineOff = 0, deviceOff = 0, rulesApart = 0;
};
inline TurnedFigures CompareTurned(const std::vector<uint32_t>& engine, const std::vector<uint32_t>& device, int width,
                                   int height, const TurnedEdges& e) {
    const float x0 = kTurnedX, y0 = kTurnedY;
    const float corners[4][4] = {{x0, y0, 0.0f, 0.0f},
                                 {x0 + e.across[0], y0 + e.across[1], 48.0f, 0.0f},
                                 {x0 + e.across[0] + e.down[0], y0 + e.across[1] + e.down[1], 48.0f, 32.0f},
                                 {x0 + e.down[0], y0 + e.down[1], 0.0f, 32.0f}};
    const QuadTexelModels rules(&corners[0][0], 64, 64, height);
    const auto texel = [](uint32_t p, int* s, int* t) {
        *s = int(p >> 16 & 0xFF) / 4, *t = int(p >> 8 & 0xFF) / 4;
        return (p & 0xFF) == 0x40;
    };
    TurnedFigures f;
    for (int y = kTurnedY; y < kTurnedY + 64; ++y)
        for (int x = kTurnedX - 40; x < kTurnedX + 64; ++x) {
            bool inside = true;
            for (int i = 0; i < 4 && inside; ++i) {
                const float *a = corners[i], *b = corners[(i + 1) % 4];
                const double ex = b[0] - a[0], ey = b[1] - a[1];
                // The corners run clockwise on the screen (y down).
                inside = (ex * (y + 0.5 - a[1]) - ey * (x + 0.5 - a[0])) / std::hypot(ex, ey) >= 2.0;
            }
            int es = 0, et = 0, ds = 0, dt = 0, s = 0, t = 0;
            if (!inside || !rules.Engine(x, y, &es, &et)) continue;
            rules.Device(x, y, &ds, &dt);
            ++f.pixels;
            const size_t i = size_t(y) * size_t(width) + size_t(x);
            f.engineOff += !texel(engine[i], &s, &t) || s != es || t != et;
            f.deviceOff += !texel(device[i], &s, &t) || s != ds || t != dt;
            f.rulesApart += es != ds || et != dt;
        }
    return f;
}

// Where the red and the blue quad of the fixture cross at a shallow angle.
// The engine interpolates each polygon's inverse depth along its edges and
// spans, which is exact on a flat polygon (the inverse depth of a plane is
// linear on the screen). A device interpolates the depth it is given
// linearly on the screen over each triangle, so it puts the crossing where
// the engine does only if that depth is affine in inverse depth too (a
// depth fraction, depth / far, bends the depth of a quad that spans a wide
// range of depths and moves the crossing several pixels). Both frames are
// held to the one model, each at its own sampling point, away from the
// crossing and the quads' edges. The green quad, which lies in front of the
// crossing (the textured scenes show it through the keyed brick's hole), is
// hidden so that the whole crossing is in sight.
inline void CrossingInSight(SoftwareScene& scene) {
    if (LMaterial* green = scene.world->GetMaterialList().FindByName("green")) green->Hide(), green->Refresh();
}

struct ScreenVertex {
    float x, y, q;  // q: the inverse depth
};

inline const LPolygon* LoneQuad(L3DWorld* world, const char* material) {
    for (LDataNode* n = world->GetObjects().GetHead(); n; n = n->next) {
        auto* o = static_cast<L3DObject*>(n->value);
        LDataLink* polygons = o ? o->GetPolygonList() : nullptr;
        if (!polygons || !polygons->GetHead() || polygons->GetHead()->next) continue;
        auto* p = static_cast<const LPolygon*>(polygons->GetHead()->value);
        if (p->GetCount() == 4 && p->material && std::strcmp(p->material->GetNameText(), material) == 0) return p;
    }
    return nullptr;
}

// The polygon's vertices as last projected.
inline std::vector<ScreenVertex> Projected(const LPolygon* p) {
    std::vector<ScreenVertex> out;
    for (int i = 0; p && i < p->GetCount(); ++i) {
        const L3DPoint* v = p->points[i];
        out.push_back({v->screenX, v->screenY, v->inverseDepth});
    }
    return out;
}

// A value at (x, y) on the plane through a, b, c, and its gradient.
struct Sample {
    double value, dx, dy;
};
template <class F>
Sample OnPlane(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c, F field, double x, double y) {
    const double e1x = b.x - a.x, e1y = b.y - a.y, e2x = c.x - a.x, e2y = c.y - a.y;
    const double det = e1x * e2y - e2x * e1y;
    const double f1 = field(b) - field(a), f2 = field(c) - field(a);
    const double dx = (f1 * e2y - f2 * e1y) / det, dy = (f2 * e1x - f1 * e2x) / det;
    return {field(a) + dx * (x - a.x) + dy * (y - a.y), dx, dy};
}

// The signed distance in pixels from (x, y) to the inside of a convex quad
// (positive inside).
inline double Inside(const std::vector<ScreenVertex>& v, double x, double y) {
    double area = 0.0;
    for (size_t i = 0; i < v.size(); ++i) {
        const ScreenVertex &a = v[i], &b = v[(i + 1) % v.size()];
        area += double(a.x) * b.y - double(b.x) * a.y;
    }
    double nearest = 1e9;
    for (size_t i = 0; i < v.size(); ++i) {
        const ScreenVertex &a = v[i], &b = v[(i + 1) % v.size()];
        const double ex = b.x - a.x, ey = b.y - a.y, length = std::sqrt(ex * ex + ey * ey);
        const double side = (ex * (y - a.y) - ey * (x - a.x)) / length;
        nearest = std::min(nearest, area > 0 ? side : -side);
    }
    return nearest;
}

// Which quad is in front at a sampling point (the nearer has the greater
// inverse depth), and whether the point is clear of the crossing (more than
// two pixels of the depths' gap away).
struct CrossingSide {
    bool red, clear;
};
inline CrossingSide CrossingAt(const std::vector<ScreenVertex>& red, const std::vector<ScreenVertex>& blue, double x,
                               double y) {
    const auto q = [](const ScreenVertex& p) { return double(p.q); };
    const Sample r = OnPlane(red[0], red[1], red[2], q, x, y), b = OnPlane(blue[0], blue[1], blue[2], q, x, y);
    const double gap = r.value - b.value, slope = std::hypot(r.dx - b.dx, r.dy - b.dy);
    return {gap > 0, std::fabs(gap) > 2 * slope};
}

// How each frame meets the model where the red and the blue quad of the
// untextured fixture scene cross: frames 0x00RRGGBB; the device samples a
// pixel `deviceCentre` past its column and row (the engine at them).
// `swapped`: pixels where one frame shows the red quad and the other the
// blue one; `swappedClear`: those where both sampling points are clear of
// the crossing (no sampling point explains them).
struct CrossingFigures {
    int engineHeld = 0, engineOff = 0, deviceHeld = 0, deviceOff = 0, swapped = 0, swappedClear = 0;
};

inline CrossingFigures CompareCrossing(const std::vector<uint32_t>& engine, const std::vector<uint32_t>& device,
                                       int width, int height, const std::vector<ScreenVertex>& red,
                                       const std::vector<ScreenVertex>& blue, double deviceCentre) {
    constexpr uint32_t kRed = 0xE02020, kBlue = 0x2080E0;
    CrossingFigures f;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (Inside(red, x, y) < 2 || Inside(blue, x, y) < 2) continue;
            const CrossingSide e = CrossingAt(red, blue, x, y);
            const CrossingSide d = CrossingAt(red, blue, x + deviceCentre, y + deviceCentre);
            const size_t i = size_t(y) * size_t(width) + size_t(x);
            if (e.clear && (engine[i] == kRed || engine[i] == kBlue)) {
                ++f.engineHeld;
                f.engineOff += (engine[i] == kRed) != e.red;
            }
            if (d.clear && (device[i] == kRed || device[i] == kBlue)) {
                ++f.deviceHeld;
                f.deviceOff += (device[i] == kRed) != d.red;
            }
            const bool shown = (engine[i] == kRed || engine[i] == kBlue) && (device[i] == kRed || device[i] == kBlue);
            if (shown && engine[i] != device[i]) {
                ++f.swapped;
                f.swappedClear += e.clear && d.clear;
            }
        }
    return f;
}
