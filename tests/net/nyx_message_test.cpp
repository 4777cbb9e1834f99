// The message buffer, the outgoing queue and the id list, at their edges.
#include "net/nyx_id_list.h"
#include "net/nyx_link.h"
#include "net/nyx_message.h"
#include "net/nyx_message_queue.h"
#include "tests/net/wire_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <deque>
#include <string>

namespace {

CNyxMessage Bytes(const std::string& s) {
    CNyxMessage m;
    m.Append(s.data(), static_cast<int32_t>(s.size()));
    return m;
}

TEST(NyxMessage, PutsLittleEndianAndReadsZeroOutsideTheBytes) {
    CNyxMessage m;
    m.PutByte(0xAB);
    m.PutU16(0x1234);
    m.PutU32(0xDEADBEEF);
    m.AppendText("hi");
    EXPECT_EQ(wire::MessageBytes(m), std::string("\xAB\x34\x12\xEF\xBE\xAD\xDE" "hi", 9));
    EXPECT_EQ(m.GetU16(1), 0x1234);
    EXPECT_EQ(m.GetU32(3), 0xDEADBEEFu);
    // Any value whose bytes are not all present reads as 0.
    EXPECT_EQ(m.GetU32(6), 0u);
    EXPECT_EQ(m.GetU16(8), 0);
    EXPECT_EQ(m.GetByte(9), 0);
    EXPECT_EQ(m.GetByte(-1), 0);
    EXPECT_EQ(m.GetU32(INT_MAX - 1), 0u);
}

TEST(NyxMessage, ExtractCutsAtTheEnd) {
    const CNyxMessage m = Bytes("abcdef");
    struct Case {
        int32_t pos, n;
        const char* want;  // null: nothing
    } cases[] = {
        {0, 3, "abc"}, {4, 10, "ef"}, {6, 1, ""},  {6, 0, ""},  {2, 0, ""},
        {2, -5, ""},   {7, 1, nullptr}, {-1, 2, nullptr}, {3, INT_MAX, "def"},
    };
    for (const Case& c : cases) {
        const auto got = m.Extract(c.pos, c.n);
        if (!c.want)
            EXPECT_FALSE(got.has_value()) << c.pos << "," << c.n;
        else
            EXPECT_EQ(got.value_or("<none>"), c.want) << c.pos << "," << c.n;
    }
}

TEST(NyxMessage, RemoveKeepsTheBytesAroundAndIgnoresWhatIsOutside) {
    struct Case {
        int32_t pos, n;
        const char* after;
    } cases[] = {
        {0, 2, "cdef"}, {2, 2, "abef"}, {4, 100, "abcd"}, {0, 6, ""},      {0, INT_MAX, ""},
        {5, INT_MAX, "abcde"}, {6, 1, "abcdef"}, {9, 1, "abcdef"}, {-1, 2, "abcdef"}, {2, -3, "abcdef"}, {2, 0, "abcdef"},
    };
    for (const Case& c : cases) {
        CNyxMessage m = Bytes("abcdef");
        m.Remove(c.pos, c.n);
        EXPECT_EQ(wire::MessageBytes(m), c.after) << c.pos << "," << c.n;
    }
    CNyxMessage emptied = Bytes("abc");
    emptied.Remove(0, 3);
    EXPECT_EQ(emptied.GetLength(), 0);
    EXPECT_EQ(emptied.GetData(), nullptr);
}

TEST(NyxMessage, FrontRemovalsThenAppendsKeepTheOrder) {
    CNyxMessage m;
    std::string want;
    for (int i = 0; i < 200; ++i) {
        const std::string piece = std::to_string(i) + ";";
        m.AppendText(piece.c_str());
        want += piece;
        if (i % 3 == 0) {
            m.Remove(0, 2);
            want.erase(0, 2);
        }
        ASSERT_EQ(wire::MessageBytes(m), want) << i;
    }
    CNyxMessage copy = m;
    m.Set("xy", 2);
    EXPECT_EQ(wire::MessageBytes(m), "xy");
    EXPECT_EQ(wire::MessageBytes(copy), want);
    m.Set("ignored", 0);
    EXPECT_EQ(m.GetLength(), 0);
}

// Bytes written into the room at the end and counted there, mixed with
// appends and with removals at the front and in the middle, so that the held
// bytes move down their block and into larger ones; each step is checked
// against the same edits on a plain string.
TEST(NyxMessage, RoomAtTheEndKeepsTheOrderThroughMovesAndGrowth) {
    CNyxMessage m;
    std::string want;
    for (int i = 0; i < 400; ++i) {
        std::string piece(static_cast<size_t>(i * 37 % 700 + 1), '\0');
        for (size_t k = 0; k < piece.size(); ++k) piece[k] = static_cast<char>('a' + (i + k) % 26);
        if (i % 2) {
            uint8_t* room = m.AppendRoom(static_cast<int32_t>(piece.size()) + 1);
            ASSERT_NE(room, nullptr) << i;
            std::copy(piece.begin(), piece.end(), room);
            room[piece.size()] = '!';  // written past what is counted: never held
            m.Commit(static_cast<int32_t>(piece.size()));
        } else {
            m.Append(piece.data(), static_cast<int32_t>(piece.size()));
        }
        want += piece;
        const int32_t cut = static_cast<int32_t>((i * 53) % (want.size() + 1));
        if (i % 5 == 3) {
            m.Remove(7, cut);
            if (want.size() > 7) want.erase(7, static_cast<size_t>(cut));
        } else if (i % 3 != 2) {
            m.Remove(0, cut);
            want.erase(0, static_cast<size_t>(cut));
        }
        ASSERT_EQ(wire::MessageBytes(m), want) << i;
    }
    // Refused rooms change nothing.
    m.Append("xyz", 3);
    want += "xyz";
    EXPECT_EQ(m.AppendRoom(0), nullptr);
    EXPECT_EQ(m.AppendRoom(-1), nullptr);
    EXPECT_EQ(m.AppendRoom(CNyxMessage::kMaxLength), nullptr);  // past the limit with what is held
    m.Commit(-4);
    EXPECT_EQ(wire::MessageBytes(m), want);
}

TEST(NyxMessageQueue, KeepsOrderAndUnlinksAnyNode) {
    CNyxMessageQueue q;
    for (const char* s : {"a", "bb", "ccc", "dddd"}) q.Push(s, static_cast<int32_t>(std::string(s).size()));
    EXPECT_EQ(q.GetCount(), 4);
    EXPECT_EQ(q.RemoveAt(2), 1);   // a middle node
    EXPECT_EQ(q.RemoveAt(2), 1);   // the tail
    EXPECT_EQ(q.RemoveAt(2), -1);  // no such node
    q.Push("eeeee", 5);            // appended after the new tail
    ASSERT_EQ(q.GetCount(), 3);
    const char* want[] = {"a", "bb", "eeeee"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(q.DataAt(i)), q.LengthAt(i)), want[i]);
    EXPECT_EQ(q.DataAt(3), nullptr);
    EXPECT_EQ(q.LengthAt(-1), 0);
    EXPECT_EQ(q.RemoveAt(0), 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(q.DataAt(0)), q.LengthAt(0)), "bb");
}

