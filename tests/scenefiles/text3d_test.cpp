#include "runtime/io/memory_stream.h"
#include "scenefiles/text3d.h"
#include "scenefiles/text_numbers.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// A reader over text held by the test (CR LF unless the text says otherwise).
struct TextFixture {
    explicit TextFixture(std::string bytes) : text(std::move(bytes)) {
        stream.Attach(text.data(), int32_t(text.size()));
        reader = std::make_unique<LTextSceneReader>(&stream);
    }
    std::string text;
    CMemoryStream stream;
    std::unique_ptr<LTextSceneReader> reader;
};

std::string Word(LTextSceneReader& r, const char* key, int32_t mode = TEXT_SEARCH_FIRST) {
    char buffer[300];
    r.ReadWord(key, buffer, sizeof buffer, "<none>", mode);
    return buffer;
}

std::string Line(LTextSceneReader& r, const char* key, int32_t size = 300) {
    char buffer[300];
    r.ReadLine(key, buffer, size, "<none>", TEXT_SEARCH_FIRST);
    return buffer;
}

}  // namespace

TEST(TextSceneReader, SectionsAndKeysOfTwoSectionsWalkedInOrder) {
    TextFixture f("ignored before\r\n[A]\r\nONE = 1\r\nTWO = 2\r\n\r\n[B]\r\nONE = 10\r\nONE = 11\r\n");
    LTextSceneReader& r = *f.reader;
    ASSERT_EQ(r.GetStatus(), 0u);
    ASSERT_EQ(r.GetSectionCount(), 2);
    EXPECT_EQ(r.GetKeyCount(0), 2);
    EXPECT_EQ(r.GetKeyCount(1), 2);
    ASSERT_EQ(r.FindSection("A", TEXT_SEARCH_FIRST), 1);
    EXPECT_EQ(r.ReadInt("ONE", -1, TEXT_SEARCH_FIRST), 1);
    EXPECT_EQ(r.ReadInt("TWO", -1, TEXT_SEARCH_FIRST), 2);
    // B after A by mode 2; its repeated key walked by mode 2.
    ASSERT_EQ(r.FindSection("B", TEXT_SEARCH_NEXT), 1);
    EXPECT_EQ(r.ReadInt("ONE", -1, TEXT_SEARCH_NEXT), 10);
    EXPECT_EQ(r.ReadInt("ONE", -1, TEXT_SEARCH_NEXT), 11);
    EXPECT_EQ(r.ReadInt("ONE", -1, TEXT_SEARCH_NEXT), -1);
    EXPECT_FALSE(r.Found());
    EXPECT_EQ(r.ReadInt("ONE", -1, TEXT_SEARCH_LAST), 11);
    // A after B by mode 2 is not there; the last A by mode 4 is.
    EXPECT_EQ(r.FindSection("A", TEXT_SEARCH_NEXT), 0);
    EXPECT_EQ(r.ReadInt("ONE", -7, TEXT_SEARCH_FIRST), -7);  // no current section
    EXPECT_EQ(r.FindSection("A", TEXT_SEARCH_LAST), 1);
    EXPECT_EQ(r.FindSection("C", TEXT_SEARCH_FIRST), 0);
}

TEST(TextSceneReader, HeaderAfterHeaderAndEmptyValue) {
    TextFixture f("[EMPTY]\r\n[FULL]\r\nKEY = \r\nNEXT = x\r\n");
    LTextSceneReader& r = *f.reader;
    ASSERT_EQ(r.GetSectionCount(), 2);
    EXPECT_EQ(r.GetKeyCount(0), 0);
    EXPECT_EQ(r.GetKeyCount(1), 2);
    ASSERT_EQ(r.FindSection("FULL", TEXT_SEARCH_FIRST), 1);
    // An empty value reads on into the next line.
    EXPECT_EQ(Word(r, "KEY"), "NEXT");
    EXPECT_EQ(Line(r, "KEY"), "NEXT = x");
    EXPECT_EQ(Word(r, "NEXT"), "x");
}

