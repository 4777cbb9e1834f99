// The hosted server side wrappers: "NyxServer", "NyxConnection" and
// "NyxSession".
#include "net/ci_nyx_classes.h"
#include "net/ci_nyx_connection_members.h"
#include "net/ci_nyx_server_members.h"
#include "net/ci_nyx_session_members.h"

#include "net/nyx_server.h"

// ---- NyxServer ----

CINyxServer::CINyxServer(CInterpretor* interpretor) : CINYXClassImpl(interpretor, kClassNyxServer) {}

// Null after the hosted server has died or been disconnected; the members then answer their empty
// values.
CNyxServer* CINyxServer::Native() const { return static_cast<CNyxServer*>(m_link); }

void CINyxServer::CallMember(int32_t memberId) {
    // Only new and dead connection events are registered on the server; session events go to the
    // connection wrapper.
    static const CDispatchEntry<CINyxServer> kHandlers[] = {
        TW_MEMBER(NyxServer, GetConnectionCount),
        TW_MEMBER(NyxServer, GetConnection),
        TW_MEMBER(NyxServer, GetServerIP),
        TW_MEMBER(NyxServer, GetPort),
        TW_MEMBER(NyxServer, SetMOTD),
        TW_MEMBER(NyxServer, SendText),
        {kNyxServerOnNewConnection, &CINyxServer::RegisterEvent},
        {kNyxServerOnDeadConnection, &CINyxServer::RegisterEvent},
        TW_MEMBER(NyxServer, BlastText),
        TW_MEMBER(NyxServer, GetSession),
        TW_MEMBER(NyxServer, GetSessionCount),
        TW_MEMBER(NyxServer, Disconnect),
        TW_MEMBER(NyxServer, IsValid),
    };
    DispatchMember(this, kHandlers, memberId);
}

int32_t CINyxServer::GetConnectionCount() {
    AnswerInt(Native() ? Native()->GetConnectionCount() : 0);
    return 0;
}
int32_t CINyxServer::GetConnection() {
    // An omitted position becomes 0; a missing connection answers the integer 0, and a new wrapper
    // is made under this server's wrapper.
    if (Native()) AnswerObject(NyxWrapperOf(Native()->GetConnection(PositionArg(0))));
    return 0;
}
int32_t CINyxServer::GetServerIP() {
    // Read from the native's localAddress field, empty without a native.
    AnswerText(Native() ? Native()->localAddress : std::string());
    return 0;
}
int32_t CINyxServer::GetPort() {
    AnswerInt(Native() ? Native()->port : 0);
    return 0;
}
int32_t CINyxServer::SetMOTD() {
    const char* text = TextArg(0);
    // An omitted or empty text leaves the message of the day unchanged.
    if (Native() && text) Native()->SetMotd(text);
    return 0;
}
int32_t CINyxServer::SendText() {
    // Goes to every connection through SendToAll, with the kind from argument 1 (0 when omitted).
    PassText(Native(), &CNyxServer::SendToAll);
    return 0;
}
int32_t CINyxServer::BlastText() {
    PassText(Native(), &CNyxServer::BlastToAll);
    return 0;
}
int32_t CINyxServer::GetSession() {
    // Unlike GetConnection, an omitted argument sets no answer rather than asking for position 0.
    if (Native() && !IsArgDefault(m_interpretor, 0))
        AnswerObject(NyxWrapperOf(Native()->GetSession(GetArgInt(m_interpretor, 0))));
    return 0;
}
int32_t CINyxServer::GetSessionCount() {
    AnswerInt(Native() ? Native()->GetSessionCount() : 0);
    return 0;
}
int32_t CINyxServer::Disconnect() {
    // The client destroys the native; its detach hook then clears this wrapper's link and drops
    // the reference held for it, so the wrapper lives on with IsValid answering 0.
    if (Native()) Native()->client.Destroy(Native());
    return 0;
}
int32_t CINyxServer::IsValid() {
    AnswerInt(Native() && Client() ? Client()->IsLiveServer(Native()) : 0);
    // Asks the client whether the server is still live; 0 without a native or a client.
    return 0;
}

// ---- NyxConnection ----

CINyxConnection::CINyxConnection(CInterpretor* interpretor) : CINYXClassImpl(interpretor, kClassNyxConnection) {}

CNyxConnection* CINyxConnection::Native() const { return static_cast<CNyxConnection*>(m_link); }

