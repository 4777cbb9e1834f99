// Edit fields and range controls against the real controls: what scripts
// cannot read (styles, line counts, positions and ranges through the
// controls' own messages) and the members' answers.
#include "runtime/interp/values/script_array.h"
#include "tests/graphics2d/loaded_interpreter.h"
#include "tests/support/script_event_poster.h"
#include "ui/ci_edit.h"
#include "ui/ci_edit_members.h"
#include "ui/ci_progress_bar_members.h"
#include "ui/ci_range_controls.h"
#include "ui/ci_scroll_bar_members.h"
#include "ui/ci_slider_members.h"
#include "ui/ci_spin_members.h"

#include <windows.h>
#include <commctrl.h>
#undef GetObject

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each test gets a loaded interpreter, the main window class and a 400 × 300 script window that is
// not kept but receives the controls. NewControl runs the redraw pass after each creation, so the
// real controls hold their deferred state.
class EditRangeWin : public LoadedInterpreterTest {
protected:
    void SetUp() override {
        LoadedInterpreterTest::SetUp();
        ASSERT_EQ(RegisterMainWindowClass(), 1);
        ASSERT_NE(New(kClassWindow, {400, 300, "controls"}), nullptr);
    }
    void TearDown() override {
        // Events posted by the controls, such as the slider's OnScroll, are dropped before the
        // base fixture ends.
        m_interp.ClearEvents();
        LoadedInterpreterTest::TearDown();
    }
    template <class T>
    T* NewControl(uint32_t classId, std::initializer_list<CallArg> args) {
        T* control = dynamic_cast<T*>(New(classId, args));
        m_interp.RefreshAll();
        return control;
    }
    // Talks to the native control directly, to read what no member exposes.
    static LRESULT SendTo(CIChildWindow* c, UINT m, WPARAM w = 0, LPARAM l = 0) {
        return SendMessageA(static_cast<HWND>(c->m_window), m, w, l);
    }
};

TEST_F(EditRangeWin, EditLinesSelectionAndNumbers) {
    auto* edit = NewControl<CIEdit>(kClassEdit, {10, 10, 200, 100, 0xAAD00000u});  // MULTILINE
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(GetWindowLongA(static_cast<HWND>(edit->m_window), GWL_STYLE) & ES_MULTILINE);
    Call(edit, kEditSetText, {"first\r\n\r\nthird line"});
    EXPECT_EQ(SendTo(edit, EM_GETLINECOUNT), 3);
    EXPECT_EQ(Int(edit, kEditGetLineCount), 3);
    EXPECT_EQ(Text(Call(edit, kEditGetLineContent, {2})), "third line");
    EXPECT_EQ(Text(Call(edit, kEditGetLineContent, {1})), "");
    EXPECT_EQ(Text(Call(edit, kEditGetLineContent)), "first");
    EXPECT_EQ(Int(edit, kEditGetLineLength, {2}), 10);
    EXPECT_EQ(Int(edit, kEditGetCharIndexFromLineIndex, {2}), 9);
    EXPECT_EQ(Int(edit, kEditGetLineIndexFromCharIndex, {10}), 2);
    Call(edit, kEditSetSelection, {9, 14});
    EXPECT_EQ(Text(Call(edit, kEditGetSelection)), "third");
    EXPECT_EQ(Int(edit, kEditGetStartSelection), 9);
    EXPECT_EQ(Int(edit, kEditGetEndSelection), 14);
    // With the selection still 9 to 14, "3rd" takes the place of "third".
    Call(edit, kEditReplaceSelection, {0, "3rd"});
    EXPECT_EQ(Text(Call(edit, kEditGetText)), "first\r\n\r\n3rd line");
    // "SetSelection"() removes the selection.
    Call(edit, kEditSetSelection);
    EXPECT_EQ(Text(Call(edit, kEditGetSelection)), "");
    Call(edit, kEditSetModified, {0});
    EXPECT_EQ(Int(edit, kEditIsModified), 0);
    Call(edit, kEditSetMaxSize, {40});
    EXPECT_EQ(Int(edit, kEditGetMaxSize), 40);
    Call(edit, kEditSetReadOnly);
    EXPECT_TRUE(GetWindowLongA(static_cast<HWND>(edit->m_window), GWL_STYLE) & ES_READONLY);
    Call(edit, kEditSetTabStops, {40, 80});
    // A single-line edit: GetInt reads the leading digits of "12abc" as 12.
    auto* single = NewControl<CIEdit>(kClassEdit, {"12abc"});
    EXPECT_EQ(Int(single, kEditGetInt), 12);
    EXPECT_EQ(Int(single, kEditGetLineCount), 1);
    Call(single, kEditSetText, {"-2.5"});
    EXPECT_DOUBLE_EQ(Call(single, kEditGetFloat)->GetDouble(), -2.5);
    // Only the multiline field asks for the Tab key.
    EXPECT_EQ(single->WantsTabKey(), 0);
    EXPECT_EQ(edit->WantsTabKey(), 1);
}

