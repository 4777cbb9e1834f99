/*
 * Gives scripts one Disk object over paths, listings, file transfer and temporary files.
 * CallMember maps member ids to handlers through a table. Several ids share GetPart, SetPart or
 * Constant, which find out which member was called from the interpreter's current member id.
 * ListFiles and ListDrives answer an array through AnswerList, which stores the name count in
 * m_count; GetNFilenames then reports it, so it reflects the last listing made. Platform failures
 * raise the platform's error, and omitted required paths raise a runtime error through
 * RequiredPath.
 */
#include "scriptsys/ci_disk.h"
#include "scriptsys/ci_disk_members.h"

#include "runtime/base/ref_string_array.h"
#include "runtime/io/file_helpers.h"
#include "runtime/io/file_list.h"
#include "runtime/io/os_file.h"
#include "runtime/io/path_match.h"
#include "scriptsys/disk_paths.h"
#include "scriptsys/os_current_directory.h"
#include "scriptsys/os_file_io.h"
#include "scriptsys/platform_error.h"

#include <cstring>
#include <memory>
#include <new>

namespace {

// Windows drive type numbers (GetDriveKind) and the constants scripts see.
uint32_t DriveKindConstant(int kind) {
    // Numbers outside 2..6 map to kConstUnknown; for example 3 gives kConstFixed.
    switch (kind) {
    case 2: return CIDisk::kConstRemovable;
    case 3: return CIDisk::kConstFixed;
    case 4: return CIDisk::kConstRemote;
    case 5: return CIDisk::kConstCdRom;
    case 6: return CIDisk::kConstRamDisk;
    default: return CIDisk::kConstUnknown;
    }
}

// Closes a file handle when it goes out of scope.
struct HandleCloser {
    // Transfer keeps both its files in these, so they close whether it returns early or raises.
    FileHandle handle = kNoFileHandle;
    ~HandleCloser() {
        if (handle != kNoFileHandle) CloseFileHandle(handle);
    }
};

}  // namespace

CIDisk::CIDisk(CInterpretor* interpretor)
    : CIBaseClassImpl(interpretor, kClassDisk, true) {}

void CIDisk::Destroy(int32_t) {
    UnlinkFromClassList();
    delete this;
}

void CIDisk::CallMember(int32_t memberId) {
    // Entries that share a handler are told apart inside it by GetCurrentMemberId.
    static const CDispatchEntry<CIDisk> kHandlers[] = {
        TW_MEMBER(Disk, GetCurrentDirectory), TW_MEMBER(Disk, GetNFilenames), TW_MEMBER(Disk, MakePath),
        {kDiskGetDrive, &CIDisk::GetPart},    {kDiskGetDir, &CIDisk::GetPart}, {kDiskGetName, &CIDisk::GetPart},
        {kDiskGetExtension, &CIDisk::GetPart}, TW_MEMBER(Disk, SetCurrentDirectory),
        {kDiskSetName, &CIDisk::SetPart},     {kDiskSetDir, &CIDisk::SetPart}, {kDiskSetDrive, &CIDisk::SetPart},
        {kDiskSetExtension, &CIDisk::SetPart}, TW_MEMBER(Disk, ListFiles),     TW_MEMBER(Disk, Delete),
        TW_MEMBER(Disk, Rename),              TW_MEMBER(Disk, GetFileSize),    TW_MEMBER(Disk, MakeDirectory),
        TW_MEMBER(Disk, CopyFile),            TW_MEMBER(Disk, AppendFile),     TW_MEMBER(Disk, IsDirectory),
        TW_MEMBER(Disk, Exist),               TW_MEMBER(Disk, ListDrives),     TW_MEMBER(Disk, GetDriveType),
        TW_MEMBER(Disk, CreateTemporaryFile),
        // The global object also answers its constants.
        {kDiskSUBDIRS, &CIDisk::Constant},    {kDiskNODIRS, &CIDisk::Constant}, {kDiskNOFILES, &CIDisk::Constant},
        {kDiskSORT, &CIDisk::Constant},       {kDiskSHORTNAMES, &CIDisk::Constant}, {kDiskFIXED, &CIDisk::Constant},
        {kDiskREMOVABLE, &CIDisk::Constant},  {kDiskREMOTE, &CIDisk::Constant}, {kDiskCDROM, &CIDisk::Constant},
        {kDiskRAMDISK, &CIDisk::Constant},    {kDiskUNKNOWN, &CIDisk::Constant},
        {kDiskDIRECTORY_SEPARATOR, &CIDisk::Constant},
    };
    DispatchMember(this, kHandlers, memberId);
}

