// The script-class API over the interpreter: what runtime/classes/script_class.h
// promises a native class, answered by the running interpreter.
#include "runtime/classes/script_class.h"

#include "runtime/interp/interpretor.h"
#include "runtime/interp/os_active_window.h"

// ClassRecordOf, PackageOf, RunnerOf and WindowRunnerOf answer null for a null interpreter; every
// other wrapper here passes the interpreter straight on, so callers must hand them a live one.
CClassRecord* ClassRecordOf(CInterpretor* in, uint32_t classId) { return in ? in->GetClassRecord(classId) : nullptr; }
int32_t CountInstances(CInterpretor* in, uint32_t classId) { return in->CountInstances(classId); }

int32_t GetArgCount(CInterpretor* in) { return in->GetArgCount(); }
CValue* GetArg(CInterpretor* in, int32_t i) { return in->GetArg(i); }
bool IsArgDefault(CInterpretor* in, int32_t i) { return in->IsArgDefault(i) != 0; }
int32_t GetArgInt(CInterpretor* in, int32_t i) { return in->GetArgInt(i); }
double GetArgDouble(CInterpretor* in, int32_t i) { return in->GetArgDouble(i); }
float GetArgFloat(CInterpretor* in, int32_t i) { return in->GetArgFloat(i); }
const char* GetArgString(CInterpretor* in, int32_t i) { return in->GetArgString(i); }
// Null when the argument was left at its default, so a native member can tell an omitted text from
// an empty one; otherwise the argument's string.
const char* ArgTextOrNull(CInterpretor* in, int32_t i) { return in->IsArgDefault(i) ? nullptr : in->GetArgString(i); }
// Takes the argument cells and the argument count of the call in progress when the object is
// built.
CCallArguments::CCallArguments(CInterpretor* in) : m_cells(in->ArgCells()), m_count(in->GetArgCount()) {}
CIBaseClassImpl* GetArgObject(CInterpretor* in, int32_t i) { return in->GetArgObject(i); }
CIBaseClassImpl* GetArgObjectOfClass(CInterpretor* in, int32_t i, uint32_t classId) {
    return in->GetArgObjectOfClass(i, classId);
}
uint16_t GetCurrentMemberId(CInterpretor* in) { return in->GetCurrentMemberId(); }
CValue* Result(CInterpretor* in) { return in->Result(); }
void RaiseError(CInterpretor* in, int32_t code, int32_t detail) { in->RaiseError(code, detail); }

