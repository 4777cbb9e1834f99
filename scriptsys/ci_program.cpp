/*
 * Implements the script class Program as a table from member ids to handler methods; each handler
 * reads its arguments through the interpreter, writes any answer into the interpreter's result
 * value and returns 0. The shared run state lives in ProgramState of the interpreter, not in this
 * object: command line, release flag, wait refusal, event switch, collection threshold, game input
 * and the 3D-sound request. The object itself keeps only the script's error handler and the last
 * error logged for it. OnError registers LogError with this object as its context, so Destroy has
 * to withdraw that registration before the object is deleted.
 */
#include "scriptsys/ci_program.h"
#include "media/os_speech.h"
#include "media/quicktime_session.h"
#include "runtime/base/runtime_errors.h"
#include "scriptsys/ci_program_members.h"

#include "runtime/classes/class_registry.h"
#include "runtime/base/command_tokens.h"
#include "runtime/classes/script_class.h"
#include "runtime/base/number_text.h"
#include "runtime/package/os_module.h"
#include "runtime/runner/runner.h"
#include "runtime/interp/values/script_array.h"
#include "runtime/interp/values/script_value.h"
#include "scriptsys/os_library.h"
#include "runtime/classes/script_class.h"
#include "scriptsys/string_bank_text.h"

#include <cstring>
#include <string>

CIProgram::CIProgram(CInterpretor* interpretor)
    : CIBaseClassImpl(interpretor, kClassProgram, true) {}

// The handler is withdrawn first because the interpreter holds this object as the LogError
// context, and an error logged after the delete would reach freed memory.
void CIProgram::Destroy(int32_t) {
    if (m_errorHandler) SetScriptErrorHandler(m_interpretor, nullptr);
    UnlinkFromClassList();
    delete this;
}

void CIProgram::CallMember(int32_t memberId) {
    // The function-local static table is built once. Several ids share DoNothing, AnswerZero or
    // AnswerOne, so the debugger members have no effect and the mode tests answer a fixed 0 or 1.
    static const CDispatchEntry<CIProgram> kHandlers[] = {
        TW_MEMBER(Program, Restart),
        TW_MEMBER(Program, GetCommandLine),
        TW_MEMBER(Program, GetArgument),
        TW_MEMBER(Program, Wait),
        {kProgramSysDebug, &CIProgram::DoNothing},  // SysDebug
        TW_MEMBER(Program, IsDebug),
        TW_MEMBER(Program, IsRelease),
        {kProgramIsScreenSaver, &CIProgram::AnswerZero},  // IsScreenSaver
        {kProgramIsApplication, &CIProgram::AnswerOne},   // IsApplication
        TW_MEMBER(Program, GetNArguments),
        {kProgramIsStandAlone, &CIProgram::AnswerOne},  // IsStandAlone
        TW_MEMBER(Program, End),
        TW_MEMBER(Program, GetChar),
        TW_MEMBER(Program, GetString),
        TW_MEMBER(Program, Flush),
        TW_MEMBER(Program, SetFlush),
        TW_MEMBER(Program, GetRGB),
        TW_MEMBER(Program, GetRed),
        TW_MEMBER(Program, GetGreen),
        TW_MEMBER(Program, GetBlue),
        TW_MEMBER(Program, GetDefaultGameInput),
        TW_MEMBER(Program, IsScreenSaverSetupDialog),
        TW_MEMBER(Program, IsScreenSaverControlPanel),
        {kProgramIsEditorMode, &CIProgram::AnswerZero},  // IsEditorMode
        TW_MEMBER(Program, IsDirectSound3DUsed),
        TW_MEMBER(Program, IsDirectSound3DEnabled),
        TW_MEMBER(Program, EnableDirectSound3D),
        TW_MEMBER(Program, DisableDirectSound3D),
        TW_MEMBER(Program, LoadString),
        {kProgramDebugBreak, &CIProgram::DoNothing},  // DebugBreak
        TW_MEMBER(Program, FillArray),
        TW_MEMBER(Program, IsArray),
        TW_MEMBER(Program, IsDefaultValue),
        TW_MEMBER(Program, IsString),
        TW_MEMBER(Program, IsNumber),
        TW_MEMBER(Program, IsInteger),
        TW_MEMBER(Program, IsFloat),
        TW_MEMBER(Program, IsObject),
        TW_MEMBER(Program, IsFunction),
        TW_MEMBER(Program, GetArrayDimensionCount),
        TW_MEMBER(Program, GetArrayDimensionSize),
        {kProgramAddToDebugger, &CIProgram::DoNothing},  // AddToDebugger
        {kProgramRemoveFromDebugger, &CIProgram::DoNothing},  // RemoveFromDebugger
        TW_MEMBER(Program, DisableEvents),
        TW_MEMBER(Program, EnableEvents),
        TW_MEMBER(Program, EventsEnabled),
        TW_MEMBER(Program, OnError),
        TW_MEMBER(Program, GetLastError),
        TW_MEMBER(Program, GetErrorMessage),
        TW_MEMBER(Program, IsQuickTimeInstalled),
        TW_MEMBER(Program, IsModPlugInstalled),
        TW_MEMBER(Program, IsSpeechInstalled),
        TW_MEMBER(Program, IsQuickTimeVRInstalled),
        TW_MEMBER(Program, GetAscii),
        TW_MEMBER(Program, GetApplicationDirectory),
    };
    DispatchMember(this, kHandlers, memberId);
}

