// The Printer class and the Selector's print dialog over recording print
// services: nothing starts without a printer, pages reach the job in order,
// and a printer context is deleted once, by whoever lets go of it last.
#include "graphics2d/ci_surface.h"
#include "scriptsys/ci_printer.h"
#include "scriptsys/ci_printer_members.h"
#include "scriptsys/ci_selector.h"
#include "scriptsys/ci_selector_members.h"
#include "scriptsys/print_services.h"
#include "tests/graphics2d/loaded_interpreter.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace {

// Contexts are small numbers; every call is logged with its context.
class CRecordingPrinter final : public CPrintServices {
public:
    // Saves the request so tests can check what the Selector asked for. A refusal returns false
    // and leaves the answer untouched. A confirmation hands out the next context number with a
    // fixed answer: pages 2 to 4, three copies, port "FILE:" and whatever flags the test put in
    // dialogFlags.
    bool RunPrintDialog(const CPrintDialogRequest& request, CPrintDialogAnswer* answer) override {
        lastRequest = request;
        if (!dialogConfirms) return false;
        answer->context = Context(nextContext++);
        answer->flags = dialogFlags;
        answer->fromPage = 2;
        answer->toPage = 4;
        answer->copies = 3;
        answer->port = "FILE:";
        return true;
    }
    // Each call uses up a context number, so the first context a test sees is 1 whether it came
    // from here or from the dialog.
    void* CreateDefaultPrinterContext() override { return hasDefault ? Context(nextContext++) : nullptr; }
    // Counts deletions per context number; tests then expect exactly 1 for each context, and
    // operator[] reads a missing number as 0.
    void DeleteContext(void* context) override { ++deleted[Number(context)]; }
    // The start is logged even when jobStarts makes the platform refuse the job, so a refused job
    // can still be matched to its context.
    bool StartDocument(void* context, const char* name) override {
        Log("start", context, name ? name : "(none)");
        return jobStarts;
    }
    bool StartPage(void* context) override { return Log("page", context); }
    bool EndPage(void* context) override { return Log("end page", context); }
    bool EndDocument(void* context) override { return Log("send", context); }
    bool AbortDocument(void* context) override { return Log("abort", context); }
    // Fields in order are dots per inch across and down, then page width and height; the Printer
    // members read them back as 300, 600, 120 and 80.
    CPrinterMetrics Metrics(void*) override { return {300, 600, 120, 80}; }
    // Together with the printer's 300 by 600 dpi these give ratios of 3 across and 3 down; they
    // account for the 10x4 image being logged at 30x12 in PagesOfADocumentOnTheDefaultPrinter.
    void ScreenDpi(int32_t* x, int32_t* y) override { *x = 100, *y = 200; }
    // Logs the source image size, its position and the size it is drawn at, so scaling shows up in
    // the log text.
    bool DrawImage(void* context, CSurface* image, int32_t x, int32_t y, int32_t w, int32_t h) override {
        return Log("image", context,
                   std::to_string(image->GetWidth()) + "x" + std::to_string(image->GetHeight()) + " at " +
                       std::to_string(x) + "," + std::to_string(y) + " to " + std::to_string(w) + "x" +
                       std::to_string(h));
    }
    bool DrawTextBox(void* context, const char* text, int32_t w, int32_t h) override {
        return Log("text", context, std::string(text) + " in " + std::to_string(w) + "x" + std::to_string(h));
    }
    bool DrawScreen(void* context, int32_t w, int32_t h) override {
        return Log("screen", context, std::to_string(w) + "x" + std::to_string(h));
    }

    // A context is only a number cast to a pointer and is never dereferenced; Number turns it back
    // so the log and the delete counts can use plain integers.
    static void* Context(int n) { return reinterpret_cast<void*>(static_cast<uintptr_t>(n)); }
    static int Number(void* context) { return static_cast<int>(reinterpret_cast<uintptr_t>(context)); }
    // Writes "what number" plus an optional detail; it always returns true, so every page and
    // drawing call reports success.
    bool Log(const char* what, void* context, const std::string& detail = "") {
        log.push_back(std::string(what) + " " + std::to_string(Number(context)) + (detail.empty() ? "" : " " + detail));
        return true;
    }

    // Switches that tests flip before a call: whether the dialog confirms, whether a default
    // printer exists, and whether the platform accepts a job.
    bool dialogConfirms = true, hasDefault = false, jobStarts = true;
    uint32_t dialogFlags = 0;
    int nextContext = 1;
    CPrintDialogRequest lastRequest;
    std::vector<std::string> log;
    std::map<int, int> deleted;
};

