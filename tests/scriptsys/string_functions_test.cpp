/*
 * Tests the tw::strings text helpers that the String script class builds on: HTML tag wrappers,
 * case changes, case-free comparison, indexed reads, forward and backward searches, and
 * substrings. Every reading function takes a string_view, and View turns nullptr into an empty
 * view, so a null text reads like an empty one. An index or start outside the text never fails; it
 * gives "", 0 or -1 instead.
 */
#include "scriptsys/string_functions.h"

#include <gtest/gtest.h>

using namespace tw::strings;

TEST(StringFunctions, TagWrappers) {
    EXPECT_EQ(WrapInTag("x", "B"), "<B>x</B>");
    EXPECT_EQ(WrapInTag(nullptr, "SUP"), "<SUP></SUP>");
    // Only the low 24 bits of the colour are printed, as six upper-case hex digits with zero
    // padding: 0x12345678 gives 345678, 0xab gives 0000AB, and -1 gives FFFFFF.
    EXPECT_EQ(WrapFontColor("x", 0x12345678), "<FONT COLOR=#345678>x</FONT>");
    EXPECT_EQ(WrapFontColor("x", 0xab), "<FONT COLOR=#0000AB>x</FONT>");
    EXPECT_EQ(WrapFontColor("x", -1), "<FONT COLOR=#FFFFFF>x</FONT>");
    // The size is printed as a signed decimal, so -3 keeps its minus sign.
    EXPECT_EQ(WrapFontSize("y", -3), "<FONT SIZE=-3>y</FONT>");
}

TEST(StringFunctions, CaseConversionAndComparison) {
    EXPECT_EQ(ToLowerCase("AbC-1"), "abc-1");
    EXPECT_EQ(ToUpperCase("AbC-1"), "ABC-1");
    EXPECT_EQ(ToUpperCase(nullptr), "");
    EXPECT_EQ(CompareNoCase("Hello", "hELLO"), 0);
    EXPECT_LT(CompareNoCase("abc", "ABD"), 0);
    EXPECT_GT(CompareNoCase("abcd", "ABC"), 0);
    // A null text compares below "a", as an empty text would.
    EXPECT_LT(CompareNoCase(nullptr, "a"), 0);
}

// An index at or past the length, negative, or INT32_MIN gives "" from CharAt and 0 from AsciiAt.
// An empty or null text does the same for index 0.
TEST(StringFunctions, IndexedAccessOutOfRange) {
    struct Case { const char* text; int32_t index; const char* charAt; int32_t ascii; };
    const Case cases[] = {
        {"abc", 0, "a", 'a'},
        {"abc", 2, "c", 'c'},
        {"abc", 3, "", 0},
        {"abc", -1, "", 0},
        {"abc", INT32_MIN, "", 0},
        {"", 0, "", 0},
        {nullptr, 0, "", 0},
        {"\xE9t\xE9", 0, "\xE9", 0xE9},  // codes above 127 are unsigned
    };
    for (const Case& c : cases) {
        // Adds the index to the message of any failure inside the loop, so a failing case can be
        // told apart.
        SCOPED_TRACE(c.index);
        // Compares the characters, not the pointers, so the shared constants checked below do not
        // matter here.
        EXPECT_STREQ(CharAt(View(c.text), c.index), c.charAt);
        EXPECT_EQ(AsciiAt(View(c.text), c.index), c.ascii);
    }
    // One constant per character, whatever text it was read from.
    EXPECT_EQ(CharAt(View("xa"), 1), CharAt(View("a"), 0));
    // The empty result is one shared constant as well: the out-of-range read and the read of an
    // empty text give the same pointer.
    EXPECT_EQ(CharAt(View("a"), 5), CharAt(View(""), 0));
}

TEST(StringFunctions, IndexOfAndLastIndexOf) {
    EXPECT_EQ(IndexOf(View("abcabc"), View("bc"), 0), 1);
    EXPECT_EQ(IndexOf(View("abcabc"), View("bc"), 2), 4);  // index from the start of the text
    EXPECT_EQ(IndexOf(View("abcabc"), View("bc"), 5), -1);
    EXPECT_EQ(IndexOf(View("abcabc"), View("bc"), 6), -1);  // start must lie inside the text
    EXPECT_EQ(IndexOf(View("abcabc"), View("bc"), -1), -1);
    // An empty needle is never found, not even in an empty text.
    EXPECT_EQ(IndexOf(View(""), View(""), 0), -1);
    EXPECT_EQ(IndexOf(View("abc"), View("zz"), 0), -1);

    EXPECT_EQ(LastIndexOf(View("aaaa"), View("aa")), 2);  // matches do not overlap
    // Matches are taken from the start without overlap: "aaa" matches at 0, and the next search
    // begins at 2, where "aa" no longer fits, so the answer is 0, not 1.
    EXPECT_EQ(LastIndexOf(View("aaa"), View("aa")), 0);
    EXPECT_EQ(LastIndexOf(View("xyxyx"), View("x")), 4);
    // As with IndexOf, an empty needle gives -1, not the length.
    EXPECT_EQ(LastIndexOf(View("abc"), View("")), -1);
    EXPECT_EQ(LastIndexOf(View(""), View("a")), -1);
    EXPECT_EQ(LastIndexOf(View("abc"), View("d")), -1);
}

// SubString(text, start, count) with "abcde": a count beyond the end is cut, and a start outside
// 0..4 or a count of 0 or less gives "".
TEST(StringFunctions, SubString) {
    struct Case { int32_t start, count; const char* expected; };
    const Case cases[] = {
        {2, 5, "cde"},   // count cut to what is left
        {0, 5, "abcde"},
        {1, 2, "bc"},
        {5, 1, ""},      // start past the last character
        {-1, 2, ""},
        {2, 0, ""},
        {2, -3, ""},
        {4, INT32_MAX, "e"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        EXPECT_EQ(SubString(View("abcde"), c.start, c.count), c.expected);
    }
    // View maps nullptr to an empty view, which the null cases above depend on.
    EXPECT_EQ(View(nullptr).size(), 0u);
}

// Only the given length counts: a view may stop before the terminator, and
// every member reads and searches inside it alone.
TEST(StringFunctions, ReadOnlyTheViewedPart) {
    // The view is "abca"; the bytes "bc" that follow in memory must stay invisible.
    const std::string_view text("abcabc", 4);  // "abca"
    EXPECT_STREQ(CharAt(text, 3), "a");
    EXPECT_STREQ(CharAt(text, 4), "");
    EXPECT_EQ(AsciiAt(text, 4), 0);
    // From index 2 only "ca" is in view, so "bc" at 4 in the full buffer is not found.
    EXPECT_EQ(IndexOf(text, "bc", 2), -1);
    EXPECT_EQ(IndexOf(text, "ca", 0), 2);
    EXPECT_EQ(LastIndexOf(text, "a"), 3);
    EXPECT_EQ(LastIndexOf(text, "bc"), 1);
    // The count of 10 is cut at the view's end, giving "ca", not "cabc".
    EXPECT_EQ(SubString(text, 2, 10), "ca");
}
