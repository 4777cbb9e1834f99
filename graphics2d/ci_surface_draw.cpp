// The drawing members of the script surface: pen, fill, gradients, draw
// modes, and the members that draw lines, shapes, polygons, pixels, flood
// fills and plain text. Each reads its arguments, marks the area it is about
// to change, picks the GDI or the styled operation of the surface library
// and moves the cursor.
#include "graphics2d/ci_surface.h"
#include "graphics2d/surface_arguments.h"

#include "graphics2d/ci_surface_members.h"
#include "graphics2d/surface_render.h"
#include "runtime/base/ci_error.h"
#include "runtime/base/runtime_errors.h"
#include "runtime/classes/class_registry.h"
#include "runtime/interp/values/script_value.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <new>
#include <vector>

namespace {

// The one draw mode whose level SetDrawMode rescales from 0..255 into the blending weight.
constexpr int32_t kModeBlending = 1;
// Passed to the constructor of every new gradient that MakeGradient creates.
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kTextPlain = 0x08E0;    // one line, no prefix, tabs expanded
constexpr uint32_t kTextWrapped = 0x28D0;  // word breaks, no prefix, tabs expanded
// Added to the format only in DrawText's first call, whose result rectangle `measured` later
// places the cursor; the second call leaves it out.
constexpr uint32_t kTextCalcRect = 0x400;

// The widest pen (the 16-bit coordinate range of the system's drawing).
constexpr int32_t kMaxPenSize = 0x7FFF;

using surface_args::CoordOr;
using surface_args::Given;
using surface_args::IntOr;
using surface_args::LimitCoordinate;

// A script colour argument as a COLORREF; omitted reads as black.
uint32_t ColourArg(CInterpretor* in, int32_t i) {
    // The script value has red and blue swapped and is then cut to its low 24 bits, so any bits
    // above the colour are dropped.
    return SwapRedBlue(static_cast<uint32_t>(GetArgInt(in, i))) & 0xFFFFFF;
}

// Orders each pair of corners, e.g. (10, 5, 2, 8) gives the box (2, 5, 10, 8), so callers can take
// the coordinates in any order.
CRect SortedBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return CRect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
}

}  // namespace

// Looks the member up in its own table first: an id not in the table returns false without
// dispatching, and any listed id goes to DispatchMember and returns true.
bool CISurface::CallDrawingMember(int32_t memberId) {
    // Built once, on the first call; each entry pairs a member id with its handler.
    static const CDispatchEntry<CISurface> kHandlers[] = {
        TW_MEMBER(Surface, Write),
        TW_MEMBER(Surface, WriteLn),
        TW_MEMBER(Surface, Line),
        TW_MEMBER(Surface, LineTo),
        TW_MEMBER(Surface, Ellipse),
        TW_MEMBER(Surface, Rectangle),
        TW_MEMBER(Surface, DrawPolygon),
        TW_MEMBER(Surface, SetPenColor),
        TW_MEMBER(Surface, SetFillColor),
        TW_MEMBER(Surface, SetFillGradientColor),
        TW_MEMBER(Surface, SetFillGradientDir),
        TW_MEMBER(Surface, SetPenGradientColor),
        TW_MEMBER(Surface, SetPenGradientDir),
        TW_MEMBER(Surface, SetPenSize),
        TW_MEMBER(Surface, SetAntiAlias),
        TW_MEMBER(Surface, SetDrawMode),
        TW_MEMBER(Surface, SetTransparentMode),
        TW_MEMBER(Surface, Fill),
        TW_MEMBER(Surface, DrawText),
        TW_MEMBER(Surface, SetPixel),
    };
    if (std::none_of(std::begin(kHandlers), std::end(kHandlers),
                     [memberId](const CDispatchEntry<CISurface>& e) { return e.memberId == memberId; }))
        return false;
    DispatchMember(this, kHandlers, memberId);
    return true;
}

// ---- state ----

