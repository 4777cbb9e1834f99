// CIBaseObjectVar (script objects with variables) and CIRefresh (redraw
// clients).
#include "runtime/base/runtime_errors.h"
#include "runtime/interp/interpretor.h"

#include <new>

// An object of two members takes 144 bytes of its slab on 64-bit builds
// (the allocator's blocks of 8 bytes of header rounded up to 16 took 160)
// and 112 on 32-bit ones: the object's record (its table without nodes
// included) and two slots.
static_assert(sizeof(CIScriptObject) + 2 * sizeof(CVariableHead) <= (sizeof(void*) == 8 ? 144 : 112),
              "a script object of two members stays small");
static_assert(sizeof(CIScriptObject) % 8 == 0 && sizeof(CVariableHead) % 8 == 0,
              "every object's size is a slab's block size");
static_assert(alignof(CIScriptObject) <= 8 && alignof(CVariableHead) <= 8,
              "a slab's blocks, 8-byte multiples apart, align every object");
static_assert(sizeof(CIScriptObject) + CIScriptObject::kRoomMembers * sizeof(CVariableHead) <=
                  CObjectSlab::kMostBlockBytes,
              "a slab holds objects of the most slots");
// A call with This, an event handler's among them, runs a value-stack level
// deeper (at most kValueStackSize) and an argument list an argument frame
// deeper: an object is the This of no more calls at a time than that.
static_assert(CInterpretor::kValueStackSize + CInterpretor::kFrameCount <= UINT16_MAX,
              "an object's count of running calls has room for the deepest run");

CIBaseObjectVar::CIBaseObjectVar(CInterpretor* interpretor, uint32_t classId, bool link)
    : CIBaseClassImpl(interpretor, classId, link) {
    // The interpreter (under construction here) stamps its own table itself.
    if (interpretor != nullptr && static_cast<CIBaseObjectVar*>(interpretor) != this)
        m_stamp = ++interpretor->m_variableGeneration;
    // A script object's empty table holds each name once (kept so by
    // AddVariable).
    if (classId == kScriptObjectClassId)
        NamesHeldOnce();
}

CIScriptObject::CIScriptObject(CInterpretor* interpretor, uint32_t classId,
                               uint32_t members, CObjectShape* shape)
    : CIBaseObjectVar(interpretor, classId, false) {
    // Listed by its slab (see CInterpretor::ForEachObjectInSlabs).
    if (interpretor != nullptr && classId < CInterpretor::kClassSlotCount) {
        m_listPosition = kInSlabs;
        ++interpretor->m_objectsInSlabs;
    }
    m_variablesInRoom = true;
    m_slotRoom = static_cast<uint8_t>(shape != nullptr ? members : 0);
}

static_assert(sizeof(CIScriptObject) >= CObjectSlab::kLeastBlockBytes, "an object without slots is a block a slab marks");

CIScriptObject* CIScriptObject::Make(CInterpretor* interpretor, uint32_t classId, uint32_t members,
                                     CObjectShape* shape, CObjectSlabList* shapeless) {
    members = members == 0 ? 1 : members > kRoomMembers ? kRoomMembers : members;
    if (shape == nullptr)
        members = 0;
    const std::size_t bytes = sizeof(CIScriptObject) + sizeof(CVariableHead) * members;
    void* block = CObjectSlab::Take(shape != nullptr ? shape->SlabsFor(members) : shapeless, shape, bytes);
    if (block == nullptr)
        return nullptr;
    return ::new (block) CIScriptObject(interpretor, classId, members, shape);
}

CVariable* CIScriptObject::TakeNextShapeSlot(uint32_t nameRef) {
    const uint32_t slot = m_slotsUsed;
    if (slot == m_slotRoom)
        return nullptr;
    const CObjectShape* shape = Shape();
    if (slot >= shape->Count() || shape->NameAt(slot) != nameRef)
        return nullptr;
    CVariableHead* head = new (Slots() + slot) CVariableHead(m_interpretor);
    head->value.SetInt(0);
    head->inSlot = 1;
    ++m_slotsUsed;
    return SlotAt(slot);
}

