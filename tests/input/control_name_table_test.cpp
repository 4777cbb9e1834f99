// The control table against its description: rows rebuilt here from the
// lists of names, ids, kinds and indices, compared row by row.
#include "input/control_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One expected table row: device type, name, control id, kind and index, compared field by field
// with a ControlRecord.
struct Row {
    uint32_t type;
    std::string name;
    uint32_t id, kind, index;
};

// Builds the rows in table order, so a vector position is a table row: 150 joystick rows (0 to
// 149), 10 mouse rows (150 to 159), then 117 keyboard rows from 160.
std::vector<Row> ExpectedRows() {
    std::vector<Row> r;
    const uint32_t J = kGameDeviceJoystick, M = kGameDeviceMouse, K = kGameDeviceKeyboard;
    r.push_back({J, "JOY_LEFT", 1, 2, 0});
    r.push_back({J, "JOY_TOP", 2, 2, 1});
    r.push_back({J, "JOY_RIGHT", 3, 3, 0});
    r.push_back({J, "JOY_BOTTOM", 4, 3, 1});
    r.push_back({J, "JOY_U_AXIS_POS", 5, 3, 2});
    r.push_back({J, "JOY_V_AXIS_POS", 6, 3, 3});
    const char* rot = "XYZUV";
    // Positive rotations take ids 7 to 11 with kind 5 and index 0 to 4; for i = 3 the row is
    // JOY_ROT_U_POS with id 10.
    for (uint32_t i = 0; i < 5; ++i) r.push_back({J, std::string("JOY_ROT_") + rot[i] + "_POS", 7 + i, 5, i});
    r.push_back({J, "JOY_U_AXIS_NEG", 12, 2, 2});
    r.push_back({J, "JOY_V_AXIS_NEG", 13, 2, 3});
    for (uint32_t i = 0; i < 5; ++i) r.push_back({J, std::string("JOY_ROT_") + rot[i] + "_NEG", 14 + i, 4, i});
    // POV ids run 19 to 22, and the index is one below the number in the name, so JOY_POV1 is id
    // 19, index 0.
    for (uint32_t i = 1; i <= 4; ++i) r.push_back({J, "JOY_POV" + std::to_string(i), 18 + i, 6, i - 1});
    // Buttons follow from id 23: JOY_BUTTON1 is id 23, index 0, and JOY_BUTTON128 closes the
    // joystick block at id 150, index 127.
    for (uint32_t i = 1; i <= 128; ++i) r.push_back({J, "JOY_BUTTON" + std::to_string(i), 22 + i, 1, i - 1});
    r.push_back({M, "MOUSE_LEFT", 1, 2, 0});
    r.push_back({M, "MOUSE_TOP", 2, 2, 1});
    r.push_back({M, "MOUSE_RIGHT", 3, 3, 0});
    r.push_back({M, "MOUSE_BOTTOM", 4, 3, 1});
    r.push_back({M, "MOUSE_WHEELBACK", 5, 2, 2});
    r.push_back({M, "MOUSE_WHEELFORWARD", 6, 3, 2});
    // Mouse ids restart at 1, so MOUSE_BUTTON1 gets id 7 and index 0.
    for (uint32_t i = 1; i <= 4; ++i) r.push_back({M, "MOUSE_BUTTON" + std::to_string(i), 6 + i, 1, i - 1});

    // Keyboard: name, virtual-key code, and the id where it breaks the running number.
    struct Key {
        std::string name;
        // vk becomes the row's index. An id of 0 means the running number alone decides. Any other
        // id is either checked against the running number or, for a breaking id, used in its
        // place.
        uint32_t vk, id;
    };
    std::vector<Key> keys = {{"BACK", 8, 0},       {"TAB", 9, 0},        {"CLEAR", 12, 0},     {"RETURN", 13, 0},
                             {"SHIFT", 16, 0},     {"CONTROL", 17, 0},   {"MENU", 18, 0},      {"LSHIFT", 160, 0},
                             {"LCONTROL", 162, 0}, {"LMENU", 164, 0},    {"LWIN", 91, 73},     {"RSHIFT", 161, 11},
                             {"RCONTROL", 163, 0}, {"RMENU", 165, 0},    {"RWIN", 92, 74},     {"PAUSE", 19, 14},
                             {"CAPITAL", 20, 0},   {"ESCAPE", 27, 0},    {"CONVERT", 28, 0},   {"NONCONVERT", 29, 0},
                             {"ACCEPT", 30, 0},    {"MODECHANGE", 31, 0}, {"SPACE", 32, 0},    {"PRIOR", 33, 0},
                             {"NEXT", 34, 0},      {"END", 35, 0},       {"HOME", 36, 0},      {"LEFT", 37, 0},
                             {"UP", 38, 0},        {"RIGHT", 39, 0},     {"DOWN", 40, 0},      {"SELECT", 41, 0},
                             {"PRINT", 42, 0},     {"EXECUTE", 43, 0},   {"SNAPSHOT", 44, 0},  {"INSERT", 45, 0},
                             {"DELETE", 46, 0},    {"HELP", 47, 0}};
    // Digit keys: "0" has virtual-key code 48 and listed id 37, which the running number reaches
    // after HELP at 36.
    for (uint32_t d = 0; d < 10; ++d) keys.push_back({std::to_string(d), 48 + d, 37 + d});
    // Letters: A has code 65 and id 47, and Z has code 90 and id 72.
    for (uint32_t c = 0; c < 26; ++c) keys.push_back({std::string(1, static_cast<char>('A' + c)), 65 + c, 47 + c});
    keys.push_back({"APPS", 93, 75});
    for (uint32_t d = 0; d < 10; ++d) keys.push_back({"NUMPAD" + std::to_string(d), 96 + d, 0});
    for (auto k : {Key{"MULTIPLY", 106, 0}, Key{"ADD", 107, 0}, Key{"SEPARATOR", 108, 0}, Key{"SUBTRACT", 109, 0},
                   Key{"DECIMAL", 110, 0}, Key{"DIVIDE", 111, 0}})
        keys.push_back(k);
    // F1 has code 112 and F24 has code 135.
    for (uint32_t f = 1; f <= 24; ++f) keys.push_back({"F" + std::to_string(f), 111 + f, 0});
    keys.push_back({"NUMLOCK", 144, 0});
    keys.push_back({"SCROLL", 145, 117});
    uint32_t running = 0;
    for (const Key& k : keys) {
        // The ids 73, 74, 75 and 117 are used as listed and do not advance the running number, so
        // after Z at 72 the next counted key, NUMPAD0, gets 73.
        const bool breaks = k.id == 73 || k.id == 74 || k.id == 75 || k.id == 117;
        const uint32_t id = breaks ? k.id : ++running;
        // Only nonzero ids are checked; RSHIFT listed as 11 confirms the count went on from LMENU
        // at 10 past the breaking LWIN.
        if (k.id && !breaks) {
            EXPECT_EQ(k.id, id) << k.name << ": the running number and the listed id differ";
        }
        // Every keyboard row has kind 1, like the joystick and mouse buttons.
        r.push_back({K, "KEY_VK_" + k.name, id, 1, k.vk});
    }
    return r;
}

