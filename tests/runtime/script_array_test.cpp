#include "runtime/interp/interpretor.h"
#include "runtime/interp/values/script_array.h"
#include "runtime/interp/values/script_object.h"
#include "runtime/interp/values/script_value.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

class ArrayTest : public ::testing::Test {
protected:
    CInterpretor interp;

    // Stores an integer at the indices; "ok" or "E<code>/<detail>".
    std::string Store(CValue& array, std::initializer_list<int32_t> indices, int32_t value) {
        std::vector<int32_t> list(indices);
        CValue v(&interp, value);
        try {
            array.SetArrayItemAt(list.data(), static_cast<int32_t>(list.size()), v);
            return "ok";
        } catch (const CIError& e) {
            return "E" + std::to_string(e.code) + "/" + std::to_string(e.detail);
        }
    }
    // The integer at the indices, or -1 for a cell never stored.
    int32_t Read(CValue& array, std::initializer_list<int32_t> indices) {
        std::vector<int32_t> list(indices);
        CValue* cell = array.GetArrayItem(list.data(), static_cast<int32_t>(list.size()));
        return cell ? cell->GetInt() : -1;
    }
    std::vector<uint32_t> Sizes(const CValue& array) {
        const CScriptArray* a = array.GetArray();
        return std::vector<uint32_t>(a->m_sizes, a->m_sizes + a->m_dimensionCount);
    }
};

using Sz = std::vector<uint32_t>;

// An object of a script class, for cells that hold object references.
class ScriptObject : public CIBaseClassImpl {
public:
    explicit ScriptObject(CInterpretor* i) : CIBaseClassImpl(i, 9, true) {}
};

}  // namespace

TEST_F(ArrayTest, OneDimensionGrowsAndRefusesBadIndices) {
    CValue a(&interp);
    a.MakeArray();
    EXPECT_EQ(Store(a, {5}, 50), "ok");
    EXPECT_EQ(Sizes(a), Sz{6});
    EXPECT_EQ(a.GetArray()->GetCellCount(), 6u);
    EXPECT_EQ(Store(a, {1, 1}, 0), "E66/1");
    EXPECT_EQ(Store(a, {-1}, 0), "E45/1");
    EXPECT_EQ(Store(a, {0x1FFFFFFF}, 0), "E45/1");
    EXPECT_EQ(Store(a, {40}, 400), "ok");
    EXPECT_EQ(Sizes(a), Sz{41});
    EXPECT_EQ(Read(a, {5}), 50);
    EXPECT_EQ(Read(a, {40}), 400);
    EXPECT_EQ(Read(a, {7}), -1);  // never stored

    CValue one(&interp, 1);
    a.SetArrayCell(2, one);
    EXPECT_EQ(Read(a, {2}), 1);
    EXPECT_THROW(a.SetArrayCell(41, one), CIError);
    a.SetArrayItemText(3, "copied");
    EXPECT_STREQ(a.GetArrayItem(std::vector<int32_t>{3}.data(), 1)->GetString(), "copied");
}

TEST_F(ArrayTest, FirstUseChecksTheIndexList) {
    struct Case { std::vector<int32_t> indices; const char* result; };
    const Case cases[] = {
        {{}, "E14/0"},
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "E14/11"},
        {{3, -1}, "E45/2"},
        {{0, 0, 0, 0, 0x1FFFFFFE}, "E45/5"},
        {{0x10000, 0x10000}, "E15/0"},   // 2^32 cells: more than 32 bits
        {{0x8000, 0x8000}, "E15/0"},     // each size fine, the total is not
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 4}, "ok"},
    };
    for (const Case& c : cases) {
        CValue a(&interp);
        a.MakeArray();
        std::string got;
        try {
            a.GetArrayCellIndex(c.indices.data(), static_cast<int32_t>(c.indices.size()));
            got = "ok";
        } catch (const CIError& e) {
            got = "E" + std::to_string(e.code) + "/" + std::to_string(e.detail);
        }
        EXPECT_EQ(got, c.result) << c.indices.size() << " indices";
        if (got != "ok") {
            EXPECT_EQ(a.GetArray()->m_dimensionCount, 0);  // still undimensioned
        }
    }
}