// Every integer answer goes through here into the interpreter's result value.
void CIProgram::ResultInt(int32_t value) { Result(m_interpretor)->SetInt(value); }

// DoNothing stores no result at all, unlike AnswerZero and AnswerOne, which each store a constant.
int32_t CIProgram::DoNothing() { return 0; }
int32_t CIProgram::AnswerZero() { ResultInt(0); return 0; }
int32_t CIProgram::AnswerOne() { ResultInt(1); return 0; }

// ---- running ----

int32_t CIProgram::Restart() { RaiseError(m_interpretor, kErrorRestart); }
// Restart and End are both carried out by raising an error code (kErrorRestart, kErrorEndOfRun)
// rather than by setting a result.
int32_t CIProgram::End() { RaiseError(m_interpretor, kErrorEndOfRun); }

int32_t CIProgram::Wait() {
    // The refusal is checked before the argument is read, so a program state with noWait set
    // refuses every Wait, whatever its delay.
    if (ProgramState(m_interpretor).noWait) RaiseError(m_interpretor, kErrorWaitRefused);
    // An omitted delay waits 20 ms. An explicit 0 or a negative value skips the wait, so Wait(0)
    // only performs the refusal check.
    const int32_t ms = IsArgDefault(m_interpretor, 0) ? 20 : GetArgInt(m_interpretor, 0);
    if (ms > 0) WaitUnlessInCall(m_interpretor, static_cast<uint32_t>(ms));
    return 0;
}

// IsDebug and IsRelease read the same releaseBuild flag and always answer opposite values.
int32_t CIProgram::IsDebug() { ResultInt(ProgramState(m_interpretor).releaseBuild ? 0 : 1); return 0; }
int32_t CIProgram::IsRelease() { ResultInt(ProgramState(m_interpretor).releaseBuild ? 1 : 0); return 0; }

// Flush collects garbage at once; SetFlush only changes the collectionThreshold stored in
// ProgramState.
int32_t CIProgram::Flush() {
    CollectGarbage(m_interpretor);
    return 0;
}

int32_t CIProgram::SetFlush() {
    const int32_t n = GetArgInt(m_interpretor, 0);
    // The argument is read before the default check, but an omitted value and any n <= 0 both
    // raise kErrorBadArgument, so only a positive count is ever stored.
    if (IsArgDefault(m_interpretor, 0) || n <= 0) RaiseError(m_interpretor, kErrorBadArgument);
    ProgramState(m_interpretor).collectionThreshold = n;
    return 0;
}

// ---- command line ----

int32_t CIProgram::GetCommandLine() {
    // Answers the whole stored command line, not split into arguments.
    Result(m_interpretor)->SetString(ProgramState(m_interpretor).commandLine.c_str(), 0);
    return 0;
}

int32_t CIProgram::GetArgument() {
    char token[256] = {};
    const int32_t index = GetArgInt(m_interpretor, 0);
    // A negative index skips the lookup and answers an empty text. Otherwise GetQuotedToken picks
    // token number index from the stored command line, with the 256-byte buffer size passed as its
    // limit.
    if (index >= 0) GetQuotedToken(token, sizeof token, ProgramState(m_interpretor).commandLine.c_str(), index);
    Result(m_interpretor)->SetString(token, 0);
    return 0;
}

