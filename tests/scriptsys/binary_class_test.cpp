// The Binary script class through its member handlers: the specified edge
// cases, the range rules for every read, write and block move, and files.
#include "runtime/classes/class_registry.h"
#include "scriptsys/ci_binary.h"
#include "scriptsys/ci_binary_members.h"
#include "tests/support/script_call_harness.h"
#include "tests/support/test_files.h"

#include <vector>

namespace {

class BinaryClassTest : public ScriptCallTest {
protected:
    CIBinary* Buffer(uint32_t size) {
        auto* b = static_cast<CIBinary*>(New(kClassBinary));
        EXPECT_EQ(Call(b, kBinaryAllocateData, {static_cast<int>(size)})->GetInt(), 1);
        for (uint32_t i = 0; i < size; ++i) Call(b, kBinarySetByte, {static_cast<int>(i), static_cast<int>(i)});
        return b;
    }
    static std::vector<uint8_t> Bytes(const CIBinary* b) { return std::vector<uint8_t>(b->Data(), b->Data() + b->Size()); }

    TestFolder m_folder;
};

TEST_F(BinaryClassTest, LongsLandInTheChosenOrderAndTheOrderResets) {
    CIBinary* b = Buffer(4);
    Call(b, kBinarySetByteOrdering, {1});
    Call(b, kBinarySetLong, {0, 0x01020304});
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(Call(b, kBinaryGetLong, {0})->GetInt(), 0x01020304);
    Call(b, kBinarySetByteOrdering, {3});
    Call(b, kBinarySetLong, {0, 0x01020304});
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{2, 1, 4, 3}));
    Call(b, kBinarySetByteOrdering);
    EXPECT_EQ(Call(b, kBinaryGetByteOrdering)->GetInt(), 2);
    EXPECT_EQ(ErrorOf(b, kBinarySetByteOrdering, {4}), 14);
    EXPECT_EQ(ErrorOf(b, kBinarySetByteOrdering, {"1"}), 14);
}

TEST_F(BinaryClassTest, TypedValuesReadBackAsTheirKinds) {
    CIBinary* b = Buffer(16);
    Call(b, kBinarySetDouble, {0, -2.25});
    Call(b, kBinarySetFloat, {8, 1.5});
    Call(b, kBinarySetWord, {12, 0x1BEEF});  // the low 16 bits
    Call(b, kBinarySetChar, {14, "xyz"});
    Call(b, kBinarySetChar, {15, ""});       // nothing stored
    EXPECT_EQ(Call(b, kBinaryGetDouble, {0})->GetDouble(), -2.25);
    EXPECT_EQ(Call(b, kBinaryGetFloat, {8})->GetDouble(), 1.5);
    EXPECT_EQ(Call(b, kBinaryGetWord, {12})->GetInt(), 0xBEEF);
    EXPECT_EQ(Text(Call(b, kBinaryGetChar, {14})), "x");
    EXPECT_EQ(Call(b, kBinaryGetByte, {15})->GetInt(), 15);
    // Word, long and byte take integers; double and float take floats.
    EXPECT_EQ(ErrorOf(b, kBinarySetLong, {0, 1.0}), 14);
    EXPECT_EQ(ErrorOf(b, kBinarySetDouble, {0, 1}), 14);
    EXPECT_EQ(ErrorOf(b, kBinarySetChar, {0, 65}), 14);
    EXPECT_EQ(ErrorOf(b, kBinaryGetLong, {"0"}), 14);
    EXPECT_EQ(ErrorOf(b, kBinaryGetLong), 21);
    EXPECT_EQ(ErrorOf(b, kBinarySetLong, {0}), 21);
}

