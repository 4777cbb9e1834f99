#include "runtime/interp/interpretor.h"
#include "runtime/interp/values/script_value.h"
#include "runtime/interp/translation/text_constants.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A constant's block is loaded without a copy, every change made through a
// value that loaded it goes to a copy of the value's own, and the block
// lives on while a value still holds it after the translation (or table)
// that made it is gone. Under the sanitizers a hold too few shows as a use
// after free, a hold too many as a leak.
TEST(TextConstants, LoadedWithoutCopyAndNeverChangedThroughAValue) {
    CInterpretor interp;
    CValue kept(&interp);
    auto texts = std::make_unique<CSharedTexts>();
    char* block = texts->Make(&interp, "abc");
    {
        CSharedTexts copied(*texts);  // a chain made from the expression
        for (int round = 0; round < 3; ++round) {
            CValue s(&interp), t(&interp);
            s.ShareText(block);
            EXPECT_EQ(s.GetText(), block);
            EXPECT_EQ(s.TextLength(), 3u);
            t.Assign(s);
            EXPECT_EQ(t.GetText(), block);
            s.AppendText("d");  // fits the block: only sharing keeps it out
            t.PrependText("<");
            t.TruncateText(2);
            EXPECT_STREQ(s.GetText(), "abcd");
            EXPECT_STREQ(t.GetText(), "<a");
            EXPECT_STREQ(block, "abc");
        }
        kept.ShareText(block);
        kept.ShareText(block);  // loaded again over itself
    }
    texts.reset();
    EXPECT_STREQ(kept.GetText(), "abc");
    kept.AppendText("!");
    EXPECT_STREQ(kept.GetText(), "abc!");
}

}  // namespace