CVariable* CIScriptObject::TakeSlot(uint32_t nameRef) {
    if (m_slotsUsed == m_slotRoom)
        return nullptr;
    if (CVariable* variable = TakeNextShapeSlot(nameRef))
        return variable;
    // A name past the shape's end that it does not hold yet (this object is
    // the first of its constructor to make so many) is appended and taken.
    const uint32_t slot = m_slotsUsed;
    CObjectShape* shape = Shape();
    if (slot < shape->Count() || shape->SlotOf(nameRef) >= 0 || !shape->Append(nameRef)) {
        m_slotRoom = m_slotsUsed;  // no slot from now on
        return nullptr;
    }
    return TakeNextShapeSlot(nameRef);
}

void CIBaseObjectVar::LetGoOfVariable(CVariable* variable) {
    delete variable;
}

CIBaseObjectVar::~CIBaseObjectVar() {
    // No notice to the interpreter: it may be the one being destroyed.
    FreeVariablesLeft();
}

void CIBaseObjectVar::VariablesChanged() {
    if (m_interpretor != nullptr) {
        m_stamp = ++m_interpretor->m_variableGeneration;
        m_interpretor->NoteVariablesChanged(this);
    }
}

bool CIBaseObjectVar::CheckEachNameOnce() {
    if (m_variables.OwnerWord() == (m_stamp | kNameTwice))
        return false;
    // A slot's name is held once among the slots; the table's names must
    // not be among them either.
    bool once = m_variables.HoldsEachKeyOnce(kCheckedNameLimit);
    if (once && m_variablesInRoom && m_variables.GetCount() != 0) {
        const CIScriptObject* object = static_cast<const CIScriptObject*>(this);
        uint32_t slot;
        ForEachVariable([&](uint32_t key, const CVariable* variable) {
            if (once && !object->InSlot(variable) && object->FindSlot(key, &slot) != nullptr)
                once = false;
        });
    }
    if (!once) {
        m_variables.SetOwnerWord(m_stamp | kNameTwice);
        return false;
    }
    NamesHeldOnce();
    return true;
}

void CIBaseObjectVar::ReleaseVariables() {
    VariablesChanged();
    FreeVariables();
    if (m_keepsLocals)
        static_cast<CCallScope*>(this)->ForgetLocals(nullptr);
}

void CIBaseObjectVar::FreeVariables() {
    // The dropped variables of vacant nodes too: whoever frees the table
    // changed the bind epoch first (VariablesChanged, RetireVacantVariables)
    // or ends the interpreter.
    for (int bucket = 0; bucket < m_variables.GetBucketCount(); ++bucket) {
        uint32_t position = m_variables.GetBucketHead(bucket);
        while (position != 0) {
            LetGoOfVariable(m_variables.GetNextHeld(position));
        }
    }
    m_variables.RemoveAll();
    if (m_variablesInRoom)
        static_cast<CIScriptObject*>(this)->FreeSlots();
}

void CIBaseObjectVar::Destroy(int32_t) {
    ReleaseVariables();
    UnlinkFromClassList();
    delete this;
}

int32_t CIBaseObjectVar::OnObjectDeleted(CIBaseClassImpl* object) {
    ForEachVariable([object](uint32_t, CVariable* variable) { variable->value.ClearReferencesTo(object); });
    return 0;
}

CVariable* CIBaseObjectVar::AddVariable(uint32_t nameRef, int32_t level) {
    // The program's own variables come last in every lookup, so a name they
    // do not hold yet hides nothing: every lookup that found a variable
    // still finds the same one, and the remembered ones stay valid (a
    // variable made afresh in each round of a loop does not make every
    // name of the program be looked up again). The same holds for a name
    // new to the running call's scope that no table after it holds. A name
    // that hides another, and any other table, get a new stamp.
    // Under a shared epoch a call's variable is another one in every call
    // that shares it: one that hides nothing keeps the epoch when it gets a
    // slot, under which it is remembered (see CCallScope::m_localAt); with
    // no slot left the epoch is left, as for a name that hides another.
    // A global made while a function runs (a member of This in a function
    // called without an object, an event handler's) counts as hiding: the
    // calls below it may have a local of its name in use, which their own
    // lookups find, while a call that shares their epoch would remember the
    // global under it. Their epochs are left so.
    // The common case first: a constructor's member in the order its
    // class's objects make them, while the object has no table of names.
    // The name is then held nowhere in the object, and the object is
    // neither the program nor the running call's scope, so the member
    // counts as hiding another (unless it is This's and no global holds
    // its name, see NoteMemberAdded); this is what the general way below
    // does for it, without its lookups.
    if (m_variablesInRoom && m_classId == kScriptObjectClassId && !m_variables.HasNodes() &&
        m_interpretor->m_scope != this) {
        if (CVariable* variable = static_cast<CIScriptObject*>(this)->TakeNextShapeSlot(nameRef)) {
            ++m_interpretor->m_namesMade[CInterpretor::NamesMadeSlot(nameRef)];
            m_stamp = ++m_interpretor->m_variableGeneration;
            m_interpretor->NoteMemberAdded(this, nameRef);
            NamesHeldOnce();
            return variable;
        }
    }
    return AddVariableSlowly(nameRef, level);
}

