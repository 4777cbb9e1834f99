/*
 * Binds a script rich-edit object to the OS rich text control. The constructor loads the shared
 * control library and starts OLE support. AssignInstanceNumber creates the window and hooks the
 * parent, and Destroy undoes those steps before deleting the object. CallMember routes each script
 * member through a table to a handler; most handlers send one control message built from the
 * interpreter's arguments and store the reply with Answer or Result. Members that behave as in the
 * plain edit field go to the text_field helpers through Shared, and a file-scope counter shared by
 * all instances decides when the library is freed.
 */
#include "ui/ci_rich_edit.h"

#include "runtime/base/sys_utils.h"
#include "runtime/io/file_stream.h"
#include "runtime/io/io_status.h"
#include "runtime/package/bank.h"
#include "runtime/package/program_container.h"
#include "ui/ci_edit.h"
#include "ui/ci_rich_edit_members.h"
#include "ui/os_controls.h"
#include "ui/os_range_controls.h"
#include "ui/os_window.h"
#include "ui/rich_edit_rules.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Default style handed to SetDefaultRect with the 10,10,200,200 rectangle; AssignInstanceNumber
// adds kEsMultiline on top of it when the window is made.
constexpr uint32_t kRichEditStyle = 0x44800000;
// "DISABLENOSCROLL" ... "PASSWORD".
const uint32_t kRichEditConstants[] = {0x2000, 0x4000, 0x0100, 0x0001, 0x0000, 0x0002,
                                       0x0080, 0x0040, 0x0800, 0x0020, 0xFFFFFFFFu};

// Number of rich-edit objects still counted against g_library; the constructor raises it,
// DropLibrary lowers it, and the library is freed when it returns to zero.
int32_t g_liveCount = 0;
// Loaded by the first constructor that finds it null and freed by the DropLibrary call that takes
// g_liveCount to zero, so all instances share one load.
void* g_library = nullptr;

// Passed to the base class and also added to the parent window's hook list; it reuses the edit
// field's hook, with kClassRichEdit telling it which class it serves.
intptr_t RichEditHook(int32_t* handled, void* w, uint32_t m, uintptr_t wp, intptr_t lp) {
    return TextFieldHook(kClassRichEdit, handled, w, m, wp, lp);
}

// An argument counts as given only if the script passed that many arguments and did not leave this
// one default; IntArg relies on this to fall back, e.g. IntArg(in, 1, -1) yields -1 for a call
// with one argument.
bool Given(CInterpretor* in, int32_t i) { return i < GetArgCount(in) && !IsArgDefault(in, i); }
int32_t IntArg(CInterpretor* in, int32_t i, int32_t fallback) { return Given(in, i) ? GetArgInt(in, i) : fallback; }

// Turns a pointer into the integer form the message parameter takes.
template <class T>
intptr_t AddressOf(T* p) { return reinterpret_cast<intptr_t>(p); }

}  // namespace

// The live count rises here unconditionally, even if no window is ever made; DropLibrary, reached
// from Destroy or the destructor, is what lowers it.
CIRichEdit::CIRichEdit(CInterpretor* interpretor)
    : CINotifyControl(interpretor, kClassRichEdit, "RICHEDIT", &RichEditHook) {
    OsStartRichEditOle(&m_ole);
    ++g_liveCount;
    if (g_library == nullptr)
        g_library = OsLoadRichEditLibrary();
    SetDefaultRect(10, 10, 200, 200, kRichEditStyle, 0);
    // Registers the constant table in the window constant table so scripts can name those style
    // values.
    AddConstantTable(kRichEditConstants, kWindowTableId);
}

CIRichEdit::~CIRichEdit() {
    // Destroy has normally done this; an object deleted without it still
    // gives back its share of the library and its COM registration.
    DropLibrary();
    OsReleaseRichEditCallback(&m_ole);
    OsStopRichEditOle(&m_ole);
}

