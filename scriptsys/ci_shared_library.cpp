/*
 * Keeps one loaded library per object and calls its exports for the script. LoadSource loads
 * either a path given as text or a binary element of the package, which is first written to a file
 * whose path m_temporaryPath keeps. Release frees the library and deletes that file; it runs
 * before each new load, on Unload and on Destroy. CallFunction looks up an export by name and
 * passes the remaining arguments, converted by a signature text.
 */
#include "scriptsys/ci_shared_library.h"
#include "scriptsys/ci_shared_library_members.h"

#include "runtime/io/os_file.h"
#include "scriptsys/bank_library_file.h"

#include <vector>

CISharedLibrary::CISharedLibrary(CInterpretor* interpretor)
    : CIBaseClassImpl(interpretor, kClassSharedLibrary, true) {}

void CISharedLibrary::ConstructFromArgs() {
    // Construction loads only when arguments are given, and a failed load leaves the object
    // unloaded rather than raising.
    if (GetArgCount(m_interpretor) > 0) LoadSource();
    AssignInstanceNumber();
}

void CISharedLibrary::Destroy(int32_t) {
    Release();
    UnlinkFromClassList();
    delete this;
}

void CISharedLibrary::CallMember(int32_t memberId) {
    static const CDispatchEntry<CISharedLibrary> kHandlers[] = {
        TW_MEMBER(SharedLibrary, Load),         TW_MEMBER(SharedLibrary, Unload),
        TW_MEMBER(SharedLibrary, CallFunction), TW_MEMBER(SharedLibrary, IsLoaded),
    };
    DispatchMember(this, kHandlers, memberId);
}

void CISharedLibrary::Release() {
    OsFreeSharedLibrary(m_library);
    m_library = nullptr;
    if (!m_temporaryPath.empty()) DeletePathFile(m_temporaryPath.c_str());
    m_temporaryPath.clear();
}

int32_t CISharedLibrary::LoadSource() {
    CInterpretor* in = m_interpretor;
    if (GetArgCount(in) != 1) RaiseError(in, kErrorArgumentCount);
    const CValue* source = GetArg(in, 0);
    if (CElement* element = FindBinaryElement(in, *source)) {
        const std::string copy = WriteLibraryFile(element);
        // When the copy cannot be written, the current library stays loaded and the answer is 0.
        if (copy.empty()) return 0;
        Release();
        m_temporaryPath = copy;
        m_library = OsLoadSharedLibrary(copy.c_str());
        // A copy that does not load is not kept.
        if (!m_library) Release();
        return m_library ? 1 : 0;
    }
    if (source->GetTag() != CValue::kText) RaiseError(in, kErrorBadArgument);
    const char* path = source->GetText() ? source->GetText() : "";
    // An empty path also keeps the current library. A path is never recorded as temporary, so
    // Release deletes no file for it.
    if (!*path) return 0;
    Release();
    m_library = OsLoadSharedLibrary(path);
    return m_library ? 1 : 0;
}

int32_t CISharedLibrary::Load() {
    Result(m_interpretor)->SetInt(LoadSource());
    return 0;
}

int32_t CISharedLibrary::Unload() {
    Release();
    return 0;
}

int32_t CISharedLibrary::IsLoaded() {
    Result(m_interpretor)->SetInt(m_library ? 1 : 0);
    return 0;
}

int32_t CISharedLibrary::CallFunction() {
    CInterpretor* in = m_interpretor;
    Result(in)->SetInt(0);
    if (!m_library) return 0;
    const int32_t count = GetArgCount(in);
    const CValue* name = count > 0 ? GetArg(in, 0) : nullptr;
    // Argument 0 names the export, argument 1 is the optional signature, and the arguments from
    // index 2 on are the values.
    if (!name || name->GetTag() != CValue::kText || IsArgDefault(in, 0)) RaiseError(in, kErrorBadArgument);
    void* function = OsFindExport(m_library, name->GetText() ? name->GetText() : "");
    if (!function) return 0;
    const char* signature = "";
    if (count > 1 && !IsArgDefault(in, 1)) {
        if (GetArg(in, 1)->GetTag() != CValue::kText) RaiseError(in, kErrorBadArgument);
        signature = GetArg(in, 1)->GetText() ? GetArg(in, 1)->GetText() : "";
    }
    // The values live until the call returns; the texts point into the
    // argument cells, which stay as they are meanwhile.
    std::vector<CCallValue> values;
    // Signature letter k converts argument k+2, and the loop stops at the end of either one:
    // signature "IS" with the arguments 5 and "x" gives an int 5 and a text. A letter that
    // CallKindOf does not know, or a left-out argument, adds no value, so later values move up one
    // place.
    for (int32_t k = 0; k + 2 < count && signature[k]; ++k) {
        const char kind = CallKindOf(signature[k]);
        if (!kind || IsArgDefault(in, k + 2)) continue;
        CCallValue v;
        v.kind = kind;
        switch (kind) {
        case 'I': v.i = GetArgInt(in, k + 2); break;
        case 'S': v.text = GetArgString(in, k + 2); break;
        case 'F': v.f = GetArgFloat(in, k + 2); break;
        default: v.d = GetArgDouble(in, k + 2); break;
        }
        values.push_back(v);
    }
    // The result is the export's integer answer, or 0 when no library is loaded or the export is
    // not found.
    Result(in)->SetInt(OsCallExport(function, values));
    return 0;
}
