#include "runtime/interp/interpretor.h"
#include "runtime/interp/values/script_array.h"
#include "runtime/interp/values/script_object.h"
#include "runtime/interp/values/script_value.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {
class TestObject : public CIBaseClassImpl {
public:
    TestObject(CInterpretor* interpretor, uint32_t classId, bool link = true)
        : CIBaseClassImpl(interpretor, classId, link) {}
};

std::vector<uintptr_t> ClassList(const CInterpretor& interp, uint32_t classId) {
    std::vector<uintptr_t> items;
    const CPoolList& list = interp.m_classLists[classId];
    for (uint32_t p = list.GetHeadPosition(); p != 0;)
        items.push_back(list.GetNext(p));
    return items;
}
uintptr_t Addr(const CIBaseClassImpl& o) { return reinterpret_cast<uintptr_t>(&o); }
}  // namespace

TEST(ScriptObject, ReferencesAreCountedAndClearedWhenTheObjectDies) {
    CInterpretor interp;
    auto object = std::make_unique<TestObject>(&interp, 5);
    CValue a(object.get());
    CValue b(&interp);
    b.Assign(a);
    CValue c(&interp);
    c.SetObject(object.get(), 1);
    EXPECT_EQ(a.GetOwner(), &interp);
    EXPECT_EQ(object->m_refCount, 3);
    EXPECT_EQ(object->m_referrerCount, 3);
    EXPECT_TRUE(object->IsReferenced());

    // Dropping one takes it off the list; the last entry fills the hole.
    a.SetInt(1);
    EXPECT_EQ(object->m_refCount, 2);
    ASSERT_EQ(object->m_referrerCount, 2);
    EXPECT_EQ(object->Referrers()[0], &c);
    EXPECT_EQ(object->Referrers()[1], &b);
    c.SetObject(object.get(), 1);  // re-storing the same object counts once
    EXPECT_EQ(object->m_refCount, 2);

    object.reset();
    EXPECT_EQ(b.GetTag(), CValue::kInt);
    EXPECT_EQ(b.GetInt(), 0);
    EXPECT_EQ(c.GetTag(), CValue::kInt);
    EXPECT_EQ(c.GetInt(), 0);
}

TEST(ScriptObject, ReferrerListGrowsBeyondItsFirstBlock) {
    CInterpretor interp;
    auto object = std::make_unique<TestObject>(&interp, 5);
    std::vector<std::unique_ptr<CValue>> values;
    for (int i = 0; i < 40; ++i)
        values.push_back(std::make_unique<CValue>(object.get()));
    EXPECT_GE(object->ReferrerCapacity(), 40);
    for (int i = 0; i < 40; i += 3)
        values[i].reset();
    EXPECT_EQ(object->m_refCount, 26);
    object.reset();
    for (auto& v : values) {
        if (v) {
            EXPECT_EQ(v->GetTag(), CValue::kInt);
        }
    }
}

// A reference moved from one value to another is recorded at its new
// place whether it was the newest referrer or an older one, so that the
// object's death clears the values that hold it and no other.
TEST(ScriptObject, MovedReferencesAreClearedWhereTheyWentTo) {
    CInterpretor interp;
    auto object = std::make_unique<TestObject>(&interp, 5);
    auto older = std::make_unique<CValue>(object.get());
    auto newer = std::make_unique<CValue>(object.get());
    CValue toNewer(&interp), toOlder(&interp), gone(object.get());
    toNewer.TakeValueFrom(*newer);
    toOlder.TakeValueFrom(*older);
    gone.SetInt(7);  // the newest referrer let go
    older.reset();
    newer.reset();  // the moved-from values die; their memory must not be written
    EXPECT_EQ(object->m_refCount, 2);
    ASSERT_EQ(object->m_referrerCount, 2);
    object.reset();
    for (const CValue* value : {&toNewer, &toOlder}) {
        EXPECT_EQ(value->GetTag(), CValue::kInt);
        EXPECT_EQ(value->GetInt(), 0);
    }
    EXPECT_EQ(gone.GetInt(), 7);
}

TEST(ScriptObject, ClearReferencesToSearchesValuesAndArrays) {
    CInterpretor interp;
    TestObject target(&interp, 2), other(&interp, 2);
    CValue direct(&target), keep(&other);
    CValue array(&interp);
    array.MakeArray();
    CValue t(&target), o(&other);
    array.SetArrayItem(0, t);
    array.SetArrayItem(1, o);
    CValue inner(&interp);
    inner.MakeArray();
    inner.SetArrayItem(3, t);
    inner.SetArrayItem(4, array);  // the outer array again: a cycle
    array.SetArrayItem(2, inner);
    array.SetArrayItem(3, array);  // and a direct self-reference
    EXPECT_EQ(target.m_refCount, 4);

    direct.ClearReferencesTo(&target);
    keep.ClearReferencesTo(&target);
    array.ClearReferencesTo(&target);
    EXPECT_EQ(direct.GetTag(), CValue::kInt);
    EXPECT_EQ(keep.GetObject(), &other);
    EXPECT_EQ(array.GetArrayItem(std::vector<int32_t>{0}.data(), 1)->GetTag(), CValue::kInt);
    EXPECT_EQ(array.GetArrayItem(std::vector<int32_t>{1}.data(), 1)->GetObject(), &other);
    EXPECT_EQ(inner.GetArrayItem(std::vector<int32_t>{3}.data(), 1)->GetTag(), CValue::kInt);
    EXPECT_EQ(target.m_refCount, 1);  // only t is left
    EXPECT_EQ(array.GetArray()->m_objectCells, 1);
}

