// Statements translated once: the translation of each expression a statement
// evaluates, bound to the statement the first time it runs, and the loop
// that runs them.
//
// The operation loop finds the handler of a statement by its operation code
// and the expressions in it by looking them up at every run (the
// translation's table). A translated statement
// is found by its code offset in one step and holds its expressions'
// translations: the condition of If, While and For, the initial expression
// of For, the value of Return and Switch, an expression statement itself,
// and for the "}" of a loop the loop's step and condition (bound to the
// loop's record); "{", While and For hold their block's record.
//
// Each translated statement does what its handler in interp_control_flow.cpp
// does, step by step, with the code pointer where the handler has it: the
// block stack, the error positions and the statement boundaries stay those of
// the operation loop. An expression the translation cannot run goes the
// general way at that point. Statements of other kinds (Case, Break,
// Continue, Var, declarations) run by their handlers.
//
// RunTranslatedStatements is the operation loop of the fast paths: it runs
// statement after statement, each by its translated form or else its
// handler, with the work between statements after each (the countdown only,
// unless more is due), so a loop round never leaves it.
#include "runtime/base/runtime_errors.h"
#include "runtime/interp/interpretor.h"
#include "runtime/interp/translation/interp_execute_statement.h"
#include "runtime/interp/translation/interp_statement_chain.h"
#include "runtime/interp/translation/interp_chain_entry.h"
#include "runtime/interp/translation/switch_labels.h"
#include "runtime/interp/translation/translation_state.h"

#include <climits>
#include <deque>
#include <memory>
#include <vector>

struct CTranslatedStatement {
    enum Kind : uint8_t { kNone, kExpression, kIf, kWhile, kFor, kReturn, kSwitch, kBlockBegin, kBlockEnd };
    Kind kind = kNone;
    uint32_t jump = 0;  // If: where its false branch starts
    // The expression statement, the condition of If and While, the initial
    // expression of For, the value of Return and of Switch.
    const CTranslatedExpression* expression = nullptr;
    // "{", While, For: their block's record; "}": the loop record the step
    // and condition below were bound for.
    const CBlockRecord* record = nullptr;
    const CTranslatedExpression* step = nullptr;
    const CTranslatedExpression* condition = nullptr;
    // Switch: its labels, decoded once (kind kNone when they are not all
    // constants of one kind).
    std::shared_ptr<CSwitchLabels> labels;
    // The chain of statements from this one on (see interp_statement_chain.h),
    // made the first time the statement loop enters here: null when none
    // is; the levels it can start at are below chainBelow; chainDrops: this
    // is an expression statement.
    std::shared_ptr<const CTranslatedExpression> chain;
    int32_t chainBelow = INT32_MIN;
    bool chainMade = false;
    bool chainDrops = false;
};

struct CTranslatedStatements {
    const uint8_t* code = nullptr;  // the code buffer the statements were made for
    // By code offset: the statement made there, null while none is.
    std::vector<CTranslatedStatement*> index;
    // A deque: a statement keeps its place while statements run by it (a
    // function called in its expression) add others.
    std::deque<CTranslatedStatement> statements;
};

bool StartsExpressionStatement(const uint8_t* p) {
    switch (InstrCode(p)) {
    case kOpName:
        // A method call on an object has its own statement path.
        return InstrCode(NextInstr(p)) != kOpMemberCall;
    case kOpCallName:
    case kOpIndexName:
    case kOpThis:
    case kOpOpenParen:
    case kOpIncrement:
    case kOpDecrement:
        return true;
    default:
        return false;
    }
}

CValue* CInterpretor::EvalByTranslation(const CTranslatedExpression* entry) {
    if (entry != nullptr && m_varDeclared == nullptr)
        if (CValue* value = RunTranslated(entry))
            return value;
    return EvalExpression();
}

CTranslatedStatement* CTranslation::StatementHere(CInterpretor* in) {
    if (!in->m_translation->statements || in->m_translation->statements->code != in->CodeBase()) {
        in->m_translation->statements = std::make_shared<CTranslatedStatements>();
        in->m_translation->statements->code = in->CodeBase();
        in->m_translation->statements->index.assign(in->m_program.code.size(), nullptr);
    }
    CTranslatedStatements& table = *in->m_translation->statements;
    const size_t offset = static_cast<size_t>(in->m_pc - in->CodeBase());
    if (offset >= table.index.size())
        return nullptr;
    if (table.index[offset] == nullptr) {
        table.statements.push_back(MakeStatement(in, in->m_pc));
        table.index[offset] = &table.statements.back();
    }
    return table.index[offset];
}

// The statement already made at the code pointer for the current code, else null.
inline CTranslatedStatement* CTranslation::StatementMade(const CInterpretor* in) {
    const CTranslatedStatements* table = in->m_translation->statements.get();
    const size_t offset = static_cast<size_t>(in->m_pc - in->CodeBase());
    if (table == nullptr || table->code != in->CodeBase() || offset >= table->index.size())
        return nullptr;
    return table->index[offset];
}

