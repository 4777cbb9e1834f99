// The operation tables and the statement handlers that are not control flow.
//
// Three tables indexed by operation code: the statement table (the
// instruction that starts a statement), the evaluation table (the instruction
// that starts an operand) and the operator table (a binary operator being
// reduced, codes 119 to 152).
#include "runtime/base/runtime_errors.h"
#include "runtime/interp/interpretor.h"

using H = CInterpretor::Handler;

// Builds the three handler tables the interpreter dispatches through, and defines the statement
// handlers that are not control flow. Each Fill function first sets every entry to an error
// handler and then overwrites only the codes it accepts, so an unlisted code raises an error
// instead of reaching an empty slot. The CTable globals in the anonymous namespace run their Fill
// function in their constructors, and the class's table pointers point at those arrays. The
// statement handlers step over their instruction, raise an error, or pass the rest of the
// statement to EvalExpression.
struct CInterpretor::TableBuilder {
    static void FillStatements(H* t) {
        // Every code starts as an error, and the assignments below whitelist only the codes that
        // may begin a statement.
        for (int i = 0; i < kOpTableSize; ++i)
            t[i] = &CInterpretor::OpStatementError;
        t[kOpEnd] = &CInterpretor::OpEndOfCode;
        // The whole class range may start a statement here; OpStatementClass then rejects classes
        // that have no global object.
        for (int i = kOpFirstClass; i <= kOpLastClass; ++i)
            t[i] = &CInterpretor::OpStatementClass;
        // A call, a name, an indexed name or this begins an expression statement whose value is
        // discarded.
        t[kOpCallName] = &CInterpretor::OpStatementExpression;
        t[kOpName] = &CInterpretor::OpStatementExpression;
        t[kOpIndexName] = &CInterpretor::OpStatementExpression;
        t[kOpThis] = &CInterpretor::OpStatementExpression;
        // A statement that starts with a member call goes to a handler that raises an
        // unconvertible-value error.
        t[kOpMemberCall] = &CInterpretor::OpStatementMember;
        t[kOpVar] = &CInterpretor::OpStatementVar;
        t[kOpFor] = &CInterpretor::ExecFor;
        t[kOpReturn] = &CInterpretor::ExecReturn;
        t[kOpBreak] = &CInterpretor::ExecBreak;
        t[kOpContinue] = &CInterpretor::ExecContinue;
        t[kOpDelete] = &CInterpretor::OpStatementDelete;
        t[kOpFunction] = &CInterpretor::OpStatementFunction;
        t[kOpIf] = &CInterpretor::ExecIf;
        t[kOpElse] = &CInterpretor::ExecElse;
        t[kOpWhile] = &CInterpretor::ExecWhile;
        t[kOpIn] = &CInterpretor::ExecIn;
        t[kOpCurWindow] = &CInterpretor::OpStatementCurWindow;
        t[kOpSwitch] = &CInterpretor::ExecSwitch;
        t[kOpCase] = &CInterpretor::ExecCase;
        // A default label reached in sequence needs no work, so it is stepped over like a
        // semicolon.
        t[kOpDefault] = &CInterpretor::OpStep;
        t[kOpModuleStart] = &CInterpretor::OpModuleStart;
        // The end of a module stops the run the same way the end of the code does.
        t[kOpModuleEnd] = &CInterpretor::OpEndOfCode;
        t[kOpOpenBrace] = &CInterpretor::ExecBlockBegin;
        t[kOpCloseBrace] = &CInterpretor::ExecBlockEnd;
        t[kOpSemicolon] = &CInterpretor::OpStep;
        // A statement may start with a prefix operator or a parenthesis.
        t[kOpOpenParen] = &CInterpretor::OpStatementExpression;
        t[kOpIncrement] = &CInterpretor::OpStatementExpression;
        t[kOpDecrement] = &CInterpretor::OpStatementExpression;
    }

