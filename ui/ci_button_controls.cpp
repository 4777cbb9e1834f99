/*
 * Implements the script button, check box, radio button and group box controls on top of
 * CINotifyControl, each built on the native "BUTTON" window class with its own style and message
 * hook. The hooks pass control-colour messages to CINotifyControl::HandleHook, and ButtonHook also
 * catches draw-item messages so an image button paints its own face from up to three surfaces
 * loaded in ApplyDefaults. Check boxes and radio buttons post an OnCheck event when their state
 * changes, and radio buttons uncheck siblings that share a parent and group number. Group boxes
 * are kept in a shared list so a redraw pass can repaint the visible ones of one interpreter, and
 * RegisterButtonClasses binds the four classes and that pass.
 */
#include "ui/ci_button_controls.h"

#include "graphics2d/ci_surface.h"
#include "graphics2d/gdi_utils.h"
#include "graphics2d/image_bank.h"
#include "graphics2d/image_to_surface.h"
#include "graphics2d/os_gdi.h"
#include "runtime/base/runtime_errors.h"
#include "runtime/package/program_container.h"
#include "ui/ci_button_members.h"
#include "ui/ci_check_box_members.h"
#include "ui/ci_group_box_members.h"
#include "ui/ci_radio_button_members.h"
#include "ui/image_button_face.h"
#include "ui/os_controls.h"
#include "ui/os_window.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

constexpr int32_t kColorBtnText = 18, kColor3DShadow = 16, kColor3DHighlight = 20;
constexpr uint32_t kCheckBoxStyle = 0x44004003, kRadioStyle = 0x44004004, kButtonStyle = 0x44004000,
                   kGroupBoxStyle = 0x44020007, kExTransparent = 0x20,
                   kBsOwnerDraw = 0xB;
// "LEFT", "RIGHT", "RIGHTBUTTON" of check boxes and radio buttons.
const uint32_t kAlignConstants[] = {0x100, 0x200, 0x20, 0xFFFFFFFFu};

// Returns 1 when a coordinate or size was supplied, that is when it differs from kUnsetCoordinate;
// ApplyDefaults fills in only the values that were not supplied.
int32_t Given(int32_t value) { return value != kUnsetCoordinate; }

// The group boxes alive, for the redraw at the end of each refresh pass.
std::vector<CIGroupBox*>& GroupBoxes() {
    // A function-local static, so the list exists before the first group box registers;
    // CIGroupBox::AssignInstanceNumber adds entries and CIGroupBox::Destroy removes them.
    static std::vector<CIGroupBox*> boxes;
    return boxes;
}

// Draw-item requests are decoded from lp by OsReadDrawItem and painted only when the window's
// object is a button; every other message goes to the shared control hook with the button and
// static colour messages.
intptr_t ButtonHook(int32_t* handled, void* w, uint32_t m, uintptr_t wp, intptr_t lp) {
    OwnerDrawItem item;
    // A draw-item for a window with no object, or with an object of another class, returns 0 and
    // leaves handled untouched.
    if (m == kWmDrawItem && OsReadDrawItem(lp, &item)) {
        CIChildWindow* object = WindowObjectOf(item.window);
        if (object == nullptr || object->m_classId != kClassButton)
            return 0;
        static_cast<CIButton*>(object)->DrawFace(item);
        *handled = 1;
        return 0;
    }
    return CINotifyControl::HandleHook(kClassButton, kWmCtlColorBtn, kWmCtlColorStatic, handled, w, m, wp, lp);
}
intptr_t CheckBoxHook(int32_t* handled, void* w, uint32_t m, uintptr_t wp, intptr_t lp) {
    return CINotifyControl::HandleHook(kClassCheckBox, kWmCtlColorBtn, kWmCtlColorStatic, handled, w, m, wp, lp);
}
intptr_t RadioHook(int32_t* handled, void* w, uint32_t m, uintptr_t wp, intptr_t lp) {
    return CINotifyControl::HandleHook(kClassRadioButton, kWmCtlColorBtn, kWmCtlColorStatic, handled, w, m, wp, lp);
}
// Unlike the other three hooks, this one passes 0 where they pass a second colour message.
intptr_t GroupBoxHook(int32_t* handled, void* w, uint32_t m, uintptr_t wp, intptr_t lp) {
    return CINotifyControl::HandleHook(kClassGroupBox, kWmCtlColorStatic, 0, handled, w, m, wp, lp);
}

}  // namespace

// ---- Button ----

