// Script functions: calls by name, methods of objects defined by scripts,
// parameter binding, and member access on such objects (their members are
// their variables).
#include "runtime/base/runtime_errors.h"
#include "runtime/interp/interpretor.h"
#include "runtime/interp/eval/interp_call_frame.h"
#include "runtime/interp/translation/interp_chain_entry.h"
#include "runtime/interp/translation/translation_state.h"

#include "runtime/interp/values/script_array.h"

#include <new>
#include <optional>

namespace {

// An argument's cell into its parameter. The cells of a frame are spent
// once the parameters are bound (the callee's own calls fill them again),
// so an owned text or an object passes to the parameter without a share
// taken and given back; the parameter is then the object's only hold from
// the call, and a parameter given another value lets go of it as any
// variable does. Arrays are copied, their cell holding them as before.
void BindArgument(CValue& parameter, CValue& cell) {
    if (cell.GetTag() == CValue::kObject)
        parameter.TakeObjectFrom(cell);
    else if (cell.HoldsOwnedText())
        parameter.TakeTextFrom(cell);
    else
        parameter.Assign(cell);
}

// A kept parameter's value let go at the end of its call, integer 0 left
// as Clear leaves it. An object, what such a parameter mostly holds, goes
// without the general release's choice among kinds.
inline void ReleaseParameter(CValue& value) {
    CIBaseClassImpl* const object = value.GetTag() == CValue::kObject ? value.GetObject() : nullptr;
    if (object == nullptr) {
        value.Clear();
        return;
    }
    object->RemoveReferrer(&value);
    const CInterpretor* const owner = value.GetOwner();
    if ((owner == nullptr || owner->m_releaseAll == 0) && --object->m_refCount == 0 &&
        object->m_interpretor != nullptr)
        object->m_interpretor->NoteUnreferenced(object);
    value.SetIntOverNumber(0);
}

}  // namespace

// A shared epoch that calls with another This took up (the function's
// latest such, see SharedEpochRoams) remembers nothing that depends on This
// but that This lacks the locals' names: This may have changed since the
// epoch (a method called on an object made after its function's epoch)
// while it lacks them, and the epoch is kept across the calls a call makes.
// (This is m_thisObject.)
bool CInterpretor::RoamedEpochTakesThis(const CIBaseObjectVar* scope, uint64_t bindEpoch, bool shared) {
    if (!shared)
        return false;
    CFunctionRecord* function = static_cast<const CCallScope*>(scope)->m_epochOf;
    return function != nullptr && bindEpoch == function->roamedUpTo && ThisLacksLocals(m_thisObject, function);
}

void CInterpretor::RestoreContext(CIBaseObjectVar* scope, CIBaseClassImpl* thisObject, uint64_t epoch,
                                  uint64_t bindEpoch, bool shared) {
    m_scope = scope;
    m_thisObject = thisObject;
    // Stamps and epochs come from one counter: a table changed since the
    // epoch has a later stamp. A shared epoch asks of the local scope only
    // that it still holds the parameters alone.
    const bool scopeKept = shared ? static_cast<CCallScope*>(scope)->m_stamp == static_cast<CCallScope*>(scope)->m_bindStamp
                                  : scope->m_stamp <= epoch;
    if (scopeKept && (ThisStamp() <= epoch || RoamedEpochTakesThis(scope, bindEpoch, shared)) && m_stamp <= epoch &&
        m_droppedReused <= epoch) {
        m_contextEpoch = epoch;
        m_bindEpoch = bindEpoch;
        SetSharedEpoch(shared);
    } else {
        m_contextEpoch = ++m_variableGeneration;
        m_bindEpoch = m_contextEpoch;
        SetSharedEpoch(false);
    }
    m_contextCheckedAt = m_variableGeneration;
}

CCallScope* CInterpretor::NewScope() {
    CCallScope* scope = new CCallScope(this);
    scope->m_alive = 1;
    ++m_scopesMade;
    return scope;
}