// Installs the recording printer as the print services for every test in this fixture.
class PrinterClassTest : public LoadedInterpreterTest {
protected:
    void SetUp() override {
        LoadedInterpreterTest::SetUp();
        SetPrintServices(&m_printer);
    }
    // Held values and interpreter objects are released while m_printer is still installed, so a
    // context deleted during that release is still counted and still reaches a live object.
    void TearDown() override {
        m_held.clear();
        m_interp.ReleaseAll();
        SetPrintServices(nullptr);
        LoadedInterpreterTest::TearDown();
    }
    // A new object held by a value, as a script variable would hold it.
    CIBaseClassImpl* NewObject(uint32_t classId) {
        // The CValue kept in m_held holds the object the way a script variable would. A deque is
        // used because emplace_back on it leaves the earlier held values in place.
        CIBaseClassImpl* object = New(classId);
        m_held.emplace_back(&m_interp);
        m_held.back().SetObject(object, 1);
        return object;
    }
    using Log = std::vector<std::string>;
    CRecordingPrinter m_printer;
    std::deque<CValue> m_held;
};

// With no default printer InitDocument starts nothing, and every member called after it leaves the
// recording log empty.
TEST_F(PrinterClassTest, WithoutAPrinterNothingStarts) {
    CIBaseClassImpl* printer = NewObject(kClassPrinter);
    Call(printer, kPrinterInitDocument, {"doc"});  // no default printer
    EXPECT_FALSE(static_cast<CIPrinter*>(printer)->IsDocumentStarted());
    EXPECT_EQ(Int(printer, kPrinterGetPrinterSurface), 0);
    for (int32_t member : {kPrinterNewPage, kPrinterEndPage, kPrinterPrintScreen, kPrinterSendDocument, kPrinterAbortDocument})
        Call(printer, member);
    Call(printer, kPrinterPrint, {"text"});
    EXPECT_EQ(Int(printer, kPrinterGetPrinterWidth), 0);
    EXPECT_TRUE(m_printer.log.empty());

    // A printer whose job the platform refuses starts nothing either, and its
    // context goes at once.
    m_printer.hasDefault = true;
    // A default printer now exists, so context 1 is created, but StartDocument refuses the job.
    m_printer.jobStarts = false;
    Call(printer, kPrinterInitDocument);
    EXPECT_FALSE(static_cast<CIPrinter*>(printer)->IsDocumentStarted());
    EXPECT_EQ(Int(printer, kPrinterGetPrinterSurface), 0);
    // Context 1 is the refused job's context; it is deleted right away rather than kept for a
    // later start.
    EXPECT_EQ(m_printer.deleted[1], 1);
}

// In the expected log, the NewPage/EndPage pair prints the printer surface as a full 120x80 page.
// Each Print and the PrintScreen after it then gets a page of its own, and SendDocument ends the
// job.
TEST_F(PrinterClassTest, PagesOfADocumentOnTheDefaultPrinter) {
    m_printer.hasDefault = true;
    CIBaseClassImpl* printer = NewObject(kClassPrinter);
    Call(printer, kPrinterInitDocument, {"report"});
    Call(printer, kPrinterInitDocument, {"again"});  // started already: nothing
    EXPECT_EQ(Int(printer, kPrinterGetPrinterDotPerInchX), 300);
    EXPECT_EQ(Int(printer, kPrinterGetPrinterDotPerInchY), 600);
    EXPECT_EQ(Int(printer, kPrinterGetPrinterWidth), 120);
    EXPECT_EQ(Int(printer, kPrinterGetPrinterHeight), 80);
    EXPECT_EQ(Int(printer, kPrinterGetScreenDotPerInchY), 200);
    CIBaseClassImpl* page = Call(printer, kPrinterGetPrinterSurface)->GetObject();
    ASSERT_NE(page, nullptr);
    // A second request returns the same surface object instead of making a new one.
    EXPECT_EQ(Call(printer, kPrinterGetPrinterSurface)->GetObject(), page);  // kept
    EXPECT_EQ(static_cast<CISurface*>(page)->GetPicture()->GetWidth(), 120);
    Call(printer, kPrinterNewPage);
    Call(printer, kPrinterEndPage);

    CISurface* image = static_cast<CISurface*>(NewObject(kClassSurface));
    image->CreateBuffer(10, 4, 32, 0);
    // The extra 7 and "ignored" arguments change nothing in the log. The 10x4 image is drawn at
    // 30x12, that is 10*300/100 and 4*600/200.
    Call(printer, kPrinterPrint, {image, 7, "ignored"});
    Call(printer, kPrinterPrint, {"a\tb"});
    Call(printer, kPrinterPrintScreen);
    Call(printer, kPrinterSendDocument);
    EXPECT_EQ(m_printer.log, (Log{"start 1 report", "page 1", "image 1 120x80 at 0,0 to 120x80", "end page 1",
                                   "page 1", "image 1 10x4 at 0,0 to 30x12", "end page 1", "page 1",
                                   "text 1 a\tb in 120x80", "end page 1", "page 1", "screen 1 120x80", "end page 1",
                                   "send 1"}));
    // Sending the document deletes its context once and drops the page surface, so the next
    // request answers 0.
    EXPECT_EQ(m_printer.deleted[1], 1);
    EXPECT_EQ(Int(printer, kPrinterGetPrinterSurface), 0);
}

