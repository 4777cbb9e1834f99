#pragma once
// Entering a chain of statements: what CTranslation::RunChain does, inline
// where a function body enters its chain, so that a call's body is one call
// less deep (RunTranslated straight behind the body's statement loop).
#include "runtime/interp/interpretor.h"

__attribute__((always_inline)) inline bool CInterpretor::EnterChain(const CTranslatedExpression* chain, bool drops) {
    // The dropped levels come back however the chain ends, also when an
    // error unwinds through it.
    struct CKept {
        CInterpretor* in;
        int32_t discard, outer, dropped;
        ~CKept() {
            in->m_discardLevel = discard;
            in->m_chainDiscards[0] = outer;
            in->m_chainDiscards[1] = dropped;
        }
    } kept{this, m_discardLevel, m_chainDiscards[0], m_chainDiscards[1]};
    m_chainDiscards[0] = m_discardLevel;
    m_chainDiscards[1] = m_evalLevel + 1;  // the operation loop's base is the level here
    if (drops)
        m_discardLevel = m_chainDiscards[1];
    return RunTranslated(chain) != nullptr;
}
