/*
 * Holds the state of a child window or control and turns script member calls into native window
 * changes. ParseCreateArguments fills in position, size, text, style words, parent and extra
 * values. CreateControlWindow creates the native window without the visible style and queues its
 * first show. Most setters either act on the window at once or record the change in
 * m_positionFlags, m_pendingShow and the style flags for Refresh to apply in one pass. Colours are
 * kept with red in the low byte alongside an owned background brush, and WindowObjectOf maps a
 * window back to its object through a window property.
 */
#include "ui/ci_child_window.h"

#include "runtime/base/runtime_errors.h"
#include "ui/ci_window.h"
#include "ui/os_window.h"

#include <algorithm>
#include <cstring>

namespace {

// An integer argument counts as given unless it equals kArgDefaultInt.
bool Given(int32_t value) { return value != kArgDefaultInt; }

// Keeps the low 24 bits and swaps red and blue, turning a script colour into the stored order.
uint32_t ToColorRef(uint32_t rgb) { return SwapRedBlue(rgb & 0xFFFFFF); }

constexpr uint32_t kPaletteRgb = 0x02000000u;  // nearest palette colour

}  // namespace

// Returns the object that CreateControlWindow stored on the window when flags bit 2 was set; a
// null window gives null without querying the OS.
CIChildWindow* WindowObjectOf(void* window) {
    if (window == nullptr)
        return nullptr;
    return static_cast<CIChildWindow*>(OsGetObjectProperty(window));
}

// Starts visible, with no pending position change, in system window colours and the GUI font; the
// background brush is created and owned here, and the common constant table is always searched.
CIChildWindow::CIChildWindow(CInterpretor* interpretor, uint32_t classId)
    : CIBaseClassImpl(interpretor, classId, true),
      CIRefresh(interpretor, false),
      CIFontContainer(interpretor),
      m_style(kWsVisible),
      m_positionFlags(kSwpNothing),
      m_textColour(OsGetSysColor(kColorWindowText)),
      m_backColour(OsGetSysColor(kColorWindow)),
      m_privateData(interpretor) {
    CIFontContainer::SetFont(GetGuiFont(interpretor));
    m_brush = OsCreateSolidBrush(m_backColour | kPaletteRgb);
    m_brushOwned = 1;
    m_constants.Add(kCommonConstantTable, kCommonTableId);
}

// Destroy deletes the brush and clears m_brushOwned, so the destructor deletes it only if Destroy
// did not.
CIChildWindow::~CIChildWindow() {
    if (m_brushOwned)
        OsDeleteBrush(m_brush);
}

// ---- base operations ----

void CIChildWindow::Destroy(int32_t) {
    if (m_window != nullptr) {
        // m_window is cleared and the property removed before OsDestroyWindow, so messages sent
        // while the window dies no longer map to this object through WindowObjectOf, and members
        // see no window.
        void* window = m_window;
        m_window = nullptr;
        if (m_propertySet)
            OsRemoveObjectProperty(window);
        m_propertySet = 0;
        OsDestroyWindow(window);
    }
    if (m_brushOwned)
        OsDeleteBrush(m_brush);
    m_brush = nullptr;
    m_brushOwned = 0;
    // Unlinking from the parent, the registrations and the fonts runs even when no native window
    // ever existed.
    if (m_parent != nullptr)
        m_parent->RemoveControl(this);
    m_parent = nullptr;
    Unregister();
    UnlinkFromClassList();
    DetachFonts();
}

// Reacts only to the deletion of this control's parent: it calls SetBusyOnce and reports 1, while
// any other object gives 0.
int32_t CIChildWindow::OnObjectDeleted(CIBaseClassImpl* object) {
    if (object == nullptr || object != static_cast<CIBaseClassImpl*>(m_parent))
        return 0;
    SetBusyOnce();
    return 1;
}

// Adds this control to the parent's list, which ApplyGroupRule walks, and drops the text read from
// the arguments. After this call, GetTextSize measures "X" and CreateControlWindow uses an empty
// title.
uint32_t CIChildWindow::AssignInstanceNumber() {
    if (m_parent != nullptr)
        m_parent->AddControl(this);
    m_text = nullptr;
    return CIBaseClassImpl::AssignInstanceNumber();
}

