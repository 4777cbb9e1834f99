#include "engine_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Search root C:\s, current directory C:\c.
struct LocatorTree : FakeTree {
    LocatorTree() {
        AddFile("C:\\s\\deep\\both.bmp");
        AddFile("C:\\c\\both.bmp");
        AddFile("C:\\c\\only.bmp");
        AddFile("C:\\c\\.hidden\\secret.bmp");
        AddFile("C:\\c\\sub\\order.bmp");
        AddFile("C:\\c\\order.bmp");
        AddFile("C:\\c\\a\\nested.bmp");
        AddFile("C:\\c\\b\\nested.bmp");
        cwd = "C:\\c";
    }
};

}  // namespace

TEST(LocateFile, SearchOrderOnAFakeTree) {
    struct Case {
        const char* name;
        int32_t found;
        const char* path;
    };
    const Case cases[] = {
        {"both.bmp", 1, "C:\\s\\deep\\both.bmp"},      // the search tree first
        {"only.bmp", 1, "C:\\c\\only.bmp"},
        {"x\\y\\only.bmp", 1, "C:\\c\\only.bmp"},       // by its file name alone
        {"q/only.bmp", 1, "C:\\c\\only.bmp"},
        {"secret.bmp", 0, ""},                         // '.' directories never entered
        {"order.bmp", 1, "C:\\c\\order.bmp"},          // files before subdirectories
        {"nested.bmp", 1, "C:\\c\\a\\nested.bmp"},     // enumeration order
        {"missing.bmp", 0, ""},
        {"", 0, ""},
        {"dir\\", 0, ""},
    };
    for (const Case& c : cases) {
        LocatorTree tree;
        TestWorld w;
        w.world.SetFileSearch(&tree);
        EXPECT_EQ(w.world.GetTextureList().SetSearchPath("C:\\s\\"), 6);
        char out[260] = "";
        EXPECT_EQ(w.world.GetTextureList().LocateFile(c.name, out), c.found) << c.name;
        if (c.found) {
            EXPECT_STREQ(out, c.path) << c.name;
        }
        // Never changed, found or not: the search keeps its own.
        EXPECT_EQ(tree.cwd, "C:\\c") << c.name;
        EXPECT_EQ(tree.enters, 0) << c.name;
    }
}

TEST(LocateFile, RelativeSearchRootEnteredAsTheCurrentDirectoryWould) {
    // A relative root is entered from the current directory, and the paths
    // of its subdirectories (root, backslash, entry) from the root itself:
    // C:/c/rel/deep is not reached from the root, only from the current
    // directory's own tree.
    LocatorTree tree;
    tree.AddFile("C:\\c\\rel\\top.bmp");
    tree.AddFile("C:\\c\\rel\\deep\\low.bmp");
    TestWorld w;
    w.world.SetFileSearch(&tree);
    LTextureList& list = w.world.GetTextureList();
    list.SetSearchPath("rel\\");
    char out[260] = "";
    EXPECT_EQ(list.LocateFile("top.bmp", out), 1);
    EXPECT_STREQ(out, "rel\\top.bmp");
    EXPECT_EQ(list.LocateFile("low.bmp", out), 1);
    EXPECT_STREQ(out, "C:\\c\\rel\\deep\\low.bmp");
    EXPECT_EQ(tree.cwd, "C:\\c");
    EXPECT_EQ(tree.enters, 0);
}

TEST(LocateFile, UserLoaderLongPathsAndLinkLoops) {
    LocatorTree tree;
    TestWorld w;
    w.world.SetFileSearch(&tree);
    LTextureList& list = w.world.GetTextureList();
    list.SetSearchPath("pack:");
    w.world.SetUserLoadCallback([](LTexture*, const char*, void*) -> int32_t { return 1; }, nullptr);
    char out[260];
    EXPECT_EQ(list.LocateFile("x\\tex.bmp", out), 1);
    EXPECT_STREQ(out, "pack:x\\tex.bmp");  // unchanged, no separator added
    const std::string longName(300, 'n');
    EXPECT_EQ(list.LocateFile(longName.c_str(), out), 0);
    w.world.SetUserLoadCallback(nullptr, nullptr);

    // A found file whose path would pass 260 characters is not found.
    const std::string dir = "C:\\c\\" + std::string(250, 'd');
    tree.AddFile(dir + "\\far.bmp");
    EXPECT_EQ(list.LocateFile("far.bmp", out), 0);

    // A link back to an ancestor: the search ends, and the file past it is
    // still found once.
    tree.AddDir("C:\\c\\loop");
    tree.subdirs["C:\\c\\loop"].push_back("up");
    tree.dirs.insert("C:\\c\\loop\\up");
    tree.links["C:\\c\\loop\\up"] = "C:\\c";
    EXPECT_EQ(list.LocateFile("nowhere.bmp", out), 0);
    EXPECT_LT(tree.resolves, 200);
    EXPECT_EQ(tree.cwd, "C:\\c");
}

