#pragma once
// CIDisk: the script class "Disk", one global object of file-system services:
// the current directory, path decomposition and composition
// (scriptsys/disk_paths.h), file and drive listings, delete, rename, copy,
// append, sizes and existence, and new temporary files.
//
// Arguments name the destination first, the source second. A failed platform
// call raises the platform's error (scriptsys/platform_error.h); an omitted
// path where one is needed raises 29.
//
// Temporary files: CreateTemporaryFile makes "qv<n>.<extension>" (n from 1,
// the first free number) in the system's temporary folder, keeps it, and
// appends its path to the interpreter's list (CProgramState::temporaryFiles).
// Nothing deletes these files; the list says which files the program made.
#include "runtime/classes/script_class.h"

#include <cstdint>
#include <string>
#include <vector>

class CIDisk : public CIBaseClassImpl {
public:
    // Listing flags and drive kinds as scripts pass and receive them.
    static constexpr uint32_t kConstNoFiles = 0xABCD0001u;
    static constexpr uint32_t kConstNoDirs = 0xABCD0002u;
    static constexpr uint32_t kConstSort = 0xABCD0004u;
    static constexpr uint32_t kConstSubdirs = 0xABCD0008u;
    static constexpr uint32_t kConstShortNames = 0xABCD0010u;
    static constexpr uint32_t kConstFixed = 0xABCD0020u;
    static constexpr uint32_t kConstRemovable = 0xABCD0040u;
    static constexpr uint32_t kConstRemote = 0xABCD0080u;
    static constexpr uint32_t kConstCdRom = 0xABCD0100u;
    static constexpr uint32_t kConstRamDisk = 0xABCD0200u;
    static constexpr uint32_t kConstUnknown = 0xABCD0400u;

    // Bytes moved at a time by CopyFile and AppendFile; messages are pumped
    // for 1 ms after each chunk.
    static constexpr int32_t kCopyChunk = 32768;

    explicit CIDisk(CInterpretor* interpretor);

    void CallMember(int32_t memberId) override;
    void Destroy(int32_t releaseAll) override;

    // The value of the constant member being called, from the class's
    // member table: the binding's constant function.
    static void AnswerConstant(CInterpretor* interpretor);

private:
    int32_t GetCurrentDirectory();
    int32_t GetNFilenames();
    int32_t MakePath();
    int32_t GetDrive();
    int32_t GetDir();
    int32_t GetName();
    int32_t GetExtension();
    int32_t SetCurrentDirectory();
    int32_t SetName();
    int32_t SetDir();
    int32_t SetDrive();
    int32_t SetExtension();
    int32_t ListFiles();
    int32_t Delete();
    int32_t Rename();
    int32_t GetFileSize();
    int32_t MakeDirectory();
    int32_t CopyFile();
    int32_t AppendFile();
    int32_t IsDirectory();
    int32_t Exist();
    int32_t ListDrives();
    int32_t GetDriveType();
    int32_t CreateTemporaryFile();
    int32_t Constant();

    // Argument i as a path; runtime error 29 when omitted.
    const char* RequiredPath(int32_t i);
    int32_t GetPart();
    int32_t SetPart();
    // Copies the source onto the destination, created (append false) or
    // opened at its end (append true; a missing destination: nothing).
    void Transfer(bool append);
    // Fills the result with the names and the end item; the count field.
    void AnswerList(const std::vector<std::string>& names);

    int32_t m_count = 0;
};
