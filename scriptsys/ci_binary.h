#pragma once
// CIBinary: the script class "Binary", a resizable byte buffer that scripts
// fill from package elements or files, read and write as typed fields in a
// chosen byte order (scriptsys/binary_fields.h), move within, copy between
// buffers, and save to files.
//
// The buffer is held by the object (heap memory, none when the size is 0: a
// 0-byte buffer counts as no buffer). Reads out of range answer 0; writes out
// of range raise runtime error 14; block moves and copies out of range, with
// a negative argument or a sum that would wrap answer 0.
//
// Other classes use a Binary as plain data: the registry stores and returns
// binary values this way, the serial port and sockets move bytes through it.
#include "runtime/classes/script_class.h"

#include <cstdint>

class CStream;

class CIBinary : public CIBaseClassImpl {
public:
    explicit CIBinary(CInterpretor* interpretor);
    ~CIBinary() override;

    void CallMember(int32_t memberId) override;
    void Destroy(int32_t releaseAll) override;
    // new Binary(source[, offset][, count]) loads as LoadData does.
    void ConstructFromArgs() override;

    // A new live Binary holding a copy of the bytes; null when memory is short.
    static CIBinary* MakeWithCopy(CInterpretor* interpretor, const void* data, uint32_t size);

    const uint8_t* Data() const { return m_data; }
    uint32_t Size() const { return m_size; }
    int ByteOrder() const { return m_order; }
    // Byte orders 1 (big-endian), 2 (little-endian) and 3 (PDP); others are
    // ignored.
    void SetByteOrder(uint32_t order) {
        if (order >= 1 && order <= 3) m_order = static_cast<int>(order);
    }
    // Replaces the buffer by a new one of `size` bytes (contents undefined),
    // with `spare` bytes more behind them that the size does not count (room
    // for a terminator); false, with no buffer left, when memory is short or
    // size is negative.
    bool Allocate(int64_t size, uint32_t spare = 0);
    uint8_t* MutableData() { return m_data; }
    // Grows or shrinks keeping the contents; false (nothing changed) when
    // memory is short.
    bool Resize(uint32_t size);
    void Free();

private:
    int32_t LoadData();
    int32_t SaveData();
    int32_t AllocateData();
    int32_t FreeData();
    int32_t ReSizeData();
    int32_t GetDataSize();
    int32_t GetWord();
    int32_t GetLong();
    int32_t GetByte();
    int32_t GetChar();
    int32_t GetDouble();
    int32_t GetFloat();
    int32_t GetString();
    int32_t SetWord();
    int32_t SetLong();
    int32_t SetByte();
    int32_t SetChar();
    int32_t SetDouble();
    int32_t SetFloat();
    int32_t SetString();
    int32_t SetByteOrdering();
    int32_t GetByteOrdering();
    int32_t MoveData();
    int32_t CopyData();
    int32_t GetByteSize();
    int32_t GetWordSize();
    int32_t GetLongSize();
    int32_t GetCharSize();
    int32_t GetDoubleSize();
    int32_t GetStringSize();
    int32_t GetFloatSize();

    // The stream LoadData's source names (a binary element by name or index,
    // a named package resource or a file); null when none opens. Raises 14
    // for a source that is neither found nor a text.
    CStream* OpenSource();
    int32_t Load();
    // The field a typed read names: its address when one argument, an
    // integer offset, names `width` bytes inside the buffer; null when out of
    // range (errors 21 and 14 for the arguments).
    const uint8_t* ReadField(uint32_t width);
    // The field a typed write names (errors 21 and 14, see the header).
    uint8_t* WriteField(uint32_t width);
    // An integer argument that must be present (error 14 otherwise).
    int32_t RequiredInt(int32_t index);

    uint32_t m_size = 0;
    uint8_t* m_data = nullptr;
    int m_order = 2;
};
