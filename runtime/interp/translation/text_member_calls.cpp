// Member calls on texts in the translated form: the String object's member
// run on a text the operation's slot holds, its arguments already in the
// frame, as CallTextMember runs it on the text of a value.
#include "runtime/base/ci_error.h"
#include "runtime/interp/interpretor.h"

#include "runtime/classes/script_class.h"

#include <string_view>

bool CInterpretor::TextMemberAhead(const uint8_t* memberCall, bool nests) {
    CIBaseClassImpl* subject = m_globalObjects[kGlobalString];
    if (subject == nullptr || GetClassRecord(subject->m_classId) == nullptr || m_varDeclared != nullptr ||
        m_callDepth + 1 >= kFrameCount)
        return false;
    if (subject != m_textSubjectOf) {
        m_textSubject = dynamic_cast<CITextSubject*>(subject);
        m_textSubjectOf = subject;
    }
    // (ResolveMember's cache: a miss goes the general way, which fills it.)
    const uint32_t memberId = ReadU32(memberCall + kFieldCacheMember);
    if (m_textSubject == nullptr || memberId == 0 ||
        ReadU32(memberCall + kFieldCacheClass) != subject->m_classId)
        return false;
    m_callDepth += nests ? 1 : 0;
    return true;
}

void CInterpretor::CallTextMemberAhead(const uint8_t* memberCall) {
    const int32_t level = m_evalLevel;
    const int32_t depth = m_callDepth;
    const uint32_t memberId = ReadU32(memberCall + kFieldCacheMember);
    // The text is the slot's origin's (a member the arguments only read),
    // or else leaves the slot, which takes the answer, and is held here
    // until the member is done with it. (Nothing writes the String
    // object's slot while the program runs: TextMemberAhead's subject.)
    CValue text(this);
    const CValue* held = Result()->GetOrigin();
    if (held == nullptr) {
        text.TakeTextFrom(*Result());
        held = &text;
    }
    Result()->SetInt(0);
    Result()->SetOrigin(nullptr);
    m_currentMemberId = static_cast<uint16_t>(memberId);
    // A null text is the empty text, as loading it makes it.
    const std::string_view view = held->GetText() != nullptr ? held->TextView() : std::string_view("", 0);
    try {
        m_textSubject->CallMemberOnText(static_cast<int32_t>(memberId), view);
    } catch (const CIError& error) {
        if (!HandleHandlerError(error))
            throw;
    }
    // A handled error inside the handler leaves the stacks where they were.
    m_evalLevel = level;
    m_callDepth = depth;
}
