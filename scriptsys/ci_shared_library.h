#pragma once
// CISharedLibrary: the script class "SharedLibrary", one loaded library per
// object, from a file or from a binary element of the package (written to a
// temporary "DLL<n>.DLL" first and deleted when unloaded), whose exports
// CallFunction calls with arguments converted by a signature
// (scriptsys/call_arguments.h, scriptsys/os_shared_library.h).
#include "runtime/classes/script_class.h"
#include "scriptsys/os_shared_library.h"

#include <string>

class CISharedLibrary : public CIBaseClassImpl {
public:
    explicit CISharedLibrary(CInterpretor* interpretor);

    void ConstructFromArgs() override;
    void CallMember(int32_t memberId) override;
    void Destroy(int32_t releaseAll) override;

    // The temporary copy of a library loaded from the package; empty else.
    const std::string& TemporaryPath() const { return m_temporaryPath; }

private:
    int32_t Load();
    int32_t Unload();
    int32_t CallFunction();
    int32_t IsLoaded();

    // Load's work: 1 when a library is loaded.
    int32_t LoadSource();
    void Release();

    OsLibrary m_library = nullptr;
    std::string m_temporaryPath;
};
