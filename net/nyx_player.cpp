/*
 * Keeps the player side in step with the server. Poll notices the TCP connect and its loss, queues
 * a hello once connected, and reads the stream, handling at most one message per pass. It then
 * flushes the queued output and reads at most one datagram. Channels and users append themselves
 * to their owner's vector when built and unlink when destroyed, and a destroyed owner deletes what
 * it holds. Incoming messages name channels and users by id, resolved through FindChannel and
 * FindUser, which pass over doomed objects.
 */
#include "net/nyx_player.h"

CNyxPlayer::CNyxPlayer(const char* host, int32_t port, const char* name, CNyxService& service)
    : CNyxNative(service.client), service(service), name(name), host(host), port(port), socket(service.client.port) {
    service.players.push_back(this);
    socket.BindUdp(port + 1);
    socket.ConnectTcp(host, port);
    localAddress = GetLocalAddress();
}

CNyxPlayer::~CNyxPlayer() {
    dying = true;
    NyxEvent e{NyxCallback::kPlayerGone};
    e.player = this;
    client.Raise(e);
    NyxUnlink(service.players, this);
    while (!channels.empty()) delete channels.front();
    socket.Close();
}

std::string CNyxPlayer::GetLocalAddress() {
    char local[24] = {};
    socket.GetLocalAddress(local);
    return local;
}

void CNyxPlayer::QueueMessage(const NyxFields& fields) {
    // scratch_ is reused for every message built; nothing is queued when the build fails.
    if (BuildNyxStream(NyxEnd::kPlayer, fields, scratch_)) stream.Queue(scratch_);
}

void CNyxPlayer::SendDatagram(const NyxFields& fields, const std::string& to) {
    if (BuildNyxDatagram(fields, scratch_)) socket.SendUdp(scratch_.GetData(), to.c_str(), scratch_.GetLength());
}

CNyxChannel* CNyxPlayer::JoinChannel(const char* channelName) {
    if (GetChannelCount() >= nyx::kMaxListed) return nullptr;
    // The id stays 0 until a kYouJoined naming this channel arrives; a null name becomes empty.
    auto* channel = new CNyxChannel(*this, channelName ? channelName : "");
    NyxFields m;
    m.type = nyx::kJoin;
    m.channelName = channel->name;
    QueueMessage(m);
    return channel;
}

void CNyxPlayer::SendToServer(const std::string& text, uint16_t kind) {
    NyxFields m = NyxTextFields(nyx::kServerText, kind, text);
    QueueMessage(m);
}

void CNyxPlayer::BlastToServer(const std::string& text, uint16_t kind) {
    NyxFields m = NyxTextFields(nyx::kServerBlast, kind, text);
    // A datagram carries no connection, so the sender's own id goes in the fields.
    m.user = ownId;
    SendDatagram(m, host);
}

void CNyxPlayer::Rename(const std::string& newName) {
    NyxFields m;
    m.type = nyx::kRename;
    m.text = newName;
    QueueMessage(m);
}

CNyxChannel* CNyxPlayer::FindChannel(uint32_t id) const {
    for (CNyxChannel* c : channels)
        if (!c->doomed && c->id == id) return c;
    return nullptr;
}

int32_t CNyxPlayer::Poll() {
    // A lost connection ends the player. The first pass that sees the socket alive queues the
    // hello with the version and name held at that moment.
    if (connected && !socket.IsAlive()) {
        connected = false;
        return 0;
    }
    if (!connected && socket.IsAlive()) {
        connected = true;
        NyxFields hello;
        hello.type = nyx::kHello;
        hello.kind = version;
        hello.text = name;
        QueueMessage(hello);
    }
    if (connected) {
        if (stream.Receive(socket) < 0) return 0;
        NyxFields m;
        // At most one message is taken per pass; the rest stay buffered for later passes.
        switch (stream.TakeMessage(&m)) {
        case NyxParse::kMessage: Handle(m); break;
        case NyxParse::kBroken: return 0;
        case NyxParse::kIncomplete: break;
        }
        // When the player has been marked doomed, the pass stops before sending and before reading
        // a datagram, yet still returns 1.
        if (doomed) return 1;
        stream.SendQueued(socket);
    }
    char sender[24];
    const int32_t got = socket.RecvUdp(udpChunk_, sender, nyx::kReceiveChunk);
    NyxFields d;
    if (got > 0 && ParseNyxDatagram(reinterpret_cast<const uint8_t*>(udpChunk_), got, &d)) HandleDatagram(d);
    return 1;
}

