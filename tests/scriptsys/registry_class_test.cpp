// The Registry script class through its member handlers, on a scratch key
// under the current user's root (the native build's in-memory registry, the
// system's under Wine).
#include "runtime/classes/class_registry.h"
#include "runtime/interp/values/script_array.h"
#include "scriptsys/ci_binary.h"
#include "scriptsys/ci_registry.h"
#include "scriptsys/ci_registry_members.h"
#include "scriptsys/os_registry.h"
#include "scriptsys/registry_values.h"
#include "tests/support/script_call_harness.h"

#include <string>
#include <vector>

namespace {

// The script's constant for the current user's root is the first-root constant plus that root's
// index.
constexpr uint32_t kUser = CIRegistry::kConstRootFirst + kRegRootCurrentUser;
// Access values passed to OpenKey and CreateKey; read-write is the two or'ed together.
constexpr uint32_t kKeyRead = 0xABCD2001u, kKeyWrite = 0xABCD2002u, kKeyReadWrite = kKeyRead | kKeyWrite;
const char* const kScratch = "Software\\TarnwheelTests\\RegistryClass";

class RegistryClassTest : public ScriptCallTest {
protected:
    // Removes whatever an earlier run left, then creates the scratch key with read and write
    // access, so each test starts with an empty key already held by m_reg.
    void SetUp() override {
        ScriptCallTest::SetUp();
        // This deletes the tree directly through the OS layer, not through the class.
        OsRegDeleteTree(OsRegRootKey(kRegRootCurrentUser), kScratch);
        m_reg = static_cast<CIRegistry*>(New(kClassRegistry));
        ASSERT_EQ(Call(m_reg, kRegistryCreateKey, {kUser, kScratch, kKeyReadWrite})->GetInt(), 1);
    }
    // Removes the scratch tree so nothing remains in the current user's root.
    void TearDown() override { OsRegDeleteTree(OsRegRootKey(kRegRootCurrentUser), kScratch); }

    // Copies the texts of a returned array in cell order. A missing cell or a non-text cell
    // becomes an empty string, and a result that is not an array fails the check and gives an
    // empty list.
    static std::vector<std::string> Items(CValue* list) {
        std::vector<std::string> items;
        CScriptArray* array = list->GetArray();
        EXPECT_NE(array, nullptr);
        for (uint32_t i = 0; array && i < array->GetCellCount(); ++i) {
            const CValue* cell = array->GetCell(i);
            // A cell with no text is turned into "", so the list lines up with the cells.
            items.push_back(cell && cell->GetText() ? cell->GetText() : "");
        }
        return items;
    }
    uint32_t TypeOf(const char* name) { return static_cast<uint32_t>(Call(m_reg, kRegistryGetValueType, {name})->GetInt()); }
    // Stores raw bytes of a type in the scratch key, as another program might.
    void StoreRaw(const char* name, uint32_t type, const std::vector<uint8_t>& bytes) {
        // Goes past the Registry class to write exact bytes and types that the class itself would
        // never store.
        OsRegKey key = 0;
        ASSERT_TRUE(OsRegOpenKey(OsRegRootKey(kRegRootCurrentUser), kScratch, kRegAccessWrite, &key));
        EXPECT_TRUE(OsRegSetValue(key, name, type, bytes.data(), static_cast<uint32_t>(bytes.size())));
        OsRegCloseKey(key);
    }