CIButton::CIButton(CInterpretor* interpretor) : CINotifyControl(interpretor, kClassButton, "BUTTON", &ButtonHook) {
    // All four coordinates start unset, so ApplyDefaults can size the button from its text.
    SetDefaultRect(kUnsetCoordinate, kUnsetCoordinate, kUnsetCoordinate, kUnsetCoordinate, kButtonStyle, 0);
    m_textColour = OsGetSysColor(kColorBtnText);
    SetBackColorValue(OsGetSysColor(kColor3DFace));
}

// Members shared by all controls go to CallCommonMember; the rest are looked up in this class's
// table of click and focus handlers.
void CIButton::CallMember(int32_t memberId) {
    static const CDispatchEntry<CIButton> kHandlers[] = {
        TW_MEMBER(Button, OnClick), TW_MEMBER(Button, OnDblClick), TW_MEMBER(Button, OnSetFocus),
        TW_MEMBER(Button, OnKillFocus)};
    if (IsControlMember(memberId))
        CallCommonMember(memberId);
    else
        DispatchMember(this, kHandlers, memberId);
}

void CIButton::ApplyDefaults(const CValue* const* extras) {
    // Extra values are images, at most three: the kinds are checked before
    // any picture is loaded. Any image makes the button owner-drawn.
    for (int32_t i = 0; extras[i] != nullptr; ++i) {
        const CValue* v = extras[i];
        // A fourth extra, or one that is neither a surface, an integer nor text, raises
        // kErrorBadArgument. For example, three names followed by a number fail at index 3, before
        // any image has been loaded.
        if (i >= kImageCount ||
            !(v->IsObjectOfClass(kClassSurface) || v->GetTag() == CValue::kInt || v->GetTag() == CValue::kText))
            RaiseError(m_interpretor, kErrorBadArgument);
    }
    // Extras map by position: the first is the normal face, the second the pressed face and the
    // third the disabled face.
    static const Image kOrder[kImageCount] = {kNormalImage, kPressedImage, kDisabledImage};
    for (int32_t i = 0; extras[i] != nullptr; ++i) {
        CIBaseClassImpl* surface = ImageOf(extras[i]);
        // Each stored image holds one reference, which Destroy or OnObjectDeleted releases.
        ++surface->m_refCount;
        m_images[kOrder[i]] = surface;
    }
    // Only a normal image changes the style. The low four bits are replaced by kBsOwnerDraw, so a
    // button that sets only pressed or disabled images is not switched to owner-draw here.
    if (m_images[kNormalImage] != nullptr)
        m_style = (m_style & ~0xFu) | kBsOwnerDraw;
    int32_t cx = 0, cy = 0;
    GetTextSize(&cx, &cy);
    if (!Given(m_x)) m_x = 10;
    if (!Given(m_y)) m_y = 10;
    // Example: text measuring 40 by 16 gives a 60 by 21 button, while text 10 pixels high still
    // gets the 20-pixel minimum height.
    if (!Given(m_width)) m_width = cx + 20;
    if (!Given(m_height)) m_height = std::max(cy + 5, 20);
}

// Resolves one extra to a surface. A surface object is used as it is, an integer is a picture
// number in the package, and text is a picture name or, failing that, a disk file.
CIBaseClassImpl* CIButton::ImageOf(const CValue* value) {
    if (value->IsObjectOfClass(kClassSurface))
        return value->GetObject();
    // Without a package, a number cannot resolve and a name is always loaded from disk.
    CProgramContainer* package = PackageOf(m_interpretor);
    const bool number = value->GetTag() == CValue::kInt;
    const char* name = number ? nullptr : value->GetStringNonNull();
    CElement* element = nullptr;
    if (package != nullptr)
        element = number ? package->GetElement(value->GetInt(), kBankPictures)
                         : package->FindElement(name, kBankPictures);
    if (element != nullptr && dynamic_cast<CImageElement*>(element) == nullptr)
        RaiseError(m_interpretor, kErrorBadArgument);  // a full name into another bank
    // A name missing from the picture bank but present in another bank between kBankSources and
    // kBankBinary is refused, not tried as a file.
    if (element == nullptr && package != nullptr && !number)
        for (uint32_t bank = kBankSources; bank <= kBankBinary; ++bank)
            if (bank != kBankPictures && package->FindElement(name, bank) != nullptr)
                RaiseError(m_interpretor, kErrorBadArgument);
    // Numbers have no disk fallback, so an unknown picture number fails here.
    if (element == nullptr && number)
        RaiseError(m_interpretor, kErrorImageNotLoaded);
    CISurface* image = new (std::nothrow) CISurface(m_interpretor);
    if (image == nullptr)
        RaiseError(m_interpretor, kErrorOutOfMemory);
    // On a failed load the half-built surface is destroyed before kErrorImageNotLoaded is raised.
    try {
        if (element != nullptr)
            image->CreateFromBankImage(static_cast<CImageElement*>(element));
        else
            image->CreateFromImage(name, kSurfaceImageDepth | kSurfaceImagePalette);  // a disk file
    } catch (const CIError&) {
        image->Destroy(0);
        RaiseError(m_interpretor, kErrorImageNotLoaded);
    }
    return image;
}

