#pragma once
// CINYXClassImpl: the base of the multiplayer script classes, and the link
// between a native object of the client and the script object that stands
// for it (its wrapper).
//
// A native reaches the script as its wrapper, made on first use on the
// interpreter of its parent's wrapper (player and server: the Nyx object's;
// channel: the player's; user: the channel's; connection: the server's;
// session: its master connection's, else the server's). A made wrapper holds
// one reference for its native, so that no collection takes it while the
// native lives. When the native dies, the detach hook drops that reference
// and forgets the native: the wrapper lives on, "IsValid" answers 0 and
// every other member its empty value. Releasing a wrapper clears its
// native's link and leaves the native alive.
#include "net/nyx_link.h"
#include "runtime/classes/script_class.h"

#include <cstdint>
#include <string>

class CNyxClient;

class CINYXClassImpl : public CIBaseClassImpl {
public:
    CINYXClassImpl(CInterpretor* interpretor, uint32_t classId);

    // Clears the native's link (when there still is a native), then frees
    // the object.
    void Destroy(int32_t releaseAll) override;
    // The native is dying: forget it.
    virtual void ForgetNative() { m_link = nullptr; }

    // Makes this the wrapper of the native (bound, and holding the native's
    // reference when `held`).
    void Attach(CNyxLink* native, bool held);
    CNyxLink* Link() const { return m_link; }
    // The handler registered by the event member, or null.
    CFunctionRecord* Handler(int32_t memberId) const;

protected:
    // An event member: the assigned handler goes into the member's slot
    // (runtime error 40 when the operand is not a handler).
    int32_t RegisterEvent();
    CNyxClient* Client() const;

    // Argument conventions shared by every class.
    // A text argument, or null when it was omitted or is empty.
    const char* TextArg(int32_t i) const;
    // A kind (omitted: 0) and a position (omitted: 0).
    uint16_t KindArg(int32_t i) const;
    int32_t PositionArg(int32_t i) const;
    // fn(text, kind) from arguments 0 and 1, when there is a native and a text.
    template <class N>
    void PassText(N* native, void (N::*fn)(const std::string&, uint16_t)) const {
        const char* text = TextArg(0);
        if (native && text) (native->*fn)(text, KindArg(1));
    }
    void AnswerInt(int32_t value) const;
    void AnswerText(const std::string& text) const;
    // The object, or the integer 0 for none.
    void AnswerObject(CIBaseClassImpl* object) const;

    CNyxLink* m_link = nullptr;

private:
    static constexpr int32_t kMaxMembers = 24;
    CFunctionRecord* m_handlers[kMaxMembers] = {};
    bool m_heldByNative = false;
    friend void DetachNyxWrapper(CNyxLink* dying);
};

// The detach hook of every native that has a wrapper.
void DetachNyxWrapper(CNyxLink* dying);

// The wrapper of the native: its own, or a new one of class W made on the
// interpreter of the parent wrapper. Null when there is no parent wrapper or
// the interpreter is releasing everything.
template <class W>
CIBaseClassImpl* MakeNyxWrapper(CNyxLink* native, CIBaseClassImpl* parent) {
    if (!native) return nullptr;
    if (native->wrapper) return native->wrapper;
    if (!parent || IsReleasingAll(parent->m_interpretor)) return nullptr;
    auto* wrapper = new W(parent->m_interpretor);
    wrapper->Attach(native, true);
    return wrapper;
}