void CINyxConnection::CallMember(int32_t memberId) {
    // Four event members register handlers here: client messages and session joins and leaves, all
    // posted on this connection's wrapper.
    static const CDispatchEntry<CINyxConnection> kHandlers[] = {
        TW_MEMBER(NyxConnection, GetSessionCount),
        TW_MEMBER(NyxConnection, GetSession),
        TW_MEMBER(NyxConnection, GetName),
        TW_MEMBER(NyxConnection, GetClientIP),
        TW_MEMBER(NyxConnection, GetVersion),
        TW_MEMBER(NyxConnection, GetServer),
        TW_MEMBER(NyxConnection, SignOff),
        TW_MEMBER(NyxConnection, SendText),
        {kNyxConnectionOnMsgFromClient, &CINyxConnection::RegisterEvent},
        {kNyxConnectionOnSessionLeft, &CINyxConnection::RegisterEvent},
        TW_MEMBER(NyxConnection, BlastText),
        {kNyxConnectionOnSessionJoined, &CINyxConnection::RegisterEvent},
        TW_MEMBER(NyxConnection, IsValid),
    };
    DispatchMember(this, kHandlers, memberId);
}

int32_t CINyxConnection::GetSessionCount() {
    AnswerInt(Native() ? Native()->GetSessionCount() : 0);
    return 0;
}
int32_t CINyxConnection::GetSession() {
    // As on NyxServer, an omitted argument sets no answer at all.
    if (Native() && !IsArgDefault(m_interpretor, 0))
        AnswerObject(NyxWrapperOf(Native()->GetSession(GetArgInt(m_interpretor, 0))));
    return 0;
}
int32_t CINyxConnection::GetName() {
    AnswerText(Native() ? Native()->name : std::string());
    return 0;
}
int32_t CINyxConnection::GetClientIP() {
    AnswerText(Native() ? Native()->address : std::string());
    return 0;
}
int32_t CINyxConnection::GetVersion() {
    // The version number recorded on the native, 0 without one.
    AnswerInt(Native() ? Native()->version : 0);
    return 0;
}
int32_t CINyxConnection::GetServer() {
    if (Native()) AnswerObject(NyxWrapperOf(&Native()->server));
    return 0;
}
int32_t CINyxConnection::SignOff() {
    // Argument 0, 0 when omitted, is handed to the native's LeaveSession; nothing happens without
    // a native.
    if (Native()) Native()->LeaveSession(PositionArg(0));
    return 0;
}
int32_t CINyxConnection::SendText() {
    // Text and kind come from arguments 0 and 1, as for every SendText.
    PassText(Native(), &CNyxConnection::SendText);
    return 0;
}
int32_t CINyxConnection::BlastText() {
    PassText(Native(), &CNyxConnection::BlastText);
    return 0;
}
int32_t CINyxConnection::IsValid() {
    AnswerInt(Native() && Client() ? Client()->IsLiveConnection(Native()) : 0);
    return 0;
}

// ---- NyxSession ----

CINyxSession::CINyxSession(CInterpretor* interpretor) : CINYXClassImpl(interpretor, kClassNyxSession) {}

CNyxSession* CINyxSession::Native() const { return static_cast<CNyxSession*>(m_link); }

void CINyxSession::CallMember(int32_t memberId) {
    // NyxSession has no event members; its joins and leaves reach the script through the
    // connection's events.
    static const CDispatchEntry<CINyxSession> kHandlers[] = {
        TW_MEMBER(NyxSession, GetConnectionCount), TW_MEMBER(NyxSession, GetConnection),
        TW_MEMBER(NyxSession, SignOff),            TW_MEMBER(NyxSession, SendText),
        TW_MEMBER(NyxSession, BlastText),          TW_MEMBER(NyxSession, GetName),
        TW_MEMBER(NyxSession, IsValid),
    };
    DispatchMember(this, kHandlers, memberId);
}

int32_t CINyxSession::GetConnectionCount() {
    // A session's connections are the native's members, counted by GetMemberCount.
    AnswerInt(Native() ? Native()->GetMemberCount() : 0);
    return 0;
}
int32_t CINyxSession::GetConnection() {
    // A new connection wrapper is made under its server's wrapper.
    if (Native()) AnswerObject(NyxWrapperOf(Native()->GetMember(PositionArg(0))));
    return 0;
}
int32_t CINyxSession::SignOff() {
    // The position from argument 0, 0 when omitted, goes to the native's SignOff.
    if (Native()) Native()->SignOff(PositionArg(0));
    return 0;
}
int32_t CINyxSession::SendText() {
    PassText(Native(), &CNyxSession::SendText);
    return 0;
}
int32_t CINyxSession::BlastText() {
    PassText(Native(), &CNyxSession::BlastText);
    return 0;
}
int32_t CINyxSession::GetName() {
    AnswerText(Native() ? Native()->name : std::string());
    return 0;
}
int32_t CINyxSession::IsValid() {
    // Liveness is decided by the client, so a session whose link remains may still answer 0.
    AnswerInt(Native() && Client() ? Client()->IsLiveSession(Native()) : 0);
    return 0;
}