// The m_holdsLibrary flag makes the decrement happen at most once per object: Destroy calls this
// and then deletes the object, whose destructor calls it again and returns at once.
void CIRichEdit::DropLibrary() {
    if (!m_holdsLibrary)
        return;
    m_holdsLibrary = false;
    // The library is freed only when the last holder leaves and a load actually happened, e.g.
    // with two objects the first drop leaves the count at 1 and the library loaded.
    if (--g_liveCount == 0 && g_library != nullptr) {
        OsFreeRichEditLibrary(g_library);
        g_library = nullptr;
    }
}

int32_t CIRichEdit::LiveCount() { return g_liveCount; }
void* CIRichEdit::LibraryHandle() { return g_library; }

// Creates the control window only when OLE start-up produced a callback; the return value is 0
// both in the windowless case and when window creation fails.
uint32_t CIRichEdit::AssignInstanceNumber() {
    if (m_ole.callback == nullptr) {
        // No callback: the object lives without a window.
        CIChildWindow::AssignInstanceNumber();
        return 0;
    }
    // The multiline bit is forced on, whatever style the script chose, before the window is
    // created.
    m_style |= kEsMultiline;
    if (CreateControlWindow("RICHEDIT", nullptr, nullptr, 3) == nullptr)
        return 0;
    // The parent's hook is added only once the window exists; Destroy removes the same hook.
    if (m_parent != nullptr)
        m_parent->AddMessageHook(&RichEditHook);
    // The OLE interface is attached to the new window with the callback created in the
    // constructor.
    m_richEditOle = OsAttachRichEditOle(m_window, m_ole.callback);
    return CIChildWindow::AssignInstanceNumber();
}

// Order matters: the callback is released and the hook removed first, then the base class destroys
// the window, and only then is the library share dropped and OLE stopped. The object is deleted at
// the end, so nothing may use it after this call.
void CIRichEdit::Destroy(int32_t releaseAll) {
    OsReleaseRichEditCallback(&m_ole);
    if (!releaseAll && m_parent != nullptr)
        m_parent->RemoveMessageHook(&RichEditHook);
    CIChildWindow::Destroy(releaseAll);
    m_richEditOle = nullptr;
    DropLibrary();
    OsStopRichEditOle(&m_ole);
    delete this;
}

// PostTextFieldEvent looks the code up among the edit-field notifications and posts the handler
// stored in m_events; known tells the caller whether the code was recognised.
bool CIRichEdit::Notify(int32_t code) {
    bool known = false;
    PostTextFieldEvent(this, m_events, code, &known);
    return known;
}

