/*
 * Encodes and decodes Nyx messages from per-type layouts, each a string of field letters that
 * drives building, measuring and parsing alike. A single table entry therefore defines a message
 * both ways. Stream layouts depend on the sending end and frame texts with 4-byte lengths.
 * Datagram layouts hold fixed fields and then a tail that runs to the end of the datagram.
 * ParseNyxStream measures before it reads, so its unchecked reads stay inside the buffered bytes.
 */
#include "net/nyx_wire.h"

#include <cstring>

namespace {

// One letter per field, in wire order:
//   W kind u16   C channel u32   U user u32   T target u32   M master u32
//   X text       A address text  N channelName text          R tail text
struct Layout {
    uint8_t type;
    const char* fields;
};

constexpr Layout kPlayerLayouts[] = {{nyx::kChannelText, "WCX"}, {nyx::kServerText, "WX"}, {nyx::kUserText, "WCUX"},
                                     {nyx::kJoin, "N"},          {nyx::kLeave, "C"},       {nyx::kRename, "X"},
                                     {nyx::kHello, "WX"}};
constexpr Layout kServerLayouts[] = {{nyx::kText, "WCUX"},       {nyx::kUserLeft, "UCM"},   {nyx::kUserJoined, "UCMXA"},
                                     {nyx::kUserPresent, "UCMXA"}, {nyx::kYouJoined, "UCMXAN"}, {nyx::kMotd, "X"},
                                     {nyx::kUserRenamed, "UX"},  {nyx::kWelcome, "WU"}};
constexpr Layout kDatagramLayouts[] = {
    {nyx::kChannelBlast, "WCUR"}, {nyx::kServerBlast, "WUR"}, {nyx::kUserBlast, "WCUTR"}};

// The largest datagram a UDP socket can carry.
constexpr int64_t kMaxDatagram = 65507;

template <size_t N>
const char* FieldsOf(const Layout (&table)[N], uint8_t type) {
    // Linear search; an unknown type gives null, which makes Build fail and makes measuring report
    // kBroken.
    for (const Layout& l : table)
        if (l.type == type) return l.fields;
    return nullptr;
}

const char* StreamFields(NyxEnd from, uint8_t type) {
    return from == NyxEnd::kPlayer ? FieldsOf(kPlayerLayouts, type) : FieldsOf(kServerLayouts, type);
}

// The member a field letter names (const or not, as the fields are).
template <typename Fields>
auto IdField(Fields& f, char code) -> decltype(&f.channel) {
    switch (code) {
        case 'C': return &f.channel;
        case 'U': return &f.user;
        case 'T': return &f.target;
        case 'M': return &f.master;
        default: return nullptr;
    }
}

template <typename Fields>
auto TextField(Fields& f, char code) -> decltype(&f.text) {
    switch (code) {
        case 'X':
        case 'R': return &f.text;
        case 'A': return &f.address;
        case 'N': return &f.channelName;
        default: return nullptr;
    }
}

bool IsId(char code) { return code == 'C' || code == 'U' || code == 'T' || code == 'M'; }

// The size the layout gives these fields, in 64 bits.
int64_t BuiltSize(const char* layout, const NyxFields& f) {
    // One type byte, 2 for W, 4 per id and 4 plus the length per text; R has no length prefix. For
    // "WCX" with text "hi": 1 + 2 + 4 + 4 + 2 = 13.
    int64_t size = 1;
    for (const char* c = layout; *c; ++c) {
        if (*c == 'W') size += 2;
        else if (IsId(*c)) size += 4;
        else size += (*c == 'R' ? 0 : 4) + static_cast<int64_t>(TextField(f, *c)->size());
    }
    return size;
}

bool Build(const char* layout, int64_t limit, const NyxFields& f, CNyxMessage& out) {
    out.Clear();
    const int64_t size = layout ? BuiltSize(layout, f) : 0;
    // The size is checked before anything is written, and in 64 bits, so a huge text cannot wrap
    // past the limit.
    if (!layout || size > limit) return false;
    out.Reserve(static_cast<int32_t>(size));
    bool ok = out.PutByte(f.type);
    for (const char* c = layout; *c && ok; ++c) {
        if (*c == 'W') {
            ok = out.PutU16(f.kind);
        } else if (IsId(*c)) {
            ok = out.PutU32(*IdField(f, *c));
        } else {
            const std::string& text = *TextField(f, *c);
            if (*c != 'R') ok = out.PutU32(static_cast<uint32_t>(text.size()));
            ok = ok && out.Append(text.data(), static_cast<int32_t>(text.size()));
        }
    }
    // A partial build is never left in out.
    if (!ok) out.Clear();
    return ok;
}

}  // namespace

