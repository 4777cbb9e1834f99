/*
 * Binds the script class to a native socket. Construction points the interpreter's client socket
 * callbacks at PostNyxSocketEvent and attaches a new native socket. Each script member id is
 * dispatched through a table to a method that checks Native() before touching the socket.
 * PostNyxSocketEvent turns a native socket callback into a queued call of the handler the script
 * registered on the socket's wrapper. Destroy detaches the native socket from its wrapper before
 * deleting it. When no socket is attached, most members do nothing or answer empty text or 0.
 */
#include "net/ci_nyx_socket.h"
#include "net/ci_nyx_socket_members.h"

#include "net/nyx_client.h"
#include "net/nyx_socket.h"
#include "scriptsys/ci_binary.h"

#include <cstring>
#include <new>
#include <string>

CINyxSocket::CINyxSocket(CInterpretor* interpretor) : CINYXClassImpl(interpretor, kClassNyxSocket) {}

CNyxSocket* CINyxSocket::Native() const { return static_cast<CNyxSocket*>(m_link); }

void CINyxSocket::CallMember(int32_t memberId) {
    // DispatchMember picks the entry whose id matches memberId. The four event entries share
    // RegisterEvent. PostNyxSocketEvent finds their handlers by kNyxSocketOnConnected plus the
    // callback's offset from kSocketConnected, so these four ids must stay consecutive and in
    // callback order.
    static const CDispatchEntry<CINyxSocket> kHandlers[] = {
        TW_MEMBER(NyxSocket, SetMode),
        TW_MEMBER(NyxSocket, Connect),
        TW_MEMBER(NyxSocket, Disconnect),
        TW_MEMBER(NyxSocket, Listen),
        TW_MEMBER(NyxSocket, Accept),
        TW_MEMBER(NyxSocket, GetLocalIP),
        TW_MEMBER(NyxSocket, GetRemoteIP),
        TW_MEMBER(NyxSocket, Send),
        TW_MEMBER(NyxSocket, Recv),
        TW_MEMBER(NyxSocket, SendLine),
        TW_MEMBER(NyxSocket, RecvLine),
        {kNyxSocketOnConnected, &CINyxSocket::RegisterEvent},
        {kNyxSocketOnDisconnected, &CINyxSocket::RegisterEvent},
        {kNyxSocketOnAccepted, &CINyxSocket::RegisterEvent},
        {kNyxSocketOnReceived, &CINyxSocket::RegisterEvent},
        TW_MEMBER(NyxSocket, IsConnected),
        TW_MEMBER(NyxSocket, SetTimeOut),
    };
    DispatchMember(this, kHandlers, memberId);
}

void CINyxSocket::HookClient() {
    CNyxClient* client = Client();
    if (!client) return;
    for (int32_t code = static_cast<int32_t>(NyxCallback::kSocketConnected);
         code <= static_cast<int32_t>(NyxCallback::kSocketWaiting); ++code)
        client->SetCallback(static_cast<NyxCallback>(code), &PostNyxSocketEvent);
    // The context is one pointer for the whole client, so every callback the client raises, not
    // only the socket ones, receives this interpreter.
    client->callbackContext = m_interpretor;
}

void CINyxSocket::ConstructFromArgs() {
    HookClient();
    if (auto* native = new (std::nothrow) CNyxSocket(Client()))
        Attach(native, false);
    else
        AssignInstanceNumber();  // an object without a socket answers empty values
}

void CINyxSocket::Destroy(int32_t releaseAll) {
    CNyxSocket* native = Native();
    if (native) {
        // Clearing wrapper and destroyHook first keeps ~CNyxLink from calling the hook back into
        // this half-destroyed wrapper. It also makes PostNyxSocketEvent drop any event still
        // raised for this socket.
        native->wrapper = nullptr;
        native->destroyHook = nullptr;
        m_link = nullptr;
        delete native;
    }
    CINYXClassImpl::Destroy(releaseAll);
}

int32_t CINyxSocket::SetMode() {
    // A missing argument sets mode 0, and any value is narrowed to int16_t.
    if (Native()) Native()->mode = static_cast<int16_t>(IsArgDefault(m_interpretor, 0) ? 0 : GetArgInt(m_interpretor, 0));
    return 0;
}

int32_t CINyxSocket::Connect() {
    const char* host = TextArg(0);
    // Both the host text and the port are needed. With either one missing the call does nothing
    // and raises no error.
    if (Native() && host && !IsArgDefault(m_interpretor, 1)) Native()->Connect(host, GetArgInt(m_interpretor, 1));
    return 0;
}

int32_t CINyxSocket::Disconnect() {
    if (Native()) Native()->Disconnect();
    return 0;
}

int32_t CINyxSocket::Listen() {
    if (Native() && !IsArgDefault(m_interpretor, 0)) Native()->Listen(GetArgInt(m_interpretor, 0));
    return 0;
}

int32_t CINyxSocket::Accept() {
    if (!Native()) return 0;
    CNyxSocket* accepted = Native()->Accept();
    if (!accepted) return 0;  // nothing accepted: the integer 0, never an empty socket
    // If the wrapper cannot be made, the accepted native socket is deleted here, since nothing
    // else would own it.
    auto* wrapper = new (std::nothrow) CINyxSocket(m_interpretor);
    if (!wrapper) {
        delete accepted;
        return 0;
    }
    wrapper->Attach(accepted, false);
    AnswerObject(wrapper);
    return 0;
}

int32_t CINyxSocket::GetLocalIP() {
    AnswerText(Native() ? Native()->LocalAddress() : std::string());
    return 0;
}

int32_t CINyxSocket::GetRemoteIP() {
    AnswerText(Native() ? Native()->PeerAddress() : std::string());
    return 0;
}

