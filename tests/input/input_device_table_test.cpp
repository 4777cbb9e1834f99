// The device table over a source of canned records, and the subtype mapping.
#include <gtest/gtest.h>

#include <new>

#include "input/input_device_table.h"
#include "input/input_subtypes.h"

namespace {

// A device whose deletion the source counts.
class CountedDevice : public CInputDevice {
public:
    // Increments the shared counter when destroyed, so a test can see which device objects the
    // table deleted.
    CountedDevice(uint32_t index, int* deletions) : CInputDevice(index), m_deletions(deletions) {}
    ~CountedDevice() override { ++*m_deletions; }

private:
    int* m_deletions;
};

// Load replaces the caller's records with the canned ones and returns loadResult. The counters
// record how often the table loads, unloads and deletes.
class CannedSource : public InputDeviceSource {
public:
    std::vector<InputDeviceRecord> canned;
    int loadResult = 1;
    int loads = 0, unloads = 0, deletions = 0;
    bool refuseDevices = false;

    // Each call is counted so tests can check that repeated enumeration loads only once.
    int32_t Load(void*, std::vector<InputDeviceRecord>& records) override {
        ++loads;
        records = canned;
        return loadResult;
    }
    void Unload() override { ++unloads; }
    CInputDevice* MakeDevice(const InputDeviceRecord&, uint32_t index, void*, int) override {
        return refuseDevices ? nullptr : new CountedDevice(index, &deletions);
    }
    int32_t RunControlPanel(void*) override { return 1; }
};

// The table derives the type and subtype from the word, and the product name is "product "
// followed by the instance name.
InputDeviceRecord DirectInputRecord(uint32_t word, const char* name) {
    InputDeviceRecord record;
    record.source = InputDeviceRecord::kSourceDirectInput;
    record.deviceTypeWord = word;
    record.instanceName = name;
    record.productName = std::string("product ") + name;
    return record;
}

// Sets the type and subtype directly and leaves both names empty.
InputDeviceRecord FallbackRecord(uint32_t type, uint32_t subtype) {
    InputDeviceRecord record;
    record.inputType = type;
    record.subtype = subtype;
    return record;
}

}  // namespace

TEST(InputSubtypes, DeviceWordGivesTypeAndSubtype) {
    struct Case {
        uint32_t word, type, subtype;
    };
    const Case cases[] = {
        // Mouse subtypes 1..5 stay.
        {0x0002, 1, 0}, {0x0102, 1, 1}, {0x0202, 1, 2}, {0x0502, 1, 5}, {0x0602, 1, 0}, {0xFF02, 1, 0},
        // Keyboard 0 is unknown (1), 1..12 become 7..18.
        {0x0003, 2, 1}, {0x0103, 2, 7}, {0x0403, 2, 10}, {0x0C03, 2, 18}, {0x0D03, 2, 0},
        // Joystick subtypes 1..7 stay.
        {0x0004, 3, 0}, {0x0104, 3, 1}, {0x0704, 3, 7}, {0x0804, 3, 0},
        // Other device kinds have neither; higher bytes (HID flags) do not count.
        {0x0101, 0, 0}, {0x0105, 0, 0}, {0x0000, 0, 0}, {0x00010212, 0, 0}, {0x00010103, 2, 7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InputTypeOfDeviceWord(c.word), c.type) << std::hex << c.word;
        EXPECT_EQ(SubtypeOfDeviceWord(c.word), c.subtype) << std::hex << c.word;
    }
}

// Keyboard types 0 and 8 map to subtype 1, type 7 maps to 16, and -1 has an empty name.
TEST(InputSubtypes, KeyboardTypes) {
    const uint32_t expected[] = {1, 7, 8, 9, 10, 11, 12, 16, 1};
    for (int type = 0; type <= 8; ++type) EXPECT_EQ(KeyboardKindOfType(type).subtype, expected[type]) << type;
    EXPECT_STREQ(KeyboardKindOfType(4).name, "IBM enhanced (101- or 102-key)");
    EXPECT_STREQ(KeyboardKindOfType(7).name, "Japanese keyboard");
    EXPECT_STREQ(KeyboardKindOfType(-1).name, "");
}