// Members common to all controls are handled by the base class; the rest are looked up in this
// table, where several ids share one handler that then reads GetCurrentMemberId to tell them
// apart.
void CIRichEdit::CallMember(int32_t memberId) {
    static const CDispatchEntry<CIRichEdit> kHandlers[] = {
        {kRichEditOnTextChanged, &CIRichEdit::StoreEvent},
        {kRichEditOnSetFocus, &CIRichEdit::StoreEvent},
        {kRichEditOnKillFocus, &CIRichEdit::StoreEvent},
        {kRichEditOnMaxTextReached, &CIRichEdit::StoreEvent},
        {kRichEditOnHorizontalScroll, &CIRichEdit::StoreEvent},
        {kRichEditOnVerticalScroll, &CIRichEdit::StoreEvent},
        {kRichEditCanUndo, &CIRichEdit::Shared},
        {kRichEditClearUndoBuffer, &CIRichEdit::SendPlain},
        {kRichEditGetFirstVisibleLine, &CIRichEdit::Shared},
        {kRichEditGetMaxSize, &CIRichEdit::GetMaxSize},
        {kRichEditGetStartSelection, &CIRichEdit::GetSelectionBound},
        {kRichEditGetEndSelection, &CIRichEdit::GetSelectionBound},
        {kRichEditGetLineCount, &CIRichEdit::Shared},
        {kRichEditIsModified, &CIRichEdit::IsModified},
        {kRichEditSetSelection, &CIRichEdit::SetSelection},
        {kRichEditSetTabStops, &CIRichEdit::Shared},
        {kRichEditGetLineContent, &CIRichEdit::Shared},
        {kRichEditCopy, &CIRichEdit::SendPlain},
        {kRichEditCut, &CIRichEdit::SendPlain},
        {kRichEditPaste, &CIRichEdit::SendPlain},
        {kRichEditDeleteSelection, &CIRichEdit::SendPlain},
        {kRichEditSetModified, &CIRichEdit::SetModified},
        {kRichEditSetReadOnly, &CIRichEdit::Shared},
        {kRichEditSetLeftMargin, &CIRichEdit::SetMargin},
        {kRichEditSetRightMargin, &CIRichEdit::SetMargin},
        {kRichEditScrollDownOneLine, &CIRichEdit::ScrollBy},
        {kRichEditScrollUpOneLine, &CIRichEdit::ScrollBy},
        {kRichEditScrollDownOnePage, &CIRichEdit::ScrollBy},
        {kRichEditScrollUpOnePage, &CIRichEdit::ScrollBy},
        {kRichEditGetLineLength, &CIRichEdit::Shared},
        {kRichEditScroll, &CIRichEdit::Shared},
        {kRichEditSetMaxSize, &CIRichEdit::SetMaxSize},
        {kRichEditGetSelection, &CIRichEdit::Shared},
        {kRichEditCanPaste, &CIRichEdit::CanPaste},
        {kRichEditUndo, &CIRichEdit::SendPlain},
        {kRichEditReplaceSelection, &CIRichEdit::Shared},
        {kRichEditFindText, &CIRichEdit::FindText},
        {kRichEditLoadText, &CIRichEdit::StreamFile},
        {kRichEditSaveText, &CIRichEdit::StreamFile},
        {kRichEditLoadRTF, &CIRichEdit::StreamFile},
        {kRichEditSaveRTF, &CIRichEdit::StreamFile},
        {kRichEditGetTextRange, &CIRichEdit::GetTextRange},
        {kRichEditHideSelection, &CIRichEdit::SendPlain},
        {kRichEditShowSelection, &CIRichEdit::SendPlain},
        {kRichEditIsTextSelected, &CIRichEdit::IsTextSelected},
        {kRichEditSetBackGround, &CIRichEdit::SetBackGround},
        {kRichEditSetCharFaceName, &CIRichEdit::SetCharFaceName},
        {kRichEditSetCharBold, &CIRichEdit::SetCharEffect},
        {kRichEditSetCharColor, &CIRichEdit::SetCharColor},
        {kRichEditSetCharItalic, &CIRichEdit::SetCharEffect},
        {kRichEditSetCharUnderline, &CIRichEdit::SetCharEffect},
        {kRichEditSetCharStrikeOut, &CIRichEdit::SetCharEffect},
        {kRichEditSetCharHeight, &CIRichEdit::SetCharHeight},
        {kRichEditGetCharFaceName, &CIRichEdit::GetCharFaceName},
        {kRichEditIsCharBold, &CIRichEdit::IsCharEffect},
        {kRichEditGetCharColor, &CIRichEdit::GetCharColor},
        {kRichEditIsCharItalic, &CIRichEdit::IsCharEffect},
        {kRichEditIsCharUnderline, &CIRichEdit::IsCharEffect},
        {kRichEditIsCharStrikeOut, &CIRichEdit::IsCharEffect},
        {kRichEditGetCharHeight, &CIRichEdit::GetCharHeight},
        {kRichEditGetLineIndexFromCharIndex, &CIRichEdit::GetLineIndexFromCharIndex},
        {kRichEditGetCharIndexFromLineIndex, &CIRichEdit::Shared},
        {kRichEditGetInt, &CIRichEdit::Shared},
        {kRichEditGetFloat, &CIRichEdit::Shared},
    };
    if (IsControlMember(memberId))
        CallCommonMember(memberId);
    else
        DispatchMember(this, kHandlers, memberId);
}

