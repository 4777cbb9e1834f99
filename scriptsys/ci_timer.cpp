/*
 * Runs script timers on platform thread timers. Start registers the object in a process-wide list
 * keyed by the platform timer id. Tick, called by the platform, searches that list and posts
 * OnTimeElapsed coalesced. Stop, which Destroy also calls, removes the entry. The handler and
 * private data are stored by members and read when a tick arrives.
 */
#include "scriptsys/ci_timer.h"
#include "scriptsys/ci_timer_members.h"

#include "scriptsys/os_timer.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The running timers of the process by platform id: the tick finds its
// object here.
std::vector<std::pair<uintptr_t, CITimer*>>& Running() {
    // Pairs of platform timer id and object. An entry exists only between a successful Start and
    // the matching Stop.
    static std::vector<std::pair<uintptr_t, CITimer*>> running;
    return running;
}

bool IsIntArg(CInterpretor* in, int32_t i) { return !IsArgDefault(in, i) && GetArg(in, i)->GetTag() == CValue::kInt; }

}  // namespace

CITimer::CITimer(CInterpretor* interpretor)
    : CIBaseClassImpl(interpretor, kClassTimer, true),
      m_privateData(interpretor) {}

void CITimer::ConstructFromArgs() {
    CInterpretor* in = m_interpretor;
    const int32_t count = GetArgCount(in);
    if (count > 1) RaiseError(in, kErrorArgumentCount);
    // A default argument keeps the interval at 0, and with 0 Start does nothing until SetInterval
    // gives a non-zero value.
    if (count == 1 && !IsArgDefault(in, 0)) {
        if (!IsIntArg(in, 0)) RaiseError(in, kErrorBadArgument);
        m_interval = GetArgInt(in, 0);
    }
    AssignInstanceNumber();
}

void CITimer::Destroy(int32_t) {
    // Stopping first removes the object from Running, so a later tick cannot reach a deleted
    // timer.
    Stop();
    UnlinkFromClassList();
    delete this;
}

void CITimer::CallMember(int32_t memberId) {
    static const CDispatchEntry<CITimer> kHandlers[] = {
        TW_MEMBER(Timer, Start),       TW_MEMBER(Timer, Stop),          TW_MEMBER(Timer, IsStarted),
        TW_MEMBER(Timer, SetInterval), TW_MEMBER(Timer, GetInterval),   TW_MEMBER(Timer, OnTimeElapsed),
        TW_MEMBER(Timer, SetPrivateData), TW_MEMBER(Timer, GetPrivateData),
    };
    DispatchMember(this, kHandlers, memberId);
}

void CITimer::Tick(uintptr_t id) {
    for (const auto& entry : Running()) {
        if (entry.first != id) continue;
        CITimer* timer = entry.second;
        // The first entry with the id decides the result: with no handler assigned the tick is
        // dropped.
        if (!timer->m_onTimeElapsed) return;
        CValue self(timer);
        const CValue* args[1] = {&self};
        try {
            PostEventCoalesced(timer->m_interpretor, timer->m_onTimeElapsed, timer, args, 1);
        } catch (const CIError& error) {
            KeepPendingError(timer->m_interpretor, error);
        } catch (...) {
            KeepPendingError(timer->m_interpretor, CIError(kErrorOutOfMemory));
        }
        return;
    }
}

size_t CITimer::RunningCount() { return Running().size(); }

int32_t CITimer::Start() {
    // A second Start while running is ignored, which keeps one platform timer and one Running
    // entry per object.
    if (m_started || m_interval == 0) return 0;
    const uintptr_t id = OsStartThreadTimer(static_cast<uint32_t>(m_interval), &CITimer::Tick);
    // A platform start that answers id 0 leaves the timer stopped and unregistered.
    if (!id) return 0;
    Running().emplace_back(id, this);
    m_timerId = id;
    m_started = true;
    return 0;
}

int32_t CITimer::Stop() {
    if (!m_started) return 0;
    OsStopThreadTimer(m_timerId);
    auto& running = Running();
    running.erase(std::remove_if(running.begin(), running.end(), [this](const auto& e) { return e.second == this; }),
                  running.end());
    // With no timers left, the list also gives back its storage.
    if (running.empty()) running.shrink_to_fit();
    m_timerId = 0;
    m_started = false;
    return 0;
}

int32_t CITimer::IsStarted() {
    Result(m_interpretor)->SetInt(m_started ? 1 : 0);
    return 0;
}

int32_t CITimer::SetInterval() {
    CInterpretor* in = m_interpretor;
    if (GetArgCount(in) != 1) RaiseError(in, kErrorArgumentCount);
    if (!IsIntArg(in, 0)) RaiseError(in, kErrorBadArgument);
    m_interval = GetArgInt(in, 0);
    return 0;
}

int32_t CITimer::GetInterval() {
    Result(m_interpretor)->SetInt(m_interval);
    return 0;
}

int32_t CITimer::OnTimeElapsed() {
    m_onTimeElapsed = ReadAssignedFunction(m_interpretor);
    return 0;
}

int32_t CITimer::SetPrivateData() {
    m_privateData.Assign(m_interpretor, *GetArg(m_interpretor, 0));
    return 0;
}

int32_t CITimer::GetPrivateData() {
    Result(m_interpretor)->Assign(m_interpretor, m_privateData);
    return 0;
}
