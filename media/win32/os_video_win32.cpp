// AVI video streams through AVIFile and the installed decompressors (ICM),
// and the MCIWnd window class, for the Video class.
#include "media/os_video.h"

#include <windows.h>
#include <mmsystem.h>
#include <vfw.h>

#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

// A compressed frame larger than this is refused before the buffer grows.
constexpr LONG kMaxCompressedFrame = 64 << 20;

struct CFormat {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
};

class CWin32VideoStream : public COsVideoStream {
public:
    ~CWin32VideoStream() override {
        if (m_decompressor != nullptr) {
            if (m_begun) ICDecompressEnd(m_decompressor);
            ICClose(m_decompressor);
        }
        if (m_stream != nullptr) AVIStreamRelease(m_stream);
    }

    bool Open(const char* path) {
        if (AVIStreamOpenFromFileA(&m_stream, path, streamtypeVIDEO, 0, OF_READ, nullptr) != 0) {
            m_stream = nullptr;
            return false;
        }
        LONG formatSize = 0;
        if (AVIStreamReadFormat(m_stream, 0, nullptr, &formatSize) != 0 || formatSize < LONG(sizeof(BITMAPINFOHEADER)) ||
            formatSize > (1 << 20))
            return false;
        m_input.resize(size_t(formatSize));
        if (AVIStreamReadFormat(m_stream, 0, m_input.data(), &formatSize) != 0) return false;
        AVISTREAMINFOA info{};
        if (AVIStreamInfoA(m_stream, &info, sizeof info) != 0) return false;
        const BITMAPINFOHEADER* in = InputHeader();
        m_info.rate = info.dwRate;
        m_info.scale = info.dwScale;
        m_info.length = AVIStreamLength(m_stream);
        m_info.width = in->biWidth;
        m_info.height = in->biHeight < 0 ? -in->biHeight : in->biHeight;
        // The last frame the index holds: a file cut short may hold fewer
        // than its header says (none when the index itself is gone), and
        // the AVI library must not be asked to read past them.
        m_lastReadable = m_info.length > 0 ? AVIStreamFindSample(m_stream, m_info.length - 1, FIND_PREV | FIND_ANY) : -1;
        if (m_info.width <= 0 || m_info.height <= 0 || m_info.width > 16384 || m_info.height > 16384) return false;
        if (in->biCompression == BI_RGB) return OpenUncompressed(size_t(formatSize));
        // The stream's own depth when a decompressor gives it, else 24 or 32 bits.
        const int wanted[] = {in->biBitCount, 24, 32, 16};
        for (int bits : wanted) {
            if (bits != 8 && bits != 16 && bits != 24 && bits != 32) continue;
            SetOutput(bits);
            m_decompressor = ICLocate(ICTYPE_VIDEO, info.fccHandler, const_cast<BITMAPINFOHEADER*>(in),
                                      &m_output.header, ICMODE_DECOMPRESS);
            if (m_decompressor != nullptr) break;
        }
        if (m_decompressor == nullptr) return false;
        if (ICDecompressBegin(m_decompressor, InputHeader(), &m_output.header) != ICERR_OK) return false;
        m_begun = true;
        if (m_info.bitCount == 8) {
            ICDecompressGetPalette(m_decompressor, InputHeader(), &m_output.header);
            for (int i = 0; i < 256; ++i) {
                const RGBQUAD& q = m_output.colours[i];
                m_palette[i] = uint32_t(q.rgbRed) << 16 | uint32_t(q.rgbGreen) << 8 | q.rgbBlue;
            }
        }
        const LONG frameBytes = LONG(m_output.header.biSizeImage);
        m_buffer.resize(size_t(info.dwSuggestedBufferSize > DWORD(frameBytes) && info.dwSuggestedBufferSize < DWORD(kMaxCompressedFrame)
                                   ? LONG(info.dwSuggestedBufferSize)
                                   : frameBytes));
        return true;
    }

