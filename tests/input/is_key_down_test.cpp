// "Keyboard.IsKeyDown" over a key reader of the test: a code or the first
// character of a text, any key without an argument, and the codes it never
// reads.
#include "input/ci_keyboard.h"
#include "input/ci_keyboard_members.h"
#include "tests/graphics2d/loaded_interpreter.h"

#include <set>

namespace {

std::set<int32_t> g_down;
std::set<int32_t> g_asked;
bool FakeKey(int32_t key) {
    g_asked.insert(key);
    return g_down.count(key) != 0;
}

class IsKeyDownTest : public LoadedInterpreterTest {
protected:
    void SetUp() override {
        LoadedInterpreterTest::SetUp();
        g_down.clear();
        g_asked.clear();
        CIKeyboard::SetKeyReader(&FakeKey);
    }
    void TearDown() override {
        CIKeyboard::SetKeyReader(nullptr);
        LoadedInterpreterTest::TearDown();
    }
    CIBaseClassImpl* Keyboard() { return m_interp.GetGlobalObject(CInterpretor::kGlobalKeyboard); }
};

TEST_F(IsKeyDownTest, CodesTextsAndAnyKey) {
    CValue noText(&m_interp);
    noText.SetString(nullptr, 0);
    EXPECT_EQ(ErrorOf(Keyboard(), kKeyboardIsKeyDown, {&noText}), 19);

    const struct {
        std::set<int32_t> down;
        CallArg key;
        int32_t expected;
    } cases[] = {
        {{65}, "A", 1},
        {{65}, "ABC", 1},
        {{}, "A", 0},
        {{97}, "A", 0},  // the character's code as it stands
        {{65}, 65, 1},
        {{0}, "", 1},     // the empty text tests code 0
        {{}, "", 0},
        {{255}, 255, 1},
        {{}, -1, 0},
        {{}, 300, 0},
        {{}, CallArg::Omitted(), 0},
        {{254}, CallArg::Omitted(), 1},
        {{255}, CallArg::Omitted(), 0},  // any key: codes 0 to 254
    };
    for (const auto& c : cases) {
        g_down = c.down;
        g_asked.clear();
        EXPECT_EQ(Int(Keyboard(), kKeyboardIsKeyDown, {c.key}), c.expected)
            << (c.key.kind == CallArg::kText ? c.key.text : std::to_string(c.key.i));
    }
    // Codes outside 0 to 255 are never read.
    g_asked.clear();
    Int(Keyboard(), kKeyboardIsKeyDown, {-1});
    Int(Keyboard(), kKeyboardIsKeyDown, {300});
    EXPECT_TRUE(g_asked.empty());
}

}  // namespace
