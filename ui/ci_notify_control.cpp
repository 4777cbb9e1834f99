/*
 * Base for script controls that live as child OS windows and report through notification codes
 * sent to their parent. Construction parses the creation arguments, then AssignInstanceNumber
 * creates the window and installs the class's message hook on the parent, and Destroy removes that
 * hook. HandleHook runs in the parent for each message. It finds the control behind a WM_COMMAND
 * or colour message, then either sets its colours or maps the notification code through a table to
 * a stored script handler. PostButtonEvent queues that handler.
 */
#include "ui/ci_notify_control.h"

#include "runtime/base/runtime_errors.h"
#include "ui/os_controls.h"
#include "ui/os_window.h"

namespace {

constexpr uint32_t kCreateMask = 0x400005AF;  // x, y, size, text, parent (required), styles, options

}  // namespace

CINotifyControl::CINotifyControl(CInterpretor* interpretor, uint32_t classId, const char* windowClass,
                                 WindowMessageHook hook)
    : CIChildWindow(interpretor, classId), m_windowClass(windowClass), m_hook(hook) {}

void CINotifyControl::ConstructFromArgs() {
    const CValue* extras[kMaxExtras + 1];
    ParseCreateArguments(kCreateMask, extras, 0, 100);
    ApplyDefaults(extras);
    AssignInstanceNumber();
}

// Controls of this base accept no extra creation arguments: any extra one raises a bad-argument
// error.
void CINotifyControl::ApplyDefaults(const CValue* const* extras) {
    if (extras[0] != nullptr)
        RaiseError(m_interpretor, kErrorBadArgument);
}

uint32_t CINotifyControl::AssignInstanceNumber() {
    // If window creation fails, returns 0 without hooking the parent or numbering the instance.
    if (CreateControlWindow(m_windowClass, nullptr, nullptr, 3) == nullptr)
        return 0;
    if (m_parent != nullptr)
        m_parent->AddMessageHook(m_hook);
    return CIChildWindow::AssignInstanceNumber();
}

void CINotifyControl::Destroy(int32_t releaseAll) {
    // With releaseAll set, the parent's hook is left in place.
    if (!releaseAll && m_parent != nullptr)
        m_parent->RemoveMessageHook(m_hook);
    CIChildWindow::Destroy(releaseAll);
    delete this;
}

int32_t CINotifyControl::StoreHandler(Event event) {
    m_handlers[event] = ReadAssignedFunction(m_interpretor);
    return 0;
}

int32_t CINotifyControl::IsCheckedMember() {
    return Answer(OsSendMessage(m_window, kBmGetCheck, 0, 0) != 0 ? 1 : 0);
}

// Handler arguments are the control and then the value; argc counts those after the control, so 0
// posts only the control.
void CINotifyControl::PostButtonEvent(Event event, int32_t argc, int32_t value) {
    CFunctionRecord* handler = m_handlers[event];
    if (handler == nullptr)
        return;
    CValue self(this);
    CValue v(m_interpretor, value);
    const CValue* args[2] = {&self, &v};
    PostEventCoalesced(m_interpretor, handler, this, args, 1 + argc);
}

bool CINotifyControl::NotifyByTable(const NotifyEntry* table, std::size_t count, int32_t code, bool alwaysHandled) {
    for (std::size_t i = 0; i < count; ++i) {
        if (table[i].code != code)
            continue;
        // The event is posted even without a handler, and PostButtonEvent then ignores it; the
        // return value tells the parent whether to treat the message as handled.
        const bool set = m_handlers[table[i].event] != nullptr;
        PostButtonEvent(table[i].event);
        return set || alwaysHandled;
    }
    return false;
}

bool CINotifyControl::Notify(int32_t code) {
    static const NotifyEntry kCodes[] = {
        {kBnClicked, kOnClick}, {kBnDblClk, kOnDblClick}, {kBnSetFocus, kOnSetFocus}, {kBnKillFocus, kOnKillFocus}};
    return NotifyByTable(kCodes, code, false);
}

intptr_t CINotifyControl::HandleHook(uint32_t classId, uint32_t colourMessage1, uint32_t colourMessage2,
                                     int32_t* handled, void*, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // A zero message never counts as a colour message, so a class without colour messages can pass
    // 0 for both.
    const bool colour = message != 0 && (message == colourMessage1 || message == colourMessage2);
    if (message != kWmCommand && !colour)
        return 0;
    if (lParam == 0)
        return 0;
    // lParam carries the sending control's window; messages from windows of other classes are left
    // alone.
    CIChildWindow* object = WindowObjectOf(reinterpret_cast<void*>(lParam));
    if (object == nullptr || object->m_classId != classId)
        return 0;
    auto* control = static_cast<CINotifyControl*>(object);
    if (colour) {
        OsSetControlColours(reinterpret_cast<void*>(wParam), control->m_textColour, control->m_backColour);
        *handled = 1;
        return reinterpret_cast<intptr_t>(control->m_brush);
    }
    // The notification code is wParam's high word, e.g. wParam 0x00050123 gives code 5.
    if (control->Notify(static_cast<int32_t>((wParam >> 16) & 0xFFFF)))
        *handled = 1;
    return 0;
}

