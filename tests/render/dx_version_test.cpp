// The DirectX version probe over scripted system calls: every step's
// failure, the cache, and that every library loaded is freed and every
// object made is released.
#include "render/dx_version.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A machine: its platform and the step at which its DirectX fails.
class FakeDirectX : public LDirectXCalls {
public:
    // Each flag names a step at which the probe can fail. The defaults, platform 2 and major 5
    // with every step succeeding, are the "all there" case that yields 0x600.
    bool versionOk = true;
    uint32_t platformId = 2, major = 5;
    bool hasDDraw = true, hasCreateEntry = true, createOk = true, hasDD2 = true;
    bool hasDInput = true, hasDInputEntry = true, coopOk = true, surfaceOk = true, hasS3 = true, hasS4 = true;

    // Counts the calls, so a test can tell a cached answer (the count stays put) from a fresh
    // probe.
    bool GetVersion(uint32_t* id, uint32_t* m) override {
        ++versionQueries;
        *id = platformId;
        *m = major;
        return versionOk;
    }
    // Records every name asked for. A missing library returns null without raising
    // `openLibraries`, so the counter counts only successful loads and must fall back to 0 through
    // `CloseLibrary`.
    void* OpenLibrary(const char* name) override {
        const std::string n = name;
        loads.push_back(n);
        if ((n == "DDRAW.DLL" && !hasDDraw) || (n == "DINPUT.DLL" && !hasDInput)) return nullptr;
        ++openLibraries;
        // Any name other than "DDRAW.DLL" gets the DirectInput handle.
        return n == "DDRAW.DLL" ? &ddraw : &dinput;
    }
    // The entry name is ignored; the handle alone decides which flag answers.
    bool HasEntry(void* library, const char*) override {
        return library == &ddraw ? hasCreateEntry : hasDInputEntry;
    }
    void CloseLibrary(void*) override { --openLibraries; }
    // Each created object raises `liveObjects` and `Release` lowers it, so a probe that leaks an
    // object on any path leaves a nonzero count.
    void* CreateDirectDraw(void*) override {
        if (!createOk) return nullptr;
        ++liveObjects;
        return &object;
    }
    bool HasDirectDraw2(void*) override { return hasDD2; }
    bool SetCooperativeLevelNormal(void*) override { return coopOk; }
    void* CreatePrimarySurface(void*) override {
        if (!surfaceOk) return nullptr;
        ++liveObjects;
        return &surface;
    }
    bool HasSurface3(void*) override { return hasS3; }
    bool HasSurface4(void*) override { return hasS4; }
    void Release(void*) override { --liveObjects; }
    void DebugLine(const char* text) override { lines.push_back(text); }

    int versionQueries = 0, openLibraries = 0, liveObjects = 0;
    std::vector<std::string> loads, lines;

private:
    // Only the addresses of these members are used, as distinct handles; their values are never
    // read.
    int ddraw = 0, dinput = 0, object = 0, surface = 0;
};

struct ProbedVersion {
    uint32_t version, platform;
};

// Filling both outputs with 0xDEAD makes a path that leaves either unwritten fail its case,
// because every case expects specific values.
ProbedVersion Probe(FakeDirectX& fake, LDirectXCache& cache) {
    ProbedVersion r{0xDEAD, 0xDEAD};
    ProbeDirectXVersion(fake, cache, &r.version, &r.platform);
    return r;
}

}  // namespace