CTranslatedStatement CTranslation::MakeStatement(CInterpretor* in, const uint8_t* p) {
    CTranslatedStatement made;
    if (StartsExpressionStatement(p)) {
        made.kind = CTranslatedStatement::kExpression;
        made.expression = in->TranslationAt(p);
        return made;
    }
    switch (InstrCode(p)) {
    case kOpIf:
        made.kind = CTranslatedStatement::kIf;
        made.jump = ReadU32(p + kFieldJump);
        made.expression = in->TranslationAt(NextInstr(p));
        break;
    case kOpWhile:
        made.kind = CTranslatedStatement::kWhile;
        made.record = in->BlockAt(ReadU32(p + kFieldBlockIndex));  // raises 20 as ExecWhile
        made.expression = in->TranslationAt(NextInstr(p));
        break;
    case kOpFor:
        made.kind = CTranslatedStatement::kFor;
        made.record = in->BlockAt(ReadU32(p + kFieldBlockIndex));  // raises 20 as ExecFor
        made.expression = in->TranslationAt(NextInstr(p));
        break;
    case kOpReturn:
        made.kind = CTranslatedStatement::kReturn;
        if (InstrCode(NextInstr(p)) != kOpSemicolon)
            made.expression = in->TranslationAt(NextInstr(p));
        break;
    case kOpSwitch:
        made.kind = CTranslatedStatement::kSwitch;
        made.expression = in->TranslationAt(NextInstr(p));
        made.labels = std::make_shared<CSwitchLabels>();
        in->DecodeSwitchLabels(p, made.labels.get());
        break;
    case kOpOpenBrace:
        made.kind = CTranslatedStatement::kBlockBegin;
        made.record = in->BlockAt(ReadU32(p + kFieldBlockIndex));  // raises 20 as ExecBlockBegin
        break;
    case kOpCloseBrace:
        made.kind = CTranslatedStatement::kBlockEnd;
        break;
    default:
        break;
    }
    return made;
}

// Inline in the run of statements and in the single statement below.
__attribute__((always_inline)) inline bool CTranslation::RunStatement(CInterpretor* in,
                                                                   CTranslatedStatement& statement) {
    switch (statement.kind) {
    case CTranslatedStatement::kExpression: {
        // As OpStatementExpression by the translation.
        if (in->m_varDeclared != nullptr)
            return false;
        CInterpretor::StatementValueDropped dropped(in);
        return in->RunTranslated(statement.expression) != nullptr;
    }
    case CTranslatedStatement::kIf: {
        // As ExecIf.
        in->StepInstr();
        CValue* condition = in->EvalByTranslation(statement.expression);
        in->StepInstr();
        if (condition->GetInt() != 0)
            return true;
        in->GoTo(statement.jump);
        if (in->Code() == kOpElse)
            in->StepInstr();
        return true;
    }
    case CTranslatedStatement::kWhile: {
        // As ExecWhile.
        const CBlockRecord* record = statement.record;
        in->StepInstr();
        if (in->EvalByTranslation(statement.expression)->GetInt() != 0) {
            in->EnterBlock(record);
            in->GoBehind(record->start);
        } else {
            in->GoBehind(record->end);
        }
        return true;
    }
    case CTranslatedStatement::kFor: {
        // As ExecFor: the initial expression before the block is entered.
        const CBlockRecord* record = statement.record;
        in->StepInstr();
        in->EvalByTranslation(statement.expression);
        in->EnterBlock(record);
        if (record->condition != 0) {
            in->GoTo(record->condition);
            if (in->EvalByTranslation(in->TranslationAt(in->m_pc))->GetInt() == 0) {
                in->GoBehind(record->end);
                in->LeaveBlock();
                return true;
            }
        }
        in->GoBehind(record->start);
        return true;
    }
    case CTranslatedStatement::kReturn: {
        // As ExecReturn.
        if (in->m_blockLevel <= 0)
            in->RaiseError(kErrorReturnOutsideBlock);
        in->StepInstr();
        in->m_returnFlag = 1;
        if (in->m_returnTarget == nullptr)
            return true;
        if (statement.expression == nullptr)
            in->m_returnTarget->SetInt(0);
        else
            in->m_returnTarget->Assign(*in->EvalByTranslation(statement.expression));
        return true;
    }
    case CTranslatedStatement::kSwitch:
        in->ExecSwitchBy(statement.expression, statement.labels.get());
        return true;
    case CTranslatedStatement::kBlockBegin:
        // As ExecBlockBegin.
        in->EnterBlock(statement.record);
        in->StepInstr();
        return true;
    case CTranslatedStatement::kBlockEnd: {
        // As ExecBlockEnd.
        if (in->m_blockLevel <= 0)
            in->RaiseError(kErrorUnmatchedBlockEnd);
        const CBlockRecord* top = in->TopBlock();
        if (top == nullptr)
            top = in->RequireTopBlock();  // raises 20
        if (top->kind != kBlockWhile && top->kind != kBlockFor) {
            if (top->kind == kBlockPlain || top->kind == kBlockSwitch) {
                in->LeaveBlock();
                in->StepInstr();
                return true;
            }
            if (top->kind != kBlockFunction)
                return false;  // the handler raises 20
            in->m_returnFlag = 1;
            if (in->m_returnTarget != nullptr)
                in->m_returnTarget->SetInt(0);
            return true;
        }
        if (statement.record != top) {
            statement.record = top;
            statement.step = top->step != 0 ? in->TranslationAt(in->CodeBase() + top->step) : nullptr;
            statement.condition = in->TranslationAt(in->CodeBase() + top->condition);
        }
        // While tests its condition always, For only when it has one.
        if (top->kind == kBlockFor && top->step != 0) {
            in->GoTo(top->step);
            in->EvalByTranslation(statement.step);
        }
        if (top->kind == kBlockWhile || top->condition != 0) {
            in->GoTo(top->condition);
            if (in->EvalByTranslation(statement.condition)->GetInt() == 0) {
                in->GoBehind(top->end);
                in->LeaveBlock();
                return true;
            }
        }
        in->GoBehind(top->start);
        return true;
    }
    default:
        return false;
    }
}

