// The bytes of every message type and direction, written from the protocol's
// tables, built by the codec and parsed back.
#include "net/nyx_wire.h"

#include "tests/net/wire_bytes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using wire::B;
using wire::Text;
using wire::U16;
using wire::U32;

// kKind, kChannel, kUser and kTarget each have a different value in every byte and differ from one
// another, so a wrong byte order, a wrong offset or two swapped fields changes the expected bytes
// instead of passing unnoticed.
constexpr uint16_t kKind = 0x0102;
constexpr uint32_t kChannel = 0x11223344, kUser = 0x55667788, kTarget = 0x0A0B0C0D, kMaster = 9;

// Only the type is set and every other member keeps NyxFields' default, which is what a parsed
// message holds for fields its layout does not carry.
NyxFields F(uint8_t type) {
    NyxFields f;
    f.type = type;
    return f;
}

// Every member is compared, so a parse that writes a field its layout lacks, or leaves a carried
// one unset, fails.
void ExpectSame(const NyxFields& a, const NyxFields& b) {
    EXPECT_EQ(a.type, b.type);
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.channel, b.channel);
    EXPECT_EQ(a.user, b.user);
    EXPECT_EQ(a.target, b.target);
    EXPECT_EQ(a.master, b.master);
    EXPECT_EQ(a.text, b.text);
    EXPECT_EQ(a.address, b.address);
    EXPECT_EQ(a.channelName, b.channelName);
}

// The sending end is part of each case because one type number has different layouts per
// direction: type 12 from a player is only a text, but from the server a user comes first.
struct Golden {
    const char* name;
    NyxEnd from;
    NyxFields fields;
    std::string bytes;
};

std::vector<Golden> StreamGoldens() {
    std::vector<Golden> g;
    auto add = [&](const char* name, NyxEnd from, NyxFields f, std::string bytes) {
        g.push_back({name, from, std::move(f), std::move(bytes)});
    };
    // Each entry reassigns f starting from F(n), so no field from the previous entry carries over.
    NyxFields f;
    // Player to server.
    f = F(1), f.kind = kKind, f.channel = kChannel, f.text = "hello";
    add("player 1", NyxEnd::kPlayer, f, B(1) + U16(kKind) + U32(kChannel) + Text("hello"));
    f = F(2), f.kind = kKind, f.text = "to server";
    add("player 2", NyxEnd::kPlayer, f, B(2) + U16(kKind) + Text("to server"));
    f = F(3), f.kind = kKind, f.channel = kChannel, f.user = kUser, f.text = "private";
    add("player 3", NyxEnd::kPlayer, f, B(3) + U16(kKind) + U32(kChannel) + U32(kUser) + Text("private"));
    f = F(5), f.channelName = "lobby";
    add("player 5", NyxEnd::kPlayer, f, B(5) + Text("lobby"));
    f = F(6), f.channel = kChannel;
    add("player 6", NyxEnd::kPlayer, f, B(6) + U32(kChannel));
    f = F(12), f.text = "newname";
    add("player 12", NyxEnd::kPlayer, f, B(12) + Text("newname"));
    f = F(13), f.kind = 0, f.text = "anna";
    add("player 13", NyxEnd::kPlayer, f, B(13) + U16(0) + Text("anna"));
    // An empty text is just its four zero length bytes, and it still makes a whole message.
    f = F(13), f.kind = 3, f.text = "";
    add("player 13, empty name", NyxEnd::kPlayer, f, B(13) + U16(3) + Text(""));
    // Server to player.
    f = F(1), f.kind = kKind, f.channel = kChannel, f.user = kUser, f.text = "hi all";
    add("server 1", NyxEnd::kServer, f, B(1) + U16(kKind) + U32(kChannel) + U32(kUser) + Text("hi all"));
    f = F(6), f.user = kUser, f.channel = kChannel, f.master = kMaster;
    add("server 6", NyxEnd::kServer, f, B(6) + U32(kUser) + U32(kChannel) + U32(kMaster));
    // Types 7 and 8 share one server layout; only the type byte differs.
    for (uint8_t t : {7, 8}) {
        f = F(t), f.user = kUser, f.channel = kChannel, f.master = kMaster, f.text = "bob", f.address = "127.0.0.1";
        add(t == 7 ? "server 7" : "server 8", NyxEnd::kServer, f,
            B(t) + U32(kUser) + U32(kChannel) + U32(kMaster) + Text("bob") + Text("127.0.0.1"));
    }
    // The only layout with three texts. The server puts user before channel here, while player 3
    // puts channel before user.
    f = F(9), f.user = kUser, f.channel = kChannel, f.master = kMaster, f.text = "me", f.address = "10.1.2.3",
    f.channelName = "lobby";
    add("server 9", NyxEnd::kServer, f,
        B(9) + U32(kUser) + U32(kChannel) + U32(kMaster) + Text("me") + Text("10.1.2.3") + Text("lobby"));
    f = F(11), f.text = "welcome to the server";
    add("server 11", NyxEnd::kServer, f, B(11) + Text("welcome to the server"));
    f = F(12), f.user = kUser, f.text = "renamed";
    add("server 12", NyxEnd::kServer, f, B(12) + U32(kUser) + Text("renamed"));
    // Server 13 carries a user where player 13 carries a text.
    f = F(13), f.kind = 3, f.user = kUser;
    add("server 13", NyxEnd::kServer, f, B(13) + U16(3) + U32(kUser));
    return g;
}