void CIChildWindow::SetColorValue(uint32_t colour) { m_textColour = colour; }

// The old brush is deleted only if this object owns it; the new one asks for the nearest palette
// colour and is always owned.
void CIChildWindow::SetBackColorValue(uint32_t colour) {
    m_backColour = colour;
    if (m_brushOwned)
        OsDeleteBrush(m_brush);
    m_brush = OsCreateSolidBrush(colour | kPaletteRgb);
    m_brushOwned = 1;
}

void CIChildWindow::AttachFont(CIFontBase* font) { SetFont(font); }

// The native window receives the font handle only if it already exists.
void CIChildWindow::SetFont(CIFontBase* font) {
    CIFontContainer::SetFont(font);
    if (m_window != nullptr)
        OsSetWindowFont(m_window, GetFontHandle());
}

// Sizes are clamped by LimitWindowSize and stored as the inner size, and the native size adds
// m_borders[0] and [2] across and [1] and [3] down. For example, width 100 with side borders of 2
// and 2 gives an outer width of 104.
void CIChildWindow::Resize(int32_t width, int32_t height, int32_t immediate) {
    RequireScriptCreated();
    width = LimitWindowSize(width);
    height = LimitWindowSize(height);
    m_width = width;
    m_height = height;
    if (immediate) {
        if (m_window != nullptr)
            OsSetWindowPos(m_window, 0, 0, 0, width + m_borders[0] + m_borders[2], height + m_borders[1] + m_borders[3],
                           kSwpNoMove | kSwpNoZOrder);
    } else {
        // When deferred, a maximised window is also queued for restore, so Refresh restores it
        // before resizing.
        if (m_window != nullptr && OsIsZoomed(m_window))
            DeferShow(kSwRestore);
        // m_positionFlags starts as kSwpNothing; clearing a bit lets Refresh apply that part of
        // the stored geometry.
        m_positionFlags &= ~kSizeBit;
    }
    SetDirty();
}

// m_pendingShow is indexed by show command, and Refresh replays each set entry once.
void CIChildWindow::DeferShow(int32_t command) {
    m_pendingShow[command] = 1;
    m_refreshPending = 1;
    SetDirty();
}

// Does nothing without a window. An immediate value of 0, or an omitted one, defers the change to
// Refresh.
void CIChildWindow::ChangeZOrder(intptr_t insertAfter, int32_t immediate) {
    RequireScriptCreated();
    if (m_window == nullptr)
        return;
    m_insertAfter = insertAfter;
    if (immediate == 0 || !Given(immediate)) {
        m_positionFlags &= ~kZOrderBit;
    } else {
        // For kHwndTop the window is made topmost and then not topmost around the move, which
        // lifts it above other windows without leaving it topmost.
        if (insertAfter == kHwndTop)
            OsSetWindowPos(m_window, kHwndTopMost, 0, 0, 0, 0, kSwpNoMove | kSwpNoSize);
        OsSetWindowPos(m_window, insertAfter, 0, 0, 0, 0, kSwpNoMove | kSwpNoSize);
        if (insertAfter == kHwndTop)
            OsSetWindowPos(m_window, kHwndNoTopMost, 0, 0, 0, 0, kSwpNoMove | kSwpNoSize);
    }
    SetDirty();
}

// ---- the redraw pass ----

void CIChildWindow::ApplyPendingShows() {
    // Replays pending show commands 0 to 11 in ascending order, clearing each one. A show-normal
    // also toggles topmost to raise the window. Show and Hide cancel each other's pending entry,
    // so both are not replayed in one pass.
    bool showNormal = false;
    for (int32_t k = 0; k < 12; ++k) {
        if (!m_pendingShow[k])
            continue;
        m_pendingShow[k] = 0;
        OsShowWindow(m_window, k);
        showNormal = showNormal || k == kSwShowNormal;
    }
    if (showNormal) {
        OsSetWindowPos(m_window, kHwndTopMost, 0, 0, 0, 0, kSwpNoMove | kSwpNoSize);
        OsSetWindowPos(m_window, kHwndNoTopMost, 0, 0, 0, 0, kSwpNoMove | kSwpNoSize);
    }
}

