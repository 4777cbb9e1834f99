#pragma once
// Arguments of a call that the translation hands straight to their cells.
#include "runtime/interp/interpretor.h"

// A lone name given as an argument whose variable holds an array or an
// object (values passed by reference): the name's level is left as the
// evaluator's name operand leaves it (the value, with the variable as its
// origin) and the argument's cell gets a copy, as the argument operation
// would copy it, without the general lookup of the name. False for any
// other value, which goes the general way.
inline bool ReferenceIntoArgument(CValue& variableValue, CValue* level, CValue* cell) {
    const uint32_t tag = variableValue.GetTag();
    if (tag != CValue::kArray && tag != CValue::kObject)
        return false;
    level->Assign(variableValue);
    level->SetOrigin(&variableValue);
    cell->Assign(*level);
    return true;
}
