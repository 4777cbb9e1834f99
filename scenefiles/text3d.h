#pragma once
// The keyed 3D text format of the text scene scripts, its indexing reader and
// its writer.
//
// Layout. Lines end with CR LF (a bare LF ends a line too when reading).
//   [NAME]            a section header on a line of its own; text before the
//                     first header is ignored
//   KEY = VALUE       a key line: KEY is the first token, "=" the second,
//                     VALUE the rest of the line
// Tokens are runs of characters up to a space or LF; leading spaces, CRs and
// LFs are skipped and a CR inside a token is dropped. A header token holds at
// most 255 characters, a key name 254 and a value 259; a longer run is cut
// and its rest is the next token. There is no comment or escape syntax.
//
// Typed values (the writer's formats; "offset" is where the reader starts
// scanning the value for numbers, past the digits of the tag name):
//   float "%5.5f", integer "%d", unsigned "%lu", word "%s" (one token),
//   string "'%s'" (rest of the line, quotes and CRs removed),
//   RGB(r,g,b) 4 (colour word r + g*256 + b*65536, each masked to 8 bits),
//   POS3D / ROT3D / VEC3D(x,y,z) 4 (VEC3D read as an array: 5),
//   RECT(top,bottom,left,right) 4, P3DDEF(x,y,z,u,v) 4,
//   POLDEF(a,b,c[,d],name) 4 (rest of line), ANIMDEF(name,a..g) 8 (rest of
//   line), TRACKDEF(a,b) 5, KEYDEF(six floats) 5, QUAT(four floats) 5,
//   MATTR(twelve floats of a 3x4 row-major matrix, column by column) 5.
// Inside a form a float is a run of digits, points and minus signs, an
// integer a run of digits and minus signs (at most 63 characters); other
// characters are skipped before a number. A number that runs into the end of
// the value reads 0 and the next field is scanned from the offset again.
//
// Names are indexed by TextNameHash (sum of position x byte, the first byte
// weighing 0), and look-ups walk the hashes; the text of the name is
// compared only among equal hashes, so names with equal hashes stay apart.
//
// The reader takes the stream's bytes from its current position once, as a
// block of the stream (a memory stream lends its own bytes, so a stream
// given to the reader must outlive it) or into a buffer of its own;
// positions in the index are byte offsets from the start of the stream.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CStream;
class CBufferedFileStream;

uint32_t TextNameHash(const char* name);

enum : int32_t { TEXT_SEARCH_FIRST = 0, TEXT_SEARCH_NEXT = 2, TEXT_SEARCH_LAST = 4 };

class LTextSceneReader {
public:
    // Largest stream indexed: beyond it the reader refuses (status
    // kIoGeneralFailure) before it allocates.
    static constexpr int32_t kMaxTextBytes = 64 << 20;
    // Room for the longest token, value or line read (with its terminator).
    static constexpr int32_t kTextLimit = 260;

    explicit LTextSceneReader(const char* path);
    explicit LTextSceneReader(CStream* stream);
    ~LTextSceneReader();
    LTextSceneReader(const LTextSceneReader&) = delete;
    LTextSceneReader& operator=(const LTextSceneReader&) = delete;

    uint32_t GetStatus() const { return m_status; }
    int32_t GetSectionCount() const { return int32_t(m_sections.size()); }
    int32_t GetKeyCount(int32_t section) const;

    int32_t FindSection(const char* name, int32_t mode);
    int32_t FindKey(const char* name, int32_t mode);
    // Whether the last look-up found its key (typed readers included).
    bool Found() const { return m_currentKey >= 0; }
    bool HasSection() const { return m_currentSection >= 0; }
    // Keys of the current section after the current key: a bound for any
    // count the section gives of its repeated keys.
    int32_t KeysLeft() const;

