/*
 * Position keeps its location inside the script object: Bind gives it the name "Position" and
 * binds that embedded location as the engine object. New Position reads any arguments into it
 * before binding, and MakeCopy assigns the source location before binding.
 */
#include "script3d/ci_position.h"

#include <cstring>

CIPosition::CIPosition(CInterpretor* interpretor)
    : CILocation(interpretor, kClassPosition), m_embedded(0, 0, 0, 0, 0, 0) {}

void CIPosition::Bind() {
    m_name = "Position";
    BindEngineObject(&m_embedded, nullptr, nullptr);
}

void CIPosition::ConstructFromArgs() {
    if (GetArgCount(m_interpretor) > 0)
        ReadLocationArgs(m_interpretor, m_embedded, 0);
    Bind();
}

CIPosition* CIPosition::MakeCopy(CInterpretor* interpretor, const L3DLocation& from) {
    auto* copy = new CIPosition(interpretor);
    copy->m_embedded.Assign(from);
    copy->Bind();
    return copy;
}

void CIPosition::CallMember(int32_t memberId) {
    if (!CallLocationMember(memberId))
        RaiseError(m_interpretor, kErrorUnknownMember);
}

void CIPosition::Destroy(int32_t releaseAll) {
    CILocation::Destroy(releaseAll);
    delete this;
}

void CIPosition::ReadName(char* buffer, int32_t size) {
    if (size <= 0)
        return;
    // strncpy leaves the copy unterminated when the name is too long, so the last byte is set by
    // hand: with size 4 and the name "Position", the buffer ends up holding "Pos".
    std::strncpy(buffer, m_name.c_str(), static_cast<std::size_t>(size) - 1);
    buffer[size - 1] = '\0';
}

void CIPosition::WriteName(const char* name) { m_name = name; }