void CIDisk::AnswerConstant(CInterpretor* in) {
    // A constant member with no entry in the class's constants raises unknown-member.
    const CConstantValue* constant = FindClassConstant(kClassDisk, GetCurrentMemberId(in));
    if (!constant) RaiseError(in, kErrorUnknownMember);
    // A constant with text answers a string; otherwise it answers its number.
    if (constant->text)
        Result(in)->SetString(constant->text, 1);
    else
        Result(in)->SetInt(constant->value);
}

int32_t CIDisk::Constant() { AnswerConstant(m_interpretor); return 0; }

const char* CIDisk::RequiredPath(int32_t i) {
    const char* path = ArgTextOrNull(m_interpretor, i);
    if (!path) RaiseError(m_interpretor, kErrorEmptyImageName);
    return path;
}

void CIDisk::AnswerList(const std::vector<std::string>& names) {
    CValue* result = Result(m_interpretor);
    result->MakeArray();
    int32_t i = 0;
    // After the names comes one empty item that ends the array; m_count excludes it, so three
    // names give items 0 to 2, an empty item 3 and m_count 3.
    for (const std::string& name : names) result->SetArrayItemText(i++, name.c_str());
    result->SetArrayItemText(i, "");
    m_count = i;
}

// ---- the current directory and paths ----

int32_t CIDisk::GetCurrentDirectory() {
    // Zero-filled, so the answer is an empty string if nothing is written into the buffer.
    char buffer[kMaxPathChars] = {};
    OsGetCurrentDirectory(buffer, sizeof buffer);
    Result(m_interpretor)->SetString(buffer, 0);
    return 0;
}

int32_t CIDisk::SetCurrentDirectory() {
    // A false return raises the platform's last error.
    if (!OsSetCurrentDirectory(GetArgString(m_interpretor, 0))) RaiseLastError(m_interpretor);
    return 0;
}

int32_t CIDisk::GetNFilenames() { Result(m_interpretor)->SetInt(m_count); return 0; }

int32_t CIDisk::MakePath() {
    CInterpretor* in = m_interpretor;
    // Omitted parts reach ComposePath as null.
    const std::string path =
        ComposePath(ArgTextOrNull(in, 0), ArgTextOrNull(in, 1), ArgTextOrNull(in, 2), ArgTextOrNull(in, 3));
    Result(in)->SetString(path.c_str(), 0);
    return 0;
}

int32_t CIDisk::GetPart() {
    PathParts parts;
    SplitPathParts(ArgTextOrNull(m_interpretor, 0), &parts);
    const uint16_t member = GetCurrentMemberId(m_interpretor);
    // Any member other than the first three, here only GetExtension, takes the extension.
    const std::string& part = member == kDiskGetDrive ? parts.drive
                              : member == kDiskGetDir ? parts.directory
                              : member == kDiskGetName ? parts.name
                                                       : parts.extension;
    Result(m_interpretor)->SetString(part.c_str(), 0);
    return 0;
}

int32_t CIDisk::SetPart() {
    const uint16_t member = GetCurrentMemberId(m_interpretor);
    // Any member other than the first three, here only SetExtension, replaces the extension.
    const PathPart part = member == kDiskSetDrive ? PathPart::kDrive
                          : member == kDiskSetDir ? PathPart::kDirectory
                          : member == kDiskSetName ? PathPart::kName
                                                   : PathPart::kExtension;
    const std::string path = ReplacePathPart(ArgTextOrNull(m_interpretor, 0), part, ArgTextOrNull(m_interpretor, 1));
    Result(m_interpretor)->SetString(path.c_str(), 0);
    return 0;
}

// ---- listings ----

