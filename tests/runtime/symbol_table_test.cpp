/*
 * Checks the name hash and the bucketed symbol table built on it, then the registry index that
 * holds such tables per class and for keywords. The hash sums a name's bytes with bit 5 cleared,
 * so letters of either case share a bucket, while lookups still tell punctuation apart. Records
 * given for first use come before later records of the same name or id, and within one table the
 * first record of a name or id wins. Index() builds one static registry index that the
 * RegistryIndex tests only read.
 */
#include "runtime/compiler/symbol_table.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

// Casts to unsigned char before std::tolower, since a negative char value is undefined input
// there; the registry tests use this to repeat each member lookup in lower case.
std::string Lower(const char* s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Builds the static index only on a call that finds it unbuilt, so every RegistryIndex test reads
// the same instance.
const CRegistryIndex& Index() {
    static CRegistryIndex index;
    if (!index.IsBuilt()) {
        EXPECT_TRUE(index.Build());
    }
    return index;
}

}  // namespace

TEST(SymbolTable, HashClearsBitFiveOfUnsignedBytes) {
    EXPECT_EQ(CSymbolTable::HashName(""), 0u);
    // 'b' and 's' lose bit 5 and become 0x42 and 0x53, so "Abs" sums to 0x41 + 0x42 + 0x53 = 0xD6
    // before the mask.
    EXPECT_EQ(CSymbolTable::HashName("Abs"), (0x41u + 0x42u + 0x53u) & 0xFFu);
    EXPECT_EQ(CSymbolTable::HashName("abs"), CSymbolTable::HashName("ABS"));
    // Bytes above 0x7F count as unsigned values.
    EXPECT_EQ(CSymbolTable::HashName("\xE9\xE9"), (0xC9u * 2) & 0xFFu);
    // '{' is 0x7B and '[' is 0x5B; they differ only in bit 5, so they hash alike although neither
    // is a letter.
    EXPECT_EQ(CSymbolTable::HashName("{"), CSymbolTable::HashName("["));
}

TEST(SymbolTable, FindFoldsLettersOnly) {
    // '|' and '^' differ from '\\' and '~' only in bit 5, so the misses below search a filled
    // bucket.
    const CMemberRecord records[] = {
        {167, 0, "[", 0, 0}, {114, 0, "{", 0, 0}, {148, 0, "|", 0, 0}, {149, 0, "^", 0, 0},
        {1, 0, "ab", 0, 0},  {2, 0, "ba", 0, 0},  {3, 0, "Ab", 0, 0},
    };
    CSymbolTable table;
    for (const CMemberRecord& r : records)
        ASSERT_TRUE(table.Add(&r));
    // Same bucket, different tokens: bit 5 separates them but is no case.
    EXPECT_EQ(table.Find("[")->memberId, 167);
    EXPECT_EQ(table.Find("{")->memberId, 114);
    // A shared bucket is not a match: '\\' meets the '|' record and '~' meets '^', yet both miss
    // because only letters fold.
    EXPECT_EQ(table.Find("\\"), nullptr);
    EXPECT_EQ(table.Find("~"), nullptr);
    // "ab" and "ba" share a bucket; the first record of a name wins.
    EXPECT_EQ(table.Find("BA")->memberId, 2);
    // "AB" finds id 1 and not id 3, because "Ab" was added after "ab" under the same folded name.
    EXPECT_EQ(table.Find("AB")->memberId, 1);
    // Prefixes and longer names miss, and a null name returns null.
    EXPECT_EQ(table.Find("a"), nullptr);
    EXPECT_EQ(table.Find("abc"), nullptr);
    EXPECT_EQ(table.Find(nullptr), nullptr);

    // With the argument 1 the table compares names exactly, as the two lookups below show: "Ab"
    // becomes reachable and "AB" matches nothing.
    CSymbolTable exact(1);
    for (const CMemberRecord& r : records)
        ASSERT_TRUE(exact.Add(&r));
    EXPECT_EQ(exact.Find("Ab")->memberId, 3);
    EXPECT_EQ(exact.Find("AB"), nullptr);
}

