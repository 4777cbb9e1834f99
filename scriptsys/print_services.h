#pragma once
// Print jobs and the print dialog, as the Selector and Printer classes need
// them. The platform's services are in use unless a test installs its own
// (SetPrintServices). The native build has no printer: its print dialog
// cancels and no printer context can be made.
//
// A printer context (an opaque device context) is shared by whoever uses it
// (the Selector whose dialog made it, a Printer whose document runs on it)
// and deleted once, by the services that made it, when the last user lets
// go.
#include <cstdint>
#include <memory>
#include <string>

class CSurface;

struct CPrintDialogRequest {
    void* owner = nullptr;
    bool setup = false;  // the setup form of the dialog
    int32_t fromPage = 0, toPage = 0, minimumPage = 1, maximumPage = 1;
    uint32_t flags = 0;
};

struct CPrintDialogAnswer {
    void* context = nullptr;  // the printer device context, owned by the answer's taker
    uint32_t flags = 0;
    int32_t fromPage = 0, toPage = 0, copies = 1;
    std::string port;  // the output port when printing to a file
};

struct CPrinterMetrics {
    int32_t dpiX = 0, dpiY = 0;
    int32_t width = 0, height = 0;  // printable area in device pixels
};

class CPrintServices {
public:
    virtual ~CPrintServices() = default;
    virtual bool RunPrintDialog(const CPrintDialogRequest& request, CPrintDialogAnswer* answer) = 0;
    // A context for the default printer of the platform profile; null when
    // there is none.
    virtual void* CreateDefaultPrinterContext() = 0;
    virtual void DeleteContext(void* context) = 0;
    // Each answers false when the platform refused.
    virtual bool StartDocument(void* context, const char* name) = 0;
    virtual bool StartPage(void* context) = 0;
    virtual bool EndPage(void* context) = 0;
    virtual bool EndDocument(void* context) = 0;
    virtual bool AbortDocument(void* context) = 0;
    virtual CPrinterMetrics Metrics(void* context) = 0;
    virtual void ScreenDpi(int32_t* x, int32_t* y) = 0;
    // The image stretched to the rectangle of the page.
    virtual bool DrawImage(void* context, CSurface* image, int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    // Text with word breaks and expanded tabs into the rectangle.
    virtual bool DrawTextBox(void* context, const char* text, int32_t width, int32_t height) = 0;
    // The screen's contents stretched to the rectangle.
    virtual bool DrawScreen(void* context, int32_t width, int32_t height) = 0;
};

CPrintServices& PrintServices();
// null restores the platform's.
void SetPrintServices(CPrintServices* services);
CPrintServices& PlatformPrintServices();

// A printer context in use; the services' DeleteContext runs when the last
// holder lets go.
class CPrinterContext {
public:
    CPrinterContext(CPrintServices* services, void* context) : m_services(services), m_context(context) {}
    ~CPrinterContext() {
        if (m_context) m_services->DeleteContext(m_context);
    }
    CPrinterContext(const CPrinterContext&) = delete;
    CPrinterContext& operator=(const CPrinterContext&) = delete;
    void* Get() const { return m_context; }
    CPrintServices* Services() const { return m_services; }

private:
    CPrintServices* m_services;
    void* m_context;
};
using CSharedPrinterContext = std::shared_ptr<CPrinterContext>;