// AcquireScopeFor when the top scope of the pool kept another function's
// parameters.
__attribute__((noinline)) CCallScope* CInterpretor::AcquireScopeForOthers(const CFunctionRecord* function) {
    if (CCallScope* scope = TakePooledScopeOf(function))
        return scope;
    if (m_scopesMade < kScopesMadeForFunctions)
        return NewScope();
    return AcquireScope();
}

void CInterpretor::ReleaseScopeSlowly(CCallScope* scope) {
    // Parameters left by the call stay for the next call of its function.
    const bool dormant = scope->m_dormantBlock != nullptr && scope->m_variables.GetCount() == scope->m_dormantCount;
    if (!dormant) {
        scope->m_dormantBlock = nullptr;
        if (scope->m_variables.GetCount() != 0)
            scope->DropVariablesFromLevel(0);
    }
    if (m_scopePoolCount < kScopePoolLimit) {
        m_scopePool[m_scopePoolCount++] = scope;
        return;
    }
    if (scope->m_variables.GetVacantCount() != 0)
        RetireVacantVariables(scope);
    delete scope;
    --m_scopesMade;
}

// What DropVariablesFromLevel does at the end of a call whose body made
// variables of its own, in the same order, but the listed parameters stay in
// the table (their values released in their turn) for the next call of the
// same function, which then binds them again instead of making them anew;
// and the locals with a slot stay in vacant nodes, which the next call's
// first stores of their names take back (see CCallScope::m_localAt).
void CInterpretor::DropLocalsKeepingParameters(CCallScope* scope, int32_t level) {
    ParkLocals(scope, level);
    // (The usual end, the locals all parked, saves no registers for the walk.)
    if (scope->m_variables.GetCount() != scope->m_dormantCount)
        DropUnparkedLocals(scope, level);
}

// The rest of DropLocalsKeepingParameters: the walk for the variables that
// were not parked.
__attribute__((noinline)) void CInterpretor::DropUnparkedLocals(CCallScope* scope, int32_t level) {
    CVariableTable& table = scope->m_variables;
    const int32_t total = table.GetCount();
    int32_t visited = 0;
    int32_t kept = 0;
    // Removing never rehashes: the buckets stay as they are.
    const int buckets = table.GetBucketCount();
    for (int bucket = 0; bucket < buckets && visited != total; ++bucket) {
        uint32_t position = table.GetBucketHead(bucket);
        while (position != 0) {
            const uint32_t at = position;
            CVariable* variable = table.GetNext(position);
            if (variable == nullptr)
                continue;  // vacant
            ++visited;
            if (variable->level < level)
                continue;
            if (IsKeptParameter(scope, variable)) {
                variable->value.Clear();
                variable->value.SetOrigin(nullptr);
                ++kept;
                continue;
            }
            scope->m_stamp = ++m_variableGeneration;
            NoteVariablesChanged(scope);
            scope->ForgetInUse(variable);
            table.RemoveAt(at);
            RecycleVariable(variable);
        }
    }
    if (kept == scope->m_dormantCount && table.GetCount() == kept)
        return;
    // A parameter is missing: none is kept (those left hold nothing now).
    scope->m_dormantBlock = nullptr;
    scope->DropVariablesFromLevel(level);
}

