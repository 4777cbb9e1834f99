#pragma once
// The hosted server end of the Nyx protocol: the server (a listening TCP
// socket on P and UDP on P + 1), one connection per accepted player and one
// session per channel name. Connection and session ids come from one
// counter per server, so they never collide. Destroy through
// CNyxClient::Destroy.
#include "net/nyx_client.h"
#include "net/nyx_id_list.h"
#include "net/nyx_socket_conn.h"
#include "net/nyx_stream.h"

#include <cstdint>
#include <string>
#include <vector>

// The message of the day a new server starts with: "NYX @ " and the
// service's address (a build setting).
#ifndef TW_NYX_SERVICE_ADDRESS
#define TW_NYX_SERVICE_ADDRESS "nyx.invalid"
#endif
constexpr const char* kNyxDefaultMotd = "NYX @ " TW_NYX_SERVICE_ADDRESS;

class CNyxServer : public CNyxNative {
public:
    // Listens; Listening() tells whether the listen and the bind succeeded.
    CNyxServer(int32_t port, CNyxService& service);
    // Destroys every connection, then every session.
    ~CNyxServer() override;
    bool Listening() const { return listening_; }

    // At most one accept, then at most one datagram (type 2: callback 13
    // for the connection whose id sent it).
    void PollAccept();

    void SetMotd(const std::string& text) { motd = text; }
    void SendToAll(const std::string& text, uint16_t kind);
    void BlastToAll(const std::string& text, uint16_t kind);

    int32_t GetConnectionCount() const { return static_cast<int32_t>(connections.size()); }
    CNyxConnection* GetConnection(int32_t i) const { return NyxAt(connections, i); }
    int32_t GetSessionCount() const { return static_cast<int32_t>(sessions.size()); }
    CNyxSession* GetSession(int32_t i) const { return NyxAt(sessions, i); }
    CNyxSession* FindSession(const std::string& name) const;

    uint32_t NextId() { return ++idCounter; }
    void SendDatagram(const NyxFields& fields, const std::string& host);

    uint32_t idCounter = 0;
    std::string motd = kNyxDefaultMotd;
    int32_t port;
    std::string localAddress;
    CNyxService& service;
    CNyxSocketConn socket;
    std::vector<CNyxConnection*> connections;
    std::vector<CNyxSession*> sessions;

private:
    bool listening_ = false;
    CNyxMessage scratch_;
    char udpChunk_[nyx::kReceiveChunk + 1];
};

class CNyxConnection : public CNyxNative {
public:
    // Takes the accepted socket; its id is the server's next.
    CNyxConnection(CNyxServer& server, CNyxSocketConn* accepted);
    // Leaves every session (callback 12 each; an emptied session goes).
    ~CNyxConnection() override;

    // One pass; 0 when the connection must be destroyed. A connection that
    // dies after having been alive raises callback 10 first; one closed
    // before it was ever seen alive goes without it.
    int32_t Poll();

    void SendText(const std::string& text, uint16_t kind);
    void BlastText(const std::string& text, uint16_t kind);
    // Leaves the session at position i of this connection's list.
    void LeaveSession(int32_t i);

    int32_t GetSessionCount() const { return sessions.GetCount(); }
    CNyxSession* GetSession(int32_t i) const { return static_cast<CNyxSession*>(sessions.ObjectAt(i)); }
    void QueueMessage(const NyxFields& fields);

    CNyxIdList sessions;
    bool alive = false;
    std::string address;
    uint16_t version = 0;
    std::string name = " ";
    uint32_t id;
    CNyxServer& server;
    CNyxSocketConn* socket;
    CNyxStream stream{NyxEnd::kPlayer};

private:
    void Handle(const NyxFields& m);
    void Join(const std::string& sessionName);
    // The session leaves this connection and goes when it has no member.
    void Leave(CNyxSession* session);

    CNyxMessage scratch_;
};

class CNyxSession : public CNyxNative {
public:
    // Takes the next id, appends itself to the server, adds the creator.
    CNyxSession(const std::string& name, CNyxConnection& creator);
    // Every member leaves (callback 12 each, the others told).
    ~CNyxSession() override;

    // Message 9 to the joiner, 7 to the others, 8 for each other to the
    // joiner, then callback 11.
    void AddMember(CNyxConnection& conn);
    // Callback 12, then message 6 to the remaining members.
    void RemoveMember(CNyxConnection& conn);

    void SendText(const std::string& text, uint16_t kind);
    void BlastText(const std::string& text, uint16_t kind);
    // The member at position i leaves this session.
    void SignOff(int32_t i);

    int32_t GetMemberCount() const { return members.GetCount(); }
    CNyxConnection* GetMember(int32_t i) const { return static_cast<CNyxConnection*>(members.ObjectAt(i)); }
    uint32_t MasterId() const { return master ? master->id : 0; }

    CNyxIdList members;
    uint32_t id;
    CNyxConnection* master = nullptr;
    std::string name;
    CNyxServer& server;
};