    static void FillEvaluation(H* t) {
        for (int i = 0; i < kOpTableSize; ++i)
            t[i] = &CInterpretor::OpEvalError;
        for (int i = kOpFirstClass; i <= kOpLastClass; ++i)
            t[i] = &CInterpretor::OpEvalClass;
        t[kOpCallName] = &CInterpretor::OpEvalCall;
        t[kOpName] = &CInterpretor::OpEvalName;
        t[kOpIndexName] = &CInterpretor::OpEvalIndexName;
        t[kOpVar] = &CInterpretor::OpEvalVar;
        t[kOpNew] = &CInterpretor::NewObject;
        t[kOpThis] = &CInterpretor::OpEvalThis;
        t[kOpCurWindow] = &CInterpretor::OpEvalCurWindow;
        t[kOpInt] = &CInterpretor::OpEvalInt;
        t[kOpIntHex] = &CInterpretor::OpEvalInt;
        t[kOpInt2] = &CInterpretor::OpEvalInt;
        t[kOpString] = &CInterpretor::OpEvalString;
        t[kOpDouble] = &CInterpretor::OpEvalDouble;
        // Zero, false and off all evaluate to zero, and true and on evaluate to one.
        t[kOpZero] = &CInterpretor::OpEvalZero;
        t[kOpFalse] = &CInterpretor::OpEvalZero;
        t[kOpOff] = &CInterpretor::OpEvalZero;
        t[kOpTrue] = &CInterpretor::OpEvalOne;
        t[kOpOn] = &CInterpretor::OpEvalOne;
        t[kOpOmitted] = &CInterpretor::OpEvalOmitted;
        t[kOpOpenParen] = &CInterpretor::OpEvalParen;
        // A closing parenthesis, comma or semicolon where an operand should start means the
        // operand is missing.
        t[kOpCloseParen] = &CInterpretor::OpEvalMissing;
        t[kOpComma] = &CInterpretor::OpEvalMissing;
        t[kOpSemicolon] = &CInterpretor::OpEvalMissing;
        t[kOpNot] = &CInterpretor::OpEvalNot;
        t[kOpComplement] = &CInterpretor::OpEvalComplement;
        t[kOpIncrement] = &CInterpretor::OpEvalPrefixIncrement;
        t[kOpDecrement] = &CInterpretor::OpEvalPrefixDecrement;
        // In operand position subtract is unary minus; the operator table maps the same code to
        // binary subtraction.
        t[kOpSubtract] = &CInterpretor::OpEvalNegate;
    }

    static void FillOperators(H* t) {
        for (int i = 0; i < kOpTableSize; ++i)
            t[i] = &CInterpretor::OpEvalError;
        t[kOpAssign] = &CInterpretor::OpAssign;
        t[kOpLogicalAnd] = &CInterpretor::OpLogicalAnd;
        t[kOpLogicalOr] = &CInterpretor::OpLogicalOr;
        t[kOpAddAssign] = &CInterpretor::OpAddAssign;
        t[kOpSubAssign] = &CInterpretor::OpSubAssign;
        t[kOpMulAssign] = &CInterpretor::OpMulAssign;
        t[kOpDivAssign] = &CInterpretor::OpDivAssign;
        t[kOpAndAssign] = &CInterpretor::OpAndAssign;
        t[kOpOrAssign] = &CInterpretor::OpOrAssign;
        t[kOpXorAssign] = &CInterpretor::OpXorAssign;
        t[kOpModAssign] = &CInterpretor::OpModAssign;
        t[kOpShlAssign] = &CInterpretor::OpShlAssign;
        t[kOpShrAssign] = &CInterpretor::OpShrAssign;
        t[kOpGreaterEqual] = &CInterpretor::OpGreaterEqual;
        t[kOpLessEqual] = &CInterpretor::OpLessEqual;
        t[kOpEqual] = &CInterpretor::OpEqual;
        t[kOpLess] = &CInterpretor::OpLess;
        t[kOpGreater] = &CInterpretor::OpGreater;
        t[kOpNotEqual] = &CInterpretor::OpNotEqual;
        // Not and complement in operator position have their own infix handlers, separate from the
        // prefix ones in the evaluation table.
        t[kOpNot] = &CInterpretor::OpInfixNot;
        t[kOpComplement] = &CInterpretor::OpInfixComplement;
        // Increment and decrement after an operand are postfix; before an operand, the evaluation
        // table treats them as prefix.
        t[kOpIncrement] = &CInterpretor::OpPostIncrement;
        t[kOpDecrement] = &CInterpretor::OpPostDecrement;
        t[kOpAdd] = &CInterpretor::OpAdd;
        t[kOpSubtract] = &CInterpretor::OpSubtract;
        t[kOpDivide] = &CInterpretor::OpDivide;
        t[kOpMultiply] = &CInterpretor::OpMultiply;
        t[kOpBitAnd] = &CInterpretor::OpBitAnd;
        t[kOpBitOr] = &CInterpretor::OpBitOr;
        t[kOpBitXor] = &CInterpretor::OpBitXor;
        t[kOpModulo] = &CInterpretor::OpModulo;
        t[kOpShiftLeft] = &CInterpretor::OpShiftLeft;
        t[kOpShiftRight] = &CInterpretor::OpShiftRight;
    }
};