    CIRegistry* m_reg = nullptr;
};

TEST_F(RegistryClassTest, ValuesRoundTripWithTheirTypes) {
    // An integer is stored with the long type.
    EXPECT_EQ(Call(m_reg, kRegistrySetValue, {"n", -5})->GetInt(), 1);
    EXPECT_EQ(Call(m_reg, kRegistrySetValue, {"s", "text"})->GetInt(), 1);
    // The third argument chooses the type, here an expandable string.
    EXPECT_EQ(Call(m_reg, kRegistrySetValue, {"e", "%PATH%", CIRegistry::kConstTypeStringExpand})->GetInt(), 1);
    // An omitted name writes the key's unnamed value, which GetValue with no argument reads back.
    EXPECT_EQ(Call(m_reg, kRegistrySetValue, {CallArg::Omitted(), "unnamed"})->GetInt(), 1);
    EXPECT_EQ(Call(m_reg, kRegistryGetValue, {"n"})->GetInt(), -5);
    EXPECT_EQ(Text(Call(m_reg, kRegistryGetValue, {"s"})), "text");
    EXPECT_EQ(Text(Call(m_reg, kRegistryGetValue, {"e"})), "%PATH%");
    EXPECT_EQ(Text(Call(m_reg, kRegistryGetValue)), "unnamed");
    EXPECT_EQ(TypeOf("n"), CIRegistry::kConstTypeLong);
    EXPECT_EQ(TypeOf("s"), CIRegistry::kConstTypeString);
    EXPECT_EQ(TypeOf("e"), CIRegistry::kConstTypeStringExpand);
    // A missing value reports the unsupported type instead of raising.
    EXPECT_EQ(TypeOf("missing"), CIRegistry::kConstTypeUnsupported);
    // A typeless string keeps an expandable value expandable.
    Call(m_reg, kRegistrySetValue, {"e", "%TEMP%"});
    // The value stays expandable rather than turning into a plain string.
    EXPECT_EQ(TypeOf("e"), CIRegistry::kConstTypeStringExpand);

    CValue list(&m_interp);
    list.MakeArray();
    list.SetArrayItemText(0, "one");
    list.SetArrayItemText(1, "two");
    // An array of texts is stored as a string list and read back as an array in the same order.
    EXPECT_EQ(Call(m_reg, kRegistrySetValue, {"m", &list})->GetInt(), 1);
    EXPECT_EQ(TypeOf("m"), CIRegistry::kConstTypeStringArray);
    EXPECT_EQ(Items(Call(m_reg, kRegistryGetValue, {"m"})), (std::vector<std::string>{"one", "two"}));

    // The NUL in the middle survives because the binary object carries its size.
    auto* bytes = CIBinary::MakeWithCopy(&m_interp, "\x01\x00\xFF", 3);
    EXPECT_EQ(Call(m_reg, kRegistrySetValue, {"b", bytes, CIRegistry::kConstTypeBinary})->GetInt(), 1);
    CValue* got = Call(m_reg, kRegistryGetValue, {"b"});
    ASSERT_TRUE(got->IsObjectOfClass(kClassBinary));
    const auto* back = static_cast<const CIBinary*>(got->GetObject());
    EXPECT_EQ(std::vector<uint8_t>(back->Data(), back->Data() + back->Size()), (std::vector<uint8_t>{1, 0, 0xFF}));

    // A missing value stores no result: the cell stays as the call found it.
    m_interp.Result()->SetInt(77);
    SetArgs({"missing"});
    m_reg->CallMember(kRegistryGetValue);
    // The 77 set before the call is still in the result cell.
    EXPECT_EQ(m_interp.Result()->GetInt(), 77);

    Call(m_reg, kRegistryDeleteValue, {"n"});
    Call(m_reg, kRegistryDeleteValue, {"n"});  // silent when missing
    EXPECT_EQ(TypeOf("n"), CIRegistry::kConstTypeUnsupported);
}

TEST_F(RegistryClassTest, KeysRememberRootAndNameAndListTheirContents) {
    // Creating a key in SetUp let values go into it, but it reports an unknown root and an empty
    // name; only OpenKey below records them.
    EXPECT_EQ(static_cast<uint32_t>(Call(m_reg, kRegistryGetCurrentKeyRoot)->GetInt()), CIRegistry::kConstRootUnknown);
    EXPECT_EQ(Text(Call(m_reg, kRegistryGetCurrentKeyName)), "");
    Call(m_reg, kRegistrySetValue, {"v1", 1});
    Call(m_reg, kRegistrySetValue, {"v2", "2"});
    const std::string deep = std::string(kScratch) + "\\a\\b\\c";
    EXPECT_EQ(Call(m_reg, kRegistryCreateKey, {kUser, deep.c_str(), kKeyReadWrite})->GetInt(), 1);
    // The key z is created with write access only. Neither creation affects which key later reads
    // use, since OpenKey reopens the scratch key next.
    EXPECT_EQ(Call(m_reg, kRegistryCreateKey, {kUser, (std::string(kScratch) + "\\z").c_str(), kKeyWrite})->GetInt(), 1);

    // Opening for read records the root and name that the next two calls return.
    EXPECT_EQ(Call(m_reg, kRegistryOpenKey, {kUser, kScratch, kKeyRead})->GetInt(), 1);
    EXPECT_EQ(static_cast<uint32_t>(Call(m_reg, kRegistryGetCurrentKeyRoot)->GetInt()), kUser);
    EXPECT_EQ(Text(Call(m_reg, kRegistryGetCurrentKeyName)), kScratch);
    // Only direct children are listed: "a", not "a\\b\\c".
    EXPECT_EQ(Items(Call(m_reg, kRegistryGetSubKeyList)), (std::vector<std::string>{"a", "z"}));
    EXPECT_EQ(Items(Call(m_reg, kRegistryGetValueList)), (std::vector<std::string>{"v1", "v2"}));

    // The three-level tree goes at once.
    EXPECT_EQ(Call(m_reg, kRegistryDeleteKey, {kUser, (std::string(kScratch) + "\\a").c_str()})->GetInt(), 1);
    EXPECT_EQ(Items(Call(m_reg, kRegistryGetSubKeyList)), (std::vector<std::string>{"z"}));
    // The deep key went with its parent, and deleting the parent again answers 0 instead of
    // raising.
    EXPECT_EQ(Call(m_reg, kRegistryOpenKey, {kUser, deep.c_str(), kKeyRead})->GetInt(), 0);
    EXPECT_EQ(Call(m_reg, kRegistryDeleteKey, {kUser, (std::string(kScratch) + "\\a").c_str()})->GetInt(), 0);
    Call(m_reg, kRegistryCloseKey);
    // After CloseKey the Registry holds no key, and asking for its name raises 100.
    EXPECT_EQ(ErrorOf(m_reg, kRegistryGetCurrentKeyName), 100);
}

TEST_F(RegistryClassTest, BadArgumentsRaiseTheirErrors) {
    CValue numbers(&m_interp);
    numbers.MakeArray();
    numbers.SetArrayItemText(0, "x");
    numbers.SetArrayItem(1, CValue(&m_interp, 5));
    struct Case { int member; std::initializer_list<CallArg> args; int32_t error; };
    // Each case gives a member, its arguments and the error it must raise. Access 5 raises 99, a
    // value whose type does not match its data raises 101, and every other malformed root, name,
    // access, value or argument count raises 14.
    const Case cases[] = {
        {kRegistryOpenKey, {CIRegistry::kConstRootUnknown, kScratch, kKeyRead}, 14},
        {kRegistryOpenKey, {5, kScratch, kKeyRead}, 14},
        {kRegistryOpenKey, {CallArg::Omitted(), kScratch, kKeyRead}, 14},
        {kRegistryOpenKey, {kUser, 7, kKeyRead}, 14},
        {kRegistryOpenKey, {kUser, kScratch, 5}, 99},
        {kRegistryOpenKey, {kUser, kScratch, "read"}, 14},
        {kRegistryCreateKey, {kUser, kScratch}, 14},
        {kRegistryDeleteKey, {0xABCD0FFFu, kScratch}, 14},
        {kRegistrySetValue, {"v", 5, CIRegistry::kConstTypeString}, 101},
        {kRegistrySetValue, {"v", "5", CIRegistry::kConstTypeLong}, 101},
        {kRegistrySetValue, {"v", &numbers}, 14},
        {kRegistrySetValue, {"v", 1.5}, 14},
        {kRegistrySetValue, {"v"}, 14},
        {kRegistrySetValue, {3, 1}, 14},
        {kRegistryDeleteValue, {}, 14},
    };
    // Calls the member directly and catches CIError for its code; -1 stays when nothing is thrown.
    for (const Case& c : cases) {
        SetArgs(c.args);
        int32_t error = -1;
        try {
            m_reg->CallMember(c.member);
        } catch (const CIError& e) {
            error = e.code;
        }
        EXPECT_EQ(error, c.error) << "member " << c.member;
    }
    // No failed SetValue left a value behind.
    EXPECT_EQ(TypeOf("v"), CIRegistry::kConstTypeUnsupported);  // nothing was stored

    // A fresh Registry that never opened a key raises 100 from every member that needs one,
    // whatever its arguments.
    auto* keyless = static_cast<CIRegistry*>(New(kClassRegistry));
    for (int member : {kRegistryGetCurrentKeyRoot, kRegistryGetSubKeyList, kRegistryGetValueList,
                       kRegistryGetCurrentKeyName, kRegistrySetValue, kRegistryGetValue, kRegistryDeleteValue,
                       kRegistryGetValueType})
        EXPECT_EQ(ErrorOf(keyless, member, {"v", 1}), 100) << member;
}

TEST_F(RegistryClassTest, ValuesWrittenByOthersReadWithinTheirBytes) {
    // These values have no final NUL, so reading must stop at their byte count.
    StoreRaw("cut", kRegSz, {'a', 'b', 'c'});                      // no final NUL
    StoreRaw("cutlist", kRegMultiSz, {'a', 0, 'b', 'c'});           // neither final NUL
    StoreRaw("short", kRegDword, {7, 1});                            // two bytes of a number
    StoreRaw("big", kRegDwordBigEndian, {0, 0, 0, 1});
    EXPECT_EQ(Text(Call(m_reg, kRegistryGetValue, {"cut"})), "abc");
    EXPECT_EQ(Items(Call(m_reg, kRegistryGetValue, {"cutlist"})), (std::vector<std::string>{"a", "bc"}));
    // The two bytes 7 and 1 are read low byte first: 7 + 1*256 = 0x107.
    EXPECT_EQ(Call(m_reg, kRegistryGetValue, {"short"})->GetInt(), 0x107);
    // A big-endian number is not a supported type: reading it raises 102, and its type reports as
    // unsupported.
    EXPECT_EQ(ErrorOf(m_reg, kRegistryGetValue, {"big"}), 102);
    EXPECT_EQ(TypeOf("big"), CIRegistry::kConstTypeUnsupported);
}

TEST(RegistryValues, DecodeWithinTheBytesAndEncodeWithTheirNuls) {
    // No bytes give empty text, and text ends at the first NUL even if bytes follow.
    EXPECT_EQ(RegistryText({}), "");
    EXPECT_EQ(RegistryText({'a', 0, 'b'}), "a");
    // The list ends at its first empty string, so "b" after the double NUL is never reached.
    EXPECT_EQ(RegistryTextList({'a', 0, 0, 'b', 0, 0}), (std::vector<std::string>{"a"}));
    // A lone NUL is an empty list.
    EXPECT_EQ(RegistryTextList({0}), std::vector<std::string>{});
    // Four bytes are read low byte first and a fifth is ignored: 78 56 34 12 gives 0x12345678.
    EXPECT_EQ(RegistryNumber({0x78, 0x56, 0x34, 0x12, 0x99}), 0x12345678);
    // Each string gets its NUL, and one more NUL closes the list.
    EXPECT_EQ(RegistryTextListBytes({"a", "bc"}), (std::vector<uint8_t>{'a', 0, 'b', 'c', 0, 0}));
    EXPECT_EQ(RegistryTextBytes("hi"), (std::vector<uint8_t>{'h', 'i', 0}));
    // -2 is written as its four two's-complement bytes, low byte first.
    EXPECT_EQ(RegistryNumberBytes(-2), (std::vector<uint8_t>{0xFE, 0xFF, 0xFF, 0xFF}));
}

}  // namespace