// In the DDraw failure cases the probe returns 0 but the cache holds -1 as the version. The cases
// trace the steps in order: no DDraw2 interface gives 0x100, a missing DInput or its entry gives
// 0x200, no surface 3 gives 0x300, and no surface 4 gives 0x500.
TEST(DirectXVersion, EachStepsFailureAndWhatItCaches) {
    struct Case {
        const char* name;
        void (*setUp)(FakeDirectX&);
        uint32_t version, platform;
        int32_t cachedVersion, cachedPlatform;
        const char* line;
    };
    const Case cases[] = {
        {"all there", [](FakeDirectX&) {}, 0x600, 2, 0x600, 2, nullptr},
        {"9x all there", [](FakeDirectX& f) { f.platformId = 1; }, 0x600, 1, 0x600, 1, nullptr},
        {"no surface 4", [](FakeDirectX& f) { f.hasS4 = false; }, 0x500, 2, 0x500, 2, nullptr},
        {"no surface 3", [](FakeDirectX& f) { f.hasS3 = false; }, 0x300, 2, 0x300, 2, nullptr},
        {"no primary", [](FakeDirectX& f) { f.surfaceOk = false; }, 0, 2, 0, 2, "Couldn't CreateSurface\r\n"},
        {"no coop level", [](FakeDirectX& f) { f.coopOk = false; }, 0, 2, 0, 2, "Couldn't Set coop level\r\n"},
        {"no dinput entry", [](FakeDirectX& f) { f.hasDInputEntry = false; }, 0x200, 2, 0x200, 2,
         "Couldn't GetProcAddress DInputCreate\r\n"},
        {"no dinput", [](FakeDirectX& f) { f.hasDInput = false; }, 0x200, 2, 0x200, 2,
         "Couldn't LoadLibrary DInput\r\n"},
        {"no ddraw2", [](FakeDirectX& f) { f.hasDD2 = false; }, 0x100, 2, 0x100, 2, "Couldn't QI DDraw2\r\n"},
        {"create fails", [](FakeDirectX& f) { f.createOk = false; }, 0, 0, -1, 2, "Couldn't create DDraw\r\n"},
        {"no create entry", [](FakeDirectX& f) { f.hasCreateEntry = false; }, 0, 0, -1, 2,
         "Couldn't LoadLibrary DDraw\r\n"},
        {"no ddraw on 9x", [](FakeDirectX& f) { f.platformId = 1, f.hasDDraw = false; }, 0, 0, -1, 1, nullptr},
        {"no version", [](FakeDirectX& f) { f.versionOk = false; }, 0, 0, -1, -1, nullptr},
        {"NT 3", [](FakeDirectX& f) { f.major = 3; }, 0, 2, -1, 2, nullptr},
        {"NT 4", [](FakeDirectX& f) { f.major = 4; }, 0x300, 2, 0x300, 2, nullptr},
        {"NT 4 no dinput", [](FakeDirectX& f) { f.major = 4, f.hasDInput = false; }, 0x200, 2, 0x200, 2,
         "Couldn't LoadLibrary DInput\r\n"},
        {"NT 4 no dinput entry", [](FakeDirectX& f) { f.major = 4, f.hasDInputEntry = false; }, 0x200, 2, 0x200, 2,
         "Couldn't GetProcAddress DInputCreate\r\n"},
    };
    // Each case gets a fresh fake and a fresh cache, so no cached answer carries over between
    // cases.
    for (const Case& c : cases) {
        FakeDirectX fake;
        c.setUp(fake);
        LDirectXCache cache;
        const ProbedVersion r = Probe(fake, cache);
        EXPECT_EQ(r.version, c.version) << c.name;
        EXPECT_EQ(r.platform, c.platform) << c.name;
        EXPECT_EQ(cache.version, c.cachedVersion) << c.name;
        EXPECT_EQ(cache.platform, c.cachedPlatform) << c.name;
        // At most one debug line is written per case, and only on the failures that expect one.
        EXPECT_EQ(fake.lines, c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{}) << c.name;
        // Every loaded library must be closed and every object released, on failing paths as well
        // as on success.
        EXPECT_EQ(fake.openLibraries, 0) << c.name;
        EXPECT_EQ(fake.liveObjects, 0) << c.name;
        // On platform 2 with major version 4, the probe never loads "DDRAW.DLL"; those cases reach
        // 0x300 or 0x200 without it.
        if (fake.platformId == 2 && fake.major == 4) {
            for (const std::string& name : fake.loads)
                EXPECT_NE(name, "DDRAW.DLL") << c.name;
        }
    }
}

// The first probe returns 0. Allowing the cooperative level afterwards changes nothing, and
// `versionQueries` stays 1: the second answer came from the cache.
TEST(DirectXVersion, LaterCallsAgreeWithTheFirst) {
    // A refused cooperative level: 0 now and from the cache afterwards.
    FakeDirectX refused;
    refused.coopOk = false;
    LDirectXCache cache;
    EXPECT_EQ(Probe(refused, cache).version, 0u);
    refused.coopOk = true;
    EXPECT_EQ(Probe(refused, cache).version, 0u);
    EXPECT_EQ(refused.versionQueries, 1);

    FakeDirectX full;
    LDirectXCache fullCache;
    Probe(full, fullCache);
    const ProbedVersion again = Probe(full, fullCache);
    EXPECT_EQ(again.version, 0x600u);
    EXPECT_EQ(again.platform, 2u);
    EXPECT_EQ(full.versionQueries, 1);
}

// Here the cache keeps -1 as its version, so each of the three calls queries again, as
// `versionQueries` of 3 shows. Once DDraw is present, the next call returns 0x600.
TEST(DirectXVersion, WithoutDDrawThe9xFamilyProbesAgainEachCall) {
    FakeDirectX fake;
    fake.platformId = 1;
    fake.hasDDraw = false;
    LDirectXCache cache;
    for (int i = 0; i < 3; ++i) {
        const ProbedVersion r = Probe(fake, cache);
        EXPECT_EQ(r.version, 0u);
        EXPECT_EQ(r.platform, 0u);
    }
    EXPECT_EQ(fake.versionQueries, 3);
    fake.hasDDraw = true;  // installed since: the next call finds it
    EXPECT_EQ(Probe(fake, cache).version, 0x600u);
}
