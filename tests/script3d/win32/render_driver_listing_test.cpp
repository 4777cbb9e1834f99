// The interpreter's four render driver lists on the real system (under Wine
// on Xvfb): each is printed with its devices, displays and modes as a
// script would list them. The software renderer's list ("DIB") is always
// there and shows the screen's size; every back end whose probe answers
// lists at least one device.
#include "graphics2d/surface_registry.h"
#include "runtime/interp/interpretor.h"
#include "script3d/render_choice.h"
#include "script3d/render_driver_list.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

bool ListsSize(CRenderDriverList& list, int32_t width, int32_t height) {
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        const CRenderDeviceRecord* device = list.GetAt(i);
        for (int32_t k = 0; k < device->displayCount; ++k)
            for (int32_t m = 0; m < device->displays[k].modeCount; ++m)
                if (device->displays[k].modes[m].width == width && device->displays[k].modes[m].height == height)
                    return true;
    }
    return false;
}

void Print(int32_t id, CRenderDriverList& list) {
    std::printf("list %d \"%s\" available %d, %d devices\n", int(id), list.GetName(), int(list.IsAvailable()),
                int(list.GetCount()));
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        const CRenderDeviceRecord* device = list.GetAt(i);
        std::printf("  device \"%s\"\n", device->name);
        for (int32_t k = 0; k < device->displayCount; ++k) {
            const CRenderDisplayRecord& display = device->displays[k];
            std::string modes;
            for (int32_t m = 0; m < display.modeCount && m < 6; ++m)
                modes += " " + std::to_string(display.modes[m].width) + "x" +
                         std::to_string(display.modes[m].height) + "x" + std::to_string(display.modes[m].depth);
            std::printf("    display \"%s\" word %u, %d modes:%s%s\n", display.name, unsigned(display.word),
                        int(display.modeCount), modes.c_str(), display.modeCount > 6 ? " ..." : "");
        }
    }
}

}  // namespace

TEST(RenderDriverListsOnTheSystem, TheFourListsWithTheirDevicesAndModes) {
    RegisterSurfaceClient();
    {
        CInterpretor in;
        ASSERT_EQ(in.Load(nullptr, nullptr), 1);
        CRenderChoice* choice = RenderChoiceOf(&in);
        ASSERT_NE(choice, nullptr);
        for (int32_t id = 0; id < CRenderChoice::kListCount; ++id) {
            CRenderDriverList& list = choice->lists[id];
            Print(id, list);
            if (list.IsAvailable()) {
                EXPECT_GE(list.GetCount(), 1) << id;
            }
            EXPECT_EQ(list.GetUseCount(), 0) << id;  // listing keeps no back end alive
        }
        CRenderDriverList& software = choice->lists[3];
        EXPECT_STREQ(software.GetName(), "DIB");
        EXPECT_TRUE(ListsSize(software, 1024, 768));
        const CRenderDeviceRecord* first = GetDefaultRenderDriver(&in);
        ASSERT_NE(first, nullptr);
        EXPECT_STREQ(first->name, "Default");
        in.Unload();
    }
    UnregisterSurfaceClient();
    std::fflush(stdout);
}
