#include "net/nyx_message.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {
constexpr size_t kKeptCapacity = 64 * 1024;
}  // namespace

void CNyxMessage::Clear() {
    bytes_.clear();
    // A small block is kept for the next message; a large one is given back.
    if (bytes_.capacity() > kKeptCapacity) bytes_.shrink_to_fit();
    start_ = 0;
}

bool CNyxMessage::Set(const void* bytes, int32_t n) {
    Clear();
    return Append(bytes, n);
}

bool CNyxMessage::Append(const void* bytes, int32_t n) {
    if (n < 1) return true;
    if (!bytes || static_cast<int64_t>(GetLength()) + n > kMaxLength) return false;
    try {
        // Bytes removed from the front are dropped once they are half the block.
        if (start_ > 0 && start_ >= bytes_.size() / 2) {
            bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(start_));
            start_ = 0;
        }
        const auto* p = static_cast<const uint8_t*>(bytes);
        bytes_.insert(bytes_.end(), p, p + n);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void CNyxMessage::Reserve(int32_t n) {
    if (n < 1 || static_cast<int64_t>(GetLength()) + n > kMaxLength) return;
    try {
        bytes_.reserve(bytes_.size() + static_cast<size_t>(n));
    } catch (const std::bad_alloc&) {
    }
}

bool CNyxMessage::AppendText(const char* text) {
    if (!text) return true;
    const size_t n = std::strlen(text);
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
    if (n <= 0 || pos == length) return std::string();
    const int64_t end = std::min<int64_t>(static_cast<int64_t>(pos) + n, length);
    const auto* p = reinterpret_cast<const char*>(GetData()) + pos;
    return std::string(p, static_cast<size_t>(end - pos));
}

void CNyxMessage::Remove(int32_t pos, int32_t n) {
    const int32_t length = GetLength();
    if (pos < 0 || pos >= length || n <= 0) return;
    const int64_t end = std::min<int64_t>(static_cast<int64_t>(pos) + n, length);
    if (pos == 0 && end == length) {
        Clear();
    } else if (pos == 0) {
        start_ += static_cast<size_t>(end);
    } else {
        const auto first = bytes_.begin() + static_cast<std::ptrdiff_t>(start_);
        bytes_.erase(first + pos, first + static_cast<std::ptrdiff_t>(end));
    }
}
