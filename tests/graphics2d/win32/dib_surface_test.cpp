// DIB-section surfaces against GDI: the sections' headers, pixels seen the
// same way by the library and by GDI, the memory DC's life, origins, GDI
// blits and the display-mode calls on Xvfb's single mode.
#include <windows.h>
#undef TextOut
#undef DrawText

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gdi_test_support.h"
#include "graphics2d/surface_registry.h"
#include "graphics2d/win32/dc_surfaces.h"
#include "runtime/package/shared_palette.h"

namespace {

// Fixture: each test runs between RegisterSurfaceClient and UnregisterSurfaceClient, and surfaces
// are made by asking SelectPixelFormat for a prototype by depth and placement, then sizing it with
// MakeInstance.
class DIBSurfaceTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterSurfaceClient(); }
    void TearDown() override { UnregisterSurfaceClient(); }

    // Returns the chosen holder's implementation, or null when SelectPixelFormat leaves the holder
    // null, so callers can assert on null instead of dereferencing it.
    static CSurfaceImpl* Prototype(int depth, SurfacePlacement placement) {
        const CSurface* holder = nullptr;
        SelectPixelFormat(&holder, depth, placement, 0);
        return holder ? holder->GetImpl() : nullptr;
    }
    // The returned unique_ptr owns the instance, so reset() destroys the surface; several tests
    // count GDI objects around that. It is null when there is no prototype or MakeInstance refuses
    // the size.
    static std::unique_ptr<CSurfaceImpl> Make(int depth, int w, int h, SurfacePlacement placement = kPlaceDIB) {
        CSurfaceImpl* prototype = Prototype(depth, placement);
        return std::unique_ptr<CSurfaceImpl>(prototype ? prototype->MakeInstance(w, h) : nullptr);
    }
};

// Unchecked downcast: it is only valid for surfaces made with the default DIB placement, which is
// how every caller here makes them.
HBITMAP SectionOf(CSurfaceImpl* s) { return static_cast<CDIBSurface*>(s)->Section(); }

// A library colour (red low) as GDI's 0x00RRGGBB.
uint32_t AsGdi(uint32_t colour) {
    // Swaps the low and high bytes and keeps the middle one. For example, 0x0000F8 (red for the
    // library) becomes 0xF80000 (red for GDI), and anything above bit 23 is dropped.
    return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

// Depths 15 and 16 both store 16 bits per pixel but differ in compression and masks, as the header
// cases below show.
const int kDepths[] = {8, 15, 16, 24, 32};

}  // namespace