TEST(SymbolTable, FindByIdUsesTheLowByteBucket) {
    // 261 is 0x105 and 517 is 0x205, so all these ids fall in the bucket of low byte 5; the second
    // record with id 5 stays behind "five".
    const CMemberRecord records[] = {{5, 0, "five", 0, 0}, {261, 0, "twoSixtyOne", 0, 0}, {5, 0, "again", 0, 0}};
    CSymbolTable table;
    for (const CMemberRecord& r : records)
        ASSERT_TRUE(table.Add(&r));
    EXPECT_STREQ(table.FindById(5)->name, "five");
    EXPECT_STREQ(table.FindById(261)->name, "twoSixtyOne");
    // 517 shares the bucket but matches no stored id.
    EXPECT_EQ(table.FindById(517), nullptr);
    // RemoveAll clears both the name and the id lookups.
    table.RemoveAll();
    EXPECT_EQ(table.FindById(5), nullptr);
    EXPECT_EQ(table.Find("five"), nullptr);
}

TEST(SymbolTable, RecordsGivenForFirstUseComeBeforeLaterOnes) {
    // The empty record ends the given array. later[0] repeats the name "Move" and later[1] repeats
    // id 3, so the lookups below show which side wins.
    const CMemberRecord given[] = {{1, 0, "Move", 0, 0}, {2, 0, "move", 0, 0}, {3, 0, "Size", 0, 0}, {}};
    const CMemberRecord later[] = {{4, 0, "MOVE", 0, 0}, {3, 0, "Other", 0, 0}};
    // Looked up first, then added to; and added to before any lookup.
    for (bool lookUpFirst : {true, false}) {
        SCOPED_TRACE(lookUpFirst);
        CSymbolTable table;
        // Whether a lookup or an Add comes first, the given records stay ahead of those added
        // afterwards.
        table.AddOnFirstUse(given);
        if (lookUpFirst) {
            EXPECT_EQ(table.FindById(3), &given[2]);
        }
        for (const CMemberRecord& r : later)
            ASSERT_TRUE(table.Add(&r));
        EXPECT_EQ(table.Find("MOVE"), &given[0]);
        EXPECT_EQ(table.FindById(3), &given[2]);
        EXPECT_EQ(table.FindById(4), &later[0]);
        EXPECT_EQ(table.Find("other"), &later[1]);
    }
    CSymbolTable dropped;
    dropped.AddOnFirstUse(given);
    // RemoveAll also drops given records that no lookup has reached yet.
    dropped.RemoveAll();
    EXPECT_EQ(dropped.Find("Move"), nullptr);
    EXPECT_EQ(dropped.FindById(1), nullptr);
}

TEST(RegistryIndex, KeywordsAndClassNamesAreTokens) {
    const CRegistryIndex& index = Index();
    for (const char* spelling : {"If", "if", "IF"})
        EXPECT_EQ(index.FindKeyword(spelling)->memberId, 90) << spelling;
    // Keyword matching folds case but covers the whole name, so a longer spelling misses.
    EXPECT_EQ(index.FindKeyword("ifx"), nullptr);
    EXPECT_EQ(index.FindKeyword("curwindow")->memberId, 94);
    EXPECT_EQ(index.FindKeyword("<<=")->memberId, 131);
    EXPECT_EQ(index.FindKeyword("sprite")->memberId, kClassSprite);
    EXPECT_EQ(index.FindKeyword("POINT3D")->memberId, kClassPoint3D);
    EXPECT_EQ(index.FindKeyword("Abs"), nullptr);  // members are not tokens
    EXPECT_EQ(index.FindMember(kClassButton, "Button"), nullptr);  // nor are class names members
    // GetTable rejects -1 and kRegistryEntryCount, the first index past the end.
    EXPECT_EQ(index.GetTable(-1), nullptr);
    EXPECT_EQ(index.GetTable(kRegistryEntryCount), nullptr);
    EXPECT_EQ(index.FindMember(0, "If"), nullptr);

    // An index that was never built answers every lookup with null.
    CRegistryIndex unbuilt;
    EXPECT_EQ(unbuilt.FindKeyword("If"), nullptr);
    EXPECT_EQ(unbuilt.FindGlobalMember("Abs"), nullptr);
}