void CISurface::UpdateDrawFlags() {
    // Recomputes the two flags that DrawShape and PenLine use to choose a path. Plain drawing
    // holds only with draw mode 0, no anti-aliasing, no fill or a solid fill (kind 4), and no pen
    // style. m_modeBits gets 2 for any fill and 1 for a pen style. For example, a gradient fill
    // (kind 5) with a gradient pen gives plain 0 and bits 3. Each setter that changes these inputs
    // calls it.
    m_plainDrawing = 1;
    m_modeBits = 0;
    if (m_drawMode != 0 || m_antiAlias) m_plainDrawing = 0;
    if (m_fillKind != 0) {
        m_modeBits = 2;
        if (m_fillKind != 4) m_plainDrawing = 0;
    }
    if (m_penKind != 0) {
        m_plainDrawing = 0;
        m_modeBits = m_modeBits == 2 ? 3 : 1;
    }
}

// A plain pen colour replaces any pen gradient, so m_penKind goes back to 0 before the flags are
// recomputed.
void CISurface::SetPenColorValue(uint32_t colour) {
    m_penColour = colour;
    if (m_penStyle) {
        m_penStyle.reset();
        m_penKind = 0;
    }
    UpdateDrawFlags();
}

// Reuses the style while its kind is already 5, so setting a gradient's colours and then its
// direction keeps both settings. Any other kind (none or solid) is replaced by a new gradient, and
// the flags are recomputed.
CGradientFillStyle* CISurface::MakeGradient(std::unique_ptr<CFillStyle>* style, int32_t* kind) {
    if (*kind != 5) {
        style->reset();
        CGradientFillStyle* made = new (std::nothrow) CGradientFillStyle(8, kWhite, 0);
        if (made == nullptr) RaiseError(m_interpretor, kErrorOutOfMemory);
        style->reset(made);
        *kind = 5;
        UpdateDrawFlags();
    }
    // The cast relies on kind 5 always holding a CGradientFillStyle, which the branch above
    // ensures.
    return static_cast<CGradientFillStyle*>(style->get());
}

int32_t CISurface::SetPenColor() {
    const uint32_t colour = ColourArg(m_interpretor, 0);
    ISurfaceOwner* owner = dynamic_cast<ISurfaceOwner*>(m_ownerObject);
    // The owner object may take the colour itself. The surface stores it only when there is no
    // such owner or the owner's call returns false.
    if (owner == nullptr || !owner->SetOwnerPenColour(colour)) SetPenColorValue(colour);
    return 0;
}

int32_t CISurface::SetFillColor() {
    // Clears the fill first, so a call with no argument, or with the default, leaves shapes
    // unfilled (kind 0).
    m_fillStyle.reset();
    m_fillKind = 0;
    if (GetArgCount(m_interpretor) > 0 && !IsArgDefault(m_interpretor, 0)) {
        m_fillColour = ColourArg(m_interpretor, 0);
        m_fillStyle.reset(new (std::nothrow) CSolidFillStyle(m_fillColour));
        if (!m_fillStyle) RaiseError(m_interpretor, kErrorOutOfMemory);
        // Kind 4 is a solid fill; UpdateDrawFlags still counts it as plain drawing.
        m_fillKind = 4;
    }
    UpdateDrawFlags();
    return 0;
}

int32_t CISurface::SetFillGradientColor() {
    // Both gradient colours come from arguments 0 and 1; an omitted one reads as black.
    MakeGradient(&m_fillStyle, &m_fillKind)->SetColours(ColourArg(m_interpretor, 0), ColourArg(m_interpretor, 1));
    return 0;
}

int32_t CISurface::SetFillGradientDir() {
    // An omitted direction is 0.
    MakeGradient(&m_fillStyle, &m_fillKind)->SetDirection(IntOr(m_interpretor, 0, 0));
    return 0;
}

int32_t CISurface::SetPenGradientColor() {
    // The same as the fill gradient, but on the pen style, which makes all later drawing take the
    // styled path.
    MakeGradient(&m_penStyle, &m_penKind)->SetColours(ColourArg(m_interpretor, 0), ColourArg(m_interpretor, 1));
    return 0;
}

