/*
 * Script static text labels: the constructor leaves the rectangle unset, ApplyDefaults fills in
 * position and size from the text, and Notify turns clicks into script events. Each object with a
 * window sits in a file-scope list from AssignInstanceNumber until Destroy, and RedrawAll walks
 * that list to repaint the visible labels of one interpreter.
 */
#include "ui/ci_static_text.h"

#include "ui/ci_static_text_members.h"
#include "ui/os_controls.h"
#include "ui/os_window.h"

#include <algorithm>
#include <vector>

namespace {

constexpr uint32_t kStaticStyle = 0x44000100;  // WS_CHILD, WS_CLIPSIBLINGS, SS_NOTIFY
// "BLACKFRAME" ... "WHITERECT": the SS_ values.
const uint32_t kStaticConstants[] = {0x07, 0x04, 0x01, 0x12, 0x10, 0x11, 0x08, 0x05, 0x00,
                                     0x0C, 0x80, 0x02, 0x0B, 0x1000, 0x09, 0x06, 0xFFFFFFFFu};
// Notification codes the control sends for a click and a double click; Notify maps them to OnClick
// and OnDblClick.
constexpr int32_t kStnClicked = 0, kStnDblClk = 1;

// Built on first use; it holds only objects whose window was created, and Destroy takes them out.
std::vector<CIStaticText*>& StaticTexts() {
    static std::vector<CIStaticText*> texts;
    return texts;
}

intptr_t StaticTextHook(int32_t* handled, void* w, uint32_t m, uintptr_t wp, intptr_t lp) {
    return CINotifyControl::HandleHook(kClassStaticText, kWmCtlColorStatic, 0, handled, w, m, wp, lp);
}

}  // namespace

CIStaticText::CIStaticText(CInterpretor* interpretor)
    : CINotifyControl(interpretor, kClassStaticText, "STATIC", &StaticTextHook) {
    SetDefaultRect(kUnsetCoordinate, kUnsetCoordinate, kUnsetCoordinate, kUnsetCoordinate, kStaticStyle, 0);
    AddConstantTable(kStaticConstants, kWindowTableId);
}

void CIStaticText::CallMember(int32_t memberId) {
    static const CDispatchEntry<CIStaticText> kHandlers[] = {TW_MEMBER(StaticText, OnClick),
                                                             TW_MEMBER(StaticText, OnDblClick)};
    if (IsControlMember(memberId))
        CallCommonMember(memberId);
    else
        DispatchMember(this, kHandlers, memberId);
}

// An unset position defaults to 10,10; an unset size is measured from the text, e.g. text of 50 by
// 14 pixels gives width 60 and height 14. GetTextSize runs only when a dimension is still missing.
void CIStaticText::ApplyDefaults(const CValue* const* extras) {
    CINotifyControl::ApplyDefaults(extras);
    if (m_x == kUnsetCoordinate) m_x = 10;
    if (m_y == kUnsetCoordinate) m_y = 10;
    if (m_width != kUnsetCoordinate && m_height != kUnsetCoordinate)
        return;
    int32_t cx = 0, cy = 0;
    GetTextSize(&cx, &cy);
    if (m_width == kUnsetCoordinate) m_width = cx + 10;
    if (m_height == kUnsetCoordinate) m_height = cy;
}

bool CIStaticText::Notify(int32_t code) {
    static const NotifyEntry kCodes[] = {{kStnClicked, kOnClick}, {kStnDblClk, kOnDblClick}};
    return NotifyByTable(kCodes, code, true);
}

uint32_t CIStaticText::AssignInstanceNumber() {
    const uint32_t number = CINotifyControl::AssignInstanceNumber();
    // Objects without a window stay out of the list, so RedrawAll does not see them.
    if (m_window != nullptr)
        StaticTexts().push_back(this);
    return number;
}

void CIStaticText::Destroy(int32_t releaseAll) {
    auto& texts = StaticTexts();
    // Erasing by value copes with objects that never entered the list, and it happens before the
    // base Destroy so the list keeps no dying object.
    texts.erase(std::remove(texts.begin(), texts.end(), this), texts.end());
    CINotifyControl::Destroy(releaseAll);
}

void CIStaticText::RedrawAll(CInterpretor* interpretor) {
    // Only labels of this interpreter whose window is visible are invalidated, erased and
    // repainted at once.
    for (CIStaticText* text : StaticTexts())
        if (text->m_interpretor == interpretor && text->m_window != nullptr && OsIsWindowVisible(text->m_window))
            OsRedrawWindow(text->m_window, kRdwInvalidate | kRdwErase | kRdwUpdateNow);
}

void RegisterStaticTextClass() {
    RegisterClassBinding(kClassStaticText, {&MakeScriptObject<CIStaticText>, nullptr});
    // Registers RedrawAll for the static-text redraw pass.
    SetRedrawAllHook(kRedrawPassStaticTexts, &CIStaticText::RedrawAll);
}
