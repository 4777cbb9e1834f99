// The Clipboard class through the platform clipboard of the build (the
// native stand-in, or Windows' under Wine): text and a Surface put and taken
// back, the argument rules, and hostile blocks of other programs read as
// empty results.
#include "graphics2d/ci_surface.h"
#include "graphics2d/dib_format.h"
#include "media/ci_sound.h"
#include "media/sound_sample.h"
#include "runtime/io/buffer_stream.h"
#include "scriptsys/ci_clipboard.h"
#include "scriptsys/ci_clipboard_members.h"
#include "scriptsys/os_clipboard.h"
#include "tests/graphics2d/loaded_interpreter.h"

#include <cstring>
#include <vector>

namespace {

class ClipboardClassTest : public LoadedInterpreterTest {
protected:
    void TearDown() override {
        m_interp.ReleaseAll();
        LoadedInterpreterTest::TearDown();
    }
};

TEST_F(ClipboardClassTest, TextPutAndReadBack) {
    CIBaseClassImpl* clipboard = New(kClassClipboard);
    Call(clipboard, kClipboardPutData, {"clip text"});
    EXPECT_EQ(Int(clipboard, kClipboardHasText), 1);
    EXPECT_EQ(Int(clipboard, kClipboardHasSound), 0);
    EXPECT_EQ(Text(Call(clipboard, kClipboardGetText)), "clip text");
    EXPECT_EQ(Int(clipboard, kClipboardGetSound), 0);  // no wave data: no object
    EXPECT_EQ(ErrorOf(clipboard, kClipboardPutData, {5}), 14);
    EXPECT_EQ(ErrorOf(clipboard, kClipboardPutData), 21);
    EXPECT_EQ(ErrorOf(clipboard, kClipboardPutData, {"a", "b"}), 21);
}

TEST_F(ClipboardClassTest, ASurfaceComesBackPixelForPixel) {
    CIBaseClassImpl* clipboard = New(kClassClipboard);
    CISurface* surface = static_cast<CISurface*>(New(kClassSurface));
    surface->CreateBuffer(7, 5, 32, 0);
    CSurface* picture = surface->GetPicture();
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 7; ++x) picture->FillRect(x, y, 1, 1, uint32_t(x * 30) | uint32_t(y * 40) << 8 | 0x550000u);
    Call(clipboard, kClipboardPutData, {surface});
    EXPECT_EQ(Int(clipboard, kClipboardHasImage), 1);
    CIBaseClassImpl* back = Call(clipboard, kClipboardGetImage)->GetObject();
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->m_classId, static_cast<uint32_t>(kClassSurface));
    CSurface* copy = static_cast<CISurface*>(back)->GetPicture();
    ASSERT_EQ(copy->GetWidth(), 7);
    ASSERT_EQ(copy->GetHeight(), 5);
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 7; ++x) {
            uint32_t a = 0, b = 0;
            picture->PixelAt(x, y, &a);
            copy->PixelAt(x, y, &b);
            EXPECT_EQ(a & 0xFFFFFF, b & 0xFFFFFF) << x << "," << y;
        }
}

// A 16-bit mono PCM WAVE file of the samples.
std::vector<uint8_t> Wave(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> file;
    auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) file.push_back(uint8_t(v >> (8 * i))); };
    auto put16 = [&](uint32_t v) { for (int i = 0; i < 2; ++i) file.push_back(uint8_t(v >> (8 * i))); };
    auto tag = [&](const char* t) { file.insert(file.end(), t, t + 4); };
    const uint32_t data = uint32_t(samples.size() * 2);
    tag("RIFF"), put32(36 + data), tag("WAVE"), tag("fmt "), put32(16), put16(1), put16(1), put32(22050);
    put32(44100), put16(2), put16(16), tag("data"), put32(data);
    for (int16_t s : samples) put16(uint16_t(s));
    return file;
}

std::vector<uint8_t> SavedWave(CIBaseClassImpl* sound) {
    CBufferStream out;
    static_cast<CISound*>(sound)->Sample()->SaveAsWave(&out);
    return std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetSize());
}

TEST_F(ClipboardClassTest, ASoundComesBackWithTheSameSamples) {
    CIBaseClassImpl* clipboard = New(kClassClipboard);
    std::vector<int16_t> samples;
    for (int i = 0; i < 300; ++i) samples.push_back(int16_t((i * 977) % 20000 - 10000));
    const std::vector<uint8_t> wave = Wave(samples);
    CISound* sound = new CISound(&m_interp);
    sound->LoadFromMemory(wave.data(), int32_t(wave.size()));
    Call(clipboard, kClipboardPutData, {sound});
    EXPECT_EQ(Int(clipboard, kClipboardHasSound), 1);
    EXPECT_EQ(Int(clipboard, kClipboardHasText), 0);
    CIBaseClassImpl* back = Call(clipboard, kClipboardGetSound)->GetObject();
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->m_classId, static_cast<uint32_t>(kClassSound));
    EXPECT_EQ(SavedWave(back), wave);
    EXPECT_EQ(SavedWave(sound), wave);
}

TEST_F(ClipboardClassTest, HostileBlocksGiveEmptyResults) {
    CIBaseClassImpl* clipboard = New(kClassClipboard);
    const char noNul[3] = {'a', 'b', 'c'};
    ASSERT_TRUE(OsClipboardPut(OsClipFormat::kText, noNul, sizeof noNul));
    const std::string text = Text(Call(clipboard, kClipboardGetText));
    // The stand-in keeps the block as it is; Wine's text conversion takes its
    // last byte for the terminator. Nothing past the block is read.
    EXPECT_TRUE(text == "abc" || text == "ab") << text;

    BitmapInfoHeader header = {};
    header.biSize = 40;
    header.biWidth = 4;
    header.biHeight = 0x7FFFFFF0;  // far more rows than the block holds
    header.biPlanes = 1;
    header.biBitCount = 32;
    std::vector<uint8_t> dib(sizeof header + 64);
    std::memcpy(dib.data(), &header, sizeof header);
    ASSERT_TRUE(OsClipboardPut(OsClipFormat::kDib, dib.data(), dib.size()));
    EXPECT_EQ(Int(clipboard, kClipboardGetImage), 0);

    const char garbage[] = "RIFF\x10\0\0\0WAVEnot a wave at all";
    ASSERT_TRUE(OsClipboardPut(OsClipFormat::kWave, garbage, sizeof garbage));
    EXPECT_EQ(Int(clipboard, kClipboardHasSound), 1);
    EXPECT_EQ(Int(clipboard, kClipboardGetSound), 0);
}

}  // namespace
