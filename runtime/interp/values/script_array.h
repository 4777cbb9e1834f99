#pragma once
// CScriptArray: a script array of 1 to 10 dimensions, owned by the
// interpreter's array list (its position there is the handle) and shared by
// the values that hold the handle (reference count). Dimension 1 varies
// fastest.
//
// The array's words (m_cells), one per cell, each hold one of:
// - 0: nothing stored there yet;
// - a pointer to the cell (low bit 0), a CValue made in the array's cell
//   blocks;
// - an integer itself (low bit 1, the integer in the bits above): most
//   arrays hold integers, and a word takes a fifth of the memory a word and
//   a cell take. Any int32 fits on 64-bit systems; on 32-bit systems the
//   integers of 31 bits do, and the others get a cell.
// A cell is made only when something needs its address (a reference to the
// cell, a value slot with the cell as its origin, anything but an integer
// stored there): GetStoredCell and GetCell make it, holding the word's
// integer. A word never turns from a pointer back into an integer, so every
// cell address handed out stays valid as long as the array lives.
//
// The storage of an array of several dimensions may have room beyond the
// sizes of its dimensions but the last (m_capacity), so that an array grown
// row by row grows in amortised time: a storage index (CellIndex) counts in
// the capacities, a flat index (GetCell) in the sizes, as a script sees the
// cells. Cells outside the sizes are always null. An array of one dimension
// has no room of that kind: its two indices are the same. Cells are
// made in blocks held by the array (one allocation for many cells, as a script
// fills an array cell by cell) and all go when the array is freed.
#include "runtime/base/os_memory.h"
#include "runtime/base/pointer_array.h"
#include "runtime/interp/values/script_value.h"

#include <cstddef>
#include <cstdint>
#include <new>

class CInterpretor;

class CScriptArray {
public:
    static constexpr int32_t kMaxDimensions = 10;
    static constexpr uint32_t kSizeLimit = 0x1FFFFFFF;  // every size stays below (error 45)
    // The most cells an array can have: their words alone would take 1 GB of
    // the 2 GB a 32-bit process has, so more can never be had. A size beyond
    // it is refused with error 15 at once, before anything is allocated.
    static constexpr uint32_t kCellLimit = 0x0FFFFFFF;

    explicit CScriptArray(CInterpretor* owner) : m_owner(owner) {}
    CScriptArray(const CScriptArray&) = delete;
    CScriptArray& operator=(const CScriptArray&) = delete;

    // Storage index of the indices; dimensions the array on first use and
    // grows it to cover them. Raises 14, 15, 45 or 66.
    uint32_t CellIndex(const int32_t* indices, int32_t count);
    // CellIndex with its commonest growth inline: one past the end of an
    // array of one dimension filled cell by cell, while the storage has room.
    uint32_t GrowingCellIndex(const int32_t* indices, int32_t count) {
        if (count == 1 && GrewByOneAtEnd(static_cast<uint32_t>(indices[0])))
            return static_cast<uint32_t>(indices[0]);
        return CellIndex(indices, count);
    }
    // That growth alone: an array of one dimension grown in place by the
    // cell at index, one past its end (a negative index is huge); false,
    // nothing changed, for any other index or array, or no room in place.
    // It raises nothing.
    bool GrewByOneAtEnd(uint32_t index) {
        return m_dimensionCount == 1 && index >= m_sizes[0] && AppendedInPlace(index);
    }
    // The index of an array of one dimension that a number is stored at:
    // within its size, or one past its end where GrewByOneAtEnd grows it.
    // False for any other index or array (nothing changed).
    bool HoldsOrAppends(uint32_t index) {
        return m_dimensionCount == 1 && (index < m_sizes[0] || AppendedInPlace(index));
    }

