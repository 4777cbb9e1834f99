/*
 * Puts tray icons in the notification area for a window and turns the window's callback messages
 * into script mouse events. Each icon gets a process-unique id and joins the Icons list. One
 * OwnerHook per owner window looks an icon up by the id carried in the message and calls
 * PostMouseEvent on it. Remove reverses construction, and the hook is taken off only when no icon
 * of that window is left. The icon handle belongs to the object and is destroyed in Destroy or
 * replaced in SetIcon.
 */
#include "scriptsys/ci_tray_icon.h"
#include "scriptsys/ci_tray_icon_members.h"

#include "graphics2d/ci_surface.h"
#include "graphics2d/gdi_utils.h"
#include "graphics2d/image_bank.h"
#include "runtime/package/program_container.h"
#include "scriptsys/os_system.h"
#include "scriptsys/os_tray.h"
#include "ui/ci_window.h"
#include "ui/os_window.h"

#include <algorithm>
#include <vector>

namespace {

// The icons of the process; the hook finds an icon by its id here.
std::vector<CITrayIcon*>& Icons() {
    static std::vector<CITrayIcon*> icons;
    return icons;
}

// Each constructed icon takes the next value. The value is both the tray id and the key OwnerHook
// matches wParam against.
uint32_t g_nextId = 0;

// Mouse messages carried by the callback message.
enum : uint32_t {
    kMouseMove = 0x200, kLeftDown = 0x201, kLeftUp = 0x202, kLeftDouble = 0x203, kRightDown = 0x204,
    kRightUp = 0x205, kRightDouble = 0x206, kMiddleDown = 0x207, kMiddleUp = 0x208, kMiddleDouble = 0x209,
};

void* IconOfSurface(CIBaseClassImpl* surface) {
    CSurface* picture = static_cast<CISurface*>(surface)->GetPicture();
    // A surface without a picture gives a null icon rather than an error.
    return picture ? CreateIconFromSurface(picture, 16, 16, 0, nullptr) : nullptr;
}

// A null text is read as empty, and at most 63 characters are kept; a 100-character tip keeps its
// first 63.
std::string CutTip(const char* text) { return std::string(text ? text : "").substr(0, 63); }

}  // namespace

CITrayIcon::CITrayIcon(CInterpretor* interpretor)
    : CIBaseClassImpl(interpretor, kClassTrayIcon, true),
      m_owner(interpretor) {}

CIWindow* CITrayIcon::Owner() const {
    return m_owner.GetTag() == CValue::kObject ? static_cast<CIWindow*>(m_owner.GetObject()) : nullptr;
}

void CITrayIcon::ConstructFromArgs() {
    CInterpretor* in = m_interpretor;
    // Nothing is shown before the notification area existed.
    const OsVersionRecord version = OsGetVersionRecord();
    // When this is false, construction still registers the icon and the hook, but m_shown stays
    // false, so SetIcon does nothing and SetTip only stores the tip.
    const bool areaExists = version.platform == 0 || version.major >= 4;
    CIWindow* owner = nullptr;
    bool iconGiven = false;  // the icon may fail to be made: the source still counts
    const int32_t count = GetArgCount(in);
    for (int32_t i = 0; i < count; ++i) {
        if (IsArgDefault(in, i)) continue;
        const CValue* arg = GetArg(in, i);
        CIBaseClassImpl* object = arg->GetTag() == CValue::kObject ? arg->GetObject() : nullptr;
        if (object && object->m_classId == kClassSurface) {
            if (iconGiven) RaiseError(in, kErrorBadArgument);
            iconGiven = true;
            m_icon = IconOfSurface(object);
        } else if (object && object->m_classId == kClassWindow) {
            if (owner) RaiseError(in, kErrorBadArgument);
            owner = static_cast<CIWindow*>(object);
        } else if (arg->GetTag() == CValue::kText && !m_hasTip) {
            m_tip = CutTip(arg->GetText());
            m_hasTip = true;
        } else if (arg->GetTag() == CValue::kText || arg->GetTag() == CValue::kInt) {
            // A surface and an element both count as the icon, so giving two sources in any mix is
            // refused, even if the first one made no icon.
            if (iconGiven) RaiseError(in, kErrorBadArgument);
            iconGiven = true;
            m_icon = IconOfElement(*arg);
        }
    }
    // Without a window argument, the current window is the owner if it is a window.
    if (!owner) {
        CIBaseClassImpl* current = GetCurrentWindow(in);
        if (current && current->m_classId == kClassWindow) owner = static_cast<CIWindow*>(current);
    }
    if (!owner || !owner->m_window) RaiseError(in, kErrorBadArgument);
    m_owner.SetObject(owner, 1);
    m_ownerWindow = owner->m_window;
    m_id = g_nextId++;
    if (areaExists) {
        OsTrayIcon record{owner->m_window, m_id, kCallbackMessage, m_icon, m_hasTip ? m_tip.c_str() : nullptr};
        m_shown = OsTrayAdd(record);
    }
    Icons().push_back(this);
    // One hook serves every icon of the window.
    const auto& hooks = owner->Hooks();
    // The hook is added only if the window does not have it yet, so icons that share a window
    // share one hook.
    if (std::find(hooks.begin(), hooks.end(), &CITrayIcon::OwnerHook) == hooks.end())
        owner->AddMessageHook(&CITrayIcon::OwnerHook);
    AssignInstanceNumber();
}

