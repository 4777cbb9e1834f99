/*
 * Runs the hosting end. PollAccept accepts at most one connection per call and reads at most one
 * datagram. Each connection's Poll greets the player on its first pass, then takes at most one
 * message per pass and routes it through Handle. Connections and sessions are tied by two id
 * lists, a session's members and a connection's sessions, which AddMember, RemoveMember, Leave and
 * the session destructor keep in step. Connection and session ids both come from the server's
 * NextId counter, and a session left with no member by Leave is handed to client.Destroy.
 */
#include "net/nyx_server.h"

#include <new>

CNyxServer::CNyxServer(int32_t port, CNyxService& service)
    : CNyxNative(service.client), port(port), service(service), socket(service.client.port) {
    listening_ = socket.ListenTcp(port) == 1;
    char local[24] = {};
    socket.GetLocalAddress(local);
    localAddress = local;
    // Listening needs both the listen and the UDP bind to return 1; the bind is tried even when
    // the listen failed.
    listening_ = socket.BindUdp(port + 1) == 1 && listening_;
    service.servers.push_back(this);
}

CNyxServer::~CNyxServer() {
    dying = true;
    // Connections go before sessions, so each connection's destructor leaves its sessions while
    // they still exist; sessions still listed afterwards are deleted directly.
    NyxUnlink(service.servers, this);
    while (!connections.empty()) delete connections.front();
    while (!sessions.empty()) delete sessions.front();
}

void CNyxServer::SendDatagram(const NyxFields& fields, const std::string& host) {
    if (BuildNyxDatagram(fields, scratch_)) socket.SendUdp(scratch_.GetData(), host.c_str(), scratch_.GetLength());
}

CNyxSession* CNyxServer::FindSession(const std::string& sessionName) const {
    for (CNyxSession* s : sessions)
        if (!s->doomed && s->name == sessionName) return s;
    return nullptr;
}

void CNyxServer::PollAccept() {
    if (socket.IsReadable() == 1) {
        // The accepted socket is handed to the new connection. It is deleted instead when the
        // accept fails or the connection list is full.
        auto* accepted = new (std::nothrow) CNyxSocketConn(client.port);
        if (accepted && socket.AcceptTcp(*accepted) == 1 && GetConnectionCount() < nyx::kMaxListed)
            new (std::nothrow) CNyxConnection(*this, accepted);
        else
            delete accepted;  // closes a socket accepted past the cap
    }
    char sender[24];
    const int32_t got = socket.RecvUdp(udpChunk_, sender, nyx::kReceiveChunk);
    NyxFields d;
    if (got <= 0 || !ParseNyxDatagram(reinterpret_cast<const uint8_t*>(udpChunk_), got, &d)) return;
    // Only server blasts are taken, raised once for each connection whose id the datagram names as
    // its user.
    if (d.type != nyx::kServerBlast) return;
    NyxWalk(connections, [&](CNyxConnection* c) {
        if (c->id != d.user) return;
        NyxEvent e{NyxCallback::kServerGotText};
        e.connection = c;
        e.text = &d.text;
        e.kind = d.kind;
        client.Raise(e);
    });
}

void CNyxServer::SendToAll(const std::string& text, uint16_t kind) {
    NyxFields m = NyxTextFields(nyx::kText, kind, text);
    NyxWalk(connections, [&](CNyxConnection* c) { c->QueueMessage(m); });
}

void CNyxServer::BlastToAll(const std::string& text, uint16_t kind) {
    NyxFields m = NyxTextFields(nyx::kChannelBlast, kind, text);
    NyxWalk(connections, [&](CNyxConnection* c) { SendDatagram(m, c->address); });
}

CNyxConnection::CNyxConnection(CNyxServer& server, CNyxSocketConn* accepted)
    : CNyxNative(server.client), id(server.NextId()), server(server), socket(accepted) {
    char peer[24] = {};
    socket->GetPeerAddress(peer);
    address = peer;
    server.connections.push_back(this);
}

CNyxConnection::~CNyxConnection() {
    dying = true;
    NyxUnlink(server.connections, this);
    while (sessions.GetCount() > 0) Leave(GetSession(0));
    delete socket;
}

void CNyxConnection::QueueMessage(const NyxFields& fields) {
    if (BuildNyxStream(NyxEnd::kServer, fields, scratch_)) stream.Queue(scratch_);
}

