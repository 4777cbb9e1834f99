// A block's variable made again by a translated store: the variable that the
// block dropped last time, taken back in use without a lookup when nothing
// could have changed what a lookup of its name finds.
#include "runtime/interp/interpretor.h"

// (Inline: its one caller stays as small as it is without a local's slot.)
__attribute__((always_inline)) inline CVariable* CInterpretor::RememberedToTakeBack(const uint8_t* instr) {
    const CNameCacheEntry& entry = CacheEntry(instr);
    if (entry.instr == instr && entry.stamp == m_bindEpoch && entry.object == DroppableMark() &&
        entry.variable->dropped && DroppedVariableComesBack(entry.variable, ReadU32(instr + kFieldNameRef)))
        return entry.variable;
    return nullptr;
}

CValue* CInterpretor::MakeVariableOfPlaceAgain(CValue* place) {
    const uint8_t* instr = reinterpret_cast<const uint8_t*>(place->GetReferencePayload());
    const uint32_t nameRef = ReadU32(instr + kFieldNameRef);
    CNameCacheEntry& entry = CacheEntry(instr);
    CVariable* variable = RememberedToTakeBack(instr);
    if (variable != nullptr) {
        // Taken back without a change of epoch: remembered as it was.
        variable = m_scope->TakeBackDropped(variable, nameRef, m_blockLevel);
    } else {
        // (A call's local remembered by its slot and parked by an earlier
        // call was taken back by the translated store before it came here,
        // see takeBackLocalOfPlace: the name is made anew.)
        const int32_t vacant = m_scope->m_variables.GetVacantCount();
        variable = m_scope->AddVariable(nameRef, m_blockLevel);
        // A dropped variable taken back (the block runs again under this
        // epoch, so it may run once more) is remembered as
        // LookUpNameAndRemember would remember it now: the newest variable
        // of the name in the running scope is the one found. (Under a
        // shared epoch a call's own variables are remembered by slot, below.)
        // A call's first variable of a name is not: its next call has
        // another epoch.
        if (m_scope->m_variables.GetVacantCount() < vacant && variable->level > 0 && !m_sharedEpoch) {
            entry.instr = instr;
            entry.object = DroppableMark();
            entry.stamp = m_bindEpoch;
            entry.variable = variable;
        }
        // A local that keeps the shared epoch is remembered by its slot,
        // so that the next call's first store takes it back at once.
        const int kept = m_sharedEpoch ? static_cast<const CCallScope*>(m_scope)->SlotOf(variable) : -1;
        if (kept >= 0) {
            entry.instr = instr;
            entry.object = LocalMark(kept);
            entry.stamp = m_bindEpoch;
            entry.variable = nullptr;
        }
    }
    place->SetInt(0);
    place->SetOrigin(&variable->value);
    return &variable->value;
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
