/*
 * Implements the printing services over GDI and the common print dialog. PlatformPrintServices
 * hands out one static CWindowsPrinting whose methods take a printer device context as an opaque
 * pointer. A caller gets a context from RunPrintDialog or CreateDefaultPrinterContext. It brackets
 * output with StartDocument, StartPage, EndPage and EndDocument, or AbortDocument. It draws with
 * DrawImage, DrawTextBox or DrawScreen and releases the context with DeleteContext. Images reach
 * the printer as packed DIBs, stretched by StretchPacked.
 */
#include "scriptsys/print_services.h"

#include "graphics2d/dib_format.h"
#include "graphics2d/surface.h"
#include "scriptsys/printer_profile.h"

#include <windows.h>
#include <commdlg.h>

#include <vector>

namespace {

// The image as a packed DIB stretched to the rectangle.
bool StretchPacked(HDC dc, const std::vector<uint8_t>& dib, int32_t x, int32_t y, int32_t w, int32_t h) {
    // A packed DIB is a BITMAPINFOHEADER, then an optional colour table, then the pixel bits.
    const auto* info = reinterpret_cast<const BITMAPINFO*>(dib.data());
    const BITMAPINFOHEADER& header = info->bmiHeader;
    // A negative height marks a top-down image; the source height for StretchDIBits is taken as
    // positive.
    const int sourceHeight = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    size_t table = 0;
    // With 8 bits or fewer, the table holds biClrUsed entries, or 2^bits when that is 0, of 4
    // bytes each. For example, 8 bits with biClrUsed 0 gives 1024 bytes. BI_BITFIELDS adds three
    // 4-byte masks.
    if (header.biBitCount <= 8)
        table = size_t(header.biClrUsed ? header.biClrUsed : (1u << header.biBitCount)) * 4;
    else if (header.biCompression == BI_BITFIELDS)
        table = 12;
    const uint8_t* bits = dib.data() + header.biSize + table;
    return StretchDIBits(dc, x, y, w, h, 0, 0, header.biWidth, sourceHeight, bits, info, DIB_RGB_COLORS, SRCCOPY) !=
           static_cast<int>(GDI_ERROR);
}

class CWindowsPrinting final : public CPrintServices {
public:
    bool RunPrintDialog(const CPrintDialogRequest& request, CPrintDialogAnswer* answer) override {
        PRINTDLGA dialog = {};
        dialog.lStructSize = sizeof dialog;
        dialog.hwndOwner = static_cast<HWND>(request.owner);
        // PD_RETURNDC makes the dialog create a device context for the chosen printer. It is
        // returned as answer->context and released through DeleteContext.
        dialog.Flags = request.flags | PD_RETURNDC | (request.setup ? PD_PRINTSETUP : 0);
        // Page numbers are truncated to WORD, so values above 65535 wrap.
        dialog.nFromPage = static_cast<WORD>(request.fromPage);
        dialog.nToPage = static_cast<WORD>(request.toPage);
        dialog.nMinPage = static_cast<WORD>(request.minimumPage);
        dialog.nMaxPage = static_cast<WORD>(request.maximumPage);
        dialog.nCopies = 1;
        const bool confirmed = PrintDlgA(&dialog) != FALSE;
        if (confirmed) {
            answer->context = dialog.hDC;
            answer->flags = dialog.Flags;
            answer->fromPage = dialog.nFromPage;
            answer->toPage = dialog.nToPage;
            answer->copies = dialog.nCopies;
            if (dialog.hDevNames) {
                if (const auto* names = static_cast<const DEVNAMES*>(GlobalLock(dialog.hDevNames))) {
                    // The port name is read at wOutputOffset while the block is locked, before the
                    // block is freed below.
                    answer->port = reinterpret_cast<const char*>(names) + names->wOutputOffset;
                    GlobalUnlock(dialog.hDevNames);
                }
            }
        }
        // The dialog allocates both blocks; they are freed whether or not the user confirmed.
        if (dialog.hDevMode) GlobalFree(dialog.hDevMode);
        if (dialog.hDevNames) GlobalFree(dialog.hDevNames);
        return confirmed;
    }

    void* CreateDefaultPrinterContext() override {
        char device[128] = {};
        // Reads the device entry of the [windows] section of the profile. An empty or unparsable
        // entry gives no context.
        GetProfileStringA("windows", "device", "", device, sizeof device);
        CPrinterName name;
        if (!ParsePrinterDevice(device, &name)) return nullptr;
        return CreateDCA(name.driver.c_str(), name.printer.c_str(), name.port.c_str(), nullptr);
    }