    // Frames stored as plain DIB rows need no decompressor (none is
    // installed for them): they are read as they stand, 8-bit ones with the
    // colours of the stream's format.
    bool OpenUncompressed(size_t formatSize) {
        const BITMAPINFOHEADER* in = InputHeader();
        const int bits = in->biBitCount;
        if ((bits != 8 && bits != 16 && bits != 24 && bits != 32) || in->biSize > formatSize) return false;
        m_topDown = in->biHeight < 0;  // turned over as each frame is read
        SetOutput(bits);
        if (bits == 8) {
            const size_t room = (formatSize - in->biSize) / sizeof(RGBQUAD);
            const size_t used = in->biClrUsed == 0 || in->biClrUsed > 256 ? 256 : in->biClrUsed;
            const RGBQUAD* colours = reinterpret_cast<const RGBQUAD*>(m_input.data() + in->biSize);
            for (size_t i = 0; i < used && i < room; ++i)
                m_palette[i] = uint32_t(colours[i].rgbRed) << 16 | uint32_t(colours[i].rgbGreen) << 8 | colours[i].rgbBlue;
        }
        return true;
    }

    const CVideoStreamInfo& Info() const override { return m_info; }
    const uint32_t* Palette() const override { return m_palette; }

    bool SelectOutput(int32_t depth) override {
        if (depth == FrameDepth(m_info)) return true;
        if (m_decompressor == nullptr || (depth != 15 && depth != 16 && depth != 24 && depth != 32)) return false;
        const CFormat before = m_output;
        const CVideoStreamInfo beforeInfo = m_info;
        SetOutput(depth == 15 ? 16 : depth, depth == 16);
        if (ICDecompressQuery(m_decompressor, InputHeader(), &m_output.header) == ICERR_OK) {
            if (m_begun) ICDecompressEnd(m_decompressor);
            m_begun = ICDecompressBegin(m_decompressor, InputHeader(), &m_output.header) == ICERR_OK;
            if (m_begun) {
                m_last = -2;  // delta frames build on a picture of the old layout
                return true;
            }
        }
        m_output = before;
        m_info = beforeInfo;
        if (!m_begun) m_begun = ICDecompressBegin(m_decompressor, InputHeader(), &m_output.header) == ICERR_OK;
        m_last = -2;
        return false;
    }

    int32_t DecodeFrame(int32_t frame, uint8_t* rows, int32_t size) override {
        if (frame < 0 || frame > m_lastReadable || size < int32_t(m_output.header.biSizeImage)) return 1;
        // Delta frames build on the ones before: decode from the last key
        // frame, or on from the last frame decoded when that is nearer.
        LONG start = frame;
        if (frame != m_last + 1) {
            start = AVIStreamFindSample(m_stream, frame, FIND_PREV | FIND_KEY);
            if (start < 0 || start > frame) start = frame;
            if (m_last >= start && m_last < frame) start = m_last + 1;
        }
        for (LONG n = start; n <= frame; ++n) {
            if (DecodeOne(n, rows) != 0) {
                m_last = -2;
                return 1;
            }
            m_last = n;
        }
        return 0;
    }

private:
    const BITMAPINFOHEADER* InputHeader() const { return reinterpret_cast<const BITMAPINFOHEADER*>(m_input.data()); }

    // Plain rows of that bit count; 16 bits as 5-6-5 when green6 (masks
    // after the header, where a palette would be).
    void SetOutput(int bits, bool green6 = false) {
        std::memset(&m_output, 0, sizeof m_output);
        BITMAPINFOHEADER& h = m_output.header;
        h.biSize = sizeof h;
        h.biWidth = m_info.width;
        h.biHeight = m_info.height;
        h.biPlanes = 1;
        h.biBitCount = WORD(bits);
        h.biCompression = BI_RGB;
        h.biSizeImage = DWORD((m_info.width * bits + 31) / 32 * 4 * m_info.height);
        h.biClrUsed = bits == 8 ? 256 : 0;
        if (green6) {
            h.biCompression = BI_BITFIELDS;
            const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
            std::memcpy(m_output.colours, masks, sizeof masks);
        }
        m_info.bitCount = bits;
        m_info.green6 = green6;
    }

