#include "scenefiles/text3d.h"

#include "runtime/io/file_stream.h"
#include "runtime/io/io_status.h"
#include "scenefiles/text_numbers.h"

#include <algorithm>
#include <cstring>

uint32_t TextNameHash(const char* name) {
    uint32_t hash = 0;
    for (uint32_t i = 0; name[i] != 0; ++i)
        hash += i * uint32_t(uint8_t(name[i]));
    return hash;
}

namespace {

constexpr int32_t kHeaderLimit = 256;
constexpr int32_t kKeyLimit = 255;
constexpr int32_t kValueLimit = 260;
constexpr int32_t kLineLimit = 259;
constexpr int32_t kNumberLimit = 63;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// ---- reader ----

LTextSceneReader::LTextSceneReader(const char* path) {
    CFileStream stream;
    if (path == nullptr || stream.Open(path) != kIoOk) {
        m_status = kIoCannotOpen;
        return;
    }
    Load(&stream, false);
}

LTextSceneReader::LTextSceneReader(CStream* stream) {
    if (stream != nullptr) Load(stream, true);
}

LTextSceneReader::~LTextSceneReader() {
    if (m_block != nullptr) m_blockStream->ReleaseBlock(m_block);
}

void LTextSceneReader::Load(CStream* stream, bool borrow) {
    m_base = stream->Tell();
    const int32_t size = stream->GetSize();
    if (m_base < 0 || size < m_base) {
        m_status = kIoGeneralFailure;
        return;
    }
    if (size - m_base > kMaxTextBytes) {
        m_status = kIoGeneralFailure;
        return;
    }
    const int32_t wanted = size - m_base;
    // A memory stream lends its own bytes (no copy); other streams read
    // them into one block.
    if (borrow && wanted > 0) {
        m_block = stream->ReadBlock(wanted);
        if (m_block != nullptr) {
            m_blockStream = stream;
            m_text = static_cast<const char*>(m_block);
            m_size = size_t(wanted);
            BuildIndex();
            return;
        }
        stream->Seek(m_base, 0);  // from the start, for the plain read
    }
    // Not zeroed first: the read fills what is used.
    m_own.reset(new char[size_t(wanted) + 1]);
    int32_t got = 0;
    if (wanted > 0) stream->ReadCounted(m_own.get(), wanted, &got);
    m_text = m_own.get();
    m_size = size_t(got < 0 ? 0 : got);
    BuildIndex();
}

int32_t LTextSceneReader::GetKeyCount(int32_t section) const {
    return section >= 0 && section < GetSectionCount() ? int32_t(m_sections[size_t(section)].keyCount) : 0;
}

int32_t LTextSceneReader::KeysLeft() const {
    if (m_currentSection < 0) return 0;
    const int32_t count = int32_t(m_sections[size_t(m_currentSection)].keyCount);
    return m_currentKey < 0 ? count : count - m_currentKey - 1;
}

void LTextSceneReader::SkipLineBreaks() {
    while (m_cursor < m_size) {
        const char c = m_text[m_cursor];
        if (c != ' ' && c != '\r' && c != '\n') break;
        ++m_cursor;
    }
}

void LTextSceneReader::ReadToken(Text* out, int32_t limit, bool* endedLine) {
    if (endedLine) *endedLine = false;
    SkipLineBreaks();
    int32_t n = 0;
    while (m_cursor < m_size && n < limit - 1) {
        const char c = m_text[m_cursor++];
        if (c == ' ') break;
        if (c == '\n') {
            if (endedLine) *endedLine = true;
            break;
        }
        if (c != '\r') out->text[n++] = c;
    }
    out->text[n] = 0;
    out->length = n;
}

uint32_t LTextSceneReader::AddName(const char* name, int32_t length) {
    const uint32_t at = uint32_t(m_names.size());
    m_names.append(name, size_t(length));
    return at;
}

bool LTextSceneReader::NameIs(uint32_t at, uint32_t length, const char* name, size_t nameLength) const {
    return length == nameLength && std::memcmp(m_names.data() + at, name, nameLength) == 0;
}

void LTextSceneReader::BuildIndex() {
    m_cursor = 0;
    // About one key per line of a few dozen bytes: most texts index without
    // the key list growing.
    m_keys.reserve(m_size / 32);
    Text header;
    while (m_cursor < m_size) {
        const void* open = std::memchr(m_text + m_cursor, '[', m_size - m_cursor);
        if (open == nullptr) break;
        m_cursor = size_t(static_cast<const char*>(open) - m_text) + 1;
        ReadToken(&header, kHeaderLimit);
        if (header.length < 2) continue;
        header.text[--header.length] = 0;  // the closing bracket
        Section section{};
        section.position = m_base + int32_t(m_cursor);
        section.nameAt = AddName(header.text, header.length);
        section.nameLength = uint32_t(header.length);
        section.hash = TextNameHash(header.text);
        section.firstKey = uint32_t(m_keys.size());
        IndexSectionKeys();
        section.keyCount = uint32_t(m_keys.size()) - section.firstKey;
        m_sections.push_back(section);
    }
    m_cursor = 0;
    m_status = 0;
}

void LTextSceneReader::IndexSectionKeys() {
    // The first token of each line is a key name, until a line that starts a
    // header (left for the caller's walk) or the end of the text.
    Text token;
    for (;;) {
        bool endedLine = false;
        const size_t lineStart = m_cursor;
        ReadToken(&token, kKeyLimit, &endedLine);
        if (token.length == 0) return;
        if (token.text[0] == '[') {
            // Back to the "[" of the header.
            const void* open = std::memchr(m_text + lineStart, '[', m_size - lineStart);
            m_cursor = open ? size_t(static_cast<const char*>(open) - m_text) : m_size;
            return;
        }
        // Runs of one key (a mesh's point and polygon lines) share the
        // stored name of the run's first line.
        const uint32_t hash = TextNameHash(token.text);
        const Key* last = m_keys.empty() ? nullptr : &m_keys.back();
        const uint32_t nameAt = last != nullptr && last->hash == hash &&
                                        NameIs(last->nameAt, last->nameLength, token.text, size_t(token.length))
                                    ? last->nameAt
                                    : AddName(token.text, token.length);
        m_keys.push_back(Key{m_base + int32_t(m_cursor), hash, nameAt, uint32_t(token.length)});
        if (endedLine) continue;
        const void* lineEnd = std::memchr(m_text + m_cursor, '\n', m_size - m_cursor);
        m_cursor = lineEnd ? size_t(static_cast<const char*>(lineEnd) - m_text) + 1 : m_size;
    }
}

int32_t LTextSceneReader::FindSection(const char* name, int32_t mode) {
    const uint32_t hash = TextNameHash(name);
    const size_t length = std::strlen(name);
    const int32_t count = GetSectionCount();
    const auto matches = [&](int32_t i) {
        const Section& s = m_sections[size_t(i)];
        return s.hash == hash && NameIs(s.nameAt, s.nameLength, name, length);
    };
    int32_t found = -1;
    if (mode == TEXT_SEARCH_LAST) {
        for (int32_t i = count - 1; i >= 0 && found < 0; --i)
            if (matches(i)) found = i;
    } else {
        const int32_t from = (mode == TEXT_SEARCH_NEXT && m_currentSection >= 0) ? m_currentSection + 1 : 0;
        for (int32_t i = from; i < count && found < 0; ++i)
            if (matches(i)) found = i;
    }
    m_currentSection = found;
    m_currentKey = -1;
    if (found < 0) return 0;
    m_cursor = size_t(m_sections[size_t(found)].position - m_base);
    return 1;
}

int32_t LTextSceneReader::FindKey(const char* name, int32_t mode) {
    if (m_currentSection < 0) return 0;
    const Section& section = m_sections[size_t(m_currentSection)];
    const Key* keys = m_keys.data() + section.firstKey;
    const uint32_t hash = TextNameHash(name);
    const size_t length = std::strlen(name);
    const int32_t count = int32_t(section.keyCount);
    const auto matches = [&](int32_t i) {
        return keys[i].hash == hash && NameIs(keys[i].nameAt, keys[i].nameLength, name, length);
    };
    int32_t found = -1;
    if (mode == TEXT_SEARCH_LAST) {
        for (int32_t i = count - 1; i >= 0 && found < 0; --i)
            if (matches(i)) found = i;
    } else {
        const int32_t from = (mode == TEXT_SEARCH_NEXT && m_currentKey >= 0) ? m_currentKey + 1 : 0;
        for (int32_t i = from; i < count && found < 0; ++i)
            if (matches(i)) found = i;
    }
    m_currentKey = found;
    if (found < 0) return 0;
    m_cursor = size_t(keys[found].position - m_base);
    return 1;
}

bool LTextSceneReader::ValueStart(const char* key, int32_t mode) {
    if (!FindKey(key, mode)) return false;
    Text equals;
    ReadToken(&equals, kValueLimit);
    return true;
}

void LTextSceneReader::SingleValue(Text* out) { ReadToken(out, kValueLimit); }

void LTextSceneReader::ReadRestOfLine(Text* out, bool dropQuotes) {
    SkipLineBreaks();
    // The end of the text ends the last line as a line feed would.
    int32_t n = 0;
    while (m_cursor < m_size) {
        const char c = m_text[m_cursor++];
        if (c == '\n') break;
        if (c == '\r' || (dropQuotes && c == '\'')) continue;
        if (n < kLineLimit) out->text[n++] = c;
    }
    out->text[n] = 0;
    out->length = n;
}

namespace {

void CopyCut(char* buffer, int32_t size, const char* text) {
    if (buffer == nullptr || size < 1) return;
    const size_t n = std::min(std::strlen(text), size_t(size - 1));
    std::memmove(buffer, text, n);
    buffer[n] = 0;
}

// The next number of a form from *at: characters that cannot start one are
// skipped; the run ends at the first other character. A run that reaches
// the end of the value reads 0 and sends the scan back to `offset`.
template <typename T, typename Convert>
T ScanNumber(const char* value, size_t size, size_t* at, size_t offset, bool isFloat, Convert convert) {
    const auto part = [&](char c) { return IsDigit(c) || c == '-' || (isFloat && c == '.'); };
    size_t i = *at;
    while (i < size && !part(value[i])) ++i;
    if (i >= size) {
        *at = i;
        return T(0);
    }
    const size_t start = i;
    while (i < size && part(value[i]) && i - start < size_t(kNumberLimit)) ++i;
    if (i >= size) {
        *at = offset;
        return T(0);
    }
    *at = i;
    return convert(value + start, value + i);
}

}  // namespace

void LTextSceneReader::ScanFloats(const char* value, const char* end, size_t offset, float* out, int32_t count) {
    size_t at = offset;
    for (int32_t i = 0; i < count; ++i)
        out[i] = ScanNumber<float>(value, size_t(end - value), &at, offset, true, ParseTextFloat);
}

void LTextSceneReader::ScanInts(const char* value, const char* end, size_t offset, int32_t* out, int32_t count) {
    size_t at = offset;
    for (int32_t i = 0; i < count; ++i)
        out[i] = ScanNumber<int32_t>(value, size_t(end - value), &at, offset, false, ParseTextInt);
}

void LTextSceneReader::ReadLine(const char* key, char* buffer, int32_t size, const char* def, int32_t mode) {
    if (!ValueStart(key, mode)) {
        CopyCut(buffer, size, def ? def : "");
        return;
    }
    Text line;
    ReadRestOfLine(&line, true);
    CopyCut(buffer, size, line.text);
}

void LTextSceneReader::ReadWord(const char* key, char* buffer, int32_t size, const char* def, int32_t mode) {
    if (!ValueStart(key, mode)) {
        CopyCut(buffer, size, def ? def : "");
        return;
    }
    Text word;
    SingleValue(&word);
    CopyCut(buffer, size, word.text);
}

int32_t LTextSceneReader::ReadInt(const char* key, int32_t def, int32_t mode) {
    if (!ValueStart(key, mode)) return def;
    Text value;
    SingleValue(&value);
    return ParseTextInt(value.text, value.end());
}

float LTextSceneReader::ReadFloat(const char* key, float def, int32_t mode) {
    if (!ValueStart(key, mode)) return def;
    Text value;
    SingleValue(&value);
    return ParseTextFloat(value.text, value.end());
}

uint32_t LTextSceneReader::ReadRGB(const char* key, uint32_t def, int32_t mode) {
    if (!ValueStart(key, mode)) return def;
    Text value;
    SingleValue(&value);
    int32_t rgb[3];
    ScanInts(value.text, value.end(), 4, rgb, 3);
    return (uint32_t(rgb[0]) & 0xFF) | (uint32_t(rgb[1]) & 0xFF) << 8 | (uint32_t(rgb[2]) & 0xFF) << 16;
}

void LTextSceneReader::ReadPos3D(const char* key, float* x, float* y, float* z, float dx, float dy, float dz,
                                 int32_t mode) {
    const float def[3] = {dx, dy, dz};
    float v[3];
    ReadFloats(key, v, def, 3, 4, mode);
    *x = v[0], *y = v[1], *z = v[2];
}

void LTextSceneReader::ReadRect(const char* key, int32_t* rect, const int32_t* def, int32_t mode) {
    if (!ValueStart(key, mode)) {
        for (int i = 0; i < 4; ++i) rect[i] = def[i];
        return;
    }
    Text value;
    SingleValue(&value);
    int32_t v[4];
    ScanInts(value.text, value.end(), 4, v, 4);
    // Written top, bottom, left, right.
    rect[1] = v[0], rect[3] = v[1], rect[0] = v[2], rect[2] = v[3];
}

void LTextSceneReader::ReadP3DDef(const char* key, float* out5, const float* def5, int32_t mode) {
    ReadFloats(key, out5, def5, 5, 4, mode);
}

void LTextSceneReader::ReadFloats(const char* key, float* out, const float* def, int32_t count, size_t offset,
                                  int32_t mode) {
    if (!ValueStart(key, mode)) {
        for (int32_t i = 0; i < count; ++i) out[i] = def[i];
        return;
    }
    Text value;
    SingleValue(&value);
    ScanFloats(value.text, value.end(), offset, out, count);
}

int32_t LTextSceneReader::ReadPolDef(const char* key, int32_t* a, int32_t* b, int32_t* c, int32_t* d, char* name,
                                     int32_t size, int32_t da, int32_t db, int32_t dc, int32_t dd,
                                     const char* defName, int32_t mode) {
    if (!ValueStart(key, mode)) {
        *a = da, *b = db, *c = dc, *d = dd;
        CopyCut(name, size, defName ? defName : "");
        return 0;
    }
    Text line;
    ReadRestOfLine(&line, false);
    int32_t fields = 1;
    for (int32_t i = 0; i < line.length; ++i) fields += line.text[i] == ',';
    const int32_t indices = fields >= 5 ? 4 : 3;
    int32_t v[4] = {0, 0, 0, 0};
    ScanInts(line.text, line.end(), 4, v, indices);
    // The name follows the comma after the last index.
    int32_t at = 0;
    for (int32_t commas = 0; at < line.length && commas < indices; ++at) commas += line.text[at] == ',';
    int32_t stop = at;
    while (stop < line.length && line.text[stop] != ')' && stop - at < kNumberLimit) ++stop;
    line.text[stop] = 0;
    *a = v[0], *b = v[1], *c = v[2];
    if (indices == 4) *d = v[3];
    CopyCut(name, size, line.text + at);
    return indices;
}

void LTextSceneReader::ReadAnimDef(const char* key, char* name16, int32_t* out7, const char* defName,
                                   const int32_t* def7, int32_t mode) {
    if (!ValueStart(key, mode)) {
        CopyCut(name16, 16, defName ? defName : "");
        for (int i = 0; i < 7; ++i) out7[i] = def7[i];
        return;
    }
    Text line;
    ReadRestOfLine(&line, false);
    const int32_t head = std::min<int32_t>(8, line.length);
    int32_t at = head;
    while (at < line.length && line.text[at] != ',' && line.text[at] != '(' && line.text[at] != ')' &&
           at - head < kNumberLimit)
        ++at;
    char text[kNumberLimit + 1];
    std::memcpy(text, line.text + head, size_t(at - head));
    text[at - head] = 0;
    CopyCut(name16, 16, text);
    // The integers start after the name (its own digits are not fields).
    std::memmove(line.text + head, line.text + at, size_t(line.length - at));
    line.length -= at - head;
    ScanInts(line.text, line.end(), 8, out7, 7);
}

void LTextSceneReader::ReadTrackDef(const char* key, int32_t* a, int32_t* b, int32_t da, int32_t db, int32_t mode) {
    if (!ValueStart(key, mode)) {
        *a = da, *b = db;
        return;
    }
    Text value;
    SingleValue(&value);
    int32_t v[2];
    ScanInts(value.text, value.end(), 5, v, 2);
    *a = v[0], *b = v[1];
}

void LTextSceneReader::ReadMAttr(const char* key, float* matrix12, const float* def12, int32_t mode) {
    if (!ValueStart(key, mode)) {
        for (int i = 0; i < 12; ++i) matrix12[i] = def12[i];
        return;
    }
    Text value;
    SingleValue(&value);
    float v[12];
    ScanFloats(value.text, value.end(), 5, v, 12);
    // Listed column by column.
    for (int k = 0; k < 12; ++k) matrix12[(k % 3) * 4 + k / 3] = v[k];
}

void LTextSceneReader::ReadTokenFloat(float* out) {
    Text value;
    ReadToken(&value, kValueLimit);
    *out = ParseTextFloat(value.text, value.end());
}
