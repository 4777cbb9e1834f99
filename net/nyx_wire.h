#pragma once
// The Nyx wire protocol: the bytes of every message, built and parsed from
// one table of layouts.
//
// Every message starts with a one-byte type; integers are little-endian. A
// text field is a u32 length and that many bytes (no NUL; 0 is an empty
// text); a tail text is the rest of a datagram. Offsets count from the type.
//
// TCP, player to server (NyxEnd::kPlayer sends):
//   1  text to a channel      kind u16 (1), channel u32 (3), text (7)
//   2  text to the server     kind u16 (1), text (3)
//   3  text to one user       kind u16 (1), channel u32 (3), user u32 (7), text (11)
//   5  join a channel         channelName text (1)
//   6  leave a channel        channel u32 (1)
//   12 change own name        text (1): the new name
//   13 hello                  kind u16 (1): the version, text (3): the name
// TCP, server to player (NyxEnd::kServer sends):
//   1  text                   kind u16, channel u32, user u32 (sender, 0 = the server), text
//   6  a user left            user u32, channel u32, master u32
//   7  a user joined          user, channel, master, text (name), address text
//   8  a user is present      as 7
//   9  you joined             user (your id), channel, master, text (your name),
//                             address text (yours), channelName text
//   11 message of the day     text
//   12 a user changed name    user u32, text (the new name)
//   13 welcome                kind u16 (the version, 3), user u32 (your id)
// UDP datagrams, one message each (either end sends):
//   1  text in a channel      kind u16, channel u32, user u32 (sender), tail text (11)
//   2  text to the server     kind u16, user u32 (sender), tail text (7)
//   3  text to one user       kind u16, channel u32, user u32 (sender), target u32, tail text (15)
//
// Ports: a server listens for TCP on P and takes datagrams on P + 1; players
// bind P + 1 too, and every datagram goes to P + 1 of its destination.
#include "net/nyx_message.h"

#include <cstdint>
#include <string>

// The end that sends a TCP message: it decides which table its type is read in.
enum class NyxEnd : uint8_t { kPlayer, kServer };

namespace nyx {
// TCP, player to server.
constexpr uint8_t kChannelText = 1, kServerText = 2, kUserText = 3, kJoin = 5, kLeave = 6, kRename = 12,
                  kHello = 13;
// TCP, server to player.
constexpr uint8_t kText = 1, kUserLeft = 6, kUserJoined = 7, kUserPresent = 8, kYouJoined = 9, kMotd = 11,
                  kUserRenamed = 12, kWelcome = 13;
// UDP.
constexpr uint8_t kChannelBlast = 1, kServerBlast = 2, kUserBlast = 3;

constexpr uint16_t kServerVersion = 3;
// The most bytes one TCP message may take; a longer one breaks the stream.
constexpr int64_t kMaxMessage = 1 << 20;
// The most bytes read from one socket in one poll.
constexpr int32_t kReceiveChunk = 4096;
}  // namespace nyx

// The fields of any message; each layout uses some of them (see above).
struct NyxFields {
    uint8_t type = 0;
    uint16_t kind = 0;     // a text's kind, or the version of a hello or welcome
    uint32_t channel = 0;  // channel (session) id
    uint32_t user = 0;     // user id: sender, target of TCP 3, leaver, joiner, your id
    uint32_t target = 0;   // target of datagram 3
    uint32_t master = 0;
    std::string text;      // text, name or message of the day
    std::string address;   // a dotted IP address
    std::string channelName;
};

// Builds the message into out (cleared first). False when the type has no
// layout for that end, or a field is longer than a message may be.
bool BuildNyxStream(NyxEnd from, const NyxFields& fields, CNyxMessage& out);
bool BuildNyxDatagram(const NyxFields& fields, CNyxMessage& out);

enum class NyxParse : uint8_t {
    kMessage,     // one whole message: fields filled, total set
    kIncomplete,  // more bytes are needed
    kBroken,      // unknown type or a message over nyx::kMaxMessage: drop the stream
};

// The message at the front of in, sent by `from`. Reads only; *total is the
// message's size for a kMessage.
NyxParse ParseNyxStream(NyxEnd from, const CNyxMessage& in, NyxFields* fields, int32_t* total);
// The same without reading the fields: whether a whole message is at the
// front, and its size.
NyxParse MeasureNyxStream(NyxEnd from, const CNyxMessage& in, int32_t* total);
// One datagram; false (dropped) when shorter than its fixed fields or of an
// unknown type.
bool ParseNyxDatagram(const uint8_t* bytes, int32_t n, NyxFields* fields);