// The event slot is the member's offset from kRichEditOnTextChanged, e.g. OnTextChanged goes to
// slot 0 and OnVerticalScroll to slot 5; this holds only while the six event ids stay consecutive
// in that order.
int32_t CIRichEdit::StoreEvent() {
    const int32_t slot = GetCurrentMemberId(m_interpretor) - kRichEditOnTextChanged;
    m_events[slot] = ReadAssignedFunction(m_interpretor);
    return 0;
}

// Members that are one message without arguments.
int32_t CIRichEdit::SendPlain() {
    switch (GetCurrentMemberId(m_interpretor)) {
    case kRichEditCopy: OsSendMessage(m_window, kWmCopy, 0, 0); break;
    case kRichEditCut: OsSendMessage(m_window, kWmCut, 0, 0); break;
    case kRichEditPaste: OsSendMessage(m_window, kWmPaste, 0, 0); break;
    case kRichEditUndo: OsSendMessage(m_window, kEmUndo, 0, 0); break;
    // Deleting the selection replaces it with an empty string; the wParam of 1 keeps the change
    // undoable.
    case kRichEditDeleteSelection: OsSendMessage(m_window, kEmReplaceSel, 1, AddressOf("")); break;
    // Hiding and showing the selection use the same message, with 1 to hide and 0 to show.
    case kRichEditHideSelection: OsSendMessage(m_window, kEmHideSelection, 1, 0); break;
    case kRichEditShowSelection: OsSendMessage(m_window, kEmHideSelection, 0, 0); break;
    // Only kRichEditClearUndoBuffer reaches the default branch, being the one SendPlain member
    // without its own case.
    default: OsSendMessage(m_window, kEmEmptyUndoBuffer, 0, 0); break;
    }
    return 0;
}

int32_t CIRichEdit::GetMaxSize() { return Answer(static_cast<int32_t>(OsSendMessage(m_window, kEmGetLimitText, 0, 0))); }

// One handler serves both start and end: the control fills a min/max range and the member id picks
// which bound is answered.
int32_t CIRichEdit::GetSelectionBound() {
    RichCharRange range{0, 0};
    OsSendMessage(m_window, kEmExGetSel, 0, AddressOf(&range));
    return Answer(GetCurrentMemberId(m_interpretor) == kRichEditGetStartSelection ? range.min : range.max);
}

int32_t CIRichEdit::IsModified() { return Answer(OsSendMessage(m_window, kEmGetModify, 0, 0) != 0 ? 1 : 0); }

int32_t CIRichEdit::SetSelection() {
    // With no arguments the range is 0 to -1, which the control treats as the whole text.
    RichCharRange range{IntArg(m_interpretor, 0, 0), IntArg(m_interpretor, 1, -1)};
    OsSendMessage(m_window, kEmExSetSel, 0, AddressOf(&range));
    return 0;
}

int32_t CIRichEdit::SetModified() {
    // Called without an argument it marks the text modified (default 1); passing 0 clears the
    // flag.
    OsSendMessage(m_window, kEmSetModify, static_cast<uintptr_t>(IntArg(m_interpretor, 0, 1)), 0);
    return 0;
}

int32_t CIRichEdit::SetMargin() {
    // The left margin goes in the low 16 bits and the right margin in the high 16 bits of lParam,
    // e.g. 20 pixels gives 0x14 for the left and 0x140000 for the right margin.
    const uint32_t pixels = static_cast<uint32_t>(IntArg(m_interpretor, 0, 0));
    if (GetCurrentMemberId(m_interpretor) == kRichEditSetLeftMargin)
        OsSendMessage(m_window, kEmSetMargins, kEcLeftMargin, static_cast<intptr_t>(pixels & 0xFFFF));
    else
        OsSendMessage(m_window, kEmSetMargins, kEcRightMargin, static_cast<intptr_t>((pixels << 16) & 0xFFFFFFFFu));
    return 0;
}

