// The Display members over the render driver lists, read through a stand-in
// of the reader the 3D module installs: the interface constants, the default
// arguments, the selection, and the bad-input rows (108, 88, 7, and 11 with
// no reader installed).
#include "runtime/classes/display_render_lists.h"
#include "scriptsys/ci_display_members.h"
#include "tests/support/script_call_harness.h"

#include <string>
#include <tuple>
#include <vector>

namespace {

// These are the four interface values a script sees. The tests expect kDirect3D, kOpenGL and
// kSoftware to reach the reader as kinds 0, 2 and 3.
constexpr uint32_t kSoftware = 0x89AF0000u, kDirectDraw = 0x89AF0001u, kDirect3D = 0x89AF0002u,
                   kOpenGL = 0x89AF0003u;

// Kind 0 (Direct3D) has two devices; device 1 has one driver with two modes.
// Every other kind has none. Names carry their place.
class StandInLists : public IDisplayRenderLists {
public:
    int32_t CurrentKind(CInterpretor*) override { return current; }
    void Select(CInterpretor*, int32_t kind, int32_t device, int32_t mode) override {
        selected.emplace_back(kind, device, mode);
    }
    // Returns 5 rather than 1, so the tests show that the member reduces any non-zero answer to 1.
    int32_t IsAvailable(CInterpretor*, int32_t kind) override { return kind == 0 || kind == 3 ? 5 : 0; }
    const char* Name(CInterpretor*, int32_t kind) override { return kind == 0 ? "D3D" : kind == 2 ? "GL" : "other"; }
    int32_t DeviceCount(CInterpretor*, int32_t kind) override { return kind == 0 ? 2 : 0; }
    const char* DeviceName(CInterpretor*, int32_t, int32_t device) override { return device == 0 ? "dev0" : "dev1"; }
    // The device index doubles as the driver count: device 0 has no driver and device 1 has one.
    int32_t DriverCount(CInterpretor*, int32_t, int32_t device) override { return device; }
    const char* DriverName(CInterpretor*, int32_t, int32_t, int32_t) override { return "drv"; }
    int32_t IsWindowed(CInterpretor*, int32_t, int32_t, int32_t) override { return 1; }
    int32_t ModeCount(CInterpretor*, int32_t, int32_t, int32_t) override { return 2; }
    // Mode 0 is 640x480 at 16 bits, and every other mode is 800x600 at 32.
    CDisplayMode Mode(CInterpretor*, int32_t, int32_t, int32_t, int32_t mode) override {
        return mode == 0 ? CDisplayMode{640, 480, 16} : CDisplayMode{800, 600, 32};
    }
    int32_t CurrentDevice(CInterpretor*) override { return 1; }
    int32_t CurrentMode(CInterpretor*) override { return 7; }

    // current is the kind that CurrentKind reports; tests change it to make another interface
    // current.
    int32_t current = 0;
    // Every Select call is kept here as (kind, device, mode), in the order the calls were made.
    std::vector<std::tuple<int32_t, int32_t, int32_t>> selected;
};

class DisplayListsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        SetDisplayRenderLists(&m_lists);
    }
    void TearDown() override {
        SetDisplayRenderLists(nullptr);
        ScriptCallTest::TearDown();
    }
    CIBaseClassImpl* Display() { return m_interp.GetGlobalObject(CInterpretor::kGlobalDisplay); }
    int32_t IntOf(int32_t member, std::initializer_list<CallArg> args = {}) {
        return Call(Display(), member, args)->GetInt();
    }
    std::string TextOf(int32_t member, std::initializer_list<CallArg> args = {}) {
        return Text(Call(Display(), member, args));
    }
    StandInLists m_lists;
};