TEST_F(BinaryClassTest, EveryReadAndWriteRefusesOffsetsOutsideTheBuffer) {
    struct Field { int get, set, width; CallArg value; };
    const Field fields[] = {
        {kBinaryGetWord, kBinarySetWord, 2, 1},   {kBinaryGetLong, kBinarySetLong, 4, 1},
        {kBinaryGetByte, kBinarySetByte, 1, 1},   {kBinaryGetChar, kBinarySetChar, 1, "a"},
        {kBinaryGetDouble, kBinarySetDouble, 8, 1.0}, {kBinaryGetFloat, kBinarySetFloat, 4, 1.0},
        {kBinaryGetString, kBinarySetString, 1, "a"},
    };
    CIBinary* b = Buffer(10);
    const std::vector<uint8_t> before = Bytes(b);
    for (const Field& f : fields) {
        const int offsets[] = {-1, 10 - f.width + 1, 0x7FFFFFFF};
        for (int offset : offsets) {
            SCOPED_TRACE("member " + std::to_string(f.get) + " offset " + std::to_string(offset));
            const CValue* v = Call(b, f.get, {offset});
            EXPECT_EQ(v->GetTag(), static_cast<uint32_t>(CValue::kInt));
            EXPECT_EQ(v->GetInt(), 0);
            EXPECT_EQ(ErrorOf(b, f.set, {offset, f.value}), 14);
        }
    }
    EXPECT_EQ(Bytes(b), before);
    // The specified pair: a word at 9 of 10 bytes.
    EXPECT_EQ(Call(b, kBinaryGetWord, {9})->GetInt(), 0);
    EXPECT_EQ(ErrorOf(b, kBinarySetWord, {9, 1}), 14);
}

TEST_F(BinaryClassTest, AZeroByteBufferCountsAsNoBuffer) {
    auto* b = static_cast<CIBinary*>(New(kClassBinary));
    EXPECT_EQ(Call(b, kBinaryAllocateData, {0})->GetInt(), 1);
    EXPECT_EQ(Call(b, kBinaryGetDataSize)->GetInt(), 0);
    EXPECT_EQ(Call(b, kBinaryGetByte, {0})->GetInt(), 0);
    EXPECT_EQ(Call(b, kBinaryGetString, {0})->GetInt(), 0);
    EXPECT_EQ(ErrorOf(b, kBinarySetByte, {0, 1}), 14);
    EXPECT_EQ(ErrorOf(b, kBinarySetString, {0, "a"}), 14);
    EXPECT_EQ(Call(b, kBinaryMoveData, {0, 0, 0})->GetInt(), 0);
    EXPECT_EQ(Call(b, kBinaryCopyData, {b, 0, 0, 0})->GetInt(), 0);
    EXPECT_EQ(ErrorOf(b, kBinarySaveData, {m_folder.File("none.bin").c_str()}), 87);
    EXPECT_EQ(Call(b, kBinaryAllocateData, {-1})->GetInt(), 0);
    EXPECT_EQ(Call(b, kBinaryReSizeData, {-1})->GetInt(), 0);
}

TEST_F(BinaryClassTest, StringsAreCutAndTerminatedAtTheBufferEnd) {
    CIBinary* b = Buffer(10);
    Call(b, kBinarySetString, {8, "hello"});
    EXPECT_EQ(Call(b, kBinaryGetByte, {8})->GetInt(), 'h');
    EXPECT_EQ(Call(b, kBinaryGetByte, {9})->GetInt(), 0);
    Call(b, kBinarySetString, {0, "abcdefghij"});
    EXPECT_EQ(Bytes(b).back(), 0);
    EXPECT_EQ(Text(Call(b, kBinaryGetString, {0})), "abcdefghi");
    // No NUL inside: the text still stops before the last byte.
    Call(b, kBinarySetByte, {9, 'z'});
    EXPECT_EQ(Text(Call(b, kBinaryGetString, {5})), "fghi");
    EXPECT_EQ(Text(Call(b, kBinaryGetString, {9})), "");
    Call(b, kBinarySetString, {0, ""});  // writes nothing
    EXPECT_EQ(Call(b, kBinaryGetByte, {0})->GetInt(), 'a');
    EXPECT_EQ(Call(b, kBinaryGetStringSize, {"abc"})->GetInt(), 4);
    EXPECT_EQ(Call(b, kBinaryGetStringSize)->GetInt(), 1);
}

