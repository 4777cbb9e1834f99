#pragma once
// CISystem: the script class "System", one global object answering facts of
// the machine and the session (version, screen, names, directories, clock,
// system colours, environment) and a few services: ending the session,
// opening a URL, installing a shared library from the package. The platform
// work is in scriptsys/os_system.h; the OS mapping and the colour table in
// scriptsys/system_facts.h, the URL handling in scriptsys/url_launch.h.
#include "runtime/classes/script_class.h"

class CISystem : public CIBaseClassImpl {
public:
    explicit CISystem(CInterpretor* interpretor);

    void CallMember(int32_t memberId) override;
    void Destroy(int32_t releaseAll) override;
    static void AnswerConstant(CInterpretor* interpretor);

private:
    int32_t GetByteOrdering();
    int32_t GetOS();
    int32_t GetOSRelease();
    int32_t GetOSSubRelease();
    int32_t ScreenFact();
    int32_t GetComputerName();
    int32_t GetComputerIP();
    int32_t EndSession();
    int32_t Directory();
    int32_t GetUserName();
    int32_t GetElapsedTime();
    int32_t TimeField();
    int32_t BrowseURL();
    int32_t InstallDLLFromBank();
    int32_t GetSysColor();
    int32_t IsGradientCaptionEnabled();
    int32_t ParseEnvironmentString();
    int32_t GetEnvironmentVariable();
    int32_t Constant();

    void AnswerText(const std::string& text);
};
