/*
 * Implements the script class Binary. CallMember maps a member id through a static table to a
 * handler, and each handler reads its arguments from the interpreter, sets the script's result and
 * returns 0. m_data, m_size and m_order are the state the handlers share, and Allocate, Resize and
 * Free keep a size of 0 paired with a null buffer. Typed fields go through ReadField or WriteField
 * for the range check and through binary_fields.h for the byte order.
 */
#include "scriptsys/ci_binary.h"
#include "scriptsys/ci_binary_members.h"

#include "runtime/base/sys_utils.h"
#include "runtime/io/file_stream.h"
#include "runtime/io/io_status.h"
#include "runtime/io/os_file.h"
#include "runtime/package/bank.h"
#include "runtime/package/program_container.h"
#include "scriptsys/binary_fields.h"

#include <cstring>
#include <memory>
#include <new>

namespace {

// Only an integer tag counts, so RequiredInt raises on a double argument.
bool IsIntArg(CInterpretor* in, int32_t i) { return GetArg(in, i)->GetTag() == CValue::kInt; }

// An optional integer argument: `fallback` when omitted.
int32_t OptionalInt(CInterpretor* in, int32_t i, int32_t fallback) {
    return IsArgDefault(in, i) ? fallback : GetArgInt(in, i);
}

}  // namespace

CIBinary::CIBinary(CInterpretor* interpretor)
    : CIBaseClassImpl(interpretor, kClassBinary, true) {}

CIBinary::~CIBinary() { Free(); }

void CIBinary::Destroy(int32_t) {
    // The object is unlinked before deletion, so the class list keeps no pointer to freed memory.
    UnlinkFromClassList();
    delete this;
}

void CIBinary::ConstructFromArgs() {
    // Without arguments the object starts with no buffer, and a load that answers 0 still leaves a
    // live, empty object.
    if (GetArgCount(m_interpretor) > 0) Load();
    AssignInstanceNumber();
}

CIBinary* CIBinary::MakeWithCopy(CInterpretor* interpretor, const void* data, uint32_t size) {
    std::unique_ptr<CIBinary> binary(new (std::nothrow) CIBinary(interpretor));
    if (!binary || !binary->Allocate(size)) {
        // As in Destroy, the object is unlinked before the unique_ptr deletes it.
        if (binary) binary->UnlinkFromClassList();
        return nullptr;
    }
    // The copy is skipped for size 0, where Allocate leaves m_data null.
    if (size > 0) std::memcpy(binary->m_data, data, size);
    binary->AssignInstanceNumber();
    return binary.release();
}

void CIBinary::CallMember(int32_t memberId) {
    // The table is built once, on the first call, and DispatchMember picks the handler for
    // memberId from it.
    static const CDispatchEntry<CIBinary> kHandlers[] = {
        TW_MEMBER(Binary, LoadData),       TW_MEMBER(Binary, SaveData),      TW_MEMBER(Binary, AllocateData),
        TW_MEMBER(Binary, FreeData),       TW_MEMBER(Binary, ReSizeData),    TW_MEMBER(Binary, GetDataSize),
        TW_MEMBER(Binary, GetWord),        TW_MEMBER(Binary, GetLong),       TW_MEMBER(Binary, GetByte),
        TW_MEMBER(Binary, GetChar),        TW_MEMBER(Binary, GetDouble),     TW_MEMBER(Binary, GetFloat),
        TW_MEMBER(Binary, GetString),      TW_MEMBER(Binary, SetWord),       TW_MEMBER(Binary, SetLong),
        TW_MEMBER(Binary, SetByte),        TW_MEMBER(Binary, SetChar),       TW_MEMBER(Binary, SetDouble),
        TW_MEMBER(Binary, SetFloat),       TW_MEMBER(Binary, SetString),     TW_MEMBER(Binary, SetByteOrdering),
        TW_MEMBER(Binary, GetByteOrdering), TW_MEMBER(Binary, MoveData),     TW_MEMBER(Binary, CopyData),
        TW_MEMBER(Binary, GetByteSize),    TW_MEMBER(Binary, GetWordSize),   TW_MEMBER(Binary, GetLongSize),
        TW_MEMBER(Binary, GetCharSize),    TW_MEMBER(Binary, GetDoubleSize), TW_MEMBER(Binary, GetStringSize),
        TW_MEMBER(Binary, GetFloatSize),
    };
    DispatchMember(this, kHandlers, memberId);
}