CFunctionRecord* ReadAssignedFunction(CInterpretor* in) { return in->ReadAssignedFunction(); }
// Copies at most kMaxArgs pointers into a fixed array whose unused slots stay null, so the member
// always gets all eight; with count 3, a[3] to a[7] are null, and a count of zero or less copies
// none.
void PostEvent(CInterpretor* in, CFunctionRecord* handler, const CValue* const* args, int count) {
    const CValue* a[CEventRecord::kMaxArgs] = {};
    for (int i = 0; i < count && i < CEventRecord::kMaxArgs; ++i)
        a[i] = args[i];
    in->PostEvent(handler, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
}
void SetScriptErrorHandler(CInterpretor* in, CFunctionRecord* handler, ScriptErrorLogger logger, void* context) {
    in->SetScriptErrorHandler(handler, logger, context);
}

int32_t Wait(CInterpretor* in, uint32_t ms) { return in->Wait(ms); }
int32_t WaitUnlessInCall(CInterpretor* in, uint32_t ms) { return in->WaitUnlessInCall(ms); }
void CollectGarbage(CInterpretor* in) { in->CollectGarbage(); }
uint32_t AddTickObject(CInterpretor* in, CITickClient* client) { return in->AddTickObject(client); }
void RemoveTickObject(CInterpretor* in, uint32_t position) { in->RemoveTickObject(position); }
uint32_t AddAnimation(CInterpretor* in, CITickClient* client) { return in->AddAnimation(client); }
void RemoveAnimation(CInterpretor* in, uint32_t position) { in->RemoveAnimation(position); }
uint32_t AddMovement(CInterpretor* in, CITickClient* movement) { return in->AddMovement(movement); }
void RemoveMovement(CInterpretor* in, uint32_t position) { in->RemoveMovement(position); }
void RemoveMovementsOf(CInterpretor* in, const void* location) { in->RemoveMovementsOf(location); }
uint32_t TickerTime(CInterpretor* in) { return in->TickerNow(); }
// The clock and its context are stored as a pair, so a later call replaces both.
void SetTickerClock(CInterpretor* in, CTickerClock clock, void* context) {
    in->m_tickerClock = clock;
    in->m_tickerClockContext = context;
}
void RunTickers(CInterpretor* in, uint32_t now) { in->RunTickers(now); }

CProgramState& ProgramState(CInterpretor* in) { return in->m_programState; }
CProgramContainer* PackageOf(CInterpretor* in) { return in ? in->GetProgramContainer() : nullptr; }
const CRunner* RunnerOf(CInterpretor* in) { return in ? in->m_runner : nullptr; }

CIBaseClassImpl* GetCurrentWindow(CInterpretor* in) { return in->m_currentWindow; }
void SetCurrentWindow(CInterpretor* in, CIBaseClassImpl* window) { in->m_currentWindow = window; }
// Same argument padding as PostEvent, with the target passed through for the interpreter's
// coalescing.
void PostEventCoalesced(CInterpretor* in, CFunctionRecord* handler, const void* target, const CValue* const* args,
                        int count) {
    const CValue* a[CEventRecord::kMaxArgs] = {};
    for (int i = 0; i < count && i < CEventRecord::kMaxArgs; ++i)
        a[i] = args[i];
    in->PostEventCoalesced(handler, target, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
}
void RequestRefresh(CInterpretor* in) { in->RequestRefresh(); }
void RunTick(CInterpretor* in) { in->Tick(); }
uint32_t AddTempBuffer(CInterpretor* in, std::size_t size, void** out) { return in->AddTempBuffer(size, out); }
void FreeTempBuffer(CInterpretor* in, uint32_t handle) { in->FreeTempBuffer(handle); }
// Only kRedrawPassGroupBoxes selects the group-box pass; any other value installs the hook for the
// static-text pass.
void SetRedrawAllHook(CRedrawPass pass, void (*hook)(CInterpretor*)) {
    CInterpretor::SetRedrawAllHook(pass == kRedrawPassGroupBoxes ? CInterpretor::kRedrawGroupBoxes
                                                                 : CInterpretor::kRedrawStaticTexts,
                                   hook);
}
// Lets the script's error handler take the error first; if that handling throws in turn, the
// thrown code is kept instead. The pending error is raised by AfterPeriodWork at the next
// statement boundary, which then resets it to -1.
void KeepPendingError(CInterpretor* in, const CIError& error) {
    try {
        if (in->HandleHandlerError(error))
            return;
    } catch (const CIError& posting) {
        // Only the first pending error survives: a later one never overwrites a code already
        // waiting.
        if (in->m_pendingError < 0)
            in->m_pendingError = posting.code;
        return;
    }
    if (in->m_pendingError < 0)
        in->m_pendingError = error.code;
}
void DeleteScriptObject(CInterpretor* in, CIBaseClassImpl* object) { in->DeleteObject(object); }
// Pending error 0 is the ordinary end of a run: RunOnce takes code 0 as an end code with result 1,
// not as a failure.
void EndIfNoWindows(CInterpretor* in) { in->EndIfNoWindows(); }
// True while ReleaseAll or ReleaseArrays is running; a Destroy in that time deletes only its own
// object, which DestroyObjectsInSlabs relies on.
bool IsReleasingAll(CInterpretor* in) { return in->m_releaseAll != 0; }
// Slot 1 of the package settings is the background colour, copied in PrepareRun; without a package
// it keeps whatever it held.
uint32_t DefaultWindowColour(CInterpretor* in) { return in->m_packageSettings[1]; }
CRunner* WindowRunnerOf(CInterpretor* in) { return in ? in->m_runner : nullptr; }
// 1 when no current window is set or when the keyboard window belongs to this thread; 0 only when
// a window is set and another thread's window has the keyboard.
int32_t IsOwnWindowActive(CInterpretor* in) {
    return in->m_currentWindow == nullptr || OsActiveWindowIsThreads() ? 1 : 0;
}

// The remaining wrappers all forward to m_deferredUpdates, which holds both the update lock with
// its deferred objects and the 3D suspension switch.
void LockUpdates(CInterpretor* in, int32_t on, int32_t rebuild) { in->m_deferredUpdates.Lock(on, rebuild); }
void DeferObjectUpdate(CInterpretor* in, CIUpdatable* object, int32_t recomputeNormals, int32_t rebuild) {
    in->m_deferredUpdates.Defer(object, recomputeNormals, rebuild);
}
void CancelObjectUpdate(CInterpretor* in, const CIUpdatable* object) { in->m_deferredUpdates.Cancel(object); }
bool AreUpdatesLocked(CInterpretor* in) { return in->m_deferredUpdates.IsLocked(); }
bool IsOutermostUpdateLock(CInterpretor* in) { return in->m_deferredUpdates.IsOutermost(); }
void Suspend3DUpdates(CInterpretor* in, int32_t on) { in->m_deferredUpdates.Suspend(on); }
bool Are3DUpdatesSuspended(CInterpretor* in) { return in->m_deferredUpdates.IsSuspended(); }