int32_t CIProgram::GetNArguments() {
    // The count is taken over the same stored command line that GetArgument indexes into.
    ResultInt(CountTokens(ProgramState(m_interpretor).commandLine.c_str()));
    return 0;
}

int32_t CIProgram::GetApplicationDirectory() {
    char path[1024] = {};
    OsGetProgramFileName(path, sizeof path);
    // Keeps the executable path up to and including its last separator, taking whichever of
    // backslash or slash comes later. For example, C:\app\bin/run.exe gives C:\app\bin/. A name
    // with neither separator answers an empty text.
    char* cut = std::strrchr(path, '\\');
    if (char* slash = std::strrchr(path, '/'); slash && (!cut || slash > cut)) cut = slash;
    if (cut) cut[1] = 0;
    else path[0] = 0;
    Result(m_interpretor)->SetString(path, 0);
    return 0;
}

// ---- texts and colours ----

int32_t CIProgram::GetChar() {
    const int32_t code = GetArgInt(m_interpretor, 0);
    // Only codes 1 to 255 are accepted; a 0 byte would give an empty text. For example, 65 answers
    // the one-character text "A".
    if (code < 1 || code > 255) RaiseError(m_interpretor, kErrorBadArgument);
    const char text[2] = {static_cast<char>(code), 0};
    Result(m_interpretor)->SetString(text, 0);
    return 0;
}

int32_t CIProgram::GetString() {
    char text[40];
    // The number is formatted by FormatDouble within the 40-byte buffer.
    tw::FormatDouble(text, sizeof text, GetArgDouble(m_interpretor, 0));
    Result(m_interpretor)->SetString(text, 0);
    return 0;
}

int32_t CIProgram::GetAscii() {
    const char* text = ArgTextOrNull(m_interpretor, 0);
    // Answers the first byte as a signed char, so bytes 128 to 255 answer -128 to -1. An empty
    // text answers 0 through its terminator, and a null from ArgTextOrNull also answers 0.
    ResultInt(text ? static_cast<signed char>(text[0]) : 0);
    return 0;
}

int32_t CIProgram::GetRGB() {
    // An omitted part reads as 0x80000000, whose low byte is 0.
    const int32_t r = GetArgInt(m_interpretor, 0) & 255;
    const int32_t g = GetArgInt(m_interpretor, 1) & 255;
    const int32_t b = GetArgInt(m_interpretor, 2) & 255;
    // Packs the parts as 0xRRGGBB. For example, r=255, g=128, b=1 gives 255*65536 + 128*256 + 1 =
    // 16744449, which is 0xFF8001. A part of 256 is masked to 0 first.
    ResultInt(r * 65536 + g * 256 + b);
    return 0;
}

// GetRed, GetGreen and GetBlue reverse GetRGB: 0xFF8001 answers 255, 128 and 1. Bits above 23 are
// dropped by the shift and mask.
int32_t CIProgram::GetRed() { ResultInt((GetArgInt(m_interpretor, 0) >> 16) & 255); return 0; }
int32_t CIProgram::GetGreen() { ResultInt((GetArgInt(m_interpretor, 0) >> 8) & 255); return 0; }
int32_t CIProgram::GetBlue() { ResultInt(GetArgInt(m_interpretor, 0) & 255); return 0; }

int32_t CIProgram::LoadString() {
    std::string text;
    // The argument names an element in the running package's string bank. A read failure raises
    // kErrorStringElement rather than answering an empty text.
    if (!ReadStringElement(PackageOf(m_interpretor), GetArg(m_interpretor, 0), &text)) RaiseError(m_interpretor, kErrorStringElement);
    Result(m_interpretor)->SetString(text.c_str(), 0);
    return 0;
}

// ---- values and arrays ----

CScriptArray* CIProgram::ArrayArgument() {
    CScriptArray* array = GetArg(m_interpretor, 0)->GetArray();
    // A null from GetArray raises kErrorNotArray, so callers of ArrayArgument receive a non-null
    // array.
    if (!array) RaiseError(m_interpretor, kErrorNotArray);
    return array;
}

