#pragma once
// The script-class API: the one header a native script class includes.
//
// A script class derives from CIBaseClassImpl, is made by the factory of its
// binding (RegisterClassBinding, called from its module's registration
// function), and answers CallMember(memberId) by dispatching the id through a
// table of handlers named by the member enum of its generated table:
//
//     void CIMath::CallMember(int32_t memberId) {
//         static const CDispatchEntry<CIMath> kHandlers[] = {
//             TW_MEMBER(Math, Abs), ...
//         };
//         DispatchMember(this, kHandlers, memberId);
//     }
//
// A handler `int32_t Handler()` reads its arguments from the interpreter's
// current call frame with the Get* functions below and writes its one result
// into *Result(in) (a handler that writes nothing gives integer 0); its return
// value is ignored. Omitted arguments read as the sentinels: text
// "Default string" (always the same pointer), integer 0x80000000, double
// -9999999999.0, float -99999.0. Texts stay valid until the argument cell is
// assigned again. RaiseError never returns: the interpreter unwinds to the run
// step and reports the error with the running line.
//
// The object's life: ConstructFromArgs reads the creation arguments
// ("New Class(args)") and calls AssignInstanceNumber on success (an object
// left not alive is refused: New gives 0 and the object is destroyed).
// Destroy(releaseAll) frees the object (delete this) after the base work;
// OnObjectDeleted(dying) answers non-zero when this object depends on the
// dying one (Delete then destroys it too, for the classes listed as dependents
// of the dying object's class). Class constants come from the registry unless
// the binding supplies a constant function, which writes *Result(in) and may
// read GetCurrentMemberId(in).
#include "runtime/base/ci_error.h"
#include "runtime/base/runtime_errors.h"
#include "runtime/classes/class_registry.h"
#include "runtime/interp/events/refresh_client.h"
#include "runtime/interp/values/script_object.h"
#include "runtime/interp/values/script_value.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CInterpretor;
class CProgramContainer;
class CRunner;
class CSymbolTable;
struct CFunctionRecord;

constexpr int32_t kArgDefaultInt = INT32_MIN;
constexpr double kArgDefaultDouble = -9999999999.0;
constexpr float kArgDefaultFloat = -99999.0f;

// ---- classes ----
// The record the interpreter keeps per class id.
struct CClassRecord {
    CInterpretor* owner = nullptr;
    uint32_t word = 0;
    const CClassInfo* info = nullptr;  // null for class 0 and script objects
    std::string name;
    uint32_t classId = 0;
    const CSymbolTable* index = nullptr;  // member index; null without a class
};

using CClassFactory = CIBaseClassImpl* (*)(CInterpretor* interpretor);
using CConstantFunction = void (*)(CInterpretor* interpretor);
struct CClassBinding {
    CClassFactory factory = nullptr;               // null: "New" raises 38
    CConstantFunction constantFunction = nullptr;  // null: the registry's constant values
};
// Process-wide bindings by class id (1 to 73). Registering replaces the
// previous binding; a null factory removes it.
void RegisterClassBinding(int classId, const CClassBinding& binding);
const CClassBinding* GetClassBinding(int classId);

// The factory of a class whose constructor takes the interpreter.
template <class T>
CIBaseClassImpl* MakeScriptObject(CInterpretor* interpretor) {
    return new T(interpretor);
}

// The interpreter's record of a class id (null without an interpreter): what
// the base constructor of a listed object takes.
CClassRecord* ClassRecordOf(CInterpretor* interpretor, uint32_t classId);
int32_t CountInstances(CInterpretor* interpretor, uint32_t classId);