bool CTranslation::RunStatement(CInterpretor* in) {
    CTranslatedStatement* statement = StatementMade(in);
    if (statement == nullptr)
        statement = StatementHere(in);
    return statement != nullptr && statement->kind != CTranslatedStatement::kNone &&
           RunStatement(in, *statement);
}

void CTranslation::RunStatementHere(CInterpretor* in) {
    if (!RunStatement(in))
        in->ExecuteStatementByHandler(in->Code());
}

void CInterpretor::RunTranslatedStatements() {
    for (;;) {
        // A statement end first, as the operation loop steps over it.
        if (Code() == kOpSemicolon)
            StepInstr();
        CTranslatedStatement* statement = CTranslation::StatementMade(this);
        if (statement == nullptr)
            statement = CTranslation::StatementHere(this);
        if (statement != nullptr && !statement->chainMade) {
            statement->chainMade = true;
            statement->chain =
                CTranslation::MakeStatementChain(this, m_pc, &statement->chainBelow, &statement->chainDrops);
        }
        bool ran = false;
        if (statement != nullptr && statement->chain && m_evalLevel < statement->chainBelow &&
            m_varDeclared == nullptr) {
            // The statements run in the chain as far as it goes; its last
            // statement's work between statements is done, unless it is due.
            // (A "}" that finds another block on top stops the chain before
            // it: then it runs by itself.)
            const uint8_t* entered = m_pc;
            ran = CTranslation::RunChain(this, statement->chain.get(), statement->chainDrops);
            if (!ran && m_pc != entered)
                continue;
        }
        if (!ran && (statement == nullptr || !CTranslation::RunStatement(this, *statement)))
            ExecuteStatementByHandler(Code());
        if (m_returnFlag)
            return;
        AfterStatement();
    }
}

void CInterpretor::RunBodyStatements(const CFunctionRecord* function) {
    // The loop's first turn, when the body begins with a chain: most bodies
    // are one chain that ends in a Return (a chain stops early only with a
    // Return under way). Otherwise the loop goes on where the chain stopped
    // (one that stops at its first statement has done nothing there).
    if (function->bodyTable == nullptr || function->bodyTable.get() != m_translation->statements.get() ||
        function->bodyCode != CodeBase())
        CTranslation::NoteBodyStatement(this, function);
    const CTranslatedStatement* statement = function->bodyStatement;
    if (statement != nullptr && statement->chain && m_evalLevel < statement->chainBelow && m_varDeclared == nullptr &&
        EnterChain(statement->chain.get(), statement->chainDrops))
        return;
    RunRestOfBody();
}

void CInterpretor::RunRestOfBody() {
    RunTranslatedStatements();
}

__attribute__((noinline)) void CTranslation::NoteBodyStatement(CInterpretor* in, const CFunctionRecord* function) {
    const bool semicolon = in->Code() == kOpSemicolon;
    CTranslatedStatement* statement = semicolon ? nullptr : StatementMade(in);
    if (!semicolon && statement == nullptr)
        statement = StatementHere(in);
    if (statement != nullptr && !statement->chainMade) {
        statement->chainMade = true;
        statement->chain = MakeStatementChain(in, in->m_pc, &statement->chainBelow, &statement->chainDrops);
    }
    function->bodyStatement = statement;
    function->bodyTable = nullptr;
    function->bodyChain = nullptr;
    if (semicolon || statement != nullptr) {
        function->bodyTable = in->m_translation->statements;
        function->bodyCode = in->CodeBase();
        function->bodyStart = in->m_pc;  // (where the body's statements begin: see RunTranslatedBody)
    }
    if (statement != nullptr && statement->chain) {
        // (A chain once made stays: only a statement without one is made again.)
        function->bodyChain = statement->chain.get();
        function->bodyChainBelow = statement->chainBelow;
        function->bodyChainDrops = statement->chainDrops;
    }
}
