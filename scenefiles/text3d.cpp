#include "scenefiles/text3d.h"

#include "runtime/io/file_stream.h"
#include "runtime/io/io_status.h"

#include <algorithm>
#include <cstdlib>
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
constexpr size_t kLineLimit = 259;
constexpr size_t kNumberLimit = 63;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Decimal integer: blanks, an optional sign, digits; wraps beyond 32 bits.
int32_t ParseInt(const char* text) {
    while (*text == ' ' || *text == '\t') ++text;
    bool negative = false;
    if (*text == '-' || *text == '+') negative = *text++ == '-';
    uint32_t value = 0;
    while (IsDigit(*text)) value = value * 10u + uint32_t(*text++ - '0');
    return int32_t(negative ? 0u - value : value);
}

// Decimal number: blanks, an optional sign, digits with a point and an
// exponent; no digits give 0 (no "inf", "nan" or hexadecimal forms).
float ParseFloat(const char* text) {
    while (*text == ' ' || *text == '\t') ++text;
    const char* p = text;
    if (*p == '-' || *p == '+') ++p;
    if (!IsDigit(*p) && !(*p == '.' && IsDigit(p[1]))) return 0.0f;
    return float(std::strtod(text, nullptr));
}

}  // namespace

// ---- reader ----

LTextSceneReader::LTextSceneReader(const char* path) {
    CFileStream stream;
    if (path == nullptr || stream.Open(path) != kIoOk) {
        m_status = kIoCannotOpen;
        return;
    }
    Load(&stream);
}

LTextSceneReader::LTextSceneReader(CStream* stream) {
    if (stream != nullptr) Load(stream);
}

LTextSceneReader::~LTextSceneReader() = default;

void LTextSceneReader::Load(CStream* stream) {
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
    m_text.resize(size_t(size - m_base));
    int32_t got = 0;
    if (!m_text.empty()) stream->ReadCounted(m_text.data(), int32_t(m_text.size()), &got);
    m_text.resize(size_t(got < 0 ? 0 : got));
    BuildIndex();
}

int32_t LTextSceneReader::GetKeyCount(int32_t section) const {
    return section >= 0 && section < GetSectionCount() ? int32_t(m_sections[size_t(section)].keys.size()) : 0;
}

std::string LTextSceneReader::ReadToken(int32_t limit, bool* endedLine) {
    if (endedLine) *endedLine = false;
    std::string token;
    while (m_cursor < m_text.size()) {
        const char c = char(m_text[m_cursor]);
        if (c != ' ' && c != '\r' && c != '\n') break;
        ++m_cursor;
    }
    while (m_cursor < m_text.size() && int32_t(token.size()) < limit - 1) {
        const char c = char(m_text[m_cursor++]);
        if (c == ' ') break;
        if (c == '\n') {
            if (endedLine) *endedLine = true;
            break;
        }
        if (c != '\r') token.push_back(c);
    }
    return token;
}

void LTextSceneReader::BuildIndex() {
    m_cursor = 0;
    while (m_cursor < m_text.size()) {
        if (m_text[m_cursor++] != '[') continue;
        const std::string header = ReadToken(kHeaderLimit);
        if (header.size() < 2) continue;
        Section section;
        section.position = m_base + int32_t(m_cursor);
        section.name = header.substr(0, header.size() - 1);
        section.hash = TextNameHash(section.name.c_str());
        IndexSectionKeys(section);
        m_sections.push_back(std::move(section));
    }
    m_cursor = 0;
    m_status = 0;
}

void LTextSceneReader::IndexSectionKeys(Section& section) {
    // The first token of each line is a key name, until a line that starts a
    // header (left for the caller's walk) or the end of the text.
    for (;;) {
        bool endedLine = false;
        const size_t lineStart = m_cursor;
        std::string token = ReadToken(kKeyLimit, &endedLine);
        if (token.empty()) return;
        if (token[0] == '[') {
            // Back to the "[" of the header.
            size_t at = lineStart;
            while (at < m_text.size() && m_text[at] != '[') ++at;
            m_cursor = at;
            return;
        }
        section.keys.push_back(Key{m_base + int32_t(m_cursor), TextNameHash(token.c_str()), std::move(token)});
        if (endedLine) continue;
        while (m_cursor < m_text.size() && m_text[m_cursor] != '\n') ++m_cursor;
        if (m_cursor < m_text.size()) ++m_cursor;
    }
}