void CIChildWindow::Refresh() {
    // Without a native window only the dirty flag is cleared; pending requests are kept for a
    // later pass.
    if (m_window == nullptr) {
        m_dirty = 0;
        return;
    }
    if (m_refreshPending)
        ApplyPendingShows();
    bool moved = false;
    // Any cleared bit means a deferred move, size or z-order change. A single OsSetWindowPos sends
    // the stored x, y, outer size and m_insertAfter, and the flags select which of them apply.
    if (m_positionFlags != kSwpNothing && m_window != nullptr) {
        void* target = TargetWindow();
        if (m_insertAfter == kHwndTop)
            OsSetWindowPos(target, kHwndTopMost, 0, 0, 0, 0, kSwpNoMove | kSwpNoSize);
        OsSetWindowPos(target, m_insertAfter, m_x, m_y, m_width + m_borders[0] + m_borders[2],
                       m_height + m_borders[1] + m_borders[3], m_positionFlags);
        if (m_insertAfter == kHwndTop)
            OsSetWindowPos(target, kHwndNoTopMost, 0, 0, 0, 0, kSwpNoMove | kSwpNoSize);
        moved = true;
    }
    if (m_window != nullptr) {
        if (m_styleChanged)
            OsSetWindowStyle(m_window, true, m_style);
        if (m_exStyleChanged)
            OsSetWindowStyle(m_window, false, m_exStyle);
        // A window that was only moved is not invalidated again; a style change, or a pass without
        // a move, invalidates it.
        if (!moved || m_styleChanged || m_exStyleChanged)
            OsInvalidateWindow(m_window, true);
    }
    // All deferred state is reset here, so a request is applied by at most one pass.
    m_styleChanged = m_exStyleChanged = 0;
    m_insertAfter = 0;
    m_refreshPending = 0;
    std::memset(m_pendingShow, 0, sizeof m_pendingShow);
    m_positionFlags = kSwpNothing;
    m_dirty = 0;
}

// ---- helpers ----

void CIChildWindow::SetDefaultRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t style,
                                   uint32_t exStyle) {
    // Used by the control constructors; it replaces both style words rather than adding bits to
    // them.
    m_x = x;
    m_y = y;
    m_width = width;
    m_height = height;
    m_style = style;
    m_exStyle = exStyle;
}

// Returns a constant's value and its kind from the window's tables. A bad constant raises
// kErrorBadArgument, and a constant that no table knows gets kind 0xFFFFFFFF with value 0, which
// HasAttribute reads as not set.
uint32_t CIChildWindow::LookupConstant(uint32_t constant, uint32_t* kind) {
    uint32_t value = 0;
    switch (m_constants.Lookup(constant, &value, kind)) {
    case CConstantTables::kFound: return value;
    case CConstantTables::kBadConstant: RaiseError(m_interpretor, kErrorBadArgument);
    case CConstantTables::kNoTable: break;
    }
    *kind = 0xFFFFFFFFu;
    return 0;
}

