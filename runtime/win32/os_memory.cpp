#include "runtime/base/os_memory.h"

#include <malloc.h>
#include <windows.h>

void OsCompactHeap() {
    _heapmin();
}

// Committed pages read zero and take memory only once touched; large pages
// need a privilege a script's process does not have, so small pages it is.
void* OsTakeRegion(std::size_t bytes, bool) {
    if (bytes == 0 || bytes % kOsRegionAlign != 0)
        return nullptr;
    return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void OsGiveBackRegion(void* region, std::size_t) {
    if (region != nullptr)
        VirtualFree(region, 0, MEM_RELEASE);
}
