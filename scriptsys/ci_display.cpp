#include "scriptsys/ci_display.h"
#include "scriptsys/ci_display_members.h"

#include "scriptsys/os_screen_cursor.h"

namespace {

// The count moves one step at a time; a bound keeps a count that never
// reaches the goal (a platform without a cursor) from looping for ever.
constexpr int kCursorCountSteps = 1000;

}  // namespace

CIDisplay::CIDisplay(CInterpretor* interpretor)
    : CIBaseClassImpl(interpretor, kClassDisplay, true) {}

void CIDisplay::Destroy(int32_t) {
    UnlinkFromClassList();
    delete this;
}

void CIDisplay::CallMember(int32_t memberId) {
    static const CDispatchEntry<CIDisplay> kHandlers[] = {
        TW_MEMBER(Display, GetScreenXMouse),    TW_MEMBER(Display, GetScreenYMouse),
        TW_MEMBER(Display, ShowMouseCursor),    TW_MEMBER(Display, HideMouseCursor),
        TW_MEMBER(Display, BeginPolygonChange), TW_MEMBER(Display, EndPolygonChange),
        TW_MEMBER(Display, SetScreenMousePos),
        TW_MEMBER(Display, GetDisplayInterface),         TW_MEMBER(Display, SetDisplayInterface),
        TW_MEMBER(Display, IsDisplayInterfaceAvailable), TW_MEMBER(Display, GetDisplayInterfaceName),
        TW_MEMBER(Display, GetDisplayDeviceCount),       TW_MEMBER(Display, GetDisplayDeviceName),
        TW_MEMBER(Display, GetDisplayDriverCount),       TW_MEMBER(Display, GetDisplayDriverName),
        TW_MEMBER(Display, IsWindowedModeSupported),     TW_MEMBER(Display, GetScreenModeCount),
        TW_MEMBER(Display, GetScreenModeWidth),          TW_MEMBER(Display, GetScreenModeHeight),
        TW_MEMBER(Display, GetScreenModeDepth),          TW_MEMBER(Display, GetDisplayDevice),
        TW_MEMBER(Display, GetDisplayDriver),            TW_MEMBER(Display, EnableVBSync),
    };
    DispatchMember(this, kHandlers, memberId);
}

int32_t CIDisplay::GetScreenXMouse() {
    int32_t x = 0, y = 0;
    OsGetScreenCursorPos(&x, &y);
    Result(m_interpretor)->SetInt(x);
    return 0;
}

int32_t CIDisplay::GetScreenYMouse() {
    int32_t x = 0, y = 0;
    OsGetScreenCursorPos(&x, &y);
    Result(m_interpretor)->SetInt(y);
    return 0;
}

int32_t CIDisplay::ShowMouseCursor() {
    for (int i = 0; i < kCursorCountSteps && OsChangeCursorCount(true) < 0; ++i) {
    }
    return 0;
}

int32_t CIDisplay::HideMouseCursor() {
    for (int i = 0; i < kCursorCountSteps && OsChangeCursorCount(false) >= 0; ++i) {
    }
    return 0;
}

int32_t CIDisplay::BeginPolygonChange() {
    LockUpdates(m_interpretor, 1);
    return 0;
}

// Closing the outermost level applies the deferred updates, each object
// rebuilt with the flag (1 when omitted).
int32_t CIDisplay::EndPolygonChange() {
    CInterpretor* in = m_interpretor;
    int32_t rebuild = 1;
    if (GetArgCount(in) > 0 && !IsArgDefault(in, 0)) {
        const CValue* flag = GetArg(in, 0);
        if (flag->GetTag() != CValue::kInt || (flag->GetInt() != 0 && flag->GetInt() != 1))
            RaiseError(in, kErrorBadArgument);
        rebuild = flag->GetInt();
    }
    LockUpdates(in, 0, rebuild);
    return 0;
}

int32_t CIDisplay::SetScreenMousePos() {
    CInterpretor* in = m_interpretor;
    int32_t x = 0, y = 0;
    OsGetScreenCursorPos(&x, &y);
    if (GetArgCount(in) > 0 && !IsArgDefault(in, 0)) x = GetArgInt(in, 0);
    if (GetArgCount(in) > 1 && !IsArgDefault(in, 1)) y = GetArgInt(in, 1);
    OsSetScreenCursorPos(x, y);
    return 0;
}

// The option a camera's frame reads: with it, a presented frame waits for the
// vertical blank once per refresh pass.
int32_t CIDisplay::EnableVBSync() {
    CInterpretor* in = m_interpretor;
    ProgramState(in).vbSync = GetArgInt(in, 0) != 0 ? 1 : 0;
    return 0;
}