TEST(LocateFile, RememberedSearchAnswersAlikeAskingEachDirectoryOnce) {
    // Found and missing names, from an absolute and a relative search root,
    // through a link loop: the same answers with the hold as without it,
    // each directory resolved and listed once however many names are
    // asked (without it the folders are resolved again for every name).
    const char* names[] = {"both.bmp", "only.bmp", "x\\y\\only.bmp", "secret.bmp", "order.bmp",
                           "nested.bmp", "missing.bmp", "top.bmp", "low.bmp", "nowhere.bmp"};
    for (const char* root : {"C:\\s\\", "rel\\"}) {
        LocatorTree trees[2];
        for (LocatorTree& tree : trees) {
            tree.AddFile("C:\\c\\rel\\top.bmp");
            tree.AddFile("C:\\c\\rel\\deep\\low.bmp");
            tree.AddDir("C:\\c\\loop");
            tree.subdirs["C:\\c\\loop"].push_back("up");
            tree.dirs.insert("C:\\c\\loop\\up");
            tree.links["C:\\c\\loop\\up"] = "C:\\c";
        }
        TestWorld plain, remembered;
        plain.world.SetFileSearch(&trees[0]);
        remembered.world.SetFileSearch(&trees[1]);
        plain.world.GetTextureList().SetSearchPath(root);
        remembered.world.GetTextureList().SetSearchPath(root);
        LTextureList::RememberedSearch hold(remembered.world.GetTextureList());
        int resolvesAfterFirstRound = 0;
        for (int round = 0; round < 2; ++round) {
            for (const char* name : names) {
                char expected[260] = "", got[260] = "";
                EXPECT_EQ(remembered.world.GetTextureList().LocateFile(name, got),
                          plain.world.GetTextureList().LocateFile(name, expected))
                    << root << " " << name;
                EXPECT_STREQ(got, expected) << root << " " << name;
            }
            if (round == 0) resolvesAfterFirstRound = trees[1].resolves;
        }
        EXPECT_EQ(trees[1].resolves, resolvesAfterFirstRound) << root;
        EXPECT_LT(2 * resolvesAfterFirstRound, trees[0].resolves / 2) << root;
        EXPECT_EQ(trees[1].cwd, "C:\\c");
        EXPECT_EQ(trees[1].enters, 0);
    }
}

TEST(LocateFile, RememberedSearchEndsWithItsLastHold) {
    LocatorTree tree;
    TestWorld w;
    w.world.SetFileSearch(&tree);
    LTextureList& list = w.world.GetTextureList();
    list.SetSearchPath("C:\\s\\");
    char out[260];
    {
        LTextureList::RememberedSearch outer(list);
        {
            LTextureList::RememberedSearch inner(list);
            EXPECT_EQ(list.LocateFile("missing.bmp", out), 0);
        }
        // A directory made while held is not seen: the listings are kept.
        tree.AddFile("C:\\s\\new\\late.bmp");
        EXPECT_EQ(list.LocateFile("late.bmp", out), 0);
    }
    // Released: asked anew.
    EXPECT_EQ(list.LocateFile("late.bmp", out), 1);
    EXPECT_STREQ(out, "C:\\s\\new\\late.bmp");
}

