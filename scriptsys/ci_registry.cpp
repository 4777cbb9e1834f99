/*
 * Implements the script class Registry on the OsReg functions. Each object keeps one current key
 * handle along with its root index and subkey path, and ReplaceKey swaps all three together on
 * open, create, close and destroy. The key members read root, subkey and access arguments, call
 * the platform and answer 1 or 0. The value members require a current key and convert between
 * script values and the registry's typed byte buffers through the Registry helpers. Script
 * constants for types and roots differ from the platform's numbers, so every crossing goes through
 * TypeConstant, RequestedType or an offset from kConstRootFirst.
 */
#include "scriptsys/ci_registry.h"
#include "scriptsys/ci_registry_members.h"

#include "runtime/interp/values/script_array.h"
#include "scriptsys/ci_binary.h"
#include "scriptsys/registry_values.h"

#include <vector>

namespace {

// The type constant a script sees for a registry value type.
uint32_t TypeConstant(uint32_t type) {
    // Any platform type outside these five has no script constant and answers
    // kConstTypeUnsupported.
    switch (type) {
    case kRegBinary: return CIRegistry::kConstTypeBinary;
    case kRegDword: return CIRegistry::kConstTypeLong;
    case kRegSz: return CIRegistry::kConstTypeString;
    case kRegExpandSz: return CIRegistry::kConstTypeStringExpand;
    case kRegMultiSz: return CIRegistry::kConstTypeStringArray;
    default: return CIRegistry::kConstTypeUnsupported;
    }
}

// The registry type a type argument asks for; kRegNone for automatic.
uint32_t RequestedType(const CValue* arg) {
    // A non-integer type argument, such as an omitted one, means automatic. So does an integer
    // outside the five type constants, which is treated exactly like no type.
    if (arg->GetTag() != CValue::kInt) return kRegNone;
    switch (static_cast<uint32_t>(arg->GetInt())) {
    case CIRegistry::kConstTypeBinary: return kRegBinary;
    case CIRegistry::kConstTypeLong: return kRegDword;
    case CIRegistry::kConstTypeString: return kRegSz;
    case CIRegistry::kConstTypeStringExpand: return kRegExpandSz;
    case CIRegistry::kConstTypeStringArray: return kRegMultiSz;
    default: return kRegNone;
    }
}

}  // namespace

CIRegistry::CIRegistry(CInterpretor* interpretor)
    : CIBaseClassImpl(interpretor, kClassRegistry, true) {}

void CIRegistry::Destroy(int32_t) {
    // Leaves the same state as CloseKey: no key, root -1, empty name.
    ReplaceKey(0, -1, "");
    UnlinkFromClassList();
    delete this;
}

void CIRegistry::CallMember(int32_t memberId) {
    static const CDispatchEntry<CIRegistry> kHandlers[] = {
        TW_MEMBER(Registry, CreateKey),         TW_MEMBER(Registry, DeleteKey),     TW_MEMBER(Registry, OpenKey),
        TW_MEMBER(Registry, CloseKey),          TW_MEMBER(Registry, GetCurrentKeyRoot),
        {kRegistryGetSubKeyList, &CIRegistry::ListNames}, {kRegistryGetValueList, &CIRegistry::ListNames},
        TW_MEMBER(Registry, GetCurrentKeyName), TW_MEMBER(Registry, SetValue),      TW_MEMBER(Registry, GetValue),
        TW_MEMBER(Registry, DeleteValue),       TW_MEMBER(Registry, GetValueType),
    };
    DispatchMember(this, kHandlers, memberId);
}

// ---- arguments ----

int CIRegistry::RootArgument() {
    const CValue* arg = GetArg(m_interpretor, 0);
    // A non-integer root reads as 0, which lies below kConstRootFirst and so raises
    // kErrorBadArgument. kConstRootFirst + 2 gives index 2; the last accepted root is
    // kConstRootFirst + kRegRootCount - 1.
    const uint32_t root = static_cast<uint32_t>(arg->GetTag() == CValue::kInt ? arg->GetInt() : 0);
    if (root < kConstRootFirst || root >= kConstRootFirst + kRegRootCount) RaiseError(m_interpretor, kErrorBadArgument);
    return static_cast<int>(root - kConstRootFirst);
}

const char* CIRegistry::SubkeyArgument() {
    // An omitted subkey becomes an empty text. A text value holding null also reads as empty.
    if (IsArgDefault(m_interpretor, 1)) return "";
    const CValue* arg = GetArg(m_interpretor, 1);
    if (arg->GetTag() != CValue::kText) RaiseError(m_interpretor, kErrorBadArgument);
    return arg->GetText() ? arg->GetText() : "";
}

