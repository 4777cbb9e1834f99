// The untextured span entries: the outline (0), the solid fill (1) and the
// translucent solid fill (2) of every depth, the depth-tested line that
// draws outlines, and the span tables (the textured entries are
// span_fillers.h's).
#include "engine3d/material.h"
#include "render/software/pixel_formats.h"
#include "render/software/software_polygon.h"
#include "render/software/software_renderer.h"
#include "render/software/span_rows.h"
#include "render/software/span_tables.h"
#include "render/software/span_values.h"

#include <cstdlib>

namespace {

using pixel::Rgb;

// Packs the material's three channel values into one colour, red, green and blue in that order.
Rgb MaterialRgb(const LMaterial& m) { return {m.GetRed(), m.GetGreen(), m.GetBlue()}; }

// The one colour of a polygon that is not Gouraud-shaded.
Rgb FlatColour(const LPolygon_Software& p, const LRenderAPI_Software& r) {
    // When the polygon is not flat-shaded, the material colour comes back unchanged. A flat-shaded
    // polygon mixes in its lit colour, by one of two rules chosen by the modulate state.
    const Rgb m = MaterialRgb(*p.material);
    if (!p.IsFlatShaded()) return m;
    const uint8_t* lit = p.litColour;
    // Modulate multiplies each channel and divides by 256. For example, material 200 with lit 128
    // gives 25600 >> 8 = 100. Even 255 × 255 gives 254, not 255.
    if (r.states & LRenderAPICLBK::kStateModulate)
        return {(m.r * lit[0]) >> 8, (m.g * lit[1]) >> 8, (m.b * lit[2]) >> 8};
    // The weight k = |lit[3] - 128| runs from 0 to 128 and mixes the lit colour against the
    // material colour over 128. For example, lit[3] = 192 gives k = 64, so each channel becomes
    // (lit × 64 + m × 64) >> 7, an even mix. lit[3] = 128 gives the material colour alone.
    const int32_t k = std::abs(int32_t(lit[3]) - 128);
    return {(lit[0] * k + m.r * (128 - k)) >> 7, (lit[1] * k + m.g * (128 - k)) >> 7,
            (lit[2] * k + m.b * (128 - k)) >> 7};
}

// new = (old (255 - a) + colour a) >> 8, per channel.
Rgb Blend(Rgb old, Rgb c, int32_t a) {
    // The weights sum to 255 but the shift divides by 256, so a = 255 gives slightly less than the
    // colour. For example, old 200 blended with black at a = 128 gives 200 × 127 >> 8 = 99.
    return {(old.r * (255 - a) + c.r * a) >> 8, (old.g * (255 - a) + c.g * a) >> 8, (old.b * (255 - a) + c.b * a) >> 8};
}

// Every routine checks the current renderer, its frame, its depth buffer and its edge table before
// it touches any of them. A null renderer draws nothing.
bool Drawable(const LRenderAPI_Software* r) { return r && r->frame && r->depthBuffer && r->leftEdges; }

// There is one instance per depth and translucency, and the translucency branch is fixed at
// compile time. Each row is cut to the columns, then depth, and for Gouraud polygons colour, is
// stepped along it. A wireframe material gets its outline drawn after the fill.
template <int Depth, bool Translucent>
void FillSolid(LPolygon_Software* p) {
    LRenderAPI_Software* r = CurrentSoftwareRenderer();
    if (!Drawable(r) || !p->material) return;
    using F = pixel::Format<Depth>;
    int32_t top = 0;
    // The edge set-up fills leftEdges and rightEdges for the returned count of rows from top. It
    // must run before those tables are read.
    const int32_t rows = p->SetupSolidEdges(&top);
    const bool gouraud = p->IsGouraud();
    const Rgb flat = FlatColour(*p, *r);
    const int32_t a = p->material->transparency;
    const int32_t columns = r->DrawColumns();
    for (int32_t y = top; y < top + rows; ++y) {
        SpanRow row;
        if (!CutRow(r->leftEdges[y], r->rightEdges[y], columns, &row)) continue;
        // The offsets are computed in 64 bits, so y × rowStep cannot overflow 32 bits on a large
        // frame.
        uint8_t* px = r->frame + int64_t(y) * r->rowStep + int64_t(row.first) * F::kBytes;
        int32_t* z = r->depthBuffer + int64_t(y) * r->depthPitch + row.first;
        IntStep d(row.start->depth, row.end->depth, row);
        if (!gouraud) {
            for (int32_t i = 0; i < row.count; ++i, px += F::kBytes, d.value += d.step) {
                // A stored value greater than the span's value hides the pixel. Equal values pass,
                // so a later polygon at the same depth overwrites an earlier one.
                if (z[i] > d.value) continue;
                z[i] = d.value;
                if (Translucent)
                    F::Put(px, Blend(F::Get(px), flat, a));
                else
                    F::PutWhole(px, flat);
            }
            continue;
        }
        // The channels carry 16 fractional bits. For example, red.value 0x00C08000 >> 16 gives
        // 192.
        IntStep red(row.start->red, row.end->red, row), green(row.start->green, row.end->green, row),
            blue(row.start->blue, row.end->blue, row);
        // Unlike the flat loop, this loop steps depth and colour after the test on every pixel, so
        // hidden pixels still advance the interpolation.
        for (int32_t i = 0; i < row.count; ++i, px += F::kBytes) {
            if (z[i] <= d.value) {
                z[i] = d.value;
                const Rgb c{red.value >> 16, green.value >> 16, blue.value >> 16};
                F::Put(px, Translucent ? Blend(F::Get(px), c, a) : c);
            }
            d.value += d.step;
            red.value += red.step;
            green.value += green.step;
            blue.value += blue.step;
        }
    }
    // The outline is drawn after the fill. The line's test is strict, so a line point shows only
    // where its depth is greater than the value the fill stored.
    if (p->material->flags & LMaterial::kWireFrame) DrawOutlineForDepth(p, Depth);
}

// A projected shadow: black over what is drawn, at the opacity, wherever
// the depth test passes; the depth buffer keeps the ground's depth, so the
// shadow stays a mark on the ground.
template <int Depth>
void FillShadowRows(LPolygon_Software* p, int32_t opacity) {
    // Only the frame is written here. Because the depth test uses <= without a store, overlapping
    // shadow polygons darken the same pixel twice.
    LRenderAPI_Software* r = CurrentSoftwareRenderer();
    if (!Drawable(r)) return;
    using F = pixel::Format<Depth>;
    int32_t top = 0;
    const int32_t rows = p->SetupSolidEdges(&top);
    const int32_t columns = r->DrawColumns();
    for (int32_t y = top; y < top + rows; ++y) {
        SpanRow row;
        if (!CutRow(r->leftEdges[y], r->rightEdges[y], columns, &row)) continue;
        uint8_t* px = r->frame + int64_t(y) * r->rowStep + int64_t(row.first) * F::kBytes;
        const int32_t* z = r->depthBuffer + int64_t(y) * r->depthPitch + row.first;
        IntStep d(row.start->depth, row.end->depth, row);
        // For example, at opacity 128 a channel of 200 becomes 200 × 127 >> 8 = 99.
        for (int32_t i = 0; i < row.count; ++i, px += F::kBytes, d.value += d.step)
            if (z[i] <= d.value) F::Put(px, Blend(F::Get(px), Rgb{0, 0, 0}, opacity));
    }
}

// Palettes: the material's index wherever the depth test passes.
void FillSolid8(LPolygon_Software* p) {
    // Palette pixels are one byte each, so px is indexed by column directly. The table uses this
    // routine for both the solid entry and the translucent entry.
    LRenderAPI_Software* r = CurrentSoftwareRenderer();
    if (!Drawable(r) || !p->material) return;
    int32_t top = 0;
    const int32_t rows = p->SetupSolidEdges(&top);
    // The palette index is read once per polygon; every covered pixel that passes the depth test
    // gets this same byte.
    const uint8_t index = p->material->GetPaletteIndex();
    const int32_t columns = r->DrawColumns();
    for (int32_t y = top; y < top + rows; ++y) {
        SpanRow row;
        if (!CutRow(r->leftEdges[y], r->rightEdges[y], columns, &row)) continue;
        uint8_t* px = r->frame + int64_t(y) * r->rowStep + row.first;
        int32_t* z = r->depthBuffer + int64_t(y) * r->depthPitch + row.first;
        IntStep d(row.start->depth, row.end->depth, row);
        for (int32_t i = 0; i < row.count; ++i, d.value += d.step) {
            if (z[i] > d.value) continue;
            z[i] = d.value;
            px[i] = index;
        }
    }
    if (p->material->flags & LMaterial::kWireFrame) DrawOutlineForDepth(p, 8);
}

// This is entry 0 of every table: the outline alone, with no fill.
template <int Depth>
void DrawOutline(LPolygon_Software* p) {
    DrawOutlineForDepth(p, Depth);
}

// This is the only routine in kEmptySpan; it ignores the polygon.
void DrawNothing(LPolygon_Software*) {}

// Writes one line point in the target's format.
void PutLinePoint(uint8_t* px, int32_t depth, Rgb c, uint8_t index) {
    // Any depth other than 32, 24, 16 or 15 falls to the default and writes the palette index
    // byte. BytesOf gives that case one byte only for depth 8.
    switch (depth) {
    case 32: pixel::Format<32>::PutWhole(px, c); break;
    case 24: pixel::Format<24>::Put(px, c); break;
    case 16: pixel::Format<16>::Put(px, c); break;
    case 15: pixel::Format<15>::Put(px, c); break;
    default: *px = index; break;
    }
}

// Depth 8 gives 1 byte, 15 and 16 give 2, 24 gives 3, and any other depth gives 4.
int32_t BytesOf(int32_t depth) { return depth == 8 ? 1 : depth <= 16 ? 2 : depth == 24 ? 3 : 4; }

int32_t Clamp(int32_t v, int32_t low, int32_t high) { return v < low ? low : (v > high ? high : v); }

}  // namespace