void CInterpretor::ParkLocals(CCallScope* scope, int32_t level) {
    // Newest first: each is then the last of the table's list of block
    // variables, taken off it at once.
    // The scope's stamp and the epochs stay, as at a take-back (see
    // TakeBackParkedLocal): the call ends, and what stays remembered of a
    // local reads it at its slot, which now holds none in use.
    // A slot's entry names its local while that local is in use at the
    // slot's node (see CCallScope::InUseAt), so the entry alone finds what
    // to park, without the node's checks. A local in use whose entry was
    // cleared all the same (by a stale keptAt) is not parked: the walk of
    // DropUnparkedLocals removes it.
    // Numbers at the end of the list are parked here without a call (so
    // that the usual end saves no registers); from the first other local
    // on, the rest go out of line.
    for (int32_t i = scope->m_localCount; i-- > 0;) {
        CVariable* variable = scope->InUseAt(i);
        if (variable == nullptr || variable->level < level)
            continue;
        const uint32_t tag = variable->value.GetTag();
        if (tag != CValue::kInt && tag != CValue::kDouble) {
            ParkLocalsFrom(scope, level, i);
            return;
        }
        // (One at the call's own level is on no list: see m_callLevel.)
        if (variable->level == scope->m_callLevel) {
            scope->m_variables.VacateInUse(scope->m_localAt[i]);
        } else if (!scope->m_variables.ParkListedLast(scope->m_localAt[i])) {
            ParkLocalsFrom(scope, level, i);
            return;
        }
        scope->InUseAt(i) = nullptr;
        // Marked as DropVariableAt marks a block's variable; a number
        // holds nothing to release.
        variable->ReleaseAsDropped();
    }
}

// ParkLocals from slot first down, each local parked whatever it holds.
__attribute__((noinline)) void CInterpretor::ParkLocalsFrom(CCallScope* scope, int32_t level, int32_t first) {
    for (int32_t i = first + 1; i-- > 0;) {
        CVariable* variable = scope->InUseAt(i);
        if (variable == nullptr || variable->level < level)
            continue;
        // (Its keptAt stays: a later drop then clears a null entry, or
        // another's, which sends a read the slow way and nothing more.)
        scope->InUseAt(i) = nullptr;
        // Released and marked as DropVariableAt does it for a block's
        // variable.
        variable->ReleaseAsDropped();
        // (One at the call's own level is on no list: see m_callLevel.)
        if (variable->level == scope->m_callLevel)
            scope->m_variables.VacateInUse(scope->m_localAt[i]);
        else
            scope->m_variables.Park(scope->m_localAt[i]);
    }
}

bool CInterpretor::IsKeptParameter(const CCallScope* scope, const CVariable* variable) {
    for (int32_t i = 0; i < scope->m_dormantCount; ++i) {
        if (scope->m_dormant[i] == variable)
            return true;
    }
    return false;
}

// A name new to table, the running scope, held neither by the table nor by
// This's table.
bool CInterpretor::NewLocalHidesNoLocalNorMember(const CIBaseObjectVar* table, uint32_t nameRef) const {
    if (table != m_scope || table == this || table->m_variables.Find(nameRef) != nullptr)
        return false;
    if (m_thisObject != m_scope && m_thisObject != this && IsScriptObject(m_thisObject) &&
        static_cast<const CIBaseObjectVar*>(m_thisObject)->FindVariable(nameRef) != nullptr)
        return false;
    return true;
}

bool CInterpretor::NewLocalHidesNothing(const CIBaseObjectVar* table, uint32_t nameRef) const {
    // A dropped global made again later would be found by a lookup
    // remembered before it was dropped, past the new variable: its vacant
    // node counts as the name.
    return NewLocalHidesNoLocalNorMember(table, nameRef) && !m_variables.Holds(nameRef);
}

bool CInterpretor::NewLocalHidesGlobalAlone(const CIBaseObjectVar* table, uint32_t nameRef) const {
    return NewLocalHidesNoLocalNorMember(table, nameRef) && m_variables.Holds(nameRef);
}


CVariable* CInterpretor::NewVariable() {
    if (!m_variablePool.empty()) {
        CVariable* variable = m_variablePool.back();
        m_variablePool.pop_back();
        return variable;
    }
    CVariable* variable = new (std::nothrow) CVariable(this);
    if (variable != nullptr)
        variable->value.SetInt(0);
    return variable;
}

void CInterpretor::RecycleVariable(CVariable* variable) {
    variable->value.Clear();
    variable->value.SetOrigin(nullptr);
    if (m_variablePool.size() < kVariablePoolLimit) {
        try {
            m_variablePool.push_back(variable);
            return;
        } catch (const std::bad_alloc&) {
        }
    }
    delete variable;
}

