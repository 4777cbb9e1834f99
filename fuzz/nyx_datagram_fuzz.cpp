// One datagram through the parser: a datagram shorter than its fixed fields
// or of an unknown type is dropped; one that parses, built again from its
// fields, gives back its own bytes.
#include "net/nyx_wire.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > static_cast<size_t>(nyx::kReceiveChunk)) return 0;
    NyxFields f;
    if (!ParseNyxDatagram(data, static_cast<int32_t>(size), &f)) return 0;
    const size_t fixed[] = {0, 11, 7, 15};
    if (data[0] < 1 || data[0] > 3 || size < fixed[data[0]]) std::abort();
    CNyxMessage rebuilt;
    if (!BuildNyxDatagram(f, rebuilt) || static_cast<size_t>(rebuilt.GetLength()) != size ||
        std::memcmp(rebuilt.GetData(), data, size) != 0)
        std::abort();
    return 0;
}