bool BuildNyxStream(NyxEnd from, const NyxFields& fields, CNyxMessage& out) {
    return Build(StreamFields(from, fields.type), nyx::kMaxMessage, fields, out);
}

bool BuildNyxDatagram(const NyxFields& fields, CNyxMessage& out) {
    return Build(FieldsOf(kDatagramLayouts, fields.type), kMaxDatagram, fields, out);
}

NyxParse MeasureNyxStream(NyxEnd from, const CNyxMessage& in, int32_t* total) {
    const int64_t held = in.GetLength();
    if (held < 1) return NyxParse::kIncomplete;
    const char* layout = StreamFields(from, in.GetByte(0));
    if (!layout) return NyxParse::kBroken;

    // Every length field must be present (0 is an empty text); sums are
    // 64-bit, so no length can wrap them.
    int64_t pos = 1;
    for (const char* c = layout; *c; ++c) {
        if (*c == 'W') {
            // Fixed fields are not checked here; the final pos > held check covers them.
            pos += 2;
        } else if (IsId(*c)) {
            pos += 4;
        } else {
            // A length field must be held before its value can be read.
            if (pos + 4 > held) return NyxParse::kIncomplete;
            // For "WCX": pos goes 1, 3, 7, the length needs 11 bytes held, and a length of 5 gives
            // 16; with 12 bytes held the result is kIncomplete.
            pos += 4 + static_cast<int64_t>(in.GetU32(static_cast<int32_t>(pos)));
        }
        // An oversized message is kBroken even before its bytes arrive, so the owner can drop the
        // connection early.
        if (pos > nyx::kMaxMessage) return NyxParse::kBroken;
    }
    if (pos > held) return NyxParse::kIncomplete;
    if (total) *total = static_cast<int32_t>(pos);
    return NyxParse::kMessage;
}

NyxParse ParseNyxStream(NyxEnd from, const CNyxMessage& in, NyxFields* fields, int32_t* total) {
    int32_t size = 0;
    const NyxParse r = MeasureNyxStream(from, in, &size);
    if (r != NyxParse::kMessage) return r;
    const uint8_t type = in.GetByte(0);
    const char* layout = StreamFields(from, type);

    NyxFields f;
    f.type = type;
    int32_t at = 1;
    for (const char* c = layout; *c; ++c) {
        if (*c == 'W') {
            f.kind = in.GetU16(at);
            at += 2;
        } else if (uint32_t* id = IdField(f, *c)) {
            *id = in.GetU32(at);
            at += 4;
        } else {
            const int32_t n = static_cast<int32_t>(in.GetU32(at));
            *TextField(f, *c) = in.Extract(at + 4, n).value_or(std::string());
            at += 4 + n;
        }
    }
    if (fields) *fields = std::move(f);
    if (total) *total = size;
    return NyxParse::kMessage;
}

bool ParseNyxDatagram(const uint8_t* bytes, int32_t n, NyxFields* fields) {
    if (!bytes || n < 1) return false;
    const char* layout = FieldsOf(kDatagramLayouts, bytes[0]);
    if (!layout) return false;
    CNyxMessage in;
    if (!in.Set(bytes, n)) return false;
    NyxFields f;
    f.type = bytes[0];
    int32_t at = 1;
    for (const char* c = layout; *c; ++c) {
        if (*c == 'W') {
            // Unlike the stream, a datagram is whole, so each fixed field is checked against n.
            if (at + 2 > n) return false;
            f.kind = in.GetU16(at);
            at += 2;
        } else if (uint32_t* id = IdField(f, *c)) {
            if (at + 4 > n) return false;
            *id = in.GetU32(at);
            at += 4;
        } else {
            // The tail takes every byte left, with no length field, and always lands in text.
            f.text = in.Extract(at, n - at).value_or(std::string());
        }
    }
    if (fields) *fields = std::move(f);
    return true;
}