void CNyxPlayer::AddUser(const NyxFields& m, NyxCallback code) {
    CNyxChannel* channel = FindChannel(m.channel);
    // An unknown channel, a user already listed or a full list drops the message.
    if (!channel || channel->FindUser(m.user) || channel->GetUserCount() >= nyx::kMaxListed) return;
    auto* user = new CNyxUser(*channel, m.user, m.text, m.address);
    // The master is looked up again after the add, since the new user may be the one the message
    // names.
    channel->master = channel->FindUser(m.master);
    NyxEvent e{code};
    e.channel = channel;
    e.user = user;
    client.Raise(e);
}

void CNyxPlayer::Handle(const NyxFields& m) {
    switch (m.type) {
    case nyx::kText: {
        NyxEvent e{NyxCallback::kServerText};
        e.player = this;
        e.text = &m.text;
        e.kind = m.kind;
        // A nonzero user marks text relayed from a channel member. When that user is not found the
        // text is dropped; otherwise it is raised as kUserText instead of kServerText.
        if (m.user != 0) {
            CNyxChannel* channel = FindChannel(m.channel);
            e.user = channel ? channel->FindUser(m.user) : nullptr;
            if (!e.user) return;
            e.code = NyxCallback::kUserText;
        }
        client.Raise(e);
        return;
    }
    case nyx::kUserLeft: {
        CNyxChannel* channel = FindChannel(m.channel);
        if (!channel) return;
        CNyxUser* leaving = channel->FindUser(m.user);
        CNyxUser* master = channel->FindUser(m.master);
        // When the named master is the one leaving, or is not found, the channel is left with no
        // master.
        channel->master = master == leaving ? nullptr : master;
        if (!leaving) return;
        // The player's own departure raises no callback, but its user object is still destroyed.
        if (m.user != ownId) {
            NyxEvent e{NyxCallback::kUserLeft};
            e.channel = channel;
            e.user = leaving;
            client.Raise(e);
        }
        client.Destroy(leaving);
        return;
    }
    case nyx::kUserJoined: AddUser(m, NyxCallback::kUserJoined); return;
    case nyx::kUserPresent: AddUser(m, NyxCallback::kUserPresent); return;
    case nyx::kYouJoined:
        for (CNyxChannel* channel : channels) {
            // The first channel still without an id and with the same name takes the id, so two
            // joins of one name are matched in the order they were made.
            if (channel->doomed || channel->id != 0 || channel->name != m.channelName) continue;
            channel->id = m.channel;
            new CNyxUser(*channel, m.user, m.text, m.address);
            channel->master = channel->FindUser(m.master);
            NyxEvent e{NyxCallback::kChannelJoined};
            e.player = this;
            e.channel = channel;
            client.Raise(e);
            return;
        }
        return;
    case nyx::kMotd: motd = m.text; return;
    case nyx::kUserRenamed: {
        if (m.user == ownId) name = m.text;
        for (size_t k = 0; k < channels.size(); ++k) {
            CNyxChannel* channel = channels[k];
            if (channel->doomed) continue;
            CNyxUser* user = channel->FindUser(m.user);
            if (!user) continue;
            // The old name is copied before the change, so the callback's text points at it.
            const std::string old = user->name;
            user->name = m.text;
            NyxEvent e{NyxCallback::kUserRenamed};
            e.channel = channel;
            e.user = user;
            e.text = &old;
            client.Raise(e);
        }
        return;
    }
    case nyx::kWelcome: {
        ownId = m.user;
        version = m.kind;
        NyxEvent e{NyxCallback::kWelcome};
        e.player = this;
        client.Raise(e);
        return;
    }
    default: return;
    }
}