int32_t LTextSceneReader::FindSection(const char* name, int32_t mode) {
    const uint32_t hash = TextNameHash(name);
    const int32_t count = GetSectionCount();
    const auto matches = [&](int32_t i) {
        const Section& s = m_sections[size_t(i)];
        return s.hash == hash && s.name == name;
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
    const std::vector<Key>& keys = m_sections[size_t(m_currentSection)].keys;
    const uint32_t hash = TextNameHash(name);
    const int32_t count = int32_t(keys.size());
    const auto matches = [&](int32_t i) { return keys[size_t(i)].hash == hash && keys[size_t(i)].name == name; };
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
    m_cursor = size_t(keys[size_t(found)].position - m_base);
    return 1;
}

bool LTextSceneReader::ValueStart(const char* key, int32_t mode) {
    if (!FindKey(key, mode)) return false;
    ReadToken(kValueLimit);  // the "=" sign
    return true;
}

std::string LTextSceneReader::SingleValue() { return ReadToken(kValueLimit); }

std::string LTextSceneReader::ReadRestOfLine(bool dropQuotes) {
    while (m_cursor < m_text.size()) {
        const char c = char(m_text[m_cursor]);
        if (c != ' ' && c != '\r' && c != '\n') break;
        ++m_cursor;
    }
    // The end of the text ends the last line as a line feed would.
    std::string line;
    while (m_cursor < m_text.size()) {
        const char c = char(m_text[m_cursor++]);
        if (c == '\n') break;
        if (c == '\r' || (dropQuotes && c == '\'')) continue;
        if (line.size() < kLineLimit) line.push_back(c);
    }
    return line;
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
T ScanNumber(const std::string& value, size_t* at, size_t offset, bool isFloat, Convert convert) {
    const auto part = [&](char c) { return IsDigit(c) || c == '-' || (isFloat && c == '.'); };
    size_t i = *at;
    while (i < value.size() && !part(value[i])) ++i;
    if (i >= value.size()) {
        *at = i;
        return T(0);
    }
    std::string number;
    while (i < value.size() && part(value[i]) && number.size() < kNumberLimit) number.push_back(value[i++]);
    if (i >= value.size()) {
        *at = offset;
        return T(0);
    }
    *at = i;
    return convert(number.c_str());
}

}  // namespace

void LTextSceneReader::ScanFloats(const std::string& value, size_t offset, float* out, int32_t count) {
    size_t at = offset;
    for (int32_t i = 0; i < count; ++i) out[i] = ScanNumber<float>(value, &at, offset, true, ParseFloat);
}

void LTextSceneReader::ScanInts(const std::string& value, size_t offset, int32_t* out, int32_t count) {
    size_t at = offset;
    for (int32_t i = 0; i < count; ++i) out[i] = ScanNumber<int32_t>(value, &at, offset, false, ParseInt);
}

void LTextSceneReader::ReadLine(const char* key, char* buffer, int32_t size, const char* def, int32_t mode) {
    if (!ValueStart(key, mode)) {
        CopyCut(buffer, size, def ? def : "");
        return;
    }
    CopyCut(buffer, size, ReadRestOfLine(true).c_str());
}

void LTextSceneReader::ReadWord(const char* key, char* buffer, int32_t size, const char* def, int32_t mode) {
    if (!ValueStart(key, mode)) {
        CopyCut(buffer, size, def ? def : "");
        return;
    }
    CopyCut(buffer, size, SingleValue().c_str());
}

int32_t LTextSceneReader::ReadInt(const char* key, int32_t def, int32_t mode) {
    if (!ValueStart(key, mode)) return def;
    return ParseInt(SingleValue().c_str());
}

float LTextSceneReader::ReadFloat(const char* key, float def, int32_t mode) {
    if (!ValueStart(key, mode)) return def;
    return ParseFloat(SingleValue().c_str());
}

uint32_t LTextSceneReader::ReadRGB(const char* key, uint32_t def, int32_t mode) {
    if (!ValueStart(key, mode)) return def;
    int32_t rgb[3];
    ScanInts(SingleValue(), 4, rgb, 3);
    return (uint32_t(rgb[0]) & 0xFF) | (uint32_t(rgb[1]) & 0xFF) << 8 | (uint32_t(rgb[2]) & 0xFF) << 16;
}

void LTextSceneReader::ReadPos3D(const char* key, float* x, float* y, float* z, float dx, float dy, float dz,
                                 int32_t mode) {
    if (!ValueStart(key, mode)) {
        *x = dx, *y = dy, *z = dz;
        return;
    }
    float v[3];
    ScanFloats(SingleValue(), 4, v, 3);
    *x = v[0], *y = v[1], *z = v[2];
}

void LTextSceneReader::ReadRect(const char* key, int32_t* rect, const int32_t* def, int32_t mode) {
    if (!ValueStart(key, mode)) {
        for (int i = 0; i < 4; ++i) rect[i] = def[i];
        return;
    }
    int32_t v[4];
    ScanInts(SingleValue(), 4, v, 4);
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
    ScanFloats(SingleValue(), offset, out, count);
}

int32_t LTextSceneReader::ReadPolDef(const char* key, int32_t* a, int32_t* b, int32_t* c, int32_t* d, char* name,
                                     int32_t size, int32_t da, int32_t db, int32_t dc, int32_t dd,
                                     const char* defName, int32_t mode) {
    if (!ValueStart(key, mode)) {
        *a = da, *b = db, *c = dc, *d = dd;
        CopyCut(name, size, defName ? defName : "");
        return 0;
    }
    const std::string line = ReadRestOfLine(false);
    int32_t fields = 1;
    for (char ch : line) fields += ch == ',';
    const int32_t indices = fields >= 5 ? 4 : 3;
    int32_t v[4] = {0, 0, 0, 0};
    ScanInts(line, 4, v, indices);
    // The name follows the comma after the last index.
    size_t at = 0;
    for (int32_t commas = 0; at < line.size() && commas < indices; ++at) commas += line[at] == ',';
    std::string text;
    while (at < line.size() && line[at] != ')' && text.size() < kNumberLimit) text.push_back(line[at++]);
    *a = v[0], *b = v[1], *c = v[2];
    if (indices == 4) *d = v[3];
    CopyCut(name, size, text.c_str());
    return indices;
}

void LTextSceneReader::ReadAnimDef(const char* key, char* name16, int32_t* out7, const char* defName,
                                   const int32_t* def7, int32_t mode) {
    if (!ValueStart(key, mode)) {
        CopyCut(name16, 16, defName ? defName : "");
        for (int i = 0; i < 7; ++i) out7[i] = def7[i];
        return;
    }
    const std::string line = ReadRestOfLine(false);
    size_t at = std::min<size_t>(8, line.size());
    std::string text;
    while (at < line.size() && line[at] != ',' && line[at] != '(' && line[at] != ')' && text.size() < kNumberLimit)
        text.push_back(line[at++]);
    CopyCut(name16, 16, text.c_str());
    // The integers start after the name (its own digits are not fields).
    std::string rest = line.substr(0, std::min<size_t>(8, line.size())) + line.substr(at);
    ScanInts(rest, 8, out7, 7);
}

void LTextSceneReader::ReadTrackDef(const char* key, int32_t* a, int32_t* b, int32_t da, int32_t db, int32_t mode) {
    if (!ValueStart(key, mode)) {
        *a = da, *b = db;
        return;
    }
    int32_t v[2];
    ScanInts(SingleValue(), 5, v, 2);
    *a = v[0], *b = v[1];
}

void LTextSceneReader::ReadMAttr(const char* key, float* matrix12, const float* def12, int32_t mode) {
    if (!ValueStart(key, mode)) {
        for (int i = 0; i < 12; ++i) matrix12[i] = def12[i];
        return;
    }
    float v[12];
    ScanFloats(SingleValue(), 5, v, 12);
    // Listed column by column.
    for (int k = 0; k < 12; ++k) matrix12[(k % 3) * 4 + k / 3] = v[k];
}

void LTextSceneReader::ReadTokenFloat(float* out) { *out = ParseFloat(ReadToken(kValueLimit).c_str()); }