TEST(RegistryIndex, EveryMemberIsFoundByNameInAnyCaseAndById) {
    const CRegistryIndex& index = Index();
    for (int k = kFirstClassId; k <= kLastClassId; ++k) {
        // Walks each class's member records from the second one up to the record with a null name.
        for (const CMemberRecord* r = GetScriptClassInfo(k)->members + 1; r->name != nullptr; ++r) {
            SCOPED_TRACE(std::string(GetScriptClassName(k)) + "." + r->name);
            const CMemberRecord* found = index.FindMember(k, r->name);
            ASSERT_NE(found, nullptr);
            EXPECT_STREQ(found->name, r->name);
            EXPECT_EQ(index.FindMember(k, Lower(r->name).c_str()), found);
            // By id the lookup returns the registry's own record, the same pointer as r.
            EXPECT_EQ(index.FindMemberById(k, r->memberId), r);
        }
    }
    // A name that stands twice resolves to its first id.
    EXPECT_EQ(index.FindMember(kClassSelector, "nonetworkbutton")->memberId, 26);
    EXPECT_EQ(index.FindMember(kClassWindow, "SETFONT")->memberId, 16);
    // Ids with no record in that class return null.
    EXPECT_EQ(index.FindMemberById(kClassKeyboard, 56), nullptr);
    EXPECT_EQ(index.FindMemberById(kClassFFDevice, 12), nullptr);
}

TEST(RegistryIndex, GlobalMembersInRegistryOrder) {
    const CRegistryIndex& index = Index();
    struct Case {
        const char* name;
        int classId;          // 0: not a global member
        uint32_t globalCode;
    };
    const Case cases[] = {
        {"ABS", kClassMath, 2},
        {"abs", kClassMath, 2},
        {"Pi", kClassMath, 2},
        {"WriteLn", kClassWindow, kGlobalCodeCurrentWindow},
        {"lineto", kClassWindow, kGlobalCodeCurrentWindow},
        {"COPYALL", kClassSurface, kClassSurface},  // the surface comes before the window
        {"Blending", kClassSurface, kClassSurface},
        {"IsKeyDown", kClassKeyboard, kClassKeyboard},
        {"End", kClassProgram, kClassProgram},       // not the key constant END
        {"Clear", kClassWindow, kGlobalCodeCurrentWindow},
        {"Scroll", kClassWindow, kGlobalCodeCurrentWindow},
        {"EnableVBSync", kClassDisplay, kClassDisplay},
        {"OnClose", 0, 0},
        {"LEFT", 0, 0},
        {"RED", 0, 0},
        {"Delete", 0, 0},   // Disk's Delete needs its class name
        {"GetLength", 0, 0},
        {"nosuchname", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int classId = -1;
        // classId is preset to -1 so the misses can check that FindGlobalMember leaves it
        // untouched.
        const CMemberRecord* r = index.FindGlobalMember(c.name, &classId);
        if (c.classId == 0) {
            EXPECT_EQ(r, nullptr);
            EXPECT_EQ(classId, -1);
            continue;
        }
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(classId, c.classId);
        EXPECT_EQ(r->globalCode, c.globalCode);
        // A global hit is the very record that the class-qualified lookup returns.
        EXPECT_EQ(r, index.FindMember(c.classId, c.name));
    }
    // Abs, abs and Math.Abs reach the same record.
    EXPECT_EQ(index.FindGlobalMember("ABS"), index.FindMember(kClassMath, "Abs"));
}
