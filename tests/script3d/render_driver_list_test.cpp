// The render driver lists over a registry of fake back ends: the use count,
// one enumeration per entry with the copies in list order, dropped devices
// under allocation faults, absent back ends; and the interpreter's render
// selection with its fallbacks and the camera render list's refusal.
#include "engine3d/engine_globals.h"
#include "render/driver.h"
#include "runtime/base/alloc_fault_injection.h"
#include "runtime/base/ci_error.h"
#include "runtime/interp/interpretor.h"
#include "runtime/classes/display_render_lists.h"
#include "script3d/render_choice.h"
#include "script3d/render_driver_list.h"

#include "tests/support/software_rendering.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// What the fake back ends list and how often they were made.
struct FakeBackEnds {
    bool available[4] = {true, true, true, true};
    bool creatable[4] = {true, true, true, true};
    int created[4] = {};
    int live = 0;
    std::string name = "Fake";
    int devices = 2;
    // Allocation attempts made to fail once the name has been read.
    int failuresAtCopy = 0;
};
FakeBackEnds g_fake;

// Device d: "Device d" with displays "Display d.0" (windowed) and "Display
// d.1", display k holding k + 1 modes (depth 8 * (m + 1), width 100 * d + m,
// height 10 * k + m).
class FakeBackEnd : public LAPICLBK {
public:
    FakeBackEnd() { ++g_fake.live; }
    ~FakeBackEnd() override {
        DeleteAllDevices();
        --g_fake.live;
    }
    const char* GetDisplayNameText() override { return g_fake.name.c_str(); }
    void GetDisplayName(char* text, int32_t size) override {
        LAPICLBK::GetDisplayName(text, size);
        tw::testing::SetAllocFailures(g_fake.failuresAtCopy);
    }
    void Enumerate() override {
        for (int d = 0; d < g_fake.devices; ++d) {
            LDeviceRecord* device = AddDevice(("Device " + std::to_string(d)).c_str(), nullptr);
            for (int k = 0; k < 2; ++k) {
                LDriverRecord* record =
                    AddDriver(device, ("Display " + std::to_string(d) + "." + std::to_string(k)).c_str(), k == 0,
                              nullptr);
                for (int m = 0; m <= k; ++m) AddMode(record, {100 * d + m, 10 * k + m}, 8 * (m + 1), nullptr);
            }
        }
    }
};

template <int Id>
LDriverLink* CreateFake() {
    ++g_fake.created[Id];
    if (!g_fake.creatable[Id])
        return nullptr;
    auto* driver = new FakeBackEnd();
    driver->EnsureEnumerated();
    return driver;
}
template <int Id>
int32_t ProbeFake() {
    return g_fake.available[Id] ? 1 : 0;
}

const LDriverKind kFakeKinds[4] = {
    {0x31, &CreateFake<0>, &ProbeFake<0>, "zero"},
    {0x32, &CreateFake<1>, &ProbeFake<1>, "one"},
    {0x33, &CreateFake<2>, &ProbeFake<2>, "two"},
    {0x34, &CreateFake<3>, &ProbeFake<3>, "three"},
};

class RenderDriverListTest : public ::testing::Test {
protected:
    void SetUp() override { g_fake = FakeBackEnds(); }
    void TearDown() override { tw::testing::SetAllocFailures(0); }
    L3DRenderAPIRegistry m_registry{kFakeKinds, 4};
};

std::string Describe(CRenderDriverList& list) {
    std::string text = std::string(list.GetName()) + ":";
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        const CRenderDeviceRecord* device = list.GetAt(i);
        text += " [" + std::string(device->name);
        for (int32_t k = 0; k < device->displayCount; ++k) {
            const CRenderDisplayRecord& display = device->displays[k];
            text += " (" + std::string(display.name) + " " + std::to_string(display.word);
            for (int32_t m = 0; m < display.modeCount; ++m)
                text += " " + std::to_string(display.modes[m].width) + "x" + std::to_string(display.modes[m].height) +
                        "x" + std::to_string(display.modes[m].depth);
            text += ")";
        }
        text += "]";
    }
    return text;
}

}  // namespace