// Reads up to count arguments from first, skipping defaults. A window object becomes the parent
// once, the first text becomes m_text, a known constant is OR-ed into the word its kind selects,
// and other integers fill the open position slots in order. Everything else goes to the
// null-terminated extras list, and the return value is the index after the last argument read.
int32_t CIChildWindow::ParseCreateArguments(uint32_t mask, const CValue** extras, int32_t first, int32_t count) {
    int32_t* positions[4] = {&m_x, &m_y, &m_width, &m_height};
    // With kSizeFirst the first two numbers are width and height, so (80, 24, 5, 5) gives an 80 by
    // 24 control at 5,5. The accept bits still go by slot, so kAcceptX gates the first slot
    // whichever field it holds.
    if (mask & kSizeFirst) {
        positions[0] = &m_width;
        positions[1] = &m_height;
        positions[2] = &m_x;
        positions[3] = &m_y;
    }
    static const uint32_t kPositionBits[4] = {kAcceptX, kAcceptY, kAcceptWidth, kAcceptHeight};
    uint32_t open = mask;  // position and text bits still open
    int32_t extraCount = 0;
    bool tooMany = false;
    // Any extra value is refused when the caller passes no list.
    auto addExtra = [&](const CValue* value) {
        if (extras == nullptr)
            RaiseError(m_interpretor, kErrorBadArgument);
        if (extraCount >= kMaxExtras) {
            // The list holds 6 and its terminator: a 7th waits for the end
            // of the arguments, an 8th is refused at once.
            if (tooMany)
                RaiseError(m_interpretor, kErrorTooManyArguments);
            tooMany = true;
            return;
        }
        extras[extraCount++] = value;
        extras[extraCount] = nullptr;
    };
    if (extras != nullptr)
        extras[0] = nullptr;
    bool parentGiven = false;
    // Stops at the real argument count, so count may be larger than it.
    const int32_t end = std::min(first + count, GetArgCount(m_interpretor));
    int32_t i = first;
    for (; i < end; ++i) {
        if (IsArgDefault(m_interpretor, i))
            continue;
        const CValue* arg = GetArg(m_interpretor, i);
        if (arg->GetTag() == CValue::kObject) {
            // A second window object is an error. Objects of other classes, and windows when no
            // parent is accepted, become extras.
            if ((mask & kAcceptParent) && arg->IsObjectOfClass(kClassWindow)) {
                if (parentGiven)
                    RaiseError(m_interpretor, kErrorBadArgument);
                parentGiven = true;
                m_parent = static_cast<CIWindow*>(arg->GetObject());
            } else {
                addExtra(arg);
            }
            continue;
        }
        if (arg->GetTag() == CValue::kText) {
            if (open & kAcceptText) {
                m_text = GetArgString(m_interpretor, i);
                open &= ~kAcceptText;
            } else {
                addExtra(arg);
            }
            continue;
        }
        const int32_t number = GetArgInt(m_interpretor, i);
        // 0x80000000 reads as an omitted number: it leaves the position open
        // (stored, it would be taken for a given size or coordinate).
        if (number == kUnsetCoordinate)
            continue;
        uint32_t value = 0, kind = 0;
        const auto found = m_constants.Lookup(static_cast<uint32_t>(number), &value, &kind);
        if (found == CConstantTables::kBadConstant)
            RaiseError(m_interpretor, kErrorBadArgument);
        // The kind picks the word: kinds 0 and 1 need kAcceptStyles, 2 needs kAcceptOptions1 and 3
        // needs kAcceptOptions2. A constant whose kind the mask does not accept raises
        // kErrorBadArgument.
        if (found == CConstantTables::kFound) {
            static const uint32_t kKindBits[4] = {kAcceptStyles, kAcceptStyles, kAcceptOptions1, kAcceptOptions2};
            uint32_t* words[4] = {&m_style, &m_exStyle, &m_options1, &m_options2};
            if (!(mask & kKindBits[kind]))
                RaiseError(m_interpretor, kErrorBadArgument);
            *words[kind] |= value;
            continue;
        }
        bool placed = false;
        // A number goes to the first open slot, with positions clamped by LimitWindowPosition and
        // sizes by LimitWindowSize; once all four slots are taken, further numbers become extras.
        for (int32_t k = 0; k < 4 && !placed; ++k) {
            if (open & kPositionBits[k]) {
                const bool position = positions[k] == &m_x || positions[k] == &m_y;
                *positions[k] = position ? LimitWindowPosition(number) : LimitWindowSize(number);
                open &= ~kPositionBits[k];
                placed = true;
            }
        }
        if (!placed)
            addExtra(arg);
    }
    if (tooMany)
        RaiseError(m_interpretor, kErrorTooManyArguments);
    // A control that needs a parent falls back to the interpreter's current window, and fails with
    // kErrorNoCurrentWindow when there is none.
    if (!parentGiven && (mask & kNeedsParent)) {
        m_parent = static_cast<CIWindow*>(GetCurrentWindow(m_interpretor));
        if (m_parent == nullptr)
            RaiseError(m_interpretor, kErrorNoCurrentWindow);
    }
    return i;
}