// Per golden: the build must give exactly its bytes, the parse must recover every field and
// consume exactly its length, and every shorter prefix must read as incomplete.
TEST(NyxWire, EveryStreamMessageMatchesItsBytesBothWays) {
    for (const Golden& g : StreamGoldens()) {
        SCOPED_TRACE(g.name);
        CNyxMessage built;
        ASSERT_TRUE(BuildNyxStream(g.from, g.fields, built));
        EXPECT_EQ(wire::MessageBytes(built), g.bytes);

        // Parsed back with a following message behind it, which stays unread.
        CNyxMessage in;
        // A trailing message after the golden; total must still equal the golden's own length, so
        // the parser stops at its end instead of reading on.
        const std::string behind = B(6) + U32(1);
        in.Append(g.bytes.data(), static_cast<int32_t>(g.bytes.size()));
        in.Append(behind.data(), static_cast<int32_t>(behind.size()));
        NyxFields parsed;
        int32_t total = 0;
        ASSERT_EQ(ParseNyxStream(g.from, in, &parsed, &total), NyxParse::kMessage);
        EXPECT_EQ(total, static_cast<int32_t>(g.bytes.size()));
        ExpectSame(parsed, g.fields);

        // Every shorter prefix is incomplete, never broken or misread.
        for (size_t cut = 0; cut < g.bytes.size(); ++cut) {
            CNyxMessage part;
            part.Append(g.bytes.data(), static_cast<int32_t>(cut));
            ASSERT_EQ(ParseNyxStream(g.from, part, nullptr, nullptr), NyxParse::kIncomplete) << cut;
        }
    }
}