    void ReadLine(const char* key, char* buffer, int32_t size, const char* def, int32_t mode);
    void ReadWord(const char* key, char* buffer, int32_t size, const char* def, int32_t mode);
    int32_t ReadInt(const char* key, int32_t def, int32_t mode);
    int32_t ReadLong(const char* key, int32_t def, int32_t mode) { return ReadInt(key, def, mode); }
    float ReadFloat(const char* key, float def, int32_t mode);
    uint32_t ReadRGB(const char* key, uint32_t def, int32_t mode);
    void ReadPos3D(const char* key, float* x, float* y, float* z, float dx, float dy, float dz, int32_t mode);
    void ReadRot3D(const char* key, float* x, float* y, float* z, float dx, float dy, float dz, int32_t mode) {
        ReadPos3D(key, x, y, z, dx, dy, dz, mode);
    }
    // rect: {left, top, right, bottom}.
    void ReadRect(const char* key, int32_t* rect, const int32_t* def, int32_t mode);
    void ReadP3DDef(const char* key, float* out5, const float* def5, int32_t mode);
    // 3 or 4 (the number of indices), 0 when the key is absent; with three
    // indices *d is left as it is.
    int32_t ReadPolDef(const char* key, int32_t* a, int32_t* b, int32_t* c, int32_t* d, char* name, int32_t size,
                       int32_t da, int32_t db, int32_t dc, int32_t dd, const char* defName, int32_t mode);
    void ReadAnimDef(const char* key, char* name16, int32_t* out7, const char* defName, const int32_t* def7,
                     int32_t mode);
    void ReadTrackDef(const char* key, int32_t* a, int32_t* b, int32_t da, int32_t db, int32_t mode);
    void ReadKeyDef(const char* key, float* out6, const float* def6, int32_t mode) { ReadFloats(key, out6, def6, 6, 5, mode); }
    void ReadVec3DArray(const char* key, float* out3, const float* def3, int32_t mode) { ReadFloats(key, out3, def3, 3, 5, mode); }
    void ReadQuat(const char* key, float* out4, const float* def4, int32_t mode) { ReadFloats(key, out4, def4, 4, 5, mode); }
    void ReadMAttr(const char* key, float* matrix12, const float* def12, int32_t mode);
    // The next token at the current position as a decimal number.
    void ReadTokenFloat(float* out);

private:
    // Names live in m_names (offset and length), so the index holds no
    // string of its own per key.
    struct Key {
        int32_t position;  // just after the key's name token
        uint32_t hash;
        uint32_t nameAt;
        uint32_t nameLength;
    };
    struct Section {
        int32_t position;  // the start of the line after the header
        uint32_t hash;
        uint32_t nameAt;
        uint32_t nameLength;
        uint32_t firstKey;  // into m_keys
        uint32_t keyCount;
    };
    // A token, a value or a line, cut at its limit and terminated.
    struct Text {
        char text[kTextLimit];
        int32_t length = 0;
        const char* end() const { return text + length; }
    };

    // A run of the text: in place where the bytes read are contiguous, else
    // in a Text the caller lends.
    struct Span {
        const char* begin;
        const char* end;
    };
    // Where the keys of one name lie in a section (indices from its first
    // key); kNoKey for an empty slot.
    struct NameSlot {
        uint32_t first;
        uint32_t last;
    };
    static constexpr uint32_t kNoKey = 0xFFFFFFFFu;

