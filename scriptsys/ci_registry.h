#pragma once
// CIRegistry: the script class "Registry", one current registry key per
// object (scriptsys/os_registry.h), opened or created under one of seven
// predefined roots, with values mapped onto script values: numbers onto
// integers, strings and expandable strings onto texts, multi-strings onto
// arrays of texts, binary data onto Binary objects.
//
// Bad arguments raise 14, an access value outside the access constants 99,
// a member that needs a key called without one 100, a type that does not fit
// the value 101, reading a value of another type 102. The platform's refusals
// to create, open, delete or set are results (0), not errors.
#include "runtime/classes/script_class.h"
#include "scriptsys/os_registry.h"

#include <cstdint>
#include <string>

class CIRegistry : public CIBaseClassImpl {
public:
    static constexpr uint32_t kConstTypeBinary = 0xABCD0001u;
    static constexpr uint32_t kConstTypeLong = 0xABCD0002u;
    static constexpr uint32_t kConstTypeString = 0xABCD0003u;
    static constexpr uint32_t kConstTypeStringExpand = 0xABCD0004u;
    static constexpr uint32_t kConstTypeStringArray = 0xABCD0005u;
    static constexpr uint32_t kConstTypeUnsupported = 0xABCD0006u;
    static constexpr uint32_t kConstAccessFirst = 0xABCD2000u;
    static constexpr uint32_t kConstAccessLast = 0xABCD2FFFu;
    static constexpr uint32_t kConstRootFirst = 0xABCD1000u;  // the seven roots, in OsRegRoot order
    static constexpr uint32_t kConstRootUnknown = 0xABCD1007u;

    explicit CIRegistry(CInterpretor* interpretor);

    void CallMember(int32_t memberId) override;
    void Destroy(int32_t releaseAll) override;

private:
    int32_t CreateKey();
    int32_t DeleteKey();
    int32_t OpenKey();
    int32_t CloseKey();
    int32_t GetCurrentKeyRoot();
    // GetSubKeyList and GetValueList: the names of the current key's
    // subkeys or values in the order the system enumerates them.
    int32_t ListNames();
    int32_t GetCurrentKeyName();
    int32_t SetValue();
    int32_t GetValue();
    int32_t DeleteValue();
    int32_t GetValueType();

    // The root (error 14) and subkey (error 14 when not a text) arguments.
    int RootArgument();
    const char* SubkeyArgument();
    // The access argument (errors 14 and 99) as kRegAccess bits.
    uint32_t AccessArgument();
    // The current key; error 100 without one.
    OsRegKey RequireKey();
    // The value name argument: null for the unnamed value (omitted), error
    // 14 when not a text.
    const char* ValueNameArgument();
    void ReplaceKey(OsRegKey key, int root, const char* name);

    OsRegKey m_key = 0;
    int m_root = -1;  // OsRegRoot of an opened key; -1 when made by CreateKey or none
    std::string m_name;
};