void CInterpretor::RetireVacantVariables(CIBaseObjectVar* table) {
    // Lookups remembered for them (with this bind epoch or any earlier one)
    // are not used again.
    m_droppedReused = ++m_variableGeneration;
    m_bindEpoch = m_droppedReused;
    table->m_variables.RemoveVacant([this](CVariable* variable) {
        variable->dropped = 0;
        RecycleVariable(variable);
    });
}

void CInterpretor::FreePools() {
    while (m_scopePoolCount != 0) {
        delete m_scopePool[--m_scopePoolCount];
        --m_scopesMade;
    }
    for (CVariable* variable : m_variablePool)
        delete variable;
    m_variablePool.clear();
}

// Reads the parameter list of the function's code (runtime error 16 where
// it is not a list of names) and lists the names when they fit.
void CInterpretor::ReadParameterNames(CFunctionRecord* function) {
    m_pc = NextInstr(CodeBase() + function->block->step);
    int32_t count = 0;
    uint32_t names[CFunctionRecord::kListedParameters];
    if (Code() == kOpOpenParen) {
        StepInstr();
        for (;;) {
            if (Code() != kOpName)
                RaiseError(kErrorUnexpectedOperation);
            if (count < CFunctionRecord::kListedParameters)
                names[count] = ReadU32(m_pc + kFieldNameRef);
            ++count;
            StepInstr();
            if (Code() != kOpComma)
                break;
            StepInstr();
        }
    }
    if (count > CFunctionRecord::kListedParameters) {
        function->parameterState = 2;
        return;
    }
    for (int32_t i = 0; i < count; ++i)
        function->parameterNames[i] = names[i];
    function->parameterCount = count;
    function->parameterState = 1;
}

bool CInterpretor::BindParameters(CCallScope* localScope, CFunctionRecord* function) {
    // Parameters by position: omitted ones read as the default value, extra
    // arguments are bound to nothing.
    const int32_t argCount = m_argCounts[m_callDepth];
    CValue* cells = &m_argCells[m_callDepth * kFrameSize];
    if (function->parameterState == 0)
        ReadParameterNames(function);
    localScope->m_callLevel = m_blockLevel;
    if (ResumeParameters(localScope, function))
        return true;
    if (function->parameterState == 1) {
        const int32_t count = function->parameterCount;
        CVariableTable& table = localScope->m_variables;
        localScope->m_dormantBlock = nullptr;
        if (table.GetCount() != 0)
            localScope->DropVariablesFromLevel(0);
        localScope->ForgetLocals(function);
        for (int32_t i = 0; i < count; ++i) {
            CVariable* parameter = localScope->AddVariable(function->parameterNames[i], m_blockLevel);
            localScope->m_dormant[i] = parameter;
            if (i < argCount)
                BindArgument(parameter->value, cells[i]);
            else
                parameter->value.SetDefault();
        }
        localScope->m_dormantCount = count;
        localScope->m_dormantBlock = function->block;
        localScope->m_bindStamp = localScope->m_stamp;
        return false;
    }
    // Too many to list: read from the code every time.
    localScope->m_dormantBlock = nullptr;
    localScope->ForgetLocals(nullptr);
    m_pc = NextInstr(CodeBase() + function->block->step);
    StepInstr();  // the "("
    for (int32_t i = 0;; ++i) {
        CVariable* parameter = localScope->AddVariable(ReadU32(m_pc + kFieldNameRef), m_blockLevel);
        if (i < argCount)
            BindArgument(parameter->value, cells[i]);
        else
            parameter->value.SetDefault();
        StepInstr();
        if (Code() != kOpComma)
            break;
        StepInstr();
    }
    return false;
}

