// The SharedLibrary script class without a library to load (the native
// build loads none; under Wine the names below do not exist), and the two
// argument layouts of CallFunction.
#include "scriptsys/call_arguments.h"
#include "scriptsys/ci_shared_library.h"
#include "scriptsys/ci_shared_library_members.h"
#include "tests/support/script_call_harness.h"

#include <cstring>
#include <vector>

namespace {

std::vector<uint8_t> ByteList(std::initializer_list<uint8_t> b) { return b; }

TEST(CallArguments, TheStackBlockHoldsEachValueInItsWidthFirstLowest) {
    CCallValue i{'I'}, d{'D'}, f{'F'};
    i.i = 3;
    d.d = 2.5;
    f.f = 1.5f;
    // 3 as 4 bytes, then 2.5 as 8 (0x4004000000000000), then 1.5f (0x3FC00000).
    EXPECT_EQ(StackBlockOf({i, d, f}), ByteList({3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0x40, 0, 0, 0xC0, 0x3F}));
    EXPECT_TRUE(StackBlockOf({}).empty());
    EXPECT_EQ(CallKindOf('i'), 'I');
    EXPECT_EQ(CallKindOf('d'), 'D');
    EXPECT_EQ(CallKindOf('X'), 0);
}

TEST(CallArguments, EachValueHasItsOwnSlotOfEightBytes) {
    CCallValue i{'I'}, d{'D'}, f{'F'}, s{'S'};
    i.i = -3;
    d.d = 2.5;
    f.f = 1.5f;
    s.text = "abc";
    const std::vector<uint64_t> slots = RegisterSlotsOf({i, d, f, s, i});
    ASSERT_EQ(slots.size(), 5u);
    EXPECT_EQ(slots[0], 0xFFFFFFFFFFFFFFFDull);
    EXPECT_EQ(slots[1], 0x4004000000000000ull);
    EXPECT_EQ(slots[2], 0x3FC00000ull);
    EXPECT_EQ(slots[3], static_cast<uint64_t>(reinterpret_cast<uintptr_t>(s.text)));
    // Fewer than four values: the register slots are still there.
    EXPECT_EQ(RegisterSlotsOf({i}).size(), 4u);
}

class SharedLibraryClassTest : public ScriptCallTest {
protected:
    CIBaseClassImpl* NewLibrary() { return New(kClassSharedLibrary); }
};

TEST_F(SharedLibraryClassTest, ArgumentFaultsAndMissingLibraries) {
    CIBaseClassImpl* lib = NewLibrary();
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(ErrorOf(lib, kSharedLibraryLoad), 21);
    EXPECT_EQ(ErrorOf(lib, kSharedLibraryLoad, {"a.dll", "b.dll"}), 21);
    EXPECT_EQ(ErrorOf(lib, kSharedLibraryLoad, {2.5}), 14);
    EXPECT_EQ(NewError(kClassSharedLibrary, {"a.dll", 1}), 21);
    EXPECT_EQ(Call(lib, kSharedLibraryLoad, {""})->GetInt(), 0);
    EXPECT_EQ(Call(lib, kSharedLibraryLoad, {"tw-no-such-library.dll"})->GetInt(), 0);
    EXPECT_EQ(Call(lib, kSharedLibraryIsLoaded)->GetInt(), 0);
    // Without a library every call answers 0, whatever its arguments.
    EXPECT_EQ(Call(lib, kSharedLibraryCallFunction, {"f", "ID", 3, 2.5})->GetInt(), 0);
    EXPECT_EQ(Call(lib, kSharedLibraryCallFunction, {7})->GetInt(), 0);
    Call(lib, kSharedLibraryUnload);
    EXPECT_EQ(Call(lib, kSharedLibraryIsLoaded)->GetInt(), 0);
    // No package: a numeric source is not an element, and not a name.
    EXPECT_EQ(ErrorOf(lib, kSharedLibraryLoad, {1}), 14);
}

}  // namespace
