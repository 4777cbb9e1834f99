// The world's texture export callback, called directly as the scene writer
// calls it: a texture whose image the package's picture bank holds is
// written from that image by the destination's extension (others become
// ".png"); any other texture has its file copied; keep-existing leaves an
// existing destination alone. texture_export_crosscheck.py reads the written
// files with ImageMagick and python3-pil.
#include "engine3d/texture.h"
#include "engine3d/world.h"
#include "graphics2d/ci_surface.h"
#include "runtime/io/buffer_stream.h"
#include "runtime/package/bank.h"
#include "runtime/package/bank_writer.h"
#include "runtime/package/package_writer.h"
#include "runtime/package/picture_element.h"
#include "script3d/ci_world.h"
#include "script3d/texture_buffer.h"
#include "script3d/texture_export.h"
#include "tests/graphics2d/loaded_interpreter.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Reads the whole file as bytes; a file that cannot be opened yields an empty string, which the
// format test relies on to show that a destination was never written.
std::string ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes in binary and replaces any earlier contents, so the keep-existing test starts from
// exactly "old" or the given source bytes.
void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary);
    out << bytes;
}

// The folder the files go to: the cross-check's, else a scratch folder.
std::string Folder() {
    // The variable's folder gets a slash appended so that file names can be joined to it directly.
    if (const char* env = std::getenv("TW_TEXTURE_EXPORT_DIR"))
        return std::string(env) + "/";
    return ::testing::TempDir();
}

// A package whose picture bank holds "wood": 48 × 16, 8-bit rows of palette
// 0, three bands 16 pixels wide of (250, 10, 20), (0, 200, 0), (10, 20, 240);
// and "brick.png", the first 8 x 4 of the same rows.
class TextureExportTest : public LoadedInterpreterTest {
protected:
    void SetUp() override {
        CBankWriter pictures(kBankPictures, "Pictures");
        // 256 four-byte entries, all zero; entries 1 to 3 get the three band colours in their
        // first three bytes, and entry 0 stays black.
        std::vector<uint8_t> palette(1024, 0);
        const uint8_t colours[3][3] = {{250, 10, 20}, {0, 200, 0}, {10, 20, 240}};
        for (int i = 0; i < 3; ++i)
            for (int c = 0; c < 3; ++c)
                palette[4 * (i + 1) + c] = colours[i][c];
        pictures.AddPalette(palette.data());
        std::vector<uint8_t> rows(48 * 16);
        for (size_t i = 0; i < rows.size(); ++i)
            rows[i] = static_cast<uint8_t>(1 + i % 48 / 16);
        PictureRows r;
        r.paletteIndex = 0;
        r.width = 48, r.height = 16, r.depth = 8, r.pixels = rows.data(), r.size = static_cast<int32_t>(rows.size());
        std::vector<uint8_t> body;
        ASSERT_TRUE(EncodePictureRows(r, &body));
        pictures.AddRaw("wood", "", body.data(), static_cast<int32_t>(body.size()));
        // A picture listed under its file's whole name: 8 x 4.
        r.width = 8, r.height = 4, r.size = 32;
        std::vector<uint8_t> listed;
        ASSERT_TRUE(EncodePictureRows(r, &listed));
        pictures.AddRaw("brick.png", "", listed.data(), static_cast<int32_t>(listed.size()));
        CBufferStream bank;
        ASSERT_EQ(pictures.Write(&bank, true), 0u);
        PackageDescription d;
        d.programs.emplace_back();
        d.programs.back().title = "Textures";
        // The written bank's bytes are copied into the program's bank list, so the stream does not
        // have to outlive the package description.
        d.programs.back().banks.emplace_back(bank.GetData(), bank.GetData() + bank.GetSize());
        std::vector<uint8_t> package;
        ASSERT_EQ(WritePackage(d, &package), 0u);
        m_folder = Folder();
        // The package is written to disk before Start receives its path.
        const std::string path = m_folder + "texture-package.bin";
        WriteFile(path, std::string(package.begin(), package.end()));
        Start(path.c_str());
        auto* surface = New(kClassSurface, {16, 16, 32});
        m_world = dynamic_cast<CIWorld*>(New(kClassWorld, {surface}));
        ASSERT_NE(m_world, nullptr);
        // "wood.tga" matches the packaged "wood" by its name without the extension; "stone.tga"
        // matches no picture, so exporting it copies a source file instead.
        m_wood = m_world->GetEngineWorld()->CreateTexture("wood.tga", nullptr);
        m_stone = m_world->GetEngineWorld()->CreateTexture("stone.tga", nullptr);
        ASSERT_NE(m_wood, nullptr);
        ASSERT_NE(m_stone, nullptr);
    }
    // Both engine textures are deleted through the world before the base teardown runs.
    void TearDown() override {
        m_world->GetEngineWorld()->DeleteTexture(m_wood);
        m_world->GetEngineWorld()->DeleteTexture(m_stone);
        LoadedInterpreterTest::TearDown();
    }
    // Passes the texture's own name as the lookup name; the tests expect 1 when the destination is
    // written, copied or kept, and 0 when the source file is missing.
    int32_t Export(LTexture* texture, const std::string& destination, int32_t keep, const char* source = nullptr) {
        return ExportWorldTexture(texture, texture->GetNameText(), destination.c_str(), keep, source);
    }
    std::string m_folder;
    CIWorld* m_world = nullptr;
    LTexture* m_wood = nullptr;
    LTexture* m_stone = nullptr;
};