// AddVariable past its common case (apart, so that the common case keeps
// few registers).
CVariable* CIBaseObjectVar::AddVariableSlowly(uint32_t nameRef, int32_t level) {
    const bool global = static_cast<CIBaseObjectVar*>(m_interpretor) == this;
    const bool shared = !global && m_interpretor->m_sharedEpoch;
    const bool hidesAny = global ? m_variables.Find(nameRef) != nullptr || m_interpretor->m_scope != this
                                 : !m_interpretor->NewLocalHidesNothing(this, nameRef) ||
                                       (shared && !static_cast<CCallScope*>(this)->HasSlotFor(nameRef));
    // A local that hides a global and nothing else keeps the shared epoch
    // where its function knows its slot (see HidesGlobalAtKnownSlot); it
    // is never taken for one that comes back hiding nothing (no madeAt).
    const bool hidesGlobalAtSlot = hidesAny && shared && HidesGlobalAtKnownSlot(nameRef);
    const bool hides = hidesAny && !hidesGlobalAtSlot;
    // A script object's member new to it keeps the table's names each held
    // once, known at its new stamp, so that the object's next member is
    // found at the position its like had, without a search for names held
    // twice (see CInterpretor::FindMemberAt).
    const bool heldAlready = m_variablesInRoom && FindVariable(nameRef) != nullptr;
    const bool keepsNamesOnce = !global && m_classId == kScriptObjectClassId && HoldsEachNameOnceKnown() &&
                                !heldAlready && m_variables.Find(nameRef) == nullptr;
    // Counted before anything is made: whatever happens after, no variable
    // remembered with an earlier count is made again without a lookup.
    const uint32_t slot = CInterpretor::NamesMadeSlot(nameRef);
    const uint64_t made = ++m_interpretor->m_namesMade[slot];
    if (global)
        ++m_interpretor->m_globalNamesMade[slot];
    if (!hides) {
        // The variable this table dropped under that name, back in use: a
        // lookup remembered for it finds it again, which is right (the same
        // name, the same table, and nothing it could hide).
        if (CVariable* variable = m_variables.Reoccupy(nameRef, level)) {
            BackInUse(variable, hidesGlobalAtSlot ? 0 : made, global);
            if (shared)
                static_cast<CCallScope*>(this)->KeepLocal(variable, nameRef, m_interpretor->m_globalNamesMade[slot]);
            return variable;
        }
    }
    // A script object's member new to it, in its next slot when it has
    // one for that name.
    // A new variable's level and stamp, and the notice its table takes of it.
    auto settle = [&](CVariable* variable) {
        if (!variable->inSlot) {  // (a slot has neither: see CVariable::Level)
            variable->level = level;
            variable->madeAt = hides || hidesGlobalAtSlot ? 0 : made;
        }
        if (hides)
            VariablesChanged();
        else
            NoteAdded(global);
    };
    if (m_variablesInRoom && !heldAlready) {
        if (CVariable* variable = static_cast<CIScriptObject*>(this)->TakeSlot(nameRef)) {
            settle(variable);
            if (keepsNamesOnce)
                NamesHeldOnce();
            return variable;
        }
    }
    CVariable* variable = m_interpretor->NewVariable();
    if (variable == nullptr)
        m_interpretor->RaiseError(kErrorOutOfMemory);
    settle(variable);
    // A script object's first member past its slots starts a table of a
    // few nodes: most objects add one or two members after their
    // constructor, never the table's usual first pool.
    if (m_variablesInRoom)
        m_variables.StartSized(kFirstMembersPastSlots);
    if (m_variables.Add(variable, nameRef) == 0) {
        // Never found by a lookup: back to the pool at once.
        m_interpretor->RecycleVariable(variable);
        m_interpretor->RaiseError(kErrorOutOfMemory);
    }
    if (shared && !hides)
        static_cast<CCallScope*>(this)->KeepLocal(variable, nameRef, m_interpretor->m_globalNamesMade[slot]);
    if (keepsNamesOnce)
        NamesHeldOnce();
    return variable;
}