TEST_F(EditRangeWin, LineContentPastTheEndAndLongLines) {
    auto* edit = NewControl<CIEdit>(kClassEdit, {10, 10, 200, 100, 0xAAD00000u, 0xAAD00001u});
    // A line past the end: EM_LINEINDEX answers -1 and the text is "".
    Call(edit, kEditSetText, {"one"});
    EXPECT_EQ(Text(Call(edit, kEditGetLineContent, {5})), "");
    // A line longer than the 16-bit count: cut at 65535 characters, no
    // bytes beyond what the control copied.
    Call(edit, kEditSetMaxSize, {0x7FFFFFFF});
    const std::string longLine(70000, 'x');
    Call(edit, kEditSetText, {longLine.c_str()});
    const std::string got = Text(Call(edit, kEditGetLineContent, {0}));
    EXPECT_LE(got.size(), 65535u);
    // A result of nothing but 'x' shows that no bytes beyond what the control copied end up in the
    // string.
    EXPECT_EQ(got.find_first_not_of('x'), std::string::npos);
}

// A control whose selection reaches far past its text (answered by a
// subclass): the selected text ends with the text, and nothing past the
// text is read or allocated for.
WNDPROC g_editProc = nullptr;
// Answers EM_GETSEL alone, with start 2 and end 0x7FFFFFF0 both in the out-params and in the
// packed result. Every other message goes to the saved procedure, so the edit keeps working.
LRESULT CALLBACK SelectionPastTheEnd(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg != EM_GETSEL)
        return CallWindowProcA(g_editProc, hwnd, msg, wp, lp);
    if (wp != 0)
        *reinterpret_cast<DWORD*>(wp) = 2;
    if (lp != 0)
        *reinterpret_cast<DWORD*>(lp) = 0x7FFFFFF0;
    return MAKELRESULT(2, 0xFFFF);
}

TEST_F(EditRangeWin, SelectionPastTheEndOfTheText) {
    auto* edit = NewControl<CIEdit>(kClassEdit, {"abcdef"});
    ASSERT_NE(edit, nullptr);
    HWND hwnd = static_cast<HWND>(edit->m_window);
    g_editProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SelectionPastTheEnd)));
    // The selection runs from 2 to far past the end of "abcdef", yet the selected text stops at
    // the text's end: "cdef".
    EXPECT_EQ(Text(Call(edit, kEditGetSelection)), "cdef");
    // The original procedure is put back before the fixture destroys the control.
    SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_editProc));
}