// ---- the handler convention ----
int32_t GetArgCount(CInterpretor* interpretor);
CValue* GetArg(CInterpretor* interpretor, int32_t i);
bool IsArgDefault(CInterpretor* interpretor, int32_t i);
int32_t GetArgInt(CInterpretor* interpretor, int32_t i);
double GetArgDouble(CInterpretor* interpretor, int32_t i);
float GetArgFloat(CInterpretor* interpretor, int32_t i);
const char* GetArgString(CInterpretor* interpretor, int32_t i);
// Argument i as text, or null when it was omitted.
const char* ArgTextOrNull(CInterpretor* interpretor, int32_t i);
// The running call's arguments taken at once, for a handler that reads
// several: the answers of IsArgDefault and GetArgInt without a call to the
// interpreter for each. Valid while the handler runs.
class CCallArguments {
public:
    explicit CCallArguments(CInterpretor* interpretor);
    bool IsDefault(int32_t i) const { return !Given(i) || m_cells[i].IsDefault(); }
    int32_t Int(int32_t i) const { return Given(i) ? m_cells[i].GetInt() : kArgDefaultInt; }
    // Argument i when it is a text (its length kept with it), else null.
    const CValue* TextAt(int32_t i) const {
        return Given(i) && m_cells[i].GetTag() == CValue::kText ? &m_cells[i] : nullptr;
    }

private:
    bool Given(int32_t i) const { return i >= 0 && i < m_count; }
    const CValue* m_cells;
    int32_t m_count;
};
CIBaseClassImpl* GetArgObject(CInterpretor* interpretor, int32_t i);
CIBaseClassImpl* GetArgObjectOfClass(CInterpretor* interpretor, int32_t i, uint32_t classId);
// Which member was called (for handlers and constant functions shared by
// several members).
uint16_t GetCurrentMemberId(CInterpretor* interpretor);
CValue* Result(CInterpretor* interpretor);
[[noreturn]] void RaiseError(CInterpretor* interpretor, int32_t code, int32_t detail = CIError::kNoDetail);

// Dispatch table of a native class: entries {member id, handler}. A table
// listed in member-id order from 1 without gaps is indexed directly; any other
// table is searched. An unknown member id raises runtime error 11.
template <class T>
struct CDispatchEntry {
    uint16_t memberId;
    int32_t (T::*handler)();
};

