/*
 * Buffers a byte stream over the raw operations. Read, Peek and Skip draw on a read buffer that
 * ReadBuffered refills from RawRead. Write goes straight to RawWrite on random-access or
 * unbuffered streams, and otherwise collects bytes for FlushWrite. m_start is the logical
 * position. On a random-access stream the raw position runs ahead of it by the unread buffered
 * bytes, so DropReadBuffer seeks back before a write or a buffer change.
 */
#include "media/mpeg_stream.h"

#include <algorithm>
#include <cstring>

namespace {
// The largest buffer a control request may ask for.
const int32_t kMaxBuffer = 1 << 20;
}  // namespace

// Starts with no buffer, no padding byte, no chain and no flags, so Read and Write answer 0 until
// Init sets flags.
CMpegStream::CMpegStream()
    : m_read(nullptr), m_readSize(0), m_readFill(0), m_readPos(0), m_write(nullptr), m_writeSize(0),
      m_writeFill(0), m_padding(-1), m_shortRead(false), m_incompleteWrite(false), m_start(0), m_length(0),
      m_written(0), m_next(nullptr), m_ownsNext(false), m_tap(nullptr), m_flags(0), m_options{} {}

// Deletes the next stream only if owned; that stream's own destructor carries on down the chain.
CMpegStream::~CMpegStream() { SetNext(nullptr, false); }

void CMpegStream::Close() { m_flags = 0; }
// The base operations transfer nothing, so without an override a buffered read ends at once and
// every write sets the incomplete-write flag.
int32_t CMpegStream::RawRead(void*, int32_t) { return 0; }
int32_t CMpegStream::RawPeek(void*, int32_t) { return 0; }
int32_t CMpegStream::RawWrite(const void*, int32_t) { return 0; }
int32_t CMpegStream::RawSeek(int64_t) { return 0; }

void CMpegStream::SetNext(CMpegStream* next, bool owned) {
    if (m_next && m_ownsNext) delete m_next;
    m_next = next;
    m_ownsNext = owned;
}

CMpegStream* CMpegStream::Last() {
    CMpegStream* s = this;
    while (s->m_next) s = s->m_next;
    return s;
}

void CMpegStream::Init(uint32_t flags, int64_t start, int64_t length) {
    m_flags = flags | kOpen;
    m_start = start;
    m_length = length;
    m_readFill = m_readPos = 0;
    m_writeFill = 0;
    m_written = 0;
    m_shortRead = m_incompleteWrite = false;
    m_padding = -1;
}

void CMpegStream::DropReadBuffer() {
    // The raw position stands past the unread bytes, and seeking to m_start realigns it. Example:
    // 100 bytes buffered from 0 and 30 consumed put m_start at 30 and the raw position at 100,
    // which is moved back to 30.
    if (m_readPos < m_readFill && IsRandomAccess()) RawSeek(m_start);
    m_readFill = m_readPos = 0;
}

void CMpegStream::SetReadBufferSize(int32_t size) {
    size = std::max(0, std::min(size, kMaxBuffer));
    // Buffered bytes are discarded before the storage changes; sizes up to 8 use the inline array,
    // larger ones the vector, and 0 turns buffering off.
    DropReadBuffer();
    m_readHeap.clear();
    if (size > 8) m_readHeap.resize(size);
    m_read = size > 8 ? m_readHeap.data() : m_readInline;
    m_readSize = size;
}

void CMpegStream::SetWriteBufferSize(int32_t size) {
    size = std::max(0, std::min(size, kMaxBuffer));
    FlushWrite(false);
    m_writeHeap.clear();
    if (size > 8) m_writeHeap.resize(size);
    m_write = size > 8 ? m_writeHeap.data() : m_writeInline;
    m_writeSize = size;
}

int32_t CMpegStream::ReadBuffered(uint8_t* dest, int32_t n) {
    if (m_readSize == 0) return std::max(0, RawRead(dest, n));
    int32_t done = 0;
    while (done < n) {
        if (m_readPos < m_readFill) {
            const int32_t take = std::min(n - done, m_readFill - m_readPos);
            std::memcpy(dest + done, m_read + m_readPos, take);
            m_readPos += take;
            done += take;
            continue;
        }
        // Large reads skip the buffer.
        if (n - done >= m_readSize) {
            m_readFill = m_readPos = 0;
            // Example: 8-byte buffer, 3 bytes buffered, 20 asked: the 3 are copied, then the other
            // 17 are read straight into dest and the buffer stays empty.
            return done + std::max(0, RawRead(dest + done, n - done));
        }
        m_readPos = 0;
        m_readFill = std::max(0, RawRead(m_read, m_readSize));
        if (m_readFill == 0) break;
    }
    return done;
}