TEST(TextSceneReader, LastLineWithoutLineEndAndBareLineFeeds) {
    // The last key line is found with or without its line end, and a file
    // of bare LF lines is indexed as one of CR LF lines.
    for (const char* text : {"[S]\r\nA = 1\r\nB = 'two words'", "[S]\r\nA = 1\r\nB = 'two words'\r\n",
                             "[S]\nA = 1\nB = 'two words'\n", "[S]\nA = 1\nB = 'two words'"}) {
        SCOPED_TRACE(text);
        TextFixture f(text);
        ASSERT_EQ(f.reader->FindSection("S", TEXT_SEARCH_FIRST), 1);
        EXPECT_EQ(f.reader->ReadInt("A", -1, TEXT_SEARCH_FIRST), 1);
        EXPECT_EQ(Line(*f.reader, "B"), "two words");
    }
}

TEST(TextSceneReader, NamesWithEqualHashesStayApart) {
    // XKEY and YKEY differ only in the first byte (weight 0); the numbered
    // keys _120 and _201 have equal sums too.
    ASSERT_EQ(TextNameHash("XKEY"), TextNameHash("YKEY"));
    ASSERT_EQ(TextNameHash("OBJ_KEYSDEF_Rotate_120"), TextNameHash("OBJ_KEYSDEF_Rotate_201"));
    EXPECT_EQ(TextNameHash("AB"), uint32_t('B'));
    TextFixture f("[S]\r\nXKEY = 1\r\nYKEY = 2\r\nOBJ_KEYSDEF_Rotate_120 = 3\r\nOBJ_KEYSDEF_Rotate_201 = 4\r\n"
                  "[T]\r\n[U]\r\n");
    LTextSceneReader& r = *f.reader;
    ASSERT_EQ(r.FindSection("S", TEXT_SEARCH_FIRST), 1);
    EXPECT_EQ(r.ReadInt("YKEY", 0, TEXT_SEARCH_FIRST), 2);
    EXPECT_EQ(r.ReadInt("XKEY", 0, TEXT_SEARCH_FIRST), 1);
    EXPECT_EQ(r.ReadInt("OBJ_KEYSDEF_Rotate_201", 0, TEXT_SEARCH_FIRST), 4);
    EXPECT_EQ(r.ReadInt("OBJ_KEYSDEF_Rotate_120", 0, TEXT_SEARCH_FIRST), 3);
    // Sections T and U hash alike too.
    ASSERT_EQ(r.FindSection("U", TEXT_SEARCH_FIRST), 1);
    EXPECT_EQ(r.FindSection("T", TEXT_SEARCH_NEXT), 0);
}

