/*
 * Indexes member records by name and by member id for lookup during compilation. Each CSymbolTable
 * keeps one realloc'd block: the head and tail of each name and id chain, with buckets chosen by
 * the low eight bits of the name hash or the id, followed by an entry array whose index 0 is the
 * sentinel ending every chain. Records are appended at chain tails, so a lookup returns the
 * earliest added match. A list handed to AddOnFirstUse is flushed by the next Add, and every
 * lookup calls AddPending first. CRegistryIndex builds one table per registry entry plus a table
 * of records that have a global code.
 */
#include "runtime/compiler/symbol_table.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Folds only lowercase ASCII letters to uppercase.
unsigned char FoldCase(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - ('a' - 'A')) : c;
}

}  // namespace

CSymbolTable::CSymbolTable(int32_t exactCase) : m_exactCase(exactCase) {}

// Sums the bytes with bit 5 cleared, so names that differ only in letter case share a bucket under
// either matching rule: "ab" and "AB" both give 0x41 + 0x42 = 0x83.
uint32_t CSymbolTable::HashName(const char* name) {
    uint32_t sum = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p != 0; ++p)
        sum += *p & 0xDFu;
    return sum & 0xFFu;
}

bool CSymbolTable::NameMatches(const char* stored, const char* name) const {
    if (m_exactCase != 0)
        return std::strcmp(stored, name) == 0;
    // Only letters fold: "[" and "{" differ in bit 5 as "a" and "A" do, but
    // they are different tokens.
    const unsigned char* a = reinterpret_cast<const unsigned char*>(stored);
    const unsigned char* b = reinterpret_cast<const unsigned char*>(name);
    // If one name ends first, its 0 differs from the other byte after folding, so the result is
    // true only when both end together.
    for (;; ++a, ++b) {
        if (FoldCase(*a) != FoldCase(*b))
            return false;
        if (*a == 0)
            return true;
    }
}

bool CSymbolTable::Reserve(uint32_t count) {
    // Grows the block to hold count entries, index 0 included, starting at 32 and doubling: with
    // 32 entries and a need for 70, it grows to 128. realloc keeps the existing chains and
    // entries, and only the first allocation zeroes the chains, so every bucket starts empty. On
    // failure the old block stays in place.
    if (count <= m_capacity)
        return true;
    uint32_t capacity = m_capacity == 0 ? 32 : m_capacity * 2;
    while (capacity < count)
        capacity *= 2;
    void* block = std::realloc(m_block, kChainBytes + sizeof(Entry) * capacity);
    if (block == nullptr)
        return false;
    if (m_block == nullptr)
        std::memset(block, 0, kChainBytes);
    m_block = static_cast<Chain*>(block);
    m_capacity = capacity;
    return true;
}

bool CSymbolTable::Add(const CMemberRecord* record) {
    if (record == nullptr || record->name == nullptr)
        return false;
    if (m_pending != nullptr && !AddPendingNow())
        return false;
    // Index 0 is the sentinel, so the first record goes to 1.
    const uint32_t at = m_count == 0 ? 1 : m_count;
    if (!Reserve(at + 1))
        return false;
    Entry* entries = Entries();
    // The sentinel is reset on each Add so it never carries a next link.
    entries[0] = Entry{nullptr, 0, 0};
    entries[at] = Entry{record, 0, 0};
    m_count = at + 1;
    auto append = [&](Chain& chain, uint32_t Entry::*next) {
        if (chain.tail != 0)
            entries[chain.tail].*next = at;
        else
            chain.head = at;
        chain.tail = at;
    };
    append(ByName()[HashName(record->name)], &Entry::nextByName);
    append(ById()[record->memberId & 0xFFu], &Entry::nextById);
    return true;
}

bool CSymbolTable::AddPendingNow() {
    const CMemberRecord* first = m_pending;
    uint32_t count = 0;
    for (const CMemberRecord* r = first; r->name != nullptr; ++r)
        ++count;
    // One Reserve for the whole list, so the Adds below need no further growth.
    if (count != 0 && !Reserve((m_count == 0 ? 1 : m_count) + count))
        return false;
    // Cleared before adding, so that Add does not come back here for the same list.
    m_pending = nullptr;
    for (const CMemberRecord* r = first; r->name != nullptr; ++r)
        Add(r);
    return true;
}

const CMemberRecord* CSymbolTable::Find(const char* name) const {
    AddPending();
    if (name == nullptr || m_count == 0)
        return nullptr;
    const Entry* entries = Entries();
    // Walks the name bucket in insertion order, comparing names by the table's case rule.
    for (uint32_t at = ByName()[HashName(name)].head; at != 0; at = entries[at].nextByName) {
        if (NameMatches(entries[at].record->name, name))
            return entries[at].record;
    }
    return nullptr;
}