// Creates the native window, or adopts existing, and ties it to this object. Flags bit 1 keeps the
// child style when a parent handle exists, otherwise the child style is removed; flags bit 2
// stores this object as the window property. The window is created without the visible style.
void* CIChildWindow::CreateControlWindow(const char* className, void* menu, void* existing, uint32_t flags) {
    // m_hostWindow, when set, takes precedence over the parent's window as the native parent.
    void* parentHandle = m_hostWindow != nullptr ? m_hostWindow : (m_parent != nullptr ? m_parent->m_window : nullptr);
    if (!((flags & 1) && parentHandle != nullptr))
        m_style &= ~kWsChild;
    // For script-created windows, the hidden and no-border options override the style bits; for
    // other windows, every position flag is cleared.
    if (m_scriptCreated) {
        if (m_options1 & kOptHidden)
            m_style &= ~kWsVisible;
        else
            m_style |= kWsVisible;
        if (m_options1 & kOptNoBorder)
            m_style &= ~kWsBorder;
    } else {
        m_positionFlags = 0;
    }
    if (existing == nullptr) {
        const OsWindowSpec spec{m_exStyle,
                                className,
                                m_text != nullptr ? m_text : "",
                                m_style & ~kWsVisible,
                                m_x,
                                m_y,
                                m_width + m_borders[0] + m_borders[2],
                                m_height + m_borders[1] + m_borders[3],
                                parentHandle,
                                menu,
                                this};
        m_window = OsCreateWindow(spec);
        // A new window gets the GUI font, replacing any font chosen earlier; an adopted window
        // keeps its own font.
        if (m_window != nullptr) {
            CIFontContainer::SetFont(GetGuiFont(m_interpretor));
            OsSetWindowFont(m_window, GetFontHandle());
        }
    } else {
        m_window = existing;
    }
    if (m_window == nullptr)
        return nullptr;
    // A visible script-created control is shown through DeferShow on the next Refresh, and any
    // pending hide is cancelled so that the show holds.
    if (m_scriptCreated && (m_style & kWsVisible)) {
        m_pendingShow[kSwHide] = 0;
        DeferShow(kSwShow);
    }
    if (flags & 2) {
        OsSetObjectProperty(m_window, this);
        m_propertySet = 1;
    }
    return m_window;
}

// Measures m_text, or "X" when it is empty or absent, in the control's font. The parent's window
// supplies the device context when there is a parent, so measuring works before this control's
// window exists.
void CIChildWindow::GetTextSize(int32_t* cx, int32_t* cy) {
    const char* text = m_text != nullptr && *m_text != 0 ? m_text : "X";
    void* dcWindow = m_parent != nullptr ? m_parent->m_window : m_window;
    OsGetTextExtent(dcWindow, GetFontHandle(), text, cx, cy);
}

// Only a visible, enabled window with the tab-stop style can take focus.
bool CIChildWindow::IsFocusable() {
    return m_window != nullptr && (m_style & kWsTabStop) && OsIsWindowVisible(m_window) && OsIsWindowEnabled(m_window);
}

// With one argument, that value is a whole script colour. Otherwise arguments 0 to 2 are red,
// green and blue; an omitted one keeps its byte from old, and a given one is masked to 8 bits.
// Example: old 0x00112233 with (255, omitted, 0) gives 0x000022FF.
uint32_t CIChildWindow::ReadColorArguments(uint32_t old) {
    if (GetArgCount(m_interpretor) == 1)
        return ToColorRef(static_cast<uint32_t>(GetArgInt(m_interpretor, 0)));
    uint32_t colour = old;
    for (int32_t channel = 0; channel < 3; ++channel) {
        const int32_t value = GetArgInt(m_interpretor, channel);
        if (!Given(value))
            continue;
        const int32_t shift = channel * 8;  // COLORREF: red low
        colour = (colour & ~(0xFFu << shift)) | ((static_cast<uint32_t>(value) & 0xFF) << shift);
    }
    return colour;
}

