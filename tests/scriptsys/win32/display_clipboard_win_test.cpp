// The Display and Clipboard classes on Windows under Wine: the cursor as
// GetCursorPos and ShowCursor see it, a device-dependent bitmap put by plain
// Win32 calls, and (run by clipboard_peer.sh, which sets
// TW_CLIPBOARD_PEER) text exchanged with xclip on the same X display.
#include <windows.h>

#include "graphics2d/ci_surface.h"
#include "scriptsys/ci_clipboard_members.h"
#include "scriptsys/ci_display_members.h"
#include "tests/graphics2d/loaded_interpreter.h"
#include "tests/scriptsys/win32/helper_programs.h"

#include <cstdlib>
#include <string>

namespace {

class DisplayWinTest : public ScriptCallTest {
protected:
    CIBaseClassImpl* Display() { return m_interp.GetGlobalObject(CInterpretor::kGlobalDisplay); }
};

TEST_F(DisplayWinTest, SetScreenMousePosWithOneArgumentMovesOnlyX) {
    ASSERT_TRUE(SetCursorPos(30, 40));
    Call(Display(), kDisplaySetScreenMousePos, {100});
    POINT p = {};
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.y, 40);
    EXPECT_EQ(Call(Display(), kDisplayGetScreenXMouse)->GetInt(), 100);
    EXPECT_EQ(Call(Display(), kDisplayGetScreenYMouse)->GetInt(), 40);
}

TEST_F(DisplayWinTest, HideAndShowMoveTheDisplayCount) {
    Call(Display(), kDisplayHideMouseCursor);
    const int hidden = ShowCursor(TRUE);  // one step up from the count left
    ShowCursor(FALSE);
    EXPECT_LE(hidden, 0);
    Call(Display(), kDisplayShowMouseCursor);
    const int shown = ShowCursor(FALSE);
    ShowCursor(TRUE);
    EXPECT_GE(shown, -1);
}

class ClipboardWinTest : public LoadedInterpreterTest {
protected:
    void TearDown() override {
        m_interp.ReleaseAll();
        LoadedInterpreterTest::TearDown();
    }
};

TEST_F(ClipboardWinTest, ADeviceDependentBitmapIsConverted) {
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 6, 3);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(memory, bitmap);
    RECT all = {0, 0, 6, 3}, left = {0, 0, 2, 3};
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255)), red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(memory, &all, blue);
    FillRect(memory, &left, red);
    SelectObject(memory, old);
    DeleteObject(blue);
    DeleteObject(red);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    ASSERT_NE(SetClipboardData(CF_BITMAP, bitmap), nullptr);
    CloseClipboard();

    CIBaseClassImpl* clipboard = New(kClassClipboard);
    EXPECT_EQ(Int(clipboard, kClipboardHasImage), 1);
    CIBaseClassImpl* image = Call(clipboard, kClipboardGetImage)->GetObject();
    ASSERT_NE(image, nullptr);
    CSurface* picture = static_cast<CISurface*>(image)->GetPicture();
    ASSERT_EQ(picture->GetWidth(), 6);
    ASSERT_EQ(picture->GetHeight(), 3);
    uint32_t a = 0, b = 0;
    picture->PixelAt(0, 2, &a);
    picture->PixelAt(5, 0, &b);
    EXPECT_EQ(a & 0xFFFFFF, 0x0000FFu);  // COLORREF red
    EXPECT_EQ(b & 0xFFFFFF, 0xFF0000u);  // COLORREF blue
}

// The peer put "put by xclip" before this runs. Once the script has put its
// text this writes "put" into the folder TW_CLIPBOARD_PEER names; the peer
// then reads the clipboard, while this process still owns it, and writes
// "done" there.
TEST_F(ClipboardWinTest, PeerTextBothWays) {
    const char* folder = std::getenv("TW_CLIPBOARD_PEER");
    if (!folder) GTEST_SKIP() << "run by clipboard_peer.sh";
    CIBaseClassImpl* clipboard = New(kClassClipboard);
    EXPECT_EQ(Int(clipboard, kClipboardHasText), 1);
    EXPECT_EQ(Text(Call(clipboard, kClipboardGetText)), "put by xclip");
    Call(clipboard, kClipboardPutData, {"x"});
    const std::string put = std::string(folder) + "\\put";
    HANDLE marker = CreateFileA(put.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(marker, "put", 3, &written, nullptr);
    CloseHandle(marker);
    EXPECT_FALSE(WaitForFileText(std::string(folder) + "\\done", 20000).empty()) << "the peer did not read";
}

}  // namespace