TEST(ScriptObject, ReleaseAllLeavesCountsAlone) {
    CInterpretor interp;
    TestObject object(&interp, 4);
    {
        CValue v(&object);
        interp.m_releaseAll = 1;
    }
    EXPECT_EQ(object.m_refCount, 1);  // not decremented ...
    EXPECT_EQ(object.m_referrerCount, 0);  // ... but unlinked, so nothing dangles
    interp.m_releaseAll = 0;
}

TEST(ScriptObject, InstanceNumbersClassListsAndBusyFlag) {
    CInterpretor interp;
    auto first = std::make_unique<TestObject>(&interp, 7);
    EXPECT_EQ(first->AssignInstanceNumber(), 1u);
    EXPECT_EQ(first->m_alive, 1);
    auto second = std::make_unique<TestObject>(&interp, 7);
    second->ConstructFromArgs();
    EXPECT_EQ(second->m_instanceNumber, 2u);
    TestObject unlisted(&interp, 7, false);
    TestObject otherClass(&interp, 8);
    EXPECT_EQ(ClassList(interp, 7), (std::vector<uintptr_t>{Addr(*second), Addr(*first)}));  // newest first

    first->Destroy(0);
    EXPECT_EQ(first->m_listPosition, 0u);
    EXPECT_EQ(ClassList(interp, 7), (std::vector<uintptr_t>{Addr(*second)}));
    first.reset();
    auto third = std::make_unique<TestObject>(&interp, 7);
    EXPECT_EQ(third->AssignInstanceNumber(), 3u);  // numbers are never reused
    second.reset();  // deleting without Destroy also leaves the list
    EXPECT_EQ(ClassList(interp, 7), (std::vector<uintptr_t>{Addr(*third)}));

    third->MarkDead();
    EXPECT_EQ(third->m_alive, 0);
    EXPECT_EQ(third->SetBusyOnce(), 1);
    EXPECT_EQ(third->SetBusyOnce(), 0);
    third->m_busy = 0;
    EXPECT_EQ(third->SetBusyOnce(), 1);
    EXPECT_EQ(third->OnObjectDeleted(&otherClass), 0);
    EXPECT_FALSE(third->IsReferenced());
}

// An object that once had more referrers than its own room keeps them in
// an array even when they fall back to a few: each value that lets go
// leaves the list, and the object's death clears exactly the values that
// still hold it.
TEST(ScriptObject, ReferrersFallenBackToFewStayInTheirArray) {
    CInterpretor interp;
    auto object = std::make_unique<TestObject>(&interp, 5);
    CValue a(object.get()), b(object.get()), c(object.get());  // the third grows the array
    c.SetInt(1);
    a.SetInt(1);  // an older one: the newest moves into its place
    CValue d(object.get());
    b.SetInt(2);  // older than d, once second in the object's own room
    ASSERT_EQ(object->m_referrerCount, 1);
    EXPECT_EQ(object->Referrers()[0], &d);
    object.reset();
    EXPECT_EQ(d.GetTag(), CValue::kInt);
    EXPECT_EQ(d.GetInt(), 0);
    EXPECT_EQ(b.GetInt(), 2);
}

// The record keeps class ids in 16 bits: an id past them stays outside
// every class list rather than wrapping onto a listed class.
TEST(ScriptObject, ClassIdsPastTheFieldStayOutsideTheLists) {
    CInterpretor interp;
    TestObject wrapped(&interp, 0x10000u + 7);
    TestObject listed(&interp, 7);
    EXPECT_GE(wrapped.m_classId, CInterpretor::kClassSlotCount);
    EXPECT_EQ(wrapped.m_listPosition, 0u);
    EXPECT_EQ(ClassList(interp, 7), (std::vector<uintptr_t>{Addr(listed)}));
    EXPECT_EQ(wrapped.AssignInstanceNumber(), 0u);  // no class counter of its own
}