__attribute__((noinline)) void CInterpretor::ResumeParametersFrom(CCallScope* localScope, int32_t first,
                                                                 int32_t count) {
    const int32_t argCount = m_argCounts[m_callDepth];
    CValue* cells = &m_argCells[m_callDepth * kFrameSize];
    for (int32_t i = first; i < count; ++i) {
        CVariable* parameter = localScope->m_dormant[i];
        parameter->level = m_blockLevel;
        if (i < argCount)
            BindArgument(parameter->value, cells[i]);
        else
            parameter->value.SetDefault();
    }
}

__attribute__((noinline)) void CInterpretor::ClearKeptParametersFrom(CCallScope* localScope, int32_t first) {
    for (int32_t i = first; i < localScope->m_dormantCount; ++i) {
        CValue& value = localScope->m_dormant[i]->value;
        ReleaseParameter(value);
        value.SetOrigin(nullptr);
    }
}

void CInterpretor::EnterCallContextSlowly(CCallScope* localScope, CIBaseClassImpl* thisObject,
                                          CFunctionRecord* function) {
    if (function->parameterState != 1) {
        localScope->m_epochOf = nullptr;
        EnterContext(localScope, thisObject);
        return;
    }
    localScope->m_epochOf = function;
    m_scope = localScope;
    m_thisObject = thisObject;
    SetSharedEpoch(true);
    const uint64_t shared = function->sharedEpoch;
    const uint64_t generation = m_variableGeneration;
    // (The parameters were just bound: the scope holds them alone.)
    m_contextCheckedAt = generation;
    if (shared != 0 && function->sharedThis == thisObject) {
        if (function->sharedCheckedAt == generation) {
            m_contextEpoch = shared;
            m_bindEpoch = shared;
            return;
        }
        if (ThisStamp() <= shared && m_stamp <= shared && m_droppedReused <= shared) {
            function->sharedCheckedAt = generation;
            m_contextEpoch = shared;
            m_bindEpoch = shared;
            return;
        }
    }
    // Another This, or This changed: taken up when nothing remembered under
    // the epoch depends on This (the program's table still checked).
    if (shared != 0 && !function->sharedSeesThis && m_stamp <= shared && m_droppedReused <= shared &&
        ThisLacksLocals(thisObject, function)) {
        function->roamedUpTo = shared;
        function->sharedThis = thisObject;
        function->sharedCheckedAt = generation;
        m_contextEpoch = shared;
        m_bindEpoch = shared;
        return;
    }
    function->sharedSeesThis = false;
    m_contextEpoch = ++m_variableGeneration;
    m_bindEpoch = m_contextEpoch;
    m_contextCheckedAt = m_contextEpoch;
    function->sharedEpoch = m_contextEpoch;
    function->sharedThis = thisObject;
    function->sharedCheckedAt = m_contextEpoch;
}

__attribute__((noinline)) bool CInterpretor::SharedEpochRoams(CIBaseClassImpl* thisObject, CFunctionRecord* function) {
    // (No stamp has changed since the epoch passed its checks: what the
    // slow way asks of the stamps holds still.)
    if (function->sharedSeesThis || !ThisLacksLocals(thisObject, function))
        return false;
    function->roamedUpTo = function->sharedEpoch;
    function->sharedThis = thisObject;
    return true;
}