void* CITrayIcon::IconOfElement(const CValue& source) {
    CProgramContainer* package = PackageOf(m_interpretor);
    CElement* found = nullptr;
    if (package)
        found = source.GetTag() == CValue::kInt ? package->GetElement(source.GetInt(), kBankPictures)
                                                : package->FindElement(source.GetText() ? source.GetText() : "",
                                                                       kBankPictures);
    // The dynamic_cast turns a non-image element into null, which takes the same error path as a
    // missing one.
    auto* element = dynamic_cast<CImageElement*>(found);
    CBank* bank = element ? element->GetBank() : nullptr;
    const int32_t index = element ? element->GetIndex() : 0;
    // The element is loaded and locked before its surface is read, and unlocked once the icon has
    // been made.
    if (!bank || !bank->LoadElement(index, 0) || !bank->LockElement(index)) RaiseError(m_interpretor, kErrorImageNotLoaded);
    void* icon = element->GetSurface() ? CreateIconFromSurface(element->GetSurface(), 16, 16, 0, nullptr) : nullptr;
    bank->UnlockElement(index);
    if (!icon) RaiseError(m_interpretor, kErrorImageNotLoaded);
    return icon;
}

void CITrayIcon::Remove() {
    if (m_shown) OsTrayDelete(m_ownerWindow, m_id);
    m_shown = false;
    auto& icons = Icons();
    // This icon is erased before the check below, so it does not count as sharing the owner.
    icons.erase(std::remove(icons.begin(), icons.end(), this), icons.end());
    // While everything is released the owner may be gone already; its hooks
    // go with it.
    CIWindow* owner = Owner();
    if (owner && !IsReleasingAll(m_interpretor)) {
        // The hook is taken off only when no icon left in the list has this owner.
        const bool shared = std::any_of(icons.begin(), icons.end(), [owner](CITrayIcon* i) { return i->Owner() == owner; });
        if (!shared) owner->RemoveMessageHook(&CITrayIcon::OwnerHook);
    }
    m_owner.Clear();
}

void CITrayIcon::Destroy(int32_t) {
    Remove();
    // Remove runs first, so the tray entry is deleted before the icon handle it shows is
    // destroyed.
    if (m_icon) OsDestroyIcon(m_icon);
    m_icon = nullptr;
    UnlinkFromClassList();
    delete this;
}

void CITrayIcon::CallMember(int32_t memberId) {
    static const CDispatchEntry<CITrayIcon> kHandlers[] = {
        {kTrayIconOnMouseMove, &CITrayIcon::SetHandler}, {kTrayIconOnMouseDown, &CITrayIcon::SetHandler},
        {kTrayIconOnMouseUp, &CITrayIcon::SetHandler},   {kTrayIconOnMouseDblClick, &CITrayIcon::SetHandler},
        TW_MEMBER(TrayIcon, SetIcon),                    TW_MEMBER(TrayIcon, SetTip),
    };
    DispatchMember(this, kHandlers, memberId);
}

int32_t CITrayIcon::SetHandler() {
    const uint16_t member = GetCurrentMemberId(m_interpretor);
    // The handler members are stored at their offset from OnMouseMove, and PostMouseEvent reads
    // the same table by event.
    m_handlers[member - kTrayIconOnMouseMove] = ReadAssignedFunction(m_interpretor);
    return 0;
}