// Exactly one non-default argument is required. Anything else raises an error before any bytes are
// built.
int32_t CINyxSocket::Send() {
    if (GetArgCount(m_interpretor) != 1) RaiseError(m_interpretor, kErrorArgumentCount);
    if (IsArgDefault(m_interpretor, 0)) RaiseError(m_interpretor, kErrorBadArgument);
    const CValue* value = GetArg(m_interpretor, 0);
    uint8_t bytes[8];
    const void* data = bytes;
    int32_t n = 0;
    // Worked cases. The integer 0x01020304 goes out as 04 03 02 01. A double goes out as its 8
    // in-memory bytes. The text "ab" goes out as 3 bytes, its NUL included. A Binary goes out as
    // its Size() bytes. Any other value raises kErrorBadArgument.
    switch (value->GetTag()) {
    case CValue::kInt: {
        const auto v = static_cast<uint32_t>(value->GetInt());
        for (n = 0; n < 4; ++n) bytes[n] = static_cast<uint8_t>(v >> (8 * n));  // little-endian
        break;
    }
    case CValue::kDouble: {
        const double d = value->GetDouble();
        std::memcpy(bytes, &d, sizeof d);
        n = 8;
        break;
    }
    case CValue::kText: {
        const char* text = value->GetText() ? value->GetText() : "";
        data = text;
        n = static_cast<int32_t>(std::strlen(text)) + 1;  // the NUL goes too
        break;
    }
    default: {
        if (!value->IsObjectOfClass(kClassBinary)) RaiseError(m_interpretor, kErrorBadArgument);
        const auto* binary = static_cast<const CIBinary*>(value->GetObject());
        data = binary->Data();
        n = static_cast<int32_t>(binary->Size());
        break;
    }
    }
    // Only an empty Binary gives n of 0 here, and it sends nothing.
    if (Native() && n > 0) Native()->Send(data, n);
    return 0;
}

int32_t CINyxSocket::Recv() {
    // A missing argument asks for 4096 bytes. kMaxReceive is 16 << 20, so 16 MiB is the largest
    // request.
    const int32_t size = IsArgDefault(m_interpretor, 0) ? 4096 : GetArgInt(m_interpretor, 0);
    if (size <= 0) RaiseError(m_interpretor, kErrorBadArgument);
    auto* binary = new (std::nothrow) CIBinary(m_interpretor);
    if (!binary) RaiseError(m_interpretor, kErrorOutOfMemory);
    // One byte beyond the size holds the NUL written after a full receive.
    if (size > kMaxReceive || !binary->Allocate(size, 1)) {
        // The binary already exists when the size or allocation check fails, so it is unlinked and
        // freed before the error is raised.
        binary->UnlinkFromClassList();
        delete binary;
        RaiseError(m_interpretor, kErrorOutOfMemory);
    }
    binary->AssignInstanceNumber();
    char* out = reinterpret_cast<char*>(binary->MutableData());
    // Zeroing size + 1 bytes means any bytes Receive does not write, and the extra final byte,
    // read as 0.
    std::memset(out, 0, static_cast<size_t>(size) + 1);
    if (Native()) Native()->Receive(out, size);
    AnswerObject(binary);
    return 0;
}

int32_t CINyxSocket::SendLine() {
    if (!Native() || IsArgDefault(m_interpretor, 0)) return 0;
    // A newline pair is appended and no NUL is sent. For example, "HELO" goes out as 6 bytes.
    const std::string line = std::string(GetArgString(m_interpretor, 0)) + "\r\n";
    Native()->Send(line.data(), static_cast<int32_t>(line.size()));
    return 0;
}

int32_t CINyxSocket::RecvLine() {
    AnswerText(Native() ? Native()->ReceiveLine() : std::string());
    return 0;
}

int32_t CINyxSocket::IsConnected() {
    AnswerInt(Native() ? Native()->connected : 0);
    return 0;
}

int32_t CINyxSocket::SetTimeOut() {
    // A missing argument restores 5000.
    if (Native()) Native()->timeOut = IsArgDefault(m_interpretor, 0) ? 5000 : GetArgInt(m_interpretor, 0);
    return 0;
}

void PostNyxSocketEvent(void* context, const NyxEvent& event) {
    auto* in = static_cast<CInterpretor*>(context);
    // Events are dropped while the interpreter is releasing all objects. They are also dropped for
    // a socket whose wrapper was cleared by Destroy.
    if (!in || !event.socket || IsReleasingAll(in)) return;
    auto* wrapper = static_cast<CINYXClassImpl*>(event.socket->wrapper);
    if (!wrapper) return;
    // Worked case: kSocketData (18) gives kNyxSocketOnConnected + 2, the third event member.
    const int32_t member = kNyxSocketOnConnected + static_cast<int32_t>(event.code) -
                           static_cast<int32_t>(NyxCallback::kSocketConnected);
    CFunctionRecord* handler = wrapper->Handler(member);
    if (!handler) return;
    // Raised inside the network pass: an error (a full event queue) waits
    // for the operation loop, and the pass goes on.
    try {
        // The handler is called with one argument, the socket's own script object.
        const CValue self(wrapper);
        const CValue* args[1] = {&self};
        // Waiting data and a waiting connection are reported on every pass
        // while they wait, and a Wait runs passes back to back: one such
        // event waits at a time, so that they cannot fill the queue.
        const bool waiting = event.code == NyxCallback::kSocketData || event.code == NyxCallback::kSocketWaiting;
        if (waiting)
            PostEventCoalesced(in, handler, wrapper, args, 1);
        else
            PostEvent(in, handler, args, 1);
    } catch (const CIError& error) {
        KeepPendingError(in, error);
    } catch (const std::bad_alloc&) {
        KeepPendingError(in, CIError(kErrorOutOfMemory));
    }
}