// Values let go of an object in any order, some of them after their
// reference moved or was stored again: the list keeps exactly the values
// that still hold the object, each once, and the object's death clears
// those and no other.
TEST(ScriptObject, ReferrersLetGoInAnyOrderLeaveTheListExact) {
    CInterpretor interp;
    auto object = std::make_unique<TestObject>(&interp, 5);
    constexpr int kValues = 40;
    std::vector<std::unique_ptr<CValue>> values;
    for (int i = 0; i < kValues; ++i)
        values.push_back(std::make_unique<CValue>(object.get()));
    // Every fifth reference moves to a new value; every seventh value
    // stores the object again.
    for (int i = 0; i < kValues; i += 5) {
        auto moved = std::make_unique<CValue>(&interp);
        moved->TakeValueFrom(*values[i]);
        values[i] = std::move(moved);
    }
    for (int i = 0; i < kValues; i += 7)
        values[i]->SetObject(object.get(), 1);
    auto listed = [&](const CValue* value) {
        int found = 0;
        for (int32_t r = 0; r < object->m_referrerCount; ++r)
            found += object->Referrers()[r] == value;
        return found;
    };
    // Let go in a scattered order (17 is prime to the count), checking the
    // list after each.
    std::vector<bool> holds(kValues, true);
    std::vector<int> given(kValues, 0);
    for (int step = 0, i = 3; step < kValues / 2; ++step, i = (i + 17) % kValues) {
        values[i]->SetInt(step + 1);
        holds[i] = false;
        given[i] = step + 1;
        ASSERT_EQ(object->m_referrerCount, object->m_refCount);
        for (int j = 0; j < kValues; ++j)
            ASSERT_EQ(listed(values[j].get()), holds[j] ? 1 : 0) << "value " << j << " after step " << step;
    }
    object.reset();
    for (int j = 0; j < kValues; ++j) {
        EXPECT_EQ(values[j]->GetTag(), CValue::kInt);
        EXPECT_EQ(values[j]->GetInt(), given[j]) << "value " << j;  // 0: cleared by the object's death
    }
}

// A reference stored over each kind of content a value may hold: the
// object is counted and listed once, and whatever the value held before is
// let go (an object counted down and taken off its list, wherever its
// entry stood; an array counted down).
TEST(ScriptObject, ReferenceStoredWithRoomLetsGoOfWhatWasHeld) {
    enum Old { kNumber, kText, kArray, kNullObject, kSameObject, kOtherNewest, kOtherOlder };
    for (Old old : {kNumber, kText, kArray, kNullObject, kSameObject, kOtherNewest, kOtherOlder}) {
        SCOPED_TRACE(static_cast<int>(old));
        CInterpretor interp;
        auto object = std::make_unique<TestObject>(&interp, 5);
        auto other = std::make_unique<TestObject>(&interp, 5);
        CValue source(object.get());
        CValue keeper(&interp);  // holds the array, or the other object
        CValue target(&interp);
        CValue later(&interp);   // a referrer of the other object newer than target
        switch (old) {
        case kNumber: target.SetInt(7); break;
        case kText: target.SetString("held", 0); break;
        case kArray:
            keeper.MakeArray();
            target.Assign(keeper);
            break;
        case kNullObject: target.SetObject(nullptr, 1); break;
        case kSameObject: target.Assign(source); break;
        case kOtherNewest:
        case kOtherOlder:
            keeper.SetObject(other.get(), 1);
            target.Assign(keeper);
            if (old == kOtherOlder)
                later.Assign(keeper);
            break;
        }
        target.AssignObjectWithRoom(source);

        EXPECT_EQ(target.GetTag(), CValue::kObject);
        EXPECT_EQ(target.GetObject(), object.get());
        EXPECT_EQ(object->m_refCount, 2);
        ASSERT_EQ(object->m_referrerCount, 2);
        EXPECT_TRUE(object->Referrers()[0] == &target || object->Referrers()[1] == &target);
        if (old == kArray) {
            EXPECT_EQ(keeper.GetArray()->m_refCount, 1);
        }
        const int32_t otherHolders = old == kOtherOlder ? 2 : old == kOtherNewest ? 1 : 0;
        EXPECT_EQ(other->m_refCount, otherHolders);
        ASSERT_EQ(other->m_referrerCount, otherHolders);
        for (int32_t r = 0; r < otherHolders; ++r)
            EXPECT_NE(other->Referrers()[r], &target);
        // The object's death clears the target: its entry is exact.
        object.reset();
        EXPECT_EQ(target.GetTag(), CValue::kInt);
        EXPECT_EQ(source.GetTag(), CValue::kInt);
    }
}

// While the interpreter releases everything, a reference stored over
// another leaves the old object's count alone, as a release does, but
// takes the value off its list.
TEST(ScriptObject, ReferenceStoredWhileReleasingAllLeavesTheOldCount) {
    CInterpretor interp;
    TestObject object(&interp, 5);
    TestObject other(&interp, 5);
    CValue source(&object);
    CValue target(&other);
    interp.m_releaseAll = 1;
    target.AssignObjectWithRoom(source);
    interp.m_releaseAll = 0;
    EXPECT_EQ(other.m_refCount, 1);
    EXPECT_EQ(other.m_referrerCount, 0);
    EXPECT_EQ(object.m_refCount, 2);
    EXPECT_EQ(object.m_referrerCount, 2);
}
