#pragma once
// The operations of a chain of statements: the translated expressions of
// consecutive statements with the tests, jumps, block steps and statement
// boundaries between them, run as one sequence of operations by
// RunTranslated, so that a loop round never leaves it. The operations are
// put together here (chain_ops.cpp, chain_quickening.cpp); which statements a chain
// holds is decided in interp_statement_chain.cpp.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

struct CBlockRecord;
struct CTranslatedExpression;
struct CSwitchLabels;

// The statement at p is an expression statement the translation runs (a
// method call on a name has its own statement path).
bool StartsExpressionStatement(const uint8_t* p);

class CChainOps {
public:
    CChainOps();
    ~CChainOps();
    CChainOps(const CChainOps&) = delete;
    CChainOps& operator=(const CChainOps&) = delete;

    // The statement at start begins here; drops: it is an expression
    // statement, whose value is dropped.
    void Mark(const uint8_t* start, bool drops);
    // The statement at start is in the chain.
    bool Holds(const uint8_t* start) const { return m_marks.count(start) != 0; }
    // The instruction behind a translated expression that can run inside
    // the chain, else null; statement: the expression is an expression
    // statement.
    const uint8_t* Takes(const CTranslatedExpression* expression, bool statement = false) const;
    // The operations of an expression the chain takes; unused: nothing
    // reads its value (an expression statement, a For step).
    void AddExpression(const CTranslatedExpression* expression, bool unused = false);
    // The value of the expression just added tested as a condition (the
    // generic test with the code pointer at pc): true goes on with the next
    // operation (first entering the block given, with the code pointer at
    // pc), false with the one after it; both are the boundaries added next.
    void AddBranch(const uint8_t* pc, const CBlockRecord* enterOnTrue);
    // The block entered with the code pointer at pc.
    void AddEnter(const uint8_t* pc, const CBlockRecord* record);
    // The "}" at pc closes record: else the chain ends before it.
    void AddTopCheck(const uint8_t* pc, const CBlockRecord* record);
    // The statement at start (a loop's "}", marked, its top check its first
    // operation) is known to find its own block on top whenever a boundary
    // of the chain goes to it: those go on past the check.
    void PassTopCheck(const uint8_t* start) { m_passed.push_back(start); }
    // The end of a statement that leaves the code pointer at left (the
    // innermost block left first with the code pointer at leaveAt, when
    // given), then the statement at next: the work between statements, and
    // on in the chain when next is in it and nothing else is due.
    void AddBoundary(const uint8_t* left, const uint8_t* next, const uint8_t* leaveAt);
    // Return at pc: its value (when given) follows; behind: the
    // instruction behind Return.
    void AddReturn(const uint8_t* pc, const uint8_t* behind);
    // The value just evaluated (value) or 0 returned, with the code pointer
    // at pc: the chain ends.
    void AddReturned(const uint8_t* pc, bool value);
    // Any other statement at pc, run by itself, with the boundary to where
    // it leaves the code pointer.
    void AddStatement(const uint8_t* pc);
    // A Var at pc of the name at name (assigned: "=" and a value follow
    // it), which declares again its block's variable: the operations of
    // the assignment follow when assigned, then (for both) the boundary
    // behind the Var, which its way by itself goes on at.
    void AddVarAgain(const uint8_t* pc, const uint8_t* name, bool assigned);
    // A Switch whose value was just evaluated, with the code pointer at pc
    // (its ")"): on at the label it goes to; labels: the Switch and its
    // labels decoded, their operations bound by Finish.
    void AddSwitchGo(const uint8_t* pc, const CSwitchLabels& labels);
    // The chain, with every boundary bound to the statement it goes to;
    // below: the levels it can start at are below this one. Null when it
    // holds no operation.
    std::shared_ptr<const CTranslatedExpression> Finish(int32_t* below);

private:
    void QuickenCondition();
    void QuickenStepTest();
    void QuickenStore();
    void QuickenLoneStore();
    void QuickenCellStore();
    void QuickenMemberStore();
    void QuickenReturnValue();
    // (compound: the Arith of a compound store's operator, applied last to
    // the target at first - 1 and the value; 0 for none.)
    bool StepsBefore(int kind, size_t first, size_t end, uint8_t compound = 0);
    void Unquicken(size_t step);

    std::unique_ptr<CTranslatedExpression> m_chain;
    struct Marked {
        int32_t op;
        bool drops;
    };
    std::unordered_map<const uint8_t*, Marked> m_marks;
    // The statements entered past their top check (PassTopCheck).
    std::vector<const uint8_t*> m_passed;
    // By operation: the statement a boundary goes to.
    std::vector<const uint8_t*> m_next;
    // The operations of the expression added last.
    size_t m_expression = 0, m_expressionEnd = 0;
    // The kVarAgain whose boundary comes next, if any.
    size_t m_varAgain = SIZE_MAX;
};
