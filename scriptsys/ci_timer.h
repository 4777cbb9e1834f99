#pragma once
// CITimer: the script class "Timer", which posts "OnTimeElapsed"(timer) at a
// fixed interval through a platform thread timer (scriptsys/os_timer.h).
// Ticks are posted coalesced: while one tick of a timer still waits in the
// event queue no second one is queued, so a slow handler never falls behind
// by more than one tick. A running timer keeps its period when the interval
// changes, until it is stopped and started again.
#include "runtime/classes/script_class.h"

#include <cstdint>

class CITimer : public CIBaseClassImpl {
public:
    explicit CITimer(CInterpretor* interpretor);

    void ConstructFromArgs() override;
    void CallMember(int32_t memberId) override;
    void Destroy(int32_t releaseAll) override;

    // The platform's tick of a timer id: posts the event of its object. It
    // runs inside a platform callback: an error (a full queue) is kept as the
    // interpreter's pending error instead of unwinding.
    static void Tick(uintptr_t id);
    // The number of running timers in the process.
    static size_t RunningCount();
    // The platform timer's id while started, else 0.
    uintptr_t TimerId() const { return m_timerId; }

    CFunctionRecord* m_onTimeElapsed = nullptr;

private:
    int32_t Start();
    int32_t Stop();
    int32_t IsStarted();
    int32_t SetInterval();
    int32_t GetInterval();
    int32_t OnTimeElapsed();
    int32_t SetPrivateData();
    int32_t GetPrivateData();

    int32_t m_interval = 0;
    bool m_started = false;
    uintptr_t m_timerId = 0;
    CValue m_privateData;
};