TEST_F(EditRangeWin, ScrollBarAndSliderPositions) {
    auto* v = NewControl<CIScrollBar>(kClassScrollBar, {0xAAD00001u, 5, 6, 150});
    ASSERT_NE(v, nullptr);
    RECT r;
    GetWindowRect(static_cast<HWND>(v->m_window), &r);
    // A vertical bar keeps the asked length of 150 and takes the system scroll bar width.
    EXPECT_EQ(r.bottom - r.top, 150);
    EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_TRUE(GetWindowLongA(static_cast<HWND>(v->m_window), GWL_STYLE) & SBS_VERT);
    // Range arguments given high first come out ordered: minimum 10, maximum 200. The slider and
    // the progress bar below do the same with 100, 0.
    Call(v, kScrollBarSetRange, {200, 10});
    Call(v, kScrollBarSetPos, {500});
    EXPECT_EQ(Int(v, kScrollBarGetPos), 200);  // clamped by Windows
    SCROLLINFO si = {sizeof si, SIF_ALL};
    GetScrollInfo(static_cast<HWND>(v->m_window), SB_CTL, &si);
    EXPECT_EQ(si.nMin, 10);
    EXPECT_EQ(si.nMax, 200);

    auto* slider = NewControl<CISlider>(kClassSlider, {10, 100, 300, 40, 0xAAD00000u, 0xAAD00009u});  // AUTOTICKS, ENABLESELRANGE
    ASSERT_NE(slider, nullptr);
    Call(slider, kSliderSetRange, {100, 0});
    EXPECT_EQ(SendTo(slider, TBM_GETRANGEMIN), 0);
    EXPECT_EQ(SendTo(slider, TBM_GETRANGEMAX), 100);
    Call(slider, kSliderSetPos, {30});
    EXPECT_EQ(SendTo(slider, TBM_GETPOS), 30);
    Call(slider, kSliderSetPos);  // required argument: nothing
    EXPECT_EQ(Int(slider, kSliderGetPos), 30);
    Call(slider, kSliderSetTickFrequency, {25});
    // With a tick every 25 over 0 to 100 there are at least the two end ticks. The first is at 0
    // and the last at 100, and they lie at the channel's left and right edges.
    const int32_t n = Int(slider, kSliderGetNumTicks);
    EXPECT_GE(n, 2);
    EXPECT_EQ(Int(slider, kSliderGetTick, {0}), 0);
    EXPECT_EQ(Int(slider, kSliderGetTick, {n - 1}), 100);
    RECT channel;
    SendTo(slider, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
    EXPECT_EQ(Int(slider, kSliderGetTickPos, {0}), channel.left);
    EXPECT_EQ(Int(slider, kSliderGetTickPos, {n - 1}), channel.right);
    Call(slider, kSliderSetSelection, {60, 20});
    // SetSelection orders its ends too: 60, 20 gives start 20 and end 60.
    EXPECT_EQ(Int(slider, kSliderGetSelectionStart), 20);
    EXPECT_EQ(Int(slider, kSliderGetSelectionEnd), 60);
    Call(slider, kSliderSetPageSize, {7});
    EXPECT_EQ(Int(slider, kSliderGetPageSize), 7);
    // A key the control turns into WM_HSCROLL to its parent: "OnScroll" posted.
    CFunctionRecord slid{};
    slider->m_onScroll = &slid;
    m_interp.ClearEvents();
    // The trackbar moves one line right, from 30 to 31, and sends WM_HSCROLL to its parent, whose
    // procedure queues at least one OnScroll record.
    SendTo(slider, WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(Int(slider, kSliderGetPos), 31);
    EXPECT_GE(m_interp.CountEvents(), 1);
    m_interp.ClearEvents();
}

TEST_F(EditRangeWin, SpinWithItsBuddyAndProgressBar) {
    auto* edit = NewControl<CIEdit>(kClassEdit, {10, 10, 60, 24, "0"});
    // The edit given first becomes the spin's buddy.
    auto* spin = NewControl<CISpin>(kClassSpin, {edit, 70, 10, 20, 24});
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->m_buddy, edit);
    EXPECT_EQ(Call(spin, kSpinGetBuddy)->GetObject(), edit);
    Call(spin, kSpinSetRange, {50, -10});
    // The minimum is read back as a 16-bit unsigned value: -10 comes out as 65526.
    EXPECT_EQ(Int(spin, kSpinGetRangeMin), static_cast<int32_t>(static_cast<uint16_t>(-10)));
    EXPECT_EQ(Int(spin, kSpinGetRangeMax), 50);
    Call(spin, kSpinSetPos, {7});
    // Only the low word of UDM_GETPOS holds the position; setting 7 also writes "7" into the
    // buddy.
    EXPECT_EQ(SendTo(spin, UDM_GETPOS) & 0xFFFF, 7);
    EXPECT_EQ(Text(Call(edit, kEditGetText)), "7");
    // A buddy text that is no number: the error flag in the high word.
    Call(edit, kEditSetText, {"abc"});
    EXPECT_NE(static_cast<uint32_t>(Int(spin, kSpinGetPos)) >> 16, 0u);
    // The steps stay ordered by seconds.
    const int32_t before = Int(spin, kSpinGetNAccel);
    Call(spin, kSpinAddAccel, {5, 2});
    EXPECT_EQ(Int(spin, kSpinGetNAccel), before + 1);
    // The steps come as a flat array with one pair per step and the seconds at the even cells 0,
    // 2, 4 and so on.
    const CValue* steps = Call(spin, kSpinGetAccel);
    ASSERT_NE(steps->GetArray(), nullptr);
    std::vector<uint32_t> seconds;
    for (int32_t k = 0; k < before + 1; ++k)
        seconds.push_back(static_cast<uint32_t>(steps->GetArray()->GetCell(static_cast<uint32_t>(2 * k))->GetInt()));
    for (std::size_t k = 1; k < seconds.size(); ++k)
        EXPECT_LE(seconds[k - 1], seconds[k]);
    Call(spin, kSpinRemoveAccel, {0, 2});
    // RemoveAccel brings the count back to what it was before AddAccel.
    EXPECT_EQ(Int(spin, kSpinGetNAccel), before);

    auto* bar = NewControl<CIProgressBar>(kClassProgressBar, {10, 200, 200, 20});
    // With no arguments the range becomes -32767 to 32767.
    Call(bar, kProgressBarSetRange);
    PBRANGE range = {};
    SendTo(bar, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range));
    EXPECT_EQ(range.iLow, -32767);
    EXPECT_EQ(range.iHigh, 32767);
    Call(bar, kProgressBarSetRange, {100, 0});
    EXPECT_EQ(Int(bar, kProgressBarGetRangeMin), 0);
    EXPECT_EQ(Int(bar, kProgressBarGetRangeMax), 100);
    Call(bar, kProgressBarSetStep, {15});
    Call(bar, kProgressBarStepIt);
    Call(bar, kProgressBarDeltaPos, {5});
    // From 0, StepIt adds the step of 15 and DeltaPos adds 5, giving 20.
    EXPECT_EQ(SendTo(bar, PBM_GETPOS), 20);
    EXPECT_EQ(Int(bar, kProgressBarGetPos), 20);
}