// For a 7x5 surface at each depth, the section's own description from GetObjectA is checked
// against the expected bit count, compression and masks, and the library's row fields against the
// bottom-up layout.
TEST_F(DIBSurfaceTest, SectionHeadersPerDepth) {
    struct Case {
        int depth;
        WORD bitCount;
        DWORD compression;
        DWORD masks[3];
    };
    // Only depth 16 expects BI_BITFIELDS with 5-6-5 masks. Depth 15 expects 16-bit BI_RGB.
    const Case cases[] = {{8, 8, BI_RGB, {0, 0, 0}},
                          {15, 16, BI_RGB, {0, 0, 0}},
                          {16, 16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}},
                          {24, 24, BI_RGB, {0, 0, 0}},
                          {32, 32, BI_RGB, {0, 0, 0}}};
    for (const Case& c : cases) {
        auto s = Make(c.depth, 7, 5);
        ASSERT_NE(s, nullptr) << c.depth;
        EXPECT_EQ(s->GetKind(), 3);
        DIBSECTION section = {};
        ASSERT_EQ(GetObjectA(SectionOf(s.get()), sizeof section, &section), int(sizeof section)) << c.depth;
        EXPECT_EQ(section.dsBmih.biBitCount, c.bitCount) << c.depth;
        EXPECT_EQ(section.dsBmih.biWidth, 7);
        EXPECT_EQ(section.dsBmih.biHeight, 5) << "bottom-up";
        // Wine describes a 5-5-5 section as bit fields with the 5-5-5 masks.
        const bool wine555 = c.depth == 15 && section.dsBmih.biCompression == BI_BITFIELDS;
        // When GDI reports bit fields at depth 15, its compression check is skipped, and the masks
        // must instead be the 5-5-5 ones.
        if (wine555) {
            EXPECT_EQ(section.dsBitfields[0], 0x7C00u);
            EXPECT_EQ(section.dsBitfields[1], 0x03E0u);
            EXPECT_EQ(section.dsBitfields[2], 0x001Fu);
        } else {
            EXPECT_EQ(section.dsBmih.biCompression, c.compression) << c.depth;
        }
        // The surface's own header must carry the expected compression whatever GDI reports.
        EXPECT_EQ(static_cast<CDIBSurface*>(s.get())->Header().biCompression, c.compression) << "our header";
        if (c.compression == BI_BITFIELDS)
            for (int i = 0; i < 3; ++i) EXPECT_EQ(section.dsBitfields[i], c.masks[i]);
        // Row base at the last stored row, rows going up in memory.
        const int32_t pitch = ((c.bitCount * 7 + 31) & ~31) / 8;
        // Rows are padded to 32 bits. At 24 bits a 7-pixel row is 168 bits, rounded up to 192,
        // giving 24 bytes; at 8 bits it is 56 bits rounded to 64, giving 8 bytes.
        EXPECT_EQ(s->pitch, pitch);
        EXPECT_EQ(s->rowStep, -pitch);
        // Row y=0 is the last of the 5 stored rows, 4 pitches above bmBits, and each next row lies
        // one pitch lower in memory.
        EXPECT_EQ(s->rowBase, static_cast<uint8_t*>(section.dsBm.bmBits) + 4 * pitch);
    }
}

// At each depth, pixels written by the library must read the same through GDI, and a GDI fill must
// read back through the library.
TEST_F(DIBSurfaceTest, LibraryAndGdiSeeTheSamePixels) {
    for (int depth : kDepths) {
        auto s = Make(depth, 6, 4);
        ASSERT_NE(s, nullptr);
        // Library drawing, read by GDI.
        const uint32_t colours[] = {0x0000F8, 0x00F800, 0xF80000, 0x808080};
        // Channels of 0xF8 keep only their top five bits set, so they survive 5-bit channels.
        // Indexing colours by (x+y)%4 makes neighbouring pixels differ.
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 6; ++x) ASSERT_EQ(s->SetPixel(x, y, colours[(x + y) % 4]), 1);
        const std::vector<uint32_t> seen = ReadBitmap(SectionOf(s.get()), 6, 4);
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 6; ++x) {
                uint32_t mine = 0;
                ASSERT_EQ(s->GetPixel(x, y, &mine), 1);
                // GDI's reading is masked with StoredBits(depth) and compared with the library's
                // own reading converted to GDI order.
                EXPECT_EQ(seen[size_t(y) * 6 + x] & StoredBits(depth), AsGdi(mine)) << depth << " " << x << "," << y;
            }
        // GDI drawing, read by the library.
        uint32_t outside = 0;
        // Pixel (0,0) lies outside the fill, so its value is recorded before GDI draws.
        ASSERT_EQ(s->GetPixel(0, 0, &outside), 1);
        HDC dc = static_cast<HDC>(s->GetDC());
        ASSERT_NE(dc, nullptr);
        HBRUSH brush = CreateSolidBrush(RGB(0xF8, 0, 0));
        // FillRect leaves out the right and bottom edges, so it paints (1,1) to (2,2): (2,2) is
        // inside and (0,0) outside.
        RECT area = {1, 1, 3, 3};
        FillRect(dc, &area, brush);
        DeleteObject(brush);
        // GdiFlush makes batched GDI drawing reach the section bits before the library reads
        // memory directly.
        GdiFlush();
        s->ReleaseDC(dc);
        uint32_t c = 0;
        ASSERT_EQ(s->GetPixel(2, 2, &c), 1);
        // At 8 bits the stored value depends on the colour table, so only agreement with GDI is
        // checked there.
        if (depth != 8) EXPECT_EQ(c, 0x0000F8u) << depth;
        EXPECT_EQ(AsGdi(c), ReadBitmap(SectionOf(s.get()), 6, 4)[2 * 6 + 2] & StoredBits(depth)) << depth;
        ASSERT_EQ(s->GetPixel(0, 0, &c), 1);
        EXPECT_EQ(c, outside) << "outside the fill untouched";
    }
}