// ---- the buffer ----

bool CIBinary::Allocate(int64_t size, uint32_t spare) {
    // Freeing first means Allocate discards the old contents even when it succeeds.
    Free();
    // The cap keeps m_size within the int32 range that GetDataSize returns.
    if (size < 0 || size > INT32_MAX) return false;
    if (size == 0) return true;
    const uint64_t total = static_cast<uint64_t>(size) + spare;
    // On a host with a 32-bit size_t, a total that does not fit is refused rather than truncated.
    if (static_cast<std::size_t>(total) != total || !AllocRetry(static_cast<std::size_t>(total), &m_data)) return false;
    m_size = static_cast<uint32_t>(size);
    return true;
}

bool CIBinary::Resize(uint32_t size) {
    // Size 0 frees the buffer instead of reallocating, which keeps 0 bytes equal to no buffer.
    if (size == 0) {
        Free();
        return true;
    }
    if (!ReallocRetry(size, &m_data)) return false;
    // m_size changes only after the reallocation succeeds.
    m_size = size;
    return true;
}

void CIBinary::Free() {
    FreeAndNull(&m_data);
    m_size = 0;
}

int32_t CIBinary::RequiredInt(int32_t index) {
    if (!IsIntArg(m_interpretor, index)) RaiseError(m_interpretor, kErrorBadArgument);
    return GetArgInt(m_interpretor, index);
}

// ---- loading and saving ----

CStream* CIBinary::OpenSource() {
    CInterpretor* in = m_interpretor;
    CProgramContainer* package = PackageOf(in);
    const CValue* source = GetArg(in, 0);
    // An integer that names no binary element falls through to the text check below, which raises
    // kErrorBadArgument.
    if (package && source->GetTag() == CValue::kInt) {
        if (CElement* element = package->GetElement(source->GetInt(), kBankBinary)) return element->OpenStream(0);
    }
    if (source->GetTag() != CValue::kText) RaiseError(in, kErrorBadArgument);
    const char* name = source->GetText() ? source->GetText() : "";
    // Inside a package a text names a package resource, and a file on disk is opened only when
    // there is no package.
    if (package) return package->OpenResource(name, kBankBinary, 0);
    std::unique_ptr<CFileStream> file(new (std::nothrow) CFileStream);
    if (!file || file->Open(name) != kIoOk) return nullptr;
    return file.release();
}

int32_t CIBinary::Load() {
    CInterpretor* in = m_interpretor;
    if (GetArgCount(in) == 0) RaiseError(in, kErrorArgumentCount);
    std::unique_ptr<CStream> stream(OpenSource());
    if (!stream) return 0;
    const int32_t offset = OptionalInt(in, 1, 0);
    const int32_t size = stream->GetSize();
    if (offset < 0 || size < 0) return 0;
    // Example: stream size 100, offset 30, count omitted gives start 30, count 70 and length 70,
    // and a count of 200 is cut to 70. Offset 150 gives start 100 and length 0, so Allocate leaves
    // no buffer and Load answers 1.
    const int32_t start = offset < size ? offset : size;
    const int32_t count = OptionalInt(in, 2, size - start);
    if (count < 0) return 0;
    const int32_t length = count < size - start ? count : size - start;
    if (!Allocate(length)) return 0;
    // The seek must land exactly on start, and a failed seek or read frees the buffer so no
    // partial data stays.
    if (length > 0 && (stream->Seek(start, 0) != start || stream->Read(m_data, length) != kIoOk)) {
        Free();
        return 0;
    }
    return 1;
}

int32_t CIBinary::LoadData() {
    Result(m_interpretor)->SetInt(Load());
    return 0;
}