int32_t CIProgram::FillArray() {
    CValue* holder = GetArg(m_interpretor, 0);
    CScriptArray* array = ArrayArgument();
    const CValue* value = GetArg(m_interpretor, 1);
    const uint32_t cells = array->GetCellCount();
    // Writes through the argument's holder value, not through the array pointer. The cell count is
    // taken once before the loop, and every cell receives the second argument's value.
    for (uint32_t i = 0; i < cells; ++i) holder->SetArrayCell(i, *value);
    return 0;
}

// The type tests compare only the value's tag and answer 1 or 0.
int32_t CIProgram::IsArray() { ResultInt(GetArg(m_interpretor, 0)->GetTag() == CValue::kArray); return 0; }
int32_t CIProgram::IsDefaultValue() { ResultInt(IsArgDefault(m_interpretor, 0) ? 1 : 0); return 0; }
int32_t CIProgram::IsString() { ResultInt(GetArg(m_interpretor, 0)->GetTag() == CValue::kText); return 0; }
int32_t CIProgram::IsInteger() { ResultInt(GetArg(m_interpretor, 0)->GetTag() == CValue::kInt); return 0; }
int32_t CIProgram::IsFloat() { ResultInt(GetArg(m_interpretor, 0)->GetTag() == CValue::kDouble); return 0; }
int32_t CIProgram::IsFunction() { ResultInt(GetArg(m_interpretor, 0)->GetTag() == CValue::kFunction); return 0; }

int32_t CIProgram::IsNumber() {
    const uint32_t tag = GetArg(m_interpretor, 0)->GetTag();
    // Accepts both integer and double tags, so 3 and 3.5 both answer 1, while the text "3" answers
    // 0.
    ResultInt(tag == CValue::kInt || tag == CValue::kDouble);
    return 0;
}

int32_t CIProgram::IsObject() {
    const CValue* arg = GetArg(m_interpretor, 0);
    CIBaseClassImpl* object = arg->GetTag() == CValue::kObject ? arg->GetObject() : nullptr;
    if (!object) {
        ResultInt(0);
        return 0;
    }
    // Without a class name, any object answers 1. With one, the object's class name must equal it
    // exactly under strcmp, so the comparison is case-sensitive.
    const char* wanted = ArgTextOrNull(m_interpretor, 1);
    if (!wanted) {
        ResultInt(1);
        return 0;
    }
    const CClassRecord* record = ClassRecordOf(object->m_interpretor, object->m_classId);
    // The name comes from the class record in the object's own interpreter, falling back to the
    // built-in script class name. A null name answers 0.
    const char* name = record != nullptr ? record->name.c_str() : GetScriptClassName(object->m_classId);
    ResultInt(name && std::strcmp(name, wanted) == 0);
    return 0;
}

int32_t CIProgram::GetArrayDimensionCount() {
    ResultInt(ArrayArgument()->m_dimensionCount);
    return 0;
}

int32_t CIProgram::GetArrayDimensionSize() {
    CScriptArray* array = ArrayArgument();
    int32_t dimension = 0;
    // With the dimension omitted, only a one-dimensional array is allowed and dimension 0 is read.
    // Otherwise the index must lie in 0 to m_dimensionCount-1. For example, a 3x4 array answers 3
    // for 0 and 4 for 1, and raises kErrorIndexOutOfRange for 2.
    if (IsArgDefault(m_interpretor, 1)) {
        if (array->m_dimensionCount != 1) RaiseError(m_interpretor, kErrorArgumentCount);
    } else {
        dimension = GetArgInt(m_interpretor, 1);
        if (dimension < 0 || dimension >= array->m_dimensionCount) RaiseError(m_interpretor, kErrorIndexOutOfRange);
    }
    ResultInt(static_cast<int32_t>(array->m_sizes[dimension]));
    return 0;
}

// ---- events and errors ----

int32_t CIProgram::DisableEvents() { ProgramState(m_interpretor).eventsEnabled = 0; return 0; }
int32_t CIProgram::EnableEvents() { ProgramState(m_interpretor).eventsEnabled = 1; return 0; }
// Answers the flag as last written by these two members, 0 or 1.
int32_t CIProgram::EventsEnabled() { ResultInt(ProgramState(m_interpretor).eventsEnabled); return 0; }