TEST_F(ArrayTest, TwoDimensionsResizeKeepingCells) {
    CValue a(&interp);
    a.MakeArray();
    EXPECT_EQ(Store(a, {1, 1}, 11), "ok");
    EXPECT_EQ(Sizes(a), (Sz{2, 2}));
    EXPECT_EQ(Store(a, {0, 1}, 1), "ok");
    EXPECT_EQ(Store(a, {3, 0}, 30), "ok");
    EXPECT_EQ(Sizes(a), (Sz{4, 2}));
    uint32_t flat = a.GetArrayCellIndex(std::vector<int32_t>{1, 1}.data(), 2);
    EXPECT_EQ(flat, 5u);
    EXPECT_EQ(a.GetArray()->GetCell(5)->GetInt(), 11);
    EXPECT_EQ(Read(a, {0, 1}), 1);
    EXPECT_EQ(Read(a, {3, 0}), 30);

    EXPECT_EQ(Store(a, {1, -1}, 0), "E45/2");
    EXPECT_EQ(Store(a, {-2, 0}, 0), "E45/1");
    EXPECT_EQ(Store(a, {1}, 0), "E66/2");
    EXPECT_EQ(Store(a, {0x10000, 0x10000}, 0), "E15/0");
    EXPECT_EQ(Sizes(a), (Sz{4, 2}));  // a refused growth changes nothing
    EXPECT_EQ(Read(a, {1, 1}), 11);
}

TEST_F(ArrayTest, ThreeAndMoreDimensions) {
    CValue a(&interp);
    a.MakeArray();
    EXPECT_EQ(Store(a, {1, 0, 2}, 102), "ok");
    EXPECT_EQ(Store(a, {0, 3, 0}, 30), "ok");
    EXPECT_EQ(Sizes(a), (Sz{2, 4, 3}));
    EXPECT_EQ(Read(a, {1, 0, 2}), 102);
    EXPECT_EQ(Store(a, {0, 0, -1}, 0), "E45/3");

    CValue b(&interp);
    b.MakeArray();
    EXPECT_EQ(Store(b, {1, 1, 1, 1, 1}, 77), "ok");
    EXPECT_EQ(Store(b, {0, 0, 0, 0, 0}, 1), "ok");  // inside: no resize
    EXPECT_EQ(Sizes(b), (Sz{2, 2, 2, 2, 2}));
    EXPECT_EQ(Store(b, {2, 0, 0, 3, 0}, 5), "ok");
    EXPECT_EQ(Sizes(b), (Sz{3, 2, 2, 4, 2}));
    EXPECT_EQ(Read(b, {1, 1, 1, 1, 1}), 77);
    EXPECT_EQ(Read(b, {0, 0, 0, 0, 0}), 1);
    EXPECT_EQ(Read(b, {2, 0, 0, 3, 0}), 5);
    EXPECT_EQ(Store(b, {0, 0, 0, -5, 0}, 0), "E45/4");
    EXPECT_EQ(Store(b, {0, 0, 0, 0}, 0), "E66/5");
}