int32_t CIBinary::SaveData() {
    CInterpretor* in = m_interpretor;
    CValue* result = Result(in);
    if (GetArgCount(in) == 0) RaiseError(in, kErrorArgumentCount);
    if (GetArg(in, 0)->GetTag() != CValue::kText) RaiseError(in, kErrorBadArgument);
    if (m_size == 0) RaiseError(in, kErrorNoBuffer);
    const int32_t mode = OptionalInt(in, 1, 0);
    const int32_t bufferOffset = OptionalInt(in, 2, 0);
    const int32_t fileOffset = OptionalInt(in, 3, 0);
    const int32_t count = OptionalInt(in, 4, static_cast<int32_t>(m_size));
    // The result is set to 0 before any check, so negative offsets or a failed open answer 0.
    result->SetInt(0);
    if (bufferOffset < 0 || fileOffset < 0 || count < 0) return 0;
    const char* path = GetArg(in, 0)->GetText();
    // Mode 0 first tries the existing file. Any other mode, or a file that does not open, makes
    // one with CreateFileHandle.
    FileHandle file = mode == 0 ? OpenFileHandle(path, 2) : kNoFileHandle;
    if (file == kNoFileHandle) file = CreateFileHandle(path);
    if (file == kNoFileHandle) return 0;
    // A buffer offset past the end clamps to the last byte, so one byte is still written. Example:
    // size 10 and offset 20 give from 9 and left 1.
    const uint32_t from = static_cast<uint32_t>(bufferOffset) < m_size ? static_cast<uint32_t>(bufferOffset) : m_size - 1;
    const uint32_t left = m_size - from;
    const uint32_t length = static_cast<uint32_t>(count) < left ? static_cast<uint32_t>(count) : left;
    const int32_t fileSize = GetFileHandleSize(file);
    // A file offset past the end clamps to the file's end, so the data is appended.
    const int32_t at = fileOffset < fileSize ? fileOffset : fileSize;
    // A short or failed write answers 0: the data did not reach the file.
    const bool ok = fileSize >= 0 && SeekFileAbsolute(file, at) == at &&
                    WriteFileChecked(file, m_data + from, static_cast<int32_t>(length)) == kIoOk;
    CloseFileHandle(file);
    result->SetInt(ok ? 1 : 0);
    return 0;
}

int32_t CIBinary::AllocateData() {
    CInterpretor* in = m_interpretor;
    if (GetArgCount(in) != 1) RaiseError(in, kErrorArgumentCount);
    // A negative size reaches Allocate, which answers false and leaves no buffer.
    Result(in)->SetInt(Allocate(RequiredInt(0)) ? 1 : 0);
    return 0;
}

int32_t CIBinary::ReSizeData() {
    CInterpretor* in = m_interpretor;
    if (GetArgCount(in) != 1) RaiseError(in, kErrorArgumentCount);
    const int32_t size = RequiredInt(0);
    // A negative size answers 0 and leaves the buffer as it was.
    Result(in)->SetInt(size >= 0 && Resize(static_cast<uint32_t>(size)) ? 1 : 0);
    return 0;
}

int32_t CIBinary::FreeData() { Free(); return 0; }
int32_t CIBinary::GetDataSize() { Result(m_interpretor)->SetInt(static_cast<int32_t>(m_size)); return 0; }

// ---- typed fields ----

const uint8_t* CIBinary::ReadField(uint32_t width) {
    if (GetArgCount(m_interpretor) != 1) RaiseError(m_interpretor, kErrorArgumentCount);
    const int32_t offset = RequiredInt(0);
    // The result is set to 0 before the range check, so an out-of-range read answers 0.
    Result(m_interpretor)->SetInt(0);
    return FieldFits(m_size, offset, width) ? m_data + offset : nullptr;
}

uint8_t* CIBinary::WriteField(uint32_t width) {
    if (GetArgCount(m_interpretor) != 2) RaiseError(m_interpretor, kErrorArgumentCount);
    const int32_t offset = RequiredInt(0);
    // Unlike a read, an empty buffer or an out-of-range offset raises kErrorBadArgument here.
    if (m_size == 0 || !FieldFits(m_size, offset, width)) RaiseError(m_interpretor, kErrorBadArgument);
    return m_data + offset;
}

int32_t CIBinary::GetWord() {
    // The word is zero-extended, so 0xFFFF answers 65535.
    if (const uint8_t* at = ReadField(2)) Result(m_interpretor)->SetInt(ReadWordField(at, m_order));
    return 0;
}

