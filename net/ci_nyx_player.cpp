// The client side wrappers: "NyxPlayer", "NyxChannel" and "NyxUser".
#include "net/ci_nyx_classes.h"
#include "net/ci_nyx_channel_members.h"
#include "net/ci_nyx_player_members.h"
#include "net/ci_nyx_user_members.h"

#include "net/nyx_player.h"

// ---- NyxPlayer ----

CINyxPlayer::CINyxPlayer(CInterpretor* interpretor) : CINYXClassImpl(interpretor, kClassNyxPlayer) {}

// Null once the native has died, since DetachNyxWrapper clears the base link; every member below
// checks it first.
CNyxPlayer* CINyxPlayer::Native() const { return static_cast<CNyxPlayer*>(m_link); }

void CINyxPlayer::CallMember(int32_t memberId) {
    // The seven event entries all share RegisterEvent, which files the assigned handler under the
    // member's own id; PostNyxEvent later finds it there through Handler.
    static const CDispatchEntry<CINyxPlayer> kHandlers[] = {
        TW_MEMBER(NyxPlayer, GetName),
        TW_MEMBER(NyxPlayer, GetChannelCount),
        TW_MEMBER(NyxPlayer, GetChannel),
        TW_MEMBER(NyxPlayer, GetIP),
        TW_MEMBER(NyxPlayer, GetPort),
        TW_MEMBER(NyxPlayer, GetServerIP),
        TW_MEMBER(NyxPlayer, SignOn),
        {kNyxPlayerOnConnected, &CINyxPlayer::RegisterEvent},
        {kNyxPlayerOnDisconnected, &CINyxPlayer::RegisterEvent},
        {kNyxPlayerOnSignedOn, &CINyxPlayer::RegisterEvent},
        {kNyxPlayerOnSignedOff, &CINyxPlayer::RegisterEvent},
        {kNyxPlayerOnMsgFromServer, &CINyxPlayer::RegisterEvent},
        {kNyxPlayerOnNameChanged, &CINyxPlayer::RegisterEvent},
        {kNyxPlayerOnMessage, &CINyxPlayer::RegisterEvent},
        TW_MEMBER(NyxPlayer, SetName),
        TW_MEMBER(NyxPlayer, GetMOTD),
        TW_MEMBER(NyxPlayer, IsValid),
        TW_MEMBER(NyxPlayer, IsConnected),
        TW_MEMBER(NyxPlayer, SendText),
        TW_MEMBER(NyxPlayer, BlastText),
    };
    DispatchMember(this, kHandlers, memberId);
}

int32_t CINyxPlayer::GetName() {
    // With no native the script still gets an answer, the empty text.
    AnswerText(Native() ? Native()->name : std::string());
    return 0;
}
int32_t CINyxPlayer::GetChannelCount() {
    AnswerInt(Native() ? Native()->GetChannelCount() : 0);
    return 0;
}
int32_t CINyxPlayer::GetChannel() {
    // An omitted position becomes 0; when the native has no channel there, AnswerObject answers
    // the integer 0. Without a native no answer is set.
    if (Native()) AnswerObject(NyxWrapperOf(Native()->GetChannel(PositionArg(0))));
    return 0;
}
int32_t CINyxPlayer::GetIP() {
    // The local end of the player's connection, asked of the native on each call; GetServerIP
    // instead answers the stored host text.
    AnswerText(Native() ? Native()->GetLocalAddress() : std::string());
    return 0;
}
int32_t CINyxPlayer::GetPort() {
    AnswerInt(Native() ? Native()->port : 0);
    return 0;
}
int32_t CINyxPlayer::GetServerIP() {
    AnswerText(Native() ? Native()->host : std::string());
    return 0;
}
int32_t CINyxPlayer::SignOn() {
    const char* name = TextArg(0);
    // Joins the named channel and answers its wrapper, made with this player's wrapper as parent;
    // an omitted or empty name answers nothing.
    if (Native() && name) AnswerObject(NyxWrapperOf(Native()->JoinChannel(name)));
    return 0;
}
int32_t CINyxPlayer::SetName() { return 0; }  // kept as it always was: scripts may rely on it
int32_t CINyxPlayer::GetMOTD() {
    AnswerText(Native() ? Native()->motd : std::string());
    return 0;
}
int32_t CINyxPlayer::IsValid() {
    // A remaining link is not proof of life: the client is asked whether the native is still one
    // of its live players, and 0 is answered without a client.
    AnswerInt(Native() && Client() ? Client()->IsLivePlayer(Native()) : 0);
    return 0;
}
int32_t CINyxPlayer::IsConnected() {
    // Only the native's connected flag is read; the client is not consulted as in IsValid.
    AnswerInt(Native() && Native()->connected ? 1 : 0);
    return 0;
}
int32_t CINyxPlayer::SendText() {
    // Text from argument 0, kind from argument 1 (0 when omitted); an omitted or empty text sends
    // nothing.
    PassText(Native(), &CNyxPlayer::SendToServer);
    return 0;
}
int32_t CINyxPlayer::BlastText() {
    PassText(Native(), &CNyxPlayer::BlastToServer);
    return 0;
}

