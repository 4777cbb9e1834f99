#pragma once
// The multiplayer script classes: "Nyx" (the service, made by the script)
// and the wrappers of the client's players, channels and users and of the
// hosted servers, connections and sessions. Every member but event
// registration answers 0 or an empty text when it cannot act; an object
// getter answers the integer 0 when there is no such object.
#include "net/ci_nyx_base.h"

class CNyxService;
class CNyxPlayer;
class CNyxChannel;
class CNyxUser;
class CNyxServer;
class CNyxConnection;
class CNyxSession;
struct NyxEvent;

// The wrapper of each kind of native (see MakeNyxWrapper).
CIBaseClassImpl* NyxWrapperOf(CNyxPlayer* native);
CIBaseClassImpl* NyxWrapperOf(CNyxChannel* native);
CIBaseClassImpl* NyxWrapperOf(CNyxUser* native);
CIBaseClassImpl* NyxWrapperOf(CNyxServer* native);
CIBaseClassImpl* NyxWrapperOf(CNyxConnection* native);
CIBaseClassImpl* NyxWrapperOf(CNyxSession* native);

// Turns the client's callbacks 1 to 15 into script events.
void PostNyxEvent(void* interpretor, const NyxEvent& event);

class CINyx : public CINYXClassImpl {
public:
    explicit CINyx(CInterpretor* interpretor);
    void CallMember(int32_t memberId) override;
    // Fills the client's callbacks and creates the service.
    void ConstructFromArgs() override;
    // Deletes the service with its players and servers.
    void Destroy(int32_t releaseAll) override;
    CNyxService* Service() const;

    int32_t Connect();
    int32_t HostServer();
    int32_t GetPlayerCount();
    int32_t GetServerCount();
    int32_t GetPlayer();
    int32_t GetServer();
};

class CINyxPlayer : public CINYXClassImpl {
public:
    explicit CINyxPlayer(CInterpretor* interpretor);
    void CallMember(int32_t memberId) override;
    CNyxPlayer* Native() const;

    int32_t GetName();
    int32_t GetChannelCount();
    int32_t GetChannel();
    int32_t GetIP();
    int32_t GetPort();
    int32_t GetServerIP();
    int32_t SignOn();
    int32_t SetName();
    int32_t GetMOTD();
    int32_t IsValid();
    int32_t IsConnected();
    int32_t SendText();
    int32_t BlastText();
};

class CINyxChannel : public CINYXClassImpl {
public:
    explicit CINyxChannel(CInterpretor* interpretor);
    void CallMember(int32_t memberId) override;
    CNyxChannel* Native() const;

    int32_t BlastText();
    int32_t GetUserCount();
    int32_t GetUser();
    int32_t IsMaster();
    int32_t GetMaster();
    int32_t SendText();
    int32_t GetPlayer();
    int32_t GetName();
    int32_t IsValid();
};

class CINyxUser : public CINYXClassImpl {
public:
    explicit CINyxUser(CInterpretor* interpretor);
    void CallMember(int32_t memberId) override;
    CNyxUser* Native() const;

    int32_t BlastText();
    int32_t GetName();
    int32_t GetIP();
    int32_t SendText();
    int32_t GetChannel();
    int32_t IsValid();
};

class CINyxServer : public CINYXClassImpl {
public:
    explicit CINyxServer(CInterpretor* interpretor);
    void CallMember(int32_t memberId) override;
    CNyxServer* Native() const;

    int32_t GetConnectionCount();
    int32_t GetConnection();
    int32_t GetServerIP();
    int32_t GetPort();
    int32_t SetMOTD();
    int32_t SendText();
    int32_t BlastText();
    int32_t GetSession();
    int32_t GetSessionCount();
    int32_t Disconnect();
    int32_t IsValid();
};

class CINyxConnection : public CINYXClassImpl {
public:
    explicit CINyxConnection(CInterpretor* interpretor);
    void CallMember(int32_t memberId) override;
    CNyxConnection* Native() const;

    int32_t GetSessionCount();
    int32_t GetSession();
    int32_t GetName();
    int32_t GetClientIP();
    int32_t GetVersion();
    int32_t GetServer();
    int32_t SignOff();
    int32_t SendText();
    int32_t BlastText();
    int32_t IsValid();
};

class CINyxSession : public CINYXClassImpl {
public:
    explicit CINyxSession(CInterpretor* interpretor);
    void CallMember(int32_t memberId) override;
    CNyxSession* Native() const;

    int32_t GetConnectionCount();
    int32_t GetConnection();
    int32_t SignOff();
    int32_t SendText();
    int32_t BlastText();
    int32_t GetName();
    int32_t IsValid();
};