int32_t CIBinary::GetLong() {
    if (const uint8_t* at = ReadField(4))
        Result(m_interpretor)->SetInt(static_cast<int32_t>(ReadLongField(at, m_order)));
    return 0;
}

int32_t CIBinary::GetByte() {
    if (const uint8_t* at = ReadField(1)) Result(m_interpretor)->SetInt(*at);
    return 0;
}

int32_t CIBinary::GetChar() {
    if (const uint8_t* at = ReadField(1)) {
        // A NUL byte answers an empty text.
        const char text[2] = {static_cast<char>(*at), 0};
        Result(m_interpretor)->SetString(text, 0);
    }
    return 0;
}

int32_t CIBinary::GetDouble() {
    if (const uint8_t* at = ReadField(8)) Result(m_interpretor)->SetDouble(ReadDoubleField(at, m_order));
    return 0;
}

int32_t CIBinary::GetFloat() {
    // The float is widened, so 0.1 set by SetFloat reads back as the nearest float rather than
    // exactly 0.1.
    if (const uint8_t* at = ReadField(4)) Result(m_interpretor)->SetDouble(ReadFloatField(at, m_order));
    return 0;
}

int32_t CIBinary::GetString() {
    const uint8_t* at = ReadField(1);
    if (!at) return 0;
    // The text runs to the first NUL but never takes the buffer's last byte.
    const uint32_t left = m_size - static_cast<uint32_t>(at - m_data) - 1;
    const void* zero = std::memchr(at, 0, left);
    const size_t length = zero ? static_cast<const uint8_t*>(zero) - at : left;
    Result(m_interpretor)->SetString(std::string(reinterpret_cast<const char*>(at), length).c_str(), 0);
    return 0;
}

int32_t CIBinary::SetWord() {
    uint8_t* at = WriteField(2);
    // Only the low 16 bits are stored, so 70000 becomes 4464.
    WriteWordField(at, static_cast<uint16_t>(RequiredInt(1)), m_order);
    return 0;
}

int32_t CIBinary::SetLong() {
    uint8_t* at = WriteField(4);
    WriteLongField(at, static_cast<uint32_t>(RequiredInt(1)), m_order);
    return 0;
}

int32_t CIBinary::SetByte() {
    uint8_t* at = WriteField(1);
    *at = static_cast<uint8_t>(RequiredInt(1));
    return 0;
}

int32_t CIBinary::SetChar() {
    uint8_t* at = WriteField(1);
    const CValue* value = GetArg(m_interpretor, 1);
    if (value->GetTag() != CValue::kText) RaiseError(m_interpretor, kErrorBadArgument);
    const char* text = value->GetText();
    // Only the first character is stored, and an empty text leaves the byte as it was.
    if (text && text[0]) *at = static_cast<uint8_t>(text[0]);
    return 0;
}

int32_t CIBinary::SetDouble() {
    uint8_t* at = WriteField(8);
    // The value must be tagged as a double, so an integer argument raises kErrorBadArgument.
    if (GetArg(m_interpretor, 1)->GetTag() != CValue::kDouble) RaiseError(m_interpretor, kErrorBadArgument);
    WriteDoubleField(at, GetArgDouble(m_interpretor, 1), m_order);
    return 0;
}

int32_t CIBinary::SetFloat() {
    uint8_t* at = WriteField(4);
    if (GetArg(m_interpretor, 1)->GetTag() != CValue::kDouble) RaiseError(m_interpretor, kErrorBadArgument);
    // The value is narrowed to float before its bits are written, so any precision beyond a float
    // is lost.
    WriteFloatField(at, static_cast<float>(GetArgDouble(m_interpretor, 1)), m_order);
    return 0;
}

