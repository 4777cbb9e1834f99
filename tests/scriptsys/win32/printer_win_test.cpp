// The Printer and Selector classes on a printer of our own under Wine: the
// Wine PostScript driver with a small PPD of ours (Letter, 100 dpi, a
// printable area 8 x 10 inches from 0.25 inch left and 0.5 inch top), its
// port mapped to a file by Wine's spooler key. Run by print_peer.sh, which
// sets TW_PRINT_OUT (the file's Unix path) and checks the PostScript
// afterwards with ps2ascii and Ghostscript. Without that variable only the
// not-available path runs.
#include <windows.h>
#include <winspool.h>

#include "graphics2d/ci_surface.h"
#include "scriptsys/ci_printer.h"
#include "scriptsys/ci_printer_members.h"
#include "scriptsys/ci_selector_members.h"
#include "tests/graphics2d/loaded_interpreter.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <thread>

namespace {

// The port name serves twice: as the value name under Wine's spooler key, which holds the Unix
// output path, and as the printer's port. The "device" profile string joins the printer name,
// "winspool" and this port.
const char kPrinterName[] = "TW Test PS";
const char kPortName[] = "TWPS:";
const char kDriverName[] = "Wine PostScript Driver";
// ImageableArea "18 36 594 756" is in points (72 per inch) on the 612 x 792 Letter page. That
// gives a left margin of 18 pt (0.25 inch), a top margin of 792 - 756 = 36 pt (0.5 inch), a width
// of 576 pt (8 inch) and a height of 720 pt (10 inch). At the 100 dpi DefaultResolution this is
// the 800 x 1000 pixels the test expects.
const char kPpd[] =
    "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n*LanguageVersion: English\n"
    "*LanguageEncoding: ISOLatin1\n*PCFileName: \"TWTEST.PPD\"\n*Manufacturer: \"Test\"\n"
    "*Product: \"(Test PostScript)\"\n*ModelName: \"Test PostScript\"\n*ShortNickName: \"Test PostScript\"\n"
    "*NickName: \"Test PostScript\"\n*PSVersion: \"(3010.000) 0\"\n*LanguageLevel: \"3\"\n*ColorDevice: True\n"
    "*DefaultColorSpace: RGB\n*FileSystem: False\n*Throughput: \"1\"\n*TTRasterizer: Type42\n"
    "*DefaultResolution: 100dpi\n*OpenUI *PageSize/Media Size: PickOne\n*OrderDependency: 10 AnySetup *PageSize\n"
    "*DefaultPageSize: Letter\n*PageSize Letter/US Letter: \"<</PageSize[612 792]/ImageableArea null>>setpagedevice\"\n"
    "*CloseUI: *PageSize\n*OpenUI *PageRegion: PickOne\n*OrderDependency: 10 AnySetup *PageRegion\n"
    "*DefaultPageRegion: Letter\n"
    "*PageRegion Letter/US Letter: \"<</PageSize[612 792]/ImageableArea null>>setpagedevice\"\n"
    "*CloseUI: *PageRegion\n*DefaultImageableArea: Letter\n*ImageableArea Letter/US Letter: \"18 36 594 756\"\n"
    "*DefaultPaperDimension: Letter\n*PaperDimension Letter/US Letter: \"612 792\"\n*DefaultFont: Courier\n"
    "*Font Courier: Standard \"(002.004S)\" Standard ROM\n*Font Helvetica: Standard \"(001.006S)\" Standard ROM\n";

// Installs the printer, points its port at the file and makes it the
// default; the destructor takes all of it back.
class CTestPrinter {
public:
    explicit CTestPrinter(const char* unixPath) {
        HKEY key = nullptr;
        // Maps the port to the file path; the length passed includes the terminating zero, hence
        // strlen + 1.
        RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Wine\\Printing\\Spooler", &key);
        RegSetValueExA(key, kPortName, 0, REG_SZ, reinterpret_cast<const BYTE*>(unixPath), DWORD(std::strlen(unixPath) + 1));
        RegCloseKey(key);
        char folder[MAX_PATH] = {};
        DWORD needed = 0;
        // The PPD is written into the "3" subfolder of the driver directory, named after the
        // version-3 driver added below, whose pDataFile gives only the bare file name.
        GetPrinterDriverDirectoryA(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(folder), sizeof folder, &needed);
        std::string ppd = std::string(folder) + "\\3";
        CreateDirectoryA(ppd.c_str(), nullptr);
        ppd += "\\twtest.ppd";
        HANDLE file = CreateFileA(ppd.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        // sizeof kPpd - 1 leaves the array's terminating zero out of the file.
        WriteFile(file, kPpd, sizeof kPpd - 1, &written, nullptr);
        CloseHandle(file);
        DRIVER_INFO_3A driver = {};
        driver.cVersion = 3;
        driver.pName = const_cast<char*>(kDriverName);
        driver.pDriverPath = const_cast<char*>("wineps.drv");
        driver.pDataFile = const_cast<char*>("twtest.ppd");
        driver.pConfigFile = const_cast<char*>("wineps.drv");
        AddPrinterDriverA(nullptr, 3, reinterpret_cast<BYTE*>(&driver));
        PRINTER_INFO_2A info = {};
        info.pPrinterName = const_cast<char*>(kPrinterName);
        info.pPortName = const_cast<char*>(kPortName);
        info.pDriverName = const_cast<char*>(kDriverName);
        info.pPrintProcessor = const_cast<char*>("WinPrint");
        info.pDatatype = const_cast<char*>("RAW");
        info.Attributes = PRINTER_ATTRIBUTE_LOCAL;
        // A successful AddPrinterA returns an open handle that must be closed; a null result
        // closes nothing.
        if (HANDLE printer = AddPrinterA(nullptr, 2, reinterpret_cast<BYTE*>(&info))) ClosePrinter(printer);
        // The current default device is saved here so the destructor can put it back after the
        // test printer has been made the default.
        GetProfileStringA("windows", "device", "", m_previousDevice, sizeof m_previousDevice);
        WriteProfileStringA("windows", "device", (std::string(kPrinterName) + ",winspool," + kPortName).c_str());
    }
    ~CTestPrinter() {
        // An empty saved string passes null, which deletes the "device" entry rather than writing
        // an empty value.
        WriteProfileStringA("windows", "device", m_previousDevice[0] ? m_previousDevice : nullptr);
        HANDLE printer = nullptr;
        // DeletePrinter needs delete access, so the printer is opened with full access rights.
        PRINTER_DEFAULTSA access = {nullptr, nullptr, PRINTER_ALL_ACCESS};
        if (OpenPrinterA(const_cast<char*>(kPrinterName), &printer, &access)) {
            DeletePrinter(printer);
            ClosePrinter(printer);
        }
        HKEY key = nullptr;
        if (RegOpenKeyA(HKEY_CURRENT_USER, "Software\\Wine\\Printing\\Spooler", &key) == ERROR_SUCCESS) {
            // The port mapping is removed only after the printer that used it has been deleted.
            RegDeleteValueA(key, kPortName);
            RegCloseKey(key);
        }
    }

private:
    // Holds the "name,winspool,port"-style default from before the test; empty means there was
    // none.
    char m_previousDevice[256] = {};
};

// Confirms the next print dialog of this process (its OK button), as a
// person would; gives up after 10 s.
class CDialogConfirmer {
public:
    // The thread starts inside the initializer list. m_stop is declared before m_thread, so it is
    // already constructed when Run first reads it.
    CDialogConfirmer() : m_thread([this] { Run(); }) {}
    // Setting m_stop ends the polling early if no dialog appeared. The join keeps the thread from
    // outliving the object.
    ~CDialogConfirmer() {
        m_stop = true;
        m_thread.join();
    }

private:
    // EnumWindows callback: it stops at the first visible top-level window of this process with
    // the standard dialog class "#32770" and stores that window through the LPARAM pointer.
    static BOOL CALLBACK Find(HWND window, LPARAM found) {
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        char name[64] = {};
        GetClassNameA(window, name, sizeof name);
        if (pid == GetCurrentProcessId() && IsWindowVisible(window) && std::strcmp(name, "#32770") == 0) {
            *reinterpret_cast<HWND*>(found) = window;
            return FALSE;
        }
        return TRUE;
    }
    void Run() {
        // 500 rounds of 20 ms sleeps make the roughly 10 s limit, plus the time spent enumerating.
        for (int i = 0; i < 500 && !m_stop; ++i) {
            HWND dialog = nullptr;
            EnumWindows(&Find, reinterpret_cast<LPARAM>(&dialog));
            if (dialog) {
                // The pause lets the dialog finish appearing before OK arrives. PostMessage does
                // not wait for the dialog's thread to handle the message.
                Sleep(200);
                PostMessageA(dialog, WM_COMMAND, IDOK, 0);
                return;
            }
            Sleep(20);
        }
    }
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

class PrinterWinTest : public LoadedInterpreterTest {
protected:
    void TearDown() override {
        // The held CValues are dropped first, while the interpreter they refer to still exists,
        // then the interpreter releases the rest, then the base fixture tears down.
        m_held.clear();
        m_interp.ReleaseAll();
        LoadedInterpreterTest::TearDown();
    }
    // Keeps a CValue referring to the object for the rest of the test. A deque leaves earlier
    // elements at fixed addresses when new ones are appended.
    CIBaseClassImpl* Held(CIBaseClassImpl* object) {
        m_held.emplace_back(&m_interp);
        m_held.back().SetObject(object, 1);
        return object;
    }
    std::deque<CValue> m_held;
};

TEST_F(PrinterWinTest, WithoutAPrinterNothingStarts) {
    if (std::getenv("TW_PRINT_OUT")) GTEST_SKIP() << "a test printer is installed";
    // With no printer, InitDocument starts nothing and every later page, print and send call must
    // do nothing; the width reads 0.
    CIBaseClassImpl* printer = Held(New(kClassPrinter));
    Call(printer, kPrinterInitDocument, {"doc"});
    EXPECT_FALSE(static_cast<CIPrinter*>(printer)->IsDocumentStarted());
    EXPECT_EQ(Int(printer, kPrinterGetPrinterSurface), 0);
    Call(printer, kPrinterNewPage);
    Call(printer, kPrinterEndPage);
    Call(printer, kPrinterPrint, {"nothing"});
    Call(printer, kPrinterSendDocument);
    EXPECT_EQ(Int(printer, kPrinterGetPrinterWidth), 0);
    HDC screen = GetDC(nullptr);
    // Even without a printer, the screen resolution comes from the screen's device context.
    EXPECT_EQ(Int(printer, kPrinterGetScreenDotPerInchX), GetDeviceCaps(screen, LOGPIXELSX));
    ReleaseDC(nullptr, screen);
}

// Three pages reach the file: a page drawn on the page Surface, a text and a
// Surface; an aborted document before them leaves nothing.
TEST_F(PrinterWinTest, PostScriptPages) {
    const char* out = std::getenv("TW_PRINT_OUT");
    if (!out) GTEST_SKIP() << "run by print_peer.sh";
    // Installed and made the default for the whole test body; the destructor removes it at the end
    // of this scope.
    CTestPrinter installed(out);
    CIBaseClassImpl* printer = Held(New(kClassPrinter));

    Call(printer, kPrinterInitDocument, {"aborted"});
    ASSERT_TRUE(static_cast<CIPrinter*>(printer)->IsDocumentStarted());
    Call(printer, kPrinterNewPage);
    Call(printer, kPrinterPrint, {"never printed"});
    // Aborting after a page and a print must end the document with nothing sent to the file.
    Call(printer, kPrinterAbortDocument);
    EXPECT_FALSE(static_cast<CIPrinter*>(printer)->IsDocumentStarted());

    Call(printer, kPrinterInitDocument, {"tw pages"});
    ASSERT_TRUE(static_cast<CIPrinter*>(printer)->IsDocumentStarted());
    // 100 dpi comes from the PPD, and 800 x 1000 from its imageable area, as worked out at kPpd.
    EXPECT_EQ(Int(printer, kPrinterGetPrinterDotPerInchX), 100);
    EXPECT_EQ(Int(printer, kPrinterGetPrinterDotPerInchY), 100);
    EXPECT_EQ(Int(printer, kPrinterGetPrinterWidth), 800);
    EXPECT_EQ(Int(printer, kPrinterGetPrinterHeight), 1000);
    CIBaseClassImpl* page = Call(printer, kPrinterGetPrinterSurface)->GetObject();
    ASSERT_NE(page, nullptr);
    CSurface* picture = static_cast<CISurface*>(page)->GetPicture();
    ASSERT_EQ(picture->GetWidth(), 800);
    // The page Surface is drawn before NewPage, so this drawing becomes the first page.
    picture->Clear(0xFFFFFF);
    picture->FillRect(100, 200, 200, 100, 0);
    Call(printer, kPrinterNewPage);
    Call(printer, kPrinterEndPage);
    Call(printer, kPrinterPrint, {"Hello from Print"});
    CISurface* image = static_cast<CISurface*>(Held(New(kClassSurface)));
    image->CreateBuffer(96, 48, 32, 0);
    image->GetPicture()->Clear(0);
    Call(printer, kPrinterPrint, {image});
    Call(printer, kPrinterSendDocument);
    // After SendDocument no page Surface remains, so the member answers 0.
    EXPECT_EQ(Int(printer, kPrinterGetPrinterSurface), 0);

    // The print dialog on that printer, confirmed: a context, pages, copies.
    CIBaseClassImpl* selector = Held(New(kClassSelector));
    {
        // The confirmer is scoped to the blocking dialog call; its destructor joins the thread
        // before the results are read.
        CDialogConfirmer confirmer;
        // A result of 1 means the dialog was confirmed with OK.
        EXPECT_EQ(Int(selector, kSelectorPrintDialog, {2, 3, 1, 5}), 1);
    }
    EXPECT_EQ(Int(selector, kSelectorGetFromPage), 1);  // no PAGENUMS: the minimum and maximum
    EXPECT_EQ(Int(selector, kSelectorGetToPage), 5);
    EXPECT_EQ(Int(selector, kSelectorGetCopyCount), 1);
    // A document started from the dialog's choice reaches the same test printer, which the
    // 800-pixel width confirms. It is aborted so nothing more is written to the file.
    Call(printer, kPrinterInitDocument, {selector, "from the dialog"});
    EXPECT_TRUE(static_cast<CIPrinter*>(printer)->IsDocumentStarted());
    EXPECT_EQ(Int(printer, kPrinterGetPrinterWidth), 800);
    Call(printer, kPrinterAbortDocument);
}

}  // namespace