TEST_F(RenderDriverListTest, AcquireCountsUsesAndTheLastReleaseDestroys) {
    CRenderDriverList list(&m_registry);
    list.Set(CRenderDriverList::kRegistered, 2);
    EXPECT_EQ(list.IsActive(), 0);
    LDriverLink* first = list.Acquire(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(list.Acquire(1), first);  // the held object, not a second one
    EXPECT_EQ(g_fake.created[2], 1);
    EXPECT_EQ(list.IsActive(), 1);
    EXPECT_FALSE(list.IsEnumerated());  // keep: no enumeration
    list.Release();
    EXPECT_EQ(g_fake.live, 1);
    EXPECT_EQ(list.GetBackEnd(), first);
    list.Release();
    EXPECT_EQ(g_fake.live, 0);
    EXPECT_EQ(list.GetBackEnd(), nullptr);
    EXPECT_EQ(list.IsActive(), 0);
    list.Release();  // nothing more to give back
    EXPECT_EQ(list.GetUseCount(), 0);

    // An entry still holding its object gives it back when it goes.
    {
        CRenderDriverList held(&m_registry);
        held.Set(CRenderDriverList::kRegistered, 1);
        ASSERT_NE(held.Acquire(0), nullptr);
        EXPECT_EQ(g_fake.live, 1);
    }
    EXPECT_EQ(g_fake.live, 0);
}

TEST_F(RenderDriverListTest, EnumeratesOnceCopyingDevicesDisplaysAndModesInOrder) {
    CRenderDriverList list(&m_registry);
    list.Set(CRenderDriverList::kRegistered, 0);
    const std::string expected =
        "Fake: [Device 0 (Display 0.0 1 0x0x8) (Display 0.1 0 0x10x8 1x11x16)]"
        " [Device 1 (Display 1.0 1 100x0x8) (Display 1.1 0 100x10x8 101x11x16)]";
    EXPECT_EQ(Describe(list), expected);
    EXPECT_TRUE(list.IsEnumerated());
    // The object made for the copy is given back at once.
    EXPECT_EQ(g_fake.live, 0);
    EXPECT_EQ(list.GetUseCount(), 0);
    g_fake.name = "Other";
    EXPECT_EQ(Describe(list), expected);  // the copy stays: enumerated once
    EXPECT_EQ(g_fake.created[0], 1);

    EXPECT_EQ(list.GetAt(-1), nullptr);
    EXPECT_EQ(list.GetAt(2), nullptr);
    EXPECT_NE(list.GetAt(1), nullptr);
}

TEST_F(RenderDriverListTest, AbsentBackEndsAndEntriesWithoutOne) {
    g_fake.available[1] = false;
    g_fake.creatable[2] = false;
    for (int32_t id : {1, 2}) {
        CRenderDriverList list(&m_registry);
        list.Set(CRenderDriverList::kRegistered, id);
        EXPECT_EQ(list.IsAvailable(), id == 1 ? 0 : 1) << id;
        EXPECT_EQ(list.Acquire(0), nullptr) << id;
        EXPECT_EQ(list.GetUseCount(), 0) << id;  // nothing to release was counted
        EXPECT_STREQ(list.GetName(), "") << id;
        EXPECT_EQ(list.GetCount(), 0) << id;
    }
    EXPECT_EQ(g_fake.created[1], 0);  // never made when its probe says no

    // As constructed: kind 0, no back-end object, always available and active.
    CRenderDriverList software(&m_registry);
    EXPECT_EQ(software.IsAvailable(), 1);
    EXPECT_EQ(software.IsActive(), 1);
    EXPECT_EQ(software.Acquire(0), nullptr);
    EXPECT_STREQ(software.GetName(), "");
    EXPECT_EQ(software.GetCount(), 0);
    EXPECT_TRUE(software.IsEnumerated());
    CRenderDriverList unset(&m_registry);
    unset.Set(CRenderDriverList::kRegistered, -1);
    EXPECT_EQ(unset.Acquire(0), nullptr);
    EXPECT_EQ(g_fake.created[3], 0);
}

TEST_F(RenderDriverListTest, ALongBackEndNameIsCutNeverOverrun) {
    g_fake.name = std::string(400, 'n');
    CRenderDriverList list(&m_registry);
    list.Set(CRenderDriverList::kRegistered, 3);
    EXPECT_EQ(std::strlen(list.GetName()), size_t(CRenderDriverList::kNameBufferSize - 1));
}

// Failures armed as the copy starts: each allocation takes two attempts to
// fail (one retry), so 2 + 2k failures lose the name and the first k
// devices, each at its first allocation; the devices after them are copied
// whole. An odd count lets the last failed attempt's retry succeed.
TEST_F(RenderDriverListTest, ADeviceWhoseCopyFailsIsDroppedAndTheRestKept) {
    g_fake.devices = 3;
    struct Case {
        int failures;
        const char* name;
        int devices;
        const char* firstDevice;
    };
    const Case cases[] = {
        {0, "Fake", 3, "Device 0"}, {1, "Fake", 3, "Device 0"}, {2, "", 3, "Device 0"},
        {4, "", 2, "Device 1"},     {6, "", 1, "Device 2"},     {8, "", 0, nullptr},
        {1000, "", 0, nullptr},
    };
    for (const Case& c : cases) {
        g_fake.failuresAtCopy = c.failures;
        CRenderDriverList list(&m_registry);
        list.Set(CRenderDriverList::kRegistered, 1);
        EXPECT_STREQ(list.GetName(), c.name) << c.failures;
        tw::testing::SetAllocFailures(0);
        ASSERT_EQ(list.GetCount(), c.devices) << c.failures;
        if (c.firstDevice != nullptr) {
            EXPECT_STREQ(list.GetAt(0)->name, c.firstDevice) << c.failures;
            // A kept device is whole.
            for (int32_t i = 0; i < list.GetCount(); ++i) {
                ASSERT_EQ(list.GetAt(i)->displayCount, 2);
                EXPECT_EQ(list.GetAt(i)->displays[1].modeCount, 2);
            }
        }
    }
    EXPECT_EQ(g_fake.live, 0);
}

// ---- the interpreter's selection ----

class RenderSelectionTest : public RenderDriverListTest {
protected:
    void SetUp() override {
        RenderDriverListTest::SetUp();
        RegisterRenderChoiceService(&SoftwareRendererOnly, &m_registry);
        ASSERT_EQ(m_in.Load(nullptr, nullptr), 1);
    }
    void TearDown() override {
        m_in.Unload();
        ChooseSoftwareRendererByDefault();
        RenderDriverListTest::TearDown();
    }
    int32_t SelectError(int32_t kind, int32_t device, int32_t mode) {
        try {
            SelectRenderApi(&m_in, kind, device, mode);
        } catch (const CIError& e) {
            return e.code;
        }
        return -1;
    }
    CRenderChoice& Choice() { return *RenderChoiceOf(&m_in); }
    CInterpretor m_in;
};

TEST_F(RenderSelectionTest, TheSameKindOnlyStoresTheIndexes) {
    SelectRenderApi(&m_in, 2, 1, 0);
    EXPECT_EQ(Choice().kind, 2);
    EXPECT_EQ(Choice().held, &Choice().lists[2]);
    EXPECT_EQ(g_fake.created[2], 1);
    SelectRenderApi(&m_in, 2, 0, 1);
    EXPECT_EQ(g_fake.created[2], 1);  // nothing released or made again
    EXPECT_EQ(Choice().lists[2].GetUseCount(), 1);
    EXPECT_EQ(GetRenderDeviceIndex(&m_in), 0);
    EXPECT_EQ(GetDisplayModeIndex(&m_in), 1);
    ASSERT_NE(GetSelectedRenderDevice(&m_in), nullptr);
    EXPECT_STREQ(GetSelectedRenderDevice(&m_in)->name, "Device 0");
    ASSERT_EQ(GetSelectedDisplayMode(&m_in), nullptr);  // display 0 of a device has one mode
    SelectRenderApi(&m_in, 2, 1, 0);
    ASSERT_NE(GetSelectedDisplayMode(&m_in), nullptr);
    EXPECT_EQ(GetSelectedDisplayMode(&m_in)->width, 100);

    // Another kind releases the held list (its object goes) and takes its own.
    SelectRenderApi(&m_in, 0, -1, -1);
    EXPECT_EQ(Choice().kind, 0);
    EXPECT_EQ(Choice().lists[2].GetUseCount(), 0);
    EXPECT_EQ(g_fake.live, 1);
    EXPECT_EQ(GetSelectedRenderDevice(&m_in), nullptr);  // index unset
    EXPECT_EQ(GetRenderDeviceIndex(&m_in), 0);
}

TEST_F(RenderSelectionTest, FallsBackToThePreviousKindThenZeroThenTwoThenThree) {
    struct Case {
        bool available[4];
        int32_t previous;  // selected first (-1: none)
        int32_t requested;
        int32_t kind, device;
    };
    const Case cases[] = {
        {{true, false, true, true}, 2, 1, 2, 5},    // the previous kind with its indexes
        {{true, false, true, true}, -1, 1, 0, -1},  // no previous: kind 0
        {{false, false, true, true}, -1, 1, 2, -1}, // then kind 2
        {{false, false, false, true}, -1, 1, 3, -1},
        {{true, false, false, true}, 0, 2, 0, 5},   // previous 0 comes back as the previous kind
        {{false, true, false, true}, -1, 0, 3, -1}, // 1 is never a fallback
    };
    for (const Case& c : cases) {
        m_in.Unload();
        g_fake = FakeBackEnds();
        std::memcpy(g_fake.available, c.available, sizeof c.available);
        ASSERT_EQ(m_in.Load(nullptr, nullptr), 1);
        if (c.previous >= 0) {
            SelectRenderApi(&m_in, c.previous, 5, 5);
            ASSERT_EQ(Choice().kind, c.previous);
        }
        SelectRenderApi(&m_in, c.requested, 1, 1);
        EXPECT_EQ(Choice().kind, c.kind) << c.requested;
        EXPECT_EQ(Choice().deviceIndex, c.device) << c.requested;
        EXPECT_EQ(Choice().held == nullptr, c.kind == 3) << c.requested;
        EXPECT_EQ(g_fake.live, c.kind == 3 ? 0 : 1) << c.requested;
    }
}

TEST_F(RenderSelectionTest, RefusedWith116WhileACameraIsActiveAndRendering) {
    SelectRenderApi(&m_in, 2, 0, 0);
    CRenderCameraWords camera;
    AddRenderCamera(&m_in, &camera);
    const int32_t words[][2] = {{0, 0}, {1, 0}, {0, 1}};
    for (const auto& w : words) {
        camera.active = w[0];
        camera.bound = w[1];
        EXPECT_EQ(SelectError(0, -1, -1), -1);
    }
    camera.active = camera.bound = 1;
    EXPECT_EQ(SelectError(2, 0, 0), 116);
    EXPECT_EQ(Choice().kind, 0);  // unchanged by the refusal
    RemoveRenderCamera(&m_in, &camera);
    EXPECT_EQ(SelectError(2, 0, 0), -1);
    EXPECT_EQ(Choice().kind, 2);
}

TEST_F(RenderSelectionTest, TheDeviceListAndTheDefaultDriverAreTakenOnce) {
    // No selection yet: the kind is chosen (only the software renderer may
    // be), and its list is held.
    CRenderDriverList* list = GetRenderDeviceList(&m_in);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list, &Choice().lists[3]);
    EXPECT_EQ(GetRenderDeviceList(&m_in), list);
    EXPECT_EQ(g_fake.created[3], 1);
    const CRenderDeviceRecord* device = GetDefaultRenderDriver(&m_in);
    ASSERT_NE(device, nullptr);
    EXPECT_STREQ(device->name, "Device 0");
    EXPECT_EQ(GetDefaultRenderDriver(&m_in), device);
    EXPECT_EQ(g_fake.created[3], 1);
}