    // `borrow`: the text may stay the stream's block (the stream outlives
    // the reader).
    void Load(CStream* stream, bool borrow);
    void BuildIndex();
    // Indexes the keys from the cursor up to the next header.
    void IndexSectionKeys();
    uint32_t AddName(const char* name, int32_t length);
    bool NameIs(uint32_t at, uint32_t length, const char* name, size_t nameLength) const;
    void SkipLineBreaks();
    // A token up to a space or LF (consumed), at most limit - 1 characters;
    // *endedLine tells whether an LF ended it.
    void ReadToken(Text* out, int32_t limit, bool* endedLine = nullptr);
    // ReadToken without the copy: the token is [*begin, *end) of the text.
    // False, with the cursor at the token, when a CR inside it (which
    // ReadToken drops) keeps it from being in place.
    bool TokenInPlace(int32_t limit, size_t* begin, size_t* end, bool* endedLine);
    void ReadRestOfLine(Text* out, bool dropQuotes);
    // ReadToken's token and cursor without copying it when it holds no CR
    // (trailing ones aside): the common case of every value.
    Span ValueToken(Text* room, int32_t limit);
    // ReadRestOfLine(out, false) the same way.
    Span RestOfLine(Text* room);
    // The slot of a name in a section's name table (built on the first
    // look-up in a section of many keys), null when the section has no
    // table; a slot whose first is kNoKey when the name is absent.
    const NameSlot* LookUpName(int32_t section, uint32_t hash, const char* name, size_t length);
    // Finds the key and reads the "=" token; false when absent.
    bool ValueStart(const char* key, int32_t mode);
    void SingleValue(Text* out);
    static void ScanFloats(const char* value, const char* end, size_t offset, float* out, int32_t count);
    static void ScanInts(const char* value, const char* end, size_t offset, int32_t* out, int32_t count);
    void ReadFloats(const char* key, float* out, const float* def, int32_t count, size_t offset, int32_t mode);

    const char* m_text = nullptr;
    size_t m_size = 0;
    std::unique_ptr<char[]> m_own;  // the text, when read into a buffer
    void* m_block = nullptr;        // the text, when lent by the stream
    CStream* m_blockStream = nullptr;
    int32_t m_base = 0;  // stream position of m_text[0]
    size_t m_cursor = 0;
    uint32_t m_status = 0;
    std::string m_names;
    std::vector<Key> m_keys;
    std::vector<Section> m_sections;
    // Per section, its names' open-addressed table (empty until needed).
    std::vector<std::vector<NameSlot>> m_nameTables;
    int32_t m_currentSection = -1;
    int32_t m_currentKey = -1;
};

class LTextSceneWriter {
public:
    explicit LTextSceneWriter(const char* path);
    ~LTextSceneWriter();
    LTextSceneWriter(const LTextSceneWriter&) = delete;
    LTextSceneWriter& operator=(const LTextSceneWriter&) = delete;

    uint32_t GetStatus() const { return m_status; }
    void Close();
    void WriteText(const char* text);
    void WriteNewLine();
    void WriteSpace();
    void WriteSection(const char* name);
    void WriteFloat(const char* key, float value);
    void WriteInt(const char* key, int32_t value);
    void WriteULong(const char* key, uint32_t value);
    void WriteString(const char* key, const char* text);
    void WriteQuoted(const char* key, const char* text);
    void WriteRGB(const char* key, uint32_t colour);
    void WritePos3D(const char* key, float x, float y, float z) { WriteTriple(key, "POS3D", x, y, z); }
    void WriteRot3D(const char* key, float x, float y, float z) { WriteTriple(key, "ROT3D", x, y, z); }
    void WriteVec3D(const char* key, float x, float y, float z) { WriteTriple(key, "VEC3D", x, y, z); }
    void WriteRect(const char* key, const int32_t* rect);
    void WriteP3DDef(const char* key, const float* five);
    void WritePolDef(const char* key, int32_t a, int32_t b, int32_t c, const char* name);
    void WritePolDef4(const char* key, int32_t a, int32_t b, int32_t c, int32_t d, const char* name);
    void WriteAnimDef(const char* key, const char* name, const int32_t* seven);
    void WriteTrackDef(const char* key, int32_t a, int32_t b);
    void WriteKeyDef(const char* key, const float* six);
    void WriteVec3DArray(const char* key, const float* three);
    void WriteQuat(const char* key, const float* four);
    void WriteMAttr(const char* key, const float* matrix12);

private:
    void WriteTriple(const char* key, const char* tag, float x, float y, float z);
    // Formats into a buffer of `size` bytes (cut there), writes it and CR LF.
    void WriteLineF(int32_t size, const char* format, ...);
    void WriteBytes(const char* bytes, int32_t count);

    CBufferedFileStream* m_stream = nullptr;
    uint32_t m_status = 0;
};
