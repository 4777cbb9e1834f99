/*
 * Wraps one CFileAccess per script object and turns its platform error codes into script runtime
 * errors through Check. Check raises rather than returning. Open, Create and construction each
 * first run ParsePathAndMode, which closes the file and then takes the path and mode. ReadLn,
 * Read, Write, WriteLn, SetPosition and GetPosition first call RequireOpen, so they raise on a
 * closed file. Read gathers text arguments as separators and constant arguments as tokenizer
 * options, then makes a single ReadField call.
 */
#include "scriptsys/ci_file.h"
#include "runtime/base/runtime_errors.h"
#include "scriptsys/ci_file_members.h"

#include "runtime/classes/class_registry.h"
#include "runtime/classes/script_class.h"
#include "runtime/interp/values/script_value.h"
#include "runtime/classes/script_class.h"

#include "scriptsys/platform_error.h"

#include <cstring>
#include <string>

CIFile::CIFile(CInterpretor* interpretor)
    : CIBaseClassImpl(interpretor, kClassFile, true) {}

void CIFile::Destroy(int32_t) {
    // The disk file is closed before the object that owns m_file is deleted.
    m_file.Close();
    UnlinkFromClassList();
    delete this;
}

void CIFile::CallMember(int32_t memberId) {
    static const CDispatchEntry<CIFile> kHandlers[] = {
        TW_MEMBER(File, Open),
        TW_MEMBER(File, Create),
        TW_MEMBER(File, Close),
        TW_MEMBER(File, ReadLn),
        TW_MEMBER(File, WriteLn),
        TW_MEMBER(File, SetPosition),
        TW_MEMBER(File, GetPosition),
        TW_MEMBER(File, GetLength),
        TW_MEMBER(File, Read),
        TW_MEMBER(File, Write),
        TW_MEMBER(File, GetFilePath),
        TW_MEMBER(File, IsOpened),
    };
    DispatchMember(this, kHandlers, memberId);
}

void CIFile::Check(uint32_t error) {
    if (error != 0) RaisePlatformError(m_interpretor, error);
}

void CIFile::RequireOpen() {
    if (!m_file.IsOpen()) RaiseError(m_interpretor, kErrorFileNotOpen, CIError::kNoDetail);
}

void CIFile::ParsePathAndMode() {
    // Closing first means that an argument error raised below leaves the object closed, not still
    // attached to its previous file.
    m_file.Close();
    const int32_t count = GetArgCount(m_interpretor);
    // With no arguments SetPath is not called, so HasPath alone decides below whether the open
    // goes ahead.
    if (count >= 1) m_file.SetPath(GetArgString(m_interpretor, 0));
    // The mode is read only when there are exactly two arguments; a third or later argument leaves
    // the mode untouched.
    if (count == 2) {
        switch (static_cast<uint32_t>(GetArgInt(m_interpretor, 1))) {
        case kConstReadWrite: m_file.SetMode(CFileAccess::kReadWrite); break;
        case kConstReadOnly: m_file.SetMode(CFileAccess::kReadOnly); break;
        case kConstWriteOnly: m_file.SetMode(CFileAccess::kWriteOnly); break;
        default: RaiseError(m_interpretor, kErrorBadArgument, CIError::kNoDetail);
        }
    }
    // This test runs after the mode is set, so a bad mode raises before a missing path does.
    if (!m_file.HasPath()) RaiseError(m_interpretor, kErrorEmptyImageName, CIError::kNoDetail);
}

void CIFile::ConstructFromArgs() {
    // With no arguments the object is made closed, and no path is parsed.
    if (GetArgCount(m_interpretor) > 0) {
        ParsePathAndMode();
        Check(m_file.OpenOrCreate());
    }
    AssignInstanceNumber();
}

int32_t CIFile::Open() {
    ParsePathAndMode();
    Check(m_file.Open());
    return 0;
}

int32_t CIFile::Create() {
    ParsePathAndMode();
    Check(m_file.Create());
    return 0;
}

int32_t CIFile::Close() { m_file.Close(); return 0; }

int32_t CIFile::ReadLn() {
    RequireOpen();
    CValue* result = Result(m_interpretor);
    // The result is cleared before reading, so it holds an empty string, not an earlier value, if
    // the read raises.
    result->SetString("", 0);
    std::string line;
    Check(m_file.ReadLine(&line));
    result->SetString(line.c_str(), 0);
    return 0;
}

void CIFile::WriteArguments(bool lineEnd) {
    RequireOpen();
    const int32_t count = GetArgCount(m_interpretor);
    for (int32_t i = 0; i < count; ++i) {
        const char* text = GetArgString(m_interpretor, i);
        // A null text counts as empty, and empty texts are skipped. For example, WriteLn("a", "",
        // "bc") writes "abc" followed by CR LF.
        const size_t length = text ? std::strlen(text) : 0;
        if (length > 0) Check(m_file.Write(text, static_cast<int32_t>(length)));
    }
    if (lineEnd) Check(m_file.Write("\r\n", 2));
}

int32_t CIFile::WriteLn() { WriteArguments(true); return 0; }
int32_t CIFile::Write() { WriteArguments(false); return 0; }

int32_t CIFile::SetPosition() {
    RequireOpen();
    const int32_t position = GetArgInt(m_interpretor, 0);
    // An omitted or negative position raises before any seek; for example, SetPosition(-1) never
    // reaches the file.
    if (IsArgDefault(m_interpretor, 0) || position < 0) RaiseError(m_interpretor, kErrorBadArgument, CIError::kNoDetail);
    Check(m_file.SetPosition(position));
    return 0;
}

int32_t CIFile::GetPosition() {
    RequireOpen();
    Result(m_interpretor)->SetInt(m_file.GetPosition());
    return 0;
}

// Unlike GetPosition, this member does not call RequireOpen first.
int32_t CIFile::GetLength() { Result(m_interpretor)->SetInt(m_file.GetLength()); return 0; }

int32_t CIFile::Read() {
    RequireOpen();
    std::string separators;
    int options = 0;
    const int32_t count = GetArgCount(m_interpretor);
    for (int32_t i = 0; i < count; ++i) {
        const CValue* arg = GetArg(m_interpretor, i);
        // Text arguments are joined in order into one separator set, so Read(",", ";") uses the
        // same separators as Read(",;").
        if (arg->GetTag() == CValue::kText) {
            separators += arg->GetText() ? arg->GetText() : "";
            continue;
        }
        // Every non-text argument must equal one of the three tokenizer constants; the matches are
        // OR-ed together, so repeating a constant changes nothing.
        switch (static_cast<uint32_t>(GetArgInt(m_interpretor, i))) {
        case kConstSkipSpaces: options |= CFileAccess::kSkipSpaces; break;
        case kConstHandleQuotes: options |= CFileAccess::kHandleQuotes; break;
        case kConstReturnQuotes: options |= CFileAccess::kReturnQuotes; break;
        default: RaiseError(m_interpretor, kErrorBadArgument, CIError::kNoDetail);
        }
    }
    std::string field;
    bool found = false;
    Check(m_file.ReadField(separators, options, &field, &found));
    // At the end of the file the field is empty, as for ReadLn.
    Result(m_interpretor)->SetString(field.c_str(), 0);
    return 0;
}

int32_t CIFile::GetFilePath() { Result(m_interpretor)->SetString(m_file.GetPath(), 0); return 0; }

int32_t CIFile::IsOpened() { Result(m_interpretor)->SetInt(m_file.IsOpen() ? 1 : 0); return 0; }