namespace {
// The fill function is a template argument, so each instantiation is its own type whose
// constructor fills its array once.
template <void (*Fill)(H*)>
struct CTable {
    H entries[kOpTableSize];
    CTable() { Fill(entries); }
};
const CTable<&CInterpretor::TableBuilder::FillStatements> g_statements;
const CTable<&CInterpretor::TableBuilder::FillEvaluation> g_evaluation;
const CTable<&CInterpretor::TableBuilder::FillOperators> g_operators;
}  // namespace

// These point into the const globals, so the tables are read-only after construction.
const H* const CInterpretor::kStatementTable = g_statements.entries;
const H* const CInterpretor::kEvaluationTable = g_evaluation.entries;
const H* const CInterpretor::kOperatorTable = g_operators.entries;

// ---- statement handlers ----

void CInterpretor::OpStatementError() {
    RaiseError(kErrorUnexpectedOperation);
}

void CInterpretor::OpEndOfCode() {
    // The end of the code is reported through RaiseError, so the run stops by the same path as a
    // runtime error.
    RaiseError(kErrorEndOfRun);
}

void CInterpretor::OpStep() {
    StepInstr();
}

void CInterpretor::OpStatementExpression() {
    // The guard is created before EvalExpression and destroyed after it, so its scope covers
    // exactly the evaluation.
    StatementValueDropped dropped(this);
    EvalExpression();
}

void CInterpretor::OpStatementClass() {
    // Only the classes with a global object start a statement.
    if (GlobalSlotOfClass(Code()) < 0)
        RaiseError(kErrorUnexpectedOperation);
    // There is no StatementValueDropped guard and no StepInstr here, so evaluation starts at the
    // class code itself.
    EvalExpression();
}

void CInterpretor::OpStatementMember() {
    RaiseError(kErrorUnconvertibleValue);
}

void CInterpretor::OpStatementVar() {
    DeclareWithVar();
}

void CInterpretor::OpStatementDelete() {
    // The delete code is stepped over first so that evaluation starts at the operand;
    // GetObjectNonNull supplies the object passed to DeleteObject.
    StepInstr();
    CValue* value = EvalExpression();
    CIBaseClassImpl* object = value->GetObjectNonNull();
    DeleteObject(object);
}

// The jump target is read as an unsigned 32-bit field at kFieldJump from the current instruction.
void CInterpretor::OpStatementFunction() {
    // Definitions are not executed in sequence: continue behind the body.
    GoTo(ReadU32(m_pc + kFieldJump));
}

void CInterpretor::OpStatementCurWindow() {
    // With a current window, the statement is evaluated as an expression starting at this code,
    // without stepping over it.
    if (m_currentWindow == nullptr)
        RaiseError(kErrorNoCurrentWindow);
    EvalExpression();
}

void CInterpretor::OpModuleStart() {
    // The program index is read from the value field before StepInstr moves m_pc.
    m_programIndex = ReadI32(m_pc + kFieldValue);
    StepInstr();
}
