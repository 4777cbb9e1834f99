/*
 * Turns signature letters into argument kinds, then packs the values into either a 32-bit stack
 * block or 64-bit register slots. Values of kind 0 are skipped in both layouts.
 */
#include "scriptsys/call_arguments.h"

#include <cstring>

char CallKindOf(char letter) {
    switch (letter) {
    case 'I': case 'i': return 'I';
    case 'S': case 's': return 'S';
    case 'F': case 'f': return 'F';
    case 'D': case 'd': return 'D';
    default: return 0;
    }
}

namespace {

template <class T>
void Append(std::vector<uint8_t>* block, const T& value) {
    // The bytes are copied in host order, as the callee reads them from memory.
    uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    block->insert(block->end(), bytes, bytes + sizeof(T));
}

}  // namespace

std::vector<uint8_t> StackBlockOf(const std::vector<CCallValue>& values) {
    std::vector<uint8_t> block;
    for (const CCallValue& v : values) {
        switch (v.kind) {
        case 'I': Append(&block, v.i); break;
        // A pointer is 4 bytes where this layout is used.
        case 'S': Append(&block, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(v.text))); break;
        case 'F': Append(&block, v.f); break;
        case 'D': Append(&block, v.d); break;
        default: break;
        }
    }
    return block;
}

std::vector<uint64_t> RegisterSlotsOf(const std::vector<CCallValue>& values) {
    std::vector<uint64_t> slots;
    for (const CCallValue& v : values) {
        uint64_t slot = 0;
        switch (v.kind) {
        // The sign is extended, so -1 fills all 64 bits of the slot with ones.
        case 'I': slot = static_cast<uint64_t>(static_cast<int64_t>(v.i)); break;
        case 'S': slot = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(v.text)); break;
        case 'F': std::memcpy(&slot, &v.f, sizeof v.f); break;
        case 'D': std::memcpy(&slot, &v.d, sizeof v.d); break;
        // A value of any other kind takes no slot at all.
        default: continue;
        }
        slots.push_back(slot);
    }
    // Padding to four slots lets the call routine load four registers even when there are fewer
    // arguments.
    if (slots.size() < 4) slots.resize(4, 0);
    return slots;
}