// An array grown cell by cell in every order of its dimensions (so that each
// dimension in turn is the one that grows, the slowest one alone too, and
// storage with room beyond the sizes is laid out again) holds each cell at
// the flat index of its own indices, dimension 1 fastest.
TEST_F(ArrayTest, GrowingInAnyOrderKeepsEveryCellInItsPlace) {
    const int32_t sizes[3] = {3, 3, 4};  // 3: a size below the room doubling gives
    const uint32_t cells = 36;
    int32_t order[3] = {0, 1, 2};
    do {
        CValue a(&interp);
        a.MakeArray();
        int32_t at[3];
        for (at[order[2]] = 0; at[order[2]] < sizes[order[2]]; ++at[order[2]])
            for (at[order[1]] = 0; at[order[1]] < sizes[order[1]]; ++at[order[1]])
                for (at[order[0]] = 0; at[order[0]] < sizes[order[0]]; ++at[order[0]])
                    ASSERT_EQ(Store(a, {at[0], at[1], at[2]}, 100 * at[0] + 10 * at[1] + at[2]), "ok");
        ASSERT_EQ(Sizes(a), (Sz{3, 3, 4}));
        CScriptArray* array = a.GetArray();
        ASSERT_EQ(array->GetCellCount(), cells);
        for (uint32_t flat = 0; flat < cells; ++flat) {
            const int32_t expected = 100 * static_cast<int32_t>(flat % 3) + 10 * static_cast<int32_t>(flat / 3 % 3) +
                                     static_cast<int32_t>(flat / 9);
            ASSERT_NE(array->GetCell(flat), nullptr) << "order " << order[0] << order[1] << order[2];
            EXPECT_EQ(array->GetCell(flat)->GetInt(), expected) << "order " << order[0] << order[1] << order[2];
        }
        // Every cell by its flat index, then one more in each dimension: the
        // cells the growth brings read as never stored.
        for (uint32_t flat = 0; flat < cells; ++flat)
            a.SetArrayCell(flat, CValue(&interp, 7));
        EXPECT_THROW(a.SetArrayCell(cells, CValue(&interp, 7)), CIError);
        ASSERT_EQ(Store(a, {3, 3, 4}, 345), "ok");
        ASSERT_EQ(Sizes(a), (Sz{4, 4, 5}));
        for (int32_t i = 0; i < 4; ++i)
            for (int32_t j = 0; j < 4; ++j)
                for (int32_t k = 0; k < 5; ++k) {
                    const int32_t expected = i == 3 && j == 3 && k == 4 ? 345 : i < 3 && j < 3 && k < 4 ? 7 : -1;
                    ASSERT_EQ(Read(a, {i, j, k}), expected) << i << "," << j << "," << k;
                }
        uint32_t stored = 0;
        for (uint32_t flat = 0; flat < array->GetCellCount(); ++flat)
            stored += array->GetCell(flat) != nullptr;
        EXPECT_EQ(stored, cells + 1);
    } while (std::next_permutation(order, order + 3));
}

TEST_F(ArrayTest, ArraysAreSharedAndFreedWithTheirLastHolder) {
    ScriptObject object(&interp);

    CValue* a = new CValue(&interp);
    a->MakeArray();
    uint32_t handle = a->GetArrayHandle();
    EXPECT_EQ(handle, 1u);
    CValue b(&interp);
    b.Assign(*a);
    EXPECT_EQ(a->GetArray()->m_refCount, 2u);
    Store(b, {2}, 20);
    EXPECT_EQ(Read(*a, {2}), 20);  // seen through both

    CValue nested(&interp);
    nested.MakeArray();
    uint32_t nestedHandle = nested.GetArrayHandle();
    CValue ref(&object);
    nested.SetArrayItem(0, ref);
    b.SetArrayItem(0, nested);
    b.SetArrayItem(1, ref);
    EXPECT_EQ(b.GetArray()->m_objectCells, 1);
    nested.Clear();
    EXPECT_EQ(object.m_refCount, 3);

    delete a;
    EXPECT_NE(interp.GetArray(handle), nullptr);
    b.SetInt(0);  // last holder: the array, its nested array and their cells go
    EXPECT_EQ(interp.GetArray(handle), nullptr);
    EXPECT_EQ(interp.GetArray(nestedHandle), nullptr);
    EXPECT_EQ(object.m_refCount, 1);
    EXPECT_EQ(object.m_referrerCount, 1);
}