void DrawDepthLine(LPolygon_Software* p, int32_t depth, int32_t x0, int32_t y0, float q0, int32_t x1, int32_t y1,
                   float q1) {
    LRenderAPI_Software* r = CurrentSoftwareRenderer();
    if (!Drawable(r) || !p->material) return;
    const int32_t width = r->DrawColumns(), height = r->DrawRows();
    if (width < 1 || height < 1) return;
    // The end points are clamped, not clipped. A line leaving the target is bent onto the border
    // rather than cut where it crosses it.
    x0 = Clamp(x0, 0, width - 1), x1 = Clamp(x1, 0, width - 1);
    y0 = Clamp(y0, 0, height - 1), y1 = Clamp(y1, 0, height - 1);
    int32_t z = DepthValue(q0);
    // The depth change is computed with q scaled by 8388608 (2^23) and saturated. Each point then
    // adds total / count, truncated. For example, q0 = 0.5, q1 = 0.25 and dx = 4 give a total of
    // -2097152 and a step of -524288.
    const int32_t total = SaturateToInt(q1 * 8388608.0f - q0 * 8388608.0f);
    const LMaterial& m = *p->material;
    // A flat or mapped material draws its outline white; otherwise the outline takes the material
    // colour.
    const bool white = (m.flags & (LMaterial::kFlat | LMaterial::kMapped)) != 0;
    const Rgb colour = white ? Rgb{255, 255, 255} : MaterialRgb(m);
    const uint8_t index = white ? 255 : m.GetPaletteIndex();
    const int32_t bytes = BytesOf(depth);
    const int32_t dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    const int32_t sx = x1 >= x0 ? 1 : -1, sy = y1 >= y0 ? 1 : -1;
    int32_t x = x0, y = y0, error = 0;
    const auto plot = [&]() {
        if (x < 0 || x >= width || y < 0 || y >= height) return false;
        int32_t& stored = r->depthBuffer[int64_t(y) * r->depthPitch + x];
        // The test is strict: a point is drawn, and stores its depth, only over a smaller stored
        // value.
        if (stored < z) {
            stored = z;
            PutLinePoint(r->frame + int64_t(y) * r->rowStep + int64_t(x) * bytes, depth, colour, index);
        }
        return true;
    };
    // When x is the major axis, the line gets dx + 1 points, one per column. error gains dy per
    // point, and y steps once error exceeds dx. For example, dx = 4 and dy = 2 step y after the
    // third point.
    if (dx > dy) {
        const int32_t step = total / dx;
        for (int32_t i = 0; i <= dx; ++i) {
            if (!plot()) return;
            z += step;
            error += dy;
            if (error > dx) {
                error -= dx;
                y += sy;
            }
            x += sx;
        }
    } else {
        // This branch runs only when dx <= dy, so dy == 0 means a single point, and a zero-length
        // line draws nothing.
        if (dy == 0) return;
        const int32_t step = total / dy;
        for (int32_t i = 0; i <= dy; ++i) {
            if (!plot()) return;
            z += step;
            error += dx;
            // Any positive error steps x. For example, dx = 1 and dy = 4 move x right after the
            // first point.
            if (error > 0) {
                error -= dy;
                x += sx;
            }
            y += sy;
        }
    }
}

