/*
 * Implements the client's object ownership and deferred deletion. Poll counts running passes in
 * polling_. Destroy, called during a pass, marks the object doomed and queues it. The outermost
 * pass deletes the queue when it ends. A doomed object's destructor removes itself from the queue,
 * which is how DeleteDoomed empties it. The IsLive* searches skip doomed objects at every level,
 * so a doomed service or player also hides everything beneath it.
 */
#include "net/nyx_client.h"

#include "net/nyx_player.h"
#include "net/nyx_server.h"
#include "net/nyx_socket.h"

#include <algorithm>
#include <new>

CNyxNative::~CNyxNative() {
    // Only doomed objects sit in doomed_, so only they need to be removed from it.
    if (doomed) client.Forget(this);
}

CNyxClient::CNyxClient(ISocketPort& port) : port(port) { port.Startup(); }

CNyxClient::~CNyxClient() {
    // polling_ is zeroed so that any Destroy reached while services are torn down deletes at once
    // instead of queueing. Each service's destructor unlinks it, so deleting the front service
    // ends the loop.
    polling_ = 0;
    while (!services.empty()) delete services.front();
    // Raw sockets are not deleted here; they only lose their client pointer.
    for (CNyxSocket* s : sockets) s->client = nullptr;
    port.Cleanup();
}

void CNyxClient::Raise(const NyxEvent& event) const {
    const auto code = static_cast<int32_t>(event.code);
    // Code 0, codes of 20 or more, and null slots are all ignored.
    if (code > 0 && code < kNyxCallbackSlots && callbacks[code]) callbacks[code](callbackContext, event);
}

void CNyxClient::Destroy(CNyxNative* object) {
    // dying catches a Destroy from inside the object's own destructor. doomed catches a second
    // Destroy in the same pass, so no object is queued twice.
    if (!object || object->dying || object->doomed) return;
    if (polling_ > 0) {
        object->doomed = true;
        doomed_.push_back(object);
        return;
    }
    delete object;
}

void CNyxClient::Forget(CNyxNative* object) {
    doomed_.erase(std::remove(doomed_.begin(), doomed_.end(), object), doomed_.end());
}

void CNyxClient::DeleteDoomed() {
    // Each destructor forgets itself (and any marked object it owns).
    while (!doomed_.empty()) delete doomed_.front();
}

void CNyxClient::Poll() {
    // The count lets a Poll started from inside a callback run without deleting anything; only the
    // outermost pass's end drains the queue.
    ++polling_;
    NyxWalk(services, [this](CNyxService* service) {
        NyxWalk(service->players, [this](CNyxPlayer* p) {
            if (!p->Poll()) Destroy(p);
        });
        NyxWalk(service->servers, [this](CNyxServer* s) {
            s->PollAccept();
            NyxWalk(s->connections, [this](CNyxConnection* c) {
                if (!c->Poll()) Destroy(c);
            });
        });
    });
    // The index loop also reaches sockets appended during the pass. A socket's poll result is not
    // used.
    for (size_t k = 0; k < sockets.size(); ++k) sockets[k]->Poll();
    if (--polling_ == 0) DeleteDoomed();
}

namespace {
template <typename F>
bool AnyPlayer(const CNyxClient& client, F f) {
    for (const CNyxService* s : client.services)
        if (!s->doomed)
            for (const CNyxPlayer* p : s->players)
                if (!p->doomed && f(p)) return true;
    return false;
}
template <typename F>
bool AnyServer(const CNyxClient& client, F f) {
    for (const CNyxService* s : client.services)
        if (!s->doomed)
            for (const CNyxServer* v : s->servers)
                if (!v->doomed && f(v)) return true;
    return false;
}
template <typename T>
bool Holds(const std::vector<T*>& list, const void* object) {
    for (const T* t : list)
        if (t == object && !t->doomed) return true;
    return false;
}
}  // namespace

int32_t CNyxClient::IsLivePlayer(const CNyxPlayer* p) const {
    // Each search walks every non-doomed service. For example, IsLiveUser looks in each non-doomed
    // channel of each non-doomed player for a non-doomed user.
    return p && AnyPlayer(*this, [p](const CNyxPlayer* q) { return q == p; });
}
int32_t CNyxClient::IsLiveChannel(const CNyxChannel* c) const {
    return c && AnyPlayer(*this, [c](const CNyxPlayer* p) { return Holds(p->channels, c); });
}
int32_t CNyxClient::IsLiveUser(const CNyxUser* u) const {
    return u && AnyPlayer(*this, [u](const CNyxPlayer* p) {
        for (const CNyxChannel* c : p->channels)
            if (!c->doomed && Holds(c->users, u)) return true;
        return false;
    });
}
int32_t CNyxClient::IsLiveServer(const CNyxServer* s) const {
    return s && AnyServer(*this, [s](const CNyxServer* v) { return v == s; });
}
int32_t CNyxClient::IsLiveConnection(const CNyxConnection* c) const {
    return c && AnyServer(*this, [c](const CNyxServer* v) { return Holds(v->connections, c); });
}
int32_t CNyxClient::IsLiveSession(const CNyxSession* s) const {
    return s && AnyServer(*this, [s](const CNyxServer* v) { return Holds(v->sessions, s); });
}

CNyxService::CNyxService(CNyxClient& client) : CNyxNative(client) { client.services.push_back(this); }

CNyxService::~CNyxService() {
    dying = true;
    while (!players.empty()) delete players.front();
    while (!servers.empty()) delete servers.front();
    NyxUnlink(client.services, this);
}

CNyxPlayer* CNyxService::CreatePlayer(const char* host, int32_t port, const char* name) {
    // A null host or name becomes an empty string.
    return new (std::nothrow) CNyxPlayer(host ? host : "", port, name ? name : "", *this);
}

CNyxServer* CNyxService::CreateServer(int32_t port) {
    auto* server = new (std::nothrow) CNyxServer(port, *this);
    if (server && !server->Listening()) {
        delete server;
        return nullptr;
    }
    return server;
}

CNyxPlayer* CNyxService::GetPlayer(int32_t i) const { return NyxAt(players, i); }
CNyxServer* CNyxService::GetServer(int32_t i) const { return NyxAt(servers, i); }

NyxFields NyxTextFields(uint8_t type, uint16_t kind, const std::string& text) {
    NyxFields m;
    m.type = type;
    m.kind = kind;
    m.text = text;
    return m;
}