// The dialog's context is shared by the Selector and the document; whichever lets go last deletes
// it.
TEST_F(PrinterClassTest, AContextFromASelectorIsDeletedOnceWhenBothLetGo) {
    CIBaseClassImpl* selector = NewObject(kClassSelector);
    CIBaseClassImpl* printer = NewObject(kClassPrinter);
    ASSERT_EQ(Int(selector, kSelectorPrintDialog), 1);
    Call(printer, kPrinterInitDocument, {selector, "doc"});
    ASSERT_TRUE(static_cast<CIPrinter*>(printer)->IsDocumentStarted());
    // A new dialog while the document runs: the old context waits for it.
    m_printer.dialogConfirms = false;
    // The refused dialog answers 0. Context 1 is not deleted yet because the running document
    // still uses it, and SendDocument deletes it.
    EXPECT_EQ(Int(selector, kSelectorPrintDialog), 0);
    EXPECT_EQ(m_printer.deleted[1], 0);
    Call(printer, kPrinterSendDocument);
    EXPECT_EQ(m_printer.deleted[1], 1);

    // The other order: the document ends first, the Selector keeps the
    // context until its next dialog or its release.
    m_printer.dialogConfirms = true;
    ASSERT_EQ(Int(selector, kSelectorPrintDialog), 1);
    // The Selector and the name are accepted in either order; this job runs on context 2.
    Call(printer, kPrinterInitDocument, {"doc", selector});
    Call(printer, kPrinterAbortDocument);
    EXPECT_EQ(m_printer.deleted[2], 0);
    // m_held's front is the Selector because it was created first in this test; clearing it and
    // collecting garbage releases the Selector and, with it, context 2.
    m_held.front().Clear();  // the Selector's only holder
    CollectGarbage(&m_interp);
    EXPECT_EQ(m_printer.deleted[2], 1);
    // Each context created in this test, 1 and 2, was deleted exactly once.
    for (const auto& entry : m_printer.deleted) EXPECT_EQ(entry.second, 1) << "context " << entry.first;
}

TEST_F(PrinterClassTest, PrintDialogPagesAndArguments) {
    CIBaseClassImpl* selector = NewObject(kClassSelector);
    EXPECT_EQ(Int(selector, kSelectorGetFromPage), 0);  // before any dialog
    EXPECT_EQ(Int(selector, kSelectorGetCopyCount), 0);
    // Without PAGENUMS in the answer the pages are the minimum and maximum.
    ASSERT_EQ(Int(selector, kSelectorPrintDialog, {CallArg::Omitted(), 1, 9, 0, 0, 0x4, 0x8}), 1);
    // The request carries minimum and maximum 1 with from and to 1 to 9, and the flags 0x4 and 0x8
    // or'ed into 0xC.
    EXPECT_EQ(m_printer.lastRequest.minimumPage, 1);
    EXPECT_EQ(m_printer.lastRequest.maximumPage, 1);
    EXPECT_EQ(m_printer.lastRequest.fromPage, 1);
    EXPECT_EQ(m_printer.lastRequest.toPage, 9);
    EXPECT_EQ(m_printer.lastRequest.flags, 0xCu);
    EXPECT_FALSE(m_printer.lastRequest.setup);
    EXPECT_EQ(Int(selector, kSelectorGetFromPage), 1);
    EXPECT_EQ(Int(selector, kSelectorGetToPage), 1);
    EXPECT_EQ(Int(selector, kSelectorGetCopyCount), 3);
    m_printer.dialogFlags = 0x2;  // PAGENUMS
    // With flag 0x2 in the answer, the Selector keeps the dialog's pages 2 to 4 instead of falling
    // back to the minimum and maximum.
    ASSERT_EQ(Int(selector, kSelectorPrintSetupDialog, {1, 5, 2, 6}), 1);
    EXPECT_TRUE(m_printer.lastRequest.setup);
    EXPECT_EQ(m_printer.lastRequest.minimumPage, 2);
    EXPECT_EQ(Int(selector, kSelectorGetFromPage), 2);
    EXPECT_EQ(Int(selector, kSelectorGetToPage), 4);
    EXPECT_EQ(m_printer.deleted[1], 1);  // the first dialog's context went with the second dialog
}

// Two Selectors, two names, a number or a Selector where text is expected all raise 14.
TEST_F(PrinterClassTest, BadInitDocumentAndPrintArguments) {
    CIBaseClassImpl* selector = NewObject(kClassSelector);
    CIBaseClassImpl* printer = NewObject(kClassPrinter);
    EXPECT_EQ(ErrorOf(printer, kPrinterInitDocument, {selector, selector}), 14);
    EXPECT_EQ(ErrorOf(printer, kPrinterInitDocument, {"a", "b"}), 14);
    EXPECT_EQ(ErrorOf(printer, kPrinterPrint, {5}), 14);
    EXPECT_EQ(ErrorOf(printer, kPrinterPrint, {selector}), 14);
    // Text with no started document expects -1, which is the same value the registry test's loop
    // keeps when nothing is thrown.
    EXPECT_EQ(ErrorOf(printer, kPrinterPrint, {"no document"}), -1);
}

}  // namespace
