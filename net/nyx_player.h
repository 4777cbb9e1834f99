#pragma once
// The player side of the Nyx protocol: a player (one TCP connection to a
// server plus its UDP socket), the channels it joined and the users seen in
// them. Lists keep join order; destroy through CNyxClient::Destroy.
#include "net/nyx_client.h"
#include "net/nyx_socket_conn.h"
#include "net/nyx_stream.h"

#include <cstdint>
#include <string>
#include <vector>

class CNyxPlayer : public CNyxNative {
public:
    // Appends itself to the service, binds UDP port + 1, starts the TCP
    // connect to host:port and records the local address.
    CNyxPlayer(const char* host, int32_t port, const char* name, CNyxService& service);
    // Callback 6, then every channel is destroyed (callback 8 each).
    ~CNyxPlayer() override;

    // One pass; 0 when the player must be destroyed (its connection was
    // lost, or the server broke the stream).
    int32_t Poll();

    // A new channel of that name; the server's answer 9 gives it its id.
    CNyxChannel* JoinChannel(const char* name);
    void SendToServer(const std::string& text, uint16_t kind);
    void BlastToServer(const std::string& text, uint16_t kind);
    void Rename(const std::string& newName);
    // The socket's local address, asked again.
    std::string GetLocalAddress();

    int32_t GetChannelCount() const { return static_cast<int32_t>(channels.size()); }
    CNyxChannel* GetChannel(int32_t i) const { return NyxAt(channels, i); }
    CNyxChannel* FindChannel(uint32_t id) const;

    // Queues a message to the server (built from fields).
    void QueueMessage(const NyxFields& fields);
    // Sends a datagram to host at the UDP port.
    void SendDatagram(const NyxFields& fields, const std::string& host);

    CNyxService& service;
    bool connected = false;
    uint16_t version = 0;
    std::string motd = " ";
    std::string localAddress;
    uint32_t ownId = 0;
    std::string name;
    std::string host;
    int32_t port;
    std::vector<CNyxChannel*> channels;
    CNyxSocketConn socket;
    CNyxStream stream{NyxEnd::kServer};

private:
    void Handle(const NyxFields& m);
    void HandleDatagram(const NyxFields& m);
    void AddUser(const NyxFields& m, NyxCallback code);

    CNyxMessage scratch_;
    char udpChunk_[nyx::kReceiveChunk + 1];
};

class CNyxChannel : public CNyxNative {
public:
    CNyxChannel(CNyxPlayer& player, const std::string& name);
    // Callback 8, message 6 (leave) queued, every user destroyed.
    ~CNyxChannel() override;

    void Send(const std::string& text, uint16_t kind);
    // Datagram 1 to every user of the channel, the player itself included.
    void Blast(const std::string& text, uint16_t kind);

    int32_t GetUserCount() const { return static_cast<int32_t>(users.size()); }
    CNyxUser* GetUser(int32_t i) const { return NyxAt(users, i); }
    CNyxUser* FindUser(uint32_t id) const;
    int32_t IsMaster() const;
    CNyxUser* GetMaster() const { return master; }

    uint32_t id = 0;
    std::string name;
    CNyxUser* master = nullptr;
    CNyxPlayer& player;
    std::vector<CNyxUser*> users;
};

class CNyxUser : public CNyxNative {
public:
    CNyxUser(CNyxChannel& channel, uint32_t id, const std::string& name, const std::string& address);
    // Unlinks itself; a channel whose master it was has no master then.
    ~CNyxUser() override;

    // Message 3 through the server to this user only.
    void Send(const std::string& text, uint16_t kind);
    // Datagram 3 straight to the user's address.
    void Blast(const std::string& text, uint16_t kind);

    CNyxChannel& channel;
    uint32_t id;
    std::string name;
    std::string address;
};