int32_t CIRichEdit::ScrollBy() {
    static const int32_t kCodes[] = {kSbLineDown, kSbLineUp, kSbPageDown, kSbPageUp};
    // The code is looked up by the member's offset from kRichEditScrollDownOneLine, so the four
    // scroll ids must stay consecutive in the order of kCodes: line down, line up, page down, page
    // up.
    const int32_t code = kCodes[GetCurrentMemberId(m_interpretor) - kRichEditScrollDownOneLine];
    OsSendMessage(m_window, kEmScroll, static_cast<uintptr_t>(code), 0);
    return 0;
}

int32_t CIRichEdit::SetMaxSize() {
    // Without an argument the limit is set to 0x7FFFFFFF, the largest int32 value.
    OsSendMessage(m_window, kEmExLimitText, 0, IntArg(m_interpretor, 0, 0x7FFFFFFF));
    return 0;
}

int32_t CIRichEdit::CanPaste() { return Answer(OsSendMessage(m_window, kEmCanPaste, 0, 0) != 0 ? 1 : 0); }

int32_t CIRichEdit::FindText() {
    CInterpretor* in = m_interpretor;
    // No search text answers -1 at once, without sending the message.
    if (!Given(in, 0))
        return Answer(-1);
    std::vector<int32_t> values;
    // Only the optional arguments actually given are kept, in order, so skipped ones close up:
    // arguments 1 and 3 with 2 left default reach SplitFindOptions as a two-value list.
    for (int32_t i = 1; i < GetArgCount(in); ++i)
        if (!IsArgDefault(in, i))
            values.push_back(GetArgInt(in, i));
    const rich_edit::FindOptions options =
        rich_edit::SplitFindOptions(values.data(), static_cast<int32_t>(values.size()));
    // The search runs from the start taken from the options to -1, the end of the text; the
    // control's reply is answered as is.
    RichFindText find{{options.start, -1}, GetArgString(in, 0)};
    return Answer(static_cast<int32_t>(OsSendMessage(m_window, kEmFindText, options.flags, AddressOf(&find))));
}

int32_t CIRichEdit::StreamFile() {
    CInterpretor* in = m_interpretor;
    const int32_t member = GetCurrentMemberId(in);
    // LoadText and SaveText use plain text; LoadRTF and SaveRTF use RTF.
    const uint32_t format = member == kRichEditLoadText || member == kRichEditSaveText ? kSfText : kSfRtf;
    // Without a file name or a window the member answers 0 and touches no file.
    if (!Given(in, 0) || m_window == nullptr)
        return Answer(0);
    const char* name = GetArgString(in, 0);
    if (member == kRichEditSaveText || member == kRichEditSaveRTF)
        return Answer(OsRichEditStreamOut(in, m_window, format, name));
    // Inside a package the name is looked up only as a package resource; outside one it is opened
    // as a file, and an allocation or open failure leaves the stream empty.
    CProgramContainer* package = PackageOf(in);
    std::unique_ptr<CStream> stream;
    if (package != nullptr)
        stream.reset(package->OpenResource(name, kBankBinary, 0));
    else if (auto file = std::unique_ptr<CFileStream>(new (std::nothrow) CFileStream); file && file->Open(name) == kIoOk)
        stream = std::move(file);
    if (!stream)
        return Answer(0);
    // The unique_ptr keeps ownership of the stream, which is released when this returns, after the
    // control has read it.
    return Answer(OsRichEditStreamIn(in, m_window, format, stream.get()));
}