void CNyxPlayer::HandleDatagram(const NyxFields& m) {
    // Channel blasts are taken from anyone; user blasts only when their target is this player's
    // id.
    if (m.type != nyx::kChannelBlast && !(m.type == nyx::kUserBlast && m.target == ownId)) return;
    if (m.user == 0) return;  // the server's own blasts name no user
    CNyxChannel* channel = FindChannel(m.channel);
    CNyxUser* user = channel ? channel->FindUser(m.user) : nullptr;
    if (!user) return;
    NyxEvent e{NyxCallback::kUserText};
    e.player = this;
    e.user = user;
    e.text = &m.text;
    e.kind = m.kind;
    client.Raise(e);
}

CNyxChannel::CNyxChannel(CNyxPlayer& player, const std::string& name)
    : CNyxNative(player.client), name(name), player(player) {
    player.channels.push_back(this);
}

CNyxChannel::~CNyxChannel() {
    dying = true;
    NyxEvent e{NyxCallback::kChannelGone};
    e.player = &player;
    e.channel = this;
    client.Raise(e);
    NyxFields leave;
    leave.type = nyx::kLeave;
    // The leave is queued even for a channel whose id is still 0.
    leave.channel = id;
    player.QueueMessage(leave);
    NyxUnlink(player.channels, this);
    while (!users.empty()) delete users.front();
}

CNyxUser* CNyxChannel::FindUser(uint32_t userId) const {
    for (CNyxUser* u : users)
        if (!u->doomed && u->id == userId) return u;
    return nullptr;
}

// 1 when the master's id is the player's own id, else 0, including when there is no master.
int32_t CNyxChannel::IsMaster() const { return master && master->id == player.ownId ? 1 : 0; }

void CNyxChannel::Send(const std::string& text, uint16_t kind) {
    NyxFields m = NyxTextFields(nyx::kChannelText, kind, text);
    m.channel = id;
    player.QueueMessage(m);
}

void CNyxChannel::Blast(const std::string& text, uint16_t kind) {
    NyxFields m = NyxTextFields(nyx::kChannelBlast, kind, text);
    m.channel = id;
    m.user = player.ownId;
    // Doomed users are skipped; every other listed user gets its own datagram.
    for (size_t k = 0; k < users.size(); ++k)
        if (!users[k]->doomed) player.SendDatagram(m, users[k]->address);
}

CNyxUser::CNyxUser(CNyxChannel& channel, uint32_t id, const std::string& name, const std::string& address)
    : CNyxNative(channel.client), channel(channel), id(id), name(name), address(address) {
    channel.users.push_back(this);
}

CNyxUser::~CNyxUser() {
    dying = true;
    // Cleared before the unlink, so the channel does not keep a pointer to this user.
    if (channel.master == this) channel.master = nullptr;
    NyxUnlink(channel.users, this);
}

void CNyxUser::Send(const std::string& text, uint16_t kind) {
    NyxFields m = NyxTextFields(nyx::kUserText, kind, text);
    m.channel = channel.id;
    m.user = id;
    channel.player.QueueMessage(m);
}

void CNyxUser::Blast(const std::string& text, uint16_t kind) {
    NyxFields m = NyxTextFields(nyx::kUserBlast, kind, text);
    m.channel = channel.id;
    // The sender's id goes in user and the receiver's in target, which HandleDatagram checks
    // against its own id.
    m.user = channel.player.ownId;
    m.target = id;
    channel.player.SendDatagram(m, address);
}
