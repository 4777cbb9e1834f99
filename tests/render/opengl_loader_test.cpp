// The OpenGL library loader: its name table, and its count rules over
// stand-in libraries (which record every load, look-up and free); then the
// real libraries of the platform (Wine's opengl32 and glu32 under Wine,
// Mesa's off-screen library natively) give every name.
#include "render/opengl/gl_loader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Stand-in libraries: "OpenGL32.dll" and "GLU32.dll" load as two markers;
// every name resolves except the one named in `missing`.
struct FakeLibraries {
    // Load, Symbol and Free are plain function pointers with no context argument, so they reach
    // the live fixture through this pointer.
    static FakeLibraries* current;
    // Only the addresses of these two bytes matter: Load hands them out as module handles, and
    // Free tells the libraries apart by them.
    char openGL = 0, glu = 0;
    std::string missing;
    bool gluMissing = false;  // GLU32.dll does not load
    std::vector<std::string> loads, frees;
    int lookups = 0;

    FakeLibraries() {
        current = this;
        glLibrarySystem = {&Load, &Symbol, &Free};
    }
    // Unloads as often as needed to bring the count to 0, so a test that stops while loaded leaves
    // nothing for the next; then restores the real hooks.
    ~FakeLibraries() {
        while (OpenGLLoadCount() > 0) UnloadOpenGL();
        glLibrarySystem = kDefaultGLLibrarySystem;
        current = nullptr;
    }
    static void* Load(const char* name) {
        current->loads.push_back(name);
        if (std::strcmp(name, "OpenGL32.dll") == 0) return &current->openGL;
        if (std::strcmp(name, "GLU32.dll") == 0 && !current->gluMissing) return &current->glu;
        return nullptr;
    }
    static void* Symbol(void*, const char* name) {
        ++current->lookups;
        // A name equal to missing gets null; every other name, in either library, gets the
        // non-null address of Load.
        return current->missing == name ? nullptr : reinterpret_cast<void*>(&Load);
    }
    static int32_t Free(void* module) {
        // Any handle other than the OpenGL marker is recorded as GLU32.dll; 1 reports success.
        current->frees.push_back(module == &current->openGL ? "OpenGL32.dll" : "GLU32.dll");
        return 1;
    }
};
FakeLibraries* FakeLibraries::current = nullptr;

using Names = std::vector<std::string>;

TEST(OpenGLLoader, NameTableIsOpenGL11InAsciiOrderThenWglThenEnd) {
    EXPECT_STREQ(kOpenGLNames[0], "glAccum");
    EXPECT_STREQ(kOpenGLNames[kOpenGLFunctionCount - 1], "glViewport");
    // Strictly ascending strcmp order, so no name repeats.
    for (int i = 1; i < kOpenGLFunctionCount; ++i)
        EXPECT_LT(std::strcmp(kOpenGLNames[i - 1], kOpenGLNames[i]), 0) << kOpenGLNames[i];
    const char* wgl[] = {"wglCreateContext", "wglDeleteContext", "wglMakeCurrent", "wglUseFontBitmapsA",
                         "wglShareLists"};
    // The five wgl names follow in this fixed order, which is not sorted.
    for (int i = 0; i < 5; ++i) EXPECT_STREQ(kOpenGLNames[kOpenGLFunctionCount + i], wgl[i]);
    EXPECT_EQ(kOpenGLNames[kOpenGLNameSlots - 1], nullptr);
    EXPECT_STREQ(kGLUNames[0], "gluBuild2DMipmaps");
    EXPECT_EQ(kGLUNames[1], nullptr);
}

