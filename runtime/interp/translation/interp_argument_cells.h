#pragma once
// Arguments of a call that the translation hands straight to their cells.
#include "runtime/interp/interpretor.h"

// A lone name given as an argument whose variable holds an array or an
// object (values passed by reference): the argument's cell gets a copy, as
// the argument operation would copy it from the name's level, without the
// general lookup of the name. The level itself is not written: nothing
// reads it behind the argument (the next argument or the call's end writes
// over it), and a copy there would only be one more share of the object to
// take and give back. False for any other value, which goes the general way.
inline bool ReferenceIntoArgument(CValue& variableValue, CValue* cell) {
    const uint32_t tag = variableValue.GetTag();
    if (tag != CValue::kArray && tag != CValue::kObject)
        return false;
    cell->Assign(variableValue);
    return true;
}
