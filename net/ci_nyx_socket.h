#pragma once
// CINyxSocket: the script class "NyxSocket", a raw TCP socket (net/nyx_socket.h)
// whose connect, close, data and waiting connection reach the script as the
// events registered with "OnConnected", "OnDisconnected", "OnAccepted" and
// "OnReceived". The last two keep their names swapped as they always were:
// waiting data raises "OnAccepted", a waiting connection "OnReceived".
//
// "Send" and "Recv" move Binary objects; "Recv" refuses a size of 0 or less
// (runtime error 14) and one above kMaxReceive (15), and keeps one byte
// beyond the size for the NUL written after the received bytes.
#include "net/ci_nyx_base.h"

class CNyxSocket;
struct NyxEvent;

class CINyxSocket : public CINYXClassImpl {
public:
    static constexpr int32_t kMaxReceive = 16 << 20;

    explicit CINyxSocket(CInterpretor* interpretor);
    void CallMember(int32_t memberId) override;
    // Deletes the native socket.
    void Destroy(int32_t releaseAll) override;
    // Makes the native socket on the interpreter's client.
    void ConstructFromArgs() override;
    CNyxSocket* Native() const;

    int32_t SetMode();
    int32_t Connect();
    int32_t Disconnect();
    int32_t Listen();
    int32_t Accept();
    int32_t GetLocalIP();
    int32_t GetRemoteIP();
    int32_t Send();
    int32_t Recv();
    int32_t SendLine();
    int32_t RecvLine();
    int32_t IsConnected();
    int32_t SetTimeOut();

private:
    // Fills the client's callbacks 16 to 19.
    void HookClient();
};

// Turns the client's callbacks 16 to 19 into script events.
void PostNyxSocketEvent(void* interpretor, const NyxEvent& event);
