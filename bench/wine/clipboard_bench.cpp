// Clipboard benchmark (Windows, run under Wine by
// bench/clipboard-under-wine.sh), one run: Clipboard.PutData of a 1024 x 768
// 32-bit Surface and Clipboard.GetImage of that bitmap back into a new
// Surface, each beside a plain GDI copy of the same size in the same program
// (GetDIBits of a bitmap into a CF_DIB block placed on the clipboard; the
// block taken back and set into a DIB section with SetDIBits). Prints ms of
// each and the ratios (ours / theirs).
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "../bench_timing.h"
#include "app/script_modules.h"
#include "graphics2d/ci_surface.h"
#include "graphics2d/surface_registry.h"
#include "runtime/classes/class_registry.h"
#include "runtime/interp/interpretor.h"
#include "scriptsys/ci_clipboard_members.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768;

CValue* CallMember(CInterpretor& in, CIBaseClassImpl* object, int32_t member, CIBaseClassImpl* argument) {
    in.SetArgCount(argument ? 1 : 0);
    if (argument) in.GetArg(0)->SetObject(argument, 1);
    in.Result()->Clear();
    in.m_currentMemberId = static_cast<uint16_t>(member);
    object->CallMember(member);
    return in.Result();
}

BITMAPINFOHEADER Header() {
    BITMAPINFOHEADER h = {};
    h.biSize = sizeof h;
    h.biWidth = kWidth;
    h.biHeight = -kHeight;
    h.biPlanes = 1;
    h.biBitCount = 32;
    return h;
}

}  // namespace

int main() {
    RegisterScriptModules();
    RegisterSurfaceClient();
    CInterpretor in;
    if (in.Load() != 1) return 1;
    in.PrepareRun(nullptr);
    CIBaseClassImpl* clipboard = in.CreateObject(kClassClipboard);
    auto* surface = static_cast<CISurface*>(in.CreateObject(kClassSurface));
    surface->CreateBuffer(kWidth, kHeight, 32, 0);
    surface->GetPicture()->FillRect(100, 100, 500, 300, 0x336699);
    // Held as script variables hold them, so that the collection after each
    // GetImage takes only the new Surface.
    CValue heldClipboard(&in), heldSurface(&in);
    heldClipboard.SetObject(clipboard, 1);
    heldSurface.SetObject(surface, 1);

    const double put = bench::BestMillisecondsPerCall([&] { CallMember(in, clipboard, kClipboardPutData, surface); }, 5);
    const double get = bench::BestMillisecondsPerCall([&] {
        CallMember(in, clipboard, kClipboardGetImage, nullptr)->Clear();
        in.CollectGarbage();
    }, 5);

    // The plain GDI copy: a bitmap's bits into a CF_DIB block, and back.
    HDC screen = GetDC(nullptr);
    BITMAPINFOHEADER header = Header();
    void* bits = nullptr;
    HBITMAP source = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits, nullptr, 0);
    HBITMAP target = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits, nullptr, 0);
    const size_t pixels = size_t(kWidth) * kHeight * 4;
    const double gdiPut = bench::BestMillisecondsPerCall([&] {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof header + pixels);
        auto* data = static_cast<uint8_t*>(GlobalLock(block));
        BITMAPINFOHEADER h = Header();
        std::memcpy(data, &h, sizeof h);
        GetDIBits(screen, source, 0, kHeight, data + sizeof h, reinterpret_cast<BITMAPINFO*>(data), DIB_RGB_COLORS);
        GlobalUnlock(block);
        OpenClipboard(nullptr);
        EmptyClipboard();
        SetClipboardData(CF_DIB, block);
        CloseClipboard();
    }, 5);
    const double gdiGet = bench::BestMillisecondsPerCall([&] {
        OpenClipboard(nullptr);
        HANDLE block = GetClipboardData(CF_DIB);
        auto* data = static_cast<uint8_t*>(GlobalLock(block));
        SetDIBits(screen, target, 0, kHeight, data + sizeof header, reinterpret_cast<BITMAPINFO*>(data), DIB_RGB_COLORS);
        GlobalUnlock(block);
        CloseClipboard();
    }, 5);
    DeleteObject(source);
    DeleteObject(target);
    ReleaseDC(nullptr, screen);

    std::printf("PutData 1024x768x32 Surface: %.2f ms; GDI bitmap to CF_DIB: %.2f ms (ours / GDI %.2f)\n", put, gdiPut,
                put / gdiPut);
    std::printf("GetImage 1024x768x32 bitmap: %.2f ms; CF_DIB to GDI DIB section: %.2f ms (ours / GDI %.2f)\n", get,
                gdiGet, get / gdiGet);
    heldClipboard.Clear();
    heldSurface.Clear();
    in.ReleaseAll();
    in.Unload();
    UnregisterSurfaceClient();
    return 0;
}
