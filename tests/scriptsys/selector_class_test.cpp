// The Selector's answers before any dialog and after a cancelled one, and
// the name lookup of its flag constants.
#include "graphics2d/font_container.h"
#include "scriptsys/ci_selector.h"
#include "scriptsys/ci_selector_members.h"
#include "scriptsys/print_services.h"
#include "tests/graphics2d/loaded_interpreter.h"
#include "tests/support/member_call_run.h"

namespace {

// Fixture for Selector objects made with New on the interpreter loaded by LoadedInterpreterTest.
class SelectorClassTest : public LoadedInterpreterTest {
protected:
    void TearDown() override {
        // Releases the interpreter's objects before the base TearDown runs, so objects a test made
        // are gone while the loaded interpreter still exists.
        m_interp.ReleaseAll();
        LoadedInterpreterTest::TearDown();
    }
};

// Before any dialog, a Selector answers as if one empty file were chosen: GetFiles is the int 1,
// GetOneFile is "", and HasManyFiles and both colour getters are 0.
TEST_F(SelectorClassTest, BeforeAnyDialog) {
    CIBaseClassImpl* selector = New(kClassSelector);
    // Checks the tag first, so a double 1.0 would fail here rather than pass the next line.
    EXPECT_EQ(Call(selector, kSelectorGetFiles)->GetTag(), static_cast<uint32_t>(CValue::kInt));
    EXPECT_EQ(Int(selector, kSelectorGetFiles), 1);
    EXPECT_EQ(Text(Call(selector, kSelectorGetOneFile)), "");
    EXPECT_EQ(Int(selector, kSelectorHasManyFiles), 0);
    EXPECT_EQ(Int(selector, kSelectorGetChosenColor), 0);
    EXPECT_EQ(Int(selector, kSelectorGetSelectedFontColor), 0);
    // Even before a font dialog, the selected font is the interpreter's default font object, never
    // null.
    CIBaseClassImpl* font = Call(selector, kSelectorGetSelectedFont)->GetObject();
    EXPECT_EQ(font, GetDefaultFont(&m_interp));
    EXPECT_NE(font, nullptr);
}

TEST(SelectorScript, FlagConstantsAndTheDoubledName) {
    // FAIL() in the script ends the run with an error. The loop also requires GetNFonts entries of
    // GetFontList to be non-empty names.
    const membercalls::COutcome run = membercalls::RunProgram(
        "If (Selector.NONETWORKBUTTON != 0x20000) FAIL();\n"
        "If (Selector.ALLOWMULTISELECT != 0x200) FAIL();\n"
        "If (Selector.HIDEPRINTTOFILE != 0x100000) FAIL();\n"
        "Var s = New Selector();\n"
        "Var n = s.GetNFonts();\n"
        "Var l = s.GetFontList();\n"
        "For (i = 0; i < n; i++) { If (l[i] == \"\") FAIL(); }\n");
    ASSERT_TRUE(run.compiled) << run.message;
    // -1 is the outcome of a run in which no FAIL() fired; message explains any other code.
    EXPECT_EQ(run.errorCode, -1) << run.message;
}

}  // namespace