int32_t CIDisk::ListFiles() {
    CInterpretor* in = m_interpretor;
    const char* texts[3] = {nullptr, nullptr, nullptr};
    int textCount = 0;
    uint32_t flags = CFileList::kAddFiles | CFileList::kAddDirectories;
    // Arguments may come in any order. Text arguments fill folder, include patterns and exclude
    // patterns in turn, and texts past the third are counted but dropped. Every other argument is
    // read as a flag constant; unknown values and defaults are skipped.
    for (int32_t i = 0, n = GetArgCount(in); i < n; ++i) {
        if (IsArgDefault(in, i)) continue;
        const CValue* arg = GetArg(in, i);
        if (arg->GetTag() == CValue::kText) {
            if (textCount < 3) texts[textCount] = arg->GetText() ? arg->GetText() : "";
            ++textCount;
            continue;
        }
        // NoFiles and NoDirs clear bits from the default of both; Sort, Subdirs and ShortNames add
        // bits.
        switch (static_cast<uint32_t>(GetArgInt(in, i))) {
        case kConstNoFiles: flags &= ~CFileList::kAddFiles; break;
        case kConstNoDirs: flags &= ~CFileList::kAddDirectories; break;
        case kConstSort: flags |= CFileList::kSorted; break;
        case kConstSubdirs: flags |= CFileList::kRecurse; break;
        case kConstShortNames: flags |= CFileList::kShortNames; break;
        default: break;
        }
    }
    // Without a directory the current one is listed, with full paths.
    char current[kMaxPathChars] = {};
    // The current directory is fetched only when no folder text was given.
    if (!texts[0]) OsGetCurrentDirectory(current, sizeof current);
    std::string folder = texts[0] ? texts[0] : current;
    // The folder is cut to kMaxPathChars - 1 characters.
    if (folder.size() > static_cast<size_t>(kMaxPathChars - 1)) folder.resize(kMaxPathChars - 1);
    // A separator is appended so patterns join the folder, for example "C:\data" becomes
    // "C:\data\". An empty folder stays empty.
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';

    CFileList list;
    // Without an include pattern every name matching "*.*" is taken.
    list.AddIncludePatterns(texts[1] ? texts[1] : "*.*");
    if (texts[2]) list.AddExcludePatterns(texts[2]);
    std::vector<std::string> names;
    // NoFiles together with NoDirs skips the scan and answers an empty list with a count of 0.
    const bool nothingToList = !(flags & (CFileList::kAddFiles | CFileList::kAddDirectories));
    // Escape held during the scan leaves the whole list empty.
    if (!nothingToList && list.ScanDirectoryRecursive(folder.c_str(), flags)) {
        names.reserve(static_cast<size_t>(list.GetCount()));
        for (int i = 0; i < list.GetCount(); ++i) names.push_back(list.GetPath(i)->c_str());
    }
    AnswerList(names);
    return 0;
}

int32_t CIDisk::ListDrives() {
    CRefStringArray drives;
    drives.AddLogicalDrives();
    std::vector<std::string> names;
    // Drives are answered the same way as files and also set m_count.
    for (int i = 0; i < drives.GetSize(); ++i) names.push_back(drives.GetAt(i)->c_str());
    AnswerList(names);
    return 0;
}

int32_t CIDisk::GetDriveType() {
    // The platform's drive number is turned into one of the script constants.
    Result(m_interpretor)->SetInt(static_cast<int32_t>(DriveKindConstant(GetDriveKind(GetArgString(m_interpretor, 0)))));
    return 0;
}

// ---- files and folders ----

int32_t CIDisk::Delete() {
    // A nonzero return means failure.
    if (DeletePathFile(RequiredPath(0)) != 0) RaiseLastError(m_interpretor);
    return 0;
}

int32_t CIDisk::Rename() {
    const char* newPath = RequiredPath(0);
    const char* oldPath = RequiredPath(1);
    // RequiredPath checks both arguments, destination first, before anything is renamed.
    if (RenamePathFile(newPath, oldPath) != 0) RaiseLastError(m_interpretor);
    return 0;
}

int32_t CIDisk::MakeDirectory() {
    if (CreateDirectoryPath(RequiredPath(0)) != 0) RaiseLastError(m_interpretor);
    return 0;
}