int32_t CIRichEdit::GetTextRange() {
    CInterpretor* in = m_interpretor;
    const int32_t start = IntArg(in, 0, 0);
    const int32_t length = static_cast<int32_t>(OsSendMessage(m_window, kWmGetTextLength, 0, 0));
    int32_t end = 0, size = 0;
    char* buffer = nullptr;
    // TextRangeBounds turns the start, the optional end (default -1) and the text length into the
    // end position and the buffer size; if it refuses, or the allocation fails, the result is the
    // empty string.
    if (!rich_edit::TextRangeBounds(start, IntArg(in, 1, -1), length, &end, &size) ||
        !CallocRetry(static_cast<std::size_t>(size), reinterpret_cast<void**>(&buffer))) {
        Result(in)->SetString("", 0);
        return 0;
    }
    RichTextRange range{{start, end}, buffer};
    OsSendMessage(m_window, kEmGetTextRange, 0, AddressOf(&range));
    // The last byte is set to zero so the buffer is a terminated string whatever the control
    // copied.
    buffer[size - 1] = 0;
    Result(in)->SetString(buffer, 0);
    // The buffer is freed after SetString has been given the text.
    FreeAndNull(reinterpret_cast<void**>(&buffer));
    return 0;
}

int32_t CIRichEdit::IsTextSelected() {
    // Only a selection of plain text, of one or more characters, counts; an empty selection or one
    // holding other content answers 0.
    const intptr_t type = OsSendMessage(m_window, kEmSelectionType, 0, 0);
    return Answer(type == kSelText || type == (kSelText | kSelMultiChar) ? 1 : 0);
}

// With a colour argument the script's value is converted with SwapRedBlue; without one, wParam 1
// makes the control go back to the system background colour.
int32_t CIRichEdit::SetBackGround() {
    if (Given(m_interpretor, 0))
        OsSendMessage(m_window, kEmSetBkgndColor, 0,
                      static_cast<intptr_t>(rich_edit::SwapRedBlue(static_cast<uint32_t>(GetArgInt(m_interpretor, 0)))));
    else
        OsSendMessage(m_window, kEmSetBkgndColor, 1, 0);
    return 0;
}

// Reads the character format of the current selection; wParam 1 asks for the selection rather than
// the default format.
RichCharFormat CIRichEdit::SelectionFormat() {
    RichCharFormat format;
    OsSendMessage(m_window, kEmGetCharFormat, 1, AddressOf(&format));
    return format;
}

// Applies only the attributes named in format->mask to the selection; each setter below fills one
// mask bit, so other attributes of the selected text are kept.
void CIRichEdit::SetSelectionFormat(RichCharFormat* format) {
    OsSendMessage(m_window, kEmSetCharFormat, kScfSelection, AddressOf(format));
}

int32_t CIRichEdit::SetCharFaceName() {
    CInterpretor* in = m_interpretor;
    // A missing or empty name does nothing.
    const char* name = Given(in, 0) ? GetArgString(in, 0) : nullptr;
    if (name == nullptr || name[0] == 0)
        return 0;
    RichCharFormat format;
    format.mask = kCfmFace;
    // At most sizeof faceName - 1 bytes are copied, so a longer name is cut rather than
    // overrunning the field.
    std::strncpy(format.faceName, name, sizeof format.faceName - 1);
    SetSelectionFormat(&format);
    return 0;
}

// The effect bit of "SetCharBold" ... "SetCharStrikeOut" and "IsCharBold" ...
// "IsCharStrikeOut": CFM_ and CFE_ share their values.
static uint32_t EffectOf(int32_t member) {
    switch (member) {
    case kRichEditSetCharBold: case kRichEditIsCharBold: return kCfmBold;
    case kRichEditSetCharItalic: case kRichEditIsCharItalic: return kCfmItalic;
    case kRichEditSetCharUnderline: case kRichEditIsCharUnderline: return kCfmUnderline;
    default: return kCfmStrikeOut;
    }
}

int32_t CIRichEdit::SetCharEffect() {
    const uint32_t effect = EffectOf(GetCurrentMemberId(m_interpretor));
    RichCharFormat format;
    format.mask = effect;
    // The mask bit is set in both cases, so the effect is written either way: 1 or no argument
    // turns it on, 0 turns it off.
    format.effects = IntArg(m_interpretor, 0, 1) != 0 ? effect : 0;
    SetSelectionFormat(&format);
    return 0;
}