bool CInterpretor::ThisLacksNamedLocals(const CIBaseClassImpl* thisObject, CFunctionRecord* function) const {
    if (thisObject == this || !IsScriptObject(thisObject))
        return true;
    const CIBaseObjectVar* members = static_cast<const CIBaseObjectVar*>(thisObject);
    // An object whose members all lie in slots holds a prefix of its
    // shape's names, which never change: the answer for a shape holds for
    // every object of it with as many members or fewer, and is asked at
    // almost every method call.
    const CIScriptObject* slotted = members->SlotsOnly();
    if (slotted != nullptr && slotted->Shape() != nullptr) {
        const CObjectShape* shape = slotted->Shape();
        if (function->localsShape == shape && function->localsShapeChecked == function->localCount &&
            slotted->SlotsUsed() <= function->localsAbsentUpTo)
            return true;
        // Learnt afresh: the shape may have grown since by names that are
        // no local's.
        uint32_t absentUpTo = shape->Count();
        for (int32_t i = 0; i < function->localCount; ++i) {
            const int32_t slot = shape->SlotOf(function->localNames[i]);
            if (slot >= 0 && static_cast<uint32_t>(slot) < absentUpTo)
                absentUpTo = static_cast<uint32_t>(slot);
        }
        function->localsShape = shape;
        function->localsAbsentUpTo = absentUpTo;
        function->localsShapeChecked = function->localCount;
        return slotted->SlotsUsed() <= absentUpTo;
    }
    for (int32_t i = 0; i < function->localCount; ++i) {
        if (members->FindVariable(function->localNames[i]) != nullptr)
            return false;
    }
    return true;
}

void CInterpretor::RunFunctionBody(CCallScope* localScope, CIBaseClassImpl* thisObject,
                                   const CFunctionRecord* function, CValue* result) {
    if (function->block == nullptr || function->block->kind != kBlockFunction)
        RaiseError(kErrorInvalidReference);
    InCallFrame(localScope, thisObject, function, [&] {
        m_pc = NextInstr(CodeBase() + function->block->start);
        RunStatements(static_cast<uint32_t>(m_pc - CodeBase()), result);
    });
}

void CInterpretor::CallScriptFunction(CCallScope* localScope, CIBaseClassImpl* thisObject,
                                      const CFunctionRecord* record) {
    const uint16_t code = Code();
    StepInstr();
    if (code == kOpCallName || code == kOpMemberCall)
        EvalArgumentsIntoFrame();
    else
        SetArgCount(0);
    // The value goes straight into the slot of the call: the callee's
    // expressions use the slots above it, and its Return writes it last.
    RunFunctionBody(localScope, thisObject, record, Result());
}

void CInterpretor::CallFunctionDirect(CFunctionRecord* function, CIBaseClassImpl* thisObject, CValue* result) {
    if (function == nullptr)
        RaiseError(kErrorInvalidReference);
    LocalScope local(this);
    CValue value(this);
    RunFunctionBody(local.Get(), thisObject, function, &value);
    if (result != nullptr)
        result->Assign(value);
}

// CallScriptFunction and RunFunctionBody for a call by name or a method call
// while statements run by their translations: the same steps, without asking
// at each of them which way they go.
// (Inlined in its callers: the frame's set-up is most of a call.) Its
// callees come from function values, which only a function's block gives
// (see PrepareRun), so the block is not asked for its kind again here.
// No Var is being declared (CallByTranslation sends a call made in a Var's
// expression its own way; the other callers took their arguments ahead,
// which they do only where none is, and the arguments leave it as it was).
__attribute__((always_inline)) inline void CInterpretor::RunTranslatedBody(CCallScope* scope,
                                                                           const CFunctionRecord* function,
                                                                           CIBaseClassImpl* thisObject) {
    CValue* result = Result();
    InCallFrame(scope, thisObject, function, [&] {
        m_returnFlag = 0;
        m_returnTarget = result;
        // Most bodies begin with a chain, found at an earlier call (in this
        // code: then where the body begins was kept with it).
        if (function->bodyChain == nullptr || function->bodyTable.get() != m_translation->statements.get() ||
            function->bodyCode != CodeBase() || m_evalLevel >= function->bodyChainBelow) {
            m_pc = NextInstr(CodeBase() + function->block->start);
            RunBodyStatements(function);
        } else {
            m_pc = function->bodyStart;
            if (!EnterChain(function->bodyChain, function->bodyChainDrops))
                RunRestOfBody();
        }
    });
}