// Datagrams take no direction, and their text has no length prefix: it runs to the end of the
// datagram, which is why the goldens append the raw text.
TEST(NyxWire, EveryDatagramMatchesItsBytesBothWays) {
    NyxFields one = F(1), two = F(2), three = F(3);
    one.kind = kKind, one.channel = kChannel, one.user = kUser, one.text = "blast to all";
    two.kind = kKind, two.user = kUser, two.text = "blast to server";
    three.kind = kKind, three.channel = kChannel, three.user = kUser, three.target = kTarget, three.text = "psst";
    const Golden goldens[] = {
        {"datagram 1", NyxEnd::kPlayer, one, B(1) + U16(kKind) + U32(kChannel) + U32(kUser) + "blast to all"},
        {"datagram 2", NyxEnd::kPlayer, two, B(2) + U16(kKind) + U32(kUser) + "blast to server"},
        {"datagram 3", NyxEnd::kPlayer, three, B(3) + U16(kKind) + U32(kChannel) + U32(kUser) + U32(kTarget) + "psst"},
    };
    for (const Golden& g : goldens) {
        SCOPED_TRACE(g.name);
        CNyxMessage built;
        ASSERT_TRUE(BuildNyxDatagram(g.fields, built));
        EXPECT_EQ(wire::MessageBytes(built), g.bytes);
        NyxFields parsed;
        ASSERT_TRUE(ParseNyxDatagram(built.GetData(), built.GetLength(), &parsed));
        ExpectSame(parsed, g.fields);
        // The fixed fields alone make an empty tail text; one byte fewer is dropped.
        const size_t fixed = g.bytes.size() - g.fields.text.size();
        const auto* p = reinterpret_cast<const uint8_t*>(g.bytes.data());
        ASSERT_TRUE(ParseNyxDatagram(p, static_cast<int32_t>(fixed), &parsed));
        EXPECT_EQ(parsed.text, "");
        for (size_t cut = 0; cut < fixed; ++cut)
            EXPECT_FALSE(ParseNyxDatagram(p, static_cast<int32_t>(cut), &parsed)) << cut;
    }
    // Sixteen bytes is longer than any fixed part here, so type 4 is rejected for having no
    // datagram layout, not for being short.
    const uint8_t unknown[] = {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_FALSE(ParseNyxDatagram(unknown, sizeof unknown, nullptr));
}

// Broken means no further bytes can make a message; incomplete means more may.
TEST(NyxWire, BrokenStreamsAreToldFromIncompleteOnes) {
    struct Case {
        const char* name;
        NyxEnd from;
        std::string bytes;
        NyxParse want;
    } cases[] = {
        {"unknown player type", NyxEnd::kPlayer, B(4) + U32(0), NyxParse::kBroken},
        {"a server-only type from a player", NyxEnd::kPlayer, B(9), NyxParse::kBroken},
        {"unknown server type", NyxEnd::kServer, B(0), NyxParse::kBroken},
        {"length 0xFFFFFFFF", NyxEnd::kServer, B(11) + U32(0xFFFFFFFF), NyxParse::kBroken},
        {"three lengths past 32 bits", NyxEnd::kServer,
         B(9) + U32(1) + U32(2) + U32(3) + U32(0x7FFFFFFF) + U32(0) + U32(0x7FFFFFFF), NyxParse::kBroken},
        {"one byte over the limit", NyxEnd::kPlayer, B(12) + U32(static_cast<uint32_t>(nyx::kMaxMessage - 4)),
         NyxParse::kBroken},
        {"just at the limit, waiting", NyxEnd::kPlayer, B(12) + U32(static_cast<uint32_t>(nyx::kMaxMessage - 5)),
         NyxParse::kIncomplete},
        {"empty text is whole", NyxEnd::kPlayer, B(2) + U16(0) + U32(0), NyxParse::kMessage},
        {"nothing yet", NyxEnd::kServer, "", NyxParse::kIncomplete},
    };
    // The limit counts the whole message: player 12 is 1 + 4 + length bytes, so length kMaxMessage
    // - 5 totals exactly kMaxMessage and waits for its text, while kMaxMessage - 4 totals one over
    // and is broken before any text arrives.
    for (const Case& c : cases) {
        CNyxMessage in;
        in.Append(c.bytes.data(), static_cast<int32_t>(c.bytes.size()));
        EXPECT_EQ(ParseNyxStream(c.from, in, nullptr, nullptr), c.want) << c.name;
    }
}

// Player 9 and server 5 have no layout in that direction and datagram 4 has none at all. Server 11
// with a kMaxMessage-byte text would total 5 bytes over the limit. After all four refusals out is
// still empty.
TEST(NyxWire, BuildRefusesWhatHasNoLayoutOrCannotBeSent) {
    CNyxMessage out;
    EXPECT_FALSE(BuildNyxStream(NyxEnd::kPlayer, F(9), out));
    EXPECT_FALSE(BuildNyxStream(NyxEnd::kServer, F(5), out));
    EXPECT_FALSE(BuildNyxDatagram(F(4), out));
    NyxFields big = F(11);
    big.text.assign(static_cast<size_t>(nyx::kMaxMessage), 'x');
    EXPECT_FALSE(BuildNyxStream(NyxEnd::kServer, big, out));
    EXPECT_EQ(out.GetLength(), 0);
}

}  // namespace