TEST_F(ArrayTest, ManyCellsKeepTheirPlaceAndAllGoWithTheArray) {
    // Cells filled one by one over many cell blocks, and in a second
    // dimension that moves them: each cell stays where it was made (a
    // variable's origin may point at it) and holds what was stored.
    ScriptObject object(&interp);
    CValue ref(&object);
    CValue* a = new CValue(&interp);
    a->MakeArray();
    uint32_t handle = a->GetArrayHandle();
    const int32_t count = 3000;
    std::vector<CValue*> made;
    for (int32_t i = 0; i < count; ++i) {
        if (i % 3 == 0) {
            a->SetArrayItemText(i, std::to_string(i).c_str());
        } else if (i % 3 == 1) {
            a->SetArrayItem(i, ref);
        } else {
            Store(*a, {i}, i);
        }
        made.push_back(a->GetArray()->GetCell(static_cast<uint32_t>(i)));
    }
    EXPECT_EQ(object.m_refCount, 1 + count / 3);
    for (int32_t i = 0; i < count; ++i) {
        ASSERT_EQ(a->GetArray()->GetCell(static_cast<uint32_t>(i)), made[i]) << i;
        if (i % 3 == 0)
            ASSERT_STREQ(made[i]->GetText(), std::to_string(i).c_str()) << i;
        else if (i % 3 == 1)
            ASSERT_EQ(made[i]->GetObject(), &object) << i;
        else
            ASSERT_EQ(made[i]->GetInt(), i) << i;
    }
    delete a;  // the last holder: every cell released
    EXPECT_EQ(interp.GetArray(handle), nullptr);
    EXPECT_EQ(object.m_refCount, 1);
    EXPECT_EQ(object.m_referrerCount, 1);

    CValue grid(&interp);
    grid.MakeArray();
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 40; ++x)
            EXPECT_EQ(Store(grid, {x, y}, x * 100 + y), "ok");
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 40; ++x)
            ASSERT_EQ(Read(grid, {x, y}), x * 100 + y) << x << "," << y;
}

TEST_F(ArrayTest, LargeArraysGrowCellByCellAndGoWhole) {
    // Filled cell by cell well past the size where cell blocks and the
    // storage are regions of their own: each cell keeps its place and value,
    // and freeing the array releases what cells of every block hold.
    ScriptObject object(&interp);
    CValue ref(&object);
    CValue* a = new CValue(&interp);
    a->MakeArray();
    const uint32_t handle = a->GetArrayHandle();
    const int32_t count = 200000;
    for (int32_t i = 0; i < count; ++i)
        ASSERT_EQ(Store(*a, {i}, i), "ok") << i;
    for (int32_t i = 1; i < count; i += 20000) {
        a->SetArrayItem(i, ref);
        a->SetArrayItemText(i + 1, "text");
    }
    const CValue* first = a->GetArray()->GetCell(0);
    for (int32_t i = 3; i < count; i += 20000)
        ASSERT_EQ(Read(*a, {i + 777}), i + 777) << i;
    EXPECT_EQ(Read(*a, {count - 1}), count - 1);
    EXPECT_EQ(a->GetArray()->GetCell(0), first);
    EXPECT_EQ(object.m_refCount, 1 + count / 20000);
    delete a;
    EXPECT_EQ(interp.GetArray(handle), nullptr);
    EXPECT_EQ(object.m_refCount, 1);
    EXPECT_EQ(object.m_referrerCount, 1);

    // Sparse: only the cells stored exist; the size is refused at once where
    // no memory could hold it, nothing grown.
    CValue sparse(&interp);
    sparse.MakeArray();
    EXPECT_EQ(Store(sparse, {0}, 1), "ok");
    EXPECT_EQ(Store(sparse, {1000000}, 2), "ok");
    EXPECT_EQ(Sizes(sparse), Sz{1000001});
    EXPECT_EQ(Read(sparse, {500000}), -1);
    EXPECT_EQ(Read(sparse, {1000000}), 2);
    EXPECT_EQ(Store(sparse, {1000001}, 3), "ok");  // grows on from there
    EXPECT_EQ(Store(sparse, {0x0FFFFFFF}, 4), "E15/0");
    EXPECT_EQ(Sizes(sparse), Sz{1000002});
    EXPECT_EQ(Read(sparse, {0}), 1);
}