int32_t CNyxConnection::Poll() {
    if (!alive) {
        // An accepted socket is connected from the start: not alive means
        // the peer closed before the first pass.
        if (socket->IsAlive() != 1) return 0;
        // On the first pass the welcome goes out with the server version and this connection's id,
        // followed by the message of the day.
        alive = true;
        NyxFields welcome;
        welcome.type = nyx::kWelcome;
        welcome.kind = nyx::kServerVersion;
        welcome.user = id;
        QueueMessage(welcome);
        NyxFields motd;
        motd.type = nyx::kMotd;
        motd.text = server.motd;
        QueueMessage(motd);
    } else if (socket->IsAlive() != 1) {
        alive = false;
        NyxEvent e{NyxCallback::kConnectionGone};
        e.server = &server;
        e.connection = this;
        client.Raise(e);
        return 0;
    }
    if (stream.Receive(*socket) < 0) return 0;
    NyxFields m;
    switch (stream.TakeMessage(&m)) {
    case NyxParse::kMessage: Handle(m); break;
    case NyxParse::kBroken: socket->Close(); return 1;  // seen dead on the next pass
    case NyxParse::kIncomplete: break;
    }
    // A doomed connection sends nothing more; its queued output stays where it is.
    if (!doomed) stream.SendQueued(*socket);
    return 1;
}

void CNyxConnection::SendText(const std::string& text, uint16_t kind) {
    NyxFields m = NyxTextFields(nyx::kText, kind, text);
    QueueMessage(m);
}

void CNyxConnection::BlastText(const std::string& text, uint16_t kind) {
    NyxFields m = NyxTextFields(nyx::kChannelBlast, kind, text);
    server.SendDatagram(m, address);
}

void CNyxConnection::Leave(CNyxSession* session) {
    // The id is read first, and both lists are updated before the session may be handed to
    // Destroy.
    const uint32_t sessionId = session->id;
    session->RemoveMember(*this);
    sessions.RemoveById(sessionId);
    if (session->GetMemberCount() == 0) client.Destroy(session);
}

void CNyxConnection::LeaveSession(int32_t i) {
    if (CNyxSession* session = GetSession(i)) Leave(session);
}

void CNyxConnection::Join(const std::string& sessionName) {
    CNyxSession* session = server.FindSession(sessionName);
    // Joining a session this connection already belongs to does nothing.
    if (session && sessions.FindById(session->id)) return;  // already a member
    if (session) {
        if (session->GetMemberCount() >= nyx::kMaxListed) return;
        session->AddMember(*this);
        return;
    }
    // When no session has that name, a new one is made with this connection as its first member,
    // unless the server is at its cap.
    if (server.GetSessionCount() < nyx::kMaxListed) new (std::nothrow) CNyxSession(sessionName, *this);
}

void CNyxConnection::Handle(const NyxFields& m) {
    switch (m.type) {
    case nyx::kChannelText:
    case nyx::kUserText: {
        // The channel field is a session id, looked up only among the sessions this connection
        // belongs to.
        auto* session = static_cast<CNyxSession*>(sessions.FindById(m.channel));
        if (!session) return;
        NyxFields relay;
        relay.type = nyx::kText;
        relay.kind = m.kind;
        relay.channel = session->id;
        relay.user = id;
        relay.text = m.text;
        // User text goes only to the named member of that session; channel text goes to every
        // member, the sender included. Either way the relay carries the sender's id as user.
        if (m.type == nyx::kUserText) {
            if (auto* target = static_cast<CNyxConnection*>(session->members.FindById(m.user)))
                target->QueueMessage(relay);
            return;
        }
        for (int32_t k = 0; k < session->GetMemberCount(); ++k) session->GetMember(k)->QueueMessage(relay);
        return;
    }
    case nyx::kServerText: {
        NyxEvent e{NyxCallback::kServerGotText};
        e.connection = this;
        e.text = &m.text;
        e.kind = m.kind;
        client.Raise(e);
        return;
    }
    case nyx::kJoin: Join(m.channelName); return;
    case nyx::kLeave:
        if (auto* session = static_cast<CNyxSession*>(sessions.FindById(m.channel))) Leave(session);
        return;
    case nyx::kRename: {
        // The rename goes to every member of each of this connection's sessions, itself included,
        // so a member sharing two sessions with it gets it twice.
        name = m.text;
        NyxFields renamed;
        renamed.type = nyx::kUserRenamed;
        renamed.user = id;
        renamed.text = name;
        for (int32_t s = 0; s < GetSessionCount(); ++s) {
            CNyxSession* session = GetSession(s);
            for (int32_t k = 0; k < session->GetMemberCount(); ++k) session->GetMember(k)->QueueMessage(renamed);
        }
        return;
    }
    case nyx::kHello: {
        // The name from the hello is the one AddMember later sends to the others.
        version = m.kind;
        name = m.text;
        NyxEvent e{NyxCallback::kHello};
        e.server = &server;
        e.connection = this;
        client.Raise(e);
        return;
    }
    default: return;
    }
}