int32_t CMpegStream::Read(void* dest, int32_t n) {
    if (m_next) return Last()->Read(dest, n);
    if (!(m_flags & kReadable) || n < 1) return 0;
    // A null dest discards bytes in 256-byte pieces through Read itself, so each piece still
    // advances m_start and reaches the tap.
    if (!dest) {
        uint8_t scrap[256];
        int32_t done = 0;
        while (done < n) {
            const int32_t want = std::min<int32_t>(n - done, sizeof scrap);
            const int32_t got = Read(scrap, want);
            done += got;
            if (got < want) break;
        }
        return done;
    }
    const int32_t done = ReadBuffered(static_cast<uint8_t*>(dest), n);
    // ReadBuffered moves only the buffer position; the logical position follows here.
    m_start += done;
    if (m_tap && done > 0) m_tap->Write(dest, done);
    return done;
}

int32_t CMpegStream::Peek(void* dest, int32_t n) {
    if (m_next) return Last()->Peek(dest, n);
    if (!(m_flags & kReadable) || n < 1 || !dest) return 0;
    uint8_t* out = static_cast<uint8_t*>(dest);
    int32_t got;
    if (IsRandomAccess()) {
        const int64_t at = m_start;
        got = ReadBuffered(out, n);
        // SetPosition takes m_start minus m_readPos as the buffer's start, so m_start must match
        // the consumed bytes first; it then rewinds inside the buffer or seeks back.
        m_start = at + got;
        SetPosition(at);
    } else {
        // Move what is unread to the front and fill the buffer behind it.
        if (m_readSize < n) SetReadBufferSize(std::max(n, m_readSize));
        // A sequential source cannot seek back, so peeked bytes stay buffered for the next Read;
        // unread bytes move to the front to make room behind them.
        const int32_t unread = m_readFill - m_readPos;
        std::memmove(m_read, m_read + m_readPos, unread);
        m_readPos = 0;
        m_readFill = unread;
        while (m_readFill < n) {
            const int32_t more = RawRead(m_read + m_readFill, m_readSize - m_readFill);
            if (more <= 0) break;
            m_readFill += more;
        }
        got = std::min(n, m_readFill);
        std::memcpy(out, m_read, got);
    }
    if (got < n) {
        m_shortRead = true;
        if (m_padding >= 0) std::memset(out + got, m_padding, n - got);
    }
    return got;
}

int32_t CMpegStream::Skip(int32_t n) {
    if (m_next) return Last()->Skip(n);
    if (IsRandomAccess()) {
        const int64_t from = m_start;
        // Answers the distance actually moved: start 90, length 100, skip 20 gives 10. A negative
        // n moves back.
        return static_cast<int32_t>(SetPosition(m_start + n) - from);
    }
    return Read(nullptr, n);
}

int64_t CMpegStream::SetPosition(int64_t offset) {
    if (m_next) return Last()->SetPosition(offset);
    offset = std::max<int64_t>(0, std::min(offset, m_length));
    if (!IsRandomAccess()) {
        // A sequential stream only moves forward, reading and dropping at most INT32_MAX bytes per
        // call; a target behind start leaves it in place.
        if (offset > m_start) Read(nullptr, static_cast<int32_t>(std::min<int64_t>(offset - m_start, INT32_MAX)));
        return m_start;
    }
    // Inside the buffer only the read position moves.
    const int64_t bufferStart = m_start - m_readPos;
    // Example: m_start 130 with m_readPos 30 puts the buffer's start at 100; with 64 bytes
    // buffered, any offset from 100 to 163 only sets m_readPos.
    if (m_readFill > 0 && offset >= bufferStart && offset < bufferStart + m_readFill) {
        m_readPos = static_cast<int32_t>(offset - bufferStart);
        m_start = offset;
        return m_start;
    }
    m_readFill = m_readPos = 0;
    RawSeek(offset);
    m_start = offset;
    return m_start;
}

int32_t CMpegStream::WriteRaw(const uint8_t* src, int32_t n) {
    const int32_t done = std::max(0, std::min(n, RawWrite(src, n)));
    if (done < n) m_incompleteWrite = true;
    return done;
}

