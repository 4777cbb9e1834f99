#pragma once
// CNyxMessage: the growable little-endian byte buffer every multiplayer
// message is built in and every incoming stream is parsed out of.
//
// Reads never fail loudly: a value that does not lie wholly inside the held
// bytes reads as 0, a text outside them as nothing. Positions and counts come
// from the wire, so every combination of them is safe: negative counts,
// positions past the end and sums past 32 bits are cut to the held bytes.
//
// Building: Clear, PutByte(type), the fields with PutU16/PutU32, each text as
// PutU32(length) then AppendText. Parsing: GetByte(0) for the type, Get* at
// fixed offsets, Extract for texts, Remove(0, total) once handled.
//
// The bytes live in one block with spare room after them, so that appends
// and receives rarely allocate. Removing from the front only moves a start
// offset (the stream input drops one message at a time off a buffer that may
// hold many); when the room at the end runs short, the held bytes move to the
// front of the block once as many have been removed before them as are held,
// else to a block twice as large.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class CNyxMessage {
public:
    // The most bytes one buffer holds; an Append that would pass it is refused.
    static constexpr int32_t kMaxLength = 0x7FFFFFFF;

    CNyxMessage() = default;
    CNyxMessage(const CNyxMessage& other);
    CNyxMessage& operator=(const CNyxMessage& other);
    virtual ~CNyxMessage() = default;

    void Clear();
    // Clear, then a copy of n bytes (nothing when n < 1). False when refused.
    bool Set(const void* bytes, int32_t n);
    // Adds n bytes at the end (nothing when n < 1). False, and nothing added,
    // when the total would pass kMaxLength or memory runs out. The bytes lie
    // outside this buffer.
    bool Append(const void* bytes, int32_t n);
    // Room for n more bytes, so that building a message of known size
    // allocates once (a hint: nothing changes when memory runs out).
    void Reserve(int32_t n);
    // Room for n more bytes after the held ones, to be written in place (a
    // receive reads straight into it) and then counted with Commit. Null when
    // n < 1, the total would pass kMaxLength or memory runs out. The room
    // lasts until the next call that changes the buffer.
    uint8_t* AppendRoom(int32_t n);
    // Counts the first n bytes of the room AppendRoom gave as held: n is at
    // most the room asked for (nothing when n < 1; never past the block).
    void Commit(int32_t n);
    // The text's bytes up to, not including, its NUL.
    bool AppendText(const char* text);
    bool PutByte(uint8_t b);
    bool PutU16(uint16_t v);
    bool PutU32(uint32_t v);

    uint8_t GetByte(int32_t pos) const;
    uint16_t GetU16(int32_t pos) const;
    uint32_t GetU32(int32_t pos) const;
    // The bytes from pos to pos + n, cut at the end; empty when n <= 0 or pos
    // is the length; nothing when pos is negative or past the length.
    std::optional<std::string> Extract(int32_t pos, int32_t n) const;
    // Removes n bytes at pos, cut at the end; nothing when pos is negative or
    // not below the length, or n <= 0.
    void Remove(int32_t pos, int32_t n);

    int32_t GetLength() const { return static_cast<int32_t>(end_ - start_); }
    // The held bytes, or null when there are none.
    const uint8_t* GetData() const { return end_ > start_ ? block_.get() + start_ : nullptr; }

private:
    // True when `count` bytes from pos lie inside the held bytes.
    bool Holds(int32_t pos, int32_t count) const;
    // Makes room for n more bytes after the held ones (the caller has checked
    // n against kMaxLength). False when memory runs out; nothing changes then.
    bool MakeRoom(size_t n);

    // The held bytes are block_[start_, end_); the block holds capacity_.
    std::unique_ptr<uint8_t[]> block_;
    size_t capacity_ = 0;
    size_t start_ = 0;
    size_t end_ = 0;
};