// ---- NyxChannel ----

CINyxChannel::CINyxChannel(CInterpretor* interpretor) : CINYXClassImpl(interpretor, kClassNyxChannel) {}

CNyxChannel* CINyxChannel::Native() const { return static_cast<CNyxChannel*>(m_link); }

void CINyxChannel::CallMember(int32_t memberId) {
    // The three events registered here are posted by PostNyxEvent on this channel's wrapper when a
    // user is present, joins or leaves.
    static const CDispatchEntry<CINyxChannel> kHandlers[] = {
        TW_MEMBER(NyxChannel, BlastText),
        TW_MEMBER(NyxChannel, GetUserCount),
        TW_MEMBER(NyxChannel, GetUser),
        TW_MEMBER(NyxChannel, IsMaster),
        TW_MEMBER(NyxChannel, GetMaster),
        TW_MEMBER(NyxChannel, SendText),
        TW_MEMBER(NyxChannel, GetPlayer),
        {kNyxChannelOnUserIsOn, &CINyxChannel::RegisterEvent},
        {kNyxChannelOnUserJoined, &CINyxChannel::RegisterEvent},
        {kNyxChannelOnUserLeft, &CINyxChannel::RegisterEvent},
        TW_MEMBER(NyxChannel, GetName),
        TW_MEMBER(NyxChannel, IsValid),
    };
    DispatchMember(this, kHandlers, memberId);
}

int32_t CINyxChannel::BlastText() {
    PassText(Native(), &CNyxChannel::Blast);
    return 0;
}
int32_t CINyxChannel::GetUserCount() {
    AnswerInt(Native() ? Native()->GetUserCount() : 0);
    return 0;
}
int32_t CINyxChannel::GetUser() {
    // Same position rules as GetChannel on the player: omitted means 0, and a missing user answers
    // the integer 0.
    if (Native()) AnswerObject(NyxWrapperOf(Native()->GetUser(PositionArg(0))));
    return 0;
}
int32_t CINyxChannel::IsMaster() {
    AnswerInt(Native() ? Native()->IsMaster() : 0);
    return 0;
}
int32_t CINyxChannel::GetMaster() {
    // The master user's wrapper, or the integer 0 when the native reports none.
    if (Native()) AnswerObject(NyxWrapperOf(Native()->GetMaster()));
    return 0;
}
int32_t CINyxChannel::SendText() {
    PassText(Native(), &CNyxChannel::Send);
    return 0;
}
int32_t CINyxChannel::GetPlayer() {
    // The owning player's wrapper: reused when it exists, otherwise made on the interpreter of the
    // Nyx object's wrapper.
    if (Native()) AnswerObject(NyxWrapperOf(&Native()->player));
    return 0;
}
int32_t CINyxChannel::GetName() {
    AnswerText(Native() ? Native()->name : std::string());
    return 0;
}
int32_t CINyxChannel::IsValid() {
    AnswerInt(Native() && Client() ? Client()->IsLiveChannel(Native()) : 0);
    return 0;
}

// ---- NyxUser ----

CINyxUser::CINyxUser(CInterpretor* interpretor) : CINYXClassImpl(interpretor, kClassNyxUser) {}

CNyxUser* CINyxUser::Native() const { return static_cast<CNyxUser*>(m_link); }

void CINyxUser::CallMember(int32_t memberId) {
    // NyxUser has no event members; events about users are posted on the channel or player
    // wrappers.
    static const CDispatchEntry<CINyxUser> kHandlers[] = {
        TW_MEMBER(NyxUser, BlastText), TW_MEMBER(NyxUser, GetName),    TW_MEMBER(NyxUser, GetIP),
        TW_MEMBER(NyxUser, SendText),  TW_MEMBER(NyxUser, GetChannel), TW_MEMBER(NyxUser, IsValid),
    };
    DispatchMember(this, kHandlers, memberId);
}

int32_t CINyxUser::BlastText() {
    PassText(Native(), &CNyxUser::Blast);
    return 0;
}
int32_t CINyxUser::GetName() {
    AnswerText(Native() ? Native()->name : std::string());
    return 0;
}
int32_t CINyxUser::GetIP() {
    AnswerText(Native() ? Native()->address : std::string());
    return 0;
}
int32_t CINyxUser::SendText() {
    PassText(Native(), &CNyxUser::Send);
    return 0;
}
int32_t CINyxUser::GetChannel() {
    // The channel's wrapper, which in turn may make the player's wrapper as its parent.
    if (Native()) AnswerObject(NyxWrapperOf(&Native()->channel));
    return 0;
}
int32_t CINyxUser::IsValid() {
    AnswerInt(Native() && Client() ? Client()->IsLiveUser(Native()) : 0);
    return 0;
}
