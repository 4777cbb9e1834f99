#pragma once
// The frame of a script function call: what RunFunctionBody and the integer
// calls that go on the general way set up around the body, and put back
// however it ends.
#include "runtime/base/runtime_errors.h"
#include "runtime/interp/interpretor.h"

// The parameters kept in the scope by its last call of the same function
// bound again (the table does not change); false when there are none.
// (A scope keeps parameters only for a function whose names were listed, as
// many as it has, and each function has its own block: the block alone says
// the kept ones are this function's.)
inline bool CInterpretor::ResumeParameters(CCallScope* localScope, const CFunctionRecord* function) {
    CVariableTable& table = localScope->m_variables;
    const int32_t count = localScope->m_dormantCount;
    if (localScope->m_dormantBlock != function->block || table.GetCount() != count)
        return false;
    // (Kept parameters are listed ones: a bound the loop is shaped by.)
    if (count > CFunctionRecord::kListedParameters)
        __builtin_unreachable();
    const int32_t level = m_blockLevel;
    // Numbers given for parameters that hold one (a kept parameter holds
    // integer 0: nothing to release) are copied here; from the first other
    // value on, and the parameters given no argument, the rest go out of
    // line, so that no call inside this loop makes its values spill.
    // (A call mostly gives every parameter an argument: the loop then asks
    // no more of the argument count; a call that gives fewer goes out of
    // line from the first parameter. A function with no parameters asks
    // nothing of the arguments.)
    if (count != 0) {
        CVariable* const* const first = localScope->m_dormant;
        CVariable* const* const end = first + count;
        // (Walked by pointer to the end: no count kept beside the two
        // pointers; the parameter reached is counted only where one is
        // left.)
        CVariable* const* at = first;
        if (m_argCounts[m_callDepth] >= count) {
            // (The frame's offset widened before it is scaled: one shift,
            // with no 32-bit product to widen again.)
            const CValue* cell = m_argCells + static_cast<std::ptrdiff_t>(m_callDepth) * kFrameSize;
            do {
                CVariable* parameter = *at;
                if (parameter->value.GetTag() != CValue::kInt)
                    break;
                if (__builtin_expect(cell->GetTag() != CValue::kInt, 0)) {
                    if (cell->GetTag() != CValue::kDouble)
                        break;
                    parameter->value.SetDoubleOverNumber(cell->GetDouble());
                } else {
                    *parameter->value.IntSlot() = cell->GetInt();
                }
                parameter->level = level;
                ++cell;
            } while (++at != end);
        }
        if (at != end)
            ResumeParametersFrom(localScope, static_cast<int32_t>(at - first), count);
    }
    if (level > table.m_maxLevel)
        table.m_maxLevel = level;
    localScope->m_callLevel = level;
    localScope->m_bindStamp = localScope->m_stamp;
    return true;
}

// (At the function block's own level, which is above 0: see InCallFrame.)
inline void CInterpretor::LeaveFunctionBlock(CCallScope* localScope) {
    if (localScope->m_dormantBlock == nullptr) {
        localScope->DropVariablesFromLevel(m_blockLevel);
    } else {
        // The call's locals set aside first (or, where some cannot be, all
        // but the parameters dropped, or every variable where a parameter
        // is missing); the kept parameters' values go whenever they stay.
        if (localScope->m_variables.GetCount() != localScope->m_dormantCount)
            DropLocalsKeepingParameters(localScope, m_blockLevel);
        if (localScope->m_dormantBlock != nullptr) {
            // Numbers (nothing to release) are cleared here; from the first
            // other value on, the rest out of line (as ResumeParameters).
            const int32_t kept = localScope->m_dormantCount;
            // (The kept parameters are the listed ones: a bound the loop
            // is shaped by.)
            if (kept > CFunctionRecord::kListedParameters)
                __builtin_unreachable();
            int32_t i = 0;
            for (; i < kept; ++i) {
                CValue& value = localScope->m_dormant[i]->value;
                if (value.GetTag() != CValue::kInt && value.GetTag() != CValue::kDouble)
                    break;
                value.Clear();
                value.SetOrigin(nullptr);
            }
            if (i < kept)
                ClearKeptParametersFrom(localScope, i);
        }
    }
    // (Its entry of the block stack stays: no entry above the level is
    // read, and the next block entered there writes its own.)
    --m_blockLevel;
}

// The shared epoch taken up inline while it passed its checks at this
// generation (no stamp has changed since): with the same This, or with
// another one where nothing remembered under the epoch depends on This
// and This holds none of the locals' names, as EnterCallContextSlowly
// takes it up (a method called on each object of a list in turn).
inline void CInterpretor::EnterCallContext(CCallScope* localScope, CIBaseClassImpl* thisObject,
                                           CFunctionRecord* function) {
    const uint64_t generation = m_variableGeneration;
    // (Only a function whose parameters are listed gets a shared epoch.)
    if (function->sharedCheckedAt != generation || function->sharedEpoch == 0 ||
        (function->sharedThis != thisObject && !SharedEpochRoams(thisObject, function))) {
        EnterCallContextSlowly(localScope, thisObject, function);
        return;
    }
    localScope->m_epochOf = function;
    m_scope = localScope;
    m_thisObject = thisObject;
    SetSharedEpoch(true);
    m_contextCheckedAt = generation;
    m_contextEpoch = function->sharedEpoch;
    m_bindEpoch = function->sharedEpoch;
}

