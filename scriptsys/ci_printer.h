#pragma once
// CIPrinter: the script class "Printer", printing through a platform print
// job (scriptsys/print_services.h). A script starts a document (on the
// printer of a Selector's print dialog, or the default printer), draws each
// page on the page Surface the size of the printable area, ends pages, and
// sends or aborts the document.
//
// Nothing starts without a printer: with no context, or a job the platform
// refused, no document is started, GetPrinterSurface answers 0 and the page
// members do nothing. The printer context is shared with the Selector it
// came from and deleted once, when both have let go of it.
#include "runtime/classes/script_class.h"
#include "scriptsys/print_services.h"

class CSurface;

class CIPrinter : public CIBaseClassImpl {
public:
    explicit CIPrinter(CInterpretor* interpretor);

    void CallMember(int32_t memberId) override;
    void Destroy(int32_t releaseAll) override;

    bool IsDocumentStarted() const { return m_started; }

private:
    int32_t GetPrinterSurface();
    int32_t NewPage();
    int32_t EndPage();
    int32_t InitDocument();
    int32_t SendDocument();
    int32_t ScreenDpi();
    int32_t PrinterFact();
    int32_t AbortDocument();
    int32_t PrintScreen();
    int32_t Print();

    // Ends the job (sent or aborted), lets go of the context and the page
    // Surface, and collects what nothing refers to any more.
    void EndDocument(bool send);
    // The image as one page, scaled by the printer-to-screen resolution ratio
    // at the top left of the printable area.
    void PrintImage(CSurface* image);
    int32_t Answer(int32_t value);

    CValue m_page;  // the page Surface, made on first request
    bool m_started = false;
    CSharedPrinterContext m_context;
};