TEST_F(BinaryClassTest, MoveDataOverlapsAndRefusesRangesOutside) {
    CIBinary* b = Buffer(10);
    EXPECT_EQ(Call(b, kBinaryMoveData, {0, 2, 8})->GetInt(), 1);
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{0, 1, 0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(Call(b, kBinaryMoveData, {2, 0, 8})->GetInt(), 1);
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 6, 7, 6, 7}));
    const std::vector<uint8_t> before = Bytes(b);
    const int refused[][3] = {{-1, 0, 1}, {0, -1, 1}, {0, 0, -1}, {0, 0, 11}, {10, 0, 0}, {0, 10, 0},
                              {0, 3, 8},  {0x7FFFFFFF, 0, 1}, {1, 0, 0x7FFFFFFF}};
    for (const auto& r : refused)
        EXPECT_EQ(Call(b, kBinaryMoveData, {r[0], r[1], r[2]})->GetInt(), 0) << r[0] << " " << r[1] << " " << r[2];
    EXPECT_EQ(Bytes(b), before);
    EXPECT_EQ(ErrorOf(b, kBinaryMoveData, {0, 0}), 21);
    EXPECT_EQ(ErrorOf(b, kBinaryMoveData, {0, 0, CallArg::Omitted()}), 14);
}

TEST_F(BinaryClassTest, CopyDataClampsTheCountAndGrowsItsDestination) {
    CIBinary* source = Buffer(10);
    CIBinary* destination = Buffer(2);
    EXPECT_EQ(Call(source, kBinaryCopyData, {destination, 6, 1, 100})->GetInt(), 1);
    EXPECT_EQ(Bytes(destination), (std::vector<uint8_t>{0, 6, 7, 8, 9}));
    // Within one buffer, overlapping.
    EXPECT_EQ(Call(source, kBinaryCopyData, {source, 0, 1, 4})->GetInt(), 1);
    EXPECT_EQ(Bytes(source), (std::vector<uint8_t>{0, 0, 1, 2, 3, 5, 6, 7, 8, 9}));
    const int refused[][3] = {{10, 0, 1}, {-1, 0, 1}, {0, -1, 1}, {0, 0, -1}, {0, 0x7FFFFFFF, 5}};
    for (const auto& r : refused)
        EXPECT_EQ(Call(source, kBinaryCopyData, {destination, r[0], r[1], r[2]})->GetInt(), 0) << r[0] << " " << r[1];
    EXPECT_EQ(destination->Size(), 5u);
    EXPECT_EQ(Call(source, kBinaryCopyData, {destination, 0, 0, 0})->GetInt(), 1);  // count 0: nothing moves
    EXPECT_EQ(ErrorOf(source, kBinaryCopyData, {5, 0, 0, 1}), 14);
    EXPECT_EQ(ErrorOf(source, kBinaryCopyData, {destination, 0, CallArg::Omitted(), 1}), 14);
}

TEST_F(BinaryClassTest, ResizeKeepsTheContents) {
    CIBinary* b = Buffer(4);
    EXPECT_EQ(Call(b, kBinaryReSizeData, {6})->GetInt(), 1);
    EXPECT_EQ(Call(b, kBinaryGetDataSize)->GetInt(), 6);
    EXPECT_EQ(Call(b, kBinaryGetByte, {3})->GetInt(), 3);
    EXPECT_EQ(Call(b, kBinaryReSizeData, {2})->GetInt(), 1);
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{0, 1}));
    Call(b, kBinaryFreeData);
    EXPECT_EQ(Call(b, kBinaryGetDataSize)->GetInt(), 0);
}