// Picks the picture for a state and tells the caller how to fake a missing one. A pressed image
// wins over a disabled one. When the matching image is absent, the normal picture is returned with
// shifted set for a press or greyed set for a disabled button; for example, a selected button with
// no pressed image gets the normal picture with shifted true.
CSurface* CIButton::FaceImage(bool selected, bool disabled, bool* shifted, bool* greyed) const {
    *shifted = *greyed = false;
    auto pictureOf = [](CIBaseClassImpl* image) {
        return image != nullptr ? static_cast<CISurface*>(image)->GetPicture() : nullptr;
    };
    if (selected && m_images[kPressedImage] != nullptr)
        return pictureOf(m_images[kPressedImage]);
    if (disabled && m_images[kDisabledImage] != nullptr)
        return pictureOf(m_images[kDisabledImage]);
    *shifted = selected;
    *greyed = disabled;
    return pictureOf(m_images[kNormalImage]);
}

// Only item.draw requests on buttons with a normal image are painted. The frame is drawn before
// the remaining exits, so an empty face or a missing picture still leaves the frame.
void CIButton::DrawFace(const OwnerDrawItem& item) {
    if (!item.draw || m_images[kNormalImage] == nullptr)
        return;
    bool shifted = false, greyed = false;
    CSurface* image = FaceImage(item.selected, item.disabled, &shifted, &greyed);
    const CRect face = OsDrawPushButtonFrame(item.dc, item.rect, item.selected);
    if (image == nullptr || face.IsEmpty())
        return;
    // The face goes through a surface of its size: read from the device
    // context, the image drawn on it, written back.
    CSurface target, scratch;
    const CSurface* prototype = PrototypeLike(nullptr, 32);
    // If either surface cannot be made, or there is no 32-bit prototype, only the frame is left.
    if (!target.CreateForDC(item.dc) || prototype == nullptr ||
        !scratch.Create(face.Width(), face.Height(), prototype))
        return;
    // The current face pixels are copied in first, so DrawImageOnFace draws over the frame's
    // background rather than over a fresh surface.
    target.Blit(&scratch, 0, 0, face.left, face.top, face.Width(), face.Height(), 0, 0, 0, 0);
    DrawImageOnFace(&scratch, CRect(0, 0, face.Width(), face.Height()), image, shifted, greyed,
                    OsGetSysColor(kColor3DHighlight), OsGetSysColor(kColor3DShadow));
    // For a paletted image, its palette is selected and realised in the device context for the
    // write-back, and the previous palette is restored afterwards.
    void* palette = image->IsPaletted() ? GetHPalette(image->GetPalette()) : nullptr;
    void* old = palette != nullptr ? OsSelectPalette(item.dc, palette) : nullptr;
    if (palette != nullptr)
        OsRealizePalette(item.dc);
    scratch.Blit(&target, face.left, face.top, 0, 0, face.Width(), face.Height(), 0, 0, 0, 0);
    if (palette != nullptr)
        OsSelectPalette(item.dc, old);
}

// Drops this button's reference to each image and clears every slot before the base teardown runs.
void CIButton::Destroy(int32_t releaseAll) {
    for (CIBaseClassImpl*& image : m_images) {
        if (image != nullptr && image->m_refCount > 0)
            --image->m_refCount;
        image = nullptr;
    }
    CINotifyControl::Destroy(releaseAll);
}

// When a deleted object is one of the images, its reference is released, the slot is cleared and 1
// reports the deletion as handled; otherwise the base class decides.
int32_t CIButton::OnObjectDeleted(CIBaseClassImpl* object) {
    for (CIBaseClassImpl*& image : m_images) {
        if (object != nullptr && image == object) {
            if (image->m_refCount > 0)
                --image->m_refCount;
            image = nullptr;
            return 1;
        }
    }
    return CINotifyControl::OnObjectDeleted(object);
}

// ---- CheckBox ----

