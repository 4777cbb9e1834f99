// A block's variable made again by a translated store: the variable that the
// block dropped last time, taken back in use without a lookup when nothing
// could have changed what a lookup of its name finds.
#include "runtime/interp/interpretor.h"

CValue* CInterpretor::MakeVariableOfPlaceAgain(CValue* place) {
    const uint8_t* instr = reinterpret_cast<const uint8_t*>(place->GetReferencePayload());
    const uint32_t nameRef = ReadU32(instr + kFieldNameRef);
    CNameCacheEntry& entry = CacheEntry(instr);
    CVariable* variable = RememberedToTakeBack(instr);
    if (variable != nullptr) {
        // Taken back without a change of epoch: remembered as it was.
        variable = m_scope->TakeBackDropped(variable, nameRef, m_blockLevel);
    } else {
        const int32_t vacant = m_scope->m_variables.GetVacantCount();
        variable = m_scope->AddVariable(nameRef, m_blockLevel);
        // A dropped variable taken back (the block runs again under this
        // epoch, so it may run once more) is remembered as
        // LookUpNameAndRemember would remember it now: the newest variable
        // of the name in the running scope is the one found. (Under a
        // shared epoch a call's own variables are not remembered.) A call's
        // first variable of a name is not: its next call has another epoch.
        if (m_scope->m_variables.GetVacantCount() < vacant && variable->level > 0 && !m_sharedEpoch) {
            entry.instr = instr;
            entry.object = DroppableMark();
            entry.stamp = m_bindEpoch;
            entry.variable = variable;
        }
    }
    place->SetInt(0);
    place->SetOrigin(&variable->value);
    return &variable->value;
}

CVariable* CInterpretor::RememberedToTakeBack(const uint8_t* instr) {
    const CNameCacheEntry& entry = CacheEntry(instr);
    if (entry.instr == instr && entry.stamp == m_bindEpoch && entry.object == DroppableMark() &&
        entry.variable->dropped && DroppedVariableComesBack(entry.variable, ReadU32(instr + kFieldNameRef)))
        return entry.variable;
    return nullptr;
}

CVariable* CInterpretor::TakeBackStoreTarget(const uint8_t* instr, CVariable* variable) {
    // The target's own test (it would leave the place of a new variable)
    // is the whole test: DroppedVariableComesBack says that making the name
    // now takes back that variable and no other, whatever the name cache
    // holds for the instruction (MakeVariableOfPlaceAgain asks the cache
    // only to find the variable; here the target has it).
    if (instr == m_varDeclared)
        return nullptr;
    const uint32_t nameRef = ReadU32(instr + kFieldNameRef);
    if (!DroppedVariableComesBack(variable, nameRef))
        return nullptr;
    return m_scope->TakeBackDropped(variable, nameRef, m_blockLevel);
}