TEST_F(DisplayListsTest, MembersReadTheListsOfTheInterfaceAndIndexesGiven) {
    EXPECT_EQ(uint32_t(IntOf(kDisplayGetDisplayInterface)), kDirect3D);
    m_lists.current = 3;
    // Kind 3 reported as current comes back as kSoftware.
    EXPECT_EQ(uint32_t(IntOf(kDisplayGetDisplayInterface)), kSoftware);
    m_lists.current = 0;

    // kDirect3D is kind 0, whose IsAvailable answer of 5 becomes 1. kOpenGL is kind 2, which
    // answers 0.
    EXPECT_EQ(IntOf(kDisplayIsDisplayInterfaceAvailable, {kDirect3D}), 1);
    EXPECT_EQ(IntOf(kDisplayIsDisplayInterfaceAvailable, {kOpenGL}), 0);
    // A literal above 0x7FFFFFFF arrives as a double.
    EXPECT_EQ(IntOf(kDisplayIsDisplayInterfaceAvailable, {double(kSoftware)}), 1);
    // With no argument, the current kind 0 is the one named.
    EXPECT_EQ(TextOf(kDisplayGetDisplayInterfaceName), "D3D");
    EXPECT_EQ(TextOf(kDisplayGetDisplayInterfaceName, {kOpenGL}), "GL");
    EXPECT_EQ(IntOf(kDisplayGetDisplayDeviceCount), 2);
    EXPECT_EQ(IntOf(kDisplayGetDisplayDeviceCount, {kDirectDraw}), 0);
    // Kind and device both default, to the current kind and device 0.
    EXPECT_EQ(TextOf(kDisplayGetDisplayDeviceName), "dev0");
    EXPECT_EQ(TextOf(kDisplayGetDisplayDeviceName, {CallArg::Omitted(), 1}), "dev1");
    // Device 1 has one driver, because DriverCount returns the device index.
    EXPECT_EQ(IntOf(kDisplayGetDisplayDriverCount, {kDirect3D, 1}), 1);
    EXPECT_EQ(TextOf(kDisplayGetDisplayDriverName, {kDirect3D, 1, 0}), "drv");
    EXPECT_EQ(IntOf(kDisplayIsWindowedModeSupported, {kDirect3D, 1}), 1);
    EXPECT_EQ(IntOf(kDisplayGetScreenModeCount, {kDirect3D, 1, 0}), 2);
    // Mode 1 of driver 0 on device 1 is 800x600.
    EXPECT_EQ(IntOf(kDisplayGetScreenModeWidth, {kDirect3D, 1, 0, 1}), 800);
    EXPECT_EQ(IntOf(kDisplayGetScreenModeHeight, {kDirect3D, 1, 0, 1}), 600);
    // Driver and mode default to 0, giving the 16 bits of mode 0.
    EXPECT_EQ(IntOf(kDisplayGetScreenModeDepth, {kDirect3D, 1}), 16);
    EXPECT_EQ(IntOf(kDisplayGetDisplayDevice), 1);
    EXPECT_EQ(IntOf(kDisplayGetDisplayDriver), 7);

    Call(Display(), kDisplaySetDisplayInterface, {kOpenGL});
    Call(Display(), kDisplaySetDisplayInterface, {kDirect3D, 1, 2});
    ASSERT_EQ(m_lists.selected.size(), 2u);
    // An omitted device and mode reach Select as -1.
    EXPECT_EQ(m_lists.selected[0], std::make_tuple(2, -1, -1));
    EXPECT_EQ(m_lists.selected[1], std::make_tuple(0, 1, 2));
}

TEST_F(DisplayListsTest, BadInterfacesAndIndexesRaiseTheirErrors) {
    CIBaseClassImpl* d = Display();
    // 5 is not one of the interface values and 0x89AF0004 lies just past kOpenGL. Both of these,
    // and a missing argument, give 108.
    EXPECT_EQ(ErrorOf(d, kDisplayIsDisplayInterfaceAvailable, {5}), 108);
    EXPECT_EQ(ErrorOf(d, kDisplayIsDisplayInterfaceAvailable, {0x89AF0004u}), 108);
    EXPECT_EQ(ErrorOf(d, kDisplayIsDisplayInterfaceAvailable), 108);
    EXPECT_EQ(ErrorOf(d, kDisplaySetDisplayInterface, {"DIRECT3D"}), 108);
    EXPECT_EQ(ErrorOf(d, kDisplayGetDisplayDeviceCount, {-1}), 108);
    // Kind 0 has two devices, so indexes 2 and -1 are both out of range.
    EXPECT_EQ(ErrorOf(d, kDisplayGetDisplayDeviceName, {kDirect3D, 2}), 88);
    EXPECT_EQ(ErrorOf(d, kDisplayGetDisplayDeviceName, {kDirect3D, -1}), 88);
    EXPECT_EQ(ErrorOf(d, kDisplayGetDisplayDeviceName, {kOpenGL}), 88);  // no device at all
    // Device 0 has no drivers, so the default driver 0 is out of range.
    EXPECT_EQ(ErrorOf(d, kDisplayGetDisplayDriverName, {kDirect3D, 0}), 88);
    // Device 1 has one driver, so index 1 is past it.
    EXPECT_EQ(ErrorOf(d, kDisplayGetDisplayDriverName, {kDirect3D, 1, 1}), 88);
    // ModeCount is 2, so mode 2 is past the end.
    EXPECT_EQ(ErrorOf(d, kDisplayGetScreenModeWidth, {kDirect3D, 1, 0, 2}), 88);
    // None of the failing calls reached Select.
    EXPECT_TRUE(m_lists.selected.empty());

    m_lists.current = 9;  // a kind the Display class does not know
    EXPECT_EQ(ErrorOf(Display(), kDisplayGetDisplayInterface), 7);

    SetDisplayRenderLists(nullptr);
    // With the reader removed, even a call that relies on all the defaults fails, with 11.
    EXPECT_EQ(ErrorOf(Display(), kDisplayGetDisplayDeviceCount), 11);
}

}  // namespace