int32_t CITrayIcon::SetIcon() {
    CInterpretor* in = m_interpretor;
    // A missing argument, a default one, a hidden icon, a non-surface or a failed icon all end the
    // member quietly.
    if (GetArgCount(in) < 1 || IsArgDefault(in, 0) || !Shown()) return 0;
    CIBaseClassImpl* object = GetArg(in, 0)->GetTag() == CValue::kObject ? GetArg(in, 0)->GetObject() : nullptr;
    if (!object || object->m_classId != kClassSurface) return 0;
    void* icon = IconOfSurface(object);
    if (!icon) return 0;
    OsTrayIcon record{m_ownerWindow, m_id, kCallbackMessage, icon, nullptr};
    // The tray is given the new icon before the old handle is destroyed, and the new handle is
    // kept from then on.
    OsTrayModify(record);
    if (m_icon) OsDestroyIcon(m_icon);
    m_icon = icon;
    return 0;
}

int32_t CITrayIcon::SetTip() {
    CInterpretor* in = m_interpretor;
    // With no argument, this fixed text becomes the tip.
    const char* text = "Default string";
    if (GetArgCount(in) > 0 && !IsArgDefault(in, 0)) {
        if (GetArg(in, 0)->GetTag() != CValue::kText) RaiseError(in, kErrorBadArgument);
        text = GetArg(in, 0)->GetText();
    }
    m_tip = CutTip(text);
    m_hasTip = true;
    if (Shown()) {
        OsTrayIcon record{m_ownerWindow, m_id, kCallbackMessage, nullptr, m_tip.c_str()};
        OsTrayModify(record);
    }
    return 0;
}

void CITrayIcon::PostMouseEvent(uint32_t mouseMessage) {
    Event event = kOnMouseMove;
    uint32_t button = 0;
    switch (mouseMessage) {
    case kMouseMove: break;
    case kLeftDown: event = kOnMouseDown, button = kLeftButton; break;
    case kLeftUp: event = kOnMouseUp, button = kLeftButton; break;
    case kLeftDouble: event = kOnMouseDblClick, button = kLeftButton; break;
    case kRightDown: event = kOnMouseDown, button = kRightButton; break;
    case kRightUp: event = kOnMouseUp, button = kRightButton; break;
    case kRightDouble: event = kOnMouseDblClick, button = kRightButton; break;
    case kMiddleDown: event = kOnMouseDown, button = kMiddleButton; break;
    case kMiddleUp: event = kOnMouseUp, button = kMiddleButton; break;
    case kMiddleDouble: event = kOnMouseDblClick, button = kMiddleButton; break;
    // Messages not listed here post nothing.
    default: return;
    }
    CFunctionRecord* handler = m_handlers[event];
    if (!handler) return;
    int32_t x = 0, y = 0;
    OsGetCursorPos(&x, &y);
    CValue self(this);
    CValue vx(m_interpretor, x), vy(m_interpretor, y), vb(m_interpretor, static_cast<int32_t>(button));
    const CValue* args[4] = {&self, &vx, &vy, &vb};
    // A move is posted coalesced with three arguments and no button; a press, release or double
    // click is posted with all four.
    if (event == kOnMouseMove)
        PostEventCoalesced(m_interpretor, handler, this, args, 3);
    else
        PostEvent(m_interpretor, handler, args, 4);
}

intptr_t CITrayIcon::OwnerHook(int32_t* handled, void*, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // Other messages return 0 and leave handled untouched for the window's own handling.
    if (message != kCallbackMessage) return 0;
    for (CITrayIcon* icon : Icons()) {
        if (icon->m_id != static_cast<uint32_t>(wParam)) continue;
        *handled = 1;
        // This runs inside the window's message callback, so errors are kept as the interpreter's
        // pending error instead of unwinding.
        try {
            icon->PostMouseEvent(static_cast<uint32_t>(lParam));
        } catch (const CIError& error) {
            KeepPendingError(icon->m_interpretor, error);
        } catch (...) {
            KeepPendingError(icon->m_interpretor, CIError(kErrorOutOfMemory));
        }
        return 0;
    }
    return 0;
}