int32_t CIRichEdit::SetCharColor() {
    RichCharFormat format;
    format.mask = kCfmColor;
    // The colour defaults to 0 and is converted from the script's order with SwapRedBlue before it
    // goes to the control.
    format.colour = rich_edit::SwapRedBlue(static_cast<uint32_t>(IntArg(m_interpretor, 0, 0)));
    SetSelectionFormat(&format);
    return 0;
}

int32_t CIRichEdit::SetCharHeight() {
    RichCharFormat format;
    format.mask = kCfmSize;
    // The script gives pixels (16 when omitted); the control expects twips, converted with the
    // screen's vertical DPI.
    format.height = rich_edit::PixelsToTwips(IntArg(m_interpretor, 0, 16), OsGetScreenDpiY());
    SetSelectionFormat(&format);
    return 0;
}

int32_t CIRichEdit::GetCharFaceName() {
    RichCharFormat format = SelectionFormat();
    // The last byte is forced to zero in case the control filled the whole array.
    format.faceName[sizeof format.faceName - 1] = 0;
    Result(m_interpretor)->SetString(format.faceName, 0);
    return 0;
}

int32_t CIRichEdit::IsCharEffect() {
    // The selection's effect bits are tested against the bit for this member, chosen by EffectOf.
    return Answer((SelectionFormat().effects & EffectOf(GetCurrentMemberId(m_interpretor))) != 0 ? 1 : 0);
}

int32_t CIRichEdit::GetCharColor() {
    // Without a window the colour is 0 and no message is sent.
    if (m_window == nullptr)
        return Answer(0);
    const RichCharFormat format = SelectionFormat();
    // When the auto-colour effect is set the colour field does not apply, so the system window
    // text colour is reported instead.
    const uint32_t colour = (format.effects & kCfeAutoColor) ? OsGetSysColor(kColorWindowText) : format.colour;
    return Answer(static_cast<int32_t>(rich_edit::SwapRedBlue(colour)));
}

int32_t CIRichEdit::GetCharHeight() {
    // The height comes back in twips and is converted to pixels with the same DPI that
    // SetCharHeight uses.
    return Answer(rich_edit::TwipsToPixels(SelectionFormat().height, OsGetScreenDpiY()));
}

int32_t CIRichEdit::GetLineIndexFromCharIndex() {
    // The character index defaults to 0.
    return Answer(static_cast<int32_t>(
        OsSendMessage(m_window, kEmExLineFromChar, 0, IntArg(m_interpretor, 0, 0))));
}

// Members the rich edit shares with the plain edit field are passed to the text_field helpers with
// this window; kRichEditGetFloat is the only Shared member left for the default branch.
int32_t CIRichEdit::Shared() {
    CInterpretor* in = m_interpretor;
    switch (GetCurrentMemberId(in)) {
    case kRichEditCanUndo: return text_field::CanUndo(in, m_window);
    case kRichEditGetFirstVisibleLine: return text_field::GetFirstVisibleLine(in, m_window);
    case kRichEditGetLineCount: return text_field::GetLineCount(in, m_window);
    case kRichEditSetTabStops: return text_field::SetTabStops(in, m_window);
    case kRichEditGetLineContent: return text_field::GetLineContent(in, m_window);
    case kRichEditSetReadOnly: return text_field::SetReadOnly(in, m_window);
    case kRichEditGetLineLength: return text_field::GetLineLength(in, m_window);
    case kRichEditScroll: return text_field::Scroll(in, m_window);
    case kRichEditGetSelection: return text_field::GetSelectedText(in, m_window);
    case kRichEditReplaceSelection: return text_field::ReplaceSelection(in, m_window);
    case kRichEditGetCharIndexFromLineIndex: return text_field::GetCharIndexFromLine(in, m_window);
    case kRichEditGetInt: return text_field::GetInt(in, m_window);
    default: return text_field::GetFloat(in, m_window);
    }
}

// Links the class id to the factory that makes CIRichEdit objects for the interpreter.
void RegisterRichEditClass() { RegisterClassBinding(kClassRichEdit, {&MakeScriptObject<CIRichEdit>, nullptr}); }