// The caller's context back at the end of a call: as RestoreContext, but
// without its checks when the context passed them at generation checkedAt
// and no stamp has changed since (the generation is still there).
inline void CInterpretor::PutBackContext(CIBaseObjectVar* scope, CIBaseClassImpl* thisObject, uint64_t epoch,
                                         uint64_t bindEpoch, CVariable* const* sharedSlots, uint64_t checkedAt) {
    const bool shared = sharedSlots != kNoSharedSlots;
    if (checkedAt != m_variableGeneration || checkedAt == 0) {
        RestoreContext(scope, thisObject, epoch, bindEpoch, shared);
        return;
    }
    m_scope = scope;
    m_thisObject = thisObject;
    m_contextEpoch = epoch;
    m_bindEpoch = bindEpoch;
    // (The scope is the one the slots belong to: no need to find them again.)
    m_sharedEpoch = shared;
    m_sharedSlots = sharedSlots;
    m_contextCheckedAt = checkedAt;
}

// (Always inlined: left to the compiler, whether the frame is set up in its
// caller or behind one more call changes with unrelated edits, by about 30
// instructions a call.)
template <class Body>
__attribute__((always_inline)) inline void CInterpretor::InCallFrame(CCallScope* localScope, CIBaseClassImpl* thisObject,
                                      const CFunctionRecord* function, Body&& body) {
    // (The block is a function's: see RunFunctionBody and RunTranslatedBody.)
    const CBlockRecord* block = function->block;
    EnterBlock(block);
    // What the call changes, put back however it ends (a handled error lets
    // the caller go on): the blocks (those a Return left open go with the
    // function's own), the parameters, This's count of running calls (its
    // object may not be deleted under them), the context, the module, the
    // code pointer and the return state of the enclosing loop.
    // (The saved fields in the interpreter's order, m_pc to
    // m_contextCheckedAt.)
    struct Saved {
        const uint8_t* pc;
        CValue* returnTarget;
        CIBaseObjectVar* scope;
        CIBaseClassImpl* thisObject;
        uint64_t epoch;
        uint64_t bindEpoch;
        CVariable* const* sharedSlots;
        // The generation the context passed its checks at: PutBackContext
        // skips them only while the generation is still there (it never runs
        // ahead of the generation, so one that moved on since cannot be met
        // again).
        uint64_t checkedAt;
        int32_t programIndex;
        int32_t functionLevel;
        int32_t returnFlag;
    };
    Saved saved{m_pc,           m_returnTarget,    m_scope,        m_thisObject, m_contextEpoch, m_bindEpoch,
                m_sharedSlots,  m_contextCheckedAt, m_programIndex, m_blockLevel, m_returnFlag};
    // (The saved fields seen as written here: they are put back from them,
    // not from copies kept beside them for the way without an error. Only
    // those: the interpreter's fields read behind this stay where the
    // compiler has them, rather than being read again as after a write to
    // any memory; and the interpreter, the scope and This, apart from them,
    // stay in registers across the body instead of being stored and read
    // back.)
    asm volatile("" : "+m"(saved));
    struct CallFrame {
        CInterpretor* in;
        CCallScope* scope;
        CIBaseClassImpl* thisObject;
        const Saved& saved;
        // (Inlined on the way an error unwinds too: out of line, it would
        // take the frame's address, and the frame would be kept in memory
        // on the usual way as well.)
        __attribute__((always_inline)) ~CallFrame() {
            // (Blocks a Return left open: their variables go with the
            // function's own, their entries stay as LeaveFunctionBlock's.)
            if (in->m_blockLevel > saved.functionLevel)
                in->m_blockLevel = saved.functionLevel;
            if (in->m_blockLevel == saved.functionLevel)
                in->LeaveFunctionBlock(scope);
            if (thisObject != nullptr)
                --thisObject->m_activeCalls;
            in->PutBackContext(saved.scope, saved.thisObject, saved.epoch, saved.bindEpoch, saved.sharedSlots,
                               saved.checkedAt);
            in->m_programIndex = saved.programIndex;
            in->m_pc = saved.pc;
            in->m_returnFlag = saved.returnFlag;
            in->m_returnTarget = saved.returnTarget;
        }
    } frame{this, localScope, thisObject, saved};
    if (thisObject != nullptr)
        ++thisObject->m_activeCalls;
    CFunctionRecord* record = const_cast<CFunctionRecord*>(function);
    if (!ResumeParameters(localScope, record))
        BindParameters(localScope, record);
    EnterCallContext(localScope, thisObject, record);
    m_programIndex = static_cast<int32_t>(block->moduleWord);
    body();
}