int32_t CISurface::SetPenGradientDir() {
    MakeGradient(&m_penStyle, &m_penKind)->SetDirection(IntOr(m_interpretor, 0, 0));
    return 0;
}

int32_t CISurface::SetPenSize() {
    // Negative gives 0; a pen wider than any picture draws nothing more, and
    // the system's wide-pen outlines grow with the width, so it stops at
    // kMaxPenSize.
    m_penSize = std::clamp(GetArgInt(m_interpretor, 0), 0, kMaxPenSize);
    // Recomputed even though the flags do not read the pen size.
    UpdateDrawFlags();
    return 0;
}

int32_t CISurface::SetAntiAlias() {
    m_antiAlias = GetArgInt(m_interpretor, 0) != 0;
    // Forwarded to the render API only when it reports feature 2; the stored flag alone already
    // switches shapes off plain drawing.
    if (m_renderAPI != nullptr && m_renderAPI->HasFeature(2)) m_renderAPI->EnableFeature(2, m_antiAlias);
    UpdateDrawFlags();
    return 0;
}

int32_t CISurface::SetDrawMode() {
    const int32_t mode = IntOr(m_interpretor, 0, 0);
    int32_t level = IntOr(m_interpretor, 1, 0);
    // The unsigned cast makes a negative mode huge, so one test rejects anything outside 0..8.
    if (static_cast<uint32_t>(mode) > 8) RaiseError(m_interpretor, kErrorBadDrawMode);
    // Blending weights come from levels 0..255 halved; a negative level
    // would give weights below 0, so it is clamped first.
    if (mode == kModeBlending) level = (std::min(std::max(level, 0), 255) + 1) / 2;
    // An unchanged mode and level skip the flag update.
    if (mode == m_drawMode && level == m_drawLevel) return 0;
    m_drawMode = mode;
    m_drawLevel = level;
    UpdateDrawFlags();
    return 0;
}

int32_t CISurface::SetTransparentMode() {
    // Only stored here; no member in this file reads it.
    m_transparent = GetArgInt(m_interpretor, 0) != 0;
    return 0;
}

// ---- lines and shapes ----

void CISurface::PenLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // Without a picture nothing is drawn, but callers still mark the area and move the cursor.
    if (!m_picture) return;
    // The GDI line is used only for plain drawing without a pen style.
    if (m_plainDrawing && m_penKind == 0) {
        m_picture->DrawLine(x1, y1, x2, y2, m_penSize, m_penColour);
        return;
    }
    std::unique_ptr<CFillStyle> temporary;
    CFillStyle* pen = m_penStyle.get();
    // Without a pen gradient, a solid style of the pen colour is made for this one line and freed
    // by `temporary` on return.
    if (pen == nullptr) temporary.reset(pen = new (std::nothrow) CSolidFillStyle(m_penColour));
    if (pen == nullptr) RaiseError(m_interpretor, kErrorOutOfMemory);
    m_picture->DrawLineStyled(x1, y1, x2, y2, m_penSize, pen, m_antiAlias, m_drawMode,
                              static_cast<uint32_t>(m_drawLevel));
}

// The marked box of a line: its corners and the pen's reach around them.
static CRect LineBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t pen) {
    // For example, the line (0,0)-(10,5) with pen 3 gives (-3, -3, 14, 9), the pen's reach on each
    // side plus one past the far edge; pen 0 still reaches 1.
    const CRect box = SortedBox(x1, y1, x2, y2);
    const int32_t reach = std::max(pen, 1);
    return CRect(box.left - reach, box.top - reach, box.right + reach + 1, box.bottom + reach + 1);
}

