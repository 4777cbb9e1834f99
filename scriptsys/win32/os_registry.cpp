/*
 * Maps the program's registry interface onto the ANSI Win32 registry calls. Keys cross the
 * interface as OsRegKey integers that are cast to and from HKEY. The predefined roots come from a
 * fixed table indexed by root number, and OsRegCloseKey never closes them. Name and value queries
 * fill caller-owned strings or byte vectors and report success as a bool. OsRegDeleteTree empties
 * a key recursively before deleting it.
 */
#include "scriptsys/os_registry.h"

#include <windows.h>

namespace {

HKEY Key(OsRegKey key) { return reinterpret_cast<HKEY>(key); }

// Only the read and write bits count, so an access of 0 asks for no rights at all.
REGSAM Rights(uint32_t access) {
    REGSAM sam = 0;
    if (access & kRegAccessRead) sam |= KEY_READ;
    if (access & kRegAccessWrite) sam |= KEY_WRITE;
    return sam;
}

// The order here defines the root numbers OsRegRootKey accepts: for example, root 2 is
// HKEY_CURRENT_USER and root 7 or above gives 0.
const HKEY kRoots[kRegRootCount] = {
    HKEY_CLASSES_ROOT, HKEY_CURRENT_CONFIG, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE,
    HKEY_USERS,        HKEY_PERFORMANCE_DATA, HKEY_DYN_DATA,
};

// Deletes every subkey of an open key, deepest first.
void DeleteSubKeys(HKEY key) {
    char name[MAX_PATH + 1];
    // Always the first subkey: each deletion moves the others up.
    for (DWORD failed = 0;;) {
        DWORD length = sizeof name;
        // Enumeration fails once no subkey is left at the index `failed`, which ends the loop.
        if (RegEnumKeyExA(key, failed, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) return;
        HKEY child = nullptr;
        // If the child cannot be opened, its deletion is still tried below, and it succeeds only
        // when the child has no subkeys.
        if (RegOpenKeyExA(key, name, 0, KEY_READ | KEY_WRITE, &child) == ERROR_SUCCESS) {
            DeleteSubKeys(child);
            RegCloseKey(child);
        }
        // A subkey that cannot be deleted stays at the same index, so counting it moves the next
        // enumeration onto the following subkey instead of retrying forever.
        if (RegDeleteKeyA(key, name) != ERROR_SUCCESS) ++failed;  // step past what stays
    }
}

}  // namespace

OsRegKey OsRegRootKey(int root) {
    return root >= 0 && root < kRegRootCount ? reinterpret_cast<OsRegKey>(kRoots[root]) : 0;
}

bool OsRegIsRootKey(OsRegKey key) {
    for (HKEY root : kRoots)
        if (Key(key) == root) return true;
    return false;
}

bool OsRegCreateKey(OsRegKey parent, const char* subkey, uint32_t access, OsRegKey* key) {
    HKEY made = nullptr;
    const LONG rc = RegCreateKeyExA(Key(parent), subkey, 0, nullptr, REG_OPTION_NON_VOLATILE, Rights(access), nullptr,
                                    &made, nullptr);
    *key = rc == ERROR_SUCCESS ? reinterpret_cast<OsRegKey>(made) : 0;
    return rc == ERROR_SUCCESS;
}

bool OsRegOpenKey(OsRegKey parent, const char* subkey, uint32_t access, OsRegKey* key) {
    HKEY opened = nullptr;
    const LONG rc = RegOpenKeyExA(Key(parent), subkey, 0, Rights(access), &opened);
    *key = rc == ERROR_SUCCESS ? reinterpret_cast<OsRegKey>(opened) : 0;
    return rc == ERROR_SUCCESS;
}

void OsRegCloseKey(OsRegKey key) {
    // Zero keys and the predefined roots are skipped, so closing the result of OsRegRootKey does
    // nothing.
    if (key != 0 && !OsRegIsRootKey(key)) RegCloseKey(Key(key));
}

bool OsRegDeleteTree(OsRegKey parent, const char* subkey) {
    HKEY key = nullptr;
    const REGSAM rights = KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY;
    if (RegOpenKeyExA(Key(parent), subkey, 0, rights, &key) != ERROR_SUCCESS) return false;
    DeleteSubKeys(key);
    RegCloseKey(key);
    // The result of this final delete is not checked: the call returns true once the key could be
    // opened.
    RegDeleteKeyA(Key(parent), subkey);
    return true;
}

bool OsRegEnumSubKey(OsRegKey key, uint32_t index, std::string* name) {
    char buffer[MAX_PATH + 1];
    DWORD length = sizeof buffer;
    if (RegEnumKeyExA(Key(key), index, buffer, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        return false;
    name->assign(buffer, length);
    return true;
}

bool OsRegEnumValue(OsRegKey key, uint32_t index, std::string* name) {
    DWORD longest = 0;
    // The longest value name length excludes the terminator, hence the extra byte below; on
    // return, `length` also excludes it.
    if (RegQueryInfoKeyA(Key(key), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &longest, nullptr,
                         nullptr, nullptr) != ERROR_SUCCESS)
        return false;
    std::string buffer(longest + 1, '\0');
    DWORD length = longest + 1;
    if (RegEnumValueA(Key(key), index, &buffer[0], &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        return false;
    name->assign(buffer.data(), length);
    return true;
}

bool OsRegQueryValue(OsRegKey key, const char* name, uint32_t* type, std::vector<uint8_t>* data) {
    DWORD kind = 0, size = 0;
    // This first call only learns the type and the current size.
    if (RegQueryValueExA(Key(key), name, nullptr, &kind, nullptr, &size) != ERROR_SUCCESS) return false;
    // The value may change between the two calls: ask again while it grows.
    for (int tries = 0; tries < 4; ++tries) {
        data->resize(size);
        DWORD got = size;
        // An empty value passes no buffer, so the call only reports its size.
        const LONG rc = RegQueryValueExA(Key(key), name, nullptr, &kind, size ? data->data() : nullptr, &got);
        if (rc == ERROR_SUCCESS) {
            data->resize(got);
            *type = kind;
            return true;
        }
        if (rc != ERROR_MORE_DATA) return false;
        // On ERROR_MORE_DATA, `got` holds the size now needed. After four such growths the query
        // gives up and returns false.
        size = got;
    }
    return false;
}

bool OsRegSetValue(OsRegKey key, const char* name, uint32_t type, const void* data, uint32_t size) {
    return RegSetValueExA(Key(key), name, 0, type, static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
}

bool OsRegDeleteValue(OsRegKey key, const char* name) { return RegDeleteValueA(Key(key), name) == ERROR_SUCCESS; }
