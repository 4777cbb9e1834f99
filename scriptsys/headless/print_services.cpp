/*
 * PlatformPrintServices returns one static object whose dialog, context, document, page and
 * drawing calls all report failure, and whose printer metrics are value-initialized. Only
 * ScreenDpi gives real numbers, 96 on both axes, so callers that scale to the screen still get a
 * resolution.
 */
#include "scriptsys/print_services.h"

namespace {

// No printer: the dialog cancels and no context can be made, so nothing
// below it is ever asked.
class CNoPrinter final : public CPrintServices {
public:
    bool RunPrintDialog(const CPrintDialogRequest&, CPrintDialogAnswer*) override { return false; }
    void* CreateDefaultPrinterContext() override { return nullptr; }
    void DeleteContext(void*) override {}
    bool StartDocument(void*, const char*) override { return false; }
    bool StartPage(void*) override { return false; }
    bool EndPage(void*) override { return false; }
    bool EndDocument(void*) override { return false; }
    bool AbortDocument(void*) override { return false; }
    CPrinterMetrics Metrics(void*) override { return {}; }
    void ScreenDpi(int32_t* x, int32_t* y) override { *x = *y = 96; }
    bool DrawImage(void*, CSurface*, int32_t, int32_t, int32_t, int32_t) override { return false; }
    bool DrawTextBox(void*, const char*, int32_t, int32_t) override { return false; }
    bool DrawScreen(void*, int32_t, int32_t) override { return false; }
};

}  // namespace

CPrintServices& PlatformPrintServices() {
    static CNoPrinter services;
    return services;
}
