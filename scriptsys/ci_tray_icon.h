#pragma once
// CITrayIcon: the script class "TrayIcon", an icon with a tip text in the
// taskbar's notification area (scriptsys/os_tray.h), owned by a Window
// object. Mouse activity on it reaches the owner as message 1119, which a
// message hook of the owner turns into "OnMouseMove" (coalesced),
// "OnMouseDown", "OnMouseUp" and "OnMouseDblClick" with the icon and the
// cursor's screen position, the button events with the button constant too.
#include "runtime/classes/script_class.h"

#include <cstdint>
#include <string>

class CIWindow;

class CITrayIcon : public CIBaseClassImpl {
public:
    static constexpr uint32_t kCallbackMessage = 1119;
    static constexpr uint32_t kLeftButton = 0x89AF0001u;
    static constexpr uint32_t kMiddleButton = 0x89AF0002u;
    static constexpr uint32_t kRightButton = 0x89AF0003u;
    enum Event { kOnMouseMove, kOnMouseDown, kOnMouseUp, kOnMouseDblClick, kEventCount };

    explicit CITrayIcon(CInterpretor* interpretor);

    void ConstructFromArgs() override;
    void CallMember(int32_t memberId) override;
    void Destroy(int32_t releaseAll) override;

    // The owner windows' hook: message 1119 for a known icon id is handled.
    // It runs inside the window procedure: errors are kept pending.
    static intptr_t OwnerHook(int32_t* handled, void* window, uint32_t message, uintptr_t wParam, intptr_t lParam);

    uint32_t Id() const { return m_id; }
    // In the notification area, with its owner still there.
    bool Shown() const { return m_shown && Owner(); }
    // The owner window while it exists (null once it was deleted).
    CIWindow* Owner() const;
    CFunctionRecord* m_handlers[kEventCount] = {};

private:
    int32_t SetHandler();
    int32_t SetIcon();
    int32_t SetTip();
    // Turns a mouse message of the icon into its event.
    void PostMouseEvent(uint32_t mouseMessage);
    // The icon of a creation argument that names a picture element (error 9
    // when it cannot be loaded).
    void* IconOfElement(const CValue& source);
    void Remove();

    uint32_t m_id = 0;
    // The owner as a referring value: a deleted window leaves integer 0 here.
    CValue m_owner;
    void* m_ownerWindow = nullptr;  // the owner's handle, for the removal from the area
    std::string m_tip;
    bool m_hasTip = false;
    void* m_icon = nullptr;
    bool m_shown = false;
};