bool CIBaseObjectVar::HidesGlobalAtKnownSlot(uint32_t nameRef) {
    // Under a shared epoch every lookup of a name that the function has a
    // slot for, finding a global, is remembered by the slot (see
    // CInterpretor::LookUpNameAndRemember): it reads the call's local there
    // while one is in use, else looks the name up. So a new local that
    // hides a global alone (not one of its scope, not a member of This)
    // changes nothing that the epoch remembers, once the slot was known
    // before the epoch began. The first such local of a name teaches its
    // function the slot and ends the function's shared epoch, under which
    // the global may be remembered as itself; this call leaves the epoch
    // too, as for any local that hides another.
    CInterpretor* in = m_interpretor;
    if (in->m_scope != this || !m_keepsLocals)
        return false;
    CFunctionRecord* function = static_cast<CCallScope*>(this)->m_slotsOf;
    if (function == nullptr || !in->NewLocalHidesGlobalAlone(this, nameRef))
        return false;
    if (function->LocalSlotOf(nameRef) >= 0)
        return in->m_bindEpoch == function->sharedEpoch;
    if (function->localCount < CFunctionRecord::kLocalSlots) {
        function->localNames[function->localCount++] = nameRef;
        function->sharedEpoch = 0;
    }
    return false;
}

void CIBaseObjectVar::DropVariablesFrom(int32_t level) {
    const uint32_t position = m_variables.TakeSoleBlockVariable(level);
    if (position != 0) {
        // The usual block end, one variable that was dropped before and
        // holds nothing to release (a swap's number): DropVariableAt
        // without a call, so that no registers are saved for one, and with
        // no vacant nodes to retire after it.
        CVariable* const variable = m_variables.ItemOfNodeInUse(position);
        if (__builtin_expect(variable->churned && !variable->boundPlain && variable->value.GetTag() <= CValue::kDouble &&
                                 m_variables.GetVacantCount() < kVacantLimit,
                             1)) {
            if (!DropsLocalAtItsSlot(variable)) {
                m_stamp = ++m_interpretor->m_variableGeneration;
                m_interpretor->NoteVariablesDropped(this, variable);
                if (variable->keptAt != 0 && m_keepsLocals)
                    static_cast<CCallScope*>(this)->ForgetInUse(variable);
            }
            variable->value.Clear();
            variable->value.SetOrigin(nullptr);
            variable->dropped = 1;
            m_variables.VacateInUse(position);
            return;
        }
    }
    DropVariablesSlowly(level, position);
}

bool CIBaseObjectVar::DropsLocalAtItsSlot(CVariable* variable) {
    // A local in use at its slot of the running call, under the call's
    // shared epoch: everything remembered reads it by the slot alone (see
    // NoteVariablesDropped), which finds it gone once the slot is cleared.
    // The stamps and epochs stay, as they stay when the local is taken
    // back at its slot (TakeBackParkedLocal): no lookup remembered with
    // them finds another variable, and the scope's m_bindStamp, equal to
    // its stamp or not, stays as true as it was (the table holds less).
    if (variable->keptAt == 0 || !m_keepsLocals)
        return false;
    CCallScope* scope = static_cast<CCallScope*>(this);
    const CInterpretor* in = m_interpretor;
    if (!in->m_sharedEpoch || in->m_scope != scope || scope->InUseAt(variable->keptAt - 1) != variable)
        return false;
    scope->InUseAt(variable->keptAt - 1) = nullptr;
    variable->keptAt = 0;
    return true;
}

bool CIBaseObjectVar::DropsChurnedLocalAtItsSlot(uint32_t position, CVariable* variable) {
    // As DropVariablesFrom drops its usual one, whatever the value holds:
    // a loop's object local (a list's node, a heap's child) at its slot
    // goes without a new stamp, which would send the calls after it the
    // slow way through their context checks. The release of an object
    // only notes it for the next collection.
    if (variable == nullptr || !variable->churned || variable->boundPlain || !DropsLocalAtItsSlot(variable))
        return false;
    variable->value.Clear();
    variable->value.SetOrigin(nullptr);
    variable->dropped = 1;
    m_variables.VacateInUse(position);
    return true;
}

