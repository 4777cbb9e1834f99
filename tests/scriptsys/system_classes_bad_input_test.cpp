// Bad input to the System, SharedLibrary, Timer, TrayIcon, Serial, Display,
// Clipboard and Printer classes
// as a script meets it: one program runs every row with the error handler
// set (each error reaches the handler and the program goes on), and each row
// also runs alone so that a wrong code names its row.
#include "tests/support/member_call_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Row {
    std::string statement;
    int32_t code;  // -1: no error
};

std::string ThreeHundredArguments() {
    std::string call = "lib.CallFunction(\"Take1\", \"I\"";
    for (int i = 0; i < 298; ++i) call += ", " + std::to_string(i);
    return call + ");";
}

const std::vector<Row>& Rows() {
    static const std::vector<Row> rows = {
        {"System.GetSysColor(5);", 14},
        {"System.GetSysColor(0xBABC0040);", 14},
        {"System.GetSysColor(System.SYSCOLOR_WINDOW + 28);", 14},
        {"System.GetSysColor(-1e300);", 14},  // past any integer: refused, not converted
        {"System.GetSysColor(1e300);", 14},
        {"System.GetEnvironmentVariable(\"\");", 14},
        {"System.InstallDLLFromBank(\"missing\");", 14},
        {"lib.Load();", 21},
        {"lib.Load(\"a.dll\", \"b.dll\");", 21},
        {"lib.Load(2.5);", 14},
        {"lib.CallFunction(7);", -1},  // no library: 0 before the name is looked at
        {"t = New Timer(1, 2);", 21},
        {"t = New Timer(\"x\");", 14},
        {"tm.SetInterval(\"x\");", 14},
        {"tm.SetInterval();", 21},
        {"ti = New TrayIcon(\"Tip\");", 14},
        {"sp.SetMode(3);", 14},
        {"sp.OpenPort(2.5);", 14},
        {"sp.Send();", 21},
        {"Display.EndPolygonChange(2);", 14},
        {"Display.IsDisplayInterfaceAvailable(5);", 108},
        {"Display.SetDisplayInterface(Display.OPENGL + 1);", 108},
        {"cb.PutData(5);", 14},
        {"cb.PutData();", 21},
        {"pr.InitDocument(sel, sel);", 14},
        {"pr.InitDocument(\"a\", sel, \"b\");", 14},
        {"pr.Print(5);", 14},
    };
    return rows;
}

const char kPrologue[] =
    "Var lib = New SharedLibrary();\n"
    "Var tm = New Timer(10);\n"
    "Var sp = New Serial();\n"
    "Var t = 0;\n"
    "Var ti = 0;\n"
    "Var cb = New Clipboard();\n"
    "Var pr = New Printer();\n"
    "Var sel = New Selector();\n";

TEST(SystemClassesBadInput, EachRowGivesItsCode) {
    for (const Row& row : Rows()) {
        const membercalls::COutcome outcome = membercalls::RunProgram(kPrologue + row.statement + "\n");
        ASSERT_TRUE(outcome.compiled) << outcome.message << "\n" << row.statement.substr(0, 80);
        EXPECT_EQ(outcome.errorCode, row.code) << row.statement.substr(0, 80) << ": " << outcome.message;
        EXPECT_EQ(outcome.broken, "") << row.statement.substr(0, 80);
    }
}

TEST(SystemClassesBadInput, ThreeHundredArgumentsAreRefusedByTheCompiler) {
    const membercalls::COutcome outcome = membercalls::RunProgram(kPrologue + ThreeHundredArguments() + "\n");
    EXPECT_FALSE(outcome.compiled);
    EXPECT_EQ(outcome.message.rfind("Error #13", 0), 0u) << outcome.message;
}

TEST(SystemClassesBadInput, TheErrorHandlerTakesEveryRowAndTheProgramGoesOn) {
    std::string source = kPrologue;
    source += "Var got = \"\";\n"
              "Function Note(code, text, moduleName, col, lineNo) { got = got + code + \" \"; }\n"
              "Program.OnError = Note;\n";
    std::string expected;
    for (const Row& row : Rows()) {
        source += row.statement + "\n";
        if (row.code >= 0) expected += std::to_string(row.code) + " ";
    }
    // A handler of the last error may still wait: let it run, then fail the
    // run with a code of its own when the codes differ.
    source += "Program.Wait(1);\n"
              "If (got != \"" + expected + "\") { Program.OnError = 0; Var wrong = New Timer(1, 2, 3); }\n";
    const membercalls::COutcome outcome = membercalls::RunProgram(source);
    ASSERT_TRUE(outcome.compiled) << outcome.message;
    EXPECT_EQ(outcome.errorCode, -1) << outcome.message;
    EXPECT_EQ(outcome.broken, "");
}

}  // namespace
