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

// TextNameHash and the length of a name, in one pass.
uint32_t HashOf(const char* name, size_t* length) {
    uint32_t hash = 0;
    size_t i = 0;
    for (; name[i] != 0; ++i) hash += uint32_t(i) * uint32_t(uint8_t(name[i]));
    *length = i;
    return hash;
}

// A section's name table is built for sections of at least this many keys;
// smaller ones are searched key by key.
constexpr uint32_t kTableAfterKeys = 24;

size_t SlotOf(uint32_t hash, size_t mask) { return size_t(hash * 0x9E3779B1u) & mask; }

// The first of [from, to) that is a space, LF or CR, else `to`; eight bytes
// at a time (a word's lowest flagged byte is always a true match).
size_t FindBreak(const char* text, size_t from, size_t to) {
    constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
    const auto zeroBytes = [](uint64_t v) { return (v - kOnes) & ~v & kHighs; };
    size_t i = from;
    for (; i + 8 <= to; i += 8) {
        uint64_t word;
        std::memcpy(&word, text + i, 8);
        const uint64_t hits =
            zeroBytes(word ^ (kOnes * ' ')) | zeroBytes(word ^ (kOnes * '\n')) | zeroBytes(word ^ (kOnes * '\r'));
        if (hits != 0) return i + size_t(__builtin_ctzll(hits) >> 3);
    }
    for (; i < to; ++i)
        if (text[i] == ' ' || text[i] == '\n' || text[i] == '\r') return i;
    return to;
}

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

