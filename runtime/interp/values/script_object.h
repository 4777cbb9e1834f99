#pragma once
// CIBaseClassImpl: base of every object a script can hold.
//
// An object knows its interpreter and class, is numbered per class, lives in
// its class's instance list of the interpreter (newest first), and counts the
// script values (tag 3) that reference it. It also remembers their addresses,
// so that destroying the object turns every one of them into integer 0 and no
// reference ever dangles.
#include <cstdint>

#include "runtime/interp/values/script_value.h"

class CInterpretor;
struct CClassRecord;  // the interpreter's record of a script class (class registry)

class CIBaseClassImpl {
public:
    // Stores owner and class id. The class record is the interpreter's
    // record of the class id (see CInterpretor::GetClassRecord), found from
    // the two when needed and not kept. When link is set the object goes to
    // the head of its class's instance list.
    CIBaseClassImpl(CInterpretor* interpretor, uint32_t classId, bool link);
    // Sets every referring value to integer 0 without touching this object.
    virtual ~CIBaseClassImpl();
    CIBaseClassImpl(const CIBaseClassImpl&) = delete;
    CIBaseClassImpl& operator=(const CIBaseClassImpl&) = delete;

    // The seven operations every script class may override.
    virtual void CallMember(int32_t memberId);  // script classes dispatch the member id
    // Leaves the class's instance list; derived classes also free their
    // resources and delete the object. releaseAll = 1 while the interpreter
    // releases everything.
    virtual void Destroy(int32_t releaseAll);
    virtual int32_t OnObjectDeleted(CIBaseClassImpl* object);  // 0; owners of references override
    virtual void ConstructFromArgs();                           // derived classes read arguments first
    virtual uint32_t AssignInstanceNumber();                    // next serial of the class; sets alive
    virtual void MarkDead();
    virtual int32_t IsReferenced();

    // 1 when recorded, 0 when the referrer array could not grow. The value
    // keeps its entry's position, so that letting go finds the entry
    // without a search however many values hold the object.
    // (Each reads the counts and the array's address once: a value's
    // flags, which they write, could be taken for them.)
    int32_t AddReferrer(CValue* value) {
        const int32_t count = m_referrerCount;
        const uint32_t bits = m_referrerRoomBits;
        if (count == kFirstReferrers << bits)
            return AddReferrerGrowing(value);
        RoomOf(bits)[count] = value;
        m_referrerCount = count + 1;
        value->SetReferrerEntry(static_cast<uint32_t>(count));
        return 1;
    }
    // The last entry fills the hole; nothing when the value is absent.
    // (More referrers than the object's own room are in an array: the
    // count in hand says so without the room's bits.) The newest entry
    // goes at once; an older one at the position the value keeps, inline
    // too (a value stored over, as array cells and locals handing objects
    // on are, is seldom the newest referrer of what it held); a search
    // only where that position does not hold the value.
    void RemoveReferrer(CValue* value) {
        const int32_t count = m_referrerCount;
        CValue** const room = count > kFirstReferrers ? m_referrerArray : RoomOf(m_referrerRoomBits);
        if (count != 0 && room[count - 1] == value) {
            m_referrerCount = count - 1;
            return;
        }
        const uint32_t at = value->ReferrerEntry();
        if (at < static_cast<uint32_t>(count) && room[at] == value) {
            CValue* const moved = room[count - 1];
            room[at] = moved;
            m_referrerCount = count - 1;
            moved->SetReferrerEntry(at);
            return;
        }
        RemoveOlderReferrer(value);
    }
    // The reference held by from now lives in to (a value moved).
    void ReplaceReferrer(CValue* from, CValue* to) {
        CValue** referrers = Referrers();
        const int32_t at = EntryOf(referrers, from);
        if (at < 0)
            return;
        referrers[at] = to;
        to->SetReferrerEntry(static_cast<uint32_t>(at));
    }
    // The values holding this object (m_referrerCount of them), in the
    // object itself while they fit there.
    CValue** Referrers() { return RoomOf(m_referrerRoomBits); }
    CValue* const* Referrers() const { return const_cast<CIBaseClassImpl*>(this)->RoomOf(m_referrerRoomBits); }
    // Entries the referrers have room for.
    int32_t ReferrerCapacity() const { return kFirstReferrers << m_referrerRoomBits; }
    // 1 and sets the busy flag when it was clear; 0 when already busy.
    int32_t SetBusyOnce();
    void UnlinkFromClassList();

private:
    // The referrers' room for that m_referrerRoomBits: the object's own or
    // the array whose address lies there. (Both read first, so that the
    // choice is a conditional move, not a branch that objects of either
    // kind would mispredict.)
    CValue** RoomOf(uint32_t bits) {
        CValue** const array = m_referrerArray;
        CValue** const own = m_firstReferrers;
        return bits != 0 ? array : own;
    }
    // The out-of-line ways of the two above: the array grown, an entry
    // other than the newest taken out.
    int32_t AddReferrerGrowing(CValue* value);
    void RemoveOlderReferrer(CValue* value);
    // The position of the value's entry: the one it keeps when that entry
    // still holds it, else found by a search (a position too large to keep);
    // -1 when the value is absent.
    int32_t EntryOf(CValue* const* referrers, const CValue* value) const {
        const uint32_t at = value->ReferrerEntry();
        if (at < static_cast<uint32_t>(m_referrerCount) && referrers[at] == value)
            return static_cast<int32_t>(at);
        return SearchEntryOf(referrers, value);
    }
    int32_t SearchEntryOf(CValue* const* referrers, const CValue* value) const;