void CIProgram::LogError(void* context, const CIError& error, const char* message) {
    // The context is whatever OnError registered, which is this object; OnError registers no
    // callback when there is no handler.
    static_cast<CIProgram*>(context)->SetLastError(error, message);
}

int32_t CIProgram::OnError() {
    // A null function from ReadAssignedFunction also passes null for the logger and its context,
    // so after clearing no callback refers to this object.
    m_errorHandler = ReadAssignedFunction(m_interpretor);
    SetScriptErrorHandler(m_interpretor, m_errorHandler, m_errorHandler ? &CIProgram::LogError : nullptr,
                                         m_errorHandler ? this : nullptr);
    return 0;
}

int32_t CIProgram::GetLastError() {
    // Reading is destructive: the record is cleared right after its code is answered.
    ResultInt(m_lastError.code);
    m_lastError.Clear();
    return 0;
}

int32_t CIProgram::GetErrorMessage() {
    // An omitted code answers an empty text. Otherwise the answer is the message for the given
    // code, which need not be the last recorded error.
    const std::string text = IsArgDefault(m_interpretor, 0) ? std::string()
                                                            : ErrorCodeMessage(GetArgInt(m_interpretor, 0));
    Result(m_interpretor)->SetString(text.c_str(), 0);
    return 0;
}

// ---- platform components ----

int32_t CIProgram::GetDefaultGameInput() {
    CIBaseClassImpl* input = ProgramState(m_interpretor).gameInput;
    // Without a stored game input object, the member raises kErrorNoGameInput instead of answering
    // an empty value.
    if (!input) RaiseError(m_interpretor, kErrorNoGameInput);
    Result(m_interpretor)->SetObject(input, 1);
    return 0;
}

int32_t CIProgram::IsScreenSaverSetupDialog() {
    const CRunner* runner = RunnerOf(m_interpretor);
    // Without a runner, both screen saver tests answer 0.
    ResultInt(runner ? runner->m_setupMode : 0);
    return 0;
}

int32_t CIProgram::IsScreenSaverControlPanel() {
    const CRunner* runner = RunnerOf(m_interpretor);
    // A control-panel preview needs three things: a parent window, setup mode off, and a parent
    // window whose size differs from the screen's.
    ResultInt(runner && runner->m_parentWindow && !runner->m_setupMode &&
              OsWindowSizeDiffersFromScreen(runner->m_parentWindow));
    return 0;
}

// The outside media pieces are asked through their bindings: QuickTime is
// started and released, the speech engine created after the sound devices
// are released.
int32_t CIProgram::IsQuickTimeInstalled() { ResultInt(::IsQuickTimeInstalled()); return 0; }
int32_t CIProgram::IsQuickTimeVRInstalled() { ResultInt(::IsQuickTimeVrInstalled()); return 0; }
int32_t CIProgram::IsSpeechInstalled() { ResultInt(IsSpeechEngineAvailable()); return 0; }
// The component counts as present when its library can be loaded by name.
int32_t CIProgram::IsModPlugInstalled() { ResultInt(OsCanLoadLibrary("npmod32.dll") ? 1 : 0); return 0; }

int32_t CIProgram::IsDirectSound3DUsed() { ResultInt(ProgramState(m_interpretor).Sound3DUsed()); return 0; }
int32_t CIProgram::IsDirectSound3DEnabled() { ResultInt(ProgramState(m_interpretor).Sound3DRequested()); return 0; }

void CIProgram::SwitchSound3D(bool requested) {
    // Speakers hold 3D buffers made under the current setting.
    if (CountInstances(m_interpretor, kClassSpeaker) > 0) RaiseError(m_interpretor, kErrorSpeakersExist);
    // The request is stored as 0 or 1.
    ProgramState(m_interpretor).SetSound3DRequested(requested ? 1 : 0);
}

// Both switches raise kErrorSpeakersExist while any Speaker exists, so a script has to switch
// before it makes its first speaker.
int32_t CIProgram::EnableDirectSound3D() { SwitchSound3D(true); return 0; }
int32_t CIProgram::DisableDirectSound3D() { SwitchSound3D(false); return 0; }
