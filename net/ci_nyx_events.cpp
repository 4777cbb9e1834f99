// The wrappers of the client's natives, and the client's callbacks 1 to 15
// turned into script events: the target is the first object of the event's
// arguments; nothing is posted when it has no wrapper or no handler.
#include "net/ci_nyx_classes.h"
#include "net/ci_nyx_channel_members.h"
#include "net/ci_nyx_connection_members.h"
#include "net/ci_nyx_player_members.h"
#include "net/ci_nyx_server_members.h"

#include "net/nyx_player.h"
#include "net/nyx_server.h"

#include <new>

CIBaseClassImpl* NyxWrapperOf(CNyxPlayer* p) { return p ? MakeNyxWrapper<CINyxPlayer>(p, p->service.wrapper) : nullptr; }
CIBaseClassImpl* NyxWrapperOf(CNyxChannel* c) {
    return c ? MakeNyxWrapper<CINyxChannel>(c, NyxWrapperOf(&c->player)) : nullptr;
}
CIBaseClassImpl* NyxWrapperOf(CNyxUser* u) { return u ? MakeNyxWrapper<CINyxUser>(u, NyxWrapperOf(&u->channel)) : nullptr; }
CIBaseClassImpl* NyxWrapperOf(CNyxServer* s) { return s ? MakeNyxWrapper<CINyxServer>(s, s->service.wrapper) : nullptr; }
CIBaseClassImpl* NyxWrapperOf(CNyxConnection* c) {
    return c ? MakeNyxWrapper<CINyxConnection>(c, NyxWrapperOf(&c->server)) : nullptr;
}
CIBaseClassImpl* NyxWrapperOf(CNyxSession* s) {
    if (!s) return nullptr;
    CIBaseClassImpl* parent = s->master ? NyxWrapperOf(s->master) : NyxWrapperOf(&s->server);
    return MakeNyxWrapper<CINyxSession>(s, parent);
}

namespace {

// Up to four event arguments: objects, texts and kinds in order.
class EventArgs {
public:
    explicit EventArgs(CInterpretor* in) : in_(in) {}
    void Object(CIBaseClassImpl* object) { values_[count_++].SetObject(object, 1); }
    void Text(const std::string* text) { values_[count_++].SetString(text ? text->c_str() : "", 0); }
    void Kind(uint16_t kind) { values_[count_++].SetInt(kind); }
    void Post(CFunctionRecord* handler) {
        const CValue* args[4] = {&values_[0], &values_[1], &values_[2], &values_[3]};
        PostEvent(in_, handler, args, count_);
    }

private:
    CInterpretor* in_;
    CValue values_[4];
    int count_ = 0;
};

// The target's wrapper and its handler of member `member`; false when either
// is missing.
bool Target(CIBaseClassImpl* wrapper, int32_t member, CFunctionRecord** handler) {
    if (!wrapper) return false;
    *handler = static_cast<CINYXClassImpl*>(wrapper)->Handler(member);
    return *handler != nullptr;
}

void Post(CInterpretor* in, const NyxEvent& e) {
    CFunctionRecord* handler = nullptr;
    EventArgs args(in);
    switch (e.code) {
    case NyxCallback::kUserText:
        if (!Target(NyxWrapperOf(e.player), kNyxPlayerOnMessage, &handler)) return;
        args.Object(NyxWrapperOf(e.player));
        args.Object(NyxWrapperOf(e.user));
        args.Text(e.text);
        args.Kind(e.kind);
        break;
    case NyxCallback::kUserPresent:
    case NyxCallback::kUserJoined:
    case NyxCallback::kUserLeft: {
        static const int32_t kMember[] = {kNyxChannelOnUserIsOn, kNyxChannelOnUserJoined, kNyxChannelOnUserLeft};
        const int32_t member = kMember[static_cast<int32_t>(e.code) - static_cast<int32_t>(NyxCallback::kUserPresent)];
        if (!Target(NyxWrapperOf(e.channel), member, &handler)) return;
        args.Object(NyxWrapperOf(e.channel));
        args.Object(NyxWrapperOf(e.user));
        break;
    }
    case NyxCallback::kWelcome:
    case NyxCallback::kPlayerGone:
    case NyxCallback::kChannelJoined:
    case NyxCallback::kChannelGone: {
        static const int32_t kMember[] = {kNyxPlayerOnConnected, kNyxPlayerOnDisconnected, kNyxPlayerOnSignedOn,
                                          kNyxPlayerOnSignedOff};
        const int32_t member = kMember[static_cast<int32_t>(e.code) - static_cast<int32_t>(NyxCallback::kWelcome)];
        if (!Target(NyxWrapperOf(e.player), member, &handler)) return;
        args.Object(NyxWrapperOf(e.player));
        if (e.channel) args.Object(NyxWrapperOf(e.channel));
        break;
    }
    case NyxCallback::kHello:
    case NyxCallback::kConnectionGone: {
        const int32_t member = e.code == NyxCallback::kHello ? kNyxServerOnNewConnection : kNyxServerOnDeadConnection;
        if (!Target(NyxWrapperOf(e.server), member, &handler)) return;
        args.Object(NyxWrapperOf(e.server));
        args.Object(NyxWrapperOf(e.connection));
        break;
    }
    case NyxCallback::kSessionJoined:
    case NyxCallback::kSessionLeft: {
        const int32_t member =
            e.code == NyxCallback::kSessionJoined ? kNyxConnectionOnSessionJoined : kNyxConnectionOnSessionLeft;
        if (!Target(NyxWrapperOf(e.connection), member, &handler)) return;
        args.Object(NyxWrapperOf(e.connection));
        args.Object(NyxWrapperOf(e.session));
        break;
    }
    case NyxCallback::kServerGotText:
        if (!Target(NyxWrapperOf(e.connection), kNyxConnectionOnMsgFromClient, &handler)) return;
        args.Object(NyxWrapperOf(e.connection));
        args.Text(e.text);
        args.Kind(e.kind);
        break;
    case NyxCallback::kUserRenamed: {
        // The channel's player is told (player, user, channel); the old name
        // is not passed on.
        CNyxPlayer* player = e.channel ? &e.channel->player : nullptr;
        if (!Target(NyxWrapperOf(player), kNyxPlayerOnNameChanged, &handler)) return;
        args.Object(NyxWrapperOf(player));
        args.Object(NyxWrapperOf(e.user));
        args.Object(NyxWrapperOf(e.channel));
        break;
    }
    case NyxCallback::kServerText:
        if (!Target(NyxWrapperOf(e.player), kNyxPlayerOnMsgFromServer, &handler)) return;
        args.Object(NyxWrapperOf(e.player));
        args.Text(e.text);
        args.Kind(e.kind);
        break;
    default: return;
    }
    args.Post(handler);
}

}  // namespace

void PostNyxEvent(void* context, const NyxEvent& event) {
    auto* in = static_cast<CInterpretor*>(context);
    if (!in || IsReleasingAll(in)) return;
    // Callbacks run inside the network pass or a native's destructor: an
    // error (a full event queue) is kept for the operation loop, so that the
    // pass finishes and every dying native is still destroyed.
    try {
        Post(in, event);
    } catch (const CIError& error) {
        KeepPendingError(in, error);
    } catch (const std::bad_alloc&) {
        KeepPendingError(in, CIError(kErrorOutOfMemory));
    }
}