TEST(OpenGLLoader, OneLoadIsCountedAndFreedAtTheLastUnload) {
    FakeLibraries fake;
    ASSERT_EQ(LoadOpenGL(), 1);
    EXPECT_EQ(fake.loads, (Names{"OpenGL32.dll", "GLU32.dll"}));
    // One look-up per OpenGL slot except the closing null, plus one for the single GLU name.
    EXPECT_EQ(fake.lookups, kOpenGLNameSlots - 1 + 1);
    EXPECT_EQ(tw_gl::glBegin != nullptr && tw_gl::gluBuild2DMipmaps != nullptr, true);

    // A second load loads nothing; the probe touches nothing while loaded.
    ASSERT_EQ(LoadOpenGL(), 1);
    // While loaded, the probe answers 1 without loading again, and the list of loads stays at two.
    EXPECT_EQ(OpenGLLibrariesPresent(), 1);
    EXPECT_EQ(fake.loads.size(), 2u);
    EXPECT_EQ(OpenGLLoadCount(), 2);

    // An unload above the last only lowers the count; nothing is freed and the module stays.
    UnloadOpenGL();
    EXPECT_TRUE(fake.frees.empty());
    EXPECT_NE(OpenGLModule(), nullptr);
    UnloadOpenGL();
    // The last unload frees OpenGL32 before GLU32 and clears both modules.
    EXPECT_EQ(fake.frees, (Names{"OpenGL32.dll", "GLU32.dll"}));
    EXPECT_EQ(OpenGLModule(), nullptr);
    EXPECT_EQ(GLUModule(), nullptr);

    // At 0 an unload frees nothing.
    UnloadOpenGL();
    // An unload at 0 frees nothing more, and the count stays 0 rather than going below.
    EXPECT_EQ(fake.frees.size(), 2u);
    EXPECT_EQ(OpenGLLoadCount(), 0);
}

TEST(OpenGLLoader, AFailedLoadLeavesNothingLoaded) {
    struct Case {
        const char* what;
        const char* missing;
        bool gluMissing;
        Names frees;
    } cases[] = {
        {"GLU without its entry", "gluBuild2DMipmaps", false, {"GLU32.dll", "OpenGL32.dll"}},
        {"no GLU library", "", true, {"OpenGL32.dll"}},
        {"OpenGL without one name", "glPolygonMode", false, {"OpenGL32.dll"}},
    };
    // A fresh fake for each case starts with empty records and resets the hooks when the case
    // ends. A failed load frees what it loaded, GLU32 before OpenGL32 when both were loaded.
    for (const Case& c : cases) {
        FakeLibraries fake;
        fake.missing = c.missing;
        fake.gluMissing = c.gluMissing;
        EXPECT_EQ(LoadOpenGL(), 0) << c.what;
        EXPECT_EQ(OpenGLModule(), nullptr) << c.what;
        EXPECT_EQ(GLUModule(), nullptr) << c.what;
        EXPECT_EQ(OpenGLLoadCount(), 0) << c.what;
        EXPECT_EQ(fake.frees, c.frees) << c.what;
    }
}

TEST(OpenGLLoader, ProbeLoadsAndFreesBothLibrariesWithoutLookingUpNames) {
    FakeLibraries fake;
    EXPECT_EQ(OpenGLLibrariesPresent(), 1);
    EXPECT_EQ(fake.loads, (Names{"OpenGL32.dll", "GLU32.dll"}));
    EXPECT_EQ(fake.frees, (Names{"OpenGL32.dll", "GLU32.dll"}));
    // The probe only checks that both libraries load; it looks up no names.
    EXPECT_EQ(fake.lookups, 0);
    fake.gluMissing = true;
    EXPECT_EQ(OpenGLLibrariesPresent(), 0);
}

TEST(OpenGLLoader, ThePlatformLibrariesGiveEveryName) {
    // Installs the real loading hooks whatever an earlier test left; the ASSERTs stop the test
    // where the platform libraries are missing.
    glLibrarySystem = kDefaultGLLibrarySystem;
    ASSERT_EQ(OpenGLLibrariesPresent(), 1);
    ASSERT_EQ(LoadOpenGL(), 1);
    EXPECT_NE(tw_gl::glAccum, nullptr);
    EXPECT_NE(tw_gl::glViewport, nullptr);
    EXPECT_NE(tw_gl::wglShareLists, nullptr);
    EXPECT_NE(tw_gl::gluBuild2DMipmaps, nullptr);
    UnloadOpenGL();
    EXPECT_EQ(OpenGLModule(), nullptr);
}

}  // namespace