TEST_F(DIBSurfaceTest, OneMemoryDCUntilOneRelease) {
    auto s = Make(32, 4, 4);
    ASSERT_NE(s, nullptr);
    // The count already includes this surface's section, so the kept DC shows as held+1 and
    // freeing the surface as held-1.
    const int held = LiveDibGdiObjects();
    HDC first = static_cast<HDC>(s->GetDC());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetCurrentObject(first, OBJ_BITMAP), SectionOf(s.get()));
    EXPECT_EQ(s->GetDC(), first) << "no count: the same DC";
    // What a caller leaves on the DC does not reach the next one to take it.
    HFONT font = CreateFontA(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    // The font, text colour, background mode, clip and window origin left by this caller must all
    // be back at their defaults on the next GetDC.
    HGDIOBJ defaultFont = SelectObject(first, font);
    SetTextColor(first, RGB(1, 2, 3));
    SetBkMode(first, TRANSPARENT);
    IntersectClipRect(first, 1, 1, 2, 2);
    SetWindowOrgEx(first, 7, 7, nullptr);
    s->ReleaseDC(first);
    s->ReleaseDC(first);  // one release ended both GetDCs: harmless
    EXPECT_EQ(LiveDibGdiObjects(), held + 1) << "the memory DC is kept for the next GetDC";

    HDC again = static_cast<HDC>(s->GetDC());
    ASSERT_EQ(again, first);
    EXPECT_EQ(GetCurrentObject(again, OBJ_BITMAP), SectionOf(s.get()));
    EXPECT_EQ(GetCurrentObject(again, OBJ_FONT), defaultFont);
    EXPECT_EQ(GetTextColor(again), RGB(0, 0, 0));
    EXPECT_EQ(GetBkMode(again), OPAQUE);
    RECT clip = {};
    EXPECT_EQ(GetClipBox(again, &clip), SIMPLEREGION);
    // A full 4-pixel-wide clip box shows the 1x1 IntersectClipRect clip was dropped.
    EXPECT_EQ(clip.right - clip.left, 4) << "whole surface, no clip left over";
    POINT origin = {};
    ASSERT_TRUE(GetWindowOrgEx(again, &origin));
    EXPECT_EQ(origin.x, 0);
    s->ReleaseDC(again);
    DeleteObject(font);
    s.reset();
    // Going from held+1 to held-1 means destroying the surface freed both the kept DC and the
    // section.
    EXPECT_EQ(LiveDibGdiObjects(), held - 1) << "deleting the surface frees the DC and the section";

    // The kept-DC class hands out its one DC and ignores releases.
    auto kept = Make(32, 4, 4, kPlaceKeptDC);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetKind(), 4);
    HDC keptDC = static_cast<HDC>(kept->GetDC());
    ASSERT_NE(keptDC, nullptr);
    kept->ReleaseDC(keptDC);
    // Releasing the DC does not delete it: the handle is still a live memory DC.
    EXPECT_EQ(GetObjectType(keptDC), static_cast<DWORD>(OBJ_MEMDC));
    EXPECT_EQ(kept->GetDC(), keptDC);
}