int32_t CISurface::Line() {
    // An omitted start point is the cursor, and an omitted end coordinate is 0.
    const int32_t x1 = CoordOr(m_interpretor, 0, m_cursorX), y1 = CoordOr(m_interpretor, 1, m_cursorY);
    const int32_t x2 = CoordOr(m_interpretor, 2, 0), y2 = CoordOr(m_interpretor, 3, 0);
    // The area is marked before drawing, even when there is no picture.
    MarkDrawn(LineBox(x1, y1, x2, y2, m_penSize));
    PenLine(x1, y1, x2, y2);
    // The cursor goes to the end point, so a later LineTo continues from there.
    m_cursorX = x2, m_cursorY = y2;
    return 0;
}

int32_t CISurface::LineTo() {
    const int32_t x = CoordOr(m_interpretor, 0, 0), y = CoordOr(m_interpretor, 1, 0);
    // Draws from the cursor to the given point; an omitted coordinate is 0.
    MarkDrawn(LineBox(m_cursorX, m_cursorY, x, y, m_penSize));
    PenLine(m_cursorX, m_cursorY, x, y);
    m_cursorX = x, m_cursorY = y;
    return 0;
}

// The three forms of one shape: GDI filled, GDI outline, styled.
struct CISurface::ShapeOps {
    // Each callback wraps one drawing call of the surface library for the current shape's
    // geometry, and DrawShape picks which one runs.
    std::function<int(uint32_t fill, int32_t pen, uint32_t penColour)> gdiFilled;
    std::function<int(int32_t pen, uint32_t penColour)> gdiOutline;
    std::function<int(CFillStyle* fill, int32_t pen, CFillStyle* penStyle, int32_t filled)> styled;
};

void CISurface::DrawShape(const ShapeOps& ops) {
    // On the plain path m_modeBits can only be 0 or 2, since a pen style makes drawing non-plain.
    // A solid fill therefore takes the filled GDI call even with pen size 0.
    if (m_plainDrawing) {
        // Without a fill, an outline is drawn only for a pen at least 1 wide, so a pen size of 0
        // with no fill draws nothing.
        if (m_modeBits != 0)
            ops.gdiFilled(m_fillColour, m_penSize, m_penColour);
        else if (m_penSize >= 1)
            ops.gdiOutline(m_penSize, m_penColour);
        return;
    }
    // On the styled path a pen size of 0 draws only the fill style, and nothing when there is no
    // fill style.
    if (m_penSize < 1) {
        if (m_fillStyle) ops.styled(m_fillStyle.get(), 0, nullptr, 1);
        return;
    }
    std::unique_ptr<CFillStyle> temporary;
    CFillStyle* pen = m_penStyle.get();
    // As in PenLine, a missing pen style is replaced by a temporary solid one for this shape only.
    if (pen == nullptr) temporary.reset(pen = new (std::nothrow) CSolidFillStyle(m_penColour));
    if (pen == nullptr) RaiseError(m_interpretor, kErrorOutOfMemory);
    // The last argument tells the styled call whether the shape is filled: 1 when a fill style
    // exists.
    ops.styled(m_fillStyle.get(), m_penSize, pen, m_fillStyle ? 1 : 0);
}

namespace {

// The styled entry of a shape for the pen and fill at hand: the filled entry
// without a pen, the outline entry without a fill, else both.
template <class Filled, class Outline, class Both>
int StyledEntry(CFillStyle* fill, int32_t pen, CFillStyle* penStyle, Filled&& filled, Outline&& outline,
                Both&& both) {
    // DrawShape passes pen 0 only together with a fill, so `fill` is never null here.
    if (pen == 0) return filled(fill);
    if (fill == nullptr) return outline(pen, penStyle);
    return both(fill, pen, penStyle);
}

}  // namespace

