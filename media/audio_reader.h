#pragma once
// Audio readers: a sound sample never parses files itself. It asks the reader
// factory, OpenAudioReader, for a reader over its byte stream and then pulls
// little-endian PCM bytes from it, described by a CAudioFormat.
//
//   CAudioReaderSlot slot;                       // the sample keeps one
//   if (OpenAudioReader(&slot, stream) == kAudioOk) {
//       const CAudioFormat* f = slot.GetFormat();   // always tag 1 (PCM)
//       uint32_t total = slot.GetLength();           // exact PCM byte count
//       slot.Read(buffer, n, &got);                  // got < n: end of data
//   }
//
// The stream stays owned by the caller and must outlive the reader; the reader
// moves its position freely. Readers exist for RIFF WAVE (PCM and Microsoft
// ADPCM, media/wave_reader.h), MPEG audio (media/mpeg_reader.h) and AIFF /
// uncompressed AIFC (media/aiff_reader.h).
#include "runtime/io/stream.h"

#include <cstdint>

// Status values of the readers. Open answers 0, 1 (out of memory) or 7 (the
// file could not be parsed: the parse's own status, 2, 4, 5 or 9, stays
// inside); Read answers 0 or 5. The factory answers -1 when no reader
// recognises the stream, else the reader's Open status.
enum : int32_t {
    kAudioOk = 0,
    kAudioOutOfMemory = 1,
    kAudioChunkMissing = 2,   // a required chunk ("fmt ", "data", COMM, SSND) is absent
    kAudioBadStructure = 4,   // a structure read failed, or a size is impossible
    kAudioReadFailed = 5,     // the stream failed with something other than end of data
    kAudioCannotParse = 7,    // Open could not use the file
    kAudioCompressedAiff = 9, // AIFC with a compression other than none
    kAudioNoReader = -1,
};

// The output format, shaped as the platform's WAVEFORMATEX (18 bytes there).
struct CAudioFormat {
    uint16_t formatTag;       // 1: PCM; a file's own format block may hold others
    uint16_t channels;
    uint32_t samplesPerSec;
    uint32_t avgBytesPerSec;
    uint16_t blockAlign;      // bytes of one frame (all channels)
    uint16_t bitsPerSample;
    uint16_t extraSize;       // bytes of format-specific data after these fields
};

// One reader of one file format. Positions and lengths are PCM bytes.
class CAudioReader {
public:
    virtual ~CAudioReader() {}
    // Back to the first data byte; answers 1.
    virtual int32_t Rewind() = 0;
    // To PCM byte position, limited to GetLength; answers 1.
    virtual int32_t Seek(uint32_t position) = 0;
    // Copies up to length PCM bytes to dest and sets *got. Fewer bytes than asked
    // (0 included) means the end of the data, not an error. Answers 0 or 5.
    virtual int32_t Read(void* dest, uint32_t length, uint32_t* got) = 0;
    // The exact number of PCM bytes Read delivers from the start.
    virtual uint32_t GetLength() = 0;
    // The output format; valid while the reader is open.
    virtual const CAudioFormat* GetFormat() = 0;
    // Parses the stream; 0 on success (statuses above).
    virtual int32_t Open(CStream* stream) = 0;
    // Frees what Open allocated.
    virtual void Close() = 0;
};

// The sample's reader slot: owns at most one reader and forwards to it. Empty,
// it answers rewind 0, seek 0, read -1 (got 0), length 0 and format null.
class CAudioReaderSlot {
public:
    CAudioReaderSlot() : m_reader(nullptr) {}
    ~CAudioReaderSlot() { Reset(nullptr); }
    CAudioReaderSlot(const CAudioReaderSlot&) = delete;
    CAudioReaderSlot& operator=(const CAudioReaderSlot&) = delete;

    // Destroys the held reader and takes ownership of reader (may be null).
    void Reset(CAudioReader* reader);
    CAudioReader* Get() const { return m_reader; }
    bool IsEmpty() const { return m_reader == nullptr; }

    int32_t Rewind();
    int32_t Seek(uint32_t position);
    int32_t Read(void* dest, uint32_t length, uint32_t* got);
    uint32_t GetLength();
    const CAudioFormat* GetFormat();

private:
    CAudioReader* m_reader;
};

// The reader factory: empties holder, finds the reader that recognises stream
// (WAVE with format tag 1 or 2, then MPEG audio, then AIFF or AIFC without
// compression), puts
// it into holder and answers its Open status. Nothing recognised, or no memory
// for the reader: -1 and holder stays empty. A reader whose Open failed stays
// in holder (closed), as the sample expects to release it itself.
int32_t OpenAudioReader(CAudioReaderSlot* holder, CStream* stream);