// At 8 bits GDI draws through the section's colour table: a palette set
// while the surface's memory DC is kept between uses must reach it.
TEST_F(DIBSurfaceTest, PaletteSetBetweenUsesReachesTheKeptDC) {
    auto s = Make(8, 4, 4);
    ASSERT_NE(s, nullptr);
    // Taking and releasing the DC once makes the memory DC exist before the palette changes.
    s->ReleaseDC(s->GetDC());  // the DC now exists and is kept
    // 256 grey entries, with entry 5 made distinct so that GDI matching RGB(10,20,200) has to pick
    // index 5.
    LogPalette256 greys = {0x300, 256, {}};
    for (int i = 0; i < 256; ++i) greys.entries[i] = {uint8_t(i), uint8_t(i), uint8_t(i), 0};
    greys.entries[5] = {10, 20, 200, 0};
    ASSERT_EQ(s->SetPaletteEntries(&greys, 0), 1);
    HDC dc = static_cast<HDC>(s->GetDC());
    ASSERT_NE(dc, nullptr);
    RGBQUAD entry = {};
    // Reads the colour table through the DC that was already kept, so it shows whether
    // SetPaletteEntries reached that DC.
    ASSERT_EQ(GetDIBColorTable(dc, 5, 1, &entry), 1u);
    EXPECT_EQ(entry.rgbRed, 10);
    EXPECT_EQ(entry.rgbBlue, 200);
    SetPixelV(dc, 1, 1, RGB(10, 20, 200));
    s->ReleaseDC(dc);
    // ReadBitmap answers 0x00RRGGBB, so red 10, green 20, blue 200 is 0x0A14C8.
    EXPECT_EQ(ReadBitmap(SectionOf(s.get()), 4, 4)[1 * 4 + 1], 0x0A14C8u) << "GDI matched the new entry";
}

// A kept-DC surface applies a new origin to its DC at once, while a plain DIB applies it only at
// the next GetDC.
TEST_F(DIBSurfaceTest, OriginReachesTheDC) {
    auto kept = Make(32, 8, 8, kPlaceKeptDC);
    auto plain = Make(32, 8, 8);
    ASSERT_TRUE(kept && plain);
    POINT p = {};
    kept->SetOrigin(3, -2);
    ASSERT_TRUE(GetWindowOrgEx(static_cast<HDC>(kept->GetDC()), &p));
    EXPECT_EQ(p.x, 3);
    EXPECT_EQ(p.y, -2) << "at once on the kept DC";
    // GetOrigin packs y in the high 16 bits and x in the low 16: -2 becomes 0xFFFE and 3 becomes
    // 0x0003.
    EXPECT_EQ(kept->GetOrigin(), 0xFFFE0003u);

    HDC dc = static_cast<HDC>(plain->GetDC());
    plain->SetOrigin(5, 6);
    ASSERT_TRUE(GetWindowOrgEx(dc, &p));
    EXPECT_EQ(p.x, 0) << "a DC already made keeps its origin";
    plain->ReleaseDC(dc);
    dc = static_cast<HDC>(plain->GetDC());
    ASSERT_TRUE(GetWindowOrgEx(dc, &p));
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, 6) << "at the next GetDC";
    plain->ReleaseDC(dc);
}