void CIChildWindow::RequireScriptCreated() {
    if (!m_scriptCreated)
        RaiseError(m_interpretor, kErrorNotScriptCreated);
}

// Stores value as the script result; the 0 returned is the member's status, not the answer.
int32_t CIChildWindow::Answer(int32_t value) {
    Result(m_interpretor)->SetInt(value);
    return 0;
}

// Optional "immediate" argument: omitted is 0.
int32_t CIChildWindow::ImmediateArg(int32_t index) {
    const int32_t value = GetArgInt(m_interpretor, index);
    return Given(value) ? value : 0;
}

// ---- common members ----

void CIChildWindow::CallCommonMember(int32_t index) {
    // Maps each common member index to its handler, and DispatchMember calls the entry that
    // matches index.
    static const CDispatchEntry<CIChildWindow> kHandlers[] = {
        {kControlGetX, &CIChildWindow::GetX},
        {kControlGetY, &CIChildWindow::GetY},
        {kControlGetWidth, &CIChildWindow::GetWidth},
        {kControlGetHeight, &CIChildWindow::GetHeight},
        {kControlShow, &CIChildWindow::Show},
        {kControlHide, &CIChildWindow::Hide},
        {kControlIsVisible, &CIChildWindow::IsVisible},
        {kControlSetPosition, &CIChildWindow::SetPosition},
        {kControlSetSize, &CIChildWindow::SetSize},
        {kControlToBack, &CIChildWindow::ToBack},
        {kControlSetTopMost, &CIChildWindow::SetTopMost},
        {kControlEnable, &CIChildWindow::Enable},
        {kControlDisable, &CIChildWindow::Disable},
        {kControlIsEnabled, &CIChildWindow::IsEnabled},
        {kControlSetText, &CIChildWindow::SetText},
        {kControlGetText, &CIChildWindow::GetText},
        {kControlToFront, &CIChildWindow::ToFront},
        {kControlGetXMouse, &CIChildWindow::GetXMouse},
        {kControlGetYMouse, &CIChildWindow::GetYMouse},
        {kControlSetColor, &CIChildWindow::SetColor},
        {kControlSetBackColor, &CIChildWindow::SetBackColor},
        {kControlGetColor, &CIChildWindow::GetColor},
        {kControlGetBackColor, &CIChildWindow::GetBackColor},
        {kControlSetFont, &CIChildWindow::SetFontMember},
        {kControlGetFont, &CIChildWindow::GetFontMember},
        {kControlGetParentWindow, &CIChildWindow::GetParentWindow},
        {kControlHasAttribute, &CIChildWindow::HasAttribute},
        {kControlSetPrivateData, &CIChildWindow::SetPrivateData},
        {kControlGetPrivateData, &CIChildWindow::GetPrivateData},
        {kControlGetXScreen, &CIChildWindow::GetXScreen},
        {kControlGetYScreen, &CIChildWindow::GetYScreen},
        {kControlGetXWindow, &CIChildWindow::GetXWindow},
        {kControlGetYWindow, &CIChildWindow::GetYWindow},
        {kControlSetFocus, &CIChildWindow::SetFocusMember},
        {kControlHasFocus, &CIChildWindow::HasFocus},
        {kControlOnKeyDown, &CIChildWindow::OnKeyDown},
        {kControlOnKeyUp, &CIChildWindow::OnKeyUp},
    };
    DispatchMember(this, kHandlers, index);
}

int32_t CIChildWindow::GetX() { return Answer(m_x); }
int32_t CIChildWindow::GetY() { return Answer(m_y); }
int32_t CIChildWindow::GetWidth() { return Answer(m_width); }
int32_t CIChildWindow::GetHeight() { return Answer(m_height); }

// Only 0 or 1 is accepted. When deferred, a pending hide is cancelled so the show wins on the next
// Refresh.
int32_t CIChildWindow::Show() {
    RequireScriptCreated();
    const int32_t immediate = ImmediateArg(0);
    if (immediate != 0 && immediate != 1)
        RaiseError(m_interpretor, kErrorBadArgument);
    if (immediate) {
        if (m_window != nullptr)
            OsShowWindow(m_window, kSwShow);
    } else {
        m_pendingShow[kSwHide] = 0;
        DeferShow(kSwShow);
    }
    SetDirty();
    return 0;
}