    int32_t DecodeOne(LONG n, uint8_t* rows) {
        LONG bytes = 0, samples = 0;
        if (m_decompressor == nullptr) {
            // Plain rows: a frame of another size is not one of this stream.
            if (AVIStreamRead(m_stream, n, 1, nullptr, 0, &bytes, &samples) != 0) return 1;
            if (bytes == 0) return 0;  // a dropped frame: the picture stays
            if (bytes != LONG(m_output.header.biSizeImage)) return 1;
            if (!m_topDown) return AVIStreamRead(m_stream, n, 1, rows, bytes, &bytes, &samples) == 0 ? 0 : 1;
            m_buffer.resize(size_t(bytes));
            if (AVIStreamRead(m_stream, n, 1, m_buffer.data(), bytes, &bytes, &samples) != 0) return 1;
            const size_t pitch = size_t(bytes) / size_t(m_info.height);
            for (int32_t y = 0; y < m_info.height; ++y)
                std::memcpy(rows + pitch * size_t(m_info.height - 1 - y), m_buffer.data() + pitch * size_t(y), pitch);
            return 0;
        }
        // Read at once into the buffer; asked for the size only when it is short.
        HRESULT read = AVIStreamRead(m_stream, n, 1, m_buffer.data(), LONG(m_buffer.size()), &bytes, &samples);
        if (read == AVIERR_BUFFERTOOSMALL) {
            if (AVIStreamRead(m_stream, n, 1, nullptr, 0, &bytes, &samples) != 0 || bytes < 0 ||
                bytes > kMaxCompressedFrame)
                return 1;
            m_buffer.resize(size_t(bytes));
            read = AVIStreamRead(m_stream, n, 1, m_buffer.data(), LONG(m_buffer.size()), &bytes, &samples);
        }
        if (read != 0 || bytes < 0) return 1;
        if (bytes == 0) return 0;  // a dropped frame: the picture stays
        BITMAPINFOHEADER in = *InputHeader();
        in.biSizeImage = DWORD(bytes);
        const bool key = AVIStreamFindSample(m_stream, n, FIND_PREV | FIND_KEY) == n;
        return ICDecompress(m_decompressor, key ? 0 : ICDECOMPRESS_NOTKEYFRAME, &in, m_buffer.data(),
                            &m_output.header, rows) == ICERR_OK
                   ? 0
                   : 1;
    }

    PAVISTREAM m_stream = nullptr;
    HIC m_decompressor = nullptr;
    bool m_begun = false;
    std::vector<uint8_t> m_input;  // the stream's format, of its own size
    CFormat m_output{};
    std::vector<uint8_t> m_buffer;
    CVideoStreamInfo m_info;
    uint32_t m_palette[256] = {};
    LONG m_last = -2;
    bool m_topDown = false;  // plain rows stored top row first
    LONG m_lastReadable = -1;
};

class CWin32Video : public COsVideo {
public:
    int32_t InitFiles() override {
        AVIFileInit();
        return 0;
    }
    void ExitFiles() override { AVIFileExit(); }

    COsVideoStream* OpenStream(const char* path) override {
        std::unique_ptr<CWin32VideoStream> stream(new (std::nothrow) CWin32VideoStream);
        if (!stream || path == nullptr || !stream->Open(path)) return nullptr;
        return stream.release();
    }

    void* CreateMciWindow(void* parent, uint32_t style, const char* file) override {
        return MCIWndCreateA(static_cast<HWND>(parent), GetModuleHandleA(nullptr), style, file);
    }

    int32_t Send(void* window, CMciWindowCommand command, intptr_t argument) override {
        HWND w = static_cast<HWND>(window);
        switch (command) {
        case kMciWndPlay: return int32_t(MCIWndPlay(w));
        case kMciWndStop: return int32_t(MCIWndStop(w));
        case kMciWndPause: return int32_t(MCIWndPause(w));
        case kMciWndResume: return int32_t(MCIWndResume(w));
        case kMciWndPlayReverse: return int32_t(MCIWndPlayReverse(w));
        case kMciWndSeek: return int32_t(MCIWndSeek(w, LONG(argument)));
        case kMciWndUseFrames: return int32_t(MCIWndUseFrames(w));
        case kMciWndUseMs: return int32_t(MCIWndUseTime(w));
        case kMciWndGetLength: return int32_t(MCIWndGetLength(w));
        case kMciWndGetStart: return int32_t(MCIWndGetStart(w));
        case kMciWndGetPosition: return int32_t(MCIWndGetPosition(w));
        case kMciWndGetMode: return int32_t(MCIWndGetMode(w, nullptr, 0));
        case kMciWndSetZoom: MCIWndSetZoom(w, UINT(argument)); return 0;
        case kMciWndGetZoom: return int32_t(MCIWndGetZoom(w));
        case kMciWndSetPalette: return int32_t(MCIWndSetPalette(w, reinterpret_cast<HPALETTE>(argument)));
        }
        return -1;
    }
};

}  // namespace

COsVideo* PlatformVideo() {
    static CWin32Video video;
    return &video;
}