    // The encoding of the words (see the head of this file).
    static constexpr int kIntWordBits = sizeof(uintptr_t) >= 8 ? 32 : 31;
    static constexpr bool FitsIntWord(int32_t value, int bits = kIntWordBits) {
        return bits >= 32 || (value >= -(int32_t{1} << (bits - 1)) && value < (int32_t{1} << (bits - 1)));
    }
    static bool IsIntWord(uintptr_t word) { return (word & 1) != 0; }
    static int32_t IntOfWord(uintptr_t word) {
        return static_cast<int32_t>(static_cast<intptr_t>(word) >> 1);
    }
    static uintptr_t WordOfInt(int32_t value) {
        return (static_cast<uintptr_t>(static_cast<intptr_t>(value)) << 1) | 1;
    }
    // The integer a word holds, itself or in its cell: false for an empty
    // word or a cell that holds anything else.
    static bool IntInWord(uintptr_t word, int32_t* value) {
        if (IsIntWord(word)) {
            *value = IntOfWord(word);
            return true;
        }
        const CValue* cell = reinterpret_cast<const CValue*>(word);
        if (cell == nullptr || cell->GetTag() != CValue::kInt)
            return false;
        *value = cell->GetInt();
        return true;
    }
    // The word at a storage index (0 beyond the storage).
    uintptr_t WordAt(uint32_t index) const { return m_cells.GetAt(static_cast<int32_t>(index)); }
    // The cell a word points to; null for an empty or integer word.
    static CValue* CellOfWord(uintptr_t word) { return IsIntWord(word) ? nullptr : reinterpret_cast<CValue*>(word); }
    // The cell made at a storage index, without making one: null where
    // nothing is stored or the word holds an integer.
    CValue* MadeCellAt(uint32_t index) const { return CellOfWord(WordAt(index)); }
    // The storage index of indices that lie inside the sizes of an array of
    // count dimensions, as CellIndex finds it without growing anything;
    // kOutside for another count or an index outside its size (negative
    // included), where CellIndex grows the array or raises.
    static constexpr uint32_t kOutside = UINT32_MAX;
    uint32_t StoredIndexWithin(const int32_t* indices, int32_t count) const {
        if (count != m_dimensionCount)
            return kOutside;
        if (count == 1)
            return static_cast<uint32_t>(indices[0]) < m_sizes[0] ? static_cast<uint32_t>(indices[0]) : kOutside;
        if (count == 2) {
            // (The loop below for two, written out: rows of a table.)
            const uint32_t column = static_cast<uint32_t>(indices[0]);
            const uint32_t row = static_cast<uint32_t>(indices[1]);
            return column < m_sizes[0] && row < m_sizes[1] ? row * m_capacity[0] + column : kOutside;
        }
        uint32_t index = 0;
        for (int32_t d = count - 1; d >= 0; --d) {
            const uint32_t at = static_cast<uint32_t>(indices[d]);  // negative = huge
            if (at >= m_sizes[d])
                return kOutside;
            index = index * m_capacity[d] + at;
        }
        return index;
    }
    // Whether index lies within the size of an array of one dimension: then
    // it is its own storage index, as StoredIndexWithin finds it.
    bool HoldsIndexWithin(uint32_t index) const { return m_dimensionCount == 1 && index < m_sizes[0]; }
    // The cell at a storage index, null when none was stored there; an
    // integer word gets its cell now (raises 15 without memory for it).
    CValue* GetStoredCell(uint32_t index) {
        const uintptr_t word = WordAt(index);
        return IsIntWord(word) ? CellForIntWordOrRaise(index) : reinterpret_cast<CValue*>(word);
    }
    // The cell made for the integer word at a storage index, holding its
    // integer; null, nothing changed, without memory.
    CValue* CellForIntWord(uint32_t index);
    uint32_t GetStoredCellCount() const { return m_cells.GetSize(); }
    // Whether value is one of the cells made for this array (stored or not).
    bool MadeCell(const CValue* value) const;
    // The cells in the order of their indices, dimension 1 fastest: flat
    // index 0 .. GetCellCount() - 1 (made as GetStoredCell makes them).
    CValue* GetCell(uint32_t flat) { return GetStoredCell(m_roomBeyondSizes ? StoredIndexOf(flat) : flat); }
    uint32_t GetCellCount() const { return m_cellCount; }
    // Storage index of a flat index; beyond the storage for flat indices
    // beyond the cells.
    uint32_t StoredIndexOf(uint32_t flat) const;

    // A new integer-0 cell, not yet stored in the cells; null without memory.
    // Inline while the newest block has room (an array filled cell by cell).
    CValue* NewCell() {
        CellBlock* block = m_cellBlocks;
        if (block == nullptr || block->used == block->capacity)
            return NewCellInNewBlock();
        return new (block->Cells() + block->used++) CValue(m_owner);
    }

