/*
 * Script object that shows a modal message box. The script picks the button set by calling one of
 * the box members, while the box's icon and default button persist between calls. SetIcon and
 * SetDefaultButton store flag bits, and Show ORs those bits with the button bits of the member
 * being called. Show also resolves the owner window, text, caption and a one-call icon from the
 * call's arguments. An owner window given at construction is kept until the notification of its
 * deletion clears it.
 */
#include "ui/ci_message_box.h"

#include "ui/ci_message_box_members.h"
#include "ui/ci_window.h"
#include "ui/os_message_box.h"
#include "ui/os_window.h"

CIMessageBox::CIMessageBox(CInterpretor* interpretor)
    : CIBaseClassImpl(interpretor, kClassMessageBox, true) {}

void CIMessageBox::CallMember(int32_t memberId) {
    static const CDispatchEntry<CIMessageBox> kHandlers[] = {
        TW_MEMBER(MessageBox, AbortRetryIgnoreBox), TW_MEMBER(MessageBox, OkBox),
        TW_MEMBER(MessageBox, OkCancelBox),         TW_MEMBER(MessageBox, RetryCancelBox),
        TW_MEMBER(MessageBox, YesNoBox),            TW_MEMBER(MessageBox, YesNoCancelBox),
        TW_MEMBER(MessageBox, SetIcon),             TW_MEMBER(MessageBox, SetDefaultButton),
    };
    DispatchMember(this, kHandlers, memberId);
}

void CIMessageBox::ConstructFromArgs() {
    // Only a window object as the first argument becomes the owner; anything else is ignored here
    // and can still be passed to each show call.
    if (GetArgCount(m_interpretor) > 0 && GetArg(m_interpretor, 0)->IsObjectOfClass(kClassWindow))
        m_owner = static_cast<CIWindow*>(GetArgObject(m_interpretor, 0));
    AssignInstanceNumber();
}

// Returns 1 only when the deleted object was the owner, after forgetting it so that Show falls
// back to the current window.
int32_t CIMessageBox::OnObjectDeleted(CIBaseClassImpl* object) {
    if (object == nullptr || object != m_owner)
        return 0;
    m_owner = nullptr;
    return 1;
}

void CIMessageBox::Destroy(int32_t) {
    UnlinkFromClassList();
    delete this;
}

// Only 16, 32, 48 and 64 pass through; any other value gives 0, which callers treat as no icon.
uint32_t CIMessageBox::IconOf(int32_t value) {
    return value == 16 || value == 32 || value == 48 || value == 64 ? static_cast<uint32_t>(value) : 0;
}

// Buttons 2 to 4 become (button - 1) shifted into the second byte, e.g. 3 gives 0x200; 1 and
// anything out of range give 0.
uint32_t CIMessageBox::DefaultButtonOf(int32_t button) {
    return button >= 2 && button <= 4 ? static_cast<uint32_t>(button - 1) << 8 : 0;
}

int32_t CIMessageBox::Show(uint32_t buttons) {
    // Each call starts from the remembered owner, or from the interpreter's current window when
    // none was given.
    CIBaseClassImpl* owner = m_owner != nullptr ? m_owner : GetCurrentWindow(m_interpretor);
    // An omitted text shows as empty, never as the omission sentinel.
    const char* text = "";
    const char* caption = nullptr;
    uint32_t icon = m_icon;
    int32_t texts = 0;
    // Arguments may come in any order. A window object replaces the owner, and the first two other
    // arguments are text and caption. Later non-default integers set an icon for this call only,
    // so ("Saved", "App", 48) uses icon 48 without changing m_icon.
    for (int32_t i = 0; i < GetArgCount(m_interpretor); ++i) {
        const CValue* arg = GetArg(m_interpretor, i);
        if (arg->IsObjectOfClass(kClassWindow)) {
            owner = GetArgObject(m_interpretor, i);
        } else if (texts < 2) {
            const char* value = ArgTextOrNull(m_interpretor, i);
            if (texts++ == 0)
                text = value != nullptr ? value : "";
            else
                caption = value;
        } else if (!IsArgDefault(m_interpretor, i) && arg->GetTag() == CValue::kInt) {
            if (const uint32_t callIcon = IconOf(arg->GetInt()))
                icon = callIcon;
        }
    }
    void* handle = nullptr;
    // Only a child-window object with a live OS window supplies a handle; otherwise the box is
    // shown with no owner handle.
    if (auto* window = dynamic_cast<CIChildWindow*>(owner); window != nullptr && OsIsWindow(window->m_window))
        handle = window->m_window;
    // The call's icon, the stored default button and the member's button set are ORed into one
    // flag word, and the box's return value becomes the script result.
    Result(m_interpretor)->SetInt(OsMessageBox(handle, text, caption, icon | m_defaultButton | buttons));
    return 0;
}

int32_t CIMessageBox::SetIcon() {
    const uint32_t icon = GetArgCount(m_interpretor) > 0 ? IconOf(GetArgInt(m_interpretor, 0)) : 0;
    // A missing or rejected value resets the icon to 16 rather than clearing it.
    m_icon = icon != 0 ? icon : 16;
    return 0;
}

int32_t CIMessageBox::SetDefaultButton() {
    // No argument means button 1, which maps to 0.
    m_defaultButton = DefaultButtonOf(GetArgCount(m_interpretor) > 0 ? GetArgInt(m_interpretor, 0) : 1);
    return 0;
}

void RegisterMessageBoxClass() { RegisterClassBinding(kClassMessageBox, {&MakeScriptObject<CIMessageBox>, nullptr}); }
