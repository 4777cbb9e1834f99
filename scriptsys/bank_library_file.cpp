/*
 * Copies a shared library kept in the package's binary bank into a temporary file on disk.
 * FindBinaryElement turns the script's integer or text reference into an element. WriteLibraryFile
 * then reads that element's whole stream into memory and writes it to a newly named file.
 */
#include "scriptsys/bank_library_file.h"

#include "runtime/classes/script_class.h"
#include "runtime/io/file_helpers.h"
#include "runtime/io/os_file.h"
#include "runtime/io/path_match.h"
#include "runtime/io/stream.h"
#include "runtime/package/bank.h"
#include "runtime/package/program_container.h"

#include <memory>
#include <new>

CElement* FindBinaryElement(CInterpretor* interpretor, const CValue& source) {
    CProgramContainer* package = PackageOf(interpretor);
    if (!package) return nullptr;
    if (source.GetTag() == CValue::kInt) return package->GetElement(source.GetInt(), kBankBinary);
    if (source.GetTag() == CValue::kText && source.GetText()) return package->FindElement(source.GetText(), kBankBinary);
    return nullptr;
}

std::string WriteLibraryFile(CElement* element) {
    std::unique_ptr<CStream> stream(element->OpenStream(0));
    if (!stream) return "";
    const int32_t size = stream->GetSize();
    if (size < 0) return "";
    // At least one byte is allocated, so a zero-size element still gets a buffer and produces an
    // empty file.
    std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[size > 0 ? size : 1]);
    if (!bytes || (size > 0 && (stream->Seek(0, 0) != 0 || stream->Read(bytes.get(), size) != kIoOk))) return "";
    char name[kMaxPathChars * 2] = {};
    if (MakeTempFileName(nullptr, "DLL", name, sizeof name, "DLL", 0, 0) < 0) return "";
    const FileHandle file = CreateFileHandle(name);
    if (file == kNoFileHandle) return "";
    const bool written = WriteFileChecked(file, bytes.get(), size) == kIoOk;
    CloseFileHandle(file);
    // A failed write deletes the file, so the caller never gets a path to partial bytes.
    if (!written) {
        DeletePathFile(name);
        return "";
    }
    return name;
}
