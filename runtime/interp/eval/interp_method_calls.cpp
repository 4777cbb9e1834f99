// What the translation's method calls whose arguments run a frame deeper
// (kNestedMethodBegin, loop_method_calls.h) leave behind when an error
// ends the run between their begin and their call.
#include "runtime/interp/interpretor.h"
#include "runtime/interp/translation/translation_state.h"

void CInterpretor::LetGoOfMethodObjectsAhead() {
    if (m_translation == nullptr)
        return;
    for (CIBaseObjectVar*& object : m_translation->thisesAhead) {
        if (object != nullptr)
            --object->m_activeCalls;
        object = nullptr;
    }
}