    // For the integer shortcuts of the interpreter, on arrays of one
    // dimension: grows the array to hold index as CellIndex does (raising
    // where it raises), in place when index is one past the end and the
    // storage has room; stores r at index (in its word, or in the cell
    // made there) as an assignment stores it. False, nothing stored, when
    // memory for a cell fails (the assignment raises 15 then).
    void GrowToHold(int32_t index) {
        if (static_cast<uint32_t>(index) == m_sizes[0] && m_cells.GetSize() == m_sizes[0] &&
            static_cast<uint32_t>(index) < kCellLimit && m_cells.GrowByOneInPlace()) {
            m_sizes[0] = m_cellCount = static_cast<uint32_t>(index) + 1;
            return;
        }
        CellIndex(&index, 1);
    }
    // The integer in the cell at index, when the array (of one dimension)
    // has that cell and it holds an integer.
    bool IntAt(int32_t index, int32_t* value) const {
        return static_cast<uint32_t>(index) < m_sizes[0] && IntInWord(WordAt(static_cast<uint32_t>(index)), value);
    }
    bool StoreIntAt(uint32_t index, int32_t r) {
        const uintptr_t word = WordAt(index);
        if (word == 0 || IsIntWord(word))
            return StoreIntWordAt(index, r);
        CValue* cell = reinterpret_cast<CValue*>(word);
        if (cell->GetTag() == CValue::kObject)
            --m_objectCells;
        cell->SetInt(r);
        return true;
    }
    // StoreIntAt where the word holds a number or nothing: false, nothing
    // changed, where a cell there holds anything else (or without memory).
    bool StoreNumberIntAt(uint32_t index, int32_t r) {
        const uintptr_t word = WordAt(index);
        if (word == 0 || IsIntWord(word))
            return StoreIntWordAt(index, r);
        CValue* cell = reinterpret_cast<CValue*>(word);
        if (cell->GetTag() > CValue::kDouble)
            return false;
        cell->SetIntOverNumber(r);
        return true;
    }
    // r over an empty or integer word: the word itself when r fits it,
    // else a new cell (false without memory for it).
    bool StoreIntWordAt(uint32_t index, int32_t r) {
        if (__builtin_expect(FitsIntWord(r), 1)) {
            m_cells.SetAt(static_cast<int32_t>(index), WordOfInt(r));
            return true;
        }
        CValue* cell = NewCellAt(index);
        if (cell == nullptr)
            return false;
        cell->SetIntOverNumber(r);
        return true;
    }
    // A new integer-0 cell stored at a storage index over an empty or
    // integer word; null, nothing changed, without memory.
    CValue* NewCellAt(uint32_t index) {
        CValue* cell = NewCell();
        if (cell != nullptr)
            m_cells.SetAt(static_cast<int32_t>(index), reinterpret_cast<uintptr_t>(cell));
        return cell;
    }
    // Leaves the array list, releases and deletes every cell, deletes the array.
    void Free();

    uint32_t m_handle = 0;  // 0 once removed from the list
    uint32_t m_refCount = 0;
    int32_t m_dimensionCount = 0;  // 0 until the first use
    uint32_t m_sizes[kMaxDimensions] = {};
    // Extent of each dimension in the storage, at least its size; the last
    // dimension's is its size.
    uint32_t m_capacity[kMaxDimensions] = {};
    uint32_t m_cellCount = 0;  // product of the sizes
    bool m_roomBeyondSizes = false;  // some capacity exceeds its size
    CPointerArray m_cells;
    CInterpretor* m_owner;
    int32_t m_objectCells = 0;  // cells holding an object reference
    bool m_searching = false;   // set while ClearReferencesTo walks the cells

private:
    // Room for `capacity` cells after the header; blocks double from 4
    // cells until a block would take a region of the system's (see
    // OsTakeRegion), and from then on each fills one region: a small array
    // wastes little, a large one allocates (and frees) rarely and is backed
    // by large pages.
    struct alignas(alignof(CValue)) CellBlock {
        CellBlock* next;
        uint32_t used;
        uint32_t capacity;
        CValue* Cells() { return reinterpret_cast<CValue*>(this + 1); }
    };
    static constexpr std::size_t BlockBytes(uint32_t capacity) {
        return sizeof(CellBlock) + capacity * sizeof(CValue);
    }
    static constexpr uint32_t kRegionBlockCells =
        static_cast<uint32_t>((kOsRegionAlign - sizeof(CellBlock)) / sizeof(CValue));
    CellBlock* m_cellBlocks = nullptr;  // newest first
    // GrewByOneAtEnd past its test of the array: index one past the end of
    // the storage, which has room for it in place.
    bool AppendedInPlace(uint32_t index) {
        if (index != m_cells.GetSize() || index >= kCellLimit || !m_cells.GrowByOneInPlace())
            return false;
        m_sizes[0] = m_capacity[0] = m_cellCount = index + 1;
        return true;
    }
    CValue* NewCellInNewBlock();
    CValue* CellForIntWordOrRaise(uint32_t index);  // raises 15 without memory

    ~CScriptArray() = default;  // only through Free
    [[noreturn]] void Raise(int32_t code, int32_t detail = 0) const;
    uint64_t CheckedTotal(const uint32_t* sizes, int32_t count) const;  // raises 15 beyond the limit
    void Resize(const uint32_t* newSizes);
    // Moves the cells into storage laid out by the capacities; false, nothing
    // changed, without memory.
    bool Relayout(const uint32_t* capacities, uint64_t total);
    void SetSizes(const uint32_t* sizes);
    uint32_t Flat(const int32_t* indices) const;
};

inline bool CValue::HoldArrayOf(const CValue& source, CScriptArray* array) {
    if (HoldsContent() || &source == this)
        return false;
    ++array->m_refCount;
    if (source.m_owner != nullptr)
        m_owner = source.m_owner;
    m_tag = kArray;
    m_payload.reference = 0;
    m_payload.handle = source.m_payload.handle;
    return true;
}

inline bool CValue::DropArrayHold(CScriptArray* array, bool releasingAll) {
    if (m_tag != kArray || releasingAll || array->m_refCount <= 1)
        return false;
    --array->m_refCount;
    m_flags &= ~(kBorrowed | kGrowable);
    m_tag = kInt;
    m_payload.reference = 0;
    return true;
}
