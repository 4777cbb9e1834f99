// The pump over a real Windows message queue: filters see window messages
// before dispatch, a consumed message never reaches its window, key messages
// are translated, and the idle sleep wakes up for input.
#include "runtime/interp/events/message_filters.h"
#include "runtime/interp/events/message_pump.h"
#include "runtime/interp/events/os_clock.h"
#include "runtime/interp/events/os_message_pump.h"

#include <windows.h>

#include <gtest/gtest.h>
#include <vector>

namespace {

// Points at the fixture's vector only between SetUp and TearDown; null otherwise, so messages
// around window creation and destruction are not recorded.
std::vector<UINT>* g_received;

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // Records only the messages the tests post or cause, not the many system messages a window
    // gets.
    if (g_received != nullptr && (msg >= WM_USER || msg == WM_CHAR || msg == WM_KEYDOWN))
        g_received->push_back(msg);
    return DefWindowProcA(hwnd, msg, wp, lp);
}

class PumpWindow : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = RecordingProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "TwPumpTestWindow";
        // On later tests the class is already registered; the failed call is ignored and the
        // window still uses the class.
        RegisterClassA(&wc);
        window = CreateWindowA("TwPumpTestWindow", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                               wc.hInstance, nullptr);
        ASSERT_NE(window, nullptr);
        g_received = &received;
        // Drains the creation messages, then clears so each test starts with nothing received.
        Drain();
        received.clear();
    }
    void TearDown() override {
        // Unset before DestroyWindow so messages during destruction touch no vector.
        g_received = nullptr;
        DestroyWindow(window);
        Drain();
    }
    // Dispatches every waiting message, including those a pump left behind.
    static void Drain() {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&m);
    }

    HWND window = nullptr;
    std::vector<UINT> received;
};

class TestFilter : public CIBaseMessages {
public:
    TestFilter(CMessageFilters& list, UINT message, int32_t result) : CIBaseMessages(list), m_message(message), m_result(result) {}
    // Answers m_result for its one message and 0 for all others, so each filter sees only its own
    // message.
    int32_t Filter(const OsMessage& message) override {
        // The platform layer reads the message as the system's own record.
        const MSG* msg = reinterpret_cast<const MSG*>(&message);
        if (msg->message == m_message) {
            seen.push_back(msg->message);
            windows.push_back(msg->hwnd);
            return m_result;
        }
        return 0;
    }
    std::vector<UINT> seen;
    std::vector<HWND> windows;

private:
    UINT m_message;
    int32_t m_result;
};

TEST_F(PumpWindow, PostedMessageReachesFilterAndConsumedOneNeverItsWindow) {
    CMessageFilters filters;
    TestFilter consumer(filters, WM_USER + 1, CIBaseMessages::kConsumed);
    // Returns 1 rather than kConsumed: its message is seen and still dispatched.
    TestFilter watcher(filters, WM_USER + 2, 1);
    ASSERT_TRUE(PostMessageA(window, WM_USER + 1, 0, 0));
    ASSERT_TRUE(PostMessageA(window, WM_USER + 2, 0, 0));
    ASSERT_TRUE(PostMessageA(window, WM_USER + 3, 0, 0));
    // Speed 100, so the pump does not sleep when idle.
    PumpWaitingMessages(filters, 100);
    EXPECT_EQ(consumer.seen, std::vector<UINT>{WM_USER + 1});
    EXPECT_EQ(consumer.windows, std::vector<HWND>{window});
    EXPECT_EQ(watcher.seen, std::vector<UINT>{WM_USER + 2});
    // WM_USER + 1 was consumed and never reached the window; + 2 passed its filter, + 3 had none.
    EXPECT_EQ(received, (std::vector<UINT>{WM_USER + 2, WM_USER + 3}));
}

TEST_F(PumpWindow, KeyMessagesAreTranslatedUnlessConsumed) {
    CMessageFilters filters;
    PostMessageA(window, WM_KEYDOWN, 'A', 0x001E0001);
    PumpWaitingMessages(filters, 100);
    Drain();  // the translated character is posted behind the key
    EXPECT_EQ(received, (std::vector<UINT>{WM_KEYDOWN, WM_CHAR}));

    received.clear();
    TestFilter keys(filters, WM_KEYDOWN, CIBaseMessages::kConsumed);
    PostMessageA(window, WM_KEYDOWN, 'A', 0x001E0001);
    PumpWaitingMessages(filters, 100);
    Drain();
    // A consumed key message is neither dispatched nor translated into WM_CHAR.
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(keys.seen.size(), 1u);
}

TEST_F(PumpWindow, IdleSleepHappensBelowFullSpeedOnly) {
    CMessageFilters filters;
    uint32_t start = OsTimeMs();
    PumpWaitingMessages(filters, 0);
    uint32_t slept = OsTimeMs() - start;
    // Speed 0 with nothing waiting sleeps at least 40 ms; speed 50 below at least 15 ms.
    EXPECT_GE(slept, 40u);
    EXPECT_LT(slept, 1000u);

    start = OsTimeMs();
    PumpWaitingMessages(filters, 50);
    slept = OsTimeMs() - start;
    EXPECT_GE(slept, 15u);
    EXPECT_LT(slept, 1000u);

    start = OsTimeMs();
    for (int i = 0; i < 20; ++i) {
        PumpWaitingMessages(filters, 100);
        PumpWaitingMessages(filters, 250);  // above 100: never sleeps
    }
    // Forty pumps at speeds 100 and 250 take under 500 ms, so neither sleeps.
    EXPECT_LT(OsTimeMs() - start, 500u);

    // A message waiting before the pump is taken instead of sleeping.
    PostMessageA(window, WM_USER + 7, 0, 0);
    start = OsTimeMs();
    PumpWaitingMessages(filters, 0);
    EXPECT_LT(OsTimeMs() - start, 40u);
    EXPECT_EQ(received, std::vector<UINT>{WM_USER + 7});
}

TEST_F(PumpWindow, QuitEndsTheSingleStepButIsDroppedByThePump) {
    CMessageFilters filters;
    PostQuitMessage(0);
    PostMessageA(window, WM_USER + 9, 0, 0);
    // WM_QUIT is only taken when no other message waits, so the first step may take WM_USER + 9
    // and return false; the second then takes the quit and returns true.
    EXPECT_TRUE(PumpOneMessage(filters) || PumpOneMessage(filters));
    Drain();
    PostQuitMessage(0);
    PumpWaitingMessages(filters, 100);
    MSG m;
    // PumpWaitingMessages removed the quit and did not post it again.
    EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
}

}  // namespace