CNyxSession::CNyxSession(const std::string& name, CNyxConnection& creator)
    : CNyxNative(creator.client), id(creator.server.NextId()), name(name), server(creator.server) {
    server.sessions.push_back(this);
    // The session is registered first, then the creator is added, which sends the join messages.
    AddMember(creator);
}

CNyxSession::~CNyxSession() {
    dying = true;
    // Members are removed here directly rather than through Leave, which would hand this session
    // to Destroy again once it was emptied.
    while (GetMemberCount() > 0) {
        CNyxConnection* member = GetMember(0);
        RemoveMember(*member);
        member->sessions.RemoveById(id);
    }
    NyxUnlink(server.sessions, this);
}

void CNyxSession::AddMember(CNyxConnection& conn) {
    // When the members list refuses the connection, nothing happens. If the connection's own list
    // refuses the session, the member entry is undone so the two lists stay in step.
    if (members.Add(&conn, conn.id) != 1) return;
    if (conn.sessions.Add(this, id) != 1) {
        members.RemoveById(conn.id);
        return;
    }
    // The master is always the first member in list order, picked again on every add and remove.
    master = GetMember(0);
    NyxFields m;
    m.type = nyx::kYouJoined;
    m.user = conn.id;
    m.channel = id;
    // One fields value is reused: the type changes for the others, then user, text and address
    // change for each listing sent to the joiner.
    m.master = MasterId();
    m.text = conn.name;
    m.address = conn.address;
    m.channelName = name;
    conn.QueueMessage(m);
    m.type = nyx::kUserJoined;
    for (int32_t k = 0; k < GetMemberCount(); ++k)
        if (GetMember(k) != &conn) GetMember(k)->QueueMessage(m);
    m.type = nyx::kUserPresent;
    for (int32_t k = 0; k < GetMemberCount(); ++k) {
        CNyxConnection* other = GetMember(k);
        if (other == &conn) continue;
        m.user = other->id;
        m.text = other->name;
        m.address = other->address;
        conn.QueueMessage(m);
    }
    NyxEvent e{NyxCallback::kSessionJoined};
    e.connection = &conn;
    e.session = this;
    client.Raise(e);
}

void CNyxSession::RemoveMember(CNyxConnection& conn) {
    if (!members.FindById(conn.id)) return;
    members.RemoveById(conn.id);
    // The first remaining member becomes master; the callback is raised before the others are
    // told.
    master = GetMember(0);
    NyxEvent e{NyxCallback::kSessionLeft};
    e.connection = &conn;
    e.session = this;
    client.Raise(e);
    NyxFields m;
    m.type = nyx::kUserLeft;
    m.user = conn.id;
    m.channel = id;
    m.master = MasterId();
    // Only the remaining members are told; the leaver gets no kUserLeft.
    for (int32_t k = 0; k < GetMemberCount(); ++k) GetMember(k)->QueueMessage(m);
}

void CNyxSession::SendText(const std::string& text, uint16_t kind) {
    NyxFields m = NyxTextFields(nyx::kText, kind, text);
    m.channel = id;
    for (int32_t k = 0; k < GetMemberCount(); ++k) GetMember(k)->QueueMessage(m);
}

void CNyxSession::BlastText(const std::string& text, uint16_t kind) {
    NyxFields m = NyxTextFields(nyx::kChannelBlast, kind, text);
    m.channel = id;
    // Each member gets its own datagram at its address.
    for (int32_t k = 0; k < GetMemberCount(); ++k) server.SendDatagram(m, GetMember(k)->address);
}

void CNyxSession::SignOff(int32_t i) {
    // A missing member does nothing. Otherwise the member's own list is searched for this session
    // to find the position LeaveSession needs.
    CNyxConnection* member = GetMember(i);
    if (!member) return;
    for (int32_t k = 0; k < member->GetSessionCount(); ++k)
        if (member->GetSession(k) == this) {
            member->LeaveSession(k);
            return;
        }
}