// A function called by a Var's expression declares nothing by it: its body
// runs as any other call's (a Var of its own sets its own name), and the
// Var's name is put back behind it however the call ends.
void CInterpretor::RunBodyInsideVar(const CFunctionRecord* function) {
    struct Resume {
        CInterpretor* in;
        const uint8_t* declared;
        ~Resume() { in->m_varDeclared = declared; }
    } resume{this, m_varDeclared};
    m_varDeclared = nullptr;
    RunBodyStatements(function);
}

// (The scope is taken before the arguments run: the calls in them take
// theirs after it, so that each call finds the parameters its function's
// last call kept.)
void CInterpretor::CallByTranslation(const CFunctionRecord* function, CIBaseClassImpl* thisObject) {
    LocalScope local(this, function);
    StepInstr();
    if (m_varDeclared == nullptr) {
        EvalArgumentsByTranslation();
        RunTranslatedBody(local.Get(), function, thisObject);
        return;
    }
    EvalArgumentsIntoFrame();
    // (The arguments leave the Var's name as they found it.)
    CValue* result = Result();
    InCallFrame(local.Get(), thisObject, function, [&] {
        m_returnFlag = 0;
        m_returnTarget = result;
        m_pc = NextInstr(CodeBase() + function->block->start);
        RunBodyInsideVar(function);
    });
}

void CInterpretor::CallWithArgumentsReady(const CFunctionRecord* function, CIBaseClassImpl* thisObject) {
    LocalScope local(this, function);
    RunTranslatedBody(local.Get(), function, thisObject);
}

void CInterpretor::CallWithNestedArgumentsReady(const CFunctionRecord* function) {
    struct CBeneath {
        CInterpretor* in;
        CCallScope* scope;
        ~CBeneath() { in->ReleaseScopeBeneath(scope); }
    } local{this, AcquireScopeBeneath(function)};
    RunTranslatedBody(local.scope, function, m_thisObject);
}

void CInterpretor::CallMethodWithNestedArgumentsReady(const CFunctionRecord* function, CIBaseClassImpl* thisObject) {
    struct CBeneath {
        CInterpretor* in;
        CCallScope* scope;
        ~CBeneath() { in->ReleaseScopeBeneath(scope); }
    } local{this, AcquireScopeBeneath(function)};
    RunTranslatedBody(local.scope, function, thisObject);
}

__attribute__((noinline)) void CInterpretor::CallWithoutArgumentsAhead(CVariable* found) {
    if (found == nullptr || found->value.GetTag() != CValue::kFunction)
        OpEvalCall();
    else
        CallFunctionByName(found->value.FunctionOf());
}

__attribute__((noinline)) void CInterpretor::CallNestedWithoutArgumentsAhead(CVariable* found) {
    if (found == nullptr || found->value.GetTag() != CValue::kFunction)
        OpEvalCall();
    else if (m_fastPaths)
        CallByTranslation(found->value.FunctionOf(), m_thisObject);
    else
        CallFunctionHere(found->value.FunctionOf(), m_thisObject);
}

// (The object needs no hold while the arguments run, as a method call's
// has: they run no script code. Its frame holds it through the body.)
bool CInterpretor::MethodAhead(CValue* value, const uint8_t* memberCall) {
    return value->GetTag() == CValue::kObject && MethodOfObjectAhead(value->GetObject(), memberCall);
}

bool CInterpretor::MethodOfObjectAhead(CIBaseClassImpl* object, const uint8_t* memberCall) {
    if (!m_fastPaths || m_varDeclared != nullptr || m_callDepth + 1 >= kFrameCount || !IsScriptObject(object))
        return false;
    CIBaseObjectVar* scriptObject = static_cast<CIBaseObjectVar*>(object);
    const CVariable* member = FindMemberAt(scriptObject, memberCall);
    if (member == nullptr || member->value.GetTag() != CValue::kFunction)
        return false;
    m_calleeAhead = member->value.FunctionOf();
    m_thisAhead = scriptObject;
    return true;
}

