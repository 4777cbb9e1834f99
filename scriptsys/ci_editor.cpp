/*
 * Implements the script Editor class for a runtime that has no editing host. CallMember first
 * sends member ids from ED_CLOSE through ED_HELP to Constant, which answers each id's offset from
 * ED_CLOSE. Every other id goes through a static dispatch table. The document and menu members do
 * nothing or answer an empty file name. The three event members store the assigned function in
 * m_handlers, which Handler reads back.
 */
#include "scriptsys/ci_editor.h"
#include "scriptsys/ci_editor_members.h"

CIEditor::CIEditor(CInterpretor* interpretor)
    : CIBaseClassImpl(interpretor, kClassEditor, true) {}

void CIEditor::Destroy(int32_t) {
    UnlinkFromClassList();
    delete this;
}

void CIEditor::CallMember(int32_t memberId) {
    static const CDispatchEntry<CIEditor> kHandlers[] = {
        TW_MEMBER(Editor, GetFileName),
        {kEditorSetModified, &CIEditor::DoNothing},
        {kEditorIsModified, &CIEditor::DoNothing},
        {kEditorGetDocumentTitle, &CIEditor::DoNothing},
        {kEditorSetDocumentTitle, &CIEditor::DoNothing},
        {kEditorOnMainMenu, &CIEditor::SetHandler},
        {kEditorEnableMainMenuItem, &CIEditor::DoNothing},
        {kEditorDisableMainMenuItem, &CIEditor::DoNothing},
        {kEditorOnActivate, &CIEditor::SetHandler},
        {kEditorOnDeactivate, &CIEditor::SetHandler},
    };
    // This range test must come before the table lookup, because the menu command ids have no
    // entries in kHandlers.
    if (memberId >= kEditorED_CLOSE && memberId <= kEditorED_HELP) {
        Constant();
        return;
    }
    DispatchMember(this, kHandlers, memberId);
}

// The menu commands are numbered in member order from ED_CLOSE.
void CIEditor::AnswerConstant(CInterpretor* in) {
    const int32_t memberId = GetCurrentMemberId(in);
    if (memberId < kEditorED_CLOSE || memberId > kEditorED_HELP) RaiseError(in, kErrorUnknownMember);
    // For example, ED_CLOSE answers 0 and the member right after it answers 1; an id outside the
    // range has already raised on the line above.
    Result(in)->SetInt(memberId - kEditorED_CLOSE);
}

int32_t CIEditor::Constant() {
    AnswerConstant(m_interpretor);
    return 0;
}

int32_t CIEditor::GetFileName() {
    Result(m_interpretor)->SetString("", 1);
    return 0;
}

int32_t CIEditor::DoNothing() { return 0; }

int32_t CIEditor::SetHandler() {
    // The function assigned to the member is read first; the current member id then decides which
    // slot receives it.
    CFunctionRecord* handler = ReadAssignedFunction(m_interpretor);
    switch (GetCurrentMemberId(m_interpretor)) {
    case kEditorOnMainMenu: m_handlers[kMainMenu] = handler; break;
    case kEditorOnActivate: m_handlers[kActivate] = handler; break;
    // From the dispatch table, SetHandler is reached only by OnMainMenu, OnActivate and
    // OnDeactivate, so this default case is OnDeactivate.
    default: m_handlers[kDeactivate] = handler; break;
    }
    return 0;
}
