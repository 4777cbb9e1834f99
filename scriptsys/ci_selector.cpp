/*
 * Implements the script class Selector around platform dialogs for opening and saving files,
 * colour, font, printing and print setup, and folder choice. Each dialog member first lets
 * ReadOwner consume an optional owner window, reads its remaining arguments from the index
 * ReadOwner returns, runs the dialog and answers 1 or 0. A confirmed dialog stores its choice in
 * the object, and getter members read that stored choice later, answering a fallback until a
 * choice exists. The file buffer, colour, font, page settings and printer context persist between
 * calls. A cancelled file or font dialog restores what was stored before it.
 */
#include "scriptsys/ci_selector.h"
#include "scriptsys/ci_selector_members.h"

#include "graphics2d/font_container.h"
#include "runtime/runner/runner.h"
#include "scriptsys/os_current_directory.h"
#include "scriptsys/os_dialogs.h"
#include "scriptsys/selector_files.h"
#include "ui/ci_font.h"
#include "ui/ci_window.h"

#include <cstring>
#include <new>

namespace {

// 0xRRGGBB and the platform's 0xBBGGRR, either way.
uint32_t SwapRedAndBlue(uint32_t colour) {
    // Swaps the low and high bytes and keeps green, so 0x112233 becomes 0x332211; applying it
    // twice gives back the original.
    return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

// A flag constant of the class's table.
uint32_t SelectorFlag(uint32_t memberId) {
    // Looks the value up by member id in the Selector's constant table, so flag tests follow that
    // table.
    return static_cast<uint32_t>(FindClassConstant(kClassSelector, memberId)->value);
}

// The main window (the script's first when a host runs it), else the current
// script window.
void* MainWindowOf(CInterpretor* in) {
    // A runner's main window comes first. Otherwise only a current object of class Window yields
    // its platform window; any other current object yields null.
    CRunner* runner = WindowRunnerOf(in);
    if (runner && runner->m_mainWindow) return runner->m_mainWindow;
    CIBaseClassImpl* current = GetCurrentWindow(in);
    return current && current->m_classId == kClassWindow ? static_cast<CIWindow*>(current)->m_window : nullptr;
}

// Argument i when it is an object of the class, else null.
CIBaseClassImpl* ObjectArgOfClass(CInterpretor* in, int32_t i, uint32_t classId) {
    // An index past the given arguments, or an omitted argument, gives null before GetArg is
    // reached.
    if (i >= GetArgCount(in) || IsArgDefault(in, i)) return nullptr;
    const CValue* arg = GetArg(in, i);
    return arg->IsObjectOfClass(classId) ? arg->GetObject() : nullptr;
}

LogFontA DefaultSelectorFont() {
    LogFontA font = {};
    // A negative height, matching ReadFontArguments, where a size argument s becomes -s.
    font.lfHeight = -16;
    font.lfWeight = 400;
    std::strcpy(font.lfFaceName, "Arial");
    return font;
}

}  // namespace

CISelector::CISelector(CInterpretor* interpretor)
    : CIBaseClassImpl(interpretor, kClassSelector, true),
      m_font(DefaultSelectorFont()),
      m_fontObject(interpretor) {}

void CISelector::Destroy(int32_t) {
    // Releases the held Font and this object's share of the printer context before unlinking.
    m_fontObject.Clear();
    m_printerContext.reset();
    UnlinkFromClassList();
    delete this;
}

void CISelector::CallMember(int32_t memberId) {
    // Save and open share FileDialog, print and setup share PrintDialog, and the three page
    // getters share GetPage. Each variant is told apart with GetCurrentMemberId.
    static const CDispatchEntry<CISelector> kHandlers[] = {
        TW_MEMBER(Selector, ChooseColorDialog),
        TW_MEMBER(Selector, GetChosenColor),
        {kSelectorSaveFileDialog, &CISelector::FileDialog},
        {kSelectorOpenFileDialog, &CISelector::FileDialog},
        TW_MEMBER(Selector, ChooseFontDialog),
        TW_MEMBER(Selector, PrintDialog),
        TW_MEMBER(Selector, GetOneFile),
        TW_MEMBER(Selector, GetFiles),
        TW_MEMBER(Selector, HasManyFiles),
        TW_MEMBER(Selector, GetSelectedFont),
        TW_MEMBER(Selector, GetSelectedFontColor),
        {kSelectorPrintSetupDialog, &CISelector::PrintDialog},
        {kSelectorGetFromPage, &CISelector::GetPage},
        {kSelectorGetToPage, &CISelector::GetPage},
        {kSelectorGetCopyCount, &CISelector::GetPage},
        TW_MEMBER(Selector, GetFontList),
        TW_MEMBER(Selector, GetNFonts),
        TW_MEMBER(Selector, ChooseDirectory),
    };
    DispatchMember(this, kHandlers, memberId);
}

int32_t CISelector::Answer(int32_t value) {
    Result(m_interpretor)->SetInt(value);
    return 0;
}

int32_t CISelector::ReadOwner(void** owner) {
    CInterpretor* in = m_interpretor;
    *owner = MainWindowOf(in);
    // Returns where the dialog's own arguments start. It returns 0 when there are no arguments or
    // the first is not a window, leaving the main window as owner. It returns 1 when the first is
    // omitted (main window) or is a Window object (that window). For example, ChooseColorDialog(w,
    // 0xFF0000) reads its colour at index 1.
    if (GetArgCount(in) == 0) return 0;
    if (IsArgDefault(in, 0)) return 1;
    if (CIBaseClassImpl* window = ObjectArgOfClass(in, 0, kClassWindow)) {
        *owner = static_cast<CIWindow*>(window)->m_window;
        return 1;
    }
    return 0;
}

// ---- files ----

int32_t CISelector::FileDialog() {
    CInterpretor* in = m_interpretor;
    void* owner = nullptr;
    const int32_t a = ReadOwner(&owner);
    // Arguments after the owner are title, filter, filter index, one unread slot, initial
    // directory, default extension, then any number of flags ORed together. The converted filter
    // lives in this local because the dialog stores only its address.
    const std::string filter = DialogFilter(ArgTextOrNull(in, a + 1));
    OsFileDialog dialog;
    dialog.owner = owner;
    dialog.save = GetCurrentMemberId(in) == kSelectorSaveFileDialog;
    const char* title = ArgTextOrNull(in, a);
    // An empty title counts as no title.
    dialog.title = title && *title ? title : nullptr;
    dialog.filter = &filter;
    const int32_t index = GetArgInt(in, a + 2);
    // kArgDefaultInt marks an omitted index, which becomes 0.
    dialog.filterIndex = index == kArgDefaultInt ? 0 : index;
    // Argument a + 3 is read and not used.
    dialog.initialDirectory = ArgTextOrNull(in, a + 4);
    dialog.defaultExtension = ArgTextOrNull(in, a + 5);
    for (int32_t i = a + 6; i < GetArgCount(in); ++i)
        if (!IsArgDefault(in, i)) dialog.flags |= static_cast<uint32_t>(GetArgInt(in, i));
    // The previous choice is saved before the buffer is cleared for the dialog, so a cancel can
    // put it back and the getters still see the last confirmed files.
    std::memcpy(m_filesBackup, m_files, kFileBufferSize);
    std::memset(m_files, 0, kFileBufferSize);
    dialog.buffer = m_files;
    dialog.bufferSize = kFileBufferSize - 1;  // the last byte stays NUL
    if (!OsRunFileDialog(dialog)) {
        std::memcpy(m_files, m_filesBackup, kFileBufferSize);
        return Answer(0);
    }
    // From the first confirmed dialog on, the flag stays set; later cancels restore the earlier
    // buffer contents.
    m_filesChosen = true;
    return Answer(1);
}

int32_t CISelector::GetOneFile() {
    // Answers the first chosen path, or an empty text before any choice.
    const std::vector<std::string> paths = m_filesChosen ? ChosenPaths(m_files, kFileBufferSize) : std::vector<std::string>();
    Result(m_interpretor)->SetString(paths.empty() ? "" : paths.front().c_str(), 0);
    return 0;
}

int32_t CISelector::GetFiles() {
    if (!m_filesChosen) return Answer(1);
    CValue* result = Result(m_interpretor);
    result->MakeArray();
    int32_t i = 0;
    // The array ends with an extra empty text, so two files give three items.
    for (const std::string& path : ChosenPaths(m_files, kFileBufferSize)) result->SetArrayItemText(i++, path.c_str());
    result->SetArrayItemText(i, "");
    return 0;
}

int32_t CISelector::HasManyFiles() { return Answer(m_filesChosen && HasManyChosen(m_files, kFileBufferSize) ? 1 : 0); }

// ---- colour ----

int32_t CISelector::ChooseColorDialog() {
    CInterpretor* in = m_interpretor;
    void* owner = nullptr;
    const int32_t a = ReadOwner(&owner);
    const int32_t initial = GetArgInt(in, a);
    // The initial colour argument is 0xRRGGBB, masked to 24 bits and converted to the platform's
    // order; when omitted it is 0. m_customColours carries the custom palette from one dialog to
    // the next.
    uint32_t colour = SwapRedAndBlue(initial == kArgDefaultInt ? 0 : static_cast<uint32_t>(initial) & 0xFFFFFF);
    if (!OsRunColorDialog(owner, &colour, m_customColours)) return Answer(0);
    // Stored back as 0xRRGGBB. A cancel returns earlier, keeping the previous colour and its flag.
    m_colour = SwapRedAndBlue(colour);
    m_colourChosen = true;
    return Answer(1);
}

int32_t CISelector::GetChosenColor() { return Answer(m_colourChosen ? static_cast<int32_t>(m_colour) : 0); }

// ---- font ----

void CISelector::ReadFontArguments(int32_t first) {
    CInterpretor* in = m_interpretor;
    auto intOr = [in](int32_t i, int32_t fallback) {
        const int32_t v = GetArgInt(in, i);
        return v == kArgDefaultInt ? fallback : v;
    };
    // Either a Font object at first with the colour right after it, or face, weight, size, italic,
    // underline, strike-out and colour as separate arguments. Each omitted one takes the default
    // font's value; for example, ("Courier", 700, 12) gives weight 700 and height -12.
    if (CIBaseClassImpl* font = ObjectArgOfClass(in, first, kClassFont)) {
        m_font = static_cast<CIFont*>(font)->GetLogFont();
        m_fontColour = static_cast<uint32_t>(intOr(first + 1, 0)) & 0xFFFFFF;
        return;
    }
    LogFontA font = DefaultSelectorFont();
    const char* face = ArgTextOrNull(in, first);
    if (face && *face) {
        // Copies one byte less than the field and then writes the terminator, so a longer face
        // name is cut short but stays terminated.
        std::strncpy(font.lfFaceName, face, sizeof font.lfFaceName - 1);
        font.lfFaceName[sizeof font.lfFaceName - 1] = 0;
    }
    font.lfWeight = intOr(first + 1, 400);
    font.lfHeight = -intOr(first + 2, 16);
    font.lfItalic = intOr(first + 3, 0) ? 1 : 0;
    font.lfUnderline = intOr(first + 4, 0) ? 1 : 0;
    font.lfStrikeOut = intOr(first + 5, 0) ? 1 : 0;
    m_font = font;
    m_fontColour = static_cast<uint32_t>(intOr(first + 6, 0)) & 0xFFFFFF;
}

int32_t CISelector::ChooseFontDialog() {
    void* owner = nullptr;
    const int32_t a = ReadOwner(&owner);
    // ReadFontArguments overwrites m_font before the dialog opens, so the old font and colour are
    // saved here to restore on cancel.
    const LogFontA before = m_font;
    const uint32_t beforeColour = m_fontColour;
    ReadFontArguments(a);
    uint32_t colour = SwapRedAndBlue(m_fontColour);
    LogFontA chosen = m_font;
    if (!OsRunFontDialog(owner, &chosen, &colour)) {
        m_font = before;
        m_fontColour = beforeColour;
        return Answer(0);
    }
    m_font = chosen;
    m_fontColour = SwapRedAndBlue(colour);
    m_fontChosen = true;
    m_fontObject.Clear();  // the next request makes the Font of the new choice
    return Answer(1);
}

int32_t CISelector::GetSelectedFont() {
    CInterpretor* in = m_interpretor;
    // Before any choice, the interpreter's default font is answered, or nothing when there is
    // none.
    if (!m_fontChosen) {
        CIFontBase* font = GetDefaultFont(in);
        if (font) Result(in)->SetObject(font, 1);
        return 0;
    }
    // The Font is made once per choice and kept in m_fontObject, so repeated calls answer the same
    // object until a confirmed dialog clears it.
    if (m_fontObject.GetTag() != CValue::kObject) {
        CIFont* font = new (std::nothrow) CIFont(in);
        if (!font) RaiseError(in, kErrorOutOfMemory);
        font->SetLogFont(m_font);
        font->AssignInstanceNumber();
        m_fontObject.SetObject(font, 1);
    }
    Result(in)->SetObject(m_fontObject.GetObject(), 1);
    return 0;
}

int32_t CISelector::GetSelectedFontColor() { return Answer(m_fontChosen ? static_cast<int32_t>(m_fontColour) : 0); }

int32_t CISelector::GetFontList() {
    CValue* result = Result(m_interpretor);
    result->MakeArray();
    int32_t i = 0;
    // Font families are enumerated anew on every call, and GetNFonts enumerates them again
    // separately.
    for (const std::string& name : OsFontFamilies()) result->SetArrayItemText(i++, name.c_str());
    return 0;
}

int32_t CISelector::GetNFonts() { return Answer(static_cast<int32_t>(OsFontFamilies().size())); }

// ---- printing ----

// Arguments: [owner], from page, to page, minimum, maximum, then flags.
int32_t CISelector::PrintDialog() {
    CInterpretor* in = m_interpretor;
    void* owner = nullptr;
    const int32_t a = ReadOwner(&owner);
    auto given = [in](int32_t i) { return i < GetArgCount(in) && !IsArgDefault(in, i); };
    CPrintDialogRequest request;
    request.owner = owner;
    request.setup = GetCurrentMemberId(in) == kSelectorPrintSetupDialog;
    // The minimum and maximum arguments go to PrintPageLimits together with flags telling whether
    // each was given. An omitted from page or to page takes those limits.
    const CPageLimits limits = PrintPageLimits(given(a + 2), given(a + 2) ? GetArgInt(in, a + 2) : 0, given(a + 3),
                                               given(a + 3) ? GetArgInt(in, a + 3) : 0);
    request.minimumPage = limits.minimum;
    request.maximumPage = limits.maximum;
    request.fromPage = given(a) ? GetArgInt(in, a) : limits.minimum;
    request.toPage = given(a + 1) ? GetArgInt(in, a + 1) : limits.maximum;
    for (int32_t i = a + 4; i < GetArgCount(in); ++i)
        if (given(i)) request.flags |= static_cast<uint32_t>(GetArgInt(in, i));
    // The earlier context goes first; a document still running on it keeps
    // it until that document ends.
    m_printerContext.reset();
    CPrintServices& services = PrintServices();
    CPrintDialogAnswer answer;
    if (!services.RunPrintDialog(request, &answer)) return Answer(0);
    // A new context is kept only when the dialog returns one; otherwise m_printerContext stays
    // empty after the reset above.
    if (answer.context) m_printerContext = std::make_shared<CPrinterContext>(&services, answer.context);
    m_pagesChosen = true;
    // Without the page-numbers flag in the answer, the range falls back to the limits. For
    // example, limits 1 to 10 answer from 1 and to 10, whatever the dialog's page fields hold.
    const bool pageNumbers = (answer.flags & SelectorFlag(kSelectorPAGENUMS)) != 0;
    m_fromPage = pageNumbers ? answer.fromPage : limits.minimum;
    m_toPage = pageNumbers ? answer.toPage : limits.maximum;
    m_copies = answer.copies;
    m_printToFile = (answer.flags & SelectorFlag(kSelectorPRINTTOFILE)) != 0;
    // The port name is kept only when printing to a file.
    m_port = m_printToFile ? answer.port : std::string();
    return Answer(1);
}

int32_t CISelector::GetPage() {
    // Before a confirmed print dialog, all three getters answer 0. After one, any id other than
    // from page and to page reads the copy count.
    if (!m_pagesChosen) return Answer(0);
    switch (GetCurrentMemberId(m_interpretor)) {
    case kSelectorGetFromPage: return Answer(m_fromPage);
    case kSelectorGetToPage: return Answer(m_toPage);
    default: return Answer(m_copies);
    }
}

// ---- folder ----

int32_t CISelector::ChooseDirectory() {
    CInterpretor* in = m_interpretor;
    std::string start;
    // Starts in the given folder, else in the current directory; a failed lookup starts from an
    // empty path.
    if (const char* given = ArgTextOrNull(in, 0)) {
        start = given;
    } else {
        char current[1024] = {};
        if (OsGetCurrentDirectory(current, sizeof current)) start = current;
    }
    const char* title = ArgTextOrNull(in, 1);
    std::string chosen;
    // A cancelled or failed dialog answers an empty text. The owner is always MainWindowOf, since
    // no owner argument is read, and the title falls back to "Choose directory".
    if (!OsRunFolderDialog(MainWindowOf(in), start.c_str(), title ? title : "Choose directory", &chosen)) chosen.clear();
    Result(in)->SetString(chosen.c_str(), 0);
    return 0;
}
