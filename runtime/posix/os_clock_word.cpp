// The clock word: a thread that counts the clock's milliseconds while the
// word is held.
#include "runtime/interp/events/os_clock.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

class CClockWordTimer {
public:
    // A hold still taken at exit: the thread goes with the process's
    // statics, never left running.
    ~CClockWordTimer() {
        if (m_thread.joinable())
            Stop();
    }

    const std::atomic<uint32_t>* Hold() {
        std::lock_guard<std::mutex> life(m_lifeMutex);
        if (m_holds == 0) {
            m_stop = false;
            try {
                m_thread = std::thread(&CClockWordTimer::Run, this);
            } catch (const std::system_error&) {
                return nullptr;
            }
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
    // OsTimeMs steps every millisecond: the thread wakes as often.
    void Run() {
        std::unique_lock<std::mutex> lock(m_waitMutex);
        while (!m_wake.wait_for(lock, std::chrono::milliseconds(1), [this] { return m_stop; }))
            m_word.fetch_add(1, std::memory_order_release);
    }

    // Under the life mutex (or at exit): a hold that comes while the thread
    // ends waits until it is joined, so no thread misses its stop.
    void Stop() {
        {
            std::lock_guard<std::mutex> lock(m_waitMutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

    std::atomic<uint32_t> m_word{0};
    std::mutex m_lifeMutex;  // holds and releases, one at a time
    std::mutex m_waitMutex;  // the thread's wait and its stop flag
    std::condition_variable m_wake;
    std::thread m_thread;
    int m_holds = 0;
    bool m_stop = false;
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