void CIBaseObjectVar::DropVariablesSlowly(int32_t level, uint32_t sole) {
    if (sole != 0) {
        uint32_t position = sole;
        CVariable* const variable = m_variables.GetNext(position);
        if (!DropsChurnedLocalAtItsSlot(sole, variable))
            DropVariableAt(sole, variable);
    } else {
        DropListedOrAll(level);
    }
    // Vacant nodes of names not made again pile up no further than the
    // variables in use (or a few).
    const int32_t vacant = m_variables.GetVacantCount();
    if (vacant > kVacantLimit && vacant > m_variables.GetCount())
        m_interpretor->RetireVacantVariables(this);
}

void CIBaseObjectVar::DropListedOrAll(int32_t level) {
    // Either way the variables go in the order of a walk of the buckets.
    uint32_t listed[16];
    const int count = m_variables.TakeBlockVariables(level, listed, 16);
    // (Only a call's scope keeps locals at slots: the program's blocks
    // test nothing more for each.)
    if (!m_keepsLocals) {
        for (int i = 0; i < count; ++i) {
            uint32_t position = listed[i];
            DropVariableAt(listed[i], m_variables.GetNext(position));
        }
    } else {
        for (int i = 0; i < count; ++i) {
            uint32_t position = listed[i];
            CVariable* const variable = m_variables.GetNext(position);
            if (!DropsChurnedLocalAtItsSlot(listed[i], variable))
                DropVariableAt(listed[i], variable);
        }
    }
    // Stops once every variable in use was seen (a call's few variables lie
    // in a few buckets); dropping never rehashes, so the buckets stay as
    // they are.
    const int32_t total = count < 0 ? m_variables.GetCount() : 0;
    int32_t seen = 0;
    const CVariableTable::BucketWalk walk(m_variables);
    for (int bucket = 0; seen != total && bucket < walk.Count(); ++bucket) {
        uint32_t position = walk.Head(bucket);
        while (position != 0) {
            uint32_t at = position;
            CVariable* variable = m_variables.GetNext(position);
            if (variable == nullptr)
                continue;  // vacant
            ++seen;
            if (variable->level >= level)
                DropVariableAt(at, variable);
        }
    }
    if (m_variables.m_maxLevel >= level)
        m_variables.m_maxLevel = level - 1;
}

void CIBaseObjectVar::DropVariableAt(uint32_t position, CVariable* variable) {
    m_stamp = ++m_interpretor->m_variableGeneration;
    // A variable of level 0, or a block's variable that an operation may
    // remember without the droppable mark, needs a new bind epoch; the
    // others are remembered with the mark (see CVariable::boundPlain).
    if (variable->level > 0 && !variable->boundPlain)
        m_interpretor->NoteVariablesDropped(this, variable);
    else
        m_interpretor->NoteVariablesChanged(this);
    // Its value released; the variable stays with its vacant node, unused
    // until its name is made again in this table (see Reoccupy) or the
    // bind epoch changes (RetireVacantVariables), so a lookup remembered for
    // it cannot find another variable.
    if (variable->keptAt != 0 && m_keepsLocals)
        static_cast<CCallScope*>(this)->ForgetInUse(variable);
    variable->ReleaseAsDropped();
    m_variables.Vacate(position);
}

// ---- CIRefresh ----

CIRefresh::CIRefresh(CInterpretor* interpretor, bool atHead) : m_refreshOwner(interpretor) {
    if (interpretor == nullptr)
        return;
    uintptr_t item = reinterpret_cast<uintptr_t>(this);
    m_redrawPosition = atHead ? interpretor->m_redrawList.AddHead(item) : interpretor->m_redrawList.AddTail(item);
    interpretor->m_refreshRequested = 1;
}

// A client that goes without unregistering must not stay in the list, where
// the next redraw pass would call it.
CIRefresh::~CIRefresh() {
    Unregister();
}

void CIRefresh::Refresh() {
    m_dirty = 0;
}

int32_t CIRefresh::IsDirty() {
    return m_dirty;
}

int32_t CIRefresh::SetDirty() {
    m_dirty = 1;
    if (m_refreshOwner != nullptr)
        m_refreshOwner->m_refreshRequested = 1;
    return 1;
}

int32_t CIRefresh::IsLate() {
    return 0;
}

void CIRefresh::Unregister() {
    if (m_refreshOwner != nullptr && m_redrawPosition != 0)
        m_refreshOwner->m_redrawList.RemoveAt(m_redrawPosition);
    m_redrawPosition = 0;
}
