// The driver table, the process's registry over it and the four drivers'
// portable parts.
#include "render/driver.h"
#include "render/opengl/gl_loader.h"
#include "render/render_api.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Copies the tag's four bytes, in memory order, into a zeroed five-byte buffer, so the fifth byte
// ends the text; `EXPECT_EQ` then compares the result with strings such as "DX3D".
std::string TagText(uint32_t tag) {
    char text[5] = {};
    std::memcpy(text, &tag, 4);
    return text;
}

// Installed as `LAPI_Surface_Win32::modeSource` around `registry.Create(3)`. It reports each mode
// through `add`, passing `context` back unchanged. 640 x 480 at 16 BPP comes twice, so `ModeTexts`
// expecting three entries shows that duplicates are dropped.
void ScriptedModes(void (*add)(int32_t, int32_t, int32_t, void*), void* context) {
    add(640, 480, 8, context);
    add(640, 480, 16, context);
    add(640, 480, 16, context);  // reported twice, listed once
    add(1024, 768, 32, context);
}

// Walks the mode list of the first device's first driver in link order. It assumes both
// `firstDevice` and `firstDriver` are set; the caller asserts only `firstDevice`.
std::vector<std::string> ModeTexts(const LAPICLBK& driver) {
    std::vector<std::string> out;
    for (const LModeRecord* m = driver.firstDevice->firstDriver->firstMode; m; m = m->next) out.push_back(m->text);
    return out;
}

}  // namespace

TEST(DriverTable, FourRecordsInOrder) {
    const char* tags[] = {"DX3D", "DX30", "GL11", "SW32"};
    const char* names[] = {"Direct3D 6.x", "DirectDraw 3", "OpenGL 1.1", "DIB"};
    for (int i = 0; i < kDriverKindCount; ++i) {
        EXPECT_EQ(TagText(kDriverTable[i].tag), tags[i]);
        EXPECT_STREQ(kDriverTable[i].name, names[i]);
        // Each driver reports its table entry.
        const LDriverKind& kind = kDriverTable[i];
        auto* driver = static_cast<LAPICLBK*>(kind.create());
        ASSERT_NE(driver, nullptr);
        EXPECT_EQ(driver->GetId(), kind.tag);
        EXPECT_STREQ(driver->GetDisplayNameText(), kind.name);
        // `enumerated` is already 1 straight after `create()`, with no call made in between.
        EXPECT_EQ(driver->enumerated, 1);
        // Direct3D and OpenGL draw material batches.
        EXPECT_EQ(driver->IsHardware(), i == 0 || i == 2 ? 1 : 0);
        // The engine asks through its own interface when it chooses the
        // batched drawing of material caches.
        const LDriverLink& link = *driver;
        // The same answer must come through the `LDriverLink` base reference, not only through
        // `LAPICLBK`.
        EXPECT_EQ(link.IsHardware(), i == 0 || i == 2 ? 1 : 0) << tags[i];
        // Only the first two entries, "DX3D" and "DX30", can wait for the vertical blank.
        EXPECT_EQ(driver->CanWaitVerticalBlank(), i <= 1 ? 1 : 0);
        EXPECT_EQ(driver->WaitVerticalBlank(), 0);  // the switch is off
        driver->Release();
    }
}

TEST(DriverTable, RegistryQueryAndCreate) {
    // `RenderAPIRegistry()` returns one object for the process; the next line checks that two
    // calls give the same address.
    L3DRenderAPIRegistry& registry = RenderAPIRegistry();
    EXPECT_EQ(&registry, &RenderAPIRegistry());
    // `Query` takes a table index. Index 3 ("SW32") is offered; 4 lies past the four entries and
    // -1 before them, so both give 0.
    EXPECT_EQ(registry.Query(3), 1);
    EXPECT_EQ(registry.Query(4), 0);
    EXPECT_EQ(registry.Query(-1), 0);
    // "GL11" is offered when both OpenGL libraries load.
    EXPECT_EQ(registry.Query(2), 1);
    // A loader that returns null for every library makes `Query(2)` report 0. The defaults are put
    // back on the next lines so later tests see real loading.
    glLibrarySystem.load = [](const char*) -> void* { return nullptr; };
    EXPECT_EQ(registry.Query(2), 0);
    glLibrarySystem = kDefaultGLLibrarySystem;

    // The saved source is restored before the `ASSERT_NE` below. An early return from a failing
    // assert therefore cannot leave the scripted source installed for other tests.
    const auto saved = LAPI_Surface_Win32::modeSource;
    LAPI_Surface_Win32::modeSource = &ScriptedModes;
    LDriverLink* made = registry.Create(3);
    LAPI_Surface_Win32::modeSource = saved;
    ASSERT_NE(made, nullptr);
    // The registry tracks each driver it creates in `GetLiveDrivers()` until `Destroy` removes it,
    // which the last check confirms.
    EXPECT_NE(registry.GetLiveDrivers().FindNode(made), nullptr);
    auto* driver = static_cast<LAPICLBK*>(made);
    ASSERT_NE(driver->firstDevice, nullptr);
    EXPECT_STREQ(driver->firstDevice->name, "Default");
    EXPECT_STREQ(driver->firstDevice->firstDriver->name, "Default");
    EXPECT_EQ(driver->firstDevice->firstDriver->windowed, 1);
    // Each mode text starts with a space, for example " 1024 x 768 ( 32 BPP )".
    EXPECT_EQ(ModeTexts(*driver),
              (std::vector<std::string>{" 640 x 480 ( 8 BPP )", " 640 x 480 ( 16 BPP )", " 1024 x 768 ( 32 BPP )"}));
    char name[64];
    driver->GetDisplayName(name, sizeof name);
    EXPECT_STREQ(name, "DIB");
    registry.Destroy(made);
    EXPECT_EQ(registry.GetLiveDrivers().FindNode(made), nullptr);
}
