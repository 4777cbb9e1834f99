#include "runtime/base/os_thread_slot.h"

#include <pthread.h>

// Keys take no destructor: a holder that owns what its slot points to
// releases it itself.
int32_t OsNewThreadSlot() {
    pthread_key_t key;
    if (pthread_key_create(&key, nullptr) != 0)
        return -1;
    return static_cast<int32_t>(key);
}

void* OsThreadSlotValue(int32_t slot) {
    return slot < 0 ? nullptr : pthread_getspecific(static_cast<pthread_key_t>(slot));
}

void OsSetThreadSlotValue(int32_t slot, void* value) {
    if (slot >= 0)
        pthread_setspecific(static_cast<pthread_key_t>(slot), value);
}
