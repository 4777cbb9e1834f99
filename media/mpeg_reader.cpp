/*
 * Adapts a CMpegAudioDecoder on a CMpegFileInput to the CAudioReader interface as 16-bit PCM. Open
 * initialises the decoder and takes the format from the rate and channel count it reports. Read,
 * Seek and GetLength then work through the decoder until Close releases decoder, then input.
 */
#include "media/mpeg_reader.h"

#include <algorithm>

bool ProbeMpeg(CStream* stream) {
    CMpegFileInput input;
    if (!input.Attach(stream)) return false;
    CMpegAudioDecoder decoder;
    int32_t rate = 0, stereo = 0;
    const bool found = decoder.Init(&input, &rate, &stereo, 1, 0, 0) == 0;
    // The stream is put back at offset 0 whether or not a header was found.
    stream->Seek(0, 0);
    return found;
}

CMpegReader::CMpegReader() : m_format{}, m_open(false), m_stream(nullptr) {}

int32_t CMpegReader::Open(CStream* stream) {
    Close();
    if (!m_input.Attach(stream)) return kAudioCannotParse;
    int32_t rate = 0, stereo = 0;
    if (m_decoder.Init(&m_input, &rate, &stereo, 1, 0, 0) != 0) {
        m_input.Close();
        return kAudioCannotParse;
    }
    const uint16_t channels = stereo ? 2 : 1;
    // Two bytes per sample per channel: stereo at 44100 Hz gives a block align of 4 and 176400
    // bytes per second.
    m_format = CAudioFormat{1, channels, static_cast<uint32_t>(rate), channels * static_cast<uint32_t>(rate) * 2u,
                            static_cast<uint16_t>(channels * 2), 16, 0};
    m_stream = stream;
    m_open = true;
    return kAudioOk;
}

void CMpegReader::Close() {
    if (!m_open) return;
    m_decoder.Close();
    m_input.Close();
    m_open = false;
    m_stream = nullptr;
}

uint32_t CMpegReader::GetLength() {
    if (!m_open) return 0;
    // Whole blocks that fit the 32-bit interface.
    const int64_t length = m_decoder.Control(4);
    // Example: with 4608-byte blocks the cap is 4294964736, the largest multiple of 4608 below
    // UINT32_MAX.
    const int64_t block = m_decoder.BytesPerBlock();
    return static_cast<uint32_t>(std::min<int64_t>(length, UINT32_MAX / block * block));
}

int32_t CMpegReader::Read(void* dest, uint32_t length, uint32_t* got) {
    *got = 0;
    if (!m_open) return kAudioReadFailed;
    // Bytes left between the decoder's position and the reported length; a request never asks past
    // GetLength.
    const int64_t left = int64_t(GetLength()) - m_decoder.Control(0);
    const int64_t want = std::min<int64_t>({int64_t(length), left, INT32_MAX});
    if (want <= 0) return kAudioOk;
    const int32_t done = m_decoder.Read(dest, static_cast<int32_t>(want));
    if (done < 0) return kAudioReadFailed;
    *got = static_cast<uint32_t>(done);
    return kAudioOk;
}

int32_t CMpegReader::Seek(uint32_t position) {
    if (!m_open) return 0;
    m_decoder.SetPosition(std::min<int64_t>(position, GetLength()));
    return 1;
}
