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
    if (subject != m_textSubjectOf)
        return TakeTextSubject(subject) && TextMemberAhead(memberCall, nests);
    // (ResolveMember's cache: a miss goes the general way, which fills it.)
    const uint32_t memberId = ReadU32(memberCall + kFieldCacheMember);
    if (m_textSubject == nullptr || memberId == 0 ||
        ReadU32(memberCall + kFieldCacheClass) != subject->m_classId)
        return false;
    m_callDepth += nests ? 1 : 0;
    return true;
}

// (Out of line and called last: the check above stays a leaf.)
__attribute__((noinline)) bool CInterpretor::TakeTextSubject(CIBaseClassImpl* subject) {
    m_textSubject = dynamic_cast<CITextSubject*>(subject);
    m_textSubjectOf = subject;
    return true;
}

namespace {
// A null text is the empty text, as loading it makes it.
std::string_view TextOrEmpty(const CValue& text) {
    return text.GetText() != nullptr ? text.TextView() : std::string_view("", 0);
}
}  // namespace

void CInterpretor::CallTextMemberAhead(const uint8_t* memberCall) {
    const uint32_t memberId = ReadU32(memberCall + kFieldCacheMember);
    // The text is the slot's origin's (a member the arguments only read),
    // or else leaves the slot, which takes the answer, and is held here
    // until the member is done with it. (Nothing writes the String
    // object's slot while the program runs: TextMemberAhead's subject.)
    // A member that needs no more than the text and plain arguments
    // answers at once; the rest run as their handlers.
    CValue* const result = Result();
    if (const CValue* origin = result->GetOrigin()) {
        result->SetOrigin(nullptr);
        result->SetInt(0);
        if (!m_textSubject->AnswerOnText(static_cast<int32_t>(memberId), *origin, ArgCells(), GetArgCount(), result))
            RunTextMember(memberId, TextOrEmpty(*origin));
        return;
    }
    CallTextMemberOfSlot(memberId);
}

// (Out of line: the text held here needs a frame the member read in place
// does not.)
__attribute__((noinline)) void CInterpretor::CallTextMemberOfSlot(uint32_t memberId) {
    CValue* const result = Result();
    CValue text(this);
    text.TakeTextFrom(*result);
    result->SetInt(0);
    if (!m_textSubject->AnswerOnText(static_cast<int32_t>(memberId), text, ArgCells(), GetArgCount(), result))
        RunTextMember(memberId, TextOrEmpty(text));
}

void CInterpretor::RunTextMember(uint32_t memberId, std::string_view text) {
    const int32_t level = m_evalLevel;
    const int32_t depth = m_callDepth;
    m_currentMemberId = static_cast<uint16_t>(memberId);
    try {
        m_textSubject->CallMemberOnText(static_cast<int32_t>(memberId), text);
    } catch (const CIError& error) {
        if (!HandleHandlerError(error))
            throw;
    }
    // A handled error inside the handler leaves the stacks where they were.
    m_evalLevel = level;
    m_callDepth = depth;
}