    void DeleteContext(void* context) override { DeleteDC(static_cast<HDC>(context)); }

    bool StartDocument(void* context, const char* name) override {
        DOCINFOA info = {};
        info.cbSize = sizeof info;
        info.lpszDocName = name;
        // StartDocA returns a positive job id on success.
        return StartDocA(static_cast<HDC>(context), &info) > 0;
    }
    bool StartPage(void* context) override { return ::StartPage(static_cast<HDC>(context)) > 0; }
    bool EndPage(void* context) override { return ::EndPage(static_cast<HDC>(context)) > 0; }
    bool EndDocument(void* context) override { return EndDoc(static_cast<HDC>(context)) > 0; }
    bool AbortDocument(void* context) override { return AbortDoc(static_cast<HDC>(context)) > 0; }

    // Resolution in dots per inch and printable area in device pixels.
    CPrinterMetrics Metrics(void* context) override {
        HDC dc = static_cast<HDC>(context);
        CPrinterMetrics metrics;
        metrics.dpiX = GetDeviceCaps(dc, LOGPIXELSX);
        metrics.dpiY = GetDeviceCaps(dc, LOGPIXELSY);
        metrics.width = GetDeviceCaps(dc, HORZRES);
        metrics.height = GetDeviceCaps(dc, VERTRES);
        return metrics;
    }

    void ScreenDpi(int32_t* x, int32_t* y) override {
        HDC screen = GetDC(nullptr);
        *x = GetDeviceCaps(screen, LOGPIXELSX);
        *y = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
    }

    bool DrawImage(void* context, CSurface* image, int32_t x, int32_t y, int32_t width, int32_t height) override {
        // The buffer is sized by GetImageSize and filled by GetBitmapInfo, then read by
        // StretchPacked as a packed DIB. A zero or negative size fails at once.
        const int32_t size = image->GetImageSize();
        if (size <= 0) return false;
        std::vector<uint8_t> dib(static_cast<size_t>(size));
        if (!image->GetBitmapInfo(reinterpret_cast<BitmapInfoHeader*>(dib.data()), nullptr, 0)) return false;
        return StretchPacked(static_cast<HDC>(context), dib, x, y, width, height);
    }

    bool DrawTextBox(void* context, const char* text, int32_t width, int32_t height) override {
        // Text is laid out from the context's origin and wrapped at `width`; -1 means the text is
        // null-terminated.
        RECT box = {0, 0, width, height};
        return DrawTextA(static_cast<HDC>(context), text, -1, &box, DT_WORDBREAK | DT_EXPANDTABS | DT_EDITCONTROL) != 0;
    }

    // The screen goes through a 32-bit DIB: printer contexts take bits, not
    // copies from another device.
    bool DrawScreen(void* context, int32_t width, int32_t height) override {
        HDC screen = GetDC(nullptr);
        const int sw = GetDeviceCaps(screen, HORZRES), sh = GetDeviceCaps(screen, VERTRES);
        // A 32-bit BI_RGB header needs no colour table, so the bits follow it directly. For
        // example, 1024 × 768 needs 3,145,728 bytes after the 40-byte header.
        std::vector<uint8_t> dib(sizeof(BITMAPINFOHEADER) + size_t(sw) * size_t(sh) * 4);
        auto* header = reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
        header->biSize = sizeof *header;
        header->biWidth = sw;
        // A negative height asks for top-down rows, so the first row is the top of the screen.
        header->biHeight = -sh;
        header->biPlanes = 1;
        header->biBitCount = 32;
        HDC memory = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, sw, sh);
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, sw, sh, screen, 0, 0, SRCCOPY);
        // The bitmap is deselected before GetDIBits reads it.
        SelectObject(memory, old);
        const int rows = GetDIBits(memory, bitmap, 0, sh, dib.data() + sizeof *header,
                                   reinterpret_cast<BITMAPINFO*>(dib.data()), DIB_RGB_COLORS);
        DeleteObject(bitmap);
        DeleteDC(memory);
        ReleaseDC(nullptr, screen);
        // Succeeds only when every row was copied and the stretch to the page origin worked.
        return rows == sh && StretchPacked(static_cast<HDC>(context), dib, 0, 0, width, height);
    }
};

}  // namespace

CPrintServices& PlatformPrintServices() {
    // One instance, constructed on first call and shared by all callers.
    static CWindowsPrinting services;
    return services;
}
