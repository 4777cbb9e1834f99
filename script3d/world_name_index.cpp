#include "script3d/world_name_index.h"

#include "engine3d/object.h"
#include "engine3d/world.h"

#include <cstring>

namespace {

constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHighBits = 0x8080808080808080ull;

// Eight bytes with ASCII 'A' to 'Z' made lower case; every other byte,
// those of 128 and above included, kept (as tolower in the C locale).
inline uint64_t FoldWord(uint64_t x) {
    const uint64_t low7 = x & ~kHighBits;
    const uint64_t atLeastA = low7 + kOnes * (0x80 - 'A');
    const uint64_t aboveZ = low7 + kOnes * (0x7F - 'Z');
    const uint64_t upper = atLeastA & ~aboveZ & ~x & kHighBits;
    return x | (upper >> 2);
}

inline uint64_t Word(const char* p) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

inline uint64_t Half(const char* p) {
    uint32_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// The bytes after the whole words: the last eight (overlapping the words
// before) when the text has eight or more, else every byte of it in one word
// (its two halves overlapping, or its first, middle and last byte). Equal
// texts of equal length give equal tails, and equal tails of words that
// agree mean equal texts.
inline uint64_t Tail(const char* p, std::size_t length) {
    if (length >= 8)
        return Word(p + length - 8);
    if (length >= 4)
        return Half(p) | Half(p + length - 4) << 32;
    if (length > 0) {
        const auto byte = [&](std::size_t i) { return static_cast<uint64_t>(static_cast<unsigned char>(p[i])); };
        return byte(0) | byte(length / 2) << 8 | byte(length - 1) << 16;
    }
    return 0;
}

inline uint64_t Mix(uint64_t h, uint64_t w) {
    h = (h ^ w) * 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
}

inline uint32_t HashFolded(const char* name, std::size_t length) {
    uint64_t h = 0x243F6A8885A308D3ull ^ length;
    for (std::size_t i = 0; i + 8 < length; i += 8)
        h = Mix(h, FoldWord(Word(name + i)));
    h = Mix(h, FoldWord(Tail(name, length)));
    // Every bit of the input reaches the low bits the table uses.
    h = (h ^ (h >> 33)) * 0xFF51AFD7ED558CCDull;
    h = (h ^ (h >> 33)) * 0xC4CEB9FE1A85EC53ull;
    return static_cast<uint32_t>(h ^ (h >> 33));
}

// For texts of the same length.
inline bool EqualFolded(const char* a, const char* b, std::size_t length) {
    for (std::size_t i = 0; i + 8 < length; i += 8)
        if (FoldWord(Word(a + i)) != FoldWord(Word(b + i)))
            return false;
    return FoldWord(Tail(a, length)) == FoldWord(Tail(b, length));
}

const char* WithoutDummyPrefix(const char* name) {
    const std::size_t n = std::strlen(L3DObject::kDummyPrefix);
    return std::strncmp(name, L3DObject::kDummyPrefix, n) == 0 ? name + n : name;
}

// Keeps the first position of each exact name.
void AddFirst(std::vector<CWorldNameIndex::Exact>* list, const char* name, int32_t position, L3DObject* object) {
    for (const auto& e : *list)
        if (e.name == name)
            return;
    list->push_back({name, position, object});
}

}  // namespace

CWorldNameIndex::Exacts& CWorldNameIndex::Entry::ExactNames() {
    if (exact == nullptr)
        exact = std::make_unique<Exacts>();
    return *exact;
}

uint32_t CWorldNameIndex::FoldedHash(const char* name, std::size_t length) { return HashFolded(name, length); }

bool CWorldNameIndex::FoldedEqual(const char* a, const char* b, std::size_t length) {
    return EqualFolded(a, b, length);
}

std::size_t CWorldNameIndex::SlotOf(std::string_view name, uint32_t hash) const {
    const std::size_t mask = m_table.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Entry& entry = m_table[i];
        if (!entry.used || (entry.hash == hash && entry.key.size() == name.size() &&
                            EqualFolded(entry.key.data(), name.data(), name.size())))
            return i;
    }
}

void CWorldNameIndex::Grow() {
    std::vector<Entry> old(m_table.empty() ? 64 : m_table.size() * 2);
    old.swap(m_table);
    for (Entry& entry : old)
        if (entry.used)
            m_table[SlotOf(entry.key, entry.hash)] = std::move(entry);
}

std::size_t CWorldNameIndex::EntryOf(const char* name) {
    if ((m_count + 1) * 2 > m_table.size())
        Grow();
    const std::string_view text(name);
    const uint32_t hash = HashFolded(text.data(), text.size());
    const std::size_t slot = SlotOf(text, hash);
    Entry& entry = m_table[slot];
    if (!entry.used) {
        entry.used = true;
        entry.key.assign(text);
        entry.hash = hash;
        ++m_count;
    }
    return slot;
}

void CWorldNameIndex::Rebuild(L3DWorld* world) {
    m_table.clear();
    m_count = 0;
    char shown[260];  // as FindObject reads the name
    int32_t position = 0;
    for (LDataNode* n = world->GetObjects().GetHead(); n != nullptr; n = n->next, ++position) {
        auto* object = static_cast<L3DObject*>(n->value);
        object->GetName(shown, sizeof shown);
        Entry& own = m_table[EntryOf(shown)];
        if (own.shown == INT32_MAX) {
            own.shown = position;
            own.shownObject = object;
        }
        // An exact name can only win where its key's shown name has not
        // matched yet (positions only grow).
        if (const char* stored = object->GetNameText()) {
            Entry& entry = m_table[EntryOf(stored)];
            if (position < entry.shown)
                AddFirst(&entry.ExactNames().stored, stored, position, object);
        }
        if (LDataLink* children = object->GetChildren())
            for (LDataNode* c = children->GetHead(); c != nullptr; c = c->next) {
                auto* child = static_cast<L3DObject*>(c->value);
                if (child->GetNameText() == nullptr)
                    continue;
                const char* name = WithoutDummyPrefix(child->GetNameText());
                Entry& entry = m_table[EntryOf(name)];
                if (position < entry.shown)
                    AddFirst(&entry.ExactNames().children, name, position, child);
            }
    }
    m_generation = world->GetNameGeneration();
    m_built = true;
}

L3DObject* CWorldNameIndex::Find(L3DWorld* world, std::string_view name) {
    if (world == nullptr)
        return nullptr;
    if (!m_built || m_generation != world->GetNameGeneration())
        Rebuild(world);
    if (m_table.empty())
        return nullptr;
    const Entry& entry = m_table[SlotOf(name, HashFolded(name.data(), name.size()))];
    if (!entry.used)
        return nullptr;
    if (entry.exact == nullptr)
        return entry.shownObject;
    int32_t own = entry.shown;
    L3DObject* found = entry.shownObject;
    for (const Exact& e : entry.exact->stored)
        if (e.position < own && e.name == name) {
            own = e.position;
            found = e.object;
        }
    // Within one object, the object itself is checked before its children.
    for (const Exact& e : entry.exact->children)
        if (e.position < own && e.name == name)
            return e.object;
    return found;
}
