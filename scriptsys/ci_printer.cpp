/*
 * Drives one print job through CPrintServices. InitDocument picks a context, either from a
 * Selector whose pages were chosen or from the default printer, and starts the document. From then
 * on, m_started gates every page member. GetPrinterSurface builds a CISurface the size of the
 * printable area once per document, and EndPage draws it onto the page before ending that page.
 * SendDocument and AbortDocument both end in EndDocument, which drops the context and the page.
 * PrintScreen and Print each produce a complete page of their own.
 */
#include "scriptsys/ci_printer.h"
#include "scriptsys/ci_printer_members.h"

#include "graphics2d/ci_surface.h"
#include "scriptsys/ci_selector.h"
#include "ui/ci_window.h"

#include <new>
#include <string>

CIPrinter::CIPrinter(CInterpretor* interpretor)
    : CIBaseClassImpl(interpretor, kClassPrinter, true),
      m_page(interpretor) {}

void CIPrinter::Destroy(int32_t) {
    // A job still running when the object is destroyed is aborted, not sent.
    if (m_started) m_context->Services()->AbortDocument(m_context->Get());
    m_started = false;
    // This drops only this object's share of the context; a Selector may still hold its own.
    m_context.reset();
    m_page.Clear();
    UnlinkFromClassList();
    delete this;
}

void CIPrinter::CallMember(int32_t memberId) {
    static const CDispatchEntry<CIPrinter> kHandlers[] = {
        TW_MEMBER(Printer, GetPrinterSurface),
        TW_MEMBER(Printer, NewPage),
        TW_MEMBER(Printer, EndPage),
        TW_MEMBER(Printer, InitDocument),
        TW_MEMBER(Printer, SendDocument),
        {kPrinterGetScreenDotPerInchX, &CIPrinter::ScreenDpi},
        {kPrinterGetScreenDotPerInchY, &CIPrinter::ScreenDpi},
        {kPrinterGetPrinterDotPerInchX, &CIPrinter::PrinterFact},
        {kPrinterGetPrinterDotPerInchY, &CIPrinter::PrinterFact},
        {kPrinterGetPrinterWidth, &CIPrinter::PrinterFact},
        {kPrinterGetPrinterHeight, &CIPrinter::PrinterFact},
        TW_MEMBER(Printer, AbortDocument),
        TW_MEMBER(Printer, PrintScreen),
        TW_MEMBER(Printer, Print),
    };
    DispatchMember(this, kHandlers, memberId);
}

// Sets an integer result and returns 0, so handlers can end with return Answer(value).
int32_t CIPrinter::Answer(int32_t value) {
    Result(m_interpretor)->SetInt(value);
    return 0;
}

// [Selector], [document name] in any order.
int32_t CIPrinter::InitDocument() {
    CInterpretor* in = m_interpretor;
    CISelector* selector = nullptr;
    const char* name = nullptr;
    // Every argument is scanned and omitted ones are skipped. A second Selector or a second name
    // raises, and other kinds are ignored. For example, InitDocument("Report", sel) acts the same
    // as InitDocument(sel, "Report").
    for (int32_t i = 0; i < GetArgCount(in); ++i) {
        if (IsArgDefault(in, i)) continue;
        const CValue* arg = GetArg(in, i);
        if (arg->IsObjectOfClass(kClassSelector)) {
            if (selector) RaiseError(in, kErrorBadArgument);
            selector = static_cast<CISelector*>(arg->GetObject());
        } else if (arg->GetTag() == CValue::kText) {
            if (name) RaiseError(in, kErrorBadArgument);
            name = arg->GetText() ? arg->GetText() : "";
        }
    }
    // This test comes after argument checking, so bad arguments still raise while a document runs,
    // but good ones leave the running document as it is.
    if (m_started) return 0;
    CSharedPrinterContext context;
    // The Selector's context is used only if its pages were chosen and it holds a context;
    // otherwise the default printer is asked for one.
    if (selector && selector->PagesChosen() && selector->PrinterContext()) {
        context = selector->PrinterContext();
    } else {
        CPrintServices& services = PrintServices();
        // When the default printer yields no handle, context stays empty and nothing starts.
        if (void* made = services.CreateDefaultPrinterContext())
            context = std::make_shared<CPrinterContext>(&services, made);
    }
    // Without a context, or with a job the platform refused, nothing starts.
    if (!context || !context->Services()->StartDocument(context->Get(), name)) return 0;
    m_context = context;
    m_started = true;
    return 0;
}

int32_t CIPrinter::GetPrinterSurface() {
    CInterpretor* in = m_interpretor;
    if (!m_started) return Answer(0);
    // The Surface is built only when m_page holds no object; EndDocument clears m_page, so each
    // document builds its own at that printer's size.
    if (m_page.GetTag() != CValue::kObject) {
        const CPrinterMetrics metrics = m_context->Services()->Metrics(m_context->Get());
        CISurface* page = new (std::nothrow) CISurface(in);
        if (!page) RaiseError(in, kErrorOutOfMemory);
        // If CreateBuffer raises, the new Surface is not yet held by m_page, so it is destroyed
        // here before the error propagates.
        try {
            page->CreateBuffer(metrics.width, metrics.height, 0, 0);
        } catch (const CIError&) {
            page->Destroy(0);
            throw;
        }
        m_page.SetObject(page, 1);
    }
    Result(in)->SetObject(m_page.GetObject(), 1);
    return 0;
}