__attribute__((noinline)) void CInterpretor::CallMethodWithoutArgumentsAhead(CVariable* found, const uint8_t* name) {
    if (found != nullptr) {
        m_pc = NextInstr(name);
        MemberOnValue(&found->value);
    } else {
        m_pc = name;
        EvalOperandAtLevel();
    }
}

void CInterpretor::CallFunctionByName(const CFunctionRecord* function) {
    CallFunctionHere(function, m_thisObject);
}

// By translation whenever the translation runs, else the general way.
void CInterpretor::CallFunctionHere(const CFunctionRecord* function, CIBaseClassImpl* thisObject) {
    if (m_fastPaths) {
        CallByTranslation(function, thisObject);
        return;
    }
    LocalScope local(this);
    CallScriptFunction(local.Get(), thisObject, function);
}

void CInterpretor::OpEvalCall() {
    CVariable* variable = LookUpNameAt(m_pc);
    if (variable == nullptr)
        RaiseError(kErrorFunctionNotFound);
    if (variable->value.GetTag() != CValue::kFunction)
        RaiseError(kErrorInvalidReference);
    CallFunctionByName(variable->value.FunctionOf());
    MemberOnCallResult();
}

bool CInterpretor::RunMethodStatement() {
    // What OpEvalName and AfterValueOperand find for the name, when it leads
    // to a function member of a script object.
    if (m_varDeclared != nullptr || !m_fastPaths)
        return false;
    const uint8_t* name = m_pc;
    CVariable* variable = LookUpNameAt(name);
    if (variable == nullptr || variable->value.GetTag() != CValue::kObject)
        return false;
    CIBaseClassImpl* object = variable->value.GetObject();
    if (object == nullptr || !IsScriptObject(object))
        return false;
    // OpStatementExpression and EvalExpression up to the first operand.
    StatementValueDropped dropped(this);
    const int32_t base = m_evalLevel;
    m_operatorStack[base] = 0;
    PushLevel();
    Result()->SetOrigin(nullptr);
    StepInstr();
    CallScriptObjectMember(static_cast<CIBaseObjectVar*>(object));
    // FinishExpression, which has nothing to do before a statement's end.
    if (IsBinaryOperator(Code()))
        FinishExpression(base);
    else
        m_evalLevel = base;
    return true;
}

// Member access on an object defined by a script, with the member-access
// instruction at the code pointer.
void CInterpretor::CallScriptObjectMember(CIBaseObjectVar* object) {
    const uint8_t* instr = m_pc;
    const uint16_t code = Code();
    CVariable* member = FindMemberAt(object, instr);
    if (code == kOpMemberCall) {
        if (member == nullptr)
            RaiseError(kErrorFunctionNotFound);
        if (member->value.GetTag() != CValue::kFunction)
            RaiseError(kErrorInvalidReference);
        const CFunctionRecord* function = member->value.FunctionOf();
        // The object is the This of the call from here on: while its
        // arguments are evaluated it may be neither deleted nor collected.
        {
            ActiveObject active(object);
            CallFunctionHere(function, object);
        }
        MemberOnCallResult();
        return;
    }
    StepInstr();
    if (code == kOpMember) {
        if (member != nullptr) {
            AfterValueOperand(&member->value);
            return;
        }
        // Only an assignment can follow: it creates the member.
        Place()->holder.SetObject(object, 1);
        Place()->runningThis = nullptr;
        Result()->SetReference(CValue::kMemberRef, reinterpret_cast<uintptr_t>(instr));
        if (Code() != kOpAssign)
            RaiseError(kErrorUnconvertibleValue);
        return;
    }
    // kOpMemberIndex
    int32_t indices[CScriptArray::kMaxDimensions];
    SetPlaceIndices(indices, EvalIndexList(indices));
    // Found again: the indices may have changed the object (the cache's
    // stamp tells).
    member = FindMemberAt(object, instr);
    AfterIndexedValue(member != nullptr ? &member->value : nullptr, instr, CValue::kMemberArrayRef, object);
}