// Reads a box (omitted first corner = cursor, omitted second = 0), sorts it,
// marks it and draws; the cursor goes to the sorted box's lower right.
#define TW_BOX_SHAPE(Name, Gdi, GdiOutline, Styled)                                                              \
    int32_t CISurface::Name() {                                                                                  \
        const CRect b = SortedBox(CoordOr(m_interpretor, 0, m_cursorX), CoordOr(m_interpretor, 1, m_cursorY),       \
                                  CoordOr(m_interpretor, 2, 0), CoordOr(m_interpretor, 3, 0));                       \
        MarkDrawn(CRect(b.left, b.top, b.right + 1, b.bottom + 1));                                              \
        if (m_picture) {                                                                                         \
            CSurface* p = m_picture.get();                                                                       \
            const int32_t aa = m_antiAlias, mode = m_drawMode;                                                   \
            const uint32_t level = static_cast<uint32_t>(m_drawLevel);                                           \
            ShapeOps ops;                                                                                        \
            ops.gdiFilled = [&](uint32_t fill, int32_t pen, uint32_t colour) {                                   \
                return p->Gdi(b.left, b.top, b.right, b.bottom, fill, pen, colour, 1);                          \
            };                                                                                                   \
            ops.gdiOutline = [&](int32_t pen, uint32_t colour) {                                                 \
                return p->GdiOutline(b.left, b.top, b.right, b.bottom, pen, colour);                            \
            };                                                                                                   \
            ops.styled = [&](CFillStyle* fill, int32_t pen, CFillStyle* penStyle, int32_t) {                     \
                return StyledEntry(                                                                              \
                    fill, pen, penStyle,                                                                         \
                    [&](CFillStyle* f) {                                                                         \
                        return p->Styled##Filled(b.left, b.top, b.right, b.bottom, f, aa, mode, level);          \
                    },                                                                                           \
                    [&](int32_t w, CFillStyle* s) {                                                              \
                        return p->Styled##Outline(b.left, b.top, b.right, b.bottom, w, s, aa, mode, level);      \
                    },                                                                                           \
                    [&](CFillStyle* f, int32_t w, CFillStyle* s) {                                               \
                        return p->Styled(b.left, b.top, b.right, b.bottom, f, w, s, aa, mode, level, 1);         \
                    });                                                                                          \
            };                                                                                                   \
            DrawShape(ops);                                                                                      \
        }                                                                                                        \
        m_cursorX = b.right, m_cursorY = b.bottom;                                                               \
        return 0;                                                                                                \
    }

// Each expansion defines one member. For example, Rectangle(30, 40, 10, 20) draws the box (10, 20,
// 30, 40), marks (10, 20, 31, 41) and leaves the cursor at (30, 40). The lambdas capture by
// reference, which holds because DrawShape runs before they go out of scope.
TW_BOX_SHAPE(Ellipse, DrawEllipse, DrawEllipseOutline, DrawEllipseStyled)
TW_BOX_SHAPE(Rectangle, DrawRectangle, DrawRectangleOutline, DrawRectangleStyled)
#undef TW_BOX_SHAPE