TEST(TextureList, LoadFindDeleteAndReload) {
    LocatorTree tree;
    TestWorld w;
    w.world.SetFileSearch(&tree);
    LTextureList& list = w.world.GetTextureList();
    // Without an image layer nothing loads.
    const LImageSourceFactory installed = L3DWorld::GetImageSourceFactory();
    L3DWorld::SetImageSourceFactory(nullptr);
    EXPECT_EQ(list.LoadTexture("t", "only.bmp"), nullptr);
    EXPECT_EQ(list.GetCount(), 0);

    L3DWorld::SetImageSourceFactory(&FakeImageSource::Make);
    FakeImageSource::Images()["C:\\c\\only.bmp"] = {3, 2, {0x0000FF, 0x00FF00, 0xFF0000, 1, 2, 3}, {9, 8, 7, 6, 5, 4}};
    FakeImageSource::Images()["C:\\c\\order.bmp"] = {0, 2, {}, {}};  // zero width: fails
    EXPECT_EQ(list.LoadTexture("t", "missing.bmp"), nullptr);
    EXPECT_EQ(list.LoadTexture("t", "order.bmp"), nullptr);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(w.driver.texturesDeleted, 2);  // made for only.bmp (no image layer) and order.bmp

    w.world.SetColourDepth(24);
    LTexture* a = list.LoadTexture("Tex", "only.bmp");
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a->GetFileNameText(), "C:\\c\\only.bmp");
    EXPECT_EQ(a->GetWidth(), 4);
    EXPECT_EQ(a->GetBitsPerPixel(), 24);
    const uint8_t* p = a->GetPixels();
    EXPECT_EQ(p[0], 0x00);  // blue, green, red of 0x0000FF
    EXPECT_EQ(p[2], 0xFF);
    ASSERT_NE(a->GetMask(), nullptr);
    EXPECT_EQ(a->GetMask()[0], 9);
    LTexture* b = list.LoadTexture("tex", "only.bmp");
    LTexture* c = list.LoadTexture("other", "only.bmp");
    EXPECT_EQ(list.GetCount(), 3);
    // InsertAt(0) lists each new texture second: a, c, b.
    EXPECT_EQ(list.GetList().GetValueAt(1), c);
    EXPECT_EQ(list.FindByName("TEX"), a);
    EXPECT_EQ(list.FindNextByName(a, "tex"), b);
    EXPECT_EQ(list.FindNextByName(b, "tex"), nullptr);
    EXPECT_EQ(list.AddTexture(nullptr), 15);
    LTexture loose(nullptr, "loose", nullptr);
    EXPECT_EQ(list.DeleteTexture(&loose), 15);
    EXPECT_EQ(list.DeleteTextureAt(7), 15);

    // Reload reads the file again; the texture's own loader goes first.
    FakeImageSource::Images()["C:\\c\\only.bmp"].texels[0] = 0x000080;
    list.ReloadAll();
    EXPECT_EQ(a->GetPixels()[2], 0x80);
    c->updateCallback = [](LTexture*) -> int32_t { return 0; };
    EXPECT_EQ(list.LoadTextureImage(c, "C:\\c\\only.bmp"), 0);  // it filled nothing
    EXPECT_NE(c->GetPixels(), nullptr);
    list.ReleaseAll();
    EXPECT_EQ(list.DeleteTexture(b), 0);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.DeleteTextureAt(-1), 0);
    EXPECT_EQ(list.GetCount(), 0);
    L3DWorld::SetImageSourceFactory(installed);
}

// A texture stored before the world learnt its render depth is read again at
// the new depth; one with nothing to read it from keeps its pixels.
TEST(TextureList, ADepthChangeRefillsTexturesStoredAtAnotherDepth) {
    LocatorTree tree;
    TestWorld w;
    w.world.SetFileSearch(&tree);
    struct Restore {  // the installed image layer comes back however the test ends
        LImageSourceFactory installed = L3DWorld::GetImageSourceFactory();
        ~Restore() { L3DWorld::SetImageSourceFactory(installed); }
    } restore;
    L3DWorld::SetImageSourceFactory(&FakeImageSource::Make);
    FakeImageSource::Images()["C:\\c\\only.bmp"] = {2, 2, {0x0000FF, 0x00FF00, 0xFF0000, 1}, {}};
    LTextureList& list = w.world.GetTextureList();
    w.world.SetColourDepth(16);
    LTexture* file = list.LoadTexture("file", "only.bmp");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->GetBitsPerPixel(), 16);
    LTexture* made = w.world.CreateTexture("made", nullptr);
    ASSERT_NE(made, nullptr);
    auto* pixels = static_cast<uint8_t*>(std::calloc(8, 1));
    ASSERT_EQ(made->SetPixels(pixels, 4, nullptr, 0, 2, 2, 1, 16, nullptr), 0);
    ASSERT_EQ(list.AddTexture(made), 0);

    w.world.SetColourDepth(32);
    EXPECT_EQ(file->GetBitsPerPixel(), 32);
    ASSERT_NE(file->GetPixels(), nullptr);
    EXPECT_EQ(file->GetPixels()[2], 0xFF);  // red of 0x0000FF, at its 32-bit place
    EXPECT_EQ(made->GetBitsPerPixel(), 16);
    EXPECT_NE(made->GetPixels(), nullptr);
}