// Blit mode 7 with SRCINVERT must XOR the source into the destination at depths 16, 24 and 32.
TEST_F(DIBSurfaceTest, ModeSevenUsesTheRasterOperation) {
    for (int depth : {16, 24, 32}) {
        auto src = Make(depth, 4, 3);
        auto dst = Make(depth, 4, 3);
        ASSERT_TRUE(src && dst);
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 4; ++x) {
                // Shifts 0xF8 into byte 0, 1 or 2 by (x+y)%3, so each source pixel sets a single
                // channel.
                src->SetPixel(x, y, 0x0000F8u << (8 * ((x + y) % 3)));
                dst->SetPixel(x, y, 0x00F8F8u);
            }
        // The expected values come from pixels read back, so at 16 bits both operands are already
        // as stored.
        std::vector<uint32_t> expected;
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 4; ++x) {
                uint32_t a = 0, b = 0;
                src->GetPixel(x, y, &a);
                dst->GetPixel(x, y, &b);
                expected.push_back(a ^ b);
            }
        ASSERT_NE(src->Blit(dst.get(), 0, 0, 0, 0, 4, 3, 0, 7, SRCINVERT, 0), 0) << depth;
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 4; ++x) {
                uint32_t c = 0;
                dst->GetPixel(x, y, &c);
                EXPECT_EQ(c, expected[size_t(y) * 4 + x]) << depth << " " << x << "," << y;
            }
        // Onto itself: its DC taken twice and released twice.
        ASSERT_NE(dst->Blit(dst.get(), 1, 0, 0, 0, 2, 3, 0, 7, SRCCOPY, 0), 0);
        // The overlapping copy shifts the surface by one column, so pixels (0,1) and (1,1) must
        // match afterwards.
        uint32_t a = 0, b = 0;
        dst->GetPixel(0, 1, &a);
        dst->GetPixel(1, 1, &b);
        EXPECT_EQ(a, b) << depth;
    }
}

// A GDI copy borrows a plain DIB's kept memory DC without taking it through
// GetDC: the DC must still carry the surface's origin, and nothing a caller
// left on it between uses.
TEST_F(DIBSurfaceTest, GdiCopiesThroughTheKeptDCSeeTheOriginAndNoLeftovers) {
    // Copies the whole 4x3 area, corner to corner, with SRCCOPY through mode 7.
    const auto copyAll = [](CSurfaceImpl* from, CSurfaceImpl* to) {
        return from->Blit(to, 0, 0, 0, 0, 4, 3, 0, 7, SRCCOPY, 0);
    };
    const auto pixels = [](CSurfaceImpl* s) {
        std::vector<uint32_t> all;
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 4; ++x) {
                uint32_t c = 0;
                s->GetPixel(x, y, &c);
                // Only the low 24 bits are compared, leaving out the top byte of the 32-bit
                // pixels.
                all.push_back(c & 0xFFFFFF);
            }
        return all;
    };
    // Each pixel gets base plus 16 times its index, so a shifted or clipped copy shows as a
    // mismatch.
    const auto fill = [](CSurfaceImpl* s, uint32_t base) {
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 4; ++x) s->SetPixel(x, y, base + uint32_t(16 * (4 * y + x)));
    };

    // An origin set after the DC was made: the copy reads the pixels it names.
    auto src = Make(32, 4, 3);
    auto dst = Make(32, 4, 3);
    ASSERT_TRUE(src && dst);
    fill(src.get(), 0x102030);
    // The kept DC is made before SetOrigin, so the copy below borrows a DC that was made under the
    // old origin.
    src->ReleaseDC(src->GetDC());
    src->SetOrigin(2, 1);
    ASSERT_NE(copyAll(src.get(), dst.get()), 0);
    EXPECT_EQ(pixels(dst.get()), pixels(src.get())) << "origin";

    // A caller's clip left on the destination's DC is gone by the next copy.
    fill(dst.get(), 0);
    HDC dc = static_cast<HDC>(dst->GetDC());
    ASSERT_NE(dc, nullptr);
    // A one-pixel clip is left on the DC. If it survived, only (0,0) would be copied, and the rest
    // would keep the values written by fill(dst, 0).
    IntersectClipRect(dc, 0, 0, 1, 1);
    dst->ReleaseDC(dc);
    ASSERT_NE(copyAll(src.get(), dst.get()), 0);
    EXPECT_EQ(pixels(dst.get()), pixels(src.get())) << "no clip left over";
}

