#pragma once
// The system registry as the registry script class needs it: keys opened or
// created under one of seven predefined roots, their subkeys and values
// enumerated, values read and written as a type number and raw bytes.
//
// A key is an opaque word, 0 for none. The predefined roots are keys of their
// own that are never closed (OsRegCloseKey ignores them). Value types are the
// system's numbers (kRegSz ...); value data is passed as stored, without any
// terminator added or checked (scriptsys/registry_values.h decodes it).
//
// The Windows build calls the registry functions; the native build keeps an
// in-memory tree per process (scriptsys/headless/), so that the class's
// argument and type rules run natively.
#include <cstdint>
#include <string>
#include <vector>

typedef uintptr_t OsRegKey;

enum OsRegRoot : int {
    kRegRootClasses = 0,
    kRegRootCurrentConfig,
    kRegRootCurrentUser,
    kRegRootLocalMachine,
    kRegRootUsers,
    kRegRootPerformanceData,
    kRegRootDynData,
    kRegRootCount,
};

enum OsRegType : uint32_t {
    kRegNone = 0,
    kRegSz = 1,
    kRegExpandSz = 2,
    kRegBinary = 3,
    kRegDword = 4,
    kRegDwordBigEndian = 5,
    kRegMultiSz = 7,
};

// Rights asked for when a key is opened or created.
enum : uint32_t { kRegAccessRead = 1, kRegAccessWrite = 2 };

// The predefined key of a root (0 for a root outside the seven).
OsRegKey OsRegRootKey(int root);
bool OsRegIsRootKey(OsRegKey key);

// Each answers false when the platform refuses (the key is then 0).
bool OsRegCreateKey(OsRegKey parent, const char* subkey, uint32_t access, OsRegKey* key);
bool OsRegOpenKey(OsRegKey parent, const char* subkey, uint32_t access, OsRegKey* key);
void OsRegCloseKey(OsRegKey key);
// Deletes the subkey of parent with every key below it, deepest first; false
// when the subkey cannot be opened for that.
bool OsRegDeleteTree(OsRegKey parent, const char* subkey);

// The name of subkey or value `index` (from 0); false past the last or when
// the entry cannot be read.
bool OsRegEnumSubKey(OsRegKey key, uint32_t index, std::string* name);
bool OsRegEnumValue(OsRegKey key, uint32_t index, std::string* name);

// A value (name null or empty: the key's unnamed value): false when it does
// not exist or cannot be read.
bool OsRegQueryValue(OsRegKey key, const char* name, uint32_t* type, std::vector<uint8_t>* data);
bool OsRegSetValue(OsRegKey key, const char* name, uint32_t type, const void* data, uint32_t size);
bool OsRegDeleteValue(OsRegKey key, const char* name);
