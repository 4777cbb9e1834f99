// The plain rules under the Selector and Printer classes: the file dialog's
// result buffer, the filter text, the print dialog's page limits and the
// default printer's profile entry.
#include "scriptsys/printer_profile.h"
#include "scriptsys/selector_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Paths = std::vector<std::string>;

TEST(SelectorFiles, OneFileOrADirectoryWithSeveralNames) {
    const std::string one("C:\\dir\\a.txt\0\0", 14);
    EXPECT_EQ(ChosenPaths(one.data(), one.size()), Paths{"C:\\dir\\a.txt"});
    EXPECT_FALSE(HasManyChosen(one.data(), one.size()));

    const std::string two("C:\\dir\0a.txt\0b.txt\0\0", 20);
    EXPECT_EQ(ChosenPaths(two.data(), two.size()), (Paths{"C:\\dir\\a.txt", "C:\\dir\\b.txt"}));
    EXPECT_TRUE(HasManyChosen(two.data(), two.size()));

    const std::string root("C:\\\0a.txt\0b.txt\0\0", 17);  // the directory ends with a backslash
    EXPECT_EQ(ChosenPaths(root.data(), root.size()), (Paths{"C:\\a.txt", "C:\\b.txt"}));

    EXPECT_TRUE(ChosenPaths("\0\0", 2).empty());
    EXPECT_FALSE(HasManyChosen(nullptr, 0));
}

TEST(SelectorFiles, ReadsStayInsideTheBuffer) {
    // No NUL at all, and a second name cut by the buffer's end.
    const char full[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(ChosenPaths(full, sizeof full), Paths{"abcd"});
    const char cut[6] = {'d', 0, 'x', 0, 'y', 'z'};
    EXPECT_EQ(ChosenPaths(cut, sizeof cut), (Paths{"d\\x", "d\\yz"}));
}

TEST(SelectorFiles, FilterBarsBecomeNuls) {
    EXPECT_EQ(DialogFilter("Text|*.txt|All|*.*"), std::string("Text\0*.txt\0All\0*.*\0\0", 20));
    EXPECT_EQ(DialogFilter(""), std::string("All Files\0*.*\0\0", 15));
    EXPECT_EQ(DialogFilter(nullptr), DialogFilter(""));
}

TEST(SelectorFiles, PrintPageLimits) {
    struct Case {
        bool minGiven;
        int32_t min;
        bool maxGiven;
        int32_t max;
        int32_t wantMin, wantMax;
    };
    const Case cases[] = {
        {false, 0, false, 0, 1, 1}, {true, 0, true, 0, 1, 1},  {true, 3, false, 0, 3, 3},
        {true, 3, true, 9, 3, 9},   {true, 5, true, 2, 5, 5},  {false, 0, true, 7, 1, 7},
    };
    for (const Case& c : cases) {
        const CPageLimits limits = PrintPageLimits(c.minGiven, c.min, c.maxGiven, c.max);
        EXPECT_EQ(limits.minimum, c.wantMin) << c.min << " " << c.max;
        EXPECT_EQ(limits.maximum, c.wantMax) << c.min << " " << c.max;
    }
}

TEST(PrinterProfile, NameDriverAndPort) {
    CPrinterName name;
    ASSERT_TRUE(ParsePrinterDevice("Office,winspool,LPT1:", &name));
    EXPECT_EQ(name.printer, "Office");
    EXPECT_EQ(name.driver, "winspool");
    EXPECT_EQ(name.port, "LPT1:");
    ASSERT_TRUE(ParsePrinterDevice("P,D,C:\\out,file.ps", &name));  // the port keeps later commas
    EXPECT_EQ(name.port, "C:\\out,file.ps");
    for (const char* bad : {"", "Office", "Office,winspool", ",winspool,LPT1:", "Office,,LPT1:"})
        EXPECT_FALSE(ParsePrinterDevice(bad, &name)) << bad;
}

}  // namespace