// Any nonzero immediate value hides the window at once; when deferred, a pending show is
// cancelled.
int32_t CIChildWindow::Hide() {
    RequireScriptCreated();
    if (ImmediateArg(0)) {
        if (m_window != nullptr)
            OsShowWindow(m_window, kSwHide);
    } else {
        m_pendingShow[kSwShow] = 0;
        DeferShow(kSwHide);
    }
    SetDirty();
    return 0;
}

int32_t CIChildWindow::IsVisible() { return Answer(m_window != nullptr && OsIsWindowVisible(m_window)); }

// Omitted coordinates keep their stored value, and given ones are clamped by LimitWindowPosition.
// An immediate move goes to TargetWindow, while a deferred one clears kMoveBit for Refresh.
int32_t CIChildWindow::SetPosition() {
    RequireScriptCreated();
    const int32_t x = GetArgInt(m_interpretor, 0), y = GetArgInt(m_interpretor, 1);
    if (Given(x))
        m_x = LimitWindowPosition(x);
    if (Given(y))
        m_y = LimitWindowPosition(y);
    if (ImmediateArg(2)) {
        if (m_window != nullptr)
            OsSetWindowPos(TargetWindow(), 0, m_x, m_y, 0, 0, kSwpNoSize | kSwpNoZOrder);
    } else {
        m_positionFlags &= ~kMoveBit;
    }
    SetDirty();
    return 0;
}

// An omitted width or height keeps the current value; Resize makes the script-created check.
int32_t CIChildWindow::SetSize() {
    const int32_t w = GetArgInt(m_interpretor, 0), h = GetArgInt(m_interpretor, 1);
    Resize(Given(w) ? w : m_width, Given(h) ? h : m_height, ImmediateArg(2));
    return 0;
}

int32_t CIChildWindow::ToBack() {
    ChangeZOrder(kHwndBottom, GetArgInt(m_interpretor, 0));
    return 0;
}

// Only a window without a parent can become topmost; for any other window the call does nothing.
int32_t CIChildWindow::SetTopMost() {
    if (m_parent == nullptr)
        ChangeZOrder(kHwndTopMost, GetArgInt(m_interpretor, 0));
    return 0;
}

int32_t CIChildWindow::ToFront() {
    ChangeZOrder(kHwndTop, GetArgInt(m_interpretor, 0));
    return 0;
}

int32_t CIChildWindow::Enable() {
    RequireScriptCreated();
    if (m_window != nullptr)
        OsEnableWindow(m_window, true);
    return 0;
}

int32_t CIChildWindow::Disable() {
    RequireScriptCreated();
    if (m_window != nullptr)
        OsEnableWindow(m_window, false);
    return 0;
}

int32_t CIChildWindow::IsEnabled() { return Answer(m_window != nullptr && OsIsWindowEnabled(m_window)); }

// The text goes to TargetWindow rather than m_window, and a null from ArgTextOrNull changes
// nothing.
int32_t CIChildWindow::SetText() {
    RequireScriptCreated();
    const char* text = ArgTextOrNull(m_interpretor, 0);
    if (text != nullptr && TargetWindow() != nullptr)
        OsSetWindowText(TargetWindow(), text);
    return 0;
}

// Without a target window the result is an empty string.
int32_t CIChildWindow::GetText() {
    RequireScriptCreated();
    const std::string text = TargetWindow() != nullptr ? OsGetWindowText(TargetWindow()) : std::string();
    Result(m_interpretor)->SetString(text.c_str(), 0);
    return 0;
}

// The cursor position is converted into the client coordinates of this control's window.
int32_t CIChildWindow::GetXMouse() {
    int32_t x = 0, y = 0;
    OsGetCursorPos(&x, &y);
    OsScreenToClient(m_window, &x, &y);
    return Answer(x);
}