TEST(TextSceneReader, TypedForms) {
    TextFixture f(
        "[S]\r\n"
        "NAME = 'My object'\r\n"
        "POS = POS3D(1.50000,-2.00000,3.25000)\r\n"
        "VEC = VEC3D(4.00000,5.00000,6.00000)\r\n"
        "C = RGB(255,128,0)\r\n"
        "C2 = RGB(511,-1,256)\r\n"
        "R = RECT(1,2,3,4)\r\n"
        "P = POLDEF(1,2,3,Wall)\r\n"
        "P4 = POLDEF(1,2,3,4,Door 2)\r\n"
        "AN = ANIMDEF(Walk2,1,2,3,4,5,6,7)\r\n"
        "TR = TRACKDEF(3,9)\r\n"
        "K = KEYDEF(1.00000,2.00000,3.00000,4.00000,5.00000,6.00000)\r\n"
        "PT = P3DDEF(1.00000,2.00000,3.00000,0.50000,-0.25000)\r\n"
        "F = -12.5\r\n"
        "I = 4294967297\r\n"
        "BAD = POS3D(7.0,8.0,9.0\r\n"
        "NONUM = POS3D(a,b,c)\r\n");
    LTextSceneReader& r = *f.reader;
    ASSERT_EQ(r.FindSection("S", TEXT_SEARCH_FIRST), 1);
    EXPECT_EQ(Line(r, "NAME"), "My object");
    EXPECT_EQ(Word(r, "NAME"), "'My");
    EXPECT_EQ(Line(r, "NAME", 4), "My ");  // cut to size - 1

    float x, y, z;
    r.ReadPos3D("POS", &x, &y, &z, 0, 0, 0, TEXT_SEARCH_FIRST);
    EXPECT_EQ(x, 1.5f);
    EXPECT_EQ(y, -2.0f);
    EXPECT_EQ(z, 3.25f);
    r.ReadRot3D("VEC", &x, &y, &z, 0, 0, 0, TEXT_SEARCH_FIRST);
    EXPECT_EQ(x, 4.0f);
    EXPECT_EQ(z, 6.0f);
    float v3[3];
    const float zero[12] = {};
    r.ReadVec3DArray("VEC", v3, zero, TEXT_SEARCH_FIRST);
    EXPECT_EQ(v3[0], 4.0f);
    EXPECT_EQ(v3[2], 6.0f);
    EXPECT_EQ(r.ReadRGB("C", 7, TEXT_SEARCH_FIRST), 0x0080FFu);
    EXPECT_EQ(r.ReadRGB("C2", 7, TEXT_SEARCH_FIRST), 0x00FFFFu);  // each masked to 8 bits
    int32_t rect[4];
    const int32_t noRect[4] = {};
    r.ReadRect("R", rect, noRect, TEXT_SEARCH_FIRST);
    EXPECT_EQ(rect[0], 3);  // left
    EXPECT_EQ(rect[1], 1);  // top
    EXPECT_EQ(rect[2], 4);  // right
    EXPECT_EQ(rect[3], 2);  // bottom

    int32_t a, b, c, d = 99;
    char name[64];
    EXPECT_EQ(r.ReadPolDef("P", &a, &b, &c, &d, name, sizeof name, 0, 0, 0, 0, "", TEXT_SEARCH_FIRST), 3);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(c, 3);
    EXPECT_EQ(d, 99);
    EXPECT_STREQ(name, "Wall");
    EXPECT_EQ(r.ReadPolDef("P4", &a, &b, &c, &d, name, sizeof name, 0, 0, 0, 0, "", TEXT_SEARCH_FIRST), 4);
    EXPECT_EQ(d, 4);
    EXPECT_STREQ(name, "Door 2");
    EXPECT_EQ(r.ReadPolDef("MISSING", &a, &b, &c, &d, name, sizeof name, 5, 6, 7, 8, "Def", TEXT_SEARCH_FIRST), 0);
    EXPECT_EQ(a, 5);
    EXPECT_STREQ(name, "Def");

    char anim[16];
    int32_t seven[7];
    const int32_t noSeven[7] = {};
    r.ReadAnimDef("AN", anim, seven, "", noSeven, TEXT_SEARCH_FIRST);
    EXPECT_STREQ(anim, "Walk2");
    EXPECT_EQ(seven[0], 1);
    EXPECT_EQ(seven[6], 7);
    r.ReadTrackDef("TR", &a, &b, 0, 0, TEXT_SEARCH_FIRST);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 9);
    float six[6];
    r.ReadKeyDef("K", six, zero, TEXT_SEARCH_FIRST);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(six[i], float(i + 1));
    float five[5];
    r.ReadP3DDef("PT", five, zero, TEXT_SEARCH_FIRST);
    EXPECT_EQ(five[3], 0.5f);
    EXPECT_EQ(five[4], -0.25f);
    EXPECT_EQ(r.ReadFloat("F", 0, TEXT_SEARCH_FIRST), -12.5f);
    EXPECT_EQ(r.ReadInt("I", 0, TEXT_SEARCH_FIRST), 1);  // wraps beyond 32 bits

    // A number running into the end of the value reads 0; no number reads 0.
    r.ReadPos3D("BAD", &x, &y, &z, -1, -1, -1, TEXT_SEARCH_FIRST);
    EXPECT_EQ(x, 7.0f);
    EXPECT_EQ(y, 8.0f);
    EXPECT_EQ(z, 0.0f);
    r.ReadPos3D("NONUM", &x, &y, &z, -1, -1, -1, TEXT_SEARCH_FIRST);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(z, 0.0f);
}