// Zero, negative and oversized sizes must make MakeInstance answer null. CSurface::Create must
// fail on an oversized request and report kSurfaceNoImpl.
TEST_F(DIBSurfaceTest, RefusedSizesMakeNoSection) {
    CSurfaceImpl* prototype = Prototype(32, kPlaceDIB);
    ASSERT_NE(prototype, nullptr);
    // The last two sizes have byte counts that do not fit in 32 bits: 0x7FFFFFFF by 2 and 65536 by
    // 65536, at four bytes per pixel.
    for (auto size : {std::pair<int32_t, int32_t>{0, 5}, {5, -1}, {-3, -3}, {0x7FFFFFFF, 2}, {65536, 65536}})
        EXPECT_EQ(prototype->MakeInstance(size.first, size.second), nullptr) << size.first << "x" << size.second;
    const CSurface* holder = nullptr;
    SelectPixelFormat(&holder, 32, kPlaceDIB, 0);
    CSurface front;
    EXPECT_FALSE(front.Create(100000, 100000, holder));
    EXPECT_EQ(front.GetStatus(), kSurfaceNoImpl);
}

// A prototype initialised by hand at 8 bits with a null palette makes instances with no palette
// that still get an 8-bit section.
TEST_F(DIBSurfaceTest, EightBitsWithoutPaletteUsesIndices) {
    CDIBSurface prototype;
    ASSERT_EQ(prototype.Init(8), 1);
    ASSERT_EQ(prototype.SetPalette(nullptr, 0), 1);
    std::unique_ptr<CSurfaceImpl> s(prototype.MakeInstance(4, 4));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetPalette(), nullptr);
    DIBSECTION section = {};
    ASSERT_EQ(GetObjectA(SectionOf(s.get()), sizeof section, &section), int(sizeof section));
    EXPECT_EQ(section.dsBmih.biBitCount, 8);
}

namespace {

// Copies each record into the vector passed as context.
int CountModes(const DisplayModeRecord* mode, void* context) {
    auto* seen = static_cast<std::vector<DisplayModeRecord>*>(context);
    seen->push_back(*mode);
    return 0;  // stop at once
}

}  // namespace

// Covers enumerating modes, refusing a mode, taking the current mode twice, and a second surface
// restoring the saved window state.
TEST_F(DIBSurfaceTest, DisplayModesOnTheSingleScreenMode) {
    auto s = Make(32, 4, 4);
    ASSERT_NE(s, nullptr);
    std::vector<DisplayModeRecord> seen;
    s->EnumDisplayModes(CountModes, &seen);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_GT(seen[0].width, 0);

    DEVMODEA current = {};
    current.dmSize = sizeof current;
    ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &current));
    HWND window = CreateWindowExA(0, "STATIC", "mode", WS_OVERLAPPEDWINDOW, 10, 20, 200, 100, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    RECT before = {};
    GetWindowRect(window, &before);
    // The rect and style are recorded so the refusal and the restore can be compared against them.
    const LONG_PTR styleBefore = GetWindowLongPtrA(window, GWL_STYLE);

    // A mode the screen does not have is refused; the window stays as it was.
    EXPECT_EQ(s->SetDisplayMode(window, 123, 77, 32), 0);
    RECT r = {};
    GetWindowRect(window, &r);
    EXPECT_TRUE(EqualRect(&r, &before));
    EXPECT_EQ(GetWindowLongPtrA(window, GWL_STYLE), styleBefore);

    // The current mode is taken; twice keeps the first saved state.
    const int w = static_cast<int>(current.dmPelsWidth), h = static_cast<int>(current.dmPelsHeight);
    // Asks for the screen's current size and bit depth, read by EnumDisplaySettingsA above.
    ASSERT_EQ(s->SetDisplayMode(window, w, h, static_cast<int>(current.dmBitsPerPel)), 1);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE)) & ~DWORD(WS_VISIBLE), 0x86000000u)
        << "shown by SetWindowPos";
    GetWindowRect(window, &r);
    // Taking the mode must place the window from 0,0 to the mode's width and height.
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, w);
    EXPECT_EQ(r.bottom, h);
    // Taking the same mode again still succeeds; the restore below must bring back the first saved
    // rect, not the full-screen one.
    ASSERT_EQ(s->SetDisplayMode(window, w, h, static_cast<int>(current.dmBitsPerPel)), 1);

    // Another instance takes the state over and restores it.
    auto next = Make(32, 4, 4);
    ASSERT_NE(next, nullptr);
    // CopyDisplayState gives next the state s saved, so next can restore the window on its own.
    next->CopyDisplayState(s.get());
    next->RestoreDisplayMode(window);
    GetWindowRect(window, &r);
    EXPECT_TRUE(EqualRect(&r, &before));
    // WS_VISIBLE is left out of the comparison because taking the mode showed the window.
    EXPECT_EQ(GetWindowLongPtrA(window, GWL_STYLE) & ~LONG_PTR(WS_VISIBLE), styleBefore & ~LONG_PTR(WS_VISIBLE));
    DestroyWindow(window);
}

