// The clock word: a thread that counts the system timer's ticks while the
// word is held.
#include "runtime/interp/events/os_clock.h"

#include <windows.h>

#include <mutex>

namespace {

class CClockWordTimer {
public:
    // A hold still taken at exit: the thread goes with the process's
    // statics, never left running.
    ~CClockWordTimer() {
        if (m_thread != nullptr)
            Stop();
        if (m_stopEvent != nullptr)
            CloseHandle(m_stopEvent);
    }

    const std::atomic<uint32_t>* Hold() {
        std::lock_guard<std::mutex> life(m_lifeMutex);
        if (m_holds == 0) {
            if (m_stopEvent == nullptr)
                m_stopEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
            if (m_stopEvent == nullptr)
                return nullptr;
            ResetEvent(m_stopEvent);
            m_thread = CreateThread(nullptr, 0, &CClockWordTimer::Run, this, 0, nullptr);
            if (m_thread == nullptr)
                return nullptr;
        }
        ++m_holds;
        return &m_word;
    }

    void Release() {
        std::lock_guard<std::mutex> life(m_lifeMutex);
        if (m_holds > 0 && --m_holds == 0)
            Stop();
    }

private:
    // timeGetTime steps at the system timer's ticks, and a wait of 1 ms
    // begun just after a tick ends at the next one: the thread wakes once
    // a tick, whatever period the timer runs at. Above every thread of
    // normal priority, so that a busy interpreter on the only free processor
    // does not delay it by a time slice; it does almost nothing when it runs.
    static DWORD WINAPI Run(void* context) {
        CClockWordTimer* timer = static_cast<CClockWordTimer*>(context);
        SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
        while (WaitForSingleObject(timer->m_stopEvent, 1) == WAIT_TIMEOUT)
            timer->m_word.fetch_add(1, std::memory_order_release);
        return 0;
    }

    // Under the life mutex (or at exit): the next hold starts a new thread
    // only once this one is gone.
    void Stop() {
        SetEvent(m_stopEvent);
        WaitForSingleObject(m_thread, INFINITE);
        CloseHandle(m_thread);
        m_thread = nullptr;
    }

    std::atomic<uint32_t> m_word{0};
    std::mutex m_lifeMutex;  // holds and releases, one at a time
    HANDLE m_stopEvent = nullptr;
    HANDLE m_thread = nullptr;
    int m_holds = 0;
};

CClockWordTimer& Timer() {
    static CClockWordTimer timer;
    return timer;
}

}  // namespace

const std::atomic<uint32_t>* OsHoldClockWord() {
    return Timer().Hold();
}

void OsReleaseClockWord() {
    Timer().Release();
}