// A scroll message sent to the window while the script waits, as Windows'
// modal scroll loop sends it: "OnScroll" runs inside it (the hook's tick),
// and its handler deletes the bar or the bar's whole window there.
struct ScrollProbe {
    // Title of the script window, looked up with FindWindowA.
    const char* title;
    // Set once the scroll message has gone out, so later ticks do nothing.
    bool sent = false;
    // Both are read right after SendMessageA returns, that is, after the script handler ran inside
    // it.
    bool barGoneInside = false;
    bool windowGoneInside = false;
};
ScrollProbe* g_probe = nullptr;

// On a timer tick, finds the script window by title and its first SCROLLBAR child, and waits for
// the next tick until both exist. It then stops the timer and sends WM_HSCROLL with SB_LINEDOWN
// and the bar's handle. The script's OnScroll handler runs before SendMessageA returns, and the
// probe records which windows that handler destroyed.
LRESULT CALLBACK ScrollSenderProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg != WM_TIMER || g_probe == nullptr || g_probe->sent)
        return DefWindowProcA(hwnd, msg, wp, lp);
    HWND parent = FindWindowA(nullptr, g_probe->title);
    HWND bar = parent != nullptr ? FindWindowExA(parent, nullptr, "SCROLLBAR", nullptr) : nullptr;
    if (bar == nullptr)
        return 0;  // not made yet: the next tick
    g_probe->sent = true;
    KillTimer(hwnd, wp);
    SendMessageA(parent, WM_HSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(bar));
    g_probe->barGoneInside = !IsWindow(bar);
    g_probe->windowGoneInside = !IsWindow(parent);
    return 0;
}

// The sender is a plain top-level window of its own class whose only job is to receive the timer
// ticks while the script waits.
TEST_F(EditRangeWin, ScrollHandlerDeletesItsBarOrWindowInsideTheScroll) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ScrollSenderProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "TwScrollSender";
    RegisterClassA(&wc);
    HWND sender = CreateWindowA("TwScrollSender", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance,
                                nullptr);
    ASSERT_NE(sender, nullptr);
    const struct {
        const char* title;
        const char* deletes;
        bool windowGoes;
    } kCases[] = {{"tw-scroll-bar-goes", "bar", false}, {"tw-scroll-window-goes", "w", true}};
    // Deleting the bar must leave the window standing; deleting w must take both.
    for (const auto& c : kCases) {
        ScrollProbe probe{c.title};
        g_probe = &probe;
        // Another window keeps the run going when the bar's window goes.
        const std::string source = std::string("keep = New Window(60, 60, \"keep\");\n") +
                                   "w = New Window(300, 200, \"" + c.title + "\");\n" +
                                   "s = New ScrollBar(w, 10, 10, 200, 20);\n"
                                   "seen = -1;\n"
                                   "s.OnScroll = Gone;\n"
                                   "Function Gone(bar, pos, code) {\n"
                                   "    seen = pos * 10 + code;\n"
                                   "    Delete " + c.deletes + ";\n"
                                   "}\n"
                                   "n = 0;\n"
                                   "While (seen == -1 && n < 300) {\n"
                                   "    Program.Wait(10);\n"
                                   "    n = n + 1;\n"
                                   "}\n"
                                   "If (seen != 11) FAIL();\n"
                                   "If (s != 0) FAIL();\n";
        // The timer starts just before the script, so its ticks arrive while Program.Wait loops.
        // The script fails unless, within 300 waits, the handler saw pos * 10 + code equal to 11
        // and s reads 0 after the deletion.
        SetTimer(sender, 1, 20, nullptr);
        EXPECT_EQ(RunScriptText(m_interp, "scroll", source), "") << c.title;
        // Stops the timer even when no tick sent the message.
        KillTimer(sender, 1);
        EXPECT_TRUE(probe.sent) << c.title;
        EXPECT_TRUE(probe.barGoneInside) << c.title;
        EXPECT_EQ(probe.windowGoneInside, c.windowGoes) << c.title;
        g_probe = nullptr;
    }
    DestroyWindow(sender);
}

}  // namespace