TEST_F(ArrayTest, IntegersStayInWordsUntilACellIsNeeded) {
    // The word rule: any int32 on 64-bit systems, 31 bits on 32-bit ones.
    EXPECT_EQ(CScriptArray::kIntWordBits, sizeof(uintptr_t) >= 8 ? 32 : 31);
    for (int32_t v : {0, 1, -1, (1 << 30) - 1, -(1 << 30), INT32_MAX, INT32_MIN}) {
        EXPECT_TRUE(CScriptArray::FitsIntWord(v, 32)) << v;
        if (CScriptArray::FitsIntWord(v)) {
            const uintptr_t word = CScriptArray::WordOfInt(v);
            EXPECT_TRUE(CScriptArray::IsIntWord(word) && word != 0) << v;
            EXPECT_EQ(CScriptArray::IntOfWord(word), v);
        }
    }
    EXPECT_TRUE(CScriptArray::FitsIntWord((1 << 30) - 1, 31));
    EXPECT_TRUE(CScriptArray::FitsIntWord(-(1 << 30), 31));
    EXPECT_FALSE(CScriptArray::FitsIntWord(1 << 30, 31));
    EXPECT_FALSE(CScriptArray::FitsIntWord(-(1 << 30) - 1, 31));
    EXPECT_FALSE(CScriptArray::FitsIntWord(INT32_MIN, 31));

    // Integers stored take no cell; a cell asked for holds the integer, and
    // keeps its address through later stores and growth (with the rows
    // moved); an object found by a search through the cells leaves the
    // integers as words.
    ScriptObject object(&interp);
    CValue ref(&object);
    CValue grid(&interp);
    grid.MakeArray();
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 3; ++x)
            ASSERT_EQ(Store(grid, {x, y}, x - 10 * y), "ok");
    CScriptArray* array = grid.GetArray();
    for (uint32_t k = 0; k < 9; ++k)
        EXPECT_TRUE(CScriptArray::IsIntWord(array->WordAt(array->StoredIndexOf(k)))) << k;
    EXPECT_EQ(Store(grid, {2, 1}, INT32_MIN), "ok");
    CValue* held = array->GetCell(5);  // [2, 1]
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->GetInt(), INT32_MIN);
    EXPECT_TRUE(array->MadeCell(held));
    EXPECT_EQ(Store(grid, {2, 1}, 7), "ok");
    EXPECT_EQ(held->GetInt(), 7);
    std::vector<int32_t> at{1, 1};
    grid.SetArrayItemAt(at.data(), 2, ref);
    EXPECT_EQ(Store(grid, {6, 4}, 64), "ok");  // rows moved to wider room
    EXPECT_EQ(Sizes(grid), (Sz{7, 5}));
    EXPECT_EQ(Read(grid, {2, 1}), 7);
    EXPECT_EQ(array->GetCell(2 + 7 * 1), held);
    const uint32_t word02 = array->StoredIndexOf(0 + 7 * 2);
    EXPECT_EQ(array->m_objectCells, 1);
    grid.ClearReferencesTo(&object);
    EXPECT_EQ(array->m_objectCells, 0);
    EXPECT_EQ(object.m_refCount, 1);
    EXPECT_TRUE(CScriptArray::IsIntWord(array->WordAt(word02)));
    EXPECT_EQ(CScriptArray::IntOfWord(array->WordAt(word02)), -20);
    EXPECT_EQ(Read(grid, {1, 1}), 0);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 3; ++x)
            if ((x != 1 && x != 2) || y != 1) {
                ASSERT_EQ(Read(grid, {x, y}), x - 10 * y) << x << "," << y;
            }
}

TEST_F(ArrayTest, NonArrays) {
    CValue v(&interp, 5);
    EXPECT_EQ(v.GetArrayCellIndex(std::vector<int32_t>{1}.data(), 1), 0u);
    CValue x(&interp, 1);
    try {
        v.SetArrayItem(0, x);
        FAIL() << "no error";
    } catch (const CIError& e) {
        EXPECT_EQ(e.code, 44);
    }
    // Reading an item turns the value into a new array first.
    EXPECT_EQ(v.GetArrayItem(std::vector<int32_t>{2}.data(), 1), nullptr);
    EXPECT_EQ(v.GetTag(), CValue::kArray);
    EXPECT_EQ(Sizes(v), Sz{3});
    CValue ownerless;
    EXPECT_THROW(ownerless.MakeArray(), CIError);
}