CICheckBox::CICheckBox(CInterpretor* interpretor) : CINotifyControl(interpretor, kClassCheckBox, "BUTTON", &CheckBoxHook) {
    // Check boxes also accept the alignment constants through the window constant table.
    SetDefaultRect(kUnsetCoordinate, kUnsetCoordinate, kUnsetCoordinate, kUnsetCoordinate, kCheckBoxStyle, 0);
    AddConstantTable(kAlignConstants, kWindowTableId);
}

void CICheckBox::CallMember(int32_t memberId) {
    static const CDispatchEntry<CICheckBox> kHandlers[] = {
        TW_MEMBER(CheckBox, IsChecked),   TW_MEMBER(CheckBox, SetCheck), TW_MEMBER(CheckBox, OnDblClick),
        TW_MEMBER(CheckBox, OnSetFocus),  TW_MEMBER(CheckBox, OnKillFocus), TW_MEMBER(CheckBox, OnClick),
        TW_MEMBER(CheckBox, OnCheck)};
    if (IsControlMember(memberId))
        CallCommonMember(memberId);
    else
        DispatchMember(this, kHandlers, memberId);
}

// The extras go to the base class. The default box is 30 pixels wider than its text, with a
// minimum height of 12; for example, text of 50 by 14 gives 80 by 16.
void CICheckBox::ApplyDefaults(const CValue* const* extras) {
    CINotifyControl::ApplyDefaults(extras);
    int32_t cx = 0, cy = 0;
    GetTextSize(&cx, &cy);
    if (!Given(m_x)) m_x = 10;
    if (!Given(m_y)) m_y = 10;
    if (!Given(m_width)) m_width = cx + 30;
    if (!Given(m_height)) m_height = std::max(cy + 2, 12);
}

// The event carries 1 only for kBstChecked, so any other check state posts 0.
void CICheckBox::PostCheck() {
    PostButtonEvent(kOnCheck, 1, OsSendMessage(m_window, kBmGetCheck, 0, 0) == kBstChecked ? 1 : 0);
}

// OnCheck is posted only after the base class has handled the click or double click, and the base
// result is returned unchanged.
bool CICheckBox::Notify(int32_t code) {
    const bool handled = CINotifyControl::Notify(code);
    if (code == kBnClicked || code == kBnDblClk)
        PostCheck();
    return handled;
}

// An omitted or default argument means check. The window is changed, and OnCheck posted, only when
// the wanted state differs from the current one, so repeating SetCheck(1) posts nothing.
int32_t CICheckBox::SetCheck() {
    const int32_t flag = GetArgCount(m_interpretor) > 0 && !IsArgDefault(m_interpretor, 0) ? GetArgInt(m_interpretor, 0) : 1;
    const bool want = flag != 0;
    if (want != (OsSendMessage(m_window, kBmGetCheck, 0, 0) != 0)) {
        OsSendMessage(m_window, kBmSetCheck, want ? 1 : 0, 0);
        PostCheck();
    }
    return 0;
}

// ---- RadioButton ----

CIRadioButton::CIRadioButton(CInterpretor* interpretor) : CINotifyControl(interpretor, kClassRadioButton, "BUTTON", &RadioHook) {
    // Radio buttons start at a fixed 10,10 and 100 by 30 instead of a size taken from their text.
    SetDefaultRect(10, 10, 100, 30, kRadioStyle, 0);
    AddConstantTable(kAlignConstants, kWindowTableId);
}

void CIRadioButton::CallMember(int32_t memberId) {
    static const CDispatchEntry<CIRadioButton> kHandlers[] = {
        TW_MEMBER(RadioButton, IsChecked),   TW_MEMBER(RadioButton, SetCheck),
        TW_MEMBER(RadioButton, SetGroupNumber), TW_MEMBER(RadioButton, GetGroupNumber),
        TW_MEMBER(RadioButton, OnDblClick),  TW_MEMBER(RadioButton, OnSetFocus),
        TW_MEMBER(RadioButton, OnKillFocus), TW_MEMBER(RadioButton, OnClick),
        TW_MEMBER(RadioButton, OnCheck)};
    if (IsControlMember(memberId))
        CallCommonMember(memberId);
    else
        DispatchMember(this, kHandlers, memberId);
}

// Reads the native check state, posts it as OnCheck and caches it in m_checked; ApplyGroupRule
// relies on that cache to find checked siblings.
void CIRadioButton::UpdateState() {
    const bool checked = OsSendMessage(m_window, kBmGetCheck, 0, 0) == kBstChecked;
    PostButtonEvent(kOnCheck, 1, checked ? 1 : 0);
    m_checked = checked ? 1 : 0;
}