int32_t CISurface::DrawPolygon() {
    // Points are held as x, y pairs, in either of two forms: one point array object, or a flat
    // argument list x1, y1, x2, y2 and so on.
    std::vector<int32_t> points;
    const int32_t count = GetArgCount(m_interpretor);
    try {
        const CValue* first = count > 0 ? GetArg(m_interpretor, 0) : nullptr;
        if (first != nullptr && first->GetTag() == CValue::kObject) {
            CIBaseClassImpl* object = GetArgObject(m_interpretor, 0);
            // An object argument that is not of the point array class raises an error at once.
            if (object == nullptr || object->m_classId != kClassPointArray) RaiseError(m_interpretor, kErrorNotPointArray, 2);
            const ISurfacePointArray* array = dynamic_cast<const ISurfacePointArray*>(object);
            if (array == nullptr || array->GetPointKind() != 2) RaiseError(m_interpretor, kErrorWrongPointKind);
            // A negative point count reads as no points.
            const int32_t n = std::max(array->GetPointCount(), 0);
            points.reserve(2 * static_cast<size_t>(n));
            for (int32_t i = 0; i < n; ++i) {
                // Each coordinate goes through LimitCoordinate, as the list form does.
                points.push_back(LimitCoordinate(static_cast<double>(array->GetPointCoordinate(i, 0))));
                points.push_back(LimitCoordinate(static_cast<double>(array->GetPointCoordinate(i, 1))));
            }
        } else {
            // The flat form needs whole pairs; for example, five arguments raise an error.
            if (count % 2 != 0) RaiseError(m_interpretor, kErrorOddCoordinateCount);
            points.reserve(static_cast<size_t>(count));
            for (int32_t i = 0; i < count; ++i) points.push_back(LimitCoordinate(GetArgInt(m_interpretor, i)));
        }
    } catch (const std::bad_alloc&) {
        RaiseError(m_interpretor, kErrorOutOfMemory);
    }
    const int32_t n = static_cast<int32_t>(points.size() / 2);
    // With no points or no picture, nothing is marked or drawn. The polygon never moves the
    // cursor.
    if (n == 0 || !m_picture) return 0;
    // The bounding box starts at the first point and grows over the rest. For example, (5,1),
    // (2,9) and (7,4) give (2, 1, 7, 9), and (2, 1, 8, 10) is marked.
    CRect box(points[0], points[1], points[0], points[1]);
    for (int32_t i = 1; i < n; ++i) {
        box.left = std::min(box.left, points[2 * i]), box.right = std::max(box.right, points[2 * i]);
        box.top = std::min(box.top, points[2 * i + 1]), box.bottom = std::max(box.bottom, points[2 * i + 1]);
    }
    MarkDrawn(CRect(box.left, box.top, box.right + 1, box.bottom + 1));
    CSurface* p = m_picture.get();
    const int32_t* pts = points.data();
    const int32_t aa = m_antiAlias, mode = m_drawMode;
    const uint32_t level = static_cast<uint32_t>(m_drawLevel);
    ShapeOps ops;
    ops.gdiFilled = [&](uint32_t fill, int32_t pen, uint32_t colour) { return p->DrawPolygon(pts, n, fill, pen, colour, 1); };
    ops.gdiOutline = [&](int32_t pen, uint32_t colour) { return p->DrawPolygonOutline(pts, n, pen, colour); };
    ops.styled = [&](CFillStyle* fill, int32_t pen, CFillStyle* penStyle, int32_t) {
        return StyledEntry(
            fill, pen, penStyle, [&](CFillStyle* f) { return p->DrawPolygonStyledFilled(pts, n, f, aa, mode, level); },
            [&](int32_t w, CFillStyle* s) { return p->DrawPolygonStyledOutline(pts, n, w, s, aa, mode, level); },
            [&](CFillStyle* f, int32_t w, CFillStyle* s) {
                return p->DrawPolygonStyled(pts, n, f, w, s, aa, mode, level, 1);
            });
    };
    DrawShape(ops);
    return 0;
}

// ---- pixels, fills, text ----

int32_t CISurface::Fill() {
    // PointArgs reads the seed point from the first two arguments.
    int32_t x, y;
    PointArgs(&x, &y);
    const int32_t tolerance = IntOr(m_interpretor, 2, 0);
    // The reach of a flood fill is not known before it runs, so the whole surface is marked.
    MarkDrawn(CRect(0, 0, m_width, m_height));
    // The fill uses the plain fill colour, never the fill style; the tolerance defaults to 0. The
    // cursor does not move.
    if (m_picture) m_picture->FloodFill(x, y, m_fillColour, 0, tolerance, 0, 0);
    return 0;
}

