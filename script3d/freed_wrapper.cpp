/*
 * Deletes the wrapper of freed engine data, unless releasing all or its members are running;
 * exceptions are swallowed.
 */
#include "script3d/freed_wrapper.h"

#include "runtime/classes/script_class.h"

void DeleteWrapperOfFreedData(CIBaseClassImpl* wrapper, int32_t activeCalls) {
    if (IsReleasingAll(wrapper->m_interpretor) || activeCalls > 0)
        return;
    try {
        DeleteScriptObject(wrapper->m_interpretor, wrapper);
    } catch (...) {
    }
}
