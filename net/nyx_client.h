#pragma once
// CNyxClient: the multiplayer root, one per interpreter. It owns the
// services (one per script Nyx object), each with its players and hosted
// servers, and runs the one network pass (Poll) from the message pump.
//
// Natives report to the script layer only through the 20 numbered callback
// slots (NyxCallback); a null slot is ignored. Callbacks run synchronously
// inside Poll (or inside a destructor they announce).
//
// Destroying natives: always through Destroy (never delete). During a Poll,
// and so inside any callback, the object is only marked: it stays linked and
// counted but is skipped by every walk, look-up and IsLive* search, and is
// deleted when the pass ends. This keeps every walk valid whatever a
// callback destroys, the object being walked included.
#include "net/nyx_link.h"
#include "net/nyx_wire.h"
#include "net/os_socket.h"

#include <cstdint>
#include <string>
#include <vector>

class CNyxClient;
class CNyxService;
class CNyxPlayer;
class CNyxChannel;
class CNyxUser;
class CNyxServer;
class CNyxConnection;
class CNyxSession;
class CNyxSocket;

// The callback codes, with the event fields each fills.
enum class NyxCallback : int32_t {
    kUserText = 1,        // player, user, text, kind
    kUserPresent = 2,     // channel, user
    kUserJoined = 3,      // channel, user
    kUserLeft = 4,        // channel, user
    kWelcome = 5,         // player
    kPlayerGone = 6,      // player
    kChannelJoined = 7,   // player, channel
    kChannelGone = 8,     // player, channel
    kHello = 9,           // server, connection
    kConnectionGone = 10, // server, connection
    kSessionJoined = 11,  // connection, session
    kSessionLeft = 12,    // connection, session
    kServerGotText = 13,  // connection, text, kind
    kUserRenamed = 14,    // channel, user, text (the old name)
    kServerText = 15,     // player, text, kind
    kSocketConnected = 16,  // socket: its connect completed
    kSocketClosed = 17,     // socket: its peer closed
    kSocketData = 18,       // socket: unread data waits
    kSocketWaiting = 19,    // socket: a connection waits to be accepted
};
constexpr int32_t kNyxCallbackSlots = 20;

// One callback's arguments; the fields its code does not use are null or 0.
struct NyxEvent {
    NyxCallback code;
    CNyxPlayer* player = nullptr;
    CNyxChannel* channel = nullptr;
    CNyxUser* user = nullptr;
    CNyxServer* server = nullptr;
    CNyxConnection* connection = nullptr;
    CNyxSession* session = nullptr;
    CNyxSocket* socket = nullptr;
    const std::string* text = nullptr;
    uint16_t kind = 0;
};
using NyxCallbackFn = void (*)(void* context, const NyxEvent& event);

// The base of every object the client owns: what Destroy needs.
class CNyxNative : public CNyxLink {
public:
    explicit CNyxNative(CNyxClient& client) : client(client) {}
    ~CNyxNative() override;

    CNyxClient& client;
    bool doomed = false;  // marked for deletion at the end of the pass
    bool dying = false;   // its destructor runs: a second Destroy is ignored
};

class CNyxClient : public CNyxLink {
public:
    // Starts the sockets layer of the port (the system's by default).
    explicit CNyxClient(ISocketPort& port = SystemSocketPort());
    // Deletes every service, leaves the raw sockets (their script objects
    // own them) without a client, then stops the sockets layer.
    ~CNyxClient() override;

    // The network pass: every service's players, then its servers (accept
    // and datagram, then each connection), then the raw sockets. A player or
    // connection whose poll answers 0 is destroyed once the pass is over.
    void Poll();

    void SetCallback(NyxCallback code, NyxCallbackFn fn) { callbacks[static_cast<int32_t>(code)] = fn; }
    // Raises a callback (nothing when its slot is null).
    void Raise(const NyxEvent& event) const;

    // Deletes the object now, or at the end of the running pass (see above).
    void Destroy(CNyxNative* object);
    bool IsPolling() const { return polling_ > 0; }

    // Validity tests for the script layer: 1 when the object is live
    // somewhere under this client, 0 for null, unknown or marked objects.
    int32_t IsLivePlayer(const CNyxPlayer* p) const;
    int32_t IsLiveChannel(const CNyxChannel* c) const;
    int32_t IsLiveUser(const CNyxUser* u) const;
    int32_t IsLiveServer(const CNyxServer* s) const;
    int32_t IsLiveConnection(const CNyxConnection* c) const;
    int32_t IsLiveSession(const CNyxSession* s) const;

    NyxCallbackFn callbacks[kNyxCallbackSlots] = {};
    void* callbackContext = nullptr;  // handed to every callback
    std::vector<CNyxService*> services;
    std::vector<CNyxSocket*> sockets;  // in creation order
    ISocketPort& port;

private:
    friend class CNyxNative;
    friend class CNyxService;
    void Forget(CNyxNative* object);
    void DeleteDoomed();

    int32_t polling_ = 0;
    std::vector<CNyxNative*> doomed_;
};

// One script Nyx object's share of the client: its players and servers.
class CNyxService : public CNyxNative {
public:
    explicit CNyxService(CNyxClient& client);
    // Deletes every player and every server, then unlinks itself.
    ~CNyxService() override;

    // A player that starts connecting to host:port (UDP bound to port + 1).
    CNyxPlayer* CreatePlayer(const char* host, int32_t port, const char* name);
    // A server listening on port (UDP port + 1), or null when the listen or
    // the bind fails (a port in use).
    CNyxServer* CreateServer(int32_t port);

    int32_t GetPlayerCount() const { return static_cast<int32_t>(players.size()); }
    CNyxPlayer* GetPlayer(int32_t i) const;
    int32_t GetServerCount() const { return static_cast<int32_t>(servers.size()); }
    CNyxServer* GetServer(int32_t i) const;

    std::vector<CNyxPlayer*> players;
    std::vector<CNyxServer*> servers;
};

// The i-th element (0-based) of an object list, or null.
template <typename T>
T* NyxAt(const std::vector<T*>& list, int32_t i) {
    return i >= 0 && i < static_cast<int32_t>(list.size()) ? list[static_cast<size_t>(i)] : nullptr;
}
// Removes the object from its owner's list.
template <typename T>
void NyxUnlink(std::vector<T*>& list, const T* object) {
    for (auto it = list.begin(); it != list.end(); ++it)
        if (*it == object) {
            list.erase(it);
            return;
        }
}
// Calls f for each element not marked for deletion, by index, so that
// elements appended meanwhile are reached too.
template <typename T, typename F>
void NyxWalk(const std::vector<T*>& list, F f) {
    for (size_t k = 0; k < list.size(); ++k)
        if (!list[k]->doomed) f(list[k]);
}

// A message's type, kind and text; the caller adds the ids.
NyxFields NyxTextFields(uint8_t type, uint16_t kind, const std::string& text);

namespace nyx {
// Against a hostile peer: the most users per channel, channels per player,
// connections per server and sessions per server.
constexpr int32_t kMaxListed = 4096;
}  // namespace nyx