bool LTextSceneReader::TokenInPlace(int32_t limit, size_t* begin, size_t* end, bool* endedLine) {
    SkipLineBreaks();
    const size_t start = m_cursor;
    const size_t bound = std::min(m_size, start + size_t(limit - 1));
    const size_t stop = FindBreak(m_text, start, bound);
    *begin = start;
    *end = stop;
    *endedLine = false;
    if (stop == bound) {  // cut at the limit, or the end of the text
        m_cursor = stop;
        return true;
    }
    size_t next = stop;
    // CRs that end the token are dropped with it; one followed by more of
    // the token is not in place.
    while (next < m_size && m_text[next] == '\r') ++next;
    if (next == m_size) {
        m_cursor = next;
        return true;
    }
    if (m_text[next] != ' ' && m_text[next] != '\n') return false;
    *endedLine = m_text[next] == '\n';
    m_cursor = next + 1;
    return true;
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
        const size_t lineStart = m_cursor;
        // The name is read in place; one with a CR inside (dropped from
        // the name) is read as a copy.
        size_t begin = 0, end = 0;
        bool endedLine = false;
        const char* name;
        int32_t n;
        uint32_t hash = 0;
        if (TokenInPlace(kKeyLimit, &begin, &end, &endedLine)) {
            name = m_text + begin;
            n = int32_t(end - begin);
            // The hash stops at a NUL, as it does for a C string.
            for (int32_t k = 0; k < n && name[k] != 0; ++k) hash += uint32_t(k) * uint32_t(uint8_t(name[k]));
        } else {
            ReadToken(&token, kKeyLimit, &endedLine);
            name = token.text;
            n = token.length;
            hash = TextNameHash(token.text);
        }
        if (n == 0) return;
        if (name[0] == '[') {
            // Back to the "[" of the header.
            const void* open = std::memchr(m_text + lineStart, '[', m_size - lineStart);
            m_cursor = open ? size_t(static_cast<const char*>(open) - m_text) : m_size;
            return;
        }
        // Runs of one key (a mesh's point and polygon lines) share the
        // stored name of the run's first line.
        const Key* last = m_keys.empty() ? nullptr : &m_keys.back();
        const uint32_t nameAt = last != nullptr && last->hash == hash &&
                                        NameIs(last->nameAt, last->nameLength, name, size_t(n))
                                    ? last->nameAt
                                    : AddName(name, n);
        m_keys.push_back(Key{m_base + int32_t(m_cursor), hash, nameAt, uint32_t(n)});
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

const LTextSceneReader::NameSlot* LTextSceneReader::LookUpName(int32_t index, uint32_t hash, const char* name,
                                                                 size_t length) {
    const Section& section = m_sections[size_t(index)];
    if (section.keyCount < kTableAfterKeys) return nullptr;
    if (m_nameTables.size() < m_sections.size()) m_nameTables.resize(m_sections.size());
    std::vector<NameSlot>& table = m_nameTables[size_t(index)];
    const Key* keys = m_keys.data() + section.firstKey;
    if (table.empty()) {
        // Keys of one name in a row share their stored name, so the runs
        // bound the names: the table stays at most half full.
        size_t runs = 1;
        for (uint32_t i = 1; i < section.keyCount; ++i) runs += keys[i].nameAt != keys[i - 1].nameAt;
        size_t size = 16;
        while (size < 2 * runs) size *= 2;
        table.assign(size, NameSlot{kNoKey, kNoKey});
        for (uint32_t i = 0; i < section.keyCount; ++i) {
            const Key& key = keys[i];
            for (size_t at = SlotOf(key.hash, size - 1);; at = (at + 1) & (size - 1)) {
                NameSlot& slot = table[at];
                if (slot.first == kNoKey) {
                    slot.first = slot.last = i;
                    break;
                }
                const Key& known = keys[slot.first];
                if (known.hash == key.hash &&
                    NameIs(known.nameAt, known.nameLength, m_names.data() + key.nameAt, key.nameLength)) {
                    slot.last = i;
                    break;
                }
            }
        }
    }
    const size_t mask = table.size() - 1;
    for (size_t at = SlotOf(hash, mask);; at = (at + 1) & mask) {
        const NameSlot& slot = table[at];
        if (slot.first == kNoKey) return &slot;
        const Key& known = keys[slot.first];
        if (known.hash == hash && NameIs(known.nameAt, known.nameLength, name, length)) return &slot;
    }
}

int32_t LTextSceneReader::FindKey(const char* name, int32_t mode) {
    if (m_currentSection < 0) return 0;
    const Section& section = m_sections[size_t(m_currentSection)];
    const Key* keys = m_keys.data() + section.firstKey;
    size_t length = 0;
    const uint32_t hash = HashOf(name, &length);
    const int32_t count = int32_t(section.keyCount);
    const auto matches = [&](int32_t i) {
        return keys[i].hash == hash && NameIs(keys[i].nameAt, keys[i].nameLength, name, length);
    };
    const bool next = mode == TEXT_SEARCH_NEXT && m_currentKey >= 0;
    const int32_t from = next ? m_currentKey + 1 : 0;
    int32_t found = -1;
    if (next && from < count && matches(from)) {
        found = from;  // the next line of a run of one key
    } else if (const NameSlot* slot = LookUpName(m_currentSection, hash, name, length)) {
        if (slot->first == kNoKey) {
            found = -1;
        } else if (mode == TEXT_SEARCH_LAST) {
            found = int32_t(slot->last);
        } else if (int32_t(slot->first) >= from) {
            found = int32_t(slot->first);
        } else {
            for (int32_t i = from; i <= int32_t(slot->last) && found < 0; ++i)
                if (matches(i)) found = i;
        }
    } else if (mode == TEXT_SEARCH_LAST) {
        for (int32_t i = count - 1; i >= 0 && found < 0; --i)
            if (matches(i)) found = i;
    } else {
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
    ValueToken(&equals, kValueLimit);
    return true;
}

void LTextSceneReader::SingleValue(Text* out) { ReadToken(out, kValueLimit); }

LTextSceneReader::Span LTextSceneReader::ValueToken(Text* room, int32_t limit) {
    size_t begin = 0, end = 0;
    bool endedLine = false;
    if (TokenInPlace(limit, &begin, &end, &endedLine)) return Span{m_text + begin, m_text + end};
    // A CR inside the token is left out of it: read it as a copy.
    ReadToken(room, limit);
    return Span{room->text, room->end()};
}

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

LTextSceneReader::Span LTextSceneReader::RestOfLine(Text* room) {
    SkipLineBreaks();
    const size_t start = m_cursor;
    const void* feed = std::memchr(m_text + start, '\n', m_size - start);
    const size_t stop = feed ? size_t(static_cast<const char*>(feed) - m_text) : m_size;
    size_t end = stop;
    while (end > start && m_text[end - 1] == '\r') --end;
    if (end - start > size_t(kLineLimit) || std::memchr(m_text + start, '\r', end - start) != nullptr) {
        ReadRestOfLine(room, false);
        return Span{room->text, room->end()};
    }
    m_cursor = feed ? stop + 1 : m_size;
    return Span{m_text + start, m_text + end};
}

namespace {

// The text up to `end` or a NUL, cut to the buffer.
void CopyCut(char* buffer, int32_t size, const char* text, const char* end) {
    if (buffer == nullptr || size < 1) return;
    const void* nul = std::memchr(text, 0, size_t(end - text));
    const size_t length = size_t((nul ? static_cast<const char*>(nul) : end) - text);
    const size_t n = std::min(length, size_t(size - 1));
    std::memmove(buffer, text, n);
    buffer[n] = 0;
}

void CopyCut(char* buffer, int32_t size, const char* text) { CopyCut(buffer, size, text, text + std::strlen(text)); }

bool IsFloatPart(char c) { return IsDigit(c) || c == '-' || c == '.'; }
bool IsIntPart(char c) { return IsDigit(c) || c == '-'; }

// The next number of a form from *at: characters that cannot start one are
// skipped; the run ends at the first other character, or after
// kNumberLimit characters. A run that reaches the end of the value reads 0
// and sends the scan back to `offset`. Each run is read as ParseTextFloat
// reads it; the common one, a short decimal alone, is read while it is
// scanned, with the same arithmetic.
float ScanFloat(const char* value, size_t size, size_t* at, size_t offset) {
    static const double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                     1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    size_t i = *at;
    while (i < size && !IsFloatPart(value[i])) ++i;
    if (i >= size) {
        *at = i;
        return 0.0f;
    }
    const size_t start = i;
    const size_t limit = std::min(size, start + size_t(kNumberLimit));
    const bool negative = value[i] == '-';
    i += negative;
    // An optional minus sign, then digits with at most one point: the whole
    // digits, then after a point the fraction's, each run in a loop of its
    // own.
    uint64_t mantissa = 0;
    const size_t wholeStart = i;
    for (; i < limit && IsDigit(value[i]); ++i) mantissa = mantissa * 10u + uint64_t(value[i] - '0');
    const uint64_t whole = mantissa;
    const int wholeDigits = int(i - wholeStart);
    int fraction = 0;
    bool fractionZero = true;
    if (i < limit && value[i] == '.') {
        const size_t fractionStart = ++i;
        uint32_t nonZero = 0;
        for (; i < limit && IsDigit(value[i]); ++i) {
            const uint32_t d = uint32_t(value[i] - '0');
            mantissa = mantissa * 10u + d;
            nonZero |= d;
        }
        fraction = int(i - fractionStart);
        fractionZero = nonZero == 0;
    }
    const int digits = wholeDigits + fraction;
    // Significant digits start at the first digit other than 0: only a run
    // of more than 15 digits can have more than 15 of them.
    int significant = 0;
    if (digits > 15)
        for (size_t k = wholeStart; k < i; ++k)
            if (IsDigit(value[k]) && (significant > 0 || value[k] != '0')) ++significant;
    // Anything else in the run ("1-2", "1.2.3", "--1") is read by the full
    // parser, as is a number of more digits than a double holds exactly.
    bool plain = digits > 0 && significant <= 15 && fraction <= 22;
    if (i < limit && IsFloatPart(value[i])) {
        plain = false;
        while (i < limit && IsFloatPart(value[i])) ++i;
    }
    if (i >= size) {
        *at = offset;
        return 0.0f;
    }
    *at = i;
    if (!plain) return ParseTextFloat(value + start, value + i);
    // A whole number ("2.00000") is its whole part exactly, as the division
    // would give it, without the division's wait.
    const double magnitude = fractionZero ? double(whole) : double(mantissa) / kPowers[fraction];
    return float(negative ? -magnitude : magnitude);
}

// As ScanFloat for integers (no point): an optional minus sign, then the
// digits up to the first other character, wrapping beyond 32 bits.
int32_t ScanInt(const char* value, size_t size, size_t* at, size_t offset) {
    size_t i = *at;
    while (i < size && !IsIntPart(value[i])) ++i;
    if (i >= size) {
        *at = i;
        return 0;
    }
    const size_t start = i;
    const size_t limit = std::min(size, start + size_t(kNumberLimit));
    const bool negative = value[i] == '-';
    i += negative;
    uint32_t magnitude = 0;
    for (; i < limit && IsDigit(value[i]); ++i) magnitude = magnitude * 10u + uint32_t(value[i] - '0');
    while (i < limit && IsIntPart(value[i])) ++i;
    if (i >= size) {
        *at = offset;
        return 0;
    }
    *at = i;
    return int32_t(negative ? 0u - magnitude : magnitude);
}

}  // namespace

void LTextSceneReader::ScanFloats(const char* value, const char* end, size_t offset, float* out, int32_t count) {
    size_t at = offset;
    for (int32_t i = 0; i < count; ++i) out[i] = ScanFloat(value, size_t(end - value), &at, offset);
}

void LTextSceneReader::ScanInts(const char* value, const char* end, size_t offset, int32_t* out, int32_t count) {
    size_t at = offset;
    for (int32_t i = 0; i < count; ++i) out[i] = ScanInt(value, size_t(end - value), &at, offset);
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
    Text room;
    const Span value = ValueToken(&room, kValueLimit);
    return ParseTextInt(value.begin, value.end);
}

float LTextSceneReader::ReadFloat(const char* key, float def, int32_t mode) {
    if (!ValueStart(key, mode)) return def;
    Text room;
    const Span value = ValueToken(&room, kValueLimit);
    return ParseTextFloat(value.begin, value.end);
}

uint32_t LTextSceneReader::ReadRGB(const char* key, uint32_t def, int32_t mode) {
    if (!ValueStart(key, mode)) return def;
    Text room;
    const Span value = ValueToken(&room, kValueLimit);
    int32_t rgb[3];
    ScanInts(value.begin, value.end, 4, rgb, 3);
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
    Text room;
    const Span value = ValueToken(&room, kValueLimit);
    int32_t v[4];
    ScanInts(value.begin, value.end, 4, v, 4);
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
    Text room;
    const Span value = ValueToken(&room, kValueLimit);
    ScanFloats(value.begin, value.end, offset, out, count);
}

int32_t LTextSceneReader::ReadPolDef(const char* key, int32_t* a, int32_t* b, int32_t* c, int32_t* d, char* name,
                                     int32_t size, int32_t da, int32_t db, int32_t dc, int32_t dd,
                                     const char* defName, int32_t mode) {
    if (!ValueStart(key, mode)) {
        *a = da, *b = db, *c = dc, *d = dd;
        CopyCut(name, size, defName ? defName : "");
        return 0;
    }
    Text room;
    const Span line = RestOfLine(&room);
    const int32_t length = int32_t(line.end - line.begin);
    int32_t fields = 1;
    for (int32_t i = 0; i < length; ++i) fields += line.begin[i] == ',';
    const int32_t indices = fields >= 5 ? 4 : 3;
    int32_t v[4] = {0, 0, 0, 0};
    ScanInts(line.begin, line.end, 4, v, indices);
    // The name follows the comma after the last index.
    int32_t at = 0;
    for (int32_t commas = 0; at < length && commas < indices; ++at) commas += line.begin[at] == ',';
    int32_t stop = at;
    while (stop < length && line.begin[stop] != ')' && stop - at < kNumberLimit) ++stop;
    *a = v[0], *b = v[1], *c = v[2];
    if (indices == 4) *d = v[3];
    CopyCut(name, size, line.begin + at, line.begin + stop);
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
    Text room;
    const Span value = ValueToken(&room, kValueLimit);
    int32_t v[2];
    ScanInts(value.begin, value.end, 5, v, 2);
    *a = v[0], *b = v[1];
}

void LTextSceneReader::ReadMAttr(const char* key, float* matrix12, const float* def12, int32_t mode) {
    if (!ValueStart(key, mode)) {
        for (int i = 0; i < 12; ++i) matrix12[i] = def12[i];
        return;
    }
    Text room;
    const Span value = ValueToken(&room, kValueLimit);
    float v[12];
    ScanFloats(value.begin, value.end, 5, v, 12);
    // Listed column by column.
    for (int k = 0; k < 12; ++k) matrix12[(k % 3) * 4 + k / 3] = v[k];
}

void LTextSceneReader::ReadTokenFloat(float* out) {
    Text room;
    const Span value = ValueToken(&room, kValueLimit);
    *out = ParseTextFloat(value.begin, value.end);
}