void DrawOutlineForDepth(LPolygon_Software* p, int32_t depth) {
    // The outline uses the polygon's drawn vertices, which may differ from its original ones.
    const int32_t n = p->DrawCount();
    L3DPoint* const* v = p->DrawPoints();
    const auto line = [&](const L3DPoint* a, const L3DPoint* b) {
        DrawDepthLine(p, depth, SaturateToInt(a->screenX), SaturateToInt(a->screenY), a->inverseDepth,
                      SaturateToInt(b->screenX), SaturateToInt(b->screenY), b->inverseDepth);
    };
    // Consecutive vertices are joined, and then the last vertex is joined to the first. With one
    // vertex this is a zero-length line, which draws nothing. With two, the same edge is drawn
    // twice.
    for (int32_t i = 1; i < n; ++i) line(v[i - 1], v[i]);
    if (n > 0) line(v[n - 1], v[0]);
}

void FillShadowForDepth(LPolygon_Software* polygon, int32_t depth, int32_t opacity) {
    // Clamping keeps Blend's weights 255 - a and a both within 0..255.
    opacity = Clamp(opacity, 0, 255);
    switch (depth) {
    case 32: FillShadowRows<32>(polygon, opacity); break;
    case 24: FillShadowRows<24>(polygon, opacity); break;
    case 16: FillShadowRows<16>(polygon, opacity); break;
    case 15: FillShadowRows<15>(polygon, opacity); break;
    default: break;  // a palette has no darker shade of every index
    }
}