void CMpegStream::FlushWrite(bool keep) {
    if (m_writeFill == 0) return;
    const int32_t done = WriteRaw(m_write, m_writeFill);
    if (keep && done < m_writeFill) {
        std::memmove(m_write, m_write + done, m_writeFill - done);
        m_writeFill -= done;
    } else {
        m_writeFill = 0;
    }
}

int32_t CMpegStream::Write(const void* src, int32_t n) {
    if (m_next) return Last()->Write(src, n);
    if (!(m_flags & kWritable) || n < 1 || !src) return 0;
    const uint8_t* in = static_cast<const uint8_t*>(src);
    int32_t done;
    if (IsRandomAccess()) {
        // Read-ahead is dropped so the raw position equals m_start before writing through; writing
        // past the end grows the length.
        DropReadBuffer();
        done = WriteRaw(in, n);
        m_start += done;
        m_length = std::max(m_length, m_start);
    } else if (m_writeSize == 0) {
        done = WriteRaw(in, n);
    } else {
        done = 0;
        while (done < n) {
            if (m_writeFill == m_writeSize) {
                FlushWrite(true);
                // A flush that frees no room ends the write with the count accepted so far.
                if (m_writeFill == m_writeSize) break;
            }
            const int32_t take = std::min(n - done, m_writeSize - m_writeFill);
            std::memcpy(m_write + m_writeFill, in + done, take);
            m_writeFill += take;
            done += take;
        }
    }
    m_written += done;
    return done;
}

int64_t CMpegStream::Control(int32_t code, int64_t a, const void* b) {
    if (m_next) return Last()->Control(code, a, b);
    const bool random = IsRandomAccess();
    switch (code) {
    case 0: return m_start;
    case 1: return random ? m_start : m_written;
    case 2: return !(m_flags & kReadable) || (m_readPos == m_readFill && m_start >= m_length);
    case 3:
        if (!(m_flags & kWritable)) return 1;
        if (random) return m_start == m_length && !(m_flags & kWriteEnd);
        // A writable sequential stream asks code 50, which this class answers with 0.
        return Control(50);
    case 4: return m_length;
    case 9: return m_shortRead;
    case 10: { const bool was = m_shortRead; m_shortRead = false; return was; }
    case 11: return m_incompleteWrite;
    case 12: { const bool was = m_incompleteWrite; m_incompleteWrite = false; return was; }
    case 13:
    case 14: return m_length - m_start;
    case 15: SetReadBufferSize(static_cast<int32_t>(std::min<int64_t>(a, kMaxBuffer))); return 0;
    case 16: return m_readSize;
    case 17: return m_readFill - m_readPos;
    case 20: return m_readPos;
    case 18:
        if (random) SetReadBufferSize(static_cast<int32_t>(std::min<int64_t>(a, kMaxBuffer)));
        else SetWriteBufferSize(static_cast<int32_t>(std::min<int64_t>(a, kMaxBuffer)));
        return 0;
    case 19: return random ? m_readSize : m_writeSize;
    // A negative a clears the padding; otherwise only its low byte is kept, so 0x1FF sets 0xFF.
    case 21: { const int32_t old = m_padding; m_padding = a < 0 ? -1 : static_cast<int32_t>(a & 0xFF); return old; }
    case 22: return m_padding;
    // Codes 23, 25 and 27 set options 0, 1 and 2; the matching gets are 24, 26 and 28.
    case 23: case 25: case 27: { bool& o = m_options[(code - 23) / 2]; const bool old = o; o = a != 0; return old; }
    case 24: case 26: case 28: return m_options[(code - 24) / 2];
    case 29: DropReadBuffer(); return 0;
    case 30:
    case 31:
        // Code 30 acts only on random-access streams, code 31 on any; either flags an incomplete
        // write when unread bytes are thrown away.
        if (random || code == 31) {
            if (m_readPos < m_readFill) m_incompleteWrite = true;
            DropReadBuffer();
        }
        return 0;
    case 32: FlushWrite(true); return 0;
    case 33: FlushWrite(false); return 0;
    case 34: m_writeFill = 0; return 0;
    case 42:
        Control(31);
        if (!random) m_flags &= ~kReadable;
        return 0;
    case 43:
        Control(32);
        m_flags &= ~kWritable;
        return 0;
    case 44: Control(33); return 0;
    case 49: return m_start == m_length;
    case 50: return 0;
    case 51: m_tap = const_cast<CMpegStream*>(static_cast<const CMpegStream*>(b)); return 0;
    default: return 0;
    }
}