// Messages of changing sizes pushed at the tail and removed at the head and
// in the middle, as a sender's queue sees them, so that removed nodes' blocks
// come back for larger and smaller messages: every node keeps its own bytes.
TEST(NyxMessageQueue, ReusedBlocksKeepEachMessageWhole) {
    CNyxMessageQueue q;
    std::deque<std::string> want;
    for (int i = 0; i < 600; ++i) {
        std::string bytes(static_cast<size_t>((i * 151) % 3000), static_cast<char>('A' + i % 26));
        if (!bytes.empty()) bytes.back() = static_cast<char>(i);
        ASSERT_TRUE(q.Push(bytes.data(), static_cast<int32_t>(bytes.size())));
        want.push_back(bytes);
        for (int k = 0; k < (i % 4 == 0 ? 3 : 0) && !want.empty(); ++k) {
            ASSERT_EQ(q.RemoveAt(0), 1);
            want.pop_front();
        }
        if (i % 7 == 0 && want.size() > 2) {
            ASSERT_EQ(q.RemoveAt(1), 1);
            want.erase(want.begin() + 1);
        }
        ASSERT_EQ(q.GetCount(), static_cast<int32_t>(want.size()));
        for (int32_t k = 0; k < q.GetCount(); ++k) {
            const std::string got(reinterpret_cast<const char*>(q.DataAt(k)), static_cast<size_t>(q.LengthAt(k)));
            ASSERT_EQ(got, want[static_cast<size_t>(k)]) << i << " node " << k;
        }
    }
}

TEST(NyxIdList, RefusesADuplicateIdAndRemovesEveryMatch) {
    int a = 0, b = 0, c = 0;
    CNyxIdList list;
    EXPECT_EQ(list.Add(&a, 1), 1);
    EXPECT_EQ(list.Add(&b, 2), 1);
    EXPECT_EQ(list.Add(&c, 2), -1);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.FindById(2), &b);
    EXPECT_EQ(list.Add(&c, 3), 1);
    list.RemoveById(2);  // the middle node
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.IdAt(0), 1u);
    EXPECT_EQ(list.IdAt(1), 3u);
    EXPECT_EQ(list.ObjectAt(1), &c);
    EXPECT_EQ(list.ObjectAt(2), nullptr);
    EXPECT_EQ(list.FindById(2), nullptr);
    list.RemoveById(1);  // the head
    EXPECT_EQ(list.ObjectAt(0), &c);
    EXPECT_EQ(list.Add(&a, 1), 1);  // appended after the remaining node
    EXPECT_EQ(list.IdAt(1), 1u);
}

TEST(NyxLink, DestroyHookSeesTheWrapperLast) {
    static CIBaseClassImpl* seen = nullptr;
    static int calls = 0;
    auto* wrapper = reinterpret_cast<CIBaseClassImpl*>(0x1000);
    {
        CNyxMessageQueue unrelated;  // not a link: no hook
        CNyxLink link;
        link.wrapper = wrapper;
        link.destroyHook = [](CNyxLink* dying) {
            seen = dying->wrapper;
            ++calls;
        };
    }
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, wrapper);
}

}  // namespace