// Unchecks every other radio button of the same parent that has the same m_group and a set
// m_checked, posting OnCheck 0 for each, then checks this button. With updateSelf, this button's
// own state is posted too; a button without a parent only checks itself.
void CIRadioButton::ApplyGroupRule(bool updateSelf) {
    for (int32_t i = 0; m_parent != nullptr && i < m_parent->GetControlCount(); ++i) {
        CIChildWindow* other = m_parent->GetControlAt(i);
        if (other == this || other->m_classId != kClassRadioButton)
            continue;
        auto* radio = static_cast<CIRadioButton*>(other);
        if (radio->m_group != m_group || !radio->m_checked)
            continue;
        OsSendMessage(radio->m_window, kBmSetCheck, 0, 0);
        radio->UpdateState();
    }
    OsSendMessage(m_window, kBmSetCheck, 1, 0);
    if (updateSelf)
        UpdateState();
}

// On a click, siblings are unchecked before the base notify and this button's state is posted
// after it, so their OnCheck events come first. A double click unchecks siblings but posts nothing
// for this button.
bool CIRadioButton::Notify(int32_t code) {
    if (code == kBnClicked) {
        ApplyGroupRule(false);
        const bool handled = CINotifyControl::Notify(code);
        UpdateState();
        return handled;
    }
    if (code == kBnDblClk)
        ApplyGroupRule(false);
    return CINotifyControl::Notify(code);
}

// SetCheck(0) unchecks only this button and can leave its group with none checked; no argument, a
// default or any nonzero value applies the group rule.
int32_t CIRadioButton::SetCheck() {
    if (GetArgCount(m_interpretor) > 0 && !IsArgDefault(m_interpretor, 0) && GetArgInt(m_interpretor, 0) == 0) {
        OsSendMessage(m_window, kBmSetCheck, 0, 0);
        UpdateState();
    } else {
        ApplyGroupRule(true);
    }
    return 0;
}

// An omitted or default argument leaves the group number unchanged.
int32_t CIRadioButton::SetGroupNumber() {
    if (GetArgCount(m_interpretor) > 0 && !IsArgDefault(m_interpretor, 0))
        m_group = GetArgInt(m_interpretor, 0);
    return 0;
}

int32_t CIRadioButton::GetGroupNumber() { return Answer(m_group); }

// ---- GroupBox ----

CIGroupBox::CIGroupBox(CInterpretor* interpretor) : CINotifyControl(interpretor, kClassGroupBox, "BUTTON", &GroupBoxHook) {
    // Group boxes get the kExTransparent extended style.
    SetDefaultRect(10, 10, 100, 30, kGroupBoxStyle, kExTransparent);
}

void CIGroupBox::CallMember(int32_t memberId) { CallCommonMember(memberId); }

// The no-border option is set before the base call, and the box joins the redraw list only if a
// native window exists once the base call returns.
uint32_t CIGroupBox::AssignInstanceNumber() {
    m_options1 |= kOptNoBorder;
    const uint32_t number = CINotifyControl::AssignInstanceNumber();
    if (m_window != nullptr)
        GroupBoxes().push_back(this);
    return number;
}

// The box leaves the shared list before the base teardown, so RedrawAll skips it from then on.
void CIGroupBox::Destroy(int32_t releaseAll) {
    auto& boxes = GroupBoxes();
    boxes.erase(std::remove(boxes.begin(), boxes.end(), this), boxes.end());
    CINotifyControl::Destroy(releaseAll);
}

// Invalidates and erases each visible group box of the given interpreter, frame included; boxes in
// the list that belong to other interpreters are skipped.
void CIGroupBox::RedrawAll(CInterpretor* interpretor) {
    for (CIGroupBox* box : GroupBoxes())
        if (box->m_interpretor == interpretor && box->m_window != nullptr && OsIsWindowVisible(box->m_window))
            OsRedrawWindow(box->m_window, kRdwInvalidate | kRdwErase | kRdwFrame);
}

// Binds a factory to each class id and hooks the group-box repaint into its own redraw pass.
void RegisterButtonClasses() {
    RegisterClassBinding(kClassButton, {&MakeScriptObject<CIButton>, nullptr});
    RegisterClassBinding(kClassCheckBox, {&MakeScriptObject<CICheckBox>, nullptr});
    RegisterClassBinding(kClassRadioButton, {&MakeScriptObject<CIRadioButton>, nullptr});
    RegisterClassBinding(kClassGroupBox, {&MakeScriptObject<CIGroupBox>, nullptr});
    SetRedrawAllHook(kRedrawPassGroupBoxes, &CIGroupBox::RedrawAll);
}
