/*
 * Implements the shared base of the multiplayer wrappers: the two-way link between a wrapper and
 * its native, a per-member table of event handlers, and the argument and answer helpers. Attach
 * and DetachNyxWrapper keep the link and the native's reference in step. Destroy breaks the link
 * from the wrapper side and leaves the native alive.
 */
#include "net/ci_nyx_base.h"

#include "net/nyx_client_service.h"

CINYXClassImpl::CINYXClassImpl(CInterpretor* interpretor, uint32_t classId)
    : CIBaseClassImpl(interpretor, classId, true) {}

void CINYXClassImpl::Destroy(int32_t) {
    if (m_link) {
        m_link->wrapper = nullptr;
        m_link->destroyHook = nullptr;
        m_link = nullptr;
    }
    UnlinkFromClassList();
    delete this;
}

// The native's hook becomes DetachNyxWrapper so that its death clears m_link; when held, the extra
// reference taken here is given back there.
void CINYXClassImpl::Attach(CNyxLink* native, bool held) {
    m_link = native;
    native->wrapper = this;
    native->destroyHook = &DetachNyxWrapper;
    AssignInstanceNumber();
    m_heldByNative = held;
    if (held) ++m_refCount;
}

void DetachNyxWrapper(CNyxLink* dying) {
    auto* wrapper = static_cast<CINYXClassImpl*>(dying->wrapper);
    if (!wrapper) return;
    dying->wrapper = nullptr;
    wrapper->ForgetNative();
    if (wrapper->m_heldByNative && wrapper->m_refCount > 0) --wrapper->m_refCount;
    wrapper->m_heldByNative = false;
}

CFunctionRecord* CINYXClassImpl::Handler(int32_t memberId) const {
    // Slot 0 and ids of kMaxMembers or more never hold a handler, so events for them are not
    // posted.
    return memberId > 0 && memberId < kMaxMembers ? m_handlers[memberId] : nullptr;
}

int32_t CINYXClassImpl::RegisterEvent() {
    const int32_t member = GetCurrentMemberId(m_interpretor);
    CFunctionRecord* handler = ReadAssignedFunction(m_interpretor);
    if (member > 0 && member < kMaxMembers) m_handlers[member] = handler;
    return 0;
}

CNyxClient* CINYXClassImpl::Client() const { return NyxClientOf(m_interpretor); }

const char* CINYXClassImpl::TextArg(int32_t i) const {
    const char* text = ArgTextOrNull(m_interpretor, i);
    // An empty text counts as omitted, so an argument of "" behaves like no argument.
    return text && *text ? text : nullptr;
}

uint16_t CINYXClassImpl::KindArg(int32_t i) const {
    return IsArgDefault(m_interpretor, i) ? 0 : static_cast<uint16_t>(GetArgInt(m_interpretor, i));
}

int32_t CINYXClassImpl::PositionArg(int32_t i) const {
    return IsArgDefault(m_interpretor, i) ? 0 : GetArgInt(m_interpretor, i);
}

void CINYXClassImpl::AnswerInt(int32_t value) const { Result(m_interpretor)->SetInt(value); }

void CINYXClassImpl::AnswerText(const std::string& text) const { Result(m_interpretor)->SetString(text.c_str(), 0); }

void CINYXClassImpl::AnswerObject(CIBaseClassImpl* object) const {
    if (object)
        Result(m_interpretor)->SetObject(object, 1);
    else
        Result(m_interpretor)->SetInt(0);
}