    // The first referrers, in the object itself: most objects never have
    // more at a time, and then need no memory of their own for them. An
    // object that had more keeps them in an array of its own, its room
    // kFirstReferrers << m_referrerRoomBits entries, whose address takes
    // the place of the first ones (a script object is allocated for each
    // New: the choice between the two is a conditional move where a
    // pointer of its own would take 8 bytes).
    static constexpr int32_t kFirstReferrers = 2;
    union {
        CValue* m_firstReferrers[kFirstReferrers];
        CValue** m_referrerArray;
    };

public:
    // The pointers first and the counts after them, without a hole; the
    // small fields are packed so that a script object's own fields
    // (CIBaseObjectVar's slot counts) fill the base's last bytes.
    CInterpretor* m_interpretor;
    int32_t m_referrerCount = 0;
    uint32_t m_instanceNumber = 0;
    // Position in the class's instance list, 0 = not listed; kInSlabs for a
    // script object of a slab, which the interpreter finds on its shapes'
    // slabs instead (see CObjectSlab) and counts, with no list node.
    uint32_t m_listPosition = 0;
    static constexpr uint32_t kInSlabs = UINT32_MAX;
    int32_t m_refCount = 0;  // values of tag 3 holding this object
    // Class ids are below CInterpretor::kClassSlotCount, or outside it
    // where no list keeps the object: an id past 16 bits is kept as
    // UINT16_MAX, still outside, never wrapped onto a listed class.
    uint16_t m_classId;
    // Script calls running with this object as This (it may not be deleted
    // under them). Each is a level of the value stack or an argument frame,
    // both of a fixed depth far below the field's range (a static check in
    // script_object_var.cpp).
    uint16_t m_activeCalls = 0;

private:
    // 0 while the referrers are in the object; else their array's room as
    // a power of two (see m_firstReferrers).
    uint8_t m_referrerRoomBits = 0;

public:
    uint8_t m_alive : 1;
    uint8_t m_busy : 1;

protected:
    // A script object's flags (see CIBaseObjectVar), in the bits the base
    // leaves free.
    // A call's scope (CCallScope), which keeps its locals in use by slot:
    // every drop tells it.
    uint8_t m_keepsLocals : 1;
    // A CIScriptObject, whose first members live in its slots.
    uint8_t m_variablesInRoom : 1;
};

inline void CValue::TakeObjectFrom(CValue& source) {
    CIBaseClassImpl* const object = source.m_payload.object;
    if (HoldsContent() || object == nullptr || &source == this) {
        TakeValueFrom(source);
        return;
    }
    if (source.m_owner != nullptr)
        m_owner = source.m_owner;
    else if (m_owner == nullptr)
        m_owner = object->m_interpretor;
    object->ReplaceReferrer(&source, this);
    m_tag = kObject;
    m_payload.object = object;
    source.m_tag = kInt;
    source.m_payload.reference = 0;
}