// This is a one-entry array, so it can stand where a table pointer is expected. Only index 0 is
// valid.
const SpanRoutine kEmptySpan[1] = {&DrawNothing};

namespace {

using spans::FillTexturedEntry;

// The entries follow the enum: 0 for the outline, 1 for solid, 2 for translucent solid, and 3 to
// 10 for the textured fillers, 11 in all.
template <int Depth>
constexpr SpanTableEntries MakeTable() {
    return {{&DrawOutline<Depth>, &FillSolid<Depth, false>, &FillSolid<Depth, true>, &FillTexturedEntry<Depth, 3>,
             &FillTexturedEntry<Depth, 4>, &FillTexturedEntry<Depth, 5>, &FillTexturedEntry<Depth, 6>,
             &FillTexturedEntry<Depth, 7>, &FillTexturedEntry<Depth, 8>, &FillTexturedEntry<Depth, 9>,
             &FillTexturedEntry<Depth, 10>}};
}

// Each odd textured entry also fills the even slot after it. The translucent solid slot repeats
// the opaque FillSolid8.
const SpanTableEntries kTable8 = {{&DrawOutline<8>, &FillSolid8, &FillSolid8, &FillTexturedEntry<8, 3>,
                                   &FillTexturedEntry<8, 3>, &FillTexturedEntry<8, 5>, &FillTexturedEntry<8, 5>,
                                   &FillTexturedEntry<8, 7>, &FillTexturedEntry<8, 7>, &FillTexturedEntry<8, 9>,
                                   &FillTexturedEntry<8, 9>}};
const SpanTableEntries kTable15 = MakeTable<15>();
const SpanTableEntries kTable16 = MakeTable<16>();
const SpanTableEntries kTable24 = MakeTable<24>();
const SpanTableEntries kTable32 = MakeTable<32>();

}  // namespace

// The depth must be exactly 8, 15, 16, 24 or 32. Any other depth gives null, which callers must
// check before indexing.
const SpanRoutine* SpanTableFor(int32_t depth) {
    switch (depth) {
    case 8: return kTable8.entries;
    case 15: return kTable15.entries;
    case 16: return kTable16.entries;
    case 24: return kTable24.entries;
    case 32: return kTable32.entries;
    default: return nullptr;
    }
}