int32_t CISurface::SetPixel() {
    const int32_t count = GetArgCount(m_interpretor);
    // Calls with more than three arguments do nothing.
    if (count > 3) return 0;
    // There are four forms: () a pen point at the cursor, (c) colour c at the cursor, (x, y) a pen
    // point, and (x, y, c) colour c at (x, y).
    int32_t x = m_cursorX, y = m_cursorY;
    if (count >= 2) PointArgs(&x, &y);
    if (count == 1 || count == 3) {
        // One pixel of the given colour; the cursor steps right.
        const uint32_t colour = ColourArg(m_interpretor, count == 1 ? 0 : 2);
        MarkDrawn(CRect(x, y, x + 1, y + 1));
        if (m_picture) {
            int32_t ox, oy;
            m_picture->GetOrigin(&ox, &oy);
            // The surface's implementation takes coordinates relative to the picture's origin, so
            // the origin is subtracted first.
            m_picture->GetImpl()->SetPixel(x - ox, y - oy, colour);
        }
        m_cursorX = x + 1, m_cursorY = y;
        return 0;
    }
    // A pen point.
    if (m_plainDrawing) {
        MarkDrawn(CRect(x, y, x + 1, y + 1));
        if (m_picture) {
            int32_t ox, oy;
            m_picture->GetOrigin(&ox, &oy);
            m_picture->GetImpl()->SetPixel(x - ox, y - oy, m_penColour);
        }
        m_cursorX = x + 1, m_cursorY = y;
        return 0;
    }
    // A styled pen point is a zero-length line, marked with the pen's reach on each side once the
    // pen is wider than 1.
    const int32_t reach = m_penSize > 1 ? m_penSize : 0;
    MarkDrawn(CRect(x - reach, y - reach, x + reach + 1, y + reach + 1));
    PenLine(x, y, x, y);
    // A wide pen moves the cursor by half its size diagonally; for example, pen 6 at (10, 10)
    // leaves it at (13, 13).
    if (m_penSize < 2)
        m_cursorX = x + 1, m_cursorY = y;
    else
        m_cursorX = x + m_penSize / 2, m_cursorY = y + m_penSize / 2;
    return 0;
}

int32_t CISurface::DrawText() {
    const char* given = ArgTextOrNull(m_interpretor, 0);
    // A missing text, or the text "Default string", counts as empty, and then nothing is drawn.
    const std::string text = given != nullptr && std::string(given) != "Default string" ? given : "";
    const int32_t x = CoordOr(m_interpretor, 1, m_cursorX), y = CoordOr(m_interpretor, 2, m_cursorY);
    // The box defaults to the cursor and the surface's size. Argument 5 chooses word wrapping, and
    // argument 6 gives the tab size, default 8.
    const int32_t width = CoordOr(m_interpretor, 3, m_width), height = CoordOr(m_interpretor, 4, m_height);
    const int32_t wrap = IntOr(m_interpretor, 5, 0), tab = IntOr(m_interpretor, 6, 8);
    if (text.empty() || !m_picture) return 0;
    const uint32_t format = wrap ? kTextWrapped : kTextPlain;
    const int32_t length = static_cast<int32_t>(text.size());
    void* font = GetFontHandle();
    CRect measured(x, y, x + width, y + height);
    // The measuring call runs first. If it returns zero, nothing is marked or drawn and the cursor
    // stays where it was.
    if (!m_picture->DrawText(text.c_str(), length, &measured, format + kTextCalcRect, m_penColour, font, 1,
                             m_drawMode, static_cast<uint32_t>(m_drawLevel), m_antiAlias, 0, 0, tab))
        return 0;
    // The given box is marked, not the measured one; `area` is a fresh copy because the measuring
    // call changed `measured`.
    CRect area(x, y, x + width, y + height);
    MarkDrawn(area);
    m_picture->DrawText(text.c_str(), length, &area, format, m_penColour, font, 1, m_drawMode,
                        static_cast<uint32_t>(m_drawLevel), m_antiAlias, 0, 0, tab);
    // The cursor goes to the measured lower right corner when that lies within the surface, and to
    // 0 otherwise. For example, a right edge of 700 on a surface 640 wide gives x 0.
    m_cursorX = measured.right >= 0 && measured.right <= m_width ? measured.right : 0;
    m_cursorY = measured.bottom >= 0 && measured.bottom <= m_height ? measured.bottom : 0;
    return 0;
}