// These three answer the helper's number as is.
int32_t CIDisk::GetFileSize() { Result(m_interpretor)->SetInt(GetPathFileSize(GetArgString(m_interpretor, 0))); return 0; }
int32_t CIDisk::IsDirectory() { Result(m_interpretor)->SetInt(IsDirectoryPath(GetArgString(m_interpretor, 0))); return 0; }
int32_t CIDisk::Exist() { Result(m_interpretor)->SetInt(PathExists(GetArgString(m_interpretor, 0))); return 0; }

int32_t CIDisk::CopyFile() { Transfer(false); return 0; }
int32_t CIDisk::AppendFile() { Transfer(true); return 0; }

void CIDisk::Transfer(bool append) {
    CInterpretor* in = m_interpretor;
    const char* destinationPath = RequiredPath(0);
    const char* sourcePath = RequiredPath(1);
    HandleCloser source, destination;
    source.handle = OpenFileHandle(sourcePath, 0);
    if (source.handle == kNoFileHandle) RaiseLastError(in);
    // The size is read once, and the loop copies at most that many bytes.
    const int32_t size = GetFileHandleSize(source.handle);
    if (append) {
        // Appending onto a missing file does nothing.
        destination.handle = OpenFileHandle(destinationPath, 1);
        if (destination.handle == kNoFileHandle) return;
        // Writing then starts after the existing contents.
        SeekFileFromEnd(destination.handle, 0);
    } else {
        // A copy onto its own source would truncate it before reading: it
        // fails instead, and the file stays as it was.
        if (const uint32_t same = OsCheckOtherFile(source.handle, destinationPath)) RaisePlatformError(in, same);
        // A copy that cannot create its destination is a failure, not a
        // silent no-op: a script would otherwise go on to delete the source.
        destination.handle = CreateFileHandle(destinationPath);
        if (destination.handle == kNoFileHandle) RaiseLastError(in);
    }
    std::unique_ptr<uint8_t[]> chunk(new (std::nothrow) uint8_t[kCopyChunk]);
    if (!chunk) RaiseError(in, kErrorOutOfMemory);
    uint32_t error = 0;
    // Each pass moves min(left, kCopyChunk) bytes: 70000 bytes go as 32768, 32768 and 4464.
    for (int32_t left = size; left > 0 && error == 0;) {
        const int32_t want = left < kCopyChunk ? left : kCopyChunk;
        int32_t got = 0, put = 0;
        error = OsReadSome(source.handle, chunk.get(), want, &got);
        if (error != 0 || got == 0) break;  // a file that ended early stops the copy
        // A write error ends the loop at the next test and is raised below.
        error = OsWriteAll(destination.handle, chunk.get(), got, &put);
        left -= got;
        // Waits 1 ms per chunk, so a long copy keeps yielding to the interpreter.
        Wait(in, 1);
    }
    // The files close and the buffer goes as the error unwinds.
    if (error != 0) RaisePlatformError(in, error);
}

int32_t CIDisk::CreateTemporaryFile() {
    CInterpretor* in = m_interpretor;
    const char* extension = "tmp";
    // The extension is optional and defaults to "tmp"; a non-text argument raises bad-argument,
    // and a null text becomes empty.
    if (GetArgCount(in) > 0 && !IsArgDefault(in, 0)) {
        if (GetArg(in, 0)->GetTag() != CValue::kText) RaiseError(in, kErrorBadArgument);
        extension = GetArg(in, 0)->GetText() ? GetArg(in, 0)->GetText() : "";
    }
    char name[kMaxPathChars * 2] = {};
    // A negative result means no name could be made.
    if (MakeTempFileName(nullptr, "qv", name, sizeof name, extension, 1, 0) < 0) RaiseLastError(in);
    // The new file must open for reading and writing.
    const FileHandle check = OpenFileHandle(name, 2);
    if (check == kNoFileHandle) RaiseLastError(in);
    // The check handle is closed at once; the file itself stays on disk.
    CloseFileHandle(check);
    // The path is recorded in the program's list of temporary files before it is answered.
    ProgramState(in).temporaryFiles.push_back(name);
    Result(in)->SetString(name, 0);
    return 0;
}