namespace {

// The reader the Display class gets walks the same lists: device 1's display
// 1 holds modes (100, 10, 8) and (101, 11, 16); selecting goes through the
// render selection.
TEST_F(RenderSelectionTest, TheDisplayReaderWalksTheInterpretersLists) {
    InstallDisplayRenderLists();
    IDisplayRenderLists* lists = GetDisplayRenderLists();
    ASSERT_NE(lists, nullptr);
    g_fake.available[1] = false;
    EXPECT_EQ(lists->IsAvailable(&m_in, 1), 0);
    EXPECT_NE(lists->IsAvailable(&m_in, 2), 0);
    EXPECT_STREQ(lists->Name(&m_in, 2), "Fake");
    EXPECT_EQ(lists->DeviceCount(&m_in, 2), 2);
    EXPECT_STREQ(lists->DeviceName(&m_in, 2, 1), "Device 1");
    EXPECT_EQ(lists->DriverCount(&m_in, 2, 1), 2);
    EXPECT_STREQ(lists->DriverName(&m_in, 2, 1, 1), "Display 1.1");
    EXPECT_EQ(lists->IsWindowed(&m_in, 2, 1, 0), 1);
    EXPECT_EQ(lists->IsWindowed(&m_in, 2, 1, 1), 0);
    EXPECT_EQ(lists->ModeCount(&m_in, 2, 1, 1), 2);
    const CDisplayMode mode = lists->Mode(&m_in, 2, 1, 1, 1);
    EXPECT_EQ(mode.width, 101);
    EXPECT_EQ(mode.height, 11);
    EXPECT_EQ(mode.depth, 16);

    lists->Select(&m_in, 2, 1, 1);
    EXPECT_EQ(lists->CurrentKind(&m_in), 2);
    EXPECT_EQ(lists->CurrentDevice(&m_in), 1);
    EXPECT_EQ(lists->CurrentMode(&m_in), 1);
    SetDisplayRenderLists(nullptr);
}

}  // namespace