// The DirectInput records take their type and subtype from the word, while the fallback record
// keeps its own fields. Record 3's word gives input type 0.
TEST(InputDeviceTable, RecordsAnswerByTheirSource) {
    CannedSource source;
    source.canned = {DirectInputRecord(0x0204, "stick"), DirectInputRecord(0x0403, "keys"),
                     FallbackRecord(kInputTypeMouse, 1), DirectInputRecord(0x0012, "other")};
    source.canned[2].productName = "fallback mouse";
    InputDeviceTable table(source);
    ASSERT_EQ(table.Enumerate(nullptr), 1);
    ASSERT_EQ(table.GetCount(), 4);
    EXPECT_EQ(table.GetInputType(0), 3u);
    EXPECT_EQ(table.GetSubtype(0), 2u);
    EXPECT_EQ(table.GetInputType(1), 2u);
    EXPECT_EQ(table.GetSubtype(1), 10u);
    EXPECT_EQ(table.GetInputType(2), 1u);
    EXPECT_EQ(table.GetSubtype(2), 1u);
    EXPECT_EQ(table.GetInstanceName(1), "keys");
    EXPECT_EQ(table.GetProductName(1), "product keys");
    EXPECT_EQ(table.GetInstanceName(2), "");
    EXPECT_EQ(table.GetProductName(2), "fallback mouse");
    // Unknown indexes answer nothing.
    for (int32_t index : {-1, 4, 1 << 30}) {
        EXPECT_EQ(table.GetInputType(index), 0u);
        EXPECT_EQ(table.GetSubtype(index), 0u);
        EXPECT_EQ(table.GetProductName(index), "");
        EXPECT_EQ(table.Open(index, nullptr, 1), nullptr);
    }
    EXPECT_EQ(table.GetOpenDevice(4), nullptr);
    // A record of input type 0 opens nothing.
    EXPECT_EQ(table.Open(3, nullptr, 1), nullptr);
    EXPECT_EQ(table.GetOpenDevice(3), nullptr);
    // One Release balances the single Enumerate.
    table.Release();
}

// Enumeration is counted: each Enumerate needs a Release, and only the last Release unloads the
// source and deletes any device still open.
TEST(InputDeviceTable, CountedEnumerationAndRelease) {
    CannedSource source;
    source.canned = {FallbackRecord(kInputTypeKeyboard, 10), FallbackRecord(kInputTypeMouse, 1)};
    InputDeviceTable table(source);
    EXPECT_EQ(table.RunControlPanel(nullptr), 0);  // not loaded
    EXPECT_EQ(table.Enumerate(nullptr), 1);
    EXPECT_EQ(table.Enumerate(nullptr), 1);
    EXPECT_EQ(source.loads, 1);
    EXPECT_EQ(table.RunControlPanel(nullptr), 1);
    // The handle's device is the one the table reports as open, and it remembers its record index.
    CInputDeviceHandle* handle = table.Open(1, nullptr, 1);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->GetDevice(), table.GetOpenDevice(1));
    EXPECT_EQ(handle->GetDevice()->GetTableIndex(), 1u);
    // One object per record: a second open is refused.
    EXPECT_EQ(table.Open(1, nullptr, 1), nullptr);
    // Closing the handle deletes its device object and frees the record for another Open.
    table.Close(handle);
    EXPECT_EQ(source.deletions, 1);
    EXPECT_EQ(table.GetOpenDevice(1), nullptr);

    // Left open: the last release deletes the device object.
    CInputDeviceHandle* leftOpen = table.Open(0, nullptr, 1);
    ASSERT_NE(leftOpen, nullptr);
    // The first of the two Releases leaves the records and the open device in place.
    table.Release();
    EXPECT_EQ(table.GetCount(), 2);
    EXPECT_EQ(source.unloads, 0);
    table.Release();
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_EQ(source.deletions, 2);
    EXPECT_EQ(source.unloads, 1);
    // The handle outlives its device and now has none. The caller still owns the handle and
    // deletes it.
    EXPECT_EQ(leftOpen->GetDevice(), nullptr);
    delete leftOpen;
    table.Release();  // one release too many changes nothing
    EXPECT_EQ(source.unloads, 1);
    // Enumerated again after the last release.
    EXPECT_EQ(table.Enumerate(nullptr), 1);
    EXPECT_EQ(source.loads, 2);
    table.Release();
}

// A load that reports 0 leaves the table empty. The failed call still counts toward the Releases
// needed.
TEST(InputDeviceTable, FailuresLeaveNothingBehind) {
    CannedSource source;
    source.canned = {FallbackRecord(kInputTypeKeyboard, 10)};
    source.loadResult = 0;
    InputDeviceTable table(source);
    EXPECT_EQ(table.Enumerate(nullptr), 0);
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_EQ(table.Enumerate(nullptr), 1);  // counted all the same
    table.Release();
    table.Release();
    EXPECT_EQ(source.unloads, 0);  // the source let go itself

    source.loadResult = 1;
    source.refuseDevices = true;
    // The table enumerates normally, but the source refuses to build device objects.
    ASSERT_EQ(table.Enumerate(nullptr), 1);
    // A device object that cannot be built gives no handle, so that the
    // manager passes over the device.
    EXPECT_EQ(table.Open(0, nullptr, 1), nullptr);
    EXPECT_EQ(table.GetOpenDevice(0), nullptr);
    table.Release();
}

// The shared global table enumerates successfully; on platforms other than Windows it has no
// records.
TEST(InputDeviceTable, HeadlessTableIsEmpty) {
    InputDeviceTable& table = GetInputDeviceTable();
    ASSERT_EQ(table.Enumerate(nullptr), 1);
#ifndef _WIN32
    EXPECT_EQ(table.GetCount(), 0);
#endif
    table.Release();
}
