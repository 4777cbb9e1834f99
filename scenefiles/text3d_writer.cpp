/*
 * Writes the keyed 3D text format through a buffered file stream: bracketed section headers and
 * "key = value" lines whose values are numbers, quoted or bare text, or tagged tuples such as
 * RGB(...), RECT(...) and KEYDEF(...). Each key writer formats through WriteLineF, which cuts the
 * line to a fixed capacity and ends it with CR LF. A failed open leaves no stream, and every later
 * write then does nothing. Close flushes and releases the stream, and the destructor calls it.
 */
#include "runtime/io/buffered_file_stream.h"
#include "runtime/io/io_status.h"
#include "scenefiles/text3d.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {
// Line capacity, terminator included, for the short key lines; a longer line is cut to 255
// characters.
constexpr int32_t kLineBuffer = 256;
// Size of WriteLineF's stack buffer and the capacity used for the tuple lines with many numbers;
// no size passed to WriteLineF may exceed it.
constexpr int32_t kLongLineBuffer = 1024;
// Buffer size handed to the file stream when it is created.
constexpr int32_t kWriteBuffer = 4096;
}  // namespace

// On a null path or a failed create the stream is deleted and m_status records kIoCannotOpen, so
// every later write finds no stream and returns.
LTextSceneWriter::LTextSceneWriter(const char* path) {
    m_stream = new CBufferedFileStream();
    if (path == nullptr || m_stream->Create(path, kWriteBuffer) != kIoOk) {
        delete m_stream;
        m_stream = nullptr;
        m_status = kIoCannotOpen;
    }
}

LTextSceneWriter::~LTextSceneWriter() { Close(); }

// Flushes pending bytes before deleting the stream; a second call, or a call after a failed open,
// returns at once.
void LTextSceneWriter::Close() {
    if (m_stream == nullptr) return;
    m_stream->Flush();
    delete m_stream;
    m_stream = nullptr;
}

// A count of zero or less writes nothing.
void LTextSceneWriter::WriteBytes(const char* bytes, int32_t count) {
    if (m_stream != nullptr && count > 0) m_stream->Write(bytes, count);
}

void LTextSceneWriter::WriteLineF(int32_t size, const char* format, ...) {
    if (m_stream == nullptr) return;
    char buffer[kLongLineBuffer];
    va_list args;
    va_start(args, format);
    // vsnprintf returns the length it wanted, not the length it stored, so an overlong line is cut
    // to size - 1 bytes: with size 256 and a 300-character result, 255 bytes are written. A
    // negative result writes neither text nor newline.
    const int n = std::vsnprintf(buffer, size_t(size), format, args);
    va_end(args);
    if (n < 0) return;
    WriteBytes(buffer, n < size ? n : size - 1);
    WriteNewLine();
}

void LTextSceneWriter::WriteText(const char* text) { WriteBytes(text, int32_t(std::strlen(text))); }
// Every line ends with CR LF.
void LTextSceneWriter::WriteNewLine() { WriteBytes("\r\n", 2); }
void LTextSceneWriter::WriteSpace() { WriteBytes(" ", 1); }

// A blank line comes before each bracketed section header.
void LTextSceneWriter::WriteSection(const char* name) {
    WriteNewLine();
    WriteLineF(kLineBuffer, "[%s]", name);
}

// Floats print with five decimals, e.g. 1.5 as 1.50000.
void LTextSceneWriter::WriteFloat(const char* key, float value) { WriteLineF(kLineBuffer, "%s = %5.5f", key, double(value)); }
void LTextSceneWriter::WriteInt(const char* key, int32_t value) { WriteLineF(kLineBuffer, "%s = %d", key, int(value)); }
void LTextSceneWriter::WriteULong(const char* key, uint32_t value) {
    WriteLineF(kLineBuffer, "%s = %lu", key, static_cast<unsigned long>(value));
}
void LTextSceneWriter::WriteString(const char* key, const char* text) { WriteLineF(kLineBuffer, "%s = %s", key, text); }
void LTextSceneWriter::WriteQuoted(const char* key, const char* text) { WriteLineF(kLineBuffer, "%s = '%s'", key, text); }

