#pragma once
// One statement of the operation loop: the statement at the code pointer
// (behind one statement end) by its statement-table handler. Inline for the
// operation loop and the run of translated statements.
#include "runtime/base/runtime_errors.h"
#include "runtime/interp/interpretor.h"

// The statement at the code pointer, whose operation code is given, by its
// handler.
inline void CInterpretor::ExecuteStatementByHandler(uint16_t code) {
    // The commonest statements by direct calls (see EvalOperandAtLevel).
    switch (code) {
    case kOpName:
    case kOpIndexName:
    case kOpThis:
        // Expression statements (see the statement table), by their
        // translation where they have one, method calls on script objects
        // more directly.
        if (code == kOpName && InstrCode(NextInstr(m_pc)) == kOpMemberCall) {
            if (RunMethodStatement())
                break;
        } else if (RunTranslatedStatement()) {
            break;
        }
        OpStatementExpression();
        break;
    case kOpCloseBrace:
        ExecBlockEnd();
        break;
    case kOpIf:
        ExecIf();
        break;
    default:
        if (code >= kOpTableSize)
            RaiseError(kErrorUnexpectedOperation);
        (this->*kStatementTable[code])();
        break;
    }
}