uint32_t CIRegistry::AccessArgument() {
    const CValue* arg = GetArg(m_interpretor, 2);
    if (arg->GetTag() != CValue::kInt) RaiseError(m_interpretor, kErrorBadArgument);
    const uint32_t access = static_cast<uint32_t>(arg->GetInt());
    // Any value from kConstAccessFirst to kConstAccessLast is accepted. Only its kRegAccessRead
    // and kRegAccessWrite bits are kept, so other bits in the range are dropped.
    if (access < kConstAccessFirst || access > kConstAccessLast) RaiseError(m_interpretor, kErrorRegistryAccess);
    return access & (kRegAccessRead | kRegAccessWrite);
}

OsRegKey CIRegistry::RequireKey() {
    if (!m_key) RaiseError(m_interpretor, kErrorNoCurrentKey);
    return m_key;
}

const char* CIRegistry::ValueNameArgument() {
    if (IsArgDefault(m_interpretor, 0)) return nullptr;
    const CValue* arg = GetArg(m_interpretor, 0);
    if (arg->GetTag() != CValue::kText) RaiseError(m_interpretor, kErrorBadArgument);
    return arg->GetText() ? arg->GetText() : "";
}

// The old handle is closed before the new one is stored, so the object never holds two handles.
// The old key is closed even when the new key is 0.
void CIRegistry::ReplaceKey(OsRegKey key, int root, const char* name) {
    OsRegCloseKey(m_key);  // a predefined root is never closed
    m_key = key;
    m_root = root;
    m_name = name;
}

// ---- keys ----

int32_t CIRegistry::CreateKey() {
    const int root = RootArgument();
    const char* subkey = SubkeyArgument();
    const uint32_t access = AccessArgument();
    OsRegKey key = 0;
    const bool made = OsRegCreateKey(OsRegRootKey(root), subkey, access, &key);
    // A created key gets root -1 and no name, so GetCurrentKeyRoot answers kConstRootUnknown and
    // GetCurrentKeyName answers an empty text. A failed create keeps the previous key.
    if (made) ReplaceKey(key, -1, "");
    Result(m_interpretor)->SetInt(made ? 1 : 0);
    return 0;
}

int32_t CIRegistry::OpenKey() {
    const int root = RootArgument();
    const char* subkey = SubkeyArgument();
    const uint32_t access = AccessArgument();
    OsRegKey key = 0;
    const bool opened = OsRegOpenKey(OsRegRootKey(root), subkey, access, &key);
    // Only a successful open replaces the current key, and it remembers the root index and subkey
    // path for the getters. On failure the earlier key stays current.
    if (opened) ReplaceKey(key, root, subkey);
    Result(m_interpretor)->SetInt(opened ? 1 : 0);
    return 0;
}

int32_t CIRegistry::DeleteKey() {
    const int root = RootArgument();
    const char* subkey = SubkeyArgument();
    // The subkey is deleted with its whole tree under the given root. The current key is not
    // touched.
    Result(m_interpretor)->SetInt(OsRegDeleteTree(OsRegRootKey(root), subkey) ? 1 : 0);
    return 0;
}

int32_t CIRegistry::CloseKey() { ReplaceKey(0, -1, ""); return 0; }

int32_t CIRegistry::GetCurrentKeyRoot() {
    RequireKey();
    // Maps the stored index back to its constant; for example, m_root 2 answers kConstRootFirst +
    // 2.
    const uint32_t root = m_root < 0 ? kConstRootUnknown : kConstRootFirst + static_cast<uint32_t>(m_root);
    Result(m_interpretor)->SetInt(static_cast<int32_t>(root));
    return 0;
}

int32_t CIRegistry::GetCurrentKeyName() {
    RequireKey();
    Result(m_interpretor)->SetString(m_name.c_str(), 0);
    return 0;
}

int32_t CIRegistry::ListNames() {
    const OsRegKey key = RequireKey();
    // The member id picks the enumerator. Enumeration runs from index 0 until the enumerator
    // fails, so a key with no entries answers an empty array.
    const auto next = GetCurrentMemberId(m_interpretor) == kRegistryGetSubKeyList ? &OsRegEnumSubKey : &OsRegEnumValue;
    CValue* result = Result(m_interpretor);
    result->MakeArray();
    std::string name;
    for (uint32_t i = 0; next(key, i, &name); ++i) result->SetArrayItemText(static_cast<int32_t>(i), name.c_str());
    return 0;
}

// ---- values ----

