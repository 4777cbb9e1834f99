// The Display class's cursor and polygon-change members, and the Editor
// stub: neutral answers, its own constants, handlers stored and never fired.
#include "runtime/interp/events/event_queue.h"
#include "scriptsys/ci_display.h"
#include "scriptsys/ci_display_members.h"
#include "scriptsys/ci_editor.h"
#include "scriptsys/ci_editor_members.h"
#include "scriptsys/os_screen_cursor.h"
#include "tests/support/member_call_run.h"
#include "tests/support/script_call_harness.h"
#include "tests/support/update_recorder.h"

#include <string>
#include <vector>

namespace {

class DisplayClassTest : public ScriptCallTest {
protected:
    // The Display object is the interpreter's global one, so every call in a test acts on the same
    // instance.
    CIBaseClassImpl* Display() { return m_interp.GetGlobalObject(CInterpretor::kGlobalDisplay); }
};

TEST_F(DisplayClassTest, SetScreenMousePosKeepsAnOmittedCoordinate) {
    CIBaseClassImpl* display = Display();
    Call(display, kDisplaySetScreenMousePos, {40, 30});
    // With one argument only x changes: x becomes 100 while y keeps the 30 set by the first call.
    Call(display, kDisplaySetScreenMousePos, {100});
    EXPECT_EQ(Call(display, kDisplayGetScreenXMouse)->GetInt(), 100);
    EXPECT_EQ(Call(display, kDisplayGetScreenYMouse)->GetInt(), 30);
    // An omitted first argument keeps x at 100 and sets only y.
    Call(display, kDisplaySetScreenMousePos, {CallArg::Omitted(), 60});
    EXPECT_EQ(Call(display, kDisplayGetScreenXMouse)->GetInt(), 100);
    EXPECT_EQ(Call(display, kDisplayGetScreenYMouse)->GetInt(), 60);
}

TEST_F(DisplayClassTest, HideAndShowMoveTheCountAcrossZero) {
    CIBaseClassImpl* display = Display();
    Call(display, kDisplayHideMouseCursor);
    EXPECT_LT(OsChangeCursorCount(true), 1);  // hidden: below 0 before this step
    // The probe above moved the count by one, so this call moves it back before Show runs.
    OsChangeCursorCount(false);
    Call(display, kDisplayShowMouseCursor);
    const int32_t shown = OsChangeCursorCount(false);
    EXPECT_GE(shown + 1, 0);
    // Moves the count back after the probe above, so the test ends with the count Show left.
    OsChangeCursorCount(true);
}

TEST_F(DisplayClassTest, PolygonChangesApplyOnceAtTheOutermostEndWithItsFlag) {
    CIBaseClassImpl* display = Display();
    std::vector<std::string> log;
    UpdateRecorder a(&log, "a"), b(&log, "b");
    for (int32_t flag : {-1, 0, 1}) {  // -1: omitted, rebuilt with 1
        log.clear();
        Call(display, kDisplayBeginPolygonChange);
        Call(display, kDisplayBeginPolygonChange);
        // a is deferred twice and b once. The log still holds one entry per recorder, in the order
        // each was first deferred, with a carrying 1 and b carrying 0, each followed by the End
        // flag's digit.
        DeferObjectUpdate(&m_interp, &a, 1, 1);
        DeferObjectUpdate(&m_interp, &b, 0, 0);
        DeferObjectUpdate(&m_interp, &a, 0, 0);
        // Only the inner End of two Begins runs here, so the updates stay held.
        Call(display, kDisplayEndPolygonChange);
        EXPECT_TRUE(log.empty());
        if (flag < 0)
            Call(display, kDisplayEndPolygonChange);
        else
            Call(display, kDisplayEndPolygonChange, {flag});
        // Flag 0 logs "0", while flag 1 and the omitted flag both log "1".
        const std::string r = flag == 0 ? "0" : "1";
        EXPECT_EQ(log, (std::vector<std::string>{"a1" + r, "b0" + r})) << flag;
        // The outermost End releases the lock as well as applying the updates.
        EXPECT_FALSE(AreUpdatesLocked(&m_interp));
    }
    // A flag of 2 and a string flag both fail with 14.
    EXPECT_EQ(ErrorOf(display, kDisplayEndPolygonChange, {2}), 14);
    EXPECT_EQ(ErrorOf(display, kDisplayEndPolygonChange, {"1"}), 14);
}

class EditorClassTest : public ScriptCallTest {};

TEST_F(DisplayClassTest, EnableVBSyncStoresTheOption) {
    CIBaseClassImpl* display = Display();
    const struct {
        CallArg flag;
        int32_t stored;
    } cases[] = {{5, 1}, {0, 0}, {-1, 1}, {0, 0}};
    for (const auto& c : cases) {
        Call(display, kDisplayEnableVBSync, {c.flag});
        EXPECT_EQ(ProgramState(&m_interp).vbSync, c.stored);
    }
    // An omitted flag is the runtime's non-zero default: "EnableVBSync"() enables.
    EXPECT_EQ(ErrorOf(display, kDisplayEnableVBSync, {}), -1);
    EXPECT_EQ(ProgramState(&m_interp).vbSync, 1);
}

TEST_F(EditorClassTest, NeutralAnswersAndItsOwnConstants) {
    CIBaseClassImpl* editor = m_interp.GetGlobalObject(CInterpretor::kGlobalEditor);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Text(Call(editor, kEditorGetFileName)), "");
    // Given a string and a number, each of these members answers the int 0.
    for (int32_t member : {kEditorSetModified, kEditorIsModified, kEditorGetDocumentTitle, kEditorSetDocumentTitle,
                           kEditorEnableMainMenuItem, kEditorDisableMainMenuItem}) {
        const CValue* result = Call(editor, member, {"x", 1});
        EXPECT_EQ(result->GetTag(), static_cast<uint32_t>(CValue::kInt)) << member;
        EXPECT_EQ(result->GetInt(), 0) << member;
    }
    // 12 matches ED_FIND's place in the list of constants that the script test checks.
    EXPECT_EQ(Call(editor, kEditorED_FIND)->GetInt(), 12);
}