// The reader's model of a value: the token after "=" (CRs left out, cut
// at 259 characters), then runs of number characters from the offset, each
// read by ParseTextFloat or ParseTextInt; a run cut at 63 characters, and
// one that runs into the end of the token reads 0 and restarts the scan.
template <typename T>
std::vector<T> ModelForm(const std::string& value, size_t offset, int count, bool isFloat) {
    std::string token;
    for (char c : value) {
        if (c == ' ' || c == '\n' || token.size() == 259) break;
        if (c != '\r') token += c;
    }
    const auto part = [&](char c) { return (c >= '0' && c <= '9') || c == '-' || (isFloat && c == '.'); };
    std::vector<T> out;
    size_t at = offset;
    for (int i = 0; i < count; ++i) {
        size_t k = at;
        while (k < token.size() && !part(token[k])) ++k;
        if (k >= token.size()) {
            at = k;
            out.push_back(T(0));
            continue;
        }
        const size_t start = k;
        while (k < token.size() && part(token[k]) && k - start < 63) ++k;
        if (k >= token.size()) {
            at = offset;
            out.push_back(T(0));
            continue;
        }
        at = k;
        const char* run = token.data() + start;
        if constexpr (std::is_same_v<T, float>)
            out.push_back(ParseTextFloat(run, token.data() + k));
        else
            out.push_back(ParseTextInt(run, token.data() + k));
    }
    return out;
}

TEST(TextSceneReader, FormsReadAsTheModelReadsTheirTokens) {
    // Values of number characters, commas, letters and CRs (inside a token
    // a CR is dropped), some longer than a token or a run may be: every
    // float and integer form gives the model's bits.
    // Numbers at the edges of the short-decimal reading first: whole
    // numbers read without a division, single-precision ties, fifteen and
    // sixteen significant digits, 2^53 + 1, a negative zero.
    const char* edges[] = {"16777217.00000", "16777217", "16777219.0", "0.1", "-0.00000", "123456789012345.0",
                           "1234567890123456.0", "9007199254740993", "0.000000000000000000000012",
                           "1.00000005960464477550", "33554431.000000000000000000001", "3.4028235677973366e38"};
    for (const char* edge : edges) {
        const std::string value = std::string("KEYDEF(") + edge + "," + edge + "0,-" + edge + ",0,0,0)";
        TextFixture f("[S]\r\nK = " + value + "\r\n");
        LTextSceneReader& r = *f.reader;
        ASSERT_EQ(r.FindSection("S", TEXT_SEARCH_FIRST), 1);
        const float zero[6] = {};
        float six[6];
        r.ReadKeyDef("K", six, zero, TEXT_SEARCH_FIRST);
        const std::vector<float> floats = ModelForm<float>(value, 5, 6, true);
        ASSERT_EQ(std::memcmp(six, floats.data(), sizeof six), 0) << edge;
    }

    std::mt19937 random(11);
    const char alphabet[] = "0123456789012345678901234567890123456789..--,,,,(a\r";
    for (int round = 0; round < 4000; ++round) {
        std::string value = round % 3 == 0 ? "KEYDEF(" : "";
        const int length = round % 50 == 0 ? 200 + int(random() % 200) : 1 + int(random() % 40);
        for (int k = 0; k < length; ++k) value += alphabet[random() % (sizeof alphabet - 1)];
        if (random() % 2) value += ")";
        if (random() % 2) value += "\r";
        TextFixture f("[S]\r\nK = " + value + "\r\nT = " + value + "\r\nF = " + value + "\r\n");
        LTextSceneReader& r = *f.reader;
        ASSERT_EQ(r.FindSection("S", TEXT_SEARCH_FIRST), 1);
        SCOPED_TRACE(value);
        const float zero[6] = {};
        float six[6];
        r.ReadKeyDef("K", six, zero, TEXT_SEARCH_FIRST);
        const std::vector<float> floats = ModelForm<float>(value, 5, 6, true);
        ASSERT_EQ(std::memcmp(six, floats.data(), sizeof six), 0);
        int32_t a = -1, b = -1;
        r.ReadTrackDef("T", &a, &b, 7, 7, TEXT_SEARCH_FIRST);
        const std::vector<int32_t> ints = ModelForm<int32_t>(value, 5, 2, false);
        ASSERT_EQ(a, ints[0]);
        ASSERT_EQ(b, ints[1]);
        const float single = r.ReadFloat("F", 9.0f, TEXT_SEARCH_FIRST);
        std::string token;
        for (char c : value) {
            if (c == ' ' || token.size() == 259) break;
            if (c != '\r') token += c;
        }
        const float expected = ParseTextFloat(token.data(), token.data() + token.size());
        ASSERT_EQ(std::memcmp(&single, &expected, sizeof single), 0);
    }
}

