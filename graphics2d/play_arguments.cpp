/*
 * Reads up to three optional integer script arguments: a loop count, a frame limit capped at the
 * last frame index (frameCount - 1) when the frame count is known, and an option word whose low 16
 * bits replace the stored flags.
 */
#include "graphics2d/play_arguments.h"

#include "runtime/base/runtime_errors.h"
#include "runtime/classes/script_class.h"

#include <algorithm>

uint32_t ReadPlayArguments(CInterpretor* in, int32_t frameCount, int32_t* loopCount, int32_t* frameLimit,
                           uint32_t storedFlags) {
    auto intArg = [&](int32_t i) {
        // An argument counts only when it is present, not left at its default and an integer;
        // otherwise its output keeps the value it had.
        return i < GetArgCount(in) && !IsArgDefault(in, i) && GetArg(in, i)->GetTag() == CValue::kInt;
    };
    if (intArg(0))
        *loopCount = GetArgInt(in, 0);
    if (intArg(1)) {
        *frameLimit = GetArgInt(in, 1);
        if (frameCount > 0)
            *frameLimit = std::min(*frameLimit, frameCount - 1);
    }
    if (!intArg(2))
        return storedFlags;
    const uint32_t option = static_cast<uint32_t>(GetArgInt(in, 2));
    // An option word without kPlayOptionTag in its high 16 bits raises a bad-argument error
    // through the interpreter.
    if ((option & 0xFFFF0000u) != kPlayOptionTag)
        RaiseError(in, kErrorBadArgument);
    return option & 0xFFFF;
}