TEST(EditorScript, ConstantsHandlersAndBadOperands) {
    std::string program;
    const char* names[] = {"ED_CLOSE", "ED_SAVE",  "ED_PRINT",  "ED_PRINTPREVIEW", "ED_PRINTSETUP", "ED_UNDO",
                           "ED_REDO",  "ED_CUT",   "ED_COPY",   "ED_PASTE",        "ED_DELETE",     "ED_SELECTALL",
                           "ED_FIND",  "ED_FINDNEXT", "ED_REPLACE", "ED_HELP"};
    // Each name must equal its index, so the first line built reads "If (Editor.ED_CLOSE != 0)
    // FAIL();".
    for (int i = 0; i < 16; ++i)
        program += "If (Editor." + std::string(names[i]) + " != " + std::to_string(i) + ") FAIL();\n";
    // fired stays 0 only if the 30-unit wait passes without any of the three assignments calling
    // H.
    program += "Var fired = 0;\n"
               "Function H() { fired = fired + 1; }\n"
               "Editor.OnMainMenu = H;\nEditor.OnActivate = H;\nEditor.OnDeactivate = H;\n"
               "Editor.SetModified(1);\nEditor.EnableMainMenuItem(Editor.ED_SAVE);\n"
               "Program.Wait(30);\n"
               "If (fired != 0) FAIL();\n"
               "If (Editor.GetFileName() != \"\") FAIL();\n";
    const membercalls::COutcome ok = membercalls::RunProgram(program);
    ASSERT_TRUE(ok.compiled) << ok.message;
    // -1 is the outcome of a run with no error, and broken stays empty.
    EXPECT_EQ(ok.errorCode, -1) << ok.message;
    EXPECT_EQ(ok.broken, "");

    // An event member read as a value is no assignment.
    const membercalls::COutcome bad = membercalls::RunProgram("Var x = Editor.OnActivate + 1;\n");
    ASSERT_TRUE(bad.compiled) << bad.message;
    // Reading OnActivate inside arithmetic compiles but fails with 40 when run.
    EXPECT_EQ(bad.errorCode, 40) << bad.message;
}

}  // namespace