const CMemberRecord* CSymbolTable::FindWithGlobalCode(const char* name) const {
    AddPending();
    if (name == nullptr || m_count == 0)
        return nullptr;
    const Entry* entries = Entries();
    for (uint32_t at = ByName()[HashName(name)].head; at != 0; at = entries[at].nextByName) {
        const CMemberRecord* record = entries[at].record;
        if (record->globalCode != 0 && NameMatches(record->name, name))
            return record;
    }
    return nullptr;
}

const CMemberRecord* CSymbolTable::FindById(uint32_t memberId) const {
    AddPending();
    if (m_count == 0)
        return nullptr;
    const Entry* entries = Entries();
    // The bucket depends only on the low eight bits, so the full id is compared.
    for (uint32_t at = ById()[memberId & 0xFFu].head; at != 0; at = entries[at].nextById) {
        if (entries[at].record->memberId == memberId)
            return entries[at].record;
    }
    return nullptr;
}

// Frees the block and drops a pending list; the table can then be filled again.
void CSymbolTable::RemoveAll() {
    std::free(m_block);
    m_block = nullptr;
    m_count = m_capacity = 0;
    m_pending = nullptr;
}

bool CRegistryIndex::Build() {
    // Table 0 gets the keyword list of registry entry 0 and the head record of each class; each
    // class table gets its member list after the head, added on first use. m_globals gets every
    // record with a nonzero global code: keywords first, then class heads, then class members, so
    // an earlier record wins a name lookup. On any failure the new tables are freed and m_tables
    // stays empty.
    m_tables.reset();
    m_globals.RemoveAll();
    std::unique_ptr<CSymbolTable[]> tables(new (std::nothrow) CSymbolTable[kRegistryEntryCount]);
    if (!tables)
        return false;
    const CMemberRecord* const* registry = GetClassRegistry();
    for (const CMemberRecord* r = registry[0]; r->name != nullptr; ++r) {
        if (!tables[0].Add(r))
            return false;
    }
    for (int k = kFirstClassId; k <= kLastClassId; ++k) {
        if (!tables[0].Add(registry[k]))
            return false;
        tables[k].AddOnFirstUse(registry[k] + 1);
    }
    auto addGlobal = [this](const CMemberRecord* r) { return r->globalCode == 0 || m_globals.Add(r); };
    bool added = true;
    // After the first failure added stays false, and && skips the remaining Adds.
    for (const CMemberRecord* r = registry[0]; r->name != nullptr; ++r)
        added = added && addGlobal(r);
    for (int k = kFirstClassId; k <= kLastClassId; ++k)
        added = added && addGlobal(registry[k]);
    for (int k = kFirstClassId; k <= kLastClassId; ++k) {
        for (const CMemberRecord* r = registry[k] + 1; r->name != nullptr; ++r)
            added = added && addGlobal(r);
    }
    if (!added) {
        m_globals.RemoveAll();
        return false;
    }
    m_tables = std::move(tables);
    return true;
}

const CSymbolTable* CRegistryIndex::GetTable(int entry) const {
    // Null until a Build has succeeded, and for entries outside the registry.
    if (!m_tables || entry < 0 || entry >= kRegistryEntryCount)
        return nullptr;
    return &m_tables[entry];
}

const CMemberRecord* CRegistryIndex::FindKeyword(const char* name) const {
    const CSymbolTable* table = GetTable(0);
    return table != nullptr ? table->Find(name) : nullptr;
}

const CMemberRecord* CRegistryIndex::FindMember(int classId, const char* name) const {
    // Table 0 holds keywords and class heads, not a class's members.
    if (classId < kFirstClassId)
        return nullptr;
    const CSymbolTable* table = GetTable(classId);
    return table != nullptr ? table->Find(name) : nullptr;
}

const CMemberRecord* CRegistryIndex::FindMemberById(int classId, uint32_t memberId) const {
    if (classId < kFirstClassId)
        return nullptr;
    const CSymbolTable* table = GetTable(classId);
    return table != nullptr ? table->FindById(memberId) : nullptr;
}

const CMemberRecord* CRegistryIndex::FindGlobalMember(const char* name, int* classId) const {
    if (!m_tables)
        return nullptr;
    const CMemberRecord* record = m_globals.Find(name);
    if (record != nullptr && classId != nullptr) {
        // The class whose member list holds the record; entry 0 for a
        // keyword or a class head.
        const CMemberRecord* const* registry = GetClassRegistry();
        *classId = 0;
        // A linear search over every class member list: a record found in class k's list gives k.
        for (int k = kFirstClassId; k <= kLastClassId && *classId == 0; ++k) {
            for (const CMemberRecord* r = registry[k] + 1; r->name != nullptr; ++r) {
                if (r == record) {
                    *classId = k;
                    break;
                }
            }
        }
    }
    return record;
}

const CRegistryIndex& SharedRegistryIndex() {
    // Never destroyed: freeing tens of thousands of small lists at exit
    // would only cost time.
    static CRegistryIndex* index = new CRegistryIndex;
    // Build runs again on every call while IsBuilt reports false.
    if (!index->IsBuilt())
        index->Build();
    return *index;
}
