// Typed fields in the three byte orders. The big- and little-endian bytes are
// Python's struct.pack(">..." / "<...") of each value; the PDP bytes are the
// little-endian ones with the 16-bit halves of each 32-bit word exchanged.
#include "scriptsys/binary_fields.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

struct FieldCase {
    const char* kind;  // "word", "long", "float", "double"
    double value;
    std::vector<uint8_t> big, little, pdp;
};

const FieldCase kCases[] = {
    {"word", 0xBEEF, {0xBE, 0xEF}, {0xEF, 0xBE}, {0xEF, 0xBE}},
    {"long", 0x01020304, {0x01, 0x02, 0x03, 0x04}, {0x04, 0x03, 0x02, 0x01}, {0x02, 0x01, 0x04, 0x03}},
    {"long", -2, {0xFF, 0xFF, 0xFF, 0xFE}, {0xFE, 0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFE, 0xFF}},
    {"float", 1.5, {0x3F, 0xC0, 0x00, 0x00}, {0x00, 0x00, 0xC0, 0x3F}, {0xC0, 0x3F, 0x00, 0x00}},
    {"double", -2.25, {0xC0, 0x02, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0x02, 0xC0}, {0, 0, 0, 0, 0x02, 0xC0, 0, 0}},
    {"double", 1e300,
     {0x7E, 0x37, 0xE4, 0x3C, 0x88, 0x00, 0x75, 0x9C},
     {0x9C, 0x75, 0x00, 0x88, 0x3C, 0xE4, 0x37, 0x7E},
     {0x00, 0x88, 0x9C, 0x75, 0x37, 0x7E, 0x3C, 0xE4}},
};

void Write(uint8_t* at, const FieldCase& c, int order) {
    const std::string kind = c.kind;
    if (kind == "word") WriteWordField(at, static_cast<uint16_t>(c.value), order);
    if (kind == "long") WriteLongField(at, static_cast<uint32_t>(static_cast<int32_t>(c.value)), order);
    if (kind == "float") WriteFloatField(at, static_cast<float>(c.value), order);
    if (kind == "double") WriteDoubleField(at, c.value, order);
}

double Read(const uint8_t* at, const FieldCase& c, int order) {
    const std::string kind = c.kind;
    if (kind == "word") return ReadWordField(at, order);
    if (kind == "long") return static_cast<int32_t>(ReadLongField(at, order));
    if (kind == "float") return ReadFloatField(at, order);
    return ReadDoubleField(at, order);
}

TEST(BinaryFields, EveryKindInEveryOrderHasTheReferenceLayoutAndReadsBack) {
    for (const FieldCase& c : kCases) {
        const std::vector<uint8_t>* layouts[] = {&c.big, &c.little, &c.pdp};
        for (int order = kOrderBigEndian; order <= kOrderPdp; ++order) {
            SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.value) + " order " + std::to_string(order));
            const std::vector<uint8_t>& expected = *layouts[order - 1];
            uint8_t buffer[8] = {};
            Write(buffer, c, order);
            EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + expected.size()), expected);
            EXPECT_EQ(Read(expected.data(), c, order), c.value);
        }
    }
}

TEST(BinaryFields, ANanKeepsItsPayloadThroughEveryOrder) {
    const uint64_t signalling = 0x7FF0000000000001ull;
    double nan;
    std::memcpy(&nan, &signalling, sizeof nan);
    for (int order = kOrderBigEndian; order <= kOrderPdp; ++order) {
        uint8_t buffer[8];
        WriteDoubleField(buffer, nan, order);
        EXPECT_EQ(ReadDoubleBits(buffer, order), signalling) << order;
    }
}

TEST(BinaryFields, RangesRefuseNegativesAndWrappingSums) {
    EXPECT_TRUE(FieldFits(10, 8, 2));
    EXPECT_FALSE(FieldFits(10, 9, 2));
    EXPECT_FALSE(FieldFits(10, -1, 1));
    EXPECT_FALSE(FieldFits(10, 0x7FFFFFFF, 4));
    EXPECT_FALSE(FieldFits(0, 0, 1));

    EXPECT_TRUE(MoveRangeFits(10, 0, 2, 8));
    EXPECT_FALSE(MoveRangeFits(10, 0, 3, 8));
    EXPECT_FALSE(MoveRangeFits(10, 0, 0, 11));  // more than the size: no wrap of size - count
    EXPECT_FALSE(MoveRangeFits(10, -1, 0, 1));
    EXPECT_FALSE(MoveRangeFits(10, 0, 0, -1));
    EXPECT_FALSE(MoveRangeFits(10, 10, 0, 0));

    uint32_t n = 0, needed = 0;
    EXPECT_TRUE(CopyRange(10, 4, 20, 100, &n, &needed));
    EXPECT_EQ(n, 6u);
    EXPECT_EQ(needed, 26u);
    EXPECT_FALSE(CopyRange(10, 10, 0, 1, &n, &needed));
    EXPECT_FALSE(CopyRange(10, 0, 0x7FFFFFFF, 5, &n, &needed));  // the destination end would overflow
    EXPECT_FALSE(CopyRange(10, 0, -1, 1, &n, &needed));
    EXPECT_FALSE(CopyRange(10, 0, 0, -1, &n, &needed));
}

}  // namespace