// Only the last dot after the last separator counts, and either slash or backslash is a separator:
// "d.x\\a" has no extension and gains ".png", while "a.tar.gz" loses only ".gz". Extension case is
// kept.
TEST(TextureExportPath, TheDestinationsExtensionChoosesElseItBecomesPng) {
    const char* cases[][2] = {
        {"a.png", "a.png"},       {"a.JPG", "a.JPG"},       {"a.jpeg", "a.jpeg"},   {"a.bmp", "a.bmp"},
        {"a.tga", "a.png"},       {"a", "a.png"},           {"d.x\\a", "d.x\\a.png"}, {"d.x/a.pcx", "d.x/a.png"},
        {"a.tar.gz", "a.tar.png"}, {"", ".png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImageExportPath(c[0]), c[1]) << c[0];
}

// Each case deletes its expected file first, so a file left over from an earlier run cannot pass
// the signature check.
TEST_F(TextureExportTest, APackagedImageIsWrittenByTheDestinationsFormat) {
    struct Case {
        const char* destination;
        const char* written;
        std::string magic;
    };
    const Case cases[] = {
        {"wood-out.png", "wood-out.png", "\x89PNG"},
        {"wood-out.jpg", "wood-out.jpg", "\xFF\xD8\xFF"},
        {"wood-out.bmp", "wood-out.bmp", "BM"},
        {"wood-out.tga", "wood-out.png", "\x89PNG"},  // any other extension: PNG
    };
    for (const Case& c : cases) {
        std::remove((m_folder + c.written).c_str());
        EXPECT_EQ(Export(m_wood, m_folder + c.destination, 0), 1) << c.destination;
        EXPECT_EQ(ReadFile(m_folder + c.written).substr(0, c.magic.size()), c.magic) << c.destination;
    }
    // The ".tga" destination itself must stay absent, because the image went to the ".png" name
    // instead.
    EXPECT_TRUE(ReadFile(m_folder + "wood-out.tga").empty());
}

TEST_F(TextureExportTest, KeepExistingLeavesTheDestinationAndOtherTexturesAreCopied) {
    const std::string kept = m_folder + "kept.png";
    WriteFile(kept, "old");
    // With keep set, an existing destination still counts as success and its bytes are left
    // unchanged.
    EXPECT_EQ(Export(m_wood, kept, 1), 1);
    EXPECT_EQ(ReadFile(kept), "old");
    EXPECT_EQ(Export(m_wood, kept, 0), 1);
    EXPECT_EQ(ReadFile(kept).substr(0, 4), "\x89PNG");

    const std::string source = m_folder + "stone-source.tga", copy = m_folder + "stone-copy.tga";
    WriteFile(source, "stone bytes");
    std::remove(copy.c_str());
    // Stone has no packaged picture, so the source file is copied byte for byte and keeps the
    // destination's name.
    EXPECT_EQ(Export(m_stone, copy, 0, source.c_str()), 1);
    EXPECT_EQ(ReadFile(copy), "stone bytes");  // a copy keeps its name and bytes
    WriteFile(source, "new stone");
    // Keep leaves the earlier copy in place even though the source has changed; without keep, the
    // copy is refreshed.
    EXPECT_EQ(Export(m_stone, copy, 1, source.c_str()), 1);
    EXPECT_EQ(ReadFile(copy), "stone bytes");
    EXPECT_EQ(Export(m_stone, copy, 0, source.c_str()), 1);
    EXPECT_EQ(ReadFile(copy), "new stone");
    // A missing source file makes the export fail with 0.
    EXPECT_EQ(Export(m_stone, m_folder + "none.tga", 0, (m_folder + "missing.tga").c_str()), 0);
}

}  // namespace

// Widths are those of the engine texture after the picture is loaded, so the 48-wide "wood"
// reports 64 while the 8-wide "brick.png" stays 8.
TEST_F(TextureExportTest, PackagedPicturesAnswerToTheirNameLessItsExtensionOrToTheirWholeName) {
    CTextureBuffer buffer;
    ASSERT_TRUE(buffer.Create(&m_interp, 32));
    const struct {
        const char* file;
        int32_t width;  // the texture's (a power of two); 0: not found
    } cases[] = {
        {"wood.tga", 64},     // the name less its extension
        {"wood", 64},
        {"brick.png", 8},     // listed with its extension
        {"brick.bmp", 0},     // another extension names another file
        {"brick", 0},
        {"missing.png", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Each name gets a fresh texture, which is deleted at the end of its case so that the next
        // lookup starts clean.
        LTexture* texture = m_world->GetEngineWorld()->CreateTexture(c.file, nullptr);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(LoadTextureImageFile(&buffer, texture, c.file), c.width != 0);
        if (c.width != 0) {
            EXPECT_EQ(texture->GetWidth(), c.width);
        }
        m_world->GetEngineWorld()->DeleteTexture(texture);
    }
}