TEST(TextSceneReader, PolygonLinesWithCarriageReturnsCutsAndNul) {
    const std::string longName(300, 'n');
    const struct {
        std::string line;
        int32_t corners;
        int32_t a, b, c, d;
        std::string name;
    } cases[] = {
        {"POLDEF(1,2,3,Wall)", 3, 1, 2, 3, 99, "Wall"},
        {"POLDEF(1,2\r,3,4,Wa\rll)\r\r", 4, 1, 2, 3, 4, "Wall"},  // CRs inside are dropped
        {std::string("POLDEF(5,6,7,Wa\0ll)", 19), 3, 5, 6, 7, 99, "Wa"},  // a NUL ends the name
        {"POLDEF(1,2,3,Door 2", 3, 1, 2, 3, 99, "Door 2"},  // no bracket: to the end of the line
        // The line is cut at 259 characters, the name at 63.
        {"POLDEF(1,2,3," + longName + ")", 3, 1, 2, 3, 99, std::string(63, 'n')},
        {"POLDEF(8,9," + longName + ",10,11)", 3, 8, 9, 0, 99, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        for (const char* end : {"\r\nX = 1\r\n", ""}) {  // also as the text's last line
            TextFixture f("[S]\r\nP = " + c.line + end);
            LTextSceneReader& r = *f.reader;
            ASSERT_EQ(r.FindSection("S", TEXT_SEARCH_FIRST), 1);
            int32_t a = 0, b = 0, cc = 0, d = 99;
            char name[64];
            EXPECT_EQ(r.ReadPolDef("P", &a, &b, &cc, &d, name, sizeof name, 0, 0, 0, 0, "", TEXT_SEARCH_FIRST),
                      c.corners);
            EXPECT_EQ(a, c.a);
            EXPECT_EQ(b, c.b);
            EXPECT_EQ(cc, c.c);
            EXPECT_EQ(d, c.d);
            EXPECT_EQ(std::string(name), c.name);
        }
    }
}

TEST(TextSceneReader, LookUpsInALongSectionFollowTheSearchModes) {
    // A section long enough to be looked up through its name table, with
    // names of equal hashes, runs of one name and names spread through it:
    // every look-up finds the key a walk over the keys in order finds.
    const char* names[] = {"XKEY", "YKEY", "OBJ_KEYSDEF_Rotate_120", "OBJ_KEYSDEF_Rotate_201", "P3D", "A", "B"};
    std::mt19937 random(5);
    std::vector<int> keys;
    std::string text = "[S]\r\n";
    for (int i = 0; i < 300; ++i) {
        const int name = random() % 3 == 0 && !keys.empty() ? keys.back() : int(random() % 7);
        keys.push_back(name);
        text += std::string(names[name]) + " = " + std::to_string(i) + "\r\n";
    }
    text += "[T]\r\nA = -5\r\n";
    TextFixture f(text);
    LTextSceneReader& r = *f.reader;
    ASSERT_EQ(r.FindSection("S", TEXT_SEARCH_FIRST), 1);
    const char* asked[] = {"XKEY", "YKEY", "OBJ_KEYSDEF_Rotate_120", "OBJ_KEYSDEF_Rotate_201", "P3D", "A", "B", "C", "KEYX"};
    const int32_t modes[] = {TEXT_SEARCH_FIRST, TEXT_SEARCH_NEXT, TEXT_SEARCH_NEXT, TEXT_SEARCH_NEXT, TEXT_SEARCH_LAST, 1};
    int current = -1;
    for (int step = 0; step < 5000; ++step) {
        const int name = int(random() % 9);
        const int32_t mode = modes[random() % 6];
        int expected = -1;
        if (mode == TEXT_SEARCH_LAST) {
            for (int i = int(keys.size()) - 1; i >= 0 && expected < 0; --i)
                if (name < 7 && keys[size_t(i)] == name) expected = i;
        } else {
            const int from = mode == TEXT_SEARCH_NEXT && current >= 0 ? current + 1 : 0;
            for (int i = from; i < int(keys.size()) && expected < 0; ++i)
                if (name < 7 && keys[size_t(i)] == name) expected = i;
        }
        SCOPED_TRACE(std::string(asked[name]) + " mode " + std::to_string(mode) + " from " + std::to_string(current));
        ASSERT_EQ(r.ReadInt(asked[name], -1, mode), expected);
        ASSERT_EQ(r.Found(), expected >= 0);
        current = expected;
    }
}

TEST(TextSceneReader, MissingSectionOrKeyGivesDefaults) {
    TextFixture f("[S]\r\nA = 1\r\n");
    LTextSceneReader& r = *f.reader;
    EXPECT_EQ(r.FindSection("NOPE", TEXT_SEARCH_FIRST), 0);
    EXPECT_EQ(r.ReadInt("A", 42, TEXT_SEARCH_FIRST), 42);
    EXPECT_EQ(r.ReadFloat("A", 2.5f, TEXT_SEARCH_FIRST), 2.5f);
    ASSERT_EQ(r.FindSection("S", TEXT_SEARCH_FIRST), 1);
    EXPECT_EQ(r.ReadRGB("B", 0x123456, TEXT_SEARCH_FIRST), 0x123456u);
    EXPECT_EQ(Line(r, "B"), "<none>");
    const float def[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    float m[12];
    r.ReadMAttr("B", m, def, TEXT_SEARCH_FIRST);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(m[i], def[i]);

    LTextSceneReader missing("no such file here.ruk");
    EXPECT_EQ(missing.GetStatus(), 0x40000005u);
    EXPECT_EQ(missing.FindSection("S", TEXT_SEARCH_FIRST), 0);
    EXPECT_EQ(missing.ReadInt("A", 3, TEXT_SEARCH_FIRST), 3);
}

TEST(TextSceneWriter, LinesAndMatrixRoundTrip) {
    TestFolder folder;
    ASSERT_TRUE(folder.Ok());
    const std::string path = folder.File("written.ruk");
    const float matrix[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, -12.5f};
    {
        LTextSceneWriter w(path.c_str());
        ASSERT_EQ(w.GetStatus(), 0u);
        w.WriteSection("S");
        w.WritePos3D("K", 1.5f, -2.0f, 3.25f);
        w.WriteFloat("F", 123456.789f);
        const float q[4] = {0.1f, -0.000005f, 1e10f, 2.675f};
        w.WriteQuat("Q", q);
        w.WriteRGB("C", 0x0080FF);
        w.WritePolDef4("P", 1, 2, 3, 4, "Door 2");
        w.WriteQuoted("N", "My object");
        w.WriteMAttr("M", matrix);
        w.Close();
    }
    const std::vector<uint8_t> bytes = ReadWholeFile(path);
    const std::string text(bytes.begin(), bytes.end());
    // The float lines as Python's "%5.5f" prints the same single-precision values.
    const std::string expected =
        "\r\n[S]\r\n"
        "K = POS3D(1.50000,-2.00000,3.25000)\r\n"
        "F = 123456.78906\r\n"
        "Q = QUAT(0.10000,-0.00000,10000000000.00000,2.67500)\r\n"
        "C = RGB(255,128,0)\r\n"
        "P = POLDEF(1,2,3,4,Door 2)\r\n"
        "N = 'My object'\r\n";
    ASSERT_GE(text.size(), expected.size());
    EXPECT_EQ(text.substr(0, expected.size()), expected);
    EXPECT_NE(text.find("M = MATTR(1.00000,5.00000,9.00000,2.00000,"), std::string::npos);

    LTextSceneReader r(path.c_str());
    ASSERT_EQ(r.FindSection("S", TEXT_SEARCH_FIRST), 1);
    float back[12];
    const float zero[12] = {};
    r.ReadMAttr("M", back, zero, TEXT_SEARCH_FIRST);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(back[i], matrix[i]) << i;
    char name[64];
    r.ReadLine("N", name, sizeof name, "", TEXT_SEARCH_FIRST);
    EXPECT_STREQ(name, "My object");

    LTextSceneWriter refused((folder.Path() + "\\no such folder\\x.ruk").c_str());
    EXPECT_EQ(refused.GetStatus(), 0x40000005u);
    refused.WriteInt("A", 1);  // does nothing
}

TEST(TextNumbers, FloatsAsTheCLibraryReadsThemWithoutItsExtraForms) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* text;
        float value;
    } cases[] = {
        {"1.5", 1.5f},    {"-0.25", -0.25f}, {" \t+2", 2.0f},   {"1e3", 1000.0f}, {"2.5E-1", 0.25f},
        {".5", 0.5f},     {"5.", 5.0f},      {"1.2.3", 1.2f},   {"1-2", 1.0f},    {"1e", 1.0f},
        {"1e999", inf},   {"-1e999", -inf},  {"1e-999", 0.0f},  {"", 0.0f},       {"-", 0.0f},
        {".", 0.0f},      {"-.", 0.0f},      {"--1", 0.0f},     {"0x10", 0.0f},   {"inf", 0.0f},
        {"nan", 0.0f},    {"0.1", float(0.1)},
        // Rounded through a double: one above the float halfway point.
        {"1.00000005960464477550", float(1.00000005960464477550)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseTextFloat(c.text, c.text + std::strlen(c.text)), c.value);
    }
    // The end bounds the run even without a terminator.
    const char* digits = "12345";
    EXPECT_EQ(ParseTextFloat(digits, digits + 2), 12.0f);
    EXPECT_EQ(ParseTextInt(digits, digits + 3), 123);

    // Decimal runs of the forms' characters: the same value as strtod.
    std::mt19937 random(7);
    const char alphabet[] = "0123456789.-e";
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        const int length = 1 + int(random() % 14);
        for (int k = 0; k < length; ++k) text += alphabet[random() % (sizeof alphabet - 1)];
        // No conversion reads 0 (one C library keeps the sign of a lone "-").
        char* end = nullptr;
        const double converted = std::strtod(text.c_str(), &end);
        const float expected = end == text.c_str() ? 0.0f : float(converted);
        const float got = ParseTextFloat(text.data(), text.data() + text.size());
        ASSERT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << text;
    }
    // Plain decimals as scene files write them, on both sides of the
    // fifteen significant digits (and the 22 fraction digits) that a short
    // number may have, leading zeros and cut ends among them: the same bits
    // as strtod rounded to single precision.
    for (int i = 0; i < 50000; ++i) {
        std::string text = random() % 4 == 0 ? "-" : "";
        const int whole = int(random() % 12), fraction = int(random() % 26);
        const int zeros = int(random() % 6);
        for (int k = 0; k < whole; ++k) text += char('0' + random() % 10);
        if (fraction > 0 || whole == 0) text += '.';
        for (int k = 0; k < fraction; ++k) text += k < zeros ? '0' : char('0' + random() % 10);
        if (whole == 0 && fraction == 0) text += '0';
        if (random() % 8 == 0) text += ",2";
        char* end = nullptr;
        const double converted = std::strtod(text.c_str(), &end);
        const float expected = end == text.c_str() ? 0.0f : float(converted);
        const float got = ParseTextFloat(text.data(), text.data() + text.size());
        ASSERT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << text;
    }
}
