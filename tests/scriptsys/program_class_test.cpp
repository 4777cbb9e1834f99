// The Program script class through its member handlers.
#include "runtime/classes/class_registry.h"
#include "scriptsys/ci_program.h"
#include "runtime/interp/values/script_array.h"
#include "scriptsys/error_info.h"
#include "tests/support/script_call_harness.h"
#include "tests/media/fake_quicktime.h"
#include "media/os_speech.h"
#include "media/voice_sink.h"

#include <cstring>

namespace {

// Member numbers follow declaration order from 1, so inserting or moving a name here changes the
// number of every member after it.
enum ProgramMember {
    kRestart = 1, kGetCommandLine, kGetArgument, kWait, kSysDebug, kIsDebug, kIsRelease, kIsScreenSaver,
    kIsApplication, kGetNArguments, kIsStandAlone, kEnd, kGetChar, kGetString, kFlush, kSetFlush, kGetRGB,
    kGetRed, kGetGreen, kGetBlue, kGetDefaultGameInput, kIsScreenSaverSetupDialog, kIsScreenSaverControlPanel,
    kIsEditorMode, kIsDirectSound3DUsed, kIsDirectSound3DEnabled, kEnableDirectSound3D, kDisableDirectSound3D,
    kLoadString, kDebugBreak, kFillArray, kIsArray, kIsDefaultValue, kIsString, kIsNumber, kIsInteger,
    kIsFloat, kIsObject, kIsFunction, kGetArrayDimensionCount, kGetArrayDimensionSize, kAddToDebugger,
    kRemoveFromDebugger, kDisableEvents, kEnableEvents, kEventsEnabled, kOnError, kGetLastError,
    kGetErrorMessage, kIsQuickTimeInstalled, kIsModPlugInstalled, kIsSpeechInstalled, kIsQuickTimeVRInstalled,
    kGetAscii, kGetApplicationDirectory,
};

class ProgramClassTest : public ScriptCallTest {
protected:
    // The Program object is the interpreter's global object, so these tests call it without
    // creating one.
    CIProgram* Program() { return static_cast<CIProgram*>(m_interp.GetGlobalObject(CInterpretor::kGlobalProgram)); }
    int32_t Int(int32_t member, std::initializer_list<CallArg> args = {}) {
        return Call(Program(), member, args)->GetInt();
    }
};

// End and Restart leave through raised codes 0 and 1, and a script cannot create another Program:
// New raises 65.
TEST_F(ProgramClassTest, EndAndRestartRaiseCodesZeroAndOne) {
    EXPECT_EQ(ErrorOf(Program(), kEnd), 0);
    EXPECT_EQ(ErrorOf(Program(), kRestart), 1);
    EXPECT_EQ(NewError(kClassProgram), 65);
}

TEST_F(ProgramClassTest, ColoursPackAndUnpack) {
    // Red goes in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; 1, 2, 3 packs to 0x010203.
    EXPECT_EQ(Int(kGetRGB, {1, 2, 3}), 0x010203);
    // A red of 0x1FF comes back as 0xFF, and an omitted green counts as 0.
    EXPECT_EQ(Int(kGetRGB, {0x1FF, CallArg::Omitted(), 3}), 0xFF0003);
    EXPECT_EQ(Int(kGetGreen, {0x010203}), 2);
    EXPECT_EQ(Int(kGetRed, {0x010203}), 1);
    EXPECT_EQ(Int(kGetBlue, {0x010203}), 3);
}

TEST_F(ProgramClassTest, CharactersAndNumberTexts) {
    // GetChar takes codes 1 to 255; both 0 and 256 raise 14.
    EXPECT_EQ(ErrorOf(Program(), kGetChar, {0}), 14);
    EXPECT_EQ(ErrorOf(Program(), kGetChar, {256}), 14);
    EXPECT_EQ(Text(Call(Program(), kGetChar, {65})), "A");
    EXPECT_EQ(Text(Call(Program(), kGetString, {0.5})), "0.5");
    EXPECT_EQ(Text(Call(Program(), kGetString, {1e20})), "1e+20");
    // The byte 0xE9 comes back as 0xE9 - 256 = -23.
    EXPECT_EQ(Int(kGetAscii, {"\xE9"}), -23);  // a signed byte
    EXPECT_EQ(Int(kGetAscii), 0);
}

TEST_F(ProgramClassTest, ErrorMessagesOfCodes) {
    // A code with no platform text gives "Error #" and the number; with no code the text is empty.
    EXPECT_EQ(Text(Call(Program(), kGetErrorMessage, {12})), "Error #12");
    EXPECT_EQ(Text(Call(Program(), kGetErrorMessage)), "");
    // A platform code gives the platform's text without its final full stop.
    const std::string text = Text(Call(Program(), kGetErrorMessage, {0x80000002u}));
    EXPECT_FALSE(text.empty());
    // rfind with position 0 only matches at the very start, so this checks that the text does not
    // begin with "Error #".
    EXPECT_EQ(text.rfind("Error #", 0), std::string::npos);
    EXPECT_NE(text.back(), '.');
}

// Reading the last error hands out its code once; the second read gives 0.
TEST_F(ProgramClassTest, LastErrorIsClearedWhenRead) {
    CIError error(48);
    error.line = 4;
    error.column = 2;
    Program()->SetLastError(error, "Error #48");
    EXPECT_EQ(Int(kGetLastError), 48);
    EXPECT_EQ(Int(kGetLastError), 0);
    // The line stored with the error is reset as well, not only the code.
    EXPECT_EQ(Program()->GetLastErrorInfo().line, CErrorInfo::kUnknown);
}

TEST_F(ProgramClassTest, TypeTestsOfValues) {
    EXPECT_EQ(Int(kIsString, {"a"}), 1);
    EXPECT_EQ(Int(kIsString, {1}), 0);
    EXPECT_EQ(Int(kIsNumber, {1.5}), 1);
    EXPECT_EQ(Int(kIsNumber, {"1"}), 0);
    EXPECT_EQ(Int(kIsInteger, {1}), 1);
    EXPECT_EQ(Int(kIsFloat, {1}), 0);
    // Both a missing argument and an explicitly omitted one count as the default value, while 0
    // does not.
    EXPECT_EQ(Int(kIsDefaultValue), 1);
    EXPECT_EQ(Int(kIsDefaultValue, {CallArg::Omitted()}), 1);
    EXPECT_EQ(Int(kIsDefaultValue, {0}), 0);
    EXPECT_EQ(Int(kIsObject, {5}), 0);
    EXPECT_EQ(Int(kIsObject, {Program()}), 1);
    EXPECT_EQ(Int(kIsObject, {Program(), "Program"}), 1);
    // The class name is compared case by case, and an empty name matches no class.
    EXPECT_EQ(Int(kIsObject, {Program(), "program"}), 0);  // exact
    EXPECT_EQ(Int(kIsObject, {Program(), ""}), 0);
}

TEST_F(ProgramClassTest, ArraySizesAndFilling) {
    CValue array(&m_interp);
    array.MakeArray();
    const int32_t at[2] = {2, 1};
    // Setting the item at (2, 1) makes each dimension's size its highest index plus one, here 3
    // and 2.
    array.SetArrayItemAt(at, 2, CValue(&m_interp, 9));  // a 3 x 2 array
    EXPECT_EQ(Int(kIsArray, {&array}), 1);
    EXPECT_EQ(Int(kGetArrayDimensionCount, {&array}), 2);
    EXPECT_EQ(Int(kGetArrayDimensionSize, {&array, 0}), 3);
    EXPECT_EQ(Int(kGetArrayDimensionSize, {&array, 1}), 2);
    // A two-dimensional array needs a dimension index: leaving it out raises 21, and an index
    // outside 0 to 1 raises 45.
    EXPECT_EQ(ErrorOf(Program(), kGetArrayDimensionSize, {&array}), 21);
    EXPECT_EQ(ErrorOf(Program(), kGetArrayDimensionSize, {&array, 2}), 45);
    EXPECT_EQ(ErrorOf(Program(), kGetArrayDimensionSize, {&array, -1}), 45);
    // Passing a number where an array is expected raises 46.
    EXPECT_EQ(ErrorOf(Program(), kGetArrayDimensionCount, {3}), 46);
    EXPECT_EQ(ErrorOf(Program(), kFillArray, {3, 1}), 46);

    Call(Program(), kFillArray, {&array, "z"});
    CScriptArray* a = array.GetArray();
    ASSERT_NE(a, nullptr);
    // Every cell is filled, including ones that were never assigned.
    for (uint32_t i = 0; i < a->GetCellCount(); ++i) {
        ASSERT_NE(a->GetCell(i), nullptr);
        EXPECT_STREQ(a->GetCell(i)->GetText(), "z") << i;
    }

    CValue line(&m_interp);
    line.MakeArray();
    // Item 4 gives a one-dimensional size of 5, and here the dimension index may be left out.
    line.SetArrayItem(4, CValue(&m_interp, 1));
    EXPECT_EQ(Int(kGetArrayDimensionSize, {&line}), 5);
}

TEST_F(ProgramClassTest, EnablingDirectSound3DSetsWhatDisablingClears) {
    Call(Program(), kDisableDirectSound3D);
    EXPECT_EQ(Int(kIsDirectSound3DEnabled), 0);
    EXPECT_EQ(Int(kIsDirectSound3DUsed), 0);
    Call(Program(), kEnableDirectSound3D);
    EXPECT_EQ(Int(kIsDirectSound3DEnabled), 1);
    Call(Program(), kDisableDirectSound3D);
    EXPECT_EQ(Int(kIsDirectSound3DEnabled), 0);
}

TEST_F(ProgramClassTest, SwitchingDirectSound3DIsRefusedWhileASpeakerExists) {
    // While this Speaker object exists, switching DirectSound 3D either way raises 78.
    CIBaseClassImpl speaker(&m_interp, kClassSpeaker, true);
    EXPECT_EQ(ErrorOf(Program(), kDisableDirectSound3D), 78);
    EXPECT_EQ(ErrorOf(Program(), kEnableDirectSound3D), 78);
    // The speaker lives on the stack, so it is unlinked from the class list by hand before it goes
    // out of scope.
    speaker.UnlinkFromClassList();
}

TEST_F(ProgramClassTest, EventSwitchAndFixedAnswers) {
    Call(Program(), kDisableEvents);
    EXPECT_EQ(Int(kEventsEnabled), 0);
    Call(Program(), kEnableEvents);
    EXPECT_EQ(Int(kEventsEnabled), 1);
    EXPECT_EQ(Int(kIsApplication), 1);
    EXPECT_EQ(Int(kIsStandAlone), 1);
    EXPECT_EQ(Int(kIsScreenSaver), 0);
    EXPECT_EQ(Int(kIsEditorMode), 0);
    // Exactly one of the debug and release answers is 1.
    EXPECT_EQ(Int(kIsDebug) + Int(kIsRelease), 1);
    // SetFlush with 0 raises 14, GetDefaultGameInput raises 91, and an unknown string raises 79.
    EXPECT_EQ(ErrorOf(Program(), kSetFlush, {0}), 14);
    EXPECT_EQ(ErrorOf(Program(), kGetDefaultGameInput), 91);
    EXPECT_EQ(ErrorOf(Program(), kLoadString, {"nothing"}), 79);
}

TEST_F(ProgramClassTest, CommandLineTokens) {
    // Single and double quotes both group words, and the quotes are dropped, giving three
    // arguments.
    m_interp.m_programState.commandLine = "first 'two words' \"x y\"";
    EXPECT_EQ(Text(Call(Program(), kGetCommandLine)), m_interp.m_programState.commandLine);
    EXPECT_EQ(Int(kGetNArguments), 3);
    // Argument numbers count from 0, so index 1 is the second word.
    EXPECT_EQ(Text(Call(Program(), kGetArgument, {1})), "two words");
    EXPECT_EQ(Text(Call(Program(), kGetArgument, {2})), "x y");
    EXPECT_EQ(Text(Call(Program(), kGetArgument, {3})), "");
    // An index past the end or below 0 gives empty text and raises nothing.
    EXPECT_EQ(Text(Call(Program(), kGetArgument, {-1})), "");
}

TEST_F(ProgramClassTest, WaitIsRefusedInTheNoWaitState) {
    // In the no-wait state Wait raises 84; outside it the same call expects -1, so nothing is
    // raised.
    m_interp.m_programState.noWait = 1;
    EXPECT_EQ(ErrorOf(Program(), kWait, {5}), 84);
    m_interp.m_programState.noWait = 0;
    EXPECT_EQ(ErrorOf(Program(), kWait, {5}), -1);
}

TEST_F(ProgramClassTest, ApplicationDirectoryEndsWithASeparator) {
    const std::string dir = Text(Call(Program(), kGetApplicationDirectory));
    ASSERT_FALSE(dir.empty());
    // Either separator is accepted.
    EXPECT_TRUE(dir.back() == '\\' || dir.back() == '/');
}

// The outside media pieces are asked through their bindings: none here,
// then a QuickTime layer (with VR) and a speech engine put in their place.
TEST_F(ProgramClassTest, OutsideMediaPiecesAreAskedForThroughTheirBindings) {
    // Before any binding is installed, every media check answers 0.
    for (int32_t member : {kIsQuickTimeInstalled, kIsQuickTimeVRInstalled, kIsSpeechInstalled})
        EXPECT_EQ(Int(member), 0) << member;
    // The smallest engine that satisfies the interface; none of its answers matter to these
    // checks.
    struct Engine : CVoiceEngine {
        int32_t Register(const char*, CVoiceSink*) override { return 0; }
        int32_t Speak(const char*) override { return 0; }
        int32_t IsSpeaking() override { return 0; }
        void Release() override {}
    };
    struct Speech : COsSpeech {
        bool Initialize() override { return false; }
        void Uninitialize() override {}
        CVoiceEngine* NewEngine() override { return new Engine; }
        void Pause(uint32_t) override {}
    } speech;
    // SetOsSpeech returns the binding it replaced, and that binding is put back at the end of the
    // test.
    COsSpeech* previous = SetOsSpeech(&speech);
    qt_test::FakeQuickTime quickTime;
    // With vrLoads set, the VR check answers 1 as well.
    quickTime.vrLoads = true;
    for (int32_t member : {kIsQuickTimeInstalled, kIsQuickTimeVRInstalled, kIsSpeechInstalled})
        EXPECT_EQ(Int(member), 1) << member;
    EXPECT_EQ(quickTime.stops, 1);  // started and let go again
    SetOsSpeech(previous);
}

}  // namespace
