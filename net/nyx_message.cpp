/*
 * A growable byte buffer whose message lies between start_ and end_ in one owned block. Appends
 * write at end_. Removing from the front only advances start_. MakeRoom either slides the held
 * bytes down or moves them into a larger block. Readers take little-endian integers and text by
 * position, counting from the first held byte, and answer 0 or nullopt when out of range. The
 * length never passes kMaxLength; an append that would pass it fails and adds nothing.
 */
#include "net/nyx_message.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {
// Clear keeps a block up to this size for the next message and gives back a larger one.
constexpr size_t kKeptCapacity = 64 * 1024;
// The smallest block: a short message's fields fit without another allocation.
constexpr size_t kFirstCapacity = 64;
}  // namespace

// Only the held bytes are copied, so the copy starts at offset 0 in its own block.
CNyxMessage::CNyxMessage(const CNyxMessage& other) { Append(other.GetData(), other.GetLength()); }

CNyxMessage& CNyxMessage::operator=(const CNyxMessage& other) {
    if (this != &other) Set(other.GetData(), other.GetLength());
    return *this;
}

void CNyxMessage::Clear() {
    // Only a block above 64 KiB is freed; a smaller one is kept for reuse.
    if (capacity_ > kKeptCapacity) {
        block_.reset();
        capacity_ = 0;
    }
    start_ = end_ = 0;
}

bool CNyxMessage::Set(const void* bytes, int32_t n) {
    Clear();
    return Append(bytes, n);
}

bool CNyxMessage::MakeRoom(size_t n) {
    if (capacity_ - end_ >= n) return true;
    // Worked case: capacity 100, start 60, end 80, n 50. The 20 free bytes after end are too few.
    // Since start 60 is at least held 20 and 100 minus 20 is at least 50, the bytes move down to
    // 0..20 and 80 bytes become free.
    const size_t held = end_ - start_;
    // Moving the held bytes down costs no more than the removals that freed
    // the room before them, so a buffer read from the front stays in its block.
    if (start_ >= held && capacity_ - held >= n) {
        std::memmove(block_.get(), block_.get() + start_, held);
        start_ = 0;
        end_ = held;
        return true;
    }
    // Growth doubles the capacity, caps it at kMaxLength, and never goes below 64 or below held +
    // n. For example, capacity 64 with 60 held and n 10 grows to 128, and an empty buffer starts
    // at 64.
    const size_t grown = std::max(kFirstCapacity, std::min(2 * capacity_, static_cast<size_t>(kMaxLength)));
    const size_t capacity = std::max(held + n, grown);
    uint8_t* block = new (std::nothrow) uint8_t[capacity];
    if (!block) return false;
    if (held > 0) std::memcpy(block, block_.get() + start_, held);
    block_.reset(block);
    capacity_ = capacity;
    start_ = 0;
    end_ = held;
    return true;
}

// AppendRoom answers room for n bytes without moving end_. The caller writes into it, then calls
// Commit with the count actually written.
uint8_t* CNyxMessage::AppendRoom(int32_t n) {
    if (n < 1 || static_cast<int64_t>(GetLength()) + n > kMaxLength || !MakeRoom(static_cast<size_t>(n)))
        return nullptr;
    return block_.get() + end_;
}

void CNyxMessage::Commit(int32_t n) {
    // The count is clamped to the block, so a Commit larger than the room handed out cannot move
    // end_ past capacity.
    if (n > 0) end_ += std::min(static_cast<size_t>(n), capacity_ - end_);
}

bool CNyxMessage::Append(const void* bytes, int32_t n) {
    if (n < 1) return true;
    // A null source with a positive count fails, while a count below 1 succeeds as a no-op.
    uint8_t* room = bytes ? AppendRoom(n) : nullptr;
    if (!room) return false;
    std::memcpy(room, bytes, static_cast<size_t>(n));
    end_ += static_cast<size_t>(n);
    return true;
}

void CNyxMessage::Reserve(int32_t n) {
    // A failed allocation is ignored here; a later append simply tries again.
    if (n >= 1 && static_cast<int64_t>(GetLength()) + n <= kMaxLength) MakeRoom(static_cast<size_t>(n));
}

bool CNyxMessage::AppendText(const char* text) {
    if (!text) return true;
    const size_t n = std::strlen(text);
    // Over-long text is refused before its length is narrowed to int32_t.
    if (n > static_cast<size_t>(kMaxLength)) return false;
    return Append(text, static_cast<int32_t>(n));
}

bool CNyxMessage::PutByte(uint8_t b) { return Append(&b, 1); }

bool CNyxMessage::PutU16(uint16_t v) {
    const uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    return Append(b, 2);
}

bool CNyxMessage::PutU32(uint32_t v) {
    const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                          static_cast<uint8_t>(v >> 24)};
    return Append(b, 4);
}

bool CNyxMessage::Holds(int32_t pos, int32_t count) const {
    // The sum is taken in 64 bits so that pos + count cannot overflow near INT32_MAX.
    return pos >= 0 && static_cast<int64_t>(pos) + count <= GetLength();
}

uint8_t CNyxMessage::GetByte(int32_t pos) const { return Holds(pos, 1) ? GetData()[pos] : 0; }

uint16_t CNyxMessage::GetU16(int32_t pos) const {
    if (!Holds(pos, 2)) return 0;
    const uint8_t* p = GetData() + pos;
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t CNyxMessage::GetU32(int32_t pos) const {
    if (!Holds(pos, 4)) return 0;
    const uint8_t* p = GetData() + pos;
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

std::optional<std::string> CNyxMessage::Extract(int32_t pos, int32_t n) const {
    const int32_t length = GetLength();
    if (pos < 0 || pos > length) return std::nullopt;
    // Worked cases. A position past the end answers nullopt, while one equal to the length answers
    // empty text. The count is clamped: length 10 with Extract(8, 5) gives 2 bytes.
    if (n <= 0 || pos == length) return std::string();
    const int64_t end = std::min<int64_t>(static_cast<int64_t>(pos) + n, length);
    const auto* p = reinterpret_cast<const char*>(GetData()) + pos;
    return std::string(p, static_cast<size_t>(end - pos));
}

void CNyxMessage::Remove(int32_t pos, int32_t n) {
    const int32_t length = GetLength();
    if (pos < 0 || pos >= length || n <= 0) return;
    const int64_t end = std::min<int64_t>(static_cast<int64_t>(pos) + n, length);
    // Removing everything goes through Clear, which can also give back a large block. Removing a
    // prefix only advances start_. A middle range shifts the tail down over the removed bytes.
    if (pos == 0 && end == length) {
        Clear();
    } else if (pos == 0) {
        start_ += static_cast<size_t>(end);
    } else {
        uint8_t* first = block_.get() + start_;
        std::memmove(first + pos, first + end, static_cast<size_t>(length - end));
        end_ -= static_cast<size_t>(end - pos);
    }
}
