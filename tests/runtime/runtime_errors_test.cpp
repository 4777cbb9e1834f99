#include "runtime/base/runtime_errors.h"

#include <gtest/gtest.h>

// The names carry the codes scripts see (those of the value operators, the
// arrays, the interpreter and the controls), and a meaning is found by code.
TEST(RuntimeErrors, NamesCarryTheSpecifiedCodes) {
    struct Row {
        int32_t named;
        int32_t code;
    };
    const Row rows[] = {
        {kErrorEndOfRun, 0},          {kErrorRestart, 1},           {kErrorTextOperand, 12},
        {kErrorBadArgument, 14},      {kErrorOutOfMemory, 15},      {kErrorObjectKind, 18},
        {kErrorObjectArgumentMissing, 19}, {kErrorNullObject, 32},  {kErrorNotFunction, 40},
        {kErrorUnconvertibleValue, 41}, {kErrorInvalidReference, 44}, {kErrorIndexOutOfRange, 45},
        {kErrorWrongClass, 47},       {kErrorEventQueueFull, 61},   {kErrorIndexCount, 66},
        {kErrorDivisionByZero, 111},  {kErrorNotScriptCreated, 112}, {kErrorRenderApiBusy, 116},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.named, row.code);
}

TEST(RuntimeErrors, MeaningIsFoundByCodeAndOnlyForListedCodes) {
    ASSERT_NE(RuntimeErrorMeaning(kErrorDivisionByZero), nullptr);
    EXPECT_STREQ(RuntimeErrorMeaning(111), "division or remainder by zero");
    ASSERT_NE(RuntimeErrorMeaning(kErrorEndOfRun), nullptr);  // the first row
    ASSERT_NE(RuntimeErrorMeaning(kErrorPointOtherWorld), nullptr);  // the last row
    EXPECT_EQ(RuntimeErrorMeaning(3), nullptr);      // a gap in the numbering
    EXPECT_EQ(RuntimeErrorMeaning(-1), nullptr);     // a Windows error code
    EXPECT_EQ(RuntimeErrorMeaning(100000), nullptr); // beyond the table
}