int32_t CIBinary::SetString() {
    CInterpretor* in = m_interpretor;
    // An empty buffer raises before the argument count is checked.
    if (m_size == 0) RaiseError(in, kErrorBadArgument);
    if (GetArgCount(in) != 2) RaiseError(in, kErrorArgumentCount);
    const int32_t offset = RequiredInt(0);
    const CValue* value = GetArg(in, 1);
    if (!FieldFits(m_size, offset, 1) || value->GetTag() != CValue::kText) RaiseError(in, kErrorBadArgument);
    const char* text = value->GetText();
    // An empty text writes nothing, not even a NUL.
    if (!text || !text[0]) return 0;
    // The text with its NUL, cut to what is left; the last byte copied is NUL.
    const uint32_t left = m_size - static_cast<uint32_t>(offset);
    const size_t wanted = std::strlen(text) + 1;
    // Example: size 10, offset 6 and the text hello give wanted 6, left 4 and n 4. So hel is
    // copied and byte 9 becomes NUL.
    const size_t n = wanted < left ? wanted : left;
    std::memcpy(m_data + offset, text, n - 1);
    m_data[offset + n - 1] = 0;
    return 0;
}

int32_t CIBinary::SetByteOrdering() {
    CInterpretor* in = m_interpretor;
    // No argument, or a default one, restores little-endian, the initial order.
    if (GetArgCount(in) == 0 || IsArgDefault(in, 0)) {
        m_order = kOrderLittleEndian;
        return 0;
    }
    const int32_t order = RequiredInt(0);
    if (order < kOrderBigEndian || order > kOrderPdp) RaiseError(in, kErrorBadArgument);
    m_order = order;
    return 0;
}

int32_t CIBinary::GetByteOrdering() { Result(m_interpretor)->SetInt(m_order); return 0; }

// ---- block moves ----

int32_t CIBinary::MoveData() {
    CInterpretor* in = m_interpretor;
    Result(in)->SetInt(0);
    // An empty buffer answers 0 before the argument count is checked.
    if (m_size == 0) return 0;
    if (GetArgCount(in) != 3) RaiseError(in, kErrorArgumentCount);
    const int32_t from = RequiredInt(0), to = RequiredInt(1), count = RequiredInt(2);
    if (!MoveRangeFits(m_size, from, to, count)) return 0;
    // memmove is used because the source and target ranges in one buffer may overlap.
    std::memmove(m_data + to, m_data + from, static_cast<size_t>(count));
    Result(in)->SetInt(1);
    return 0;
}

int32_t CIBinary::CopyData() {
    CInterpretor* in = m_interpretor;
    if (!GetArg(in, 0)->IsObjectOfClass(kClassBinary)) RaiseError(in, kErrorBadArgument);
    auto* destination = static_cast<CIBinary*>(GetArg(in, 0)->GetObject());
    const int32_t sourceOffset = RequiredInt(1), destinationOffset = RequiredInt(2), count = RequiredInt(3);
    Result(in)->SetInt(0);
    uint32_t n = 0, needed = 0;
    if (!CopyRange(m_size, sourceOffset, destinationOffset, count, &n, &needed)) return 0;
    // The destination only grows, and a failed Resize answers 0 and copies nothing. When the
    // destination is this object, m_data is read after the Resize, so the copy uses the new
    // address.
    if (destination->m_size < needed && !destination->Resize(needed)) return 0;
    // The destination may be this buffer: the ranges may overlap.
    if (n > 0) std::memmove(destination->m_data + destinationOffset, m_data + sourceOffset, n);
    Result(in)->SetInt(1);
    return 0;
}

// ---- sizes ----

int32_t CIBinary::GetByteSize() { Result(m_interpretor)->SetInt(1); return 0; }
// These sizes match the widths that ReadField and WriteField check for each field.
int32_t CIBinary::GetWordSize() { Result(m_interpretor)->SetInt(2); return 0; }
int32_t CIBinary::GetLongSize() { Result(m_interpretor)->SetInt(4); return 0; }
int32_t CIBinary::GetCharSize() { Result(m_interpretor)->SetInt(1); return 0; }
int32_t CIBinary::GetDoubleSize() { Result(m_interpretor)->SetInt(8); return 0; }
int32_t CIBinary::GetFloatSize() { Result(m_interpretor)->SetInt(4); return 0; }

int32_t CIBinary::GetStringSize() {
    const char* text = ArgTextOrNull(m_interpretor, 0);
    // The length counts the NUL, so abc answers 4 and a missing text answers 1.
    Result(m_interpretor)->SetInt(text ? static_cast<int32_t>(std::strlen(text)) + 1 : 1);
    return 0;
}
