#include "input/ci_keyboard.h"

#include "input/ci_keyboard_members.h"
#include "input/os_key_state.h"
#include "runtime/base/runtime_errors.h"
#include "ui/ci_window.h"
#include "ui/os_window.h"

#include <new>

CIKeyboard::CIKeyboard(CInterpretor* interpretor)
    : CIBaseClassImpl(interpretor, kClassKeyboard, true),
      CIBaseMessages(interpretor) {}

namespace {
CIKeyboard::KeyReader g_keyReader = &OsAsyncKeyDown;
}  // namespace

void CIKeyboard::SetKeyReader(KeyReader reader) { g_keyReader = reader != nullptr ? reader : &OsAsyncKeyDown; }

void CIKeyboard::CallMember(int32_t memberId) {
    if (memberId == kKeyboardIsKeyDown) {
        IsKeyDown();
        return;
    }
    RaiseError(m_interpretor, kErrorUnknownMember);
}

// A code (or the first character of a text); omitted: any code 0 to 254.
// Keys belong to this program only while its own window is active.
void CIKeyboard::IsKeyDown() {
    CInterpretor* in = m_interpretor;
    const bool anyKey = IsArgDefault(in, 0);
    int32_t code = 0;
    if (!anyKey) {
        const CValue* arg = GetArg(in, 0);
        if (arg->GetTag() == CValue::kText) {
            if (arg->GetText() == nullptr)
                RaiseError(in, kErrorObjectArgumentMissing);
            code = static_cast<unsigned char>(arg->GetText()[0]);
        } else {
            code = GetArgInt(in, 0);
        }
    }
    int32_t down = 0;
    if (IsOwnWindowActive(in)) {
        if (anyKey) {
            for (int32_t key = 0; key <= 254 && !down; ++key)
                down = g_keyReader(key) ? 1 : 0;
        } else if (code >= 0 && code <= 255) {
            down = g_keyReader(code) ? 1 : 0;
        }
    }
    Result(in)->SetInt(down);
}

void CIKeyboard::Destroy(int32_t releaseAll) {
    CIBaseClassImpl::Destroy(releaseAll);
    delete this;
}

int32_t CIKeyboard::Filter(const OsMessage& message) {
    if (message.message != kKeyDown && message.message != kKeyUp)
        return kNotInterested;
    CIChildWindow* object = WindowObjectOf(message.window);
    if (object == nullptr)
        return kNotInterested;
    // Called from the pump, which may run inside a native handler or a window
    // procedure: an error here (a full event queue) is kept for the
    // operation loop instead of unwinding through the pump's caller.
    try {
        return FilterKey(object, message);
    } catch (const CIError& error) {
        KeepPendingError(m_interpretor, error);
    } catch (const std::bad_alloc&) {
        KeepPendingError(m_interpretor, CIError(kErrorOutOfMemory));
    }
    return kNotInterested;
}

int32_t CIKeyboard::FilterKey(CIChildWindow* object, const OsMessage& message) {
    const int32_t key = static_cast<int32_t>(message.wParam);
    if (message.message == kKeyDown && key == static_cast<int32_t>(kTab)) {
        const bool backwards = OsIsShiftDown();
        CIChildWindow* control = object;
        if (object->m_classId == kClassWindow && object->m_parent == nullptr) {
            // A window moves the focus from its focused control; with none,
            // Shift+Tab takes the first control and Tab the last.
            CIWindow* window = static_cast<CIWindow*>(object);
            control = window->FocusedControl();
            if (control == nullptr) {
                const int32_t moved = backwards ? window->FocusFirstControl() : window->FocusLastControl();
                if (moved)
                    return kConsumed;
                control = nullptr;
            }
        }
        if (control != nullptr && control->m_parent != nullptr && !control->WantsTabKey()) {
            if (backwards)
                control->m_parent->FocusPreviousControl(control);
            else
                control->m_parent->FocusNextControl(control);
            return kConsumed;
        }
    }
    CFunctionRecord* handler = message.message == kKeyDown ? object->m_keyDownHandler : object->m_keyUpHandler;
    if (handler != nullptr) {
        CValue self(object);
        CValue code(m_interpretor, key);
        const CValue* args[2] = {&self, &code};
        PostEvent(m_interpretor, handler, args, 2);
    }
    return kNotInterested;
}

void RegisterKeyboardClass() { RegisterClassBinding(kClassKeyboard, {&MakeScriptObject<CIKeyboard>, nullptr}); }