int32_t CIChildWindow::GetYMouse() {
    int32_t x = 0, y = 0;
    OsGetCursorPos(&x, &y);
    OsScreenToClient(m_window, &x, &y);
    return Answer(y);
}

int32_t CIChildWindow::SetColor() {
    RequireScriptCreated();
    SetColorValue(ReadColorArguments(m_textColour));
    SetDirty();
    return 0;
}

int32_t CIChildWindow::SetBackColor() {
    RequireScriptCreated();
    SetBackColorValue(ReadColorArguments(m_backColour));
    SetDirty();
    return 0;
}

// The colour is returned in script order: red and blue are swapped back and the top byte is
// dropped.
int32_t CIChildWindow::GetColor() {
    RequireScriptCreated();
    return Answer(static_cast<int32_t>(SwapRedBlue(m_textColour & 0xFFFFFF)));
}

int32_t CIChildWindow::GetBackColor() {
    RequireScriptCreated();
    return Answer(static_cast<int32_t>(SwapRedBlue(m_backColour & 0xFFFFFF)));
}

// A null font from the arguments keeps the current font but still marks the control dirty.
int32_t CIChildWindow::SetFontMember() {
    RequireScriptCreated();
    CIFontBase* font = FontFromArguments(m_interpretor);
    if (font != nullptr)
        AttachFont(font);
    SetDirty();
    return 0;
}

int32_t CIChildWindow::GetFontMember() {
    RequireScriptCreated();
    Result(m_interpretor)->SetObject(GetFont(), 1);
    return 0;
}

int32_t CIChildWindow::GetParentWindow() {
    Result(m_interpretor)->SetObject(m_parent, 1);
    return 0;
}

// Tests whether any bit of the constant's value is set in the word its kind selects; an unknown
// constant has kind 0xFFFFFFFF and answers 0.
int32_t CIChildWindow::HasAttribute() {
    uint32_t kind = 0;
    const uint32_t value = LookupConstant(static_cast<uint32_t>(GetArgInt(m_interpretor, 0)), &kind);
    const uint32_t words[4] = {m_style, m_exStyle, m_options1, m_options2};
    return Answer(kind <= kKindOptions2 && (words[kind] & value) != 0);
}

int32_t CIChildWindow::SetPrivateData() {
    m_privateData.Assign(m_interpretor, *GetArg(m_interpretor, 0));
    return 0;
}

int32_t CIChildWindow::GetPrivateData() {
    Result(m_interpretor)->Assign(m_interpretor, m_privateData);
    return 0;
}

// Converts one coordinate between screen space and this window's client space. The other axis is
// passed as 0 and its result is discarded, and an omitted argument raises kErrorBadArgument.
int32_t CIChildWindow::Convert(bool toScreen, bool xAxis) {
    if (IsArgDefault(m_interpretor, 0))
        RaiseError(m_interpretor, kErrorBadArgument);
    const int32_t value = GetArgInt(m_interpretor, 0);
    int32_t x = xAxis ? value : 0, y = xAxis ? 0 : value;
    if (toScreen)
        OsClientToScreen(m_window, &x, &y);
    else
        OsScreenToClient(m_window, &x, &y);
    return Answer(xAxis ? x : y);
}

int32_t CIChildWindow::GetXScreen() { return Convert(true, true); }
int32_t CIChildWindow::GetYScreen() { return Convert(true, false); }
int32_t CIChildWindow::GetXWindow() { return Convert(false, true); }
int32_t CIChildWindow::GetYWindow() { return Convert(false, false); }

int32_t CIChildWindow::SetFocusMember() {
    if (m_window != nullptr)
        OsSetFocus(m_window);
    return 0;
}

int32_t CIChildWindow::HasFocus() { return Answer(m_window != nullptr && OsGetFocus() == m_window); }

// Replaces the stored key-down handler with the function assigned to this member.
int32_t CIChildWindow::OnKeyDown() {
    m_keyDownHandler = ReadAssignedFunction(m_interpretor);
    return 0;
}

int32_t CIChildWindow::OnKeyUp() {
    m_keyUpHandler = ReadAssignedFunction(m_interpretor);
    return 0;
}