int32_t CIPrinter::NewPage() {
    // NewPage only starts a platform page and does not touch m_page.
    if (m_started) m_context->Services()->StartPage(m_context->Get());
    return 0;
}

// The page Surface goes to the page 1:1.
int32_t CIPrinter::EndPage() {
    if (!m_started) return 0;
    CPrintServices* services = m_context->Services();
    if (m_page.GetTag() == CValue::kObject) {
        CSurface* picture = static_cast<CISurface*>(m_page.GetObject())->GetPicture();
        // Without a picture on the Surface, the page is ended with nothing drawn from it.
        if (picture)
            services->DrawImage(m_context->Get(), picture, 0, 0, picture->GetWidth(), picture->GetHeight());
    }
    services->EndPage(m_context->Get());
    return 0;
}

void CIPrinter::EndDocument(bool send) {
    if (!m_started) return;
    CPrintServices* services = m_context->Services();
    if (send)
        services->EndDocument(m_context->Get());
    else
        services->AbortDocument(m_context->Get());
    m_started = false;
    m_context.reset();
    m_page.Clear();
    CollectGarbage(m_interpretor);
}

int32_t CIPrinter::SendDocument() {
    EndDocument(true);
    return 0;
}

int32_t CIPrinter::AbortDocument() {
    EndDocument(false);
    return 0;
}

int32_t CIPrinter::ScreenDpi() {
    int32_t x = 0, y = 0;
    PrintServices().ScreenDpi(&x, &y);
    // One handler serves both members; the current member id picks the X or Y value.
    return Answer(GetCurrentMemberId(m_interpretor) == kPrinterGetScreenDotPerInchX ? x : y);
}

// The printer's resolution and printable size; 0 without a document.
int32_t CIPrinter::PrinterFact() {
    if (!m_started) return Answer(0);
    const CPrinterMetrics metrics = m_context->Services()->Metrics(m_context->Get());
    switch (GetCurrentMemberId(m_interpretor)) {
    case kPrinterGetPrinterDotPerInchX: return Answer(metrics.dpiX);
    case kPrinterGetPrinterDotPerInchY: return Answer(metrics.dpiY);
    case kPrinterGetPrinterWidth: return Answer(metrics.width);
    // GetPrinterHeight is the only other id routed to PrinterFact, so it lands in this default
    // case.
    default: return Answer(metrics.height);
    }
}

int32_t CIPrinter::PrintScreen() {
    if (!m_started) return 0;
    CPrintServices* services = m_context->Services();
    const CPrinterMetrics metrics = services->Metrics(m_context->Get());
    services->StartPage(m_context->Get());
    services->DrawScreen(m_context->Get(), metrics.width, metrics.height);
    services->EndPage(m_context->Get());
    return 0;
}

void CIPrinter::PrintImage(CSurface* image) {
    CPrintServices* services = m_context->Services();
    const CPrinterMetrics metrics = services->Metrics(m_context->Get());
    int32_t screenX = 0, screenY = 0;
    services->ScreenDpi(&screenX, &screenY);
    // If either screen resolution is not positive, both fall back to 96, which also keeps the
    // divisions below from dividing by zero.
    if (screenX <= 0 || screenY <= 0) screenX = screenY = 96;
    // For example, an 800-pixel-wide image with a printer at 600 dpi and a screen at 96 gives 800
    // * 600 / 96 = 5000 printer dots. The product is computed in 64 bits so it cannot overflow.
    const int32_t width = static_cast<int32_t>(int64_t(image->GetWidth()) * metrics.dpiX / screenX);
    const int32_t height = static_cast<int32_t>(int64_t(image->GetHeight()) * metrics.dpiY / screenY);
    services->StartPage(m_context->Get());
    services->DrawImage(m_context->Get(), image, 0, 0, width, height);
    services->EndPage(m_context->Get());
}

// A text, a Window or a Surface as one page; further arguments are ignored.
int32_t CIPrinter::Print() {
    CInterpretor* in = m_interpretor;
    // The argument is validated before m_started is tested, so a bad call raises even when no
    // document is running.
    if (GetArgCount(in) < 1 || IsArgDefault(in, 0)) RaiseError(in, kErrorBadArgument);
    const CValue* what = GetArg(in, 0);
    CSurface* image = nullptr;
    if (what->IsObjectOfClass(kClassSurface)) {
        image = static_cast<CISurface*>(what->GetObject())->GetPicture();
    } else if (what->IsObjectOfClass(kClassWindow)) {
        CISurface* surface = static_cast<CIWindow*>(what->GetObject())->GetAttachedSurface();
        // A Window with no attached Surface leaves image null, and then nothing is printed.
        image = surface ? surface->GetPicture() : nullptr;
    } else if (what->GetTag() != CValue::kText) {
        RaiseError(in, kErrorBadArgument);
    }
    if (!m_started) return 0;
    if (what->GetTag() == CValue::kText) {
        CPrintServices* services = m_context->Services();
        const CPrinterMetrics metrics = services->Metrics(m_context->Get());
        services->StartPage(m_context->Get());
        // The text is laid into a box the full size of the printable area, on its own page.
        services->DrawTextBox(m_context->Get(), what->GetText() ? what->GetText() : "", metrics.width, metrics.height);
        services->EndPage(m_context->Get());
    } else if (image) {
        PrintImage(image);
    }
    return 0;
}