TEST_F(BinaryClassTest, LoadDataTakesAWindowOfAFile) {
    const std::string name = m_folder.File("ten.bin");
    ASSERT_TRUE(WriteWholeFile(name, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    auto* b = static_cast<CIBinary*>(New(kClassBinary, {name.c_str(), 4}));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{14, 15, 16, 17, 18, 19}));
    EXPECT_EQ(Call(b, kBinaryLoadData, {name.c_str(), 2, 3})->GetInt(), 1);
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{12, 13, 14}));
    EXPECT_EQ(Call(b, kBinaryLoadData, {name.c_str(), 20})->GetInt(), 1);  // past the end: nothing
    EXPECT_EQ(b->Size(), 0u);
    EXPECT_EQ(Call(b, kBinaryLoadData, {name.c_str(), 8, 100})->GetInt(), 1);
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{18, 19}));
    EXPECT_EQ(Call(b, kBinaryLoadData, {name.c_str(), -1})->GetInt(), 0);
    EXPECT_EQ(Call(b, kBinaryLoadData, {m_folder.File("missing.bin").c_str()})->GetInt(), 0);
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{18, 19}));  // a source that does not open changes nothing
    EXPECT_EQ(ErrorOf(b, kBinaryLoadData), 21);
    EXPECT_EQ(ErrorOf(b, kBinaryLoadData, {3}), 14);  // no package: a number names nothing
}

TEST_F(BinaryClassTest, SaveDataWritesIntoOrOverAFile) {
    const std::string name = m_folder.File("out.bin");
    ASSERT_TRUE(WriteWholeFile(name, {'a', 'b', 'c', 'd', 'e', 'f'}));
    CIBinary* b = Buffer(4);
    // Mode 0 writes into the existing file: bytes 1..2 of the buffer at 2.
    EXPECT_EQ(Call(b, kBinarySaveData, {name.c_str(), 0, 1, 2, 2})->GetInt(), 1);
    EXPECT_EQ(ReadWholeFile(name), (std::vector<uint8_t>{'a', 'b', 1, 2, 'e', 'f'}));
    // A file offset past the end lands at the end; the count is cut to the buffer.
    EXPECT_EQ(Call(b, kBinarySaveData, {name.c_str(), 0, 3, 100, 100})->GetInt(), 1);
    EXPECT_EQ(ReadWholeFile(name), (std::vector<uint8_t>{'a', 'b', 1, 2, 'e', 'f', 3}));
    // Any other mode creates the file anew.
    EXPECT_EQ(Call(b, kBinarySaveData, {name.c_str(), 1})->GetInt(), 1);
    EXPECT_EQ(ReadWholeFile(name), (std::vector<uint8_t>{0, 1, 2, 3}));
    // A buffer offset past the end is clamped to the last byte.
    EXPECT_EQ(Call(b, kBinarySaveData, {name.c_str(), 1, 100})->GetInt(), 1);
    EXPECT_EQ(ReadWholeFile(name), (std::vector<uint8_t>{3}));
    const int refused[][3] = {{-1, 0, 4}, {0, -1, 4}, {0, 0, -1}};
    for (const auto& r : refused)
        EXPECT_EQ(Call(b, kBinarySaveData, {name.c_str(), 0, r[0], r[1], r[2]})->GetInt(), 0) << r[0] << r[1] << r[2];
    EXPECT_EQ(Call(b, kBinarySaveData, {name.c_str(), 0, 0, 0, 0})->GetInt(), 1);  // count 0 writes nothing
    EXPECT_EQ(ReadWholeFile(name), (std::vector<uint8_t>{3}));
    EXPECT_EQ(Call(b, kBinarySaveData, {(m_folder.Path() + "\\no\\such\\dir.bin").c_str()})->GetInt(), 0);
    EXPECT_EQ(ErrorOf(b, kBinarySaveData), 21);
    EXPECT_EQ(ErrorOf(b, kBinarySaveData, {5}), 14);
}

}  // namespace