// An entry whose handler is named as its member: {kMathAbs, &CIMath::Abs}. The
// id and the handler come from one name, so they cannot disagree; a handler
// shared by several members is written out as {kProgramIsApplication, &CIProgram::AnswerOne}.
#define TW_MEMBER(Class, Member) \
    { k##Class##Member, &CI##Class::Member }

template <class T, std::size_t N>
void DispatchMember(T* self, const CDispatchEntry<T> (&table)[N], int32_t memberId) {
    if (memberId >= 1 && static_cast<std::size_t>(memberId) <= N && table[memberId - 1].memberId == memberId) {
        (self->*table[memberId - 1].handler)();
        return;
    }
    for (const CDispatchEntry<T>& entry : table) {
        if (entry.memberId == memberId) {
            (self->*entry.handler)();
            return;
        }
    }
    RaiseError(self->m_interpretor, kErrorUnknownMember);
}

// Implemented by the String class: the global String object receives the text
// of a literal or a variable whose member is accessed ("abc".Length), and
// "New String(...)" yields the object's text instead of the object.
class CITextSubject {
public:
    virtual void LoadText(const char* text) = 0;
    // The text of a value (a text value; its null text is the empty text).
    virtual void LoadValue(const CValue& text) = 0;
    virtual const char* GetTextValue() = 0;
    // The loaded text as a value sharing it (no copy), to load it again later.
    virtual void CopyLoadedValue(CValue* into) = 0;
    // The answer of a member that takes no arguments and reads nothing but
    // the text (null: the empty text), given without loading the text; false
    // when the member must run on the loaded text.
    virtual bool AnswerWithoutLoading(int32_t memberId, std::string_view text, CValue* result) = 0;
    // The answer of a member that reads nothing but the text (a text value;
    // its null text is the empty text) and its arguments and raises no
    // error, given from the count arguments at args when their kinds are the
    // plain ones it takes as they are (an integer where it wants a number, a
    // text where it wants a text, or none); false, result untouched, when
    // the member must run as CallMemberOnText runs it (other members, or
    // arguments it would convert).
    virtual bool AnswerOnText(int32_t memberId, const CValue& text, const CValue* args, int32_t count,
                              CValue* result) = 0;
    // Runs member memberId on text, as it runs on a loaded text, without
    // loading it (the loaded text stays as it was): the arguments in the
    // call's frame, the answer in the result slot. text is a whole text,
    // followed by a zero byte; a null data is the missing text.
    virtual void CallMemberOnText(int32_t memberId, std::string_view text) = 0;

protected:
    ~CITextSubject() = default;
};

// ---- events ----
// For event members (obj.OnClick = F): expects "=" at the code pointer
// (runtime error 40 otherwise), evaluates the expression and answers the
// function it names, or null for 0.
CFunctionRecord* ReadAssignedFunction(CInterpretor* interpretor);
// Queues a call of handler with up to 8 arguments (null ones read as
// omitted); delivered between two statements. Runtime error 61 when the
// queue is full.
void PostEvent(CInterpretor* interpretor, CFunctionRecord* handler, const CValue* const* args, int count);
// How the Program class logs errors that the script's error handler takes.
using ScriptErrorLogger = void (*)(void* context, const CIError& error, const char* message);
void SetScriptErrorHandler(CInterpretor* interpretor, CFunctionRecord* handler, ScriptErrorLogger logger = nullptr,
                           void* context = nullptr);

// ---- time ----
// Pumps, polls and ticks until ms have passed: 0; 1 when the quit message
// came. WaitUnlessInCall does nothing inside a call of script code from a
// handler.
int32_t Wait(CInterpretor* interpretor, uint32_t ms);
int32_t WaitUnlessInCall(CInterpretor* interpretor, uint32_t ms);
void CollectGarbage(CInterpretor* interpretor);
// Frame cursors advanced on the interpreter's tick: the position to remove
// one by (0 when the list cannot grow).
class CITickClient;
uint32_t AddTickObject(CInterpretor* interpretor, CITickClient* client);
void RemoveTickObject(CInterpretor* interpretor, uint32_t position);
// The animation list (gravity of 3D locations, animated materials): the
// client's last-tick time is stamped with the tickers' clock when it is added
// and after each of its ticks. The movement list: controllers, ticked after
// the animations with the same time. Add* answer the position to remove the
// client by (0 when the list cannot grow). RemoveMovementsOf deletes every
// listed controller whose InvolvesObject(location) answers non-zero.
uint32_t AddAnimation(CInterpretor* interpretor, CITickClient* client);
void RemoveAnimation(CInterpretor* interpretor, uint32_t position);
uint32_t AddMovement(CInterpretor* interpretor, CITickClient* movement);
void RemoveMovement(CInterpretor* interpretor, uint32_t position);
void RemoveMovementsOf(CInterpretor* interpretor, const void* location);
// The tickers' clock in milliseconds (wrapping; compare by unsigned
// differences): the system's, unless SetTickerClock installed another (a
// test's or a benchmark's; null restores the system's). RunTickers runs one
// tick of every list at now, whatever the ticker interval.
using CTickerClock = uint32_t (*)(void* context);
uint32_t TickerTime(CInterpretor* interpretor);
void SetTickerClock(CInterpretor* interpretor, CTickerClock clock, void* context);
void RunTickers(CInterpretor* interpretor, uint32_t now);

// ---- the program ----
// Program-wide switches and facts that the system, sound and input classes
// read and set.
struct CProgramState {
    int32_t eventsEnabled = 1;
    int32_t collectionThreshold = 1000;  // objects made between two collections
    std::string commandLine;
    int32_t noWait = 0;  // Program.Wait is refused (runtime error 84) while set
    // The display flags: the vertical-blank option and the wait request that
    // a presented 3D frame clears; a frame waits only when both are set.
    int32_t vbSync = 0;
    int32_t frameWait = 0;
#ifdef NDEBUG
    int32_t releaseBuild = 1;
#else
    int32_t releaseBuild = 0;
#endif
    CIBaseClassImpl* gameInput = nullptr;  // the application's default game-input object
    // The temporary files the program made (Disk.CreateTemporaryFile), in
    // the order made. They outlive the program: nothing deletes them.
    std::vector<std::string> temporaryFiles;
    // The installed DirectX version found by the render layer (0: none), and
    // 3D sound: asked for (package setting, Program switches) and in use
    // (asked for and DirectX 6 or later). The Load only names the probe of
    // the version; the first reader runs it, as the probe costs a good part
    // of a second under Wine and most programs never ask.
    uint32_t DirectXVersion();
    int32_t Sound3DUsed();
    int32_t Sound3DRequested() const { return m_sound3DRequested; }
    void SetSound3DRequested(int32_t requested);
    void DeferDirectXVersion(uint32_t (*probe)());

private:
    void SettleDirectXVersion();
    uint32_t (*m_directXProbe)() = nullptr;  // set from the Load until the first reader
    uint32_t m_directXVersion = 0;
    int32_t m_sound3DRequested = 1;
    int32_t m_sound3DUsed = 0;
};
CProgramState& ProgramState(CInterpretor* interpretor);
// The loaded application package and the runner (either may be null).
CProgramContainer* PackageOf(CInterpretor* interpretor);
const CRunner* RunnerOf(CInterpretor* interpretor);

// ---- windows ----
// What the window classes need of the interpreter beyond the handler
// convention: the current window (the target of global window members), the
// coalescing post, the redraw request, one tick of modal loops, and the
// error boundary of window procedures and hooks.
CIBaseClassImpl* GetCurrentWindow(CInterpretor* interpretor);
void SetCurrentWindow(CInterpretor* interpretor, CIBaseClassImpl* window);
// A waiting event of the same handler and target only takes the new arguments.
void PostEventCoalesced(CInterpretor* interpretor, CFunctionRecord* handler, const void* target,
                        const CValue* const* args, int count);
void RequestRefresh(CInterpretor* interpretor);
// One tick of a modal loop: a pending error, tickers, redraw, one event.
void RunTick(CInterpretor* interpretor);
// An error caught at a Win32 callback (which it cannot unwind through): it
// goes to the script's error handler when there is one, else it is kept as
// the pending error (the first one kept wins) and the operation loop raises
// it again.
void KeepPendingError(CInterpretor* interpretor, const CIError& error);
// Deletes the object and its dependants, as Delete does.
void DeleteScriptObject(CInterpretor* interpretor, CIBaseClassImpl* object);
// With no window object left, the run ends at the next check (pending 0).
void EndIfNoWindows(CInterpretor* interpretor);
// True while ReleaseAll destroys every object.
bool IsReleasingAll(CInterpretor* interpretor);
// The package's default background colour of new windows (0xRRGGBB).
uint32_t DefaultWindowColour(CInterpretor* interpretor);
// The runner for the window fields it keeps (main window); null without one.
CRunner* WindowRunnerOf(CInterpretor* interpretor);
// A scratch buffer of the interpreter (runtime error 15 when it cannot be
// allocated, 44 when all 256 are taken); freed by FreeTempBuffer, or with
// every other one when a runtime error unwinds the run. Answers its handle.
uint32_t AddTempBuffer(CInterpretor* interpretor, std::size_t size, void** out);
void FreeTempBuffer(CInterpretor* interpretor, uint32_t handle);
// Redraws that follow the refresh clients, in this order: the visible group
// boxes, then the visible static texts, each registered by its class.
enum CRedrawPass : int32_t { kRedrawPassGroupBoxes, kRedrawPassStaticTexts };
void SetRedrawAllHook(CRedrawPass pass, void (*hook)(CInterpretor* interpretor));
// Two moments the game input hangs on, each a hook that the input module
// registers from its registration function (null removes it). The run-start
// hook runs at the end of every PrepareRun, once the globals exist (the
// application's game-input object is made there from the package). The
// activation hook runs when a script window becomes active (active or
// click-active), from the window procedure, after the window became the
// current window. Neither may throw: they keep their errors pending.
using CRunStartHook = void (*)(CInterpretor* interpretor);
using CWindowActivationHook = void (*)(CInterpretor* interpretor, CIBaseClassImpl* window, void* handle);
void SetRunStartHook(CRunStartHook hook);
void SetWindowActivationHook(CWindowActivationHook hook);
void NotifyRunStart(CInterpretor* interpretor);
void NotifyWindowActivated(CInterpretor* interpretor, CIBaseClassImpl* window, void* handle);
// 1 when keyboard state belongs to this program: there is no current window,
// or the active window belongs to the program's thread; else 0.
int32_t IsOwnWindowActive(CInterpretor* interpretor);

// ---- batches of 3D updates ----
// An object whose engine data must be recomputed after a change (normals,
// a rebuild of the engine object) and which then tells its views.
class CIUpdatable {
public:
    virtual void ApplyUpdate(int32_t recomputeNormals, int32_t rebuild) = 0;

protected:
    ~CIUpdatable() = default;
};
// LockUpdates(1) opens a batch level, (0) closes one. Inside a batch
// DeferObjectUpdate records the update once per object (flags given non-zero
// are added to the record); closing the outermost level applies every record
// once. Outside a batch the update applies at once. An object that goes away
// cancels its record. A rebuild of 0 or 1 given to the closing call replaces
// every record's rebuild flag; -1 keeps each record's.
void LockUpdates(CInterpretor* interpretor, int32_t on, int32_t rebuild = -1);
void DeferObjectUpdate(CInterpretor* interpretor, CIUpdatable* object, int32_t recomputeNormals, int32_t rebuild);
void CancelObjectUpdate(CInterpretor* interpretor, const CIUpdatable* object);
bool AreUpdatesLocked(CInterpretor* interpretor);
bool IsOutermostUpdateLock(CInterpretor* interpretor);
// The 3D-update suspension: Suspend3DUpdates(1) opens a level, (0) closes
// one. While any level is open, DeferObjectUpdate does nothing and the 3D
// classes refresh no views (a world deleting its engine world suspends them,
// so that nothing reaches the engine data being freed).
void Suspend3DUpdates(CInterpretor* interpretor, int32_t on);
bool Are3DUpdatesSuspended(CInterpretor* interpretor);

// ---- per-interpreter services ----
// A module that needs one object per interpreter (the image-format manager,
// later the sound manager and the socket layer) registers a service from its
// registration function. Each Load of an interpreter calls the services' load
// functions in registration order and keeps what they answer; a null answer
// fails the Load (the services loaded before it are unloaded again). Unload
// calls the unload functions in the reverse order. Registering an id again
// replaces the earlier service.
enum CInterpreterServiceId : int32_t {
    kServiceImageFormats = 1,
    kServiceDirectXLevel = 2,
    kServiceFonts = 3,
    kServiceColorDepths = 4,
    kServiceSound = 5,
    kServiceNetwork = 6,
    kServiceRenderChoice = 7,
};
struct CInterpreterService {
    int32_t id = 0;
    void* (*load)(CInterpretor* interpretor) = nullptr;
    void (*unload)(CInterpretor* interpretor, void* service) = nullptr;
};
void RegisterInterpreterService(const CInterpreterService& service);
// The object the service's load gave this interpreter; null while the
// interpreter is not loaded or the id has no service.
void* GetInterpreterService(CInterpretor* interpretor, int32_t id);

// ---- the pump's component polls ----
// After the pump has dispatched the waiting messages (in the operation loop
// and in Wait) it polls the components in this order. A module registers its
// poll from its registration function; null removes it.
enum CPumpPoll : int32_t { kPumpPollVideo, kPumpPollQuickTime, kPumpPollNetwork };
void RegisterPumpPoll(CPumpPoll slot, void (*poll)(CInterpretor* interpretor));