int32_t CIRegistry::SetValue() {
    CInterpretor* in = m_interpretor;
    const OsRegKey key = RequireKey();
    const char* name = ValueNameArgument();
    // The value to store is required; the type argument may be omitted.
    if (IsArgDefault(in, 1)) RaiseError(in, kErrorBadArgument);
    CValue* value = GetArg(in, 1);
    const uint32_t asked = RequestedType(GetArg(in, 2));
    uint32_t type = kRegNone;
    std::vector<uint8_t> bytes;
    const auto fits = [&](uint32_t a, uint32_t b) {
        // Raises kErrorRegistryType when a type was asked for and it is neither of the two that
        // suit the value's kind. An automatic request always fits.
        if (asked != kRegNone && asked != a && asked != b) RaiseError(in, kErrorRegistryType);
    };
    switch (value->GetTag()) {
    case CValue::kInt:
        fits(kRegDword, kRegDword);
        type = kRegDword;
        bytes = RegistryNumberBytes(value->GetInt());
        break;
    case CValue::kText: {
        fits(kRegSz, kRegExpandSz);
        // A text takes the asked type, which fits has limited to kRegSz or kRegExpandSz.
        type = asked;
        if (type == kRegNone) {
            // Automatic: an existing expandable string stays expandable.
            uint32_t existing = kRegNone;
            std::vector<uint8_t> old;
            // The existing value is read only for its type. A missing value, or one of any other
            // type, gives kRegSz.
            type = OsRegQueryValue(key, name, &existing, &old) && existing == kRegExpandSz ? kRegExpandSz : kRegSz;
        }
        bytes = RegistryTextBytes(value->GetText());
        break;
    }
    case CValue::kObject: {
        // Only Binary objects are accepted; their bytes are copied from Data and Size.
        if (!value->IsObjectOfClass(kClassBinary)) RaiseError(in, kErrorBadArgument);
        fits(kRegBinary, kRegBinary);
        type = kRegBinary;
        const auto* binary = static_cast<const CIBinary*>(value->GetObject());
        bytes.assign(binary->Data(), binary->Data() + binary->Size());
        break;
    }
    case CValue::kArray: {
        CScriptArray* array = value->GetArray();
        if (!array) RaiseError(in, kErrorBadArgument);
        std::vector<std::string> texts;
        // Every cell must be a text. This is checked before the type fit, so an array holding a
        // number raises kErrorBadArgument even when the type argument is also wrong.
        for (uint32_t i = 0, n = array->GetCellCount(); i < n; ++i) {
            const CValue* item = array->GetCell(i);
            if (!item || item->GetTag() != CValue::kText) RaiseError(in, kErrorBadArgument);
            texts.emplace_back(item->GetText() ? item->GetText() : "");
        }
        fits(kRegMultiSz, kRegMultiSz);
        type = kRegMultiSz;
        bytes = RegistryTextListBytes(texts);
        break;
    }
    default: RaiseError(in, kErrorBadArgument);
    }
    // A refusal by the platform answers 0 rather than raising an error.
    const bool stored = OsRegSetValue(key, name, type, bytes.data(), static_cast<uint32_t>(bytes.size()));
    Result(in)->SetInt(stored ? 1 : 0);
    return 0;
}

int32_t CIRegistry::GetValue() {
    CInterpretor* in = m_interpretor;
    const OsRegKey key = RequireKey();
    const char* name = ValueNameArgument();
    uint32_t type = kRegNone;
    std::vector<uint8_t> data;
    if (!OsRegQueryValue(key, name, &type, &data)) return 0;  // a missing value stores no result
    CValue* result = Result(in);
    switch (type) {
    case kRegSz:
    // Both kinds of string become texts, so a script cannot tell them apart from the value alone;
    // GetValueType can.
    case kRegExpandSz: result->SetString(RegistryText(data).c_str(), 0); break;
    case kRegDword: result->SetInt(RegistryNumber(data)); break;
    case kRegBinary: {
        CIBinary* binary = CIBinary::MakeWithCopy(in, data.data(), static_cast<uint32_t>(data.size()));
        // A null from MakeWithCopy raises kErrorOutOfMemory.
        if (!binary) RaiseError(in, kErrorOutOfMemory);
        result->SetObject(binary, 1);
        break;
    }
    case kRegMultiSz: {
        result->MakeArray();
        int32_t i = 0;
        for (const std::string& text : RegistryTextList(data)) result->SetArrayItemText(i++, text.c_str());
        break;
    }
    // Any other stored type raises kErrorRegistryValueKind, so a value that GetValueType reports
    // as unsupported cannot be read.
    default: RaiseError(in, kErrorRegistryValueKind);
    }
    return 0;
}

int32_t CIRegistry::DeleteValue() {
    const OsRegKey key = RequireKey();
    const CValue* arg = GetArg(m_interpretor, 0);
    if (arg->GetTag() != CValue::kText) RaiseError(m_interpretor, kErrorBadArgument);
    // Unlike the other value members, the name here must be given as a text, and the outcome of
    // the deletion is not reported.
    OsRegDeleteValue(key, arg->GetText() ? arg->GetText() : "");
    return 0;
}

int32_t CIRegistry::GetValueType() {
    const OsRegKey key = RequireKey();
    const char* name = ValueNameArgument();
    uint32_t type = kRegNone;
    std::vector<uint8_t> data;
    // A missing value answers kConstTypeUnsupported, the same answer as an unknown type.
    const uint32_t constant = OsRegQueryValue(key, name, &type, &data) ? TypeConstant(type) : kConstTypeUnsupported;
    Result(m_interpretor)->SetInt(static_cast<int32_t>(constant));
    return 0;
}