// Every GDI step of MakeInstance and GetDC made to fail once: the call
// answers null and holds no more GDI objects than before (counted by the
// seam: Wine's GetGuiResources answers 0).
TEST_F(DIBSurfaceTest, FailingGdiStepsReleaseWhatTheyMade) {
    // These are the GDI steps the seam can be told to fail.
    const DibStep steps[] = {kDibStepReferenceDC, kDibStepMemoryDC, kDibStepSection, kDibStepSelect};
    for (SurfacePlacement placement : {kPlaceDIB, kPlaceKeptDC}) {
        for (int depth : {8, 16, 32}) {
            const int before = LiveDibGdiObjects();
            for (DibStep step : steps) {
                FailDibStep(step);
                EXPECT_EQ(Make(depth, 5, 3, placement), nullptr) << placement << " " << depth << " " << step;
                EXPECT_EQ(LiveDibGdiObjects(), before) << placement << " " << depth << " " << step;
            }
            // kDibStepNone turns the seam off, so this Make must succeed.
            FailDibStep(kDibStepNone);
            auto made = Make(depth, 5, 3, placement);
            ASSERT_NE(made, nullptr);
            // After MakeInstance a plain DIB holds only its section, while the kept-DC placement
            // also holds its DC.
            EXPECT_EQ(LiveDibGdiObjects(), before + (placement == kPlaceKeptDC ? 2 : 1)) << "section, kept DC";
            made.reset();
            EXPECT_EQ(LiveDibGdiObjects(), before);
        }
    }
    auto s = Make(32, 5, 3);
    ASSERT_NE(s, nullptr);
    const int held = LiveDibGdiObjects();
    // GetDC is failed at the DC and selection steps only; the section already exists.
    for (DibStep step : {kDibStepReferenceDC, kDibStepMemoryDC, kDibStepSelect}) {
        FailDibStep(step);
        EXPECT_EQ(s->GetDC(), nullptr) << step;
        // A failed GetDC leaves no partial DC held.
        EXPECT_EQ(LiveDibGdiObjects(), held) << step;
    }
    void* dc = s->GetDC();
    ASSERT_NE(dc, nullptr);
    // A successful GetDC adds the memory DC, and the release below keeps it.
    EXPECT_EQ(LiveDibGdiObjects(), held + 1);
    s->ReleaseDC(dc);
    s->ReleaseDC(dc);  // a second release finds no DC taken
    EXPECT_EQ(LiveDibGdiObjects(), held + 1) << "kept for the next GetDC";
    EXPECT_EQ(s->GetDC(), dc);
    s->ReleaseDC(dc);
    s.reset();
    // Dropping to held-1 shows destruction freed both the kept DC and the section counted in held.
    EXPECT_EQ(LiveDibGdiObjects(), held - 1);
}