TEST(ControlNameTable, EveryRowMatchesTheLists) {
    const std::vector<Row> expected = ExpectedRows();
    // The ASSERT ends the test on a count mismatch, so the loop below never indexes past the table
    // or the vector.
    ASSERT_EQ(expected.size(), static_cast<size_t>(kControlNameCount));
    for (int32_t i = 0; i < kControlNameCount; ++i) {
        const ControlRecord& c = ControlNameTable[i];
        const Row& e = expected[i];
        EXPECT_EQ(c.deviceType, e.type) << "row " << i;
        EXPECT_EQ(c.name, e.name) << "row " << i;
        EXPECT_EQ(c.controlId, e.id) << "row " << i << " " << e.name;
        EXPECT_EQ(c.kind, e.kind) << "row " << i << " " << e.name;
        EXPECT_EQ(c.index, e.index) << "row " << i << " " << e.name;
    }
}

TEST(ControlNameTable, LooksNamesUpWithoutRegardToCase) {
    // Keyboard rows begin at 160 (150 joystick plus 10 mouse), and CONTROL is the sixth key, so
    // its row is 165.
    EXPECT_EQ(FindControlRow("KEY_VK_CONTROL"), 165);
    // A is the 49th key (38 named keys, then 10 digits), so its row is 160 + 48 = 208; lower case
    // still matches.
    EXPECT_EQ(FindControlRow("key_vk_a"), 208);
    EXPECT_EQ(FindControlRow("Joy_Button128"), 149);
    EXPECT_EQ(FindControlRow("MOUSE_LEFT"), 150);
    // The whole string must match: a trailing space, a bare prefix, an empty string or a null
    // pointer each give -1.
    EXPECT_EQ(FindControlRow("KEY_VK_CONTROL "), -1);  // no trimming
    EXPECT_EQ(FindControlRow("KEY_VK_"), -1);
    EXPECT_EQ(FindControlRow(""), -1);
    EXPECT_EQ(FindControlRow(nullptr), -1);
}

}  // namespace
