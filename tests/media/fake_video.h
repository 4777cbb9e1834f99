#pragma once
// AVI streams and MCIWnd windows the tests make up: a stream's frame n is
// filled with a pattern of n (FramePixel), frames past `readable` fail as a
// truncated file does, and the window logs the commands it is sent.
#include "media/os_video.h"

#include <cstring>
#include <string>
#include <vector>

namespace video_test {

// The byte at (x, y) of frame n, in every channel.
inline uint8_t FramePixel(int32_t n, int32_t x, int32_t y) { return uint8_t(n * 37 + x * 3 + y * 5 + 1); }

class FakeStream : public COsVideoStream {
public:
    FakeStream(const CVideoStreamInfo& info, int32_t readable, std::vector<int32_t>* decoded,
               std::vector<int32_t>* outputsAsked = nullptr, bool givesAnyOutput = false, bool gives565 = true)
        : m_info(info), m_readable(readable), m_decoded(decoded), m_outputsAsked(outputsAsked),
          m_givesAnyOutput(givesAnyOutput), m_gives565(gives565) {
        for (uint32_t i = 0; i < 256; ++i) m_palette[i] = (i << 16) | ((255 - i) << 8) | (i / 2);
    }
    const CVideoStreamInfo& Info() const override { return m_info; }
    int32_t DecodeFrame(int32_t frame, uint8_t* rows, int32_t size) override {
        if (frame < 0 || frame >= m_readable) return 1;
        const int32_t bytes = m_info.bitCount / 8;
        const int32_t pitch = (m_info.width * m_info.bitCount + 31) / 32 * 4;
        if (pitch * m_info.height > size) return 2;
        for (int32_t y = 0; y < m_info.height; ++y) {
            uint8_t* row = rows + (m_info.height - 1 - y) * pitch;  // bottom-up
            for (int32_t x = 0; x < m_info.width; ++x) {
                const uint8_t v = FramePixel(frame, x, y);
                if (m_info.bitCount == 16) {
                    const uint16_t w = m_info.green6 ? uint16_t((v >> 3) | (v >> 2) << 5 | (v >> 3) << 11)
                                                     : uint16_t((v >> 3) | (v >> 3) << 5 | (v >> 3) << 10);
                    std::memcpy(row + x * 2, &w, 2);
                } else {
                    std::memset(row + x * bytes, v, size_t(bytes));
                }
            }
        }
        if (m_decoded) m_decoded->push_back(frame);
        return 0;
    }
    const uint32_t* Palette() const override { return m_palette; }
    // As a decompressor that gives the layouts of 15-, 16-, 24- and 32-bit
    // surfaces when givesAnyOutput, but 5-6-5 when gives565 too.
    bool SelectOutput(int32_t depth) override {
        if (m_outputsAsked) m_outputsAsked->push_back(depth);
        if (!m_givesAnyOutput || (depth != 15 && depth != 16 && depth != 24 && depth != 32)) return false;
        if (depth == 16 && !m_gives565) return false;
        m_info.bitCount = depth == 15 ? 16 : depth;
        m_info.green6 = depth == 16;
        return true;
    }

private:
    CVideoStreamInfo m_info;
    int32_t m_readable;
    std::vector<int32_t>* m_decoded;
    std::vector<int32_t>* m_outputsAsked;
    bool m_givesAnyOutput;
    bool m_gives565;
    uint32_t m_palette[256];
};

class FakeVideo : public COsVideo {
public:
    FakeVideo() { m_previous = SetOsVideo(this); }
    ~FakeVideo() override { SetOsVideo(m_previous); }

    int32_t InitFiles() override {
        ++inits;
        return 0;
    }
    void ExitFiles() override { ++exits; }
    COsVideoStream* OpenStream(const char* path) override {
        opened.push_back(path);
        if (std::string(path).find(".avi") == std::string::npos) return nullptr;
        return new FakeStream(info, readable < 0 ? info.length : readable, &decoded, &outputsAsked, givesAnyOutput,
                              gives565);
    }
    void* CreateMciWindow(void*, uint32_t style, const char* file) override {
        windowStyle = style;
        windowFile = file ? file : "";
        return nullptr;
    }
    int32_t Send(void*, CMciWindowCommand, intptr_t) override { return -1; }

    CVideoStreamInfo info{10, 1, 40, 16, 8, 24};
    int32_t readable = -1;  // frames that decode; -1: all
    std::vector<std::string> opened;
    std::vector<int32_t> decoded;
    std::vector<int32_t> outputsAsked;  // surface depths the streams were asked for
    bool givesAnyOutput = false;
    bool gives565 = true;
    int inits = 0, exits = 0;
    uint32_t windowStyle = 0;
    std::string windowFile;

private:
    COsVideo* m_previous = nullptr;
};

}  // namespace video_test