// The low byte is printed first: 0x00332211 writes RGB(17,34,51).
void LTextSceneWriter::WriteRGB(const char* key, uint32_t colour) {
    WriteLineF(kLineBuffer, "%s = RGB(%d,%d,%d)", key, int(colour & 0xFF), int((colour >> 8) & 0xFF),
               int((colour >> 16) & 0xFF));
}

void LTextSceneWriter::WriteTriple(const char* key, const char* tag, float x, float y, float z) {
    WriteLineF(kLineBuffer, "%s = %s(%5.5f,%5.5f,%5.5f)", key, tag, double(x), double(y), double(z));
}

void LTextSceneWriter::WriteRect(const char* key, const int32_t* rect) {
    // The four entries print in the order 1, 3, 0, 2.
    WriteLineF(kLineBuffer, "%s = RECT(%d,%d,%d,%d)", key, int(rect[1]), int(rect[3]), int(rect[0]), int(rect[2]));
}

void LTextSceneWriter::WriteP3DDef(const char* key, const float* f) {
    WriteLineF(kLineBuffer, "%s = P3DDEF(%5.5f,%5.5f,%5.5f,%5.5f,%5.5f)", key, double(f[0]), double(f[1]),
               double(f[2]), double(f[3]), double(f[4]));
}

void LTextSceneWriter::WritePolDef(const char* key, int32_t a, int32_t b, int32_t c, const char* name) {
    WriteLineF(kLineBuffer, "%s = POLDEF(%d,%d,%d,%s)", key, int(a), int(b), int(c), name);
}

void LTextSceneWriter::WritePolDef4(const char* key, int32_t a, int32_t b, int32_t c, int32_t d, const char* name) {
    WriteLineF(kLineBuffer, "%s = POLDEF(%d,%d,%d,%d,%s)", key, int(a), int(b), int(c), int(d), name);
}

void LTextSceneWriter::WriteAnimDef(const char* key, const char* name, const int32_t* v) {
    WriteLineF(kLineBuffer, "%s = ANIMDEF(%s,%d,%d,%d,%d,%d,%d,%d)", key, name, int(v[0]), int(v[1]), int(v[2]),
               int(v[3]), int(v[4]), int(v[5]), int(v[6]));
}

void LTextSceneWriter::WriteTrackDef(const char* key, int32_t a, int32_t b) {
    WriteLineF(kLineBuffer, "%s = TRACKDEF(%d,%d)", key, int(a), int(b));
}

void LTextSceneWriter::WriteKeyDef(const char* key, const float* f) {
    WriteLineF(kLongLineBuffer, "%s = KEYDEF(%5.5f,%5.5f,%5.5f,%5.5f,%5.5f,%5.5f)", key, double(f[0]), double(f[1]),
               double(f[2]), double(f[3]), double(f[4]), double(f[5]));
}

void LTextSceneWriter::WriteVec3DArray(const char* key, const float* f) {
    WriteLineF(kLongLineBuffer, "%s = VEC3D(%5.5f,%5.5f,%5.5f)", key, double(f[0]), double(f[1]), double(f[2]));
}

void LTextSceneWriter::WriteQuat(const char* key, const float* f) {
    WriteLineF(kLongLineBuffer, "%s = QUAT(%5.5f,%5.5f,%5.5f,%5.5f)", key, double(f[0]), double(f[1]), double(f[2]),
               double(f[3]));
}

void LTextSceneWriter::WriteMAttr(const char* key, const float* m) {
    // Column by column: m[0][0], m[1][0], m[2][0], m[0][1], ...
    double v[12];
    // The index (k % 3) * 4 + k / 3 reads m[0], m[4], m[8], m[1], m[5], m[9] and so on, which are
    // rows 0 to 2 of each of the four columns of a four-wide row-major array.
    for (int k = 0; k < 12; ++k) v[k] = double(m[(k % 3) * 4 + k / 3]);
    WriteLineF(kLongLineBuffer,
               "%s = MATTR(%5.5f,%5.5f,%5.5f,%5.5f,%5.5f,%5.5f,%5.5f,%5.5f,%5.5f,%5.5f,%5.5f,%5.5f)", key, v[0], v[1],
               v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11]);
}
