// Expressions translated once into a flat sequence of operations.
//
// The evaluator (interp_eval.cpp) reads an expression from the code every
// time it runs: it decodes each instruction, compares precedences and
// recurses into parentheses. All of that depends on the code alone: the
// operation code of an operator is its precedence, operators of equal rank
// reduce left to right, operands are evaluated left to right and nothing
// short-circuits. So the order of operand evaluations and reductions, the
// level each happens at and the code pointer each happens with are known
// from the code. The translation records them the first time the expression
// runs and replays them afterwards:
//
//   operand   the generic operand at its instruction (EvalOperandAtLevel),
//             which steps through calls, index lists and member chains as
//             the evaluator does; names, constants and calls by name
//             (the callee's variable remembered as a name's) have their
//             own operation;
//   push      the operator pending between level L and L + 1;
//   reduce    an operator applied at level L, with the code pointer at the
//             instruction whose turn made it reduce (ApplyOperator);
//   open/take the "(" and ")" of a parenthesised expression, whose inner
//             operations run at the levels above the parenthesis;
//   unary     a prefix "-", "!" or "~" after its operand;
//   choose    the conditional's test, on into the operations of the way
//             it takes, whose value its chosen takes down (only one way
//             runs, as EvalConditional runs one);
//   target    the variable an assignment that nothing reduces first writes
//             (its value is not read, as AfterValueOperand leaves it);
//   store     an assignment, compound assignment or postfix step, the
//             reduction of its level.
//
// Once made, each push is folded into the operand behind it, and an operand
// that the level below reduces or assigns at once is folded with that step:
// fewer dispatches, the same steps in the same order.
//
// Each operation leaves what the evaluator leaves at that step: the value
// slots with their origins, the pending operators and the level, and the
// code pointer wherever a handler can read it or raise an error. Operations
// are quickened one by one: a name holding an integer or a double, a
// reduction of two integers or two doubles, the store of an integer or a
// double into a variable. Each has one guard and falls back to its own
// generic form (the handler the evaluator would call), never to the rest of
// the expression. Expressions with forms outside the translation (Var) are
// marked and go the general way.
#include "runtime/base/runtime_errors.h"
#include "runtime/interp/interpretor.h"
#include "runtime/interp/interp_argument_cells.h"
#include "runtime/interp/script_array.h"
#include "runtime/interp/interp_statement_chain.h"
#include "runtime/interp/switch_labels.h"
#include "runtime/interp/interp_number_step.h"
#include "runtime/interp/translation_state.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

struct CChainSwitch;

struct CTranslatedOp {
    enum Kind : uint8_t {
        kOperand, kName, kTarget, kInt, kDouble, kOmitted, kPush, kReduce, kStore, kOpen, kTake, kNegate, kNot,
        kComplement,
        // An operand directly followed by the reduction (or assignment) of
        // the level below it: both steps under one dispatch.
        kNameReduce, kIntReduce, kDoubleReduce, kNameStore, kIntStore, kDoubleStore,
        // An index of an indexed name, and the indexed name itself.
        kIndex, kIndexName,
        // A member of an object held by a name (name.member).
        kMember,
        // A name or an integer constant that is an index by itself.
        kNameIndex, kIntIndex,
        // A call by name with nothing behind its ")" that reads the result
        // (no member access).
        kCall,
        // A text constant (no member access behind it).
        kText,
        // A name with a member access (a method call, ...) behind it.
        kNameMember,
        // A text constant directly followed by the reduction (or
        // assignment) of the level below it.
        kTextReduce, kTextStore,
        // A chain of statements (see CChainOps): the condition just
        // evaluated tested, a block entered, the block a "}" closes checked,
        // and the end of a statement.
        kBranch, kEnter, kTopCheck, kBoundary,
        // The code pointer set where an expression of a chain starts.
        kSetPc,
        // Return: the return begun (before its value), the value given.
        kReturn, kReturned,
        // A statement of a chain run by itself (its translated form or its
        // handler), then the boundary to wherever it left the code pointer.
        kStatement,
        // A Switch whose value was just evaluated: on at its label, as a
        // statement run by itself goes on.
        kSwitchGo,
        // The end of the operations.
        kFinish,
        // A name whose value the operation behind it reduces at once (a
        // kIntReduce, kNameReduce or kDoubleReduce one level up): the two
        // numbers taken in registers, the name's slot not written; anything
        // else as the name alone, then the operation behind it.
        kNameIntReduce, kNameNameReduce, kNameDoubleReduce,
        // A name stepped by a postfix "++" or "--" (the name, the omitted
        // operand and the step behind it): an integer stepped in place;
        // anything else as the three operations apart.
        kNameStep,
        // A member reached through plain members (a.b.c), as kMember.
        kMemberPath,
        // A member (of This or of a name's object, as kMember) directly
        // followed by the reduction of the level below it.
        kMemberReduce,
        // A name whose value a branch tests at once, alone or through one
        // operator with a name or an integer constant behind it (see
        // QuickenTest), and a name stepped in place by a constant where
        // nothing reads the value (see QuickenStep): two integers directly,
        // anything else as the name's own operation and those behind it.
        kNameTest, kNameStepUnread, kTargetStep,
        // An integer or double constant (code 1: a double) whose level the
        // next operation reduces a name into (a kNameReduce): both numbers
        // in registers, the constant's slot not written; anything else as
        // the constant alone, then the operation behind it.
        kConstantNameReduce,
        // A condition a branch tests at once, made of names, integer
        // constants, parentheses and integer operators (see
        // QuickenCondition): worked out on integers in registers by its
        // steps, then straight to the branch; anything else (a name not
        // holding an integer, a division by zero) runs the operations
        // behind it, which are the condition's.
        kIntegerCondition,
        // A cell of an array held by a name, of one to three dimensions,
        // each index a name, an integer constant or a name plus or minus an
        // integer constant (see FuseCells): the indices worked out in
        // registers and the cell read (or handed over to the reduction or
        // store behind it) without the index operations, which follow it
        // and run as they are whenever the quick case does not hold.
        kIndexedCell,
        // The end of a statement that leaves the innermost block first (a
        // loop left, a plain or Switch block closed, Break), then as
        // kBoundary, which never leaves one.
        kBoundaryLeave,
        // A call by name whose arguments are operations of the expression
        // (see InlineCall): the callee found (code: how many operations
        // follow up to the call's end), each argument's value put into its
        // cell of the frame (code: its position), and the call made with
        // the arguments in place (code: how many; ends: a method call, its
        // This the object kMethodBegin found).
        kCallBegin, kArgument, kCallEnd,
        // A method call on the object a name holds (name.Method(...) with
        // nothing behind; code 1: on This), its arguments as kCallBegin's.
        kMethodBegin,
        // A name or an integer constant that is a whole argument (the
        // kArgument behind it): a number straight into its cell (code: its
        // position), the slot not written; anything else as the operation
        // alone, then the kArgument.
        kNameArgument, kIntArgument,
        // The target of an assignment or compound assignment statement
        // whose value nothing reads, a name, with a right side made of what
        // a kIntegerCondition takes (see QuickenStore): the integer worked
        // out by its steps and written in place when the name holds a
        // number, the statement's other operations skipped; anything else
        // (a name holding another kind, a division by zero, a text lent)
        // runs as the target, then the operations behind it, before
        // anything was written.
        kIntegerStore,
        // The value of a Return made of the same (see QuickenReturnValue):
        // the integer into its slot, then on at the operation that returns
        // it; anything else runs the value's operations.
        kIntegerValue,
        // Put before an assignment statement into a kIndexedCell's cell
        // whose value nothing reads, its right side integer steps alone or a
        // lone integer constant or name (see QuickenCellStore): the integer
        // worked out first, then the cell found, grown and written at once,
        // the statement's other operations skipped. The steps read no cell
        // that is not made and no member of an object that is not a
        // script's, so working them out before the cell changes nothing a
        // script sees. Anything else (no array, an index that is no integer,
        // a cell holding another kind, a text lent, no memory) runs the
        // statement's operations, before anything but the growth they would
        // make themselves was done.
        kCellIntegerStore,
        // A kCellIntegerStore whose right side is a lone integer constant,
        // name or cell, one operator on two names or on a name and an
        // integer constant, or one on a cell and a name or an integer
        // constant (worked out by the handler itself).
        kCellOperandStore,
        // Put before an assignment or compound assignment statement whose
        // value nothing reads, into a member of This or of a name's object
        // (a kMember assigned, behind it), with a right side of integer
        // steps (see QuickenMemberStore): the integer worked out, then
        // written in place into the member when a script object holds it
        // with a number, the statement's other operations skipped. Anything
        // else (no script object, no such member, a member of another kind,
        // a text lent) runs the statement's operations, before anything
        // was written.
        kMemberIntegerStore,
        // A member (of This when ends, else of a name's object, as kMember)
        // whose value a branch tests at once, alone or through one operator
        // (not "/" nor "%") with a name or an integer constant behind it
        // (code: what the branch tests, as kNameTest's): two integers
        // tested directly; anything else as the member's own operation
        // and those behind it.
        kMemberTest,
        // kIntegerCondition, kIntegerStore and kIntegerValue over numbers of both kinds
        // (see CNumberStep): made so where the right side or the condition
        // holds a double constant, or once the integer steps stood aside
        // (a name kept holding a double). The steps are typed for the kinds
        // the names hold and typed again when one holds another; anything
        // they do not take (a text, a bitwise operator on a double, a
        // division by zero) runs the operations behind, as the integer
        // steps do.
        kNumberCondition, kNumberStore, kNumberValue,
        // A kNameStepUnread (a loop's step, `v++` or `v--`) whose kNameTest
        // of the same name follows at once (the loop's test): the integer
        // stepped in place and tested in the same turn, the name found once;
        // anything else as the step's own operations, then the test.
        kNameStepTest,
        // A kIntegerStore of a cell alone or with one operator and a name
        // or an integer constant on either side (`t = a[j];`,
        // `v = w - a[i];`, `name op= cell;`: see OneOperatorWithCell): the
        // integers read and the operator applied by the handler itself;
        // anything else goes to the steps, which count the miss, as
        // kIntegerStore.
        kNameCellStore,
        // A kCellIntegerStore of a compound assignment (`h[k] += e;`, the
        // operator the store's own): the cell, made already and holding an
        // integer, written over with the operator applied to it and the
        // integer of the steps; anything else as kCellIntegerStore's misses.
        kCellCompoundStore,
        // A kBoundary on to a "{" (a kEnter with its own kBoundary behind
        // it), and one on to the "}" of a plain or Switch block that goes on
        // past its top check (a kBoundaryLeave): when neither boundary has
        // work due and the block is entered or left by its level alone, both
        // boundaries counted and the block step taken under one dispatch;
        // anything else as the operations are, one by one.
        kBoundaryEnter, kBoundaryToLeave,
        // A call by name as kCallBegin, kArgument and kCallEnd, whose
        // arguments may call functions: they run one frame deeper, as an
        // argument list runs them, so that the calls in them use the frames
        // above the one that takes this call's arguments; the callee is
        // kept with that frame (see CTranslationState::calleesAhead) while they run.
        kNestedCallBegin, kNestedArgument, kNestedCallEnd,
        // A member call of a global object (Math.Abs(x), or Abs(x) alone)
        // with nothing behind its ")", its arguments as kCallBegin's, as
        // kNestedArgument where they may call (ends, of both): the object
        // and member found before the arguments run (code: the object's
        // slot; at: the member call), the member's handler called behind
        // them (code: how many; i and at: as the begin's code and at).
        kGlobalMemberBegin, kGlobalMemberEnd,
        // The conditional `c ? a : b` (see Conditional): the condition just
        // evaluated at its level tested, on into the operations of a (the
        // next ones) or those of b (i operations on, at: b's first
        // instruction); then, behind each way, its value taken down to the
        // condition's level (pc: the instruction the conditional ends at),
        // and on i operations (behind a: past b's).
        kChoose, kChosen,
        // A member access behind a parenthesis (`(e).Member`, the
        // operations of e and its kTake before it): as OpEvalParen goes on
        // behind the ")" (pc: the member access).
        kParenMember,
        // A name compared at once with a text constant (the kTextReduce
        // behind it, a comparison): a text held by the name compared where
        // it is, the name's slot not written; anything else as the name
        // alone, then the comparison.
        kNameTextCompare,
        // A name that is a Switch's whole value (the kSwitchGo behind it):
        // an integer or a text matched against the labels where it is, the
        // name's slot not written; anything else as the name, then the
        // Switch.
        kNameSwitch,
        // Put before the operations of `(name).member` read as a number
        // (the name's operation, its kTake and the kParenMember; code: how
        // many; at: the name): the name holding a script object whose
        // member holds a number, the number taken from the member as those
        // leave it, without the object's copy into the slot; anything else
        // runs those operations.
        kParenNameMember,
        // A Var of a name, bare or assigned, or of an array sized by
        // integer constants (pc: the name; at: the Var; code: 1 when
        // assigned), whose name's lookup finds its own block's variable of
        // the running scope, which the Var declares again (an array that
        // holds a cell at the constants): on with the operations behind,
        // which are the name's assignment as a statement (none for a bare
        // Var or an array); anything else runs the Var by itself, then on
        // at the boundary i operations on.
        kVarAgain,
        // A cell of a member array read (`o.m[i]`, `This.m[i, j]`; pc: the
        // name or This, code 1: of This): the begin checks that the object
        // is a script object (anything else runs the whole operand the
        // general way, then on i operations, behind the end); the indices'
        // operations and kIndex follow, then the end (at: the instruction
        // behind "]", i: how many indices) finds the member through its
        // instruction's cache and reads the cell as an indexed name's.
        kMemberCellBegin, kMemberCell,
        kKindCount
    };
    Kind kind;
    // kPush, kReduce, kStore and the fused kinds: the operator; kIndexName:
    // see ends; kNameIndex, kIntIndex: the index's position in its list;
    // kMember, kMemberPath: 1 for a member of This, 0 for one of a name's
    // object (kMemberReduce, kMemberTest: see ends); kNameTest, kMemberTest:
    // what the branch tests (a TestKind); kNameStepUnread: the step
    // operator; kTargetStep: how many operations it stands for;
    // kIntegerCondition, kIntegerStore, kIntegerValue, kCellIntegerStore,
    // kMemberIntegerStore: how many steps it has.
    uint8_t code;
    int8_t level;   // relative to the level the expression starts at (below kValueStackSize)
    // Before a handler of this operation runs, the pending operators of the
    // levels below (see SetPendingOperators): sync of them, from pending
    // in the expression's pending list.
    uint8_t sync : 7;
    // The reductions: the next operation reduces or stores this one's
    // result at once, as its right operand (see ChainReductions).
    uint8_t chained : 1;
    uint16_t pending = 0;
    // The reductions and stores: the arithmetic their integer case does (an
    // Arith), chosen once from the operator; kNameTest, kMemberTest: the
    // arithmetic of the operator behind the name or member;
    // kIntegerCondition: how many operations the condition has (the branch
    // follows them); kIntegerStore, kIntegerValue, kCellIntegerStore,
    // kMemberIntegerStore: how many operations it stands for; kIndexedCell: what takes
    // its value (a CellTaker).
    uint8_t arith = 0;
    // The stores: no operator follows at the instruction the store happens
    // at, so an expression statement drops the stored value (OpCompound).
    // kIndexName: the cell is the target of an assignment that nothing
    // reduces first, and is not read (AfterValueOperand). The reductions:
    // the chained result closes one or more parentheses on its way. kMember: an
    // assignment or a step follows, which the member handler of a native
    // object may take (the operation is the expression's first).
    // kMemberReduce, kMemberTest: a member of This (else of a name's object).
    // kTargetStep, kIntegerStore, kMemberIntegerStore: the step is an assignment ("="), which
    // clears its level's place.
    bool ends = false;
    const uint8_t* pc;  // the instruction of the operand, or the one a reduction happens at
    // kIndexedCell: its indices, each a constant (add) plus the integer of
    // the name whose operation is name[k] operations ahead (0: none); the
    // constant of a third index is here, those of the first two in add.
    struct CCellShape {
        int32_t thirdAdd;
        uint8_t dimensions;
        uint8_t name[3];
    };
    union {
        const uint8_t* at = nullptr;  // the fused kinds: the instruction the reduction happens at
        CCellShape cell;
        // kIntegerCondition, kIntegerStore, kIntegerValue: how many more
        // times in a row its names may hold anything but integers before
        // it stands aside for good.
        mutable uint16_t misses;
    };
    // kName, kTarget and the name kinds: the variable found, while the
    // bind epoch is stamp (or, kDroppableStamp added, while the variable is
    // not dropped); or, for a parameter of the running call,
    // its position in the call's scope, while the epoch with
    // kParameterStamp added is stamp (no epoch has that bit, so the plain
    // check misses and the parameter is read from the scope).
    static constexpr uint64_t kParameterStamp = uint64_t{1} << 63;
    // Added for a variable made in a block (see DroppableMark): used while
    // it is not dropped.
    static constexpr uint64_t kDroppableStamp = uint64_t{1} << 62;
    // (Both marks at first, which no epoch matches: a name is bound only
    // when a variable is found, so a bound name's variable is never null.)
    mutable uint64_t stamp = kParameterStamp | kDroppableStamp;
    union {
        mutable CVariable* variable = nullptr;
        mutable int32_t parameter;
        const CBlockRecord* record;  // kBranch (null: none), kEnter, kTopCheck
        // kBoundary, kBoundaryLeave: the next statement's first operation, or
        // the operation that ends the chain there.
        const CTranslatedOp* next;
    };
    // kCall: the callee's variable, remembered as a name's is.
    // kInt and the integer kinds: the constant (kTargetStep: the one
    // added); kDouble and the double
    // kinds: the constant; the name kinds: kShareText when neither "+" nor
    // the statement's end follows the name (its text is shared, never
    // lent), kLendText when the name is the first operand of `t = t + ...;`
    // and only appends follow (its text may be lent, see LendText);
    // kAddedText when "+" follows it otherwise; kText: the text, which
    // stays in the code.
    static constexpr int32_t kShareText = 1;
    static constexpr int32_t kLendText = 2;
    static constexpr int32_t kAddedText = 3;
    // kNameTest: what the branch tests, the name alone, or the name and an
    // integer constant (the next operation's), or another name (the next
    // operation's).
    static constexpr uint8_t kTestAlone = 1;
    static constexpr uint8_t kTestConstant = 2;
    static constexpr uint8_t kTestName = 3;
    // kIntegerCondition, kIntegerStore, kIntegerValue: its first step
    // (code: how many) in the expression's condition steps. kCallBegin,
    // kMethodBegin, kGlobalMemberBegin: how many operations on its end is.
    union {
        int32_t i;
        double d;
        const char* text;
        const uint8_t* instr;  // kMemberReduce: the member
        const CChainSwitch* chainSwitch;  // kSwitchGo: the Switch and its labels
        int32_t add[2];        // kIndexedCell: the constants of the first two indices
    };
    // The address of kind's handler in the operation loop, set the first
    // time the loop runs the operations: a dispatch then jumps through the
    // operation itself, without looking its kind up in the table.
    mutable const void* handler = nullptr;
    // Set with it: where the loop does the integer case of arith (the
    // reduction's, the store's or the test's), as for handler.
    mutable const void* integers = nullptr;
};
static_assert(sizeof(CTranslatedOp) <= 64, "an operation stays within 64 bytes");

// The mark an operation remembers a variable with (added to the bind
// epoch): none for a variable that no block end drops, nor for a block's
// variable that was never dropped (its drop will change the bind epoch:
// see CVariable::boundPlain), so that reading it is one compare; the
// droppable mark for a block's variable made and dropped again and again.
inline uint64_t BindingMark(bool droppable, CVariable* variable) {
    if (!droppable)
        return 0;
    if (variable->churned)
        return CTranslatedOp::kDroppableStamp;
    variable->boundPlain = 1;
    return 0;
}

// A step of a condition worked out on integers (kIntegerCondition), in
// the order its operations evaluate: an operand pushed, an operator
// applied to the values on top.
// A name with an operator and a name or a constant behind it is one step,
// and so is an operator with a name or a constant behind it that applies
// to the value on top.
struct CConditionStep {
    enum Kind : uint8_t {
        kName, kConstant, kBinary, kNot, kNegate, kComplement, kNameName, kNameConstant, kWithName, kWithConstant,
        // A member of This or of a name's object (a kMember or
        // kMemberReduce operation).
        kMember,
        // A cell of an array held by a name (a kIndexedCell operation,
        // whose shape gives the indices): its integer, when the array has
        // that cell already and it holds one.
        kCell,
        // A cell of one index whose array's name and index name are those
        // of the kCell step before, itself of one index (`a[j] > a[j + 1]`):
        // nothing runs between the steps, so the array and the index
        // name's integer are the ones that step found.
        kSameCell,
        // A kSameCell step with the binary operator behind it (arith): the
        // cell is the right operand, the value on top the left.
        kWithSameCell,
        // Behind the last step of every list: the value on top is the
        // answer (so that going on to the next step tests for no end).
        kTruth,
        // A conditional's test (a kChoose operation): the value on top
        // taken off, then on to the next step, or when it is 0 value steps
        // on (the false way's); and the end of its true way (its first
        // kChosen): on value steps, past the false way's.
        kChoose, kJump,
        kKinds
    };
    static constexpr uint8_t kOfThis = 1;      // kMember: arith bits
    static constexpr uint8_t kOfReduction = 2;
    Kind kind;
    uint8_t arith;  // kBinary and the fused kinds: the Arith; kCell: how many indices
    // kName, kWithName, kMember, kCell and the two-operand kinds: the
    // (first) name's, member's or cell's operation, counted from the
    // condition's;
    // kConstant, kWithConstant: the constant.
    int32_t value;
    // kNameName: the second name's operation; kNameConstant: the constant;
    // kCell: 1 when its array's name is the one of the kCell step before
    // (nothing runs between the steps, so that is the same array).
    int32_t other;
    // Where the quick evaluator runs the step (see QuickStepOf), set once
    // the list is made; 0: the list goes the full way.
    uint8_t quick = 0;
    // With quick, for the quick evaluator: the byte offsets of the
    // operations of the name of value (kName, kWithName and the two-operand
    // kinds) and of other (kNameName) from the condition's, so that a name
    // is found without scaling its count.
    int32_t valueAt = 0;
    int32_t otherAt = 0;
    // The quick evaluator's label for quick, filled in by its first run of
    // the list, so that a step dispatches without its table.
    mutable const void* label = nullptr;
};

// The deepest a condition's integers may pile up.
constexpr int32_t kConditionDepth = 16;
// A condition whose names held other kinds this many times in a row is
// left to its operations (each miss costs a look at the names).
constexpr uint16_t kConditionMisses = 64;

// A Switch of a chain (kSwitchGo): its labels, and by label (then where
// none matches) the first operation of the statement it goes on at (null:
// the chain does not hold it) and whether that statement drops its value.
struct CChainSwitch {
    CSwitchLabels labels;
    const CTranslatedOp* ops[CSwitchLabels::kMost + 1] = {};
    bool drops[CSwitchLabels::kMost + 1] = {};
};

}  // namespace

// The operations of one expression.
struct CTranslatedExpression {
    bool usable = false;
    int32_t depth = 0;  // the highest level above the start that the operations use
    // The levels the operations can start at: below this one (none when
    // not usable), where the value stack has room for depth more.
    int32_t below = INT32_MIN;
    const uint8_t* start = nullptr;
    const uint8_t* end = nullptr;
    // The expression of a Var, whose first name is declared (see
    // CTranslator::m_declared): run only while that Var runs it.
    bool declares = false;
    std::vector<CTranslatedOp> ops;
    // The pending operators each operation's handlers see (CTranslatedOp::sync).
    std::vector<uint32_t> pending;
    // The steps of its kIntegerCondition operations.
    std::vector<CConditionStep> conditionSteps;
    // The steps of its kNumberCondition and kNumberStore operations (typed
    // in place as they run).
    std::vector<CNumberStep> numberSteps;
    // A chain of statements: by its first instruction, the first operation
    // of each statement it holds, and whether that one drops its value.
    std::unordered_map<const uint8_t*, std::pair<const CTranslatedOp*, bool>> statements;
    // Its Switches (kSwitchGo).
    std::vector<std::unique_ptr<CChainSwitch>> switches;
    // Each operation's handler is set (CTranslatedOp::handler).
    mutable bool threaded = false;
};

struct CTranslations {
    const uint8_t* code = nullptr;  // the code buffer the entries were made for
    std::vector<std::unique_ptr<CTranslatedExpression>> made;
    // By code offset: the expression translated there, null while none is.
    std::vector<CTranslatedExpression*> index;
    // Expressions outside the code buffer, by their first instruction.
    std::unordered_map<const uint8_t*, CTranslatedExpression*> elsewhere;
    // The expressions of Vars as plain assignments, by their first
    // instruction (see CTranslation::RedeclarationAt): kept apart from
    // index, whose entry at the same place is the declaring one.
    std::unordered_map<const uint8_t*, CTranslatedExpression*> redeclarations;

    // Everything made for another code buffer goes.
    void Reset(const uint8_t* base, size_t size) {
        made.clear();
        elsewhere.clear();
        redeclarations.clear();
        index.assign(size, nullptr);
        code = base;
    }
};

namespace {

bool IsMemberCode(uint16_t code) {
    return code == kOpMemberCall || code == kOpMember || code == kOpMemberIndex;
}

// What the integer case of a reduction or store does, so that each runs
// its own arithmetic without a switch over operator codes.
enum Arith : uint8_t {
    kNoArith,  // the handler does it (the shift right of a compound store of a double, ...)
    kArithAdd, kArithSub, kArithMul, kArithDiv, kArithMod, kArithAnd, kArithOr, kArithXor, kArithShl, kArithShr,
    kArithEq, kArithNe, kArithLt, kArithGt, kArithLe, kArithGe, kArithLogicalAnd, kArithLogicalOr,
    kArithAssign,  // "="
    kArithStep,    // postfix "++" and "--"
    kArithCount
};

// The arithmetic of a binary operator, or of the operator of a compound
// assignment (as OpCompound applies it).
uint8_t ArithOf(uint32_t code) {
    switch (code) {
    case kOpAdd: case kOpAddAssign: return kArithAdd;
    case kOpSubtract: case kOpSubAssign: return kArithSub;
    case kOpMultiply: case kOpMulAssign: return kArithMul;
    case kOpDivide: case kOpDivAssign: return kArithDiv;
    case kOpModulo: case kOpModAssign: return kArithMod;
    case kOpBitAnd: case kOpAndAssign: return kArithAnd;
    case kOpBitOr: case kOpOrAssign: return kArithOr;
    case kOpBitXor: case kOpXorAssign: return kArithXor;
    case kOpShiftLeft: case kOpShlAssign: return kArithShl;
    case kOpShiftRight: case kOpShrAssign: return kArithShr;
    case kOpEqual: return kArithEq;
    case kOpNotEqual: return kArithNe;
    case kOpLess: return kArithLt;
    case kOpGreater: return kArithGt;
    case kOpLessEqual: return kArithLe;
    case kOpGreaterEqual: return kArithGe;
    case kOpLogicalAnd: return kArithLogicalAnd;
    case kOpLogicalOr: return kArithLogicalOr;
    case kOpAssign: return kArithAssign;
    case kOpIncrement: case kOpDecrement: return kArithStep;
    default: return kNoArith;
    }
}

// Two numbers (integers or doubles) in tags as the reductions pack them.
constexpr uint32_t kBothNumbers = ~(CValue::kDouble << 4 | CValue::kDouble);

// strcmp's order of two texts (null: the empty text), as the comparisons
// order texts; texts that differ in their first byte, as most compared
// with a constant do, ordered without the call.
__attribute__((noinline)) int CompareTexts(const char* left, const char* right) {
    if (left == nullptr)
        left = "";
    const int first = static_cast<unsigned char>(left[0]) - static_cast<unsigned char>(right[0]);
    if (first != 0 || left[0] == '\0')
        return first;
    return std::strcmp(left + 1, right + 1);
}

// Whether a comparison (kArithEq to kArithGe) holds for strcmp's order.
inline int32_t ComparisonHolds(uint8_t arith, int order) {
    switch (arith) {
    case kArithEq: return order == 0;
    case kArithNe: return order != 0;
    case kArithLt: return order < 0;
    case kArithGt: return order > 0;
    case kArithLe: return order <= 0;
    default: return order >= 0;
    }
}

double AsDouble(const CValue& value) {
    return value.GetTag() == CValue::kDouble ? value.GetDouble() : value.GetInt();
}

// Chooses the arithmetic of each reduction and store once.
void ChooseArithmetic(std::vector<CTranslatedOp>& ops) {
    for (CTranslatedOp& op : ops) {
        switch (op.kind) {
        case CTranslatedOp::kReduce: case CTranslatedOp::kNameReduce: case CTranslatedOp::kIntReduce:
        case CTranslatedOp::kDoubleReduce: case CTranslatedOp::kTextReduce: case CTranslatedOp::kMemberReduce:
            op.arith = IsAssignCode(op.code) ? uint8_t{kNoArith} : ArithOf(op.code);
            break;
        case CTranslatedOp::kStore:
            op.ends = !IsBinaryOperator(InstrCode(op.pc));
            op.arith = ArithOf(op.code);
            break;
        case CTranslatedOp::kIndexName:
            // An assignment behind the cell: its code, for the test of
            // whether the cell's value is read (AfterValueOperand).
            op.ends = IsAssignCode(InstrCode(op.at));
            op.code = op.ends ? static_cast<uint8_t>(InstrCode(op.at)) : 0;
            break;
        case CTranslatedOp::kNameStore: case CTranslatedOp::kIntStore: case CTranslatedOp::kDoubleStore:
        case CTranslatedOp::kTextStore:
            op.ends = !IsBinaryOperator(InstrCode(op.at));
            op.arith = ArithOf(op.code);
            break;
        default:
            break;
        }
    }
}

// Folds an operand behind which the level below it reduces or assigns at
// once, or takes it as an index, into one operation. The two do what they
// did apart, in the same order.
void FoldOperations(std::vector<CTranslatedOp>& ops) {
    std::vector<CTranslatedOp> folded;
    folded.reserve(ops.size());
    for (size_t i = 0; i < ops.size(); ++i) {
        CTranslatedOp op = ops[i];
        if ((op.kind == CTranslatedOp::kName || op.kind == CTranslatedOp::kInt || op.kind == CTranslatedOp::kDouble ||
             op.kind == CTranslatedOp::kText) &&
            i + 1 < ops.size() && ops[i + 1].level == op.level - 1 &&
            (ops[i + 1].kind == CTranslatedOp::kReduce || ops[i + 1].kind == CTranslatedOp::kStore)) {
            const bool store = ops[i + 1].kind == CTranslatedOp::kStore;
            switch (op.kind) {
            case CTranslatedOp::kName: op.kind = store ? CTranslatedOp::kNameStore : CTranslatedOp::kNameReduce; break;
            case CTranslatedOp::kInt: op.kind = store ? CTranslatedOp::kIntStore : CTranslatedOp::kIntReduce; break;
            case CTranslatedOp::kText: op.kind = store ? CTranslatedOp::kTextStore : CTranslatedOp::kTextReduce; break;
            default: op.kind = store ? CTranslatedOp::kDoubleStore : CTranslatedOp::kDoubleReduce; break;
            }
            op.code = ops[i + 1].code;
            op.at = ops[i + 1].pc;
            ++i;
        } else if (op.kind == CTranslatedOp::kMember && op.i == 0 && !op.ends && i + 1 < ops.size() &&
                   ops[i + 1].level == op.level - 1 && ops[i + 1].kind == CTranslatedOp::kReduce) {
            op.kind = CTranslatedOp::kMemberReduce;
            op.ends = op.code != 0;
            op.instr = op.at;
            op.code = ops[i + 1].code;
            op.at = ops[i + 1].pc;
            ++i;
        } else if ((op.kind == CTranslatedOp::kName || op.kind == CTranslatedOp::kInt) && i + 1 < ops.size() &&
                   ops[i + 1].level == op.level - 1 && ops[i + 1].kind == CTranslatedOp::kIndex) {
            op.kind = op.kind == CTranslatedOp::kName ? CTranslatedOp::kNameIndex : CTranslatedOp::kIntIndex;
            op.code = static_cast<uint8_t>(ops[i + 1].i);
            op.at = ops[i + 1].pc;
            ++i;
        }
        folded.push_back(op);
    }
    ops.swap(folded);
}

// The evaluator keeps the operator pending at each level in the operator
// stack, where handlers read it (whether an operand is an assignment's
// target, whether a text is appended and assigned back). Which operator is
// pending at each level is known from the code, so the operations do not
// write the stack as they go: each handler's operation first writes the
// pending operators of the levels below the one it runs at (and, for a
// reduction, its own), as the evaluator would have them. The opens and
// pushes that only wrote the stack go. A cell's "is it read" test, which
// compares the operator pending below it, is decided here.
void SetPendingOperators(CTranslatedExpression& entry) {
    std::vector<uint32_t> image(static_cast<size_t>(entry.depth) + 2, 0);
    std::vector<CTranslatedOp> kept;
    kept.reserve(entry.ops.size());
    for (CTranslatedOp op : entry.ops) {
        const int32_t level = op.level;
        if (op.kind == CTranslatedOp::kPush || op.kind == CTranslatedOp::kOpen) {
            image[level] = op.code;
            continue;
        }
        const bool reduces = op.kind == CTranslatedOp::kReduce || op.kind == CTranslatedOp::kStore;
        op.sync = static_cast<uint8_t>(reduces ? level + 1 : level);
        op.pending = static_cast<uint16_t>(entry.pending.size());
        entry.pending.insert(entry.pending.end(), image.begin(), image.begin() + op.sync);
        if (op.kind == CTranslatedOp::kIndexName)
            op.ends = op.ends && image[level - 1] < op.code;
        kept.push_back(op);
    }
    entry.ops.swap(kept);
}

// The level a reduction leaves its result at.
int32_t ResultLevel(const CTranslatedOp& op) {
    switch (op.kind) {
    case CTranslatedOp::kReduce: return op.level;
    case CTranslatedOp::kNameReduce: case CTranslatedOp::kIntReduce: case CTranslatedOp::kDoubleReduce:
    case CTranslatedOp::kTextReduce: case CTranslatedOp::kMemberReduce:
        return op.level - 1;
    default: return -1;  // not a reduction
    }
}

bool IsUnaryKind(CTranslatedOp::Kind kind) {
    return kind == CTranslatedOp::kNegate || kind == CTranslatedOp::kNot || kind == CTranslatedOp::kComplement;
}

// The operation that takes the result ops[i] leaves at *level, among the
// operations before end: behind the ")"s that close around it (each moves
// it a level down) and the prefix "!", "-" and "~" applied to it where it
// stands. (A member folded into its reduction keeps ends for its own use,
// which tells a member of This from one of a name's object: it hands its
// result only to an operation directly behind it.)
size_t ResultTaker(const std::vector<CTranslatedOp>& ops, size_t i, size_t end, int32_t* level) {
    size_t k = i + 1;
    if (ops[i].kind == CTranslatedOp::kMemberReduce)
        return k;
    for (; *level > 0 && k < end; ++k) {
        if (ops[k].kind == CTranslatedOp::kTake && ops[k].level == *level - 1)
            --*level;
        else if (!IsUnaryKind(ops[k].kind) || ops[k].level != *level)
            break;
    }
    return k;
}

// A reduction whose result the next operation takes at once as its right
// operand (a reduction or a store at the level below), or as an index of a
// cell (`a[i % 7]`, `g[y * w + x]`: the index list's entry), hands it over
// without writing its slot; the slot is written only when the next one
// goes the generic way. A result that closes parentheses or meets a unary
// operator first is handed over the same way (see chainTakes), and so is
// one that is a whole argument of a call: it goes straight into its cell
// (see chainPast; its slot stays unwritten: only the argument's own
// operation would read it).
void ChainReductions(std::vector<CTranslatedOp>& ops) {
    for (size_t i = 0; i + 1 < ops.size(); ++i) {
        int32_t level = ResultLevel(ops[i]);
        const size_t k = ResultTaker(ops, i, ops.size(), &level);
        const bool argument = k < ops.size() && ops[i].kind != CTranslatedOp::kMemberReduce &&
                              (ops[k].kind == CTranslatedOp::kArgument ||
                               ops[k].kind == CTranslatedOp::kNestedArgument) &&
                              ops[k].level == level;
        ops[i].chained = level > 0 && k < ops.size() &&
                         (((ops[k].kind == CTranslatedOp::kReduce || ops[k].kind == CTranslatedOp::kStore ||
                            ops[k].kind == CTranslatedOp::kIndex) &&
                           ops[k].level == level - 1) ||
                          argument);
        if (ResultLevel(ops[i]) >= 0 && ops[i].kind != CTranslatedOp::kMemberReduce)
            ops[i].ends = ops[i].chained && (k > i + 1 || argument);
    }
}

// The reduction that makes the value a branch tests (its result at the
// expression's first level once ResultTaker's steps are done) hands it to
// the branch in the same way: the condition's slot is not written. So does
// the one that makes a Return's value, to the operation that returns it.
void ChainIntoBranch(std::vector<CTranslatedOp>& ops, size_t first, size_t end) {
    for (size_t i = first; i < end; ++i) {
        int32_t level = ResultLevel(ops[i]);
        if (level < 1 || ops[i].chained || ops[i].kind == CTranslatedOp::kMemberReduce)
            continue;
        if (ResultTaker(ops, i, end, &level) == end && level == 1) {
            ops[i].chained = 1;
            ops[i].ends = true;
        }
    }
}

// A name whose value the operation behind it takes at once, or a constant
// that a name is reduced into at once (`2.0 * x`): the two run under the
// first one's dispatch (see kNameIntReduce, kNameStep, kConstantNameReduce),
// which goes on as the first operation alone whenever the quick case does
// not hold. Both operations stay, so that the second one still runs by
// itself then.
void FuseNames(std::vector<CTranslatedOp>& ops) {
    for (size_t i = 0; i + 1 < ops.size(); ++i) {
        CTranslatedOp& op = ops[i];
        const CTranslatedOp& next = ops[i + 1];
        if ((op.kind == CTranslatedOp::kInt || op.kind == CTranslatedOp::kDouble) &&
            next.kind == CTranslatedOp::kNameReduce && next.level == op.level + 1) {
            op.code = op.kind == CTranslatedOp::kDouble ? 1 : 0;
            op.kind = CTranslatedOp::kConstantNameReduce;
            continue;
        }
        if (op.kind != CTranslatedOp::kName || next.level != op.level + 1)
            continue;
        switch (next.kind) {
        case CTranslatedOp::kIntReduce:
            // A division by a constant 0 raises its error the generic way.
            if ((next.arith != kArithDiv && next.arith != kArithMod) || next.i != 0)
                op.kind = CTranslatedOp::kNameIntReduce;
            break;
        case CTranslatedOp::kNameReduce: op.kind = CTranslatedOp::kNameNameReduce; break;
        case CTranslatedOp::kDoubleReduce: op.kind = CTranslatedOp::kNameDoubleReduce; break;
        case CTranslatedOp::kTextReduce:
            if (next.arith >= kArithEq && next.arith <= kArithGe)
                op.kind = CTranslatedOp::kNameTextCompare;
            break;
        case CTranslatedOp::kOmitted:
            if (i + 2 < ops.size() && ops[i + 2].kind == CTranslatedOp::kStore && ops[i + 2].level == op.level &&
                ops[i + 2].arith == kArithStep)
                op.kind = CTranslatedOp::kNameStep;
            break;
        default: break;
        }
    }
}

// What takes a kIndexedCell's value (its arith): its slot, or at once the
// reduction of an integer constant into it (`a[i] + 1`), the reduction or
// the store behind it, or the branch that tests it, right behind it or
// behind ")"s and prefix operators (see TestCellsInBranch). (Those after
// kCellConstantInto take a double as well.)
enum CellTaker : uint8_t { kCellRead, kCellConstantInto, kCellReduced, kCellStored, kCellTested, kCellTestedThrough };

// One index of a cell as FuseCells reads it from the index operations at
// ops[at]: a name (its operation), an integer constant, or a name plus or
// minus an integer constant; false for anything else. count: the
// operations it takes.
bool IndexTerm(const std::vector<CTranslatedOp>& ops, size_t at, int32_t level, int32_t position, size_t* name,
               int32_t* add, size_t* count) {
    const CTranslatedOp& op = ops[at];
    if (op.level != level + 1)
        return false;
    if ((op.kind == CTranslatedOp::kNameIndex || op.kind == CTranslatedOp::kIntIndex) && op.code == position) {
        *name = op.kind == CTranslatedOp::kNameIndex ? at : SIZE_MAX;
        *add = op.kind == CTranslatedOp::kIntIndex ? op.i : 0;
        *count = 1;
        return true;
    }
    if ((op.kind != CTranslatedOp::kName && op.kind != CTranslatedOp::kNameIntReduce) || at + 2 >= ops.size())
        return false;
    const CTranslatedOp& constant = ops[at + 1];
    const CTranslatedOp& index = ops[at + 2];
    if (constant.kind != CTranslatedOp::kIntReduce || constant.level != level + 2 ||
        (constant.arith != kArithAdd && constant.arith != kArithSub) || index.kind != CTranslatedOp::kIndex ||
        index.level != level || index.i != position)
        return false;
    *name = at;
    *add = constant.arith == kArithAdd ? constant.i
                                       : static_cast<int32_t>(0u - static_cast<uint32_t>(constant.i));
    *count = 3;
    return true;
}

// A cell of one to three dimensions whose indices are names, integer
// constants or a name plus or minus an integer constant gets a
// kIndexedCell in front of its index operations and its kIndexName. Those
// stay as they are: the cell operation skips them when it finds the cell
// itself, and goes on into them otherwise. It hands the cell's number over
// in registers when a reduction or a store one level below takes it at
// once (see CellTaker), as a chained reduction does.
void FuseCells(std::vector<CTranslatedOp>& ops) {
    std::vector<CTranslatedOp> fused;
    fused.reserve(ops.size());
    for (size_t i = 0; i < ops.size(); ++i) {
        const int32_t level = ops[i].level - 1;
        size_t at = i;
        size_t names[3] = {SIZE_MAX, SIZE_MAX, SIZE_MAX};
        int32_t adds[3] = {};
        int32_t dimensions = 0;
        for (size_t count = 0; dimensions < 3 && at < ops.size() &&
                               IndexTerm(ops, at, level, dimensions, &names[dimensions], &adds[dimensions], &count);
             at += count)
            ++dimensions;
        if (dimensions == 0 || at >= ops.size() || ops[at].kind != CTranslatedOp::kIndexName ||
            ops[at].level != level || ops[at].i != dimensions || at - i + 2 > UINT8_MAX) {
            fused.push_back(ops[i]);
            continue;
        }
        const CTranslatedOp& cell = ops[at];
        CTranslatedOp op = cell;
        op.kind = CTranslatedOp::kIndexedCell;
        op.code = static_cast<uint8_t>(at - i + 2);  // to the operation behind the kIndexName
        op.sync = 0;
        op.pending = 0;
        op.stamp = 0;
        op.variable = nullptr;
        op.cell.thirdAdd = dimensions == 3 ? adds[2] : 0;
        op.cell.dimensions = static_cast<uint8_t>(dimensions);
        op.add[0] = adds[0];
        op.add[1] = dimensions >= 2 ? adds[1] : 0;
        for (int32_t k = 0; k < 3; ++k)
            op.cell.name[k] = k < dimensions && names[k] != SIZE_MAX ? static_cast<uint8_t>(names[k] - i + 1) : 0;
        const size_t behind = at + 1;
        op.arith = kCellRead;
        if (!cell.ends && behind < ops.size() && ops[behind].level == level - 1) {
            if (ops[behind].kind == CTranslatedOp::kReduce)
                op.arith = kCellReduced;
            else if (ops[behind].kind == CTranslatedOp::kStore)
                op.arith = kCellStored;
        }
        // (A division by a constant 0 raises its error from the cell's slot.)
        if (!cell.ends && behind < ops.size() && ops[behind].kind == CTranslatedOp::kIntReduce &&
            ops[behind].level == level + 1 &&
            ((ops[behind].arith != kArithDiv && ops[behind].arith != kArithMod) || ops[behind].i != 0))
            op.arith = kCellConstantInto;
        fused.push_back(op);
        for (; i <= at; ++i)
            fused.push_back(ops[i]);
        --i;
    }
    ops.swap(fused);
}

// `(name).member` read, the member a plain one with neither a member access
// nor an assignment or step behind it: a kParenNameMember in front of the
// name's operation, its kTake and the kParenMember, which stay as they are
// for whatever it does not take.
void FuseParenNameMembers(std::vector<CTranslatedOp>& ops) {
    std::vector<CTranslatedOp> fused;
    fused.reserve(ops.size());
    for (size_t i = 0; i < ops.size(); ++i) {
        const CTranslatedOp& name = ops[i];
        if ((name.kind == CTranslatedOp::kName || name.kind == CTranslatedOp::kOperand) && i + 2 < ops.size() &&
            InstrCode(name.pc) == kOpName && InstrCode(NextInstr(name.pc)) == kOpCloseParen &&
            ops[i + 1].kind == CTranslatedOp::kTake && ops[i + 1].level == name.level - 1 &&
            ops[i + 2].kind == CTranslatedOp::kParenMember && ops[i + 2].level == name.level - 1 &&
            InstrCode(ops[i + 2].pc) == kOpMember) {
            const uint16_t behind = InstrCode(NextInstr(ops[i + 2].pc));
            if (!IsMemberCode(behind) && !IsAssignCode(behind) && behind != kOpIncrement &&
                behind != kOpDecrement) {
                CTranslatedOp op = ops[i + 2];
                op.kind = CTranslatedOp::kParenNameMember;
                op.chained = 0;
                op.code = 3;
                op.at = name.pc;
                fused.push_back(op);
            }
        }
        fused.push_back(name);
    }
    ops.swap(fused);
}

// A cell that a branch tests (`If (flags[i])`, `While (!done[k])`): its
// number goes to the branch, through the ")"s and prefix operators
// between, in registers as a reduction's does (see ChainIntoBranch); the
// condition's slot is not written.
void TestCellsInBranch(std::vector<CTranslatedOp>& ops, size_t first, size_t end) {
    for (size_t i = first; i < end; ++i) {
        CTranslatedOp& cell = ops[i];
        if (cell.kind != CTranslatedOp::kIndexedCell || cell.arith != kCellRead || cell.ends)
            continue;
        int32_t level = cell.level;
        if (ResultTaker(ops, i + cell.code - 1, end, &level) == end && level == 1)
            cell.arith = i + cell.code == end ? kCellTested : kCellTestedThrough;
    }
}

// Each kCallBegin learns how many operations follow it up to its
// kCallEnd (a kNestedCallBegin up to its kNestedCallEnd), once the operations stay where
// they are: where the callee is not called this way, the call runs the
// general way and the operations go on behind it. A lone name or integer
// constant is fused with its kArgument (both stay).
void MeasureInlineCalls(std::vector<CTranslatedOp>& ops) {
    for (size_t k = 0; k + 1 < ops.size(); ++k) {
        CTranslatedOp& op = ops[k];
        if ((op.kind == CTranslatedOp::kName || op.kind == CTranslatedOp::kInt) &&
            ops[k + 1].kind == CTranslatedOp::kArgument && ops[k + 1].level == op.level) {
            op.kind = op.kind == CTranslatedOp::kName ? CTranslatedOp::kNameArgument : CTranslatedOp::kIntArgument;
            op.code = ops[k + 1].code;
        }
    }
    const auto begins = [](CTranslatedOp::Kind kind) {
        return kind == CTranslatedOp::kCallBegin || kind == CTranslatedOp::kMethodBegin ||
               kind == CTranslatedOp::kNestedCallBegin || kind == CTranslatedOp::kGlobalMemberBegin ||
               kind == CTranslatedOp::kMemberCellBegin;
    };
    const auto ends = [](CTranslatedOp::Kind kind) {
        return kind == CTranslatedOp::kCallEnd || kind == CTranslatedOp::kNestedCallEnd ||
               kind == CTranslatedOp::kGlobalMemberEnd || kind == CTranslatedOp::kMemberCell;
    };
    for (size_t k = 0; k < ops.size(); ++k) {
        if (!begins(ops[k].kind))
            continue;
        // (The calls inside a kNestedCallBegin's arguments have their own.)
        size_t end = k + 1;
        for (int32_t open = 1;; ++end) {
            open += begins(ops[end].kind) ? 1 : ends(ops[end].kind) ? -1 : 0;
            if (open == 0)
                break;
        }
        ops[k].i = static_cast<int32_t>(end - k);
    }
}

// Each kChoose learns how many operations on its false way begins, and its
// true way's kChosen how many on the conditional's operations end, once the
// operations stay where they are. The conditionals inside either way have
// their three operations within it.
void MeasureConditionals(std::vector<CTranslatedOp>& ops) {
    for (size_t k = 0; k < ops.size(); ++k) {
        if (ops[k].kind != CTranslatedOp::kChoose)
            continue;
        size_t ends[2] = {};
        for (size_t j = k + 1, inner = 0, found = 0; found < 2; ++j) {
            if (ops[j].kind == CTranslatedOp::kChoose)
                inner += 2;
            else if (ops[j].kind == CTranslatedOp::kChosen && inner > 0)
                --inner;
            else if (ops[j].kind == CTranslatedOp::kChosen)
                ends[found++] = j;
        }
        ops[k].i = static_cast<int32_t>(ends[0] + 1 - k);
        ops[ends[0]].i = static_cast<int32_t>(ends[1] + 1 - ends[0]);
        ops[ends[1]].i = 1;
    }
}

// Builds the operations of one expression from the code, simulating the
// evaluator's precedence steps; null instructions mean "not translatable".
class CTranslator {
public:
    CTranslator(CTranslatedExpression& entry, const uint8_t* declared) : m_entry(entry), m_declared(declared) {}

    // EvalExpression at relative level base: answers the instruction behind
    // the expression, or null.
    const uint8_t* Expression(const uint8_t* p, int32_t base) {
        const int32_t outer = m_base;
        m_base = base;
        const uint8_t* end = ExpressionFrom(p, base);
        m_base = outer;
        return end;
    }

private:
    const uint8_t* ExpressionFrom(const uint8_t* p, int32_t base) {
        Emit(CTranslatedOp::kOpen, base, p);
        int32_t level = base + 1;
        if (!Reach(level))
            return nullptr;
        p = Operand(p, level);
        for (;;) {
            if (p == nullptr)
                return nullptr;
            const uint16_t code = InstrCode(p);
            if (!IsBinaryOperator(code))
                break;
            if (code == kOpConditional)
                return Conditional(base, p, &level);
            Reduce(base, code, p, &level);
            m_pending[level] = static_cast<uint8_t>(code);
            Emit(CTranslatedOp::kPush, level, p, code);
            p = NextInstr(p);
            ++level;
            if (!Reach(level))
                return nullptr;
            p = Operand(p, level);
        }
        Reduce(base, 0, p, &level);
        return p;
    }

    // EvalConditional at the "?" at p: everything pending reduced first (the
    // conditional binds loosest), the condition tested at its level, then
    // one way evaluated as an expression of its own above it and its value
    // taken down; the other way never runs. Behind the true way the code
    // goes on at the first unmatched ")" or ";" (SkipToUnmatchedClose),
    // behind the false way where that way's expression ends. (The compiler
    // refuses a conditional left bare before a "," or a "]", where the two
    // would differ; code where they differ goes the general way as a
    // whole.) Answers the instruction behind the conditional.
    const uint8_t* Conditional(int32_t base, const uint8_t* p, int32_t* level) {
        Reduce(base, kOpConditional, p, level);
        const size_t choose = m_entry.ops.size();
        Emit(CTranslatedOp::kChoose, *level, p);
        const uint8_t* colon = Expression(NextInstr(p), *level);
        if (colon == nullptr || InstrCode(colon) != kOpColon)
            return nullptr;
        const uint8_t* end = SkipToUnmatchedClose(NextInstr(colon));
        m_entry.ops[choose].at = NextInstr(colon);
        Emit(CTranslatedOp::kChosen, *level, end);
        if (Expression(NextInstr(colon), *level) != end)
            return nullptr;
        Emit(CTranslatedOp::kChosen, *level, end);
        return end;
    }

    void Emit(CTranslatedOp::Kind kind, int32_t level, const uint8_t* pc, uint32_t code = 0) {
        CTranslatedOp op;
        op.kind = kind;
        op.code = static_cast<uint8_t>(code);
        op.level = static_cast<int8_t>(level);
        op.sync = 0;
        op.chained = 0;
        op.pc = pc;
        op.i = 0;
        m_entry.ops.push_back(op);
    }

    bool Reach(int32_t level) {
        if (level >= CInterpretor::kValueStackSize)
            return false;
        if (level > m_entry.depth)
            m_entry.depth = level;
        return true;
    }

    void Reduce(int32_t base, uint32_t code, const uint8_t* p, int32_t* level) {
        while (*level - 1 > base && code <= m_pending[*level - 1]) {
            --*level;
            const uint8_t pending = m_pending[*level];
            const bool store = IsAssignCode(pending) || pending == kOpIncrement || pending == kOpDecrement;
            Emit(store ? CTranslatedOp::kStore : CTranslatedOp::kReduce, *level, p, pending);
        }
    }

    // The end of a bracketed list whose opener is just before p (the "("
    // of a parenthesis, a call or a member call, or the "[" of an index
    // list): the instruction behind its closing ")" or "]".
    static const uint8_t* SkipList(const uint8_t* p) {
        int depth = 0;
        for (;; p = NextInstr(p)) {
            if (InstrLength(p) < kInstrHeaderSize)
                return nullptr;
            const uint16_t code = InstrCode(p);
            switch (code) {
            case kOpEnd:
            case kOpSemicolon:
                return nullptr;
            case kOpNew:
                // A class behind New opens a list too.
                if (IsClassCode(InstrCode(NextInstr(p)))) {
                    p = NextInstr(p);
                    ++depth;
                }
                break;
            case kOpOpenParen:
            case kOpCallName:
            case kOpIndexName:
            case kOpMemberCall:
            case kOpMemberIndex:
                ++depth;
                break;
            case kOpCloseParen:
            case kOpCloseBracket:
                if (depth == 0)
                    return NextInstr(p);
                --depth;
                break;
            default:
                break;
            }
        }
    }

    // Member accesses behind an operand (each handler that answers one
    // with a list follows the rest on its result: MemberOnCallResult). Not
    // followed here (null): a chain followed by an assignment or a step,
    // which the member handlers of some classes take as part of the
    // operand (a property set by its own handler).
    static const uint8_t* SkipChain(const uint8_t* p) {
        if (p == nullptr || !IsMemberCode(InstrCode(p)))
            return p;
        while (p != nullptr && IsMemberCode(InstrCode(p))) {
            if (InstrCode(p) == kOpMember) {
                p = NextInstr(p);
                continue;
            }
            p = SkipList(NextInstr(p));
        }
        if (p != nullptr) {
            const uint16_t code = InstrCode(p);
            if (IsAssignCode(code) || code == kOpIncrement || code == kOpDecrement)
                return nullptr;
        }
        return p;
    }

    // The end of the member accesses from p on, when an assignment or a
    // step follows them; null otherwise.
    static const uint8_t* ChainBeforeAssignment(const uint8_t* p) {
        while (p != nullptr && IsMemberCode(InstrCode(p)))
            p = InstrCode(p) == kOpMember ? NextInstr(p) : SkipList(NextInstr(p));
        if (p == nullptr)
            return nullptr;
        const uint16_t code = InstrCode(p);
        return IsAssignCode(code) || code == kOpIncrement || code == kOpDecrement ? p : nullptr;
    }

    // The extent of an operand that runs by its generic handler.
    static const uint8_t* SkipOperand(const uint8_t* p) {
        const uint16_t code = InstrCode(p);
        switch (code) {
        case kOpName:
        case kOpThis:
        case kOpInt:
        case kOpIntHex:
        case kOpInt2:
        case kOpDouble:
        case kOpZero:
        case kOpTrue:
        case kOpFalse:
        case kOpOn:
        case kOpOff:
        case kOpOmitted:
            return SkipChain(NextInstr(p));
        case kOpString: {
            const uint8_t* q = NextInstr(p);
            if (InstrCode(q) != kOpDot)
                return q;
            return SkipChain(NextInstr(q));
        }
        case kOpCallName:
        case kOpIndexName:
        case kOpOpenParen:
            return SkipChain(SkipList(NextInstr(p)));
        case kOpSubtract:
        case kOpNot:
        case kOpComplement:
        case kOpIncrement:
        case kOpDecrement:
            return SkipOperand(NextInstr(p));
        case kOpCurWindow:
            return SkipChain(NextInstr(p));
        case kOpNew: {
            // New Class(...) or New F(...); NewObject follows no member
            // access behind its ")".
            const uint8_t* q = NextInstr(p);
            if (InstrCode(q) != kOpCallName && !IsClassCode(InstrCode(q)))
                return nullptr;
            const uint8_t* end = SkipList(NextInstr(q));
            return end == nullptr || IsMemberCode(InstrCode(end)) ? nullptr : end;
        }
        case kOpCloseParen:
        case kOpComma:
        case kOpSemicolon:
            return p;  // an omitted operand, not stepped
        default:
            // A class (a global object's member, a class constant).
            if (code >= kOpFirstClass && code <= kOpLastClass)
                return SkipChain(NextInstr(p));
            return nullptr;
        }
    }

    const uint8_t* Generic(const uint8_t* p, int32_t level) {
        const uint8_t* end = SkipOperand(p);
        if (end == p)
            Emit(CTranslatedOp::kOmitted, level, p);  // OpEvalMissing: nothing stepped
        else if (end != nullptr)
            Emit(CTranslatedOp::kOperand, level, p);
        return end;
    }

    // EvalOperandAtLevel: answers the instruction behind the operand, or null.
    const uint8_t* Operand(const uint8_t* p, int32_t level) {
        if (p == m_declared)
            return Generic(p, level);
        const uint16_t code = InstrCode(p);
        const uint8_t* next = nullptr;
        switch (code) {
        case kOpName:
        case kOpThis:
            next = NextInstr(p);
            // A member access has its own steps in the generic handler. The
            // target of an assignment that nothing reduces first is not read
            // (AfterValueOperand): only its variable counts.
            if (InstrCode(next) == kOpMember) {
                // A member of a member (a.b.c) walks the plain members
                // between; the operation names the last one.
                const uint8_t* last = next;
                while (InstrCode(NextInstr(last)) == kOpMember)
                    last = NextInstr(last);
                const uint8_t* after = NextInstr(last);
                const uint16_t behind = InstrCode(after);
                // The member handler of a native object may take an
                // assignment or a step behind the member as part of the
                // operand: a member assigned or stepped is translated only
                // as the first operand of the expression, where the whole
                // expression can still go the general way when the object
                // is not a script object.
                const bool first = level - 1 == m_base && m_entry.ops.size() == 1;
                const bool taken = IsAssignCode(behind) || behind == kOpIncrement || behind == kOpDecrement;
                if (!IsMemberCode(behind) && (!taken || first)) {
                    Emit(last != next ? CTranslatedOp::kMemberPath : CTranslatedOp::kMember, level, p,
                         code == kOpThis ? 1 : 0);
                    m_entry.ops.back().at = last;
                    m_entry.ops.back().i = IsAssignCode(behind) ? 1 : 0;
                    m_entry.ops.back().ends = taken;
                    return after;
                }
            }
            if (InstrCode(next) == kOpMemberIndex) {
                const uint8_t* end = MemberCell(p, next, level, code == kOpThis);
                if (end != nullptr)
                    return end;
            }
            if (InstrCode(next) == kOpMemberCall) {
                const uint8_t* end = SkipList(NextInstr(next));
                if (end != nullptr && end == SkipChain(next) &&
                    InlineCall(CTranslatedOp::kMethodBegin, p, next, end, level, code == kOpThis ? 1 : 0))
                    return end;
            }
            if (IsMemberCode(InstrCode(next))) {
                const uint8_t* end = Generic(p, level);
                if (end != nullptr && code == kOpName)
                    m_entry.ops.back().kind = CTranslatedOp::kNameMember;
                if (end == nullptr && level - 1 == m_base && m_entry.ops.size() == 1) {
                    // Assigned or stepped (`o.m[i] = v`, `This.a.b[i] += v`),
                    // the expression's first operand: the place by the member
                    // handlers of a script object, the whole expression the
                    // general way for any other object, whose handler may
                    // take the assignment itself.
                    end = ChainBeforeAssignment(next);
                    if (end != nullptr) {
                        Emit(CTranslatedOp::kNameMember, level, p, code == kOpThis ? 1 : 0);
                        m_entry.ops.back().ends = true;
                    }
                }
                return end;
            }
            if (code == kOpThis)
                return Generic(p, level);
            if (IsAssignCode(InstrCode(next))) {
                const uint32_t pending = level - 1 == m_base ? 0 : m_pending[level - 1];
                if (pending >= InstrCode(next))
                    return Generic(p, level);
                Emit(CTranslatedOp::kTarget, level, p);
                return next;
            }
            Emit(CTranslatedOp::kName, level, p);
            m_entry.ops.back().i = TextUse(p, next, level);
            return next;
        case kOpInt:
        case kOpIntHex:
        case kOpInt2:
        case kOpZero:
        case kOpTrue:
        case kOpFalse:
        case kOpOn:
        case kOpOff:
        case kOpDouble:
            next = NextInstr(p);
            if (IsMemberCode(InstrCode(next)))
                return Generic(p, level);
            Emit(code == kOpDouble ? CTranslatedOp::kDouble : CTranslatedOp::kInt, level, p);
            if (code == kOpDouble)
                m_entry.ops.back().d = ReadF64(p + kFieldValue);
            else if (IsIntConstant(code))
                m_entry.ops.back().i = ReadI32(p + kFieldValue);
            else
                m_entry.ops.back().i = (code == kOpTrue || code == kOpOn) ? 1 : 0;
            return next;
        case kOpString:
            next = NextInstr(p);
            if (InstrCode(next) == kOpDot || (InstrFlags(p) & kInstrPooledText) != 0)
                return Generic(p, level);
            Emit(CTranslatedOp::kText, level, p);
            m_entry.ops.back().text = reinterpret_cast<const char*>(p + kFieldText);
            return next;
        case kOpOpenParen: {
            const uint8_t* inner = Expression(NextInstr(p), level);
            if (inner == nullptr || InstrCode(inner) != kOpCloseParen)
                return nullptr;
            Emit(CTranslatedOp::kTake, level, inner);
            next = NextInstr(inner);
            if (IsMemberCode(InstrCode(next))) {
                const uint8_t* end = SkipChain(next);
                if (end != nullptr)
                    Emit(CTranslatedOp::kParenMember, level, next);
                return end;
            }
            return next;
        }
        case kOpSubtract:
        case kOpNot:
        case kOpComplement:
            next = Operand(NextInstr(p), level);
            if (next != nullptr)
                Emit(code == kOpSubtract ? CTranslatedOp::kNegate
                                         : code == kOpNot ? CTranslatedOp::kNot : CTranslatedOp::kComplement,
                     level, p);
            return next;
        case kOpIndexName:
            return IndexedName(p, level);
        case kOpCallName: {
            next = SkipList(NextInstr(p));
            if (next == nullptr || IsMemberCode(InstrCode(next)))
                return Generic(p, level);
            if (InlineCall(CTranslatedOp::kCallBegin, p, p, next, level))
                return next;
            Emit(CTranslatedOp::kCall, level, p);
            return next;
        }
        case kOpVar:
            return nullptr;
        default:
            if (code >= kOpFirstClass && code <= kOpLastClass)
                return GlobalMember(p, level);
            return Generic(p, level);
        }
    }

    // OpEvalClass: a member call of a global object with nothing behind it
    // takes its arguments as operations (see InlineCall); anything else (a
    // class constant, a property, a class without a global object, a chain
    // behind the call) is a generic operand.
    const uint8_t* GlobalMember(const uint8_t* p, int32_t level) {
        const int slot = CInterpretor::GlobalSlotOfClass(InstrCode(p));
        const uint8_t* call = NextInstr(p);
        if (slot >= 0 && InstrCode(call) == kOpMemberCall) {
            const uint8_t* end = SkipList(NextInstr(call));
            const size_t begin = m_entry.ops.size();
            if (end != nullptr && end == SkipChain(call) &&
                InlineCall(CTranslatedOp::kGlobalMemberBegin, p, call, end, level)) {
                m_entry.ops[begin].code = static_cast<uint8_t>(slot);
                m_entry.ops[begin].at = call;
                m_entry.ops.back().i = slot;
                m_entry.ops.back().at = call;
                return end;
            }
        }
        return Generic(p, level);
    }

    // What a name that holds a text does with it (CTranslatedOp::i): shared
    // when neither "+" nor the statement's end follows it; lent when it is
    // the first operand behind the "=" of a statement `t = t + ...;` whose
    // target is the same name and only appends follow (as
    // AfterOtherValueOperand decides it, the rest checked when it runs);
    // else as its handler decides (kAddedText: a "+" follows, 0: the
    // statement's end, where it may be lent to `t = x + t;`). The name's own operation is the last
    // one made (behind the open, the target and the "=").
    int32_t TextUse(const uint8_t* p, const uint8_t* next, int32_t level) const {
        const uint16_t behind = InstrCode(next);
        if (behind != kOpAdd && behind != kOpSemicolon)
            return CTranslatedOp::kShareText;
        const uint32_t nameRef = ReadU32(p + kFieldNameRef);
        const bool first = level - 2 == m_base && m_entry.ops.size() == 4 && m_pending[level - 1] == kOpAssign &&
                           m_entry.ops[1].kind == CTranslatedOp::kTarget &&
                           ReadU32(m_entry.ops[1].pc + kFieldNameRef) == nameRef;
        if (first && OnlyAppendsFollow(next, nameRef))
            return CTranslatedOp::kLendText;
        return behind == kOpAdd ? CTranslatedOp::kAddedText : 0;
    }

    // OpEvalIndexName: each index an expression at the operand's level (its
    // value kept in the level's place), then the cell.
    const uint8_t* IndexedName(const uint8_t* p, int32_t level) {
        const size_t mark = m_entry.ops.size();
        const uint8_t* q = NextInstr(p);
        int32_t count = 0;
        for (;;) {
            if (count == CScriptArray::kMaxDimensions)
                return nullptr;  // 66, raised the general way
            q = Expression(q, level);
            if (q == nullptr)
                return nullptr;
            Emit(CTranslatedOp::kIndex, level, q);
            m_entry.ops.back().i = count++;
            if (InstrCode(q) != kOpComma)
                break;
            q = NextInstr(q);
        }
        if (InstrCode(q) != kOpCloseBracket)
            return nullptr;
        const uint8_t* next = NextInstr(q);
        if (IsMemberCode(InstrCode(next))) {
            m_entry.ops.resize(mark);
            return Generic(p, level);
        }
        Emit(CTranslatedOp::kIndexName, level, p);
        m_entry.ops.back().i = count;
        m_entry.ops.back().at = next;
        return next;
    }

    // A member array's cell read (`o.m[i]`, `This.m[i]` with nothing behind
    // "]" that assigns, steps or reaches a member): the begin, each index
    // as IndexedName's, the end (see kMemberCellBegin). The general way
    // finds a name's object before its indices run and reads the cell of
    // that object: indices of a name's cell that could change what the
    // name holds (a call, an assignment) keep the whole operand there.
    // (This does not change under its indices.) Null, nothing emitted, for
    // anything else.
    const uint8_t* MemberCell(const uint8_t* p, const uint8_t* member, int32_t level, bool ofThis) {
        const size_t mark = m_entry.ops.size();
        const int32_t depth = m_entry.depth;
        Emit(CTranslatedOp::kMemberCellBegin, level, p, ofThis ? 1 : 0);
        const uint8_t* q = NextInstr(member);
        int32_t count = 0;
        for (;;) {
            if (count == CScriptArray::kMaxDimensions)
                q = nullptr;  // 66, raised the general way
            else
                q = Expression(q, level);
            if (q == nullptr)
                break;
            Emit(CTranslatedOp::kIndex, level, q);
            m_entry.ops.back().i = count++;
            if (InstrCode(q) != kOpComma)
                break;
            q = NextInstr(q);
        }
        const uint8_t* next = q != nullptr && InstrCode(q) == kOpCloseBracket ? NextInstr(q) : nullptr;
        if (next == nullptr || IsMemberCode(InstrCode(next)) || IsAssignCode(InstrCode(next)) ||
            InstrCode(next) == kOpIncrement || InstrCode(next) == kOpDecrement ||
            (!ofThis && !ReadsOnly(mark + 1))) {
            m_entry.ops.resize(mark);
            m_entry.depth = depth;
            return nullptr;
        }
        Emit(CTranslatedOp::kMemberCell, level, p, ofThis ? 1 : 0);
        m_entry.ops.back().i = count;
        m_entry.ops.back().at = next;
        return next;
    }

    // The operations from first on read names, members and cells and
    // compute, and nothing else: no call, no assignment, no step.
    bool ReadsOnly(size_t first) const {
        for (size_t k = first; k < m_entry.ops.size(); ++k) {
            const CTranslatedOp& op = m_entry.ops[k];
            switch (op.kind) {
            case CTranslatedOp::kName: case CTranslatedOp::kInt: case CTranslatedOp::kDouble:
            case CTranslatedOp::kText: case CTranslatedOp::kPush: case CTranslatedOp::kReduce:
            case CTranslatedOp::kOpen: case CTranslatedOp::kTake: case CTranslatedOp::kNegate:
            case CTranslatedOp::kNot: case CTranslatedOp::kComplement: case CTranslatedOp::kIndex:
            case CTranslatedOp::kMemberCellBegin: case CTranslatedOp::kMemberCell:
                break;
            case CTranslatedOp::kIndexName: case CTranslatedOp::kMember: case CTranslatedOp::kMemberPath:
                if (op.ends)
                    return false;
                break;
            default:
                return false;
            }
        }
        return true;
    }

    // A call by name or a method call on a name (begin: its kind, at p,
    // its list opened by opener and ending before next): each argument is
    // an expression at the call's level, as the evaluator's argument list
    // has it, and its value goes straight into its cell. Where the
    // arguments run no script code (names, constants, texts, operators and
    // parentheses), nothing in them can call, so the frame depth stays
    // where it is while they run. Other arguments are taken by a call by
    // name alone (made a kNestedCallBegin, whose arguments run a frame
    // deeper); a method call's object is held by nothing while they run.
    // False (nothing emitted) for any other.
    bool InlineCall(CTranslatedOp::Kind begin, const uint8_t* p, const uint8_t* opener, const uint8_t* next,
                    int32_t level, uint32_t code = 0) {
        const size_t mark = m_entry.ops.size();
        const int32_t depth = m_entry.depth;
        Emit(begin, level, p, code);
        const uint8_t* q = NextInstr(opener);
        int32_t count = 0;
        bool made = true;
        bool nests = false;
        size_t arguments[kInlineArguments];
        if (InstrCode(q) != kOpCloseParen) {
            for (;;) {
                const size_t first = m_entry.ops.size();
                const uint8_t* end = Expression(q, level);
                const bool quiet = end != nullptr && RunsNoScript(first);
                made = end != nullptr && count < kInlineArguments &&
                       (quiet || begin == CTranslatedOp::kCallBegin || begin == CTranslatedOp::kGlobalMemberBegin);
                if (!made)
                    break;
                nests = nests || !quiet;
                arguments[count] = m_entry.ops.size();
                Emit(CTranslatedOp::kArgument, level + 1, q, static_cast<uint32_t>(count));
                ++count;
                if (InstrCode(end) != kOpComma) {
                    q = end;
                    break;
                }
                q = NextInstr(end);
            }
        }
        if (made && InstrCode(q) == kOpCloseParen && NextInstr(q) == next) {
            Emit(begin == CTranslatedOp::kGlobalMemberBegin ? CTranslatedOp::kGlobalMemberEnd
                 : nests                                      ? CTranslatedOp::kNestedCallEnd
                                                              : CTranslatedOp::kCallEnd,
                 level, next, static_cast<uint32_t>(count));
            m_entry.ops.back().ends = begin == CTranslatedOp::kMethodBegin;
            if (nests && begin == CTranslatedOp::kGlobalMemberBegin) {
                m_entry.ops[mark].ends = true;
                m_entry.ops.back().ends = true;
                for (int32_t k = 0; k < count; ++k)
                    m_entry.ops[arguments[k]].kind = CTranslatedOp::kNestedArgument;
            } else if (nests) {
                m_entry.ops[mark].kind = CTranslatedOp::kNestedCallBegin;
                for (int32_t k = 0; k < count; ++k)
                    m_entry.ops[arguments[k]].kind = CTranslatedOp::kNestedArgument;
            }
            return true;
        }
        m_entry.ops.resize(mark);
        m_entry.depth = depth;
        return false;
    }

    // The operations from first on can run no script code.
    bool RunsNoScript(size_t first) const {
        for (size_t k = first; k < m_entry.ops.size(); ++k) {
            switch (m_entry.ops[k].kind) {
            case CTranslatedOp::kName: case CTranslatedOp::kInt: case CTranslatedOp::kDouble:
            case CTranslatedOp::kText: case CTranslatedOp::kPush: case CTranslatedOp::kReduce:
            case CTranslatedOp::kOpen: case CTranslatedOp::kTake: case CTranslatedOp::kNegate:
            case CTranslatedOp::kNot: case CTranslatedOp::kComplement:
                break;
            default:
                return false;
            }
        }
        return true;
    }

    // The most arguments a call takes as operations.
    static constexpr int32_t kInlineArguments = 8;

    CTranslatedExpression& m_entry;
    // The name a Var declares (the expression's first instruction), or
    // null: it is a generic operand, whose handler makes or reuses the
    // variable of the block (OpEvalName, OpEvalIndexName under
    // m_varDeclared), and so is the assignment to it.
    const uint8_t* m_declared;
    int32_t m_base = 0;  // the level the expression being translated starts at
    uint8_t m_pending[CInterpretor::kValueStackSize + 1] = {};
};

}  // namespace

// The translation of the expression at start, made now.
static std::unique_ptr<CTranslatedExpression> Translate(const uint8_t* start, bool declares) {
    auto made = std::make_unique<CTranslatedExpression>();
    made->declares = declares;
    CTranslator translator(*made, declares ? start : nullptr);
    made->end = translator.Expression(start, 0);
    made->usable = made->end != nullptr;
    if (!made->usable) {
        made->ops.clear();
        return made;
    }
    made->start = start;
    FoldOperations(made->ops);
    ChooseArithmetic(made->ops);
    SetPendingOperators(*made);
    ChainReductions(made->ops);
    FuseNames(made->ops);
    FuseCells(made->ops);
    FuseParenNameMembers(made->ops);
    MeasureInlineCalls(made->ops);
    MeasureConditionals(made->ops);
    if (made->pending.size() > UINT16_MAX) {  // an expression too large to index: the general way
        made->usable = false;
        made->ops.clear();
        return made;
    }
    CTranslatedOp finish;
    finish.kind = CTranslatedOp::kFinish;
    finish.code = 0;
    finish.level = 0;
    finish.sync = 0;
    finish.chained = 0;
    finish.pc = made->end;
    finish.i = 0;
    made->ops.push_back(finish);
    made->below = CInterpretor::kValueStackSize - 2 - made->depth;
    return made;
}

CTranslatedExpression* CInterpretor::TranslationAt(const uint8_t* start) {
    CTranslations* table = m_translation->expressions.get();
    const size_t offset = reinterpret_cast<uintptr_t>(start) - reinterpret_cast<uintptr_t>(CodeBase());
    if (table != nullptr && table->code == CodeBase() && offset < table->index.size() &&
        table->index[offset] != nullptr)
        return table->index[offset];
    return CTranslation::MakeTranslationAt(this, start);
}

CTranslations& CTranslation::TranslationsOfCode(CInterpretor* in) {
    std::shared_ptr<CTranslations>& expressions = in->m_translation->expressions;
    if (!expressions)
        expressions = std::make_shared<CTranslations>();
    CTranslations& table = *expressions;
    if (table.code != in->CodeBase())
        table.Reset(in->CodeBase(), in->m_program.code.size());
    return table;
}

CTranslatedExpression* CTranslation::MakeTranslationAt(CInterpretor* in, const uint8_t* start) {
    CTranslations& table = TranslationsOfCode(in);
    const size_t offset = reinterpret_cast<uintptr_t>(start) - reinterpret_cast<uintptr_t>(in->CodeBase());
    CTranslatedExpression*& slot = offset < table.index.size() ? table.index[offset] : table.elsewhere[start];
    if (slot == nullptr) {
        table.made.push_back(Translate(start, start == in->m_varDeclared));
        slot = table.made.back().get();
    }
    return slot;
}

const CTranslatedExpression* CTranslation::RedeclarationAt(CInterpretor* in, const uint8_t* start) {
    CTranslations& table = TranslationsOfCode(in);
    CTranslatedExpression*& slot = table.redeclarations[start];
    if (slot == nullptr) {
        table.made.push_back(Translate(start, false));
        slot = table.made.back().get();
    }
    return slot;
}

void CInterpretor::ForgetTranslations() {
    m_translation->expressions.reset();
    m_translation->statements.reset();
}

CValue* CInterpretor::RunTranslation() {
    const CTranslatedExpression* entry = TranslationAt(m_pc);
    if (entry->declares != (m_varDeclared == m_pc))
        return nullptr;  // (a Var's expression run otherwise, or the reverse: the general way)
    return RunTranslated(entry);
}

namespace {

// The array holds a cell at the integer constants of the index list behind
// the indexed name at name, within its sizes.
bool ArrayHoldsConstants(const CScriptArray* array, const uint8_t* name) {
    if (array == nullptr)
        return false;
    int32_t indices[CScriptArray::kMaxDimensions];
    int32_t count = 0;
    for (const uint8_t* q = NextInstr(name); count < CScriptArray::kMaxDimensions && IsIntConstant(InstrCode(q));) {
        indices[count++] = ReadI32(q + kFieldValue);
        q = NextInstr(q);
        if (InstrCode(q) != kOpComma)
            break;
        q = NextInstr(q);
    }
    return array->StoredIndexWithin(indices, count) != CScriptArray::kOutside;
}

CTranslatedOp ChainOp(CTranslatedOp::Kind kind, const uint8_t* pc) {
    CTranslatedOp op;
    op.kind = kind;
    op.code = 0;
    op.level = 0;
    op.sync = 0;
    op.chained = 0;
    op.pc = pc;
    op.i = 0;
    return op;
}

// The name of the operand at pc (a name instruction).
uint32_t NameRefAt(const uint8_t* pc) {
    return ReadU32(pc + kFieldNameRef);
}

// An expression whose value nothing reads (an expression statement, a For
// step) that steps one variable by an integer constant: `v++`, `v--`,
// `v += c`, `v -= c`, `v = v + c`, `v = v - c`. Its first operation then
// steps an integer in place and skips the others; anything else runs them.
// The takes of count pairs of parentheses around an operand at level
// count + 2, innermost first (each hands its value one level down), as
// `v = ((v + c));` leaves them.
bool TakesOutward(const CTranslatedOp* takes, size_t count) {
    for (size_t k = 0; k < count; ++k) {
        if (takes[k].kind != CTranslatedOp::kTake || takes[k].level != static_cast<int32_t>(count - k) + 1)
            return false;
    }
    return true;
}

void QuickenStep(CTranslatedOp* ops, size_t count) {
    CTranslatedOp& first = ops[0];
    // (The expression's own fusion may have made the name a kNameStep,
    // which still writes the value this one leaves unread.)
    if (count == 3 && (first.kind == CTranslatedOp::kName || first.kind == CTranslatedOp::kNameStep) &&
        first.level == 1 && ops[1].kind == CTranslatedOp::kOmitted && ops[2].kind == CTranslatedOp::kStore &&
        ops[2].level == 1 && ops[2].arith == kArithStep) {
        first.kind = CTranslatedOp::kNameStepUnread;
        first.code = ops[2].code;
        return;
    }
    if (first.kind != CTranslatedOp::kTarget || first.level != 1)
        return;
    const auto stepOf = [](const CTranslatedOp& constant, bool add) {
        return static_cast<int32_t>(add ? static_cast<uint32_t>(constant.i) : 0u - static_cast<uint32_t>(constant.i));
    };
    if (count == 2 && ops[1].kind == CTranslatedOp::kIntStore && ops[1].level == 2 &&
        (ops[1].code == kOpAddAssign || ops[1].code == kOpSubAssign)) {
        first.i = stepOf(ops[1], ops[1].code == kOpAddAssign);
        first.ends = false;
    } else if (count >= 4 && (ops[1].kind == CTranslatedOp::kName || ops[1].kind == CTranslatedOp::kNameIntReduce) &&
               ops[1].level >= 2 && count == static_cast<size_t>(ops[1].level) + 2 && TakesOutward(ops + 3, count - 4) &&
               NameRefAt(ops[1].pc) == NameRefAt(first.pc) && ops[2].kind == CTranslatedOp::kIntReduce &&
               ops[2].level == ops[1].level + 1 && (ops[2].code == kOpAdd || ops[2].code == kOpSubtract) &&
               ops[count - 1].kind == CTranslatedOp::kStore && ops[count - 1].level == 1 &&
               ops[count - 1].code == kOpAssign) {
        first.i = stepOf(ops[2], ops[2].code == kOpAdd);
        first.ends = true;
    } else {
        return;
    }
    first.kind = CTranslatedOp::kTargetStep;
    first.code = static_cast<uint8_t>(count);
}

// As QuickenTest, for a member read (not assigned nor stepped) at the
// condition's start: alone, or with an operator that raises nothing on two
// integers.
static bool QuickenMemberTest(CTranslatedOp* ops, size_t count) {
    CTranslatedOp& member = ops[0];
    if (member.kind != CTranslatedOp::kMember || member.i != 0 || member.ends || member.level != 1 || count > 2)
        return false;
    uint8_t tests = CTranslatedOp::kTestAlone;
    if (count == 2) {
        const CTranslatedOp& last = ops[1];
        if (last.level != 2 || (last.kind != CTranslatedOp::kIntReduce && last.kind != CTranslatedOp::kNameReduce) ||
            last.arith < kArithAdd || last.arith > kArithLogicalOr || last.arith == kArithDiv ||
            last.arith == kArithMod)
            return false;
        tests = last.kind == CTranslatedOp::kIntReduce ? CTranslatedOp::kTestConstant : CTranslatedOp::kTestName;
        member.arith = last.arith;
    }
    member.kind = CTranslatedOp::kMemberTest;
    member.ends = member.code != 0;
    member.code = tests;
    return true;
}

// The operations of a condition that a branch tests at once: a name alone,
// or a name and the integer operator with a name or constant behind it.
// The name's operation then tests two integers itself and goes straight to
// the branch; anything else runs the operations.
void QuickenTest(CTranslatedOp* ops, size_t count) {
    CTranslatedOp& last = ops[count - 1];
    if (QuickenMemberTest(ops, count))
        return;
    if (count == 1 && last.kind == CTranslatedOp::kName && last.level == 1) {
        last.kind = CTranslatedOp::kNameTest;
        last.code = CTranslatedOp::kTestAlone;
        return;
    }
    // (The expression's own fusion may have made the name a kNameIntReduce
    // or kNameNameReduce: the test stands in for that as well.)
    const CTranslatedOp::Kind name = ops[0].kind;
    if (count != 2 ||
        (name != CTranslatedOp::kName && name != CTranslatedOp::kNameIntReduce &&
         name != CTranslatedOp::kNameNameReduce) ||
        ops[0].level != 1 || last.level != 2 ||
        (last.kind != CTranslatedOp::kIntReduce && last.kind != CTranslatedOp::kNameReduce) ||
        last.arith < kArithAdd || last.arith > kArithLogicalOr)
        return;
    ops[0].kind = CTranslatedOp::kNameTest;
    ops[0].code = last.kind == CTranslatedOp::kIntReduce ? CTranslatedOp::kTestConstant : CTranslatedOp::kTestName;
    ops[0].arith = last.arith;
}

// Where the quick evaluator (QuickTruth) runs a step: its own label for
// each operand kind and unary operator, and one for each pair of a binary
// step kind and its operator, so that a step is one dispatch.
enum QuickStep : uint8_t {
    kQuickFull,  // the full way (ConditionTruth) from the list's start
    kQuickName, kQuickConstant, kQuickNot, kQuickNegate, kQuickComplement, kQuickTruth, kQuickMember,
    kQuickCell, kQuickSameCell, kQuickWithSameCell, kQuickChoose, kQuickJump,
    // Then, by binary kind (kBinary, kNameName, kNameConstant, kWithName,
    // kWithConstant), one label per integer operator in Arith order.
    kQuickBinaries,
    kQuickOperators = kArithLogicalOr - kArithAdd + 1,
    kQuickSteps = kQuickBinaries + 5 * kQuickOperators
};

uint8_t QuickStepOf(const CConditionStep& step) {
    int shape;
    switch (step.kind) {
    case CConditionStep::kName: return kQuickName;
    case CConditionStep::kConstant: return kQuickConstant;
    case CConditionStep::kNot: return kQuickNot;
    case CConditionStep::kNegate: return kQuickNegate;
    case CConditionStep::kComplement: return kQuickComplement;
    case CConditionStep::kTruth: return kQuickTruth;
    case CConditionStep::kMember: return kQuickMember;
    // (A cell of more indices takes a list of them: the full way.)
    case CConditionStep::kCell: return step.arith == 1 ? kQuickCell : kQuickFull;
    case CConditionStep::kSameCell: return kQuickSameCell;
    case CConditionStep::kChoose: return kQuickChoose;
    case CConditionStep::kJump: return kQuickJump;
    // (Then its operator as a kBinary step's label.)
    case CConditionStep::kWithSameCell:
        return step.arith < kArithAdd || step.arith > kArithLogicalOr ? kQuickFull : kQuickWithSameCell;
    case CConditionStep::kBinary: shape = 0; break;
    case CConditionStep::kNameName: shape = 1; break;
    case CConditionStep::kNameConstant: shape = 2; break;
    case CConditionStep::kWithName: shape = 3; break;
    case CConditionStep::kWithConstant: shape = 4; break;
    default: return kQuickFull;
    }
    if (step.arith < kArithAdd || step.arith > kArithLogicalOr)
        return kQuickFull;
    return static_cast<uint8_t>(kQuickBinaries + shape * kQuickOperators + (step.arith - kArithAdd));
}

// The quick steps of the list from first on (which ends with its kTruth).
// A list with any step the quick evaluator leaves to the full way goes
// that way from its start, so that no step runs twice.
void SetQuickSteps(std::vector<CConditionStep>& steps, size_t first) {
    bool full = false;
    for (size_t k = first; k < steps.size(); ++k) {
        steps[k].quick = QuickStepOf(steps[k]);
        constexpr int32_t size = static_cast<int32_t>(sizeof(CTranslatedOp));
        const CConditionStep::Kind kind = steps[k].kind;
        if (kind == CConditionStep::kName || kind == CConditionStep::kWithName || kind == CConditionStep::kNameName ||
            kind == CConditionStep::kNameConstant) {
            // (Beyond the offsets' range, the list goes the full way.)
            if (steps[k].value > INT32_MAX / size || steps[k].other > INT32_MAX / size)
                steps[k].quick = kQuickFull;
            steps[k].valueAt = steps[k].value * size;
            steps[k].otherAt = kind == CConditionStep::kNameName ? steps[k].other * size : 0;
        }
        full = full || steps[k].quick == kQuickFull;
    }
    if (full)
        steps[first].quick = kQuickFull;
}

// Whether two cells (kIndexedCell) each have one index, of the same name.
static bool SameIndexName(const CTranslatedOp& one, const CTranslatedOp& other) {
    return one.cell.dimensions == 1 && other.cell.dimensions == 1 && one.cell.name[0] != 0 &&
           other.cell.name[0] != 0 &&
           NameRefAt((&one)[one.cell.name[0]].pc) == NameRefAt((&other)[other.cell.name[0]].pc);
}

// The steps of an expression made only of names, integer constants,
// members, cells, parentheses and integer operators (ops[first] to ops[end]), in the
// order the operations evaluate (see CConditionStep); false for any other.
// Names are counted from the operation that works the steps out, which
// stands at ops[from] (its first operation) or, when put before it, just
// before it (put: 1). A compound operator (compound, an Arith; else
// kNoArith) applies last, to the name of ops[from] (its target) and the
// expression's value.
bool ConditionSteps(const std::vector<CTranslatedOp>& ops, size_t first, size_t end,
                    std::vector<CConditionStep>& steps, size_t from, int put, uint8_t compound) {
    const size_t start = steps.size();
    int32_t depth = 0;
    // The steps an operator may be fused with start here: behind the
    // latest step of a conditional, whose ways end in different steps.
    size_t fence = start;
    // The conditionals whose ways are being made: the kChoose step, the
    // kJump step (once the true way is made), the operation that ends the
    // true way, and the depth before either way.
    struct CWays {
        size_t choose, jump, trueEnd;
        int32_t depth;
    };
    CWays ways[4];
    int open = 0;
    const auto push = [&](CConditionStep::Kind kind, int32_t value) {
        steps.push_back(CConditionStep{kind, 0, value, 0});
        return ++depth <= kConditionDepth;
    };
    // An operator straight behind a name or constant pushed last becomes
    // one step with it, and with a name pushed before it.
    const auto binary = [&](uint8_t arith) {
        const size_t n = steps.size();
        const bool operand = n - fence >= 1 && steps[n - 1].kind <= CConditionStep::kConstant;
        if (operand && n - fence >= 2 && steps[n - 2].kind == CConditionStep::kName) {
            CConditionStep& fused = steps[n - 2];
            fused.kind = steps[n - 1].kind == CConditionStep::kName ? CConditionStep::kNameName
                                                                      : CConditionStep::kNameConstant;
            fused.arith = arith;
            fused.other = steps[n - 1].value;
            steps.pop_back();
        } else if (operand) {
            steps[n - 1].kind = steps[n - 1].kind == CConditionStep::kName ? CConditionStep::kWithName
                                                                             : CConditionStep::kWithConstant;
            steps[n - 1].arith = arith;
        } else if (n - fence >= 2 && steps[n - 1].kind == CConditionStep::kSameCell) {
            steps[n - 1].kind = CConditionStep::kWithSameCell;
            steps[n - 1].arith = arith;
        } else {
            steps.push_back(CConditionStep{CConditionStep::kBinary, arith, 0, 0});
        }
        return arith >= kArithAdd && arith <= kArithLogicalOr && --depth >= 1;
    };
    const auto unary = [&](CConditionStep::Kind kind) {
        steps.push_back(CConditionStep{kind, 0, 0, 0});
        return true;
    };
    bool made = end - first >= 2 && end - from <= UINT8_MAX;
    if (compound != kNoArith) {
        // The target is read first: a name, or a member (of This when code).
        const CTranslatedOp& target = ops[from];
        const bool member = target.kind == CTranslatedOp::kMember;
        made = made && push(member ? CConditionStep::kMember : CConditionStep::kName, put);
        if (made && member && target.code != 0)
            steps.back().arith = CConditionStep::kOfThis;
    }
    const CTranslatedOp* lastCell = nullptr;
    for (size_t k = first; made && k < end; ++k) {
        const CTranslatedOp& op = ops[k];
        const int32_t name = static_cast<int32_t>(k - from) + put;
        switch (op.kind) {
        // (A fused name's operation behind it still does its own step.)
        case CTranslatedOp::kName: case CTranslatedOp::kNameIntReduce: case CTranslatedOp::kNameNameReduce:
            made = push(CConditionStep::kName, name);
            break;
        case CTranslatedOp::kInt: made = push(CConditionStep::kConstant, op.i); break;
        // (An integer constant fused with the name reduced into it.)
        case CTranslatedOp::kConstantNameReduce:
            made = op.code == 0 && push(CConditionStep::kConstant, op.i);
            break;
        case CTranslatedOp::kMember:
            // (Not a member assigned or stepped.)
            made = op.i == 0 && !op.ends && push(CConditionStep::kMember, name);
            if (made && op.code != 0)
                steps.back().arith = CConditionStep::kOfThis;
            break;
        case CTranslatedOp::kMemberReduce:
            made = push(CConditionStep::kMember, name);
            steps.back().arith = CConditionStep::kOfReduction | (op.ends ? CConditionStep::kOfThis : 0);
            made = made && binary(op.arith);
            break;
        case CTranslatedOp::kIndexedCell:
            // (Not a cell assigned, nor one a branch tests through prefix
            // operators alone, which its own operation hands over.) The
            // index operations and the kIndexName behind it are the step's.
            made = !op.ends && op.arith < kCellTested && push(CConditionStep::kCell, name);
            if (made)
                steps.back().arith = op.cell.dimensions;
            if (made && lastCell != nullptr && NameRefAt(lastCell->pc) == NameRefAt(op.pc))
                steps.back().other = 1;
            if (made && steps.back().other == 1 && SameIndexName(*lastCell, op))
                steps.back().kind = CConditionStep::kSameCell;
            lastCell = &op;
            k += op.code - 1u;  // onto the kIndexName
            break;
        case CTranslatedOp::kNameReduce: made = push(CConditionStep::kName, name) && binary(op.arith); break;
        case CTranslatedOp::kIntReduce: made = push(CConditionStep::kConstant, op.i) && binary(op.arith); break;
        case CTranslatedOp::kReduce: made = binary(op.arith); break;
        case CTranslatedOp::kTake: break;
        case CTranslatedOp::kChoose:
            // (Both ways end within the steps; a cell of one way is no
            // cell step before one of the other, nor behind.)
            made = open < 4 && depth >= 1 && k + op.i + ops[k + op.i - 1].i - 2 < end;
            if (made) {
                ways[open++] = CWays{steps.size(), 0, k + op.i - 1, --depth};
                steps.push_back(CConditionStep{CConditionStep::kChoose, 0, 0, 0});
            }
            lastCell = nullptr;
            fence = steps.size();
            break;
        case CTranslatedOp::kChosen: {
            if (open == 0) {  // (a conditional begun before the steps' operations)
                made = false;
                break;
            }
            CWays& way = ways[open - 1];
            made = depth == way.depth + 1;
            if (k == way.trueEnd) {
                way.jump = steps.size();
                steps.push_back(CConditionStep{CConditionStep::kJump, 0, 0, 0});
                steps[way.choose].value = static_cast<int32_t>(steps.size() - way.choose);
                depth = way.depth;
            } else {
                steps[way.jump].value = static_cast<int32_t>(steps.size() - way.jump);
                --open;
            }
            lastCell = nullptr;
            fence = steps.size();
            break;
        }
        case CTranslatedOp::kNot: made = unary(CConditionStep::kNot); break;
        case CTranslatedOp::kNegate: made = unary(CConditionStep::kNegate); break;
        case CTranslatedOp::kComplement: made = unary(CConditionStep::kComplement); break;
        default: made = false; break;
        }
    }
    if (compound != kNoArith)
        made = made && depth == 2 && binary(compound);
    made = made && depth == 1 && steps.size() - start <= UINT8_MAX;
    if (!made)
        steps.resize(start);
    return made;
}

}  // namespace

#include "runtime/interp/interp_number_steps.h"

CChainOps::CChainOps() : m_chain(std::make_unique<CTranslatedExpression>()) {}
CChainOps::~CChainOps() = default;

void CChainOps::Mark(const uint8_t* start, bool drops) {
    m_marks.emplace(start, Marked{static_cast<int32_t>(m_chain->ops.size()), drops});
}

const uint8_t* CChainOps::Takes(const CTranslatedExpression* expression, bool statement) const {
    if (expression == nullptr || !expression->usable ||
        m_chain->pending.size() + expression->pending.size() > UINT16_MAX)
        return nullptr;
    // An assigned or stepped member (always the first operand) that is no
    // script object's ends the chain before its statement, with the code
    // pointer at its start: only where that is the statement's start.
    const CTranslatedOp& first = expression->ops.front();
    if ((first.kind == CTranslatedOp::kMember || first.kind == CTranslatedOp::kMemberPath ||
         first.kind == CTranslatedOp::kNameMember) &&
        first.ends && !statement)
        return nullptr;
    return expression->end;
}

void CChainOps::AddExpression(const CTranslatedExpression* expression, bool unused) {
    // A unary operator on anything but an integer may raise its error
    // where the code pointer is: where the expression starts, unless a
    // handler before it moved it, as when the expression runs alone.
    for (const CTranslatedOp& op : expression->ops) {
        if (op.kind == CTranslatedOp::kNegate || op.kind == CTranslatedOp::kNot ||
            op.kind == CTranslatedOp::kComplement) {
            m_chain->ops.push_back(ChainOp(CTranslatedOp::kSetPc, expression->start));
            break;
        }
    }
    const size_t pending = m_chain->pending.size();
    m_chain->pending.insert(m_chain->pending.end(), expression->pending.begin(), expression->pending.end());
    m_expression = m_chain->ops.size();
    for (const CTranslatedOp& op : expression->ops) {
        if (op.kind == CTranslatedOp::kFinish)
            break;
        m_chain->ops.push_back(op);
        m_chain->ops.back().pending = static_cast<uint16_t>(op.pending + pending);
    }
    m_expressionEnd = m_chain->ops.size();
    m_next.resize(m_chain->ops.size(), nullptr);
    if (unused && m_expressionEnd > m_expression) {
        QuickenStep(&m_chain->ops[m_expression], m_expressionEnd - m_expression);
        QuickenStore();
        QuickenCellStore();
        QuickenMemberStore();
    }
    if (expression->depth > m_chain->depth)
        m_chain->depth = expression->depth;
}

// A branch, block entry or top check: an operation that names a block.
static void AddBlockOp(CTranslatedExpression* chain, std::vector<const uint8_t*>& next, CTranslatedOp::Kind kind,
                       const uint8_t* pc, const CBlockRecord* record) {
    chain->ops.push_back(ChainOp(kind, pc));
    chain->ops.back().record = record;
    next.push_back(nullptr);
}

// (The two boundaries that follow a branch are its two ways on.)
void CChainOps::AddBranch(const uint8_t* pc, const CBlockRecord* enterOnTrue) {
    if (m_chain->ops.size() == m_expressionEnd && m_expressionEnd > m_expression) {
        QuickenTest(&m_chain->ops[m_expression], m_chain->ops.size() - m_expression);
        ChainIntoBranch(m_chain->ops, m_expression, m_expressionEnd);
        TestCellsInBranch(m_chain->ops, m_expression, m_expressionEnd);
        QuickenCondition();
        QuickenStepTest();
    }
    AddBlockOp(m_chain.get(), m_next, CTranslatedOp::kBranch, pc, enterOnTrue);
}

// A loop's test of a name that its step (the expression just before,
// with nothing between) has just stepped in place: both under one
// operation. The two names are the same variable: nothing between the step
// and the test can make or drop one.
void CChainOps::QuickenStepTest() {
    if (m_expression < 3 || m_chain->ops[m_expression].kind != CTranslatedOp::kNameTest)
        return;
    CTranslatedOp& step = m_chain->ops[m_expression - 3];
    if (step.kind == CTranslatedOp::kNameStepUnread && m_chain->ops[m_expression - 1].kind == CTranslatedOp::kStore &&
        NameRefAt(step.pc) == NameRefAt(m_chain->ops[m_expression].pc))
        step.kind = CTranslatedOp::kNameStepTest;
}

// A condition longer than QuickenTest takes, of integer steps alone: an
// operation put before it works it out (kIntegerCondition).
static bool NumberStepsBefore(CTranslatedExpression& chain, std::vector<const uint8_t*>& next, size_t from,
                              size_t* end, CTranslatedOp::Kind kind);

void CChainOps::QuickenCondition() {
    const CTranslatedOp::Kind tested = m_chain->ops[m_expression].kind;
    if (tested != CTranslatedOp::kNameTest && tested != CTranslatedOp::kMemberTest &&
        !StepsBefore(CTranslatedOp::kIntegerCondition, m_expression, m_expressionEnd))
        NumberStepsBefore(*m_chain, m_next, m_expression, &m_expressionEnd, CTranslatedOp::kNumberCondition);
}

// The steps of ops[first] to ops[end] (see ConditionSteps) for the
// operation quick, which stands for the count operations from ops[from]
// on: their place (i) and number (code), that count (arith) and its misses.
static bool MakeSteps(CTranslatedExpression& chain, CTranslatedOp& quick, size_t from, size_t count, size_t first,
                      size_t end, int put, uint8_t compound) {
    const size_t step = chain.conditionSteps.size();
    if (step > INT32_MAX || count > UINT8_MAX ||
        !ConditionSteps(chain.ops, first, end, chain.conditionSteps, from, put, compound))
        return false;
    quick.i = static_cast<int32_t>(step);
    quick.code = static_cast<uint8_t>(chain.conditionSteps.size() - step);
    chain.conditionSteps.push_back(CConditionStep{CConditionStep::kTruth, 0, 0, 0});
    SetQuickSteps(chain.conditionSteps, step);
    quick.arith = static_cast<uint8_t>(count);
    quick.misses = kConditionMisses;
    return true;
}

// The number steps of ops[first] to ops[end] (see MakeNumberSteps) for the
// operation quick, as MakeSteps makes the integer steps, when they apply at
// least least operators. (Its code is 0, which no operation of integer
// steps has: see NumbersInstead.)
static bool MakeNumberStepsFor(CTranslatedExpression& chain, CTranslatedOp& quick, size_t from, size_t count,
                               size_t first, size_t end, int put, uint8_t compound, int least = 1) {
    const size_t step = chain.numberSteps.size();
    if (step > INT32_MAX || count > UINT8_MAX ||
        !MakeNumberSteps(chain.ops.data(), first, end, from, put, compound, chain.numberSteps))
        return false;
    // (A condition of one operator, `x < 100000.0`, costs less as its
    // fused operations than as a call; a store of one, `x = x + 0.5;`, more.)
    int operators = 0;
    for (size_t k = step; k < chain.numberSteps.size(); ++k) {
        const uint8_t form = chain.numberSteps[k].form;
        operators += form > CNumberStep::kDouble && form != CNumberStep::kTruth;
    }
    if (operators < least) {
        chain.numberSteps.resize(step);
        return false;
    }
    quick.i = static_cast<int32_t>(step);
    quick.code = 0;
    quick.arith = static_cast<uint8_t>(count);
    quick.misses = kConditionMisses;
    return true;
}

// quick put at ops[at] (before the expression added last, which ends at
// *end), with no statement of its own to go to.
static void PutBefore(CTranslatedExpression& chain, std::vector<const uint8_t*>& next, size_t at, size_t* end,
                      const CTranslatedOp& quick) {
    chain.ops.insert(chain.ops.begin() + static_cast<std::ptrdiff_t>(at), quick);
    next.insert(next.begin() + static_cast<std::ptrdiff_t>(at), nullptr);
    ++*end;
}

// A condition or a Return's value of numbers with a double among them (the
// integer steps cannot take it): an operation of kind (kNumberCondition,
// kNumberValue) put before it, as StepsBefore puts the integer ones.
static bool NumberStepsBefore(CTranslatedExpression& chain, std::vector<const uint8_t*>& next, size_t from,
                              size_t* end, CTranslatedOp::Kind kind) {
    CTranslatedOp quick = ChainOp(kind, chain.ops[from].pc);
    quick.level = 1;  // (a value's slot)
    if (!MakeNumberStepsFor(chain, quick, from, *end - from, from, *end, 1, kNoArith,
                            kind == CTranslatedOp::kNumberCondition ? 2 : 1))
        return false;
    PutBefore(chain, next, from, end, quick);
    return true;
}

// Puts an operation of kind (a CTranslatedOp::Kind) before the expression
// added last, standing for all of its operations: it works out the steps of
// ops[first] to ops[end] (see ConditionSteps). False when they cannot be
// made.
bool CChainOps::StepsBefore(int kind, size_t first, size_t end, uint8_t compound) {
    std::vector<CTranslatedOp>& ops = m_chain->ops;
    const size_t from = m_expression;
    CTranslatedOp quick = ChainOp(static_cast<CTranslatedOp::Kind>(kind), ops[from].pc);
    quick.level = 1;  // (a value's slot)
    if (!MakeSteps(*m_chain, quick, from, m_expressionEnd - from, first, end, 1, compound))
        return false;
    PutBefore(*m_chain, m_next, from, &m_expressionEnd, quick);
    return true;
}

// Whether the steps from first on apply at least least operators: with
// fewer, the call of the steps costs more than the fused operations they
// would stand for (`d = a.x - c.x;`). A compound assignment's own operator
// is a step too: `s += i & 7;` has two, and its store does the boundary's
// work itself, which the fused store does not.
static bool WorthSteps(const std::vector<CConditionStep>& steps, size_t first, int least) {
    for (size_t k = first; k < steps.size() && least > 0; ++k) {
        const CConditionStep::Kind kind = steps[k].kind;
        if (kind != CConditionStep::kName && kind != CConditionStep::kConstant && kind != CConditionStep::kMember &&
            kind != CConditionStep::kTruth)
            --least;
        if (kind == CConditionStep::kWithSameCell)
            --least;  // (a cell and its operator)
    }
    return least <= 0;
}

// Whether the steps from first on are one step of two names or a name and
// an integer constant (`v = i % 7;`, or `s += i;` as s + i), which the
// operation loop works out itself (see oneStepStore), for less than the
// target, the fused name and the store.
static bool OneStepOfNames(const std::vector<CConditionStep>& steps, size_t first) {
    return steps.size() - first == 2 &&
           (steps[first].kind == CConditionStep::kNameName || steps[first].kind == CConditionStep::kNameConstant);
}
// The step of a store of one step that the operation loop works out
// itself: the same, or a lone name or integer constant (see
// QuickenLoneStore).
static bool StoredByItself(const CConditionStep& step) {
    return step.kind == CConditionStep::kName || step.kind == CConditionStep::kConstant ||
           step.kind == CConditionStep::kNameName || step.kind == CConditionStep::kNameConstant;
}

// Whether the steps from first on are one operator on names and integer
// constants (`a = i % 7;`, `j = i + i;`): a single step, which costs less
// than the target, the fused reduction and the store it stands for; or one
// operator with a member on either side and a name, a constant or a
// member on the other (`dx = a.x - c.x;`, `w = This.w + 1;`), whose steps
// cost less than the target, the member's load, the fused reduction and
// the store. (With a cell the fused operations are cheaper.)
static bool OneOperatorOfNames(const std::vector<CConditionStep>& steps, size_t first) {
    const size_t count = steps.size() - first;
    const CConditionStep::Kind left = steps[first].kind;
    if (count == 3 && left == CConditionStep::kMember)
        return steps[first + 1].kind == CConditionStep::kWithName ||
               steps[first + 1].kind == CConditionStep::kWithConstant;
    if (count == 4)
        return (left == CConditionStep::kMember || left == CConditionStep::kName ||
                left == CConditionStep::kConstant) &&
               steps[first + 1].kind == CConditionStep::kMember && steps[first + 2].kind == CConditionStep::kBinary;
    return OneStepOfNames(steps, first);
}

// Whether the steps from first on are one cell (`t = a[j];`): its step
// costs about what the cell's operation handing its value to the store
// does, and a target that is a block's variable dropped since is taken back
// after the step without the place of a new variable (see CTranslatedRun::TakeBackTarget).
static bool LoneCell(const std::vector<CConditionStep>& steps, size_t first) {
    return steps.size() - first == 2 && steps[first].kind == CConditionStep::kCell;
}

// Whether the steps from first on are one cell, alone or with one operator
// and a name or an integer constant on either side of it (`t = a[j];`,
// `v = a[i] * 2;`, `v = w - a[i];`, `a[k] = a[i] + w;`, and a compound
// store's target, the cell and the store's operator: `s += a[i];` as
// s + a[i]), which a handler works out without the steps' call (see
// CTranslatedRun::WithCell). The name it reads is the steps' own: the target only where
// the store is compound, never for `x = y op a[i];`.
static bool OneOperatorWithCell(const std::vector<CConditionStep>& steps, size_t first) {
    const CConditionStep* const step = steps.data() + first;
    switch (steps.size() - first) {
    case 2: return step[0].kind == CConditionStep::kCell;
    case 3:
        return step[0].kind == CConditionStep::kCell &&
               (step[1].kind == CConditionStep::kWithName || step[1].kind == CConditionStep::kWithConstant);
    case 4:
        return (step[0].kind == CConditionStep::kName || step[0].kind == CConditionStep::kConstant) &&
               step[1].kind == CConditionStep::kCell && step[2].kind == CConditionStep::kBinary;
    default: return false;
    }
}

// `name = e;` or `name op= e;` whose value nothing reads, e of integer
// steps alone: its target's operation works the value out and writes it
// (kIntegerStore), and is the target again once it stands aside.
void CChainOps::QuickenStore() {
    std::vector<CTranslatedOp>& ops = m_chain->ops;
    const size_t from = m_expression, end = m_expressionEnd;
    if (end - from == 2) {
        QuickenLoneStore();
        return;
    }
    if (end - from < 3)
        return;
    const CTranslatedOp& target = ops[from];
    const CTranslatedOp& store = ops[end - 1];
    if (target.kind != CTranslatedOp::kTarget || target.level != 1 || store.kind != CTranslatedOp::kStore ||
        store.level != 1 || !IsAssignCode(store.code))
        return;
    const bool assigns = store.arith == kArithAssign;
    if (!assigns && (store.arith < kArithAdd || store.arith > kArithShr))
        return;
    const size_t step = m_chain->conditionSteps.size();
    CTranslatedOp quick = ops[from];
    const uint8_t compound = assigns ? uint8_t{kNoArith} : store.arith;
    if (!MakeSteps(*m_chain, quick, from, end - from, from + 1, end - 1, 0, compound)) {
        // (Numbers with a double among them: the number steps.)
        if (MakeNumberStepsFor(*m_chain, quick, from, end - from, from + 1, end - 1, 0, compound)) {
            quick.kind = CTranslatedOp::kNumberStore;
            quick.ends = assigns;
            ops[from] = quick;
        }
        return;
    }
    if (!WorthSteps(m_chain->conditionSteps, step, 2) &&
        !(assigns ? OneOperatorOfNames(m_chain->conditionSteps, step) || LoneCell(m_chain->conditionSteps, step)
                  : OneStepOfNames(m_chain->conditionSteps, step))) {
        m_chain->conditionSteps.resize(step);
        return;
    }
    quick.kind = OneOperatorWithCell(m_chain->conditionSteps, step) ? CTranslatedOp::kNameCellStore
                                                                    : CTranslatedOp::kIntegerStore;
    quick.ends = assigns;
    ops[from] = quick;
}

// `name = w;`, `name = c;` or `name op= w;` whose value nothing reads, w a
// name and c an integer constant folded with the store: the target's
// operation works the one step out (a lone name or constant, or the
// target and w with the operator between, see OneStepOfNames) and writes
// it (kIntegerStore), and is the target again once it stands aside.
// (`name op= c;` is a kTargetStep or the fused store already.)
void CChainOps::QuickenLoneStore() {
    std::vector<CTranslatedOp>& ops = m_chain->ops;
    const CTranslatedOp& target = ops[m_expression];
    const CTranslatedOp& lone = ops[m_expression + 1];
    if (target.kind != CTranslatedOp::kTarget || target.level != 1 || lone.level != 2 || !IsAssignCode(lone.code) ||
        (lone.kind != CTranslatedOp::kNameStore && lone.kind != CTranslatedOp::kIntStore))
        return;
    const bool assigns = lone.arith == kArithAssign;
    const bool name = lone.kind == CTranslatedOp::kNameStore;
    if (!assigns && (!name || lone.arith < kArithAdd || lone.arith > kArithShr))
        return;
    std::vector<CConditionStep>& steps = m_chain->conditionSteps;
    if (steps.size() > INT32_MAX)
        return;
    CTranslatedOp quick = target;
    quick.kind = CTranslatedOp::kIntegerStore;
    quick.i = static_cast<int32_t>(steps.size());
    quick.code = 1;
    quick.arith = 2;
    quick.misses = kConditionMisses;
    quick.ends = assigns;
    // (The target's name is the operation's own, the operand's the next.)
    if (!assigns)
        steps.push_back(CConditionStep{CConditionStep::kNameName, lone.arith, 0, 1});
    else if (name)
        steps.push_back(CConditionStep{CConditionStep::kName, 0, 1, 0});
    else
        steps.push_back(CConditionStep{CConditionStep::kConstant, 0, lone.i, 0});
    steps.push_back(CConditionStep{CConditionStep::kTruth, 0, 0, 0});
    SetQuickSteps(steps, static_cast<size_t>(quick.i));
    ops[m_expression] = quick;
}

// A Return's value of integer steps alone: an operation put before it
// works it out into its slot (kIntegerValue).
void CChainOps::QuickenReturnValue() {
    const size_t step = m_chain->conditionSteps.size();
    if (m_chain->ops.size() != m_expressionEnd || m_expressionEnd == m_expression)
        return;
    if (!StepsBefore(CTranslatedOp::kIntegerValue, m_expression, m_expressionEnd)) {
        NumberStepsBefore(*m_chain, m_next, m_expression, &m_expressionEnd, CTranslatedOp::kNumberValue);
        return;
    }
    if (!WorthSteps(m_chain->conditionSteps, step, 2))
        Unquicken(step);
}

// `a[i, j] = e;` whose value nothing reads, the cell a kIndexedCell and e
// integer steps alone, or a lone integer constant or name: an operation
// put before it works e out and writes the cell (kCellIntegerStore).
void CChainOps::QuickenCellStore() {
    std::vector<CTranslatedOp>& ops = m_chain->ops;
    const size_t from = m_expression, end = m_expressionEnd;
    const CTranslatedOp& cell = ops[from];
    if (cell.kind != CTranslatedOp::kIndexedCell || !cell.ends || cell.level != 1 || from + cell.code >= end ||
        end - from > UINT8_MAX)
        return;
    const size_t first = from + cell.code;
    const CTranslatedOp& lone = ops[first];
    const CTranslatedOp& store = ops[end - 1];
    // A lone constant or name is folded with the store behind it (a
    // kIntStore or kNameStore at the operand's level); kept apart, it is
    // the operand with a kStore behind.
    const bool folded = first + 1 == end &&
                        (lone.kind == CTranslatedOp::kIntStore || lone.kind == CTranslatedOp::kNameStore);
    if (folded ? lone.level != 2 : store.kind != CTranslatedOp::kStore || store.level != 1 || first + 1 == end)
        return;
    const bool assigns = store.arith == kArithAssign;
    if (!IsAssignCode(store.code) || (!assigns && (store.arith < kArithAdd || store.arith > kArithShr)))
        return;
    if (!folded && (first + 2 < end || lone.level != 2 ||
                    (lone.kind != CTranslatedOp::kInt && lone.kind != CTranslatedOp::kName))) {
        const size_t step = m_chain->conditionSteps.size();
        // A cell alone or with one operator (`a[i] = a[i - 1] + 1;`), or one
        // step of names (`a[i] = i % 100;`), is read by the handler as well.
        if (StepsBefore(assigns ? CTranslatedOp::kCellIntegerStore : CTranslatedOp::kCellCompoundStore, first,
                        end - 1) &&
            assigns &&
            (OneOperatorWithCell(m_chain->conditionSteps, step) || OneStepOfNames(m_chain->conditionSteps, step)))
            m_chain->ops[from].kind = CTranslatedOp::kCellOperandStore;
        return;
    }
    // (The step of one operand, which ConditionSteps leaves to a kNameTest.)
    CTranslatedOp quick =
        ChainOp(assigns ? CTranslatedOp::kCellOperandStore : CTranslatedOp::kCellCompoundStore, cell.pc);
    quick.level = 1;
    quick.i = static_cast<int32_t>(m_chain->conditionSteps.size());
    quick.code = 1;
    quick.arith = static_cast<uint8_t>(end - from);
    quick.misses = kConditionMisses;
    const bool constant = lone.kind == CTranslatedOp::kInt || lone.kind == CTranslatedOp::kIntStore;
    m_chain->conditionSteps.push_back(
        constant
            ? CConditionStep{CConditionStep::kConstant, 0, lone.i, 0}
            : CConditionStep{CConditionStep::kName, 0, static_cast<int32_t>(first - from + 1), 0});
    m_chain->conditionSteps.push_back(CConditionStep{CConditionStep::kTruth, 0, 0, 0});
    SetQuickSteps(m_chain->conditionSteps, static_cast<size_t>(quick.i));
    PutBefore(*m_chain, m_next, from, &m_expressionEnd, quick);
}

// `o.m = e;`, `This.m = e;` or the same with a compound operator, whose
// value nothing reads, e of integer steps with one operator at least: an
// operation put before the member's works the value out and writes it
// (kMemberIntegerStore). Even one operator is worth it here, as the member
// target, its load and the store cost more than the steps.
void CChainOps::QuickenMemberStore() {
    std::vector<CTranslatedOp>& ops = m_chain->ops;
    const size_t from = m_expression, end = m_expressionEnd;
    if (end - from < 3 || end - from > UINT8_MAX)
        return;
    const CTranslatedOp& target = ops[from];
    const CTranslatedOp& store = ops[end - 1];
    if (target.kind != CTranslatedOp::kMember || target.i == 0 || target.level != 1 ||
        store.kind != CTranslatedOp::kStore || store.level != 1 || !IsAssignCode(store.code))
        return;
    const bool assigns = store.arith == kArithAssign;
    if (!assigns && (store.arith < kArithAdd || store.arith > kArithShr))
        return;
    const size_t step = m_chain->conditionSteps.size();
    if (!StepsBefore(CTranslatedOp::kMemberIntegerStore, from + 1, end - 1, assigns ? uint8_t{kNoArith} : store.arith))
        return;
    if (!WorthSteps(m_chain->conditionSteps, step, 1)) {
        Unquicken(step);
        return;
    }
    ops[m_expression].ends = assigns;
}

// Takes back the operation StepsBefore put (its steps from step on).
void CChainOps::Unquicken(size_t step) {
    m_chain->conditionSteps.resize(step);
    m_chain->ops.erase(m_chain->ops.begin() + static_cast<std::ptrdiff_t>(m_expression));
    m_next.erase(m_next.begin() + static_cast<std::ptrdiff_t>(m_expression));
    --m_expressionEnd;
}

void CChainOps::AddEnter(const uint8_t* pc, const CBlockRecord* record) {
    AddBlockOp(m_chain.get(), m_next, CTranslatedOp::kEnter, pc, record);
}

void CChainOps::AddTopCheck(const uint8_t* pc, const CBlockRecord* record) {
    AddBlockOp(m_chain.get(), m_next, CTranslatedOp::kTopCheck, pc, record);
}

void CChainOps::AddBoundary(const uint8_t* left, const uint8_t* next, const uint8_t* leaveAt) {
    if (m_varAgain != SIZE_MAX) {
        m_chain->ops[m_varAgain].i = static_cast<int32_t>(m_chain->ops.size() - m_varAgain);
        m_varAgain = SIZE_MAX;
    }
    m_chain->ops.push_back(ChainOp(leaveAt != nullptr ? CTranslatedOp::kBoundaryLeave : CTranslatedOp::kBoundary, left));
    m_chain->ops.back().at = leaveAt;
    m_next.push_back(next);
}

void CChainOps::AddReturn(const uint8_t* pc, const uint8_t* behind) {
    m_chain->ops.push_back(ChainOp(CTranslatedOp::kReturn, pc));
    m_chain->ops.back().at = behind;
    m_next.push_back(nullptr);
}

void CChainOps::AddStatement(const uint8_t* pc) {
    m_chain->ops.push_back(ChainOp(CTranslatedOp::kStatement, pc));
    m_next.push_back(nullptr);
}

void CChainOps::AddVarAgain(const uint8_t* pc, const uint8_t* name, bool assigned) {
    m_chain->ops.push_back(ChainOp(CTranslatedOp::kVarAgain, name));
    m_chain->ops.back().at = pc;
    m_chain->ops.back().code = assigned ? 1 : 0;
    m_next.push_back(nullptr);
    m_varAgain = m_chain->ops.size() - 1;
}

void CChainOps::AddSwitchGo(const uint8_t* pc, const CSwitchLabels& labels) {
    // A value that is a name alone is matched where it is (kNameSwitch).
    if (m_chain->ops.size() == m_expressionEnd && m_expressionEnd == m_expression + 1 &&
        m_chain->ops[m_expression].kind == CTranslatedOp::kName && m_chain->ops[m_expression].level == 1 &&
        labels.kind != CSwitchLabels::kNone)
        m_chain->ops[m_expression].kind = CTranslatedOp::kNameSwitch;
    m_chain->switches.push_back(std::make_unique<CChainSwitch>());
    m_chain->switches.back()->labels = labels;
    m_chain->ops.push_back(ChainOp(CTranslatedOp::kSwitchGo, pc));
    m_chain->ops.back().chainSwitch = m_chain->switches.back().get();
    m_next.push_back(nullptr);
}

void CChainOps::AddReturned(const uint8_t* pc, bool value) {
    if (value) {
        // (The number its last reduction makes goes back as the Return
        // gives it, without its slot: see chainPast.)
        if (m_chain->ops.size() == m_expressionEnd && m_expressionEnd > m_expression)
            ChainIntoBranch(m_chain->ops, m_expression, m_expressionEnd);
        QuickenReturnValue();
    }
    m_chain->ops.push_back(ChainOp(CTranslatedOp::kReturned, pc));
    m_chain->ops.back().code = value ? 1 : 0;
    m_next.push_back(nullptr);
}

std::shared_ptr<const CTranslatedExpression> CChainOps::Finish(int32_t* below) {
    if (m_chain->ops.empty())
        return nullptr;
    // A boundary goes on at the first operation of its next statement, when
    // the chain holds it, else at an operation of its own behind the others
    // that ends the chain there (a top check that never holds, with the
    // boundary's code pointer): the boundary itself never tests for the end.
    // Code 1 when the next statement drops its value. (The operations stay
    // where they are from here on.)
    static const CBlockRecord kNoBlock{};
    const size_t count = m_chain->ops.size();
    std::vector<size_t> target(count, 0);
    for (size_t k = 0; k < count; ++k) {
        const CTranslatedOp::Kind kind = m_chain->ops[k].kind;
        if (kind != CTranslatedOp::kBoundary && kind != CTranslatedOp::kBoundaryLeave)
            continue;
        const auto found = m_marks.find(m_next[k]);
        if (found != m_marks.end()) {
            const bool passes = std::find(m_passed.begin(), m_passed.end(), m_next[k]) != m_passed.end();
            target[k] = static_cast<size_t>(found->second.op) + (passes ? 1 : 0);
            continue;
        }
        target[k] = m_chain->ops.size();
        m_chain->ops.push_back(ChainOp(CTranslatedOp::kTopCheck, m_chain->ops[k].pc));
        m_chain->ops.back().record = &kNoBlock;
    }
    for (size_t k = 0; k < count; ++k) {
        CTranslatedOp& op = m_chain->ops[k];
        if (op.kind != CTranslatedOp::kBoundary && op.kind != CTranslatedOp::kBoundaryLeave)
            continue;
        const auto found = m_marks.find(m_next[k]);
        op.next = &m_chain->ops[target[k]];
        op.code = found != m_marks.end() && found->second.drops ? 1 : 0;
    }
    // A boundary on to a "{" or to a "}" past its top check takes that
    // statement's block step and boundary with its own (see kBoundaryEnter).
    for (size_t k = 0; k < count; ++k) {
        CTranslatedOp& op = m_chain->ops[k];
        if (op.kind != CTranslatedOp::kBoundary)
            continue;
        const CTranslatedOp* to = op.next;
        if (to->kind == CTranslatedOp::kEnter && to + 1 < m_chain->ops.data() + m_chain->ops.size() &&
            to[1].kind == CTranslatedOp::kBoundary)
            op.kind = CTranslatedOp::kBoundaryEnter;
        else if (to->kind == CTranslatedOp::kBoundaryLeave)
            op.kind = CTranslatedOp::kBoundaryToLeave;
    }
    // A Switch's label goes on where a statement run by itself that left
    // the code pointer there would (see statementLeft).
    for (const auto& chainSwitch : m_chain->switches)
        for (int k = 0; k <= chainSwitch->labels.count; ++k) {
            const uint8_t* to = chainSwitch->labels.targets[k];
            if (to == nullptr || chainSwitch->labels.kind == CSwitchLabels::kNone)
                continue;
            const auto found = m_marks.find(InstrCode(to) == kOpSemicolon ? NextInstr(to) : to);
            if (found == m_marks.end())
                continue;
            chainSwitch->ops[k] = &m_chain->ops[static_cast<size_t>(found->second.op)];
            chainSwitch->drops[k] = found->second.drops;
        }
    for (const auto& mark : m_marks)
        m_chain->statements.emplace(mark.first, std::make_pair(&m_chain->ops[static_cast<size_t>(mark.second.op)],
                                                               mark.second.drops));
    m_chain->usable = true;
    m_chain->start = m_chain->ops.front().pc;
    m_chain->below = CInterpretor::kValueStackSize - 2 - m_chain->depth;
    *below = m_chain->below;
    return std::shared_ptr<const CTranslatedExpression>(std::move(m_chain));
}

namespace {

// The text case of SwitchLabel, out of the operation loop.
__attribute__((noinline)) int TextLabel(const CSwitchLabels& labels, const CValue* value) {
    return labels.Match(value->GetText() != nullptr ? value->GetText() : "", value->TextLength());
}

// The label a Switch's own table finds for its value (its count: none
// matches); -1 when the value is neither an integer nor a text, or the
// labels are not constants of its kind (the general path compares those).
inline int SwitchLabel(const CSwitchLabels& labels, const CValue* value) {
    if (value->GetTag() == CValue::kInt)
        return labels.kind == CSwitchLabels::kIntegers ? labels.Match(value->GetInt()) : -1;
    if (value->GetTag() == CValue::kText && labels.kind == CSwitchLabels::kTexts)
        return TextLabel(labels, value);
    return -1;
}

// The object a name's variable holds, null for anything else (or none).
CIBaseClassImpl* ObjectHeldBy(const CVariable* variable) {
    return variable != nullptr && variable->value.GetTag() == CValue::kObject ? variable->value.GetObject() : nullptr;
}

}  // namespace

// The step's locals (left, target, a, b, ...) are set by the handler that
// jumps to the code using them; the compiler cannot follow the computed
// jumps and would warn, and initialising them costs every expression.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// The double arithmetic of each Arith, as CValue::UnifyOperands (the
// integer made a double) and CValue::DoubleOp work it out, on leftNumber and
// number: the labels prefix##Add to prefix##Mod leave a double in number and
// go to done; a division by zero (error 111) goes to generic. The
// comparisons (IEEE: NaN is unequal to everything) leave r.
#define TW_DOUBLE_ARITHMETIC(prefix, done, generic)                    \
    prefix##Add : number = leftNumber + number;                        \
    goto done;                                                         \
    prefix##Sub : number = leftNumber - number;                        \
    goto done;                                                         \
    prefix##Mul : number = leftNumber * number;                        \
    goto done;                                                         \
    prefix##Div : if (number == 0.0) goto generic;                     \
    number = leftNumber / number;                                      \
    goto done;                                                         \
    prefix##Mod : if (number == 0.0) goto generic;                     \
    number = std::fmod(leftNumber, number);                            \
    goto done;
#define TW_DOUBLE_COMPARISONS(prefix, done)                            \
    prefix##Eq : r = leftNumber == number;                             \
    goto done;                                                         \
    prefix##Ne : r = leftNumber != number;                             \
    goto done;                                                         \
    prefix##Lt : r = leftNumber < number;                              \
    goto done;                                                         \
    prefix##Gt : r = leftNumber > number;                              \
    goto done;                                                         \
    prefix##Le : r = leftNumber <= number;                             \
    goto done;                                                         \
    prefix##Ge : r = leftNumber >= number;                             \
    goto done;

// The integer result of one operator (an Arith's name) on a and b, as
// CValue::IntOp works it out; Div and Mod only for b other than 0.
#define TW_INT_Add(a, b) static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b))
#define TW_INT_Sub(a, b) static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b))
#define TW_INT_Mul(a, b) static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b))
#define TW_INT_Div(a, b) ((b) == -1 ? static_cast<int32_t>(0u - static_cast<uint32_t>(a)) : (a) / (b))
#define TW_INT_Mod(a, b) ((b) == -1 ? 0 : (a) % (b))
#define TW_INT_And(a, b) ((a) & (b))
#define TW_INT_Or(a, b) ((a) | (b))
#define TW_INT_Xor(a, b) ((a) ^ (b))
#define TW_INT_Shl(a, b) static_cast<int32_t>(static_cast<uint32_t>(a) << ((b) & 31))
#define TW_INT_Shr(a, b) ((a) >> ((b) & 31))
#define TW_INT_Eq(a, b) ((a) == (b))
#define TW_INT_Ne(a, b) ((a) != (b))
#define TW_INT_Lt(a, b) ((a) < (b))
#define TW_INT_Gt(a, b) ((a) > (b))
#define TW_INT_Le(a, b) ((a) <= (b))
#define TW_INT_Ge(a, b) ((a) >= (b))
#define TW_INT_LogicalAnd(a, b) ((a) != 0 && (b) != 0)
#define TW_INT_LogicalOr(a, b) ((a) != 0 || (b) != 0)
// each(name, divides, x, y, z) for every integer operator in Arith order,
// divides 1 for the two that refuse a zero divisor.
#define TW_INT_OPERATORS(each, x, y, z)                                                                    \
    each(Add, 0, x, y, z) each(Sub, 0, x, y, z) each(Mul, 0, x, y, z) each(Div, 1, x, y, z)                \
    each(Mod, 1, x, y, z) each(And, 0, x, y, z) each(Or, 0, x, y, z) each(Xor, 0, x, y, z)                 \
    each(Shl, 0, x, y, z) each(Shr, 0, x, y, z) each(Eq, 0, x, y, z) each(Ne, 0, x, y, z)                  \
    each(Lt, 0, x, y, z) each(Gt, 0, x, y, z) each(Le, 0, x, y, z) each(Ge, 0, x, y, z)                    \
    each(LogicalAnd, 0, x, y, z) each(LogicalOr, 0, x, y, z)

// The integer arithmetic of each Arith: the labels prefix##Add and so on
// leave r and go to done; a division by zero (error 111) goes to generic,
// whose handler raises it.
#define TW_INT_LABEL(name, divides, prefix, done, generic) \
    prefix##name : if (divides && b == 0) goto generic;    \
    r = TW_INT_##name(a, b);                               \
    goto done;
#define TW_INT_ARITHMETIC(prefix, done, generic) TW_INT_OPERATORS(TW_INT_LABEL, prefix, done, generic)

// The operator of a compound store (kArithAdd to kArithShr) on two
// integers into *r; false for a division by zero, which the store's own
// operations raise.
static __attribute__((always_inline)) inline bool CompoundIntegers(uint8_t arith, int32_t a, int32_t b, int32_t* r) {
#define TW_COMPOUND_CASE(name, divides, x, y, z)          \
    case kArith##name:                                    \
        if (divides && b == 0)                            \
            return false;                                 \
        *r = TW_INT_##name(a, b);                         \
        return true;
    switch (arith) {
        TW_INT_OPERATORS(TW_COMPOUND_CASE, 0, 0, 0)
    default: return false;
    }
#undef TW_COMPOUND_CASE
}

// The indices of a kIndexedCell's cell (see FuseCells): each its constant
// plus the integer of its name, if it has one; false when a name does not
// hold an integer.
template <class VariableAt>
static __attribute__((always_inline)) inline bool IndicesOfCell(const CTranslatedOp* cell, VariableAt& variableAt,
                                                                int32_t* indices) {
    for (int32_t k = 0; k < cell->cell.dimensions; ++k) {
        indices[k] = k == 2 ? cell->cell.thirdAdd : cell->add[k];
        if (cell->cell.name[k] != 0) {
            const CVariable* name = variableAt(cell[cell->cell.name[k]]);
            if (name == nullptr || name->value.GetTag() != CValue::kInt)
                return false;
            indices[k] = static_cast<int32_t>(static_cast<uint32_t>(indices[k]) +
                                              static_cast<uint32_t>(name->value.GetInt()));
        }
    }
    return true;
}

// The one index of a kIndexedCell's cell of one dimension, worked out
// without the list IndicesOfCell fills: its constant plus the integer of
// its name (into named), if it has one; false when the name does not hold
// an integer.
template <class VariableAt>
static __attribute__((always_inline)) inline bool OneIndexOfCell(const CTranslatedOp* cell, VariableAt& variableAt,
                                                                 uint32_t* index, int32_t* named) {
    *index = static_cast<uint32_t>(cell->add[0]);
    if (cell->cell.name[0] != 0) {
        const CVariable* name = variableAt(cell[cell->cell.name[0]]);
        if (name == nullptr || name->value.GetTag() != CValue::kInt)
            return false;
        *named = name->value.GetInt();
        *index += static_cast<uint32_t>(*named);
    }
    return true;
}

// A cell's index found, the array grown to it, or the error raised: out of
// line, so that the operation loop keeps its registers.
static __attribute__((noinline)) uint32_t GrowCellApart(CScriptArray* array, const int32_t* indices, int32_t count) {
    return array->GrowingCellIndex(indices, count);
}

// GCC's global common subexpression elimination hoists loads and address
// computations across the computed jumps of the threaded loop below, which
// keeps more values live through every handler and spills them: without
// it each operation costs fewer instructions (as GCC's manual advises for
// computed gotos).
#if defined(__GNUC__) && !defined(__clang__)
#define TW_THREADED_LOOP __attribute__((optimize("no-gcse")))
#else
#define TW_THREADED_LOOP
#endif
// A label of the threaded loop that only rare operations reach (the
// general way, errors, misses). The compiler sees every label whose address
// is taken as equally likely behind each computed jump, so each handler
// weighs as much as the hottest in its register allocation and code
// placement. Marked, these paths weigh little there and leave the hot
// text.
#if defined(__GNUC__)
#define TW_COLD_PATH __attribute__((cold))
#else
#define TW_COLD_PATH
#endif
// The steps of kIntegerCondition, kIntegerStore and kIntegerValue on
// integers: the value, or a miss below any integer: kNoTruth when a
// division is by zero or a name holds no number, kHeldDouble when a name
// (or member) held a double. Out of line, so that the
// operation loop keeps its registers, and a function of its own (not a
// lambda inside the loop): clang counts a nested lambda's labels among the
// targets of the loop's computed jumps. The lookups come together in one
// object (lookups: names, members, cells), so that the call passes one
// pointer and builds no copies of their closures: variableAt as the loop
// finds a name's variable, memberAt(step, holder, variableAt) a member as
// its operation does,
// cellAt(cellOp, variableAt, array, named) the word of the cell a
// kIndexedCell finds when the array has it already, as its operation finds
// it (0 for anything else); the array found, or given when not null; for a
// cell of one index, the integer of its index name into named.
constexpr int64_t kNoTruth = INT64_MIN;
// What an operation of steps becomes once it stands aside: a store its
// target again, the others only go on (as a push, which translated
// operations no longer hold, does).
static CTranslatedOp::Kind StoodAside(CTranslatedOp::Kind kind) {
    return kind == CTranslatedOp::kIntegerStore || kind == CTranslatedOp::kNameCellStore ? CTranslatedOp::kTarget
                                                                                          : CTranslatedOp::kPush;
}
constexpr int64_t kHeldDouble = INT64_MIN + 1;
constexpr int64_t kLeastValue = INT32_MIN;  // (every miss is below)

// The word of a cell of one index (a kIndexedCell) as its operation finds
// it where the array has it already, 0 for anything else (no array, an
// index that is no integer or lies outside the size): the array found
// (or given, when not null), the index name's integer into named.
// variableAt finds a name's variable, null where it finds none.
template <class VariableAt>
static inline uintptr_t OneIndexWord(const CInterpretor* self, const CTranslatedOp* cell, VariableAt variableAt,
                                     const CScriptArray*& array, int32_t& named) {
    if (array == nullptr) {
        const CVariable* variable = variableAt(*cell);
        if (variable == nullptr || variable->value.GetTag() != CValue::kArray)
            return 0;
        array = self->HeldArray(variable->value.GetArrayHandle());
    }
    uint32_t index;
    if (!OneIndexOfCell(cell, variableAt, &index, &named))
        return 0;
    return array->HoldsIndexWithin(index) ? array->WordAt(index) : 0;
}

// The word of a kSameCell or kWithSameCell step's cell (cell), in the
// array of the cell step before, whose index name held named; 0 outside.
static inline uintptr_t SameCellWord(const CTranslatedOp& cell, const CScriptArray* array, int32_t named) {
    const uint32_t index = static_cast<uint32_t>(cell.add[0]) + static_cast<uint32_t>(named);
    return array->HoldsIndexWithin(index) ? array->WordAt(index) : 0;
}
template <class Lookups>
__attribute__((noinline)) int64_t ConditionTruth(const CTranslatedExpression* entry, const CTranslatedOp* op,
                                                 const Lookups& lookups) {
    const auto& variableAt = lookups.names;
    const auto& memberAt = lookups.members;
    const auto& cellAt = lookups.cells;
    static const void* const kSteps[CConditionStep::kKinds] = {
        &&name, &&constant, &&binary, &&logicalNot, &&negate, &&complement, &&nameName, &&nameConstant,
        &&withName, &&withConstant, &&member, &&cell, &&sameCell, &&withSameCell, &&truth, &&choose, &&jump,
    };
    static const void* const kArith[kArithCount] = {
        &&none, &&arithAdd, &&arithSub, &&arithMul, &&arithDiv, &&arithMod, &&arithAnd,
        &&arithOr, &&arithXor, &&arithShl, &&arithShr, &&arithEq, &&arithNe, &&arithLt,
        &&arithGt, &&arithLe, &&arithGe, &&arithLogicalAnd, &&arithLogicalOr, &&none, &&none,
    };
    // The stack of values, top at its last; values[0] is never used, so
    // that the empty stack's top is no pointer before the array.
    int32_t values[kConditionDepth + 1];
    int32_t* top = values;
    const CConditionStep* step = entry->conditionSteps.data() + op->i;
    const CVariable* variable;
    // The array of the last kCell step (set by the first one, which never
    // shares its array with one before it).
    const CScriptArray* array;
    // The integer of the last kCell step's index name (see kSameCell).
    int32_t named;
    int32_t a, b, r;
    int64_t miss;
    // An integer of a name's variable into a, else no truth.
#define TW_NAME_INTO(a, index)                                            \
    variable = variableAt(op[index]);                                    \
    if (variable == nullptr || variable->value.GetTag() != CValue::kInt) \
        goto missedKind;                                                  \
    a = variable->value.GetInt()
#define TW_NEXT_STEP()            \
    do {                          \
        ++step;                   \
        goto* kSteps[step->kind]; \
    } while (0)
    goto* kSteps[step->kind];
name:
    TW_NAME_INTO(*++top, step->value);
    TW_NEXT_STEP();
constant:
    *++top = step->value;
    TW_NEXT_STEP();
binary:
    --top;
    a = top[0];
    b = top[1];
    goto* kArith[step->arith];
nameName:
    TW_NAME_INTO(a, step->value);
    TW_NAME_INTO(b, step->other);
    ++top;
    goto* kArith[step->arith];
nameConstant:
    TW_NAME_INTO(a, step->value);
    b = step->other;
    ++top;
    goto* kArith[step->arith];
member:
    variable = memberAt(*step, op[step->value], variableAt);
    if (variable == nullptr || variable->value.GetTag() != CValue::kInt)
        goto missedKind;
    *++top = variable->value.GetInt();
    TW_NEXT_STEP();
cell: {
    if (step->other == 0)
        array = nullptr;
    int32_t value;
    if (!CScriptArray::IntInWord(cellAt(op + step->value, variableAt, array, named), &value))
        goto missed;
    *++top = value;
    TW_NEXT_STEP();
}
sameCell: {
    int32_t value;
    if (!CScriptArray::IntInWord(SameCellWord(op[step->value], array, named), &value))
        goto missed;
    *++top = value;
    TW_NEXT_STEP();
}
withSameCell:
    if (!CScriptArray::IntInWord(SameCellWord(op[step->value], array, named), &b))
        goto missed;
    a = *top;
    goto* kArith[step->arith];
withName:
    TW_NAME_INTO(b, step->value);
    a = *top;
    goto* kArith[step->arith];
withConstant:
    a = *top;
    b = step->value;
    goto* kArith[step->arith];
logicalNot:
    *top = *top == 0;
    TW_NEXT_STEP();
negate:
    *top = static_cast<int32_t>(0u - static_cast<uint32_t>(*top));
    TW_NEXT_STEP();
complement:
    *top = ~*top;
    TW_NEXT_STEP();
choose:
    step += *top-- != 0 ? 1 : step->value;
    goto* kSteps[step->kind];
jump:
    step += step->value;
    goto* kSteps[step->kind];
    TW_INT_ARITHMETIC(arith, done, none)
done:
    *top = r;
    TW_NEXT_STEP();
none:
    return kNoTruth;  // a division by zero: its handler raises it
truth:
    if (__builtin_expect(op->misses != kConditionMisses, 0))
        op->misses = kConditionMisses;
    return *top;
missedKind:
    // A name or member without an integer: was it a double?
    if (variable == nullptr || variable->value.GetTag() != CValue::kDouble)
        goto missed;
    miss = kHeldDouble;
    goto counted;
missed:
    miss = kNoTruth;
counted:
    // Too many misses in a row: the operation stands aside for good.
    if (--op->misses == 0)
        const_cast<CTranslatedOp*>(op)->kind = StoodAside(op->kind);  // a chain's own operation
    return miss;
#undef TW_NEXT_STEP
#undef TW_NAME_INTO
}

#include "runtime/interp/interp_number_evaluator.h"

// An operation of integer steps that stood aside (a kIntegerStore, now its
// target again, or a kIntegerCondition): made one of number steps (kind)
// over the same operations when they take them, so that names holding
// doubles are worked out in registers too. Operations of number steps
// (code 0) that stood aside stay so.
static __attribute__((noinline)) void NumbersInstead(const CTranslatedExpression* entry, const CTranslatedOp* op,
                                                     CTranslatedOp::Kind kind) {
    if (op->code == 0)
        return;
    // (A chain's own operations and steps: what a running chain changes.)
    CTranslatedExpression& chain = const_cast<CTranslatedExpression&>(*entry);
    CTranslatedOp& quick = const_cast<CTranslatedOp&>(*op);
    const size_t at = static_cast<size_t>(op - entry->ops.data());
    if (kind == CTranslatedOp::kNumberStore) {
        const CTranslatedOp& store = entry->ops[at + op->arith - 1];
        const uint8_t compound = store.arith == kArithAssign ? uint8_t{kNoArith} : store.arith;
        if (MakeNumberStepsFor(chain, quick, at, op->arith, at + 1, at + op->arith - 1, 0, compound))
            quick.kind = kind;
    } else if (MakeNumberStepsFor(chain, quick, at, op->arith, at + 1, at + 1 + op->arith, 0, kNoArith,
                                  kind == CTranslatedOp::kNumberCondition ? 2 : 1)) {
        quick.kind = kind;
    }
}

// What QuickTruth answers when the list goes the full way (below every
// answer of ConditionTruth).
constexpr int64_t kFullWay = INT64_MIN + 2;
static_assert(kFullWay < kLeastValue, "the full way is no value");

// The steps of op from step (its first) on, of names bound already
// (boundAt: the variable, or null where the full lookup must find it; it
// is given the bind epoch, read once by the caller and kept in a register,
// since the steps change no binding; or a cell of one index, its names
// bound, as CTranslatedRun::CCells finds it), integer constants, members, cells of one
// index and integer operators, the value on top kept in a
// register: the value, or kFullWay for anything else (a name to look up or
// not holding an integer, a division by zero), which ConditionTruth works
// out from the start with the same answer and miss count. It writes
// nothing but a hit's miss count and calls nothing, so that it saves no
// registers on its way in.
template <class BoundAt>
__attribute__((noinline)) int64_t QuickTruth(const CConditionStep* step, const CTranslatedOp* op, uint64_t epoch,
                                             BoundAt boundAt) {
#define TW_QUICK_ADDRESS(name, divides, shape, y, z) &&shape##name,
    static const void* const kQuick[kQuickSteps] = {
        &&full, &&name, &&constant, &&logicalNot, &&negate, &&complement, &&truth, &&member, &&cell, &&sameCell, &&withSameCell,
        &&choose, &&jump,
        TW_INT_OPERATORS(TW_QUICK_ADDRESS, binary, 0, 0)
        TW_INT_OPERATORS(TW_QUICK_ADDRESS, nameName, 0, 0)
        TW_INT_OPERATORS(TW_QUICK_ADDRESS, nameConstant, 0, 0)
        TW_INT_OPERATORS(TW_QUICK_ADDRESS, withName, 0, 0)
        TW_INT_OPERATORS(TW_QUICK_ADDRESS, withConstant, 0, 0)
    };
#undef TW_QUICK_ADDRESS
    // The values under the top (held.under, below); under[0] takes the
    // empty top's pushed value, which nothing reads.
    int32_t top = 0;
    const CVariable* variable;
    int32_t a, b;
    // The array and index name's integer of the last cell step, for the
    // steps of the same cell's name behind it (as in ConditionTruth): kept
    // in memory (beside the values, whose address is taken), so that the
    // steps without cells take no more registers than before.
    struct {
        int32_t under[kConditionDepth + 1];
        const CScriptArray* array;
        int32_t named;
    } held;
    int32_t* const under = held.under;
    const CScriptArray*& array = held.array;
    int32_t& named = held.named;
    int32_t* below = under;
#define TW_QUICK_NAME(into, offset)                                       \
    variable = boundAt(*reinterpret_cast<const CTranslatedOp*>(           \
                           reinterpret_cast<const char*>(op) + (offset)), \
                       epoch);                                           \
    if (variable == nullptr || variable->value.GetTag() != CValue::kInt) \
        goto full;                                                       \
    into = variable->value.GetInt()
#define TW_QUICK_NEXT()      \
    do {                     \
        ++step;              \
        goto* step->label;   \
    } while (0)
    // The operands of each binary kind into a and b (the top pushed first
    // where the step pushes its result).
#define TW_QUICK_binary() \
    a = *below--;         \
    b = top
#define TW_QUICK_nameName()                 \
    TW_QUICK_NAME(a, step->valueAt);        \
    TW_QUICK_NAME(b, step->otherAt);        \
    *++below = top
#define TW_QUICK_nameConstant()    \
    TW_QUICK_NAME(a, step->valueAt); \
    b = step->other;                 \
    *++below = top
#define TW_QUICK_withName()        \
    TW_QUICK_NAME(b, step->valueAt); \
    a = top
#define TW_QUICK_withConstant() \
    a = top;                    \
    b = step->value
#define TW_QUICK_LABEL(name, divides, shape, y, z) \
    shape##name : TW_QUICK_##shape();              \
    if (divides && b == 0)                         \
        goto full;                                 \
    top = TW_INT_##name(a, b);                     \
    TW_QUICK_NEXT();
    if (__builtin_expect(step->label == nullptr, 0)) {
        // (Every list ends with its kTruth step.)
        for (const CConditionStep* each = step;; ++each) {
            each->label = kQuick[each->quick];
            if (each->kind == CConditionStep::kTruth)
                break;
        }
    }
    goto* step->label;
name:
    *++below = top;
    TW_QUICK_NAME(top, step->valueAt);
    TW_QUICK_NEXT();
constant:
    *++below = top;
    top = step->value;
    TW_QUICK_NEXT();
member:
    *++below = top;
    variable = boundAt(*step, op[step->value], epoch);
    if (variable == nullptr || variable->value.GetTag() != CValue::kInt)
        goto full;
    top = variable->value.GetInt();
    TW_QUICK_NEXT();
cell:
    *++below = top;
    if (step->other == 0)
        array = nullptr;
    if (!CScriptArray::IntInWord(boundAt(op + step->value, epoch, array, named), &a))
        goto full;
    top = a;
    TW_QUICK_NEXT();
sameCell:
    *++below = top;
    if (!CScriptArray::IntInWord(SameCellWord(op[step->value], array, named), &a))
        goto full;
    top = a;
    TW_QUICK_NEXT();
withSameCell:
    // The cell pushed, then its operator applied as a kBinary step does.
    if (!CScriptArray::IntInWord(SameCellWord(op[step->value], array, named), &a))
        goto full;
    *++below = top;
    top = a;
    goto* kQuick[kQuickBinaries + step->arith - kArithAdd];
logicalNot:
    top = top == 0;
    TW_QUICK_NEXT();
negate:
    top = static_cast<int32_t>(0u - static_cast<uint32_t>(top));
    TW_QUICK_NEXT();
complement:
    top = ~top;
    TW_QUICK_NEXT();
    TW_INT_OPERATORS(TW_QUICK_LABEL, binary, 0, 0)
    TW_INT_OPERATORS(TW_QUICK_LABEL, nameName, 0, 0)
    TW_INT_OPERATORS(TW_QUICK_LABEL, nameConstant, 0, 0)
    TW_INT_OPERATORS(TW_QUICK_LABEL, withName, 0, 0)
    TW_INT_OPERATORS(TW_QUICK_LABEL, withConstant, 0, 0)
truth:
    if (__builtin_expect(op->misses != kConditionMisses, 0))
        op->misses = kConditionMisses;
    return top;
full:
    return kFullWay;
choose:
    a = top;
    top = *below--;
    step += a != 0 ? 1 : step->value;
    goto* step->label;
jump:
    step += step->value;
    goto* step->label;
#undef TW_QUICK_LABEL
#undef TW_QUICK_withConstant
#undef TW_QUICK_withName
#undef TW_QUICK_nameConstant
#undef TW_QUICK_nameName
#undef TW_QUICK_binary
#undef TW_QUICK_NEXT
#undef TW_QUICK_NAME
}

// The integer a found by a test (kNameTest, kMemberTest) tested alone or
// against the constant or the name behind it; fallback when that name holds
// no integer.
#define TW_TEST_AGAINST(fallback)                                              \
    if (op->code == CTranslatedOp::kTestAlone) {                               \
        r = a;                                                                 \
        ++op;                                                                  \
        goto branchOn;                                                         \
    }                                                                          \
    if (op->code == CTranslatedOp::kTestConstant) {                            \
        b = op[1].i;                                                           \
    } else {                                                                   \
        const CVariable* right = variableAt(op[1]);                            \
        if (right == nullptr || right->value.GetTag() != CValue::kInt)         \
            goto fallback;                                                     \
        b = right->value.GetInt();                                             \
    }                                                                          \
    goto* op->integers

// The integer variable of a name step (op) stepped by its "++" or "--",
// its new value left in a and op past the step; to miss when the name holds
// no integer or a text is lent.
#define TW_STEP_NAMED_INTEGER(miss)                                            \
    {                                                                          \
        CVariable* const stepped = variableAt(*op);                            \
        if (stepped == nullptr || stepped->value.GetTag() != CValue::kInt ||   \
            m_textLoan.variable != nullptr) {                                  \
            found = stepped;                                                   \
            goto miss;                                                         \
        }                                                                      \
        int32_t* integer = stepped->value.IntSlot();                           \
        a = *integer = static_cast<int32_t>(static_cast<uint32_t>(*integer) +  \
                                            (op->code == kOpIncrement ? 1u : ~0u)); \
    }                                                                          \
    op += 3

// The executor's helpers: how a translated operation finds the variable of
// its name, the target of its store and the cell of its array, and the
// loads and stores its handlers share. A friend of the interpreter,
// so that they reach its state; each one the loop uses on its quick way is
// inlined into it by force (the loop is compiled without global common
// subexpression elimination, and a helper left to the compiler's choice
// would be called there), the rare ways stay out of line so that the loop
// keeps its registers. (A helper of the running entry is a member of the
// object the loop makes of its entry, base and value stack, which the
// inlining dissolves into the loop's registers; the others take the
// interpreter alone and store nothing on the loop's entry.)
struct CTranslatedRun {
    static constexpr uint64_t kMarks = CTranslatedOp::kParameterStamp | CTranslatedOp::kDroppableStamp;
    static constexpr int kFirstLocal = CCallScope::kFirstLocal;
    // The interpreter's own names the helpers use.
    static constexpr int kFrameCount = CInterpretor::kFrameCount;
    static constexpr int kNameCacheSize = CInterpretor::kNameCacheSize;
    using CNameCacheEntry = CInterpretor::CNameCacheEntry;
    using CLevelPlace = CInterpretor::CLevelPlace;
    using CTextLoan = CInterpretor::CTextLoan;

    // A translated call by name whose arguments are operations of its
    // expression takes them so (else it goes as a translated call does,
    // arguments and all), outside Var, with a frame left above: true with
    // the function noted as the callee ahead.
    static __attribute__((always_inline)) bool CalleeAhead(CInterpretor* self, const CFunctionRecord* function) {
        if (!self->m_fastPaths || self->m_varDeclared != nullptr || self->m_callDepth + 1 >= kFrameCount)
            return false;
        self->m_calleeAhead = function;
        return true;
    }
    // Whether a call whose arguments may call functions (they run a frame
    // deeper) takes its arguments ahead.
    static __attribute__((always_inline)) bool NestsArgumentsAhead(const CInterpretor* self) {
        return self->m_fastPaths && self->m_varDeclared == nullptr && self->m_callDepth + 1 < kFrameCount;
    }
    // FindMemberAt's answer where it comes without a search and without
    // writing anything: the member remembered for the instruction, or the
    // one at the table position the instruction found its member at last
    // (an object made alike, which holds each name once); null where a
    // search is needed.
    static const CVariable* RememberedMember(const CInterpretor* self, const CIBaseObjectVar* object,
                                             const uint8_t* instr) {
        const CNameCacheEntry& entry =
            self->m_nameCache[(reinterpret_cast<uintptr_t>(instr) >> 2) & (kNameCacheSize - 1)];
        if (entry.instr == instr && entry.object == object && entry.stamp == object->m_stamp)
            return entry.variable;
        if (!object->HoldsEachNameOnceKnown())
            return nullptr;
        return object->VariableWithKeyAt(CInterpretor::SiteMemberPosition(instr), ReadU32(instr + kFieldNameRef));
    }

    CInterpretor* const self;
    const CTranslatedExpression* const entry;
    const int32_t base;
    CValue** const stack;

    // Before a handler runs: the operators pending below its level.
    // (Most expressions are a few levels deep: those are copied unrolled.)
    static __attribute__((always_inline)) void SyncOperators(CInterpretor* self, const CTranslatedExpression* entry,
                                                             int32_t base, const CTranslatedOp& op) {
        const uint32_t* codes = entry->pending.data() + op.pending;
        uint32_t* pending = self->m_operatorStack + base;
        switch (op.sync) {
        default:
            for (int32_t k = 0; k < op.sync; ++k)
                pending[k] = codes[k];
            break;
        case 4: pending[3] = codes[3]; [[fallthrough]];
        case 3: pending[2] = codes[2]; [[fallthrough]];
        case 2: pending[1] = codes[1]; [[fallthrough]];
        case 1: pending[0] = codes[0]; [[fallthrough]];
        case 0: break;
        }
    }
    __attribute__((always_inline)) void SyncOperators(const CTranslatedOp& op) const {
        SyncOperators(self, entry, base, op);
    }

    // The variable of a name, remembered in the operation as long as the
    // name cache would remember it (the same bind epoch, not dropped). A
    // parameter is remembered by its position, as the name cache keeps it:
    // under the shared epoch the position names the same parameter in every
    // call, read from the running call's scope. The lookup is out of line
    // so that each handler inlines only the two checks.
    // A local of the running call (see CCallScope::m_localAt) is
    // remembered by its position behind the parameters (see
    // CCallScope::InUseAt), as a parameter is: read there while in use;
    // before the call's first store of it (none there), ResolveName finds
    // that no lookup finds the name, or looks it up.
    static __attribute__((noinline)) CVariable* LookUpName(CInterpretor* self, const CTranslatedOp& op) {
        // Remembered under the shared epoch that this call left at a drop
        // in its scope: read as that epoch reads it, and bound again with
        // the call's own bind epoch (see CCallScope::m_droppedFrom); the
        // name cache keeps that epoch for the next calls.
        CVariable* variable;
        if (self->AfterDropsInCall()) {
            const CCallScope* scope = static_cast<const CCallScope*>(self->m_scope);
            CVariable* found;
            if ((op.stamp & ~kMarks) == scope->m_droppedFrom) {
                const uint64_t mark = op.stamp & kMarks;
                found = mark == CTranslatedOp::kParameterStamp
                            ? (op.parameter >= kFirstLocal
                                   ? scope->LocalAt(op.parameter - kFirstLocal, NameRefAt(op.pc))
                                   : scope->m_dormant[op.parameter])
                        : mark == 0 || !op.variable->dropped ? op.variable
                                                             : nullptr;
            } else {
                found = self->RememberedBeforeDrops(op.pc);
            }
            if (found == nullptr) {
                // Looked up, and remembered as under that epoch where it
                // can be (else as below).
                variable = self->LookUpNameAndRemember(op.pc);
                found = self->RememberedBeforeDrops(op.pc);
                if (found != variable)
                    found = nullptr;
            }
            if (found != nullptr) {
                op.stamp = self->m_bindEpoch | BindingMark(found->level > 0, found);
                op.variable = found;
                return found;
            }
        } else {
            variable = self->LookUpNameAt(op.pc);
        }
        const CNameCacheEntry& cached = self->CacheEntry(op.pc);
        if (cached.instr == op.pc && cached.stamp == self->m_bindEpoch) {
            const int position = CInterpretor::ParameterOfMark(cached.object);
            const int slot = CInterpretor::LocalOfMark(cached.object);
            if (slot >= 0 && self->m_sharedEpoch) {
                // (Also before the call's first store of it: then it is
                // looked up, or taken back by the store, see TakeBackTarget.)
                op.stamp = self->m_bindEpoch | CTranslatedOp::kParameterStamp;
                op.parameter = kFirstLocal + slot;
            } else if (variable != nullptr &&
                       (cached.object == nullptr || cached.object == self->DroppableMark()) &&
                       cached.variable == variable) {
                op.stamp = self->m_bindEpoch | BindingMark(cached.object != nullptr, variable);
                op.variable = variable;
            } else if (variable != nullptr && position >= 0 && self->m_sharedEpoch) {
                op.stamp = self->m_bindEpoch | CTranslatedOp::kParameterStamp;
                op.parameter = position;
            }
        }
        return variable;
    }
    // A local read in front of the lookup, which is out of line once more
    // so that the read saves no registers.
    static __attribute__((noinline)) CVariable* ResolveName(CInterpretor* self, const CTranslatedOp& op) {
        if (op.stamp == (self->m_bindEpoch | CTranslatedOp::kParameterStamp) && self->m_sharedEpoch &&
            op.parameter >= kFirstLocal) {
            const int slot = op.parameter - kFirstLocal;
            const uint32_t nameRef = NameRefAt(op.pc);
            if (CVariable* local = static_cast<const CCallScope*>(self->m_scope)->LocalAt(slot, nameRef))
                return local;
            // Not made yet in this call: no lookup finds the name.
            if (self->ParkedLocalComesBack(slot, nameRef) != nullptr)
                return nullptr;
        }
        return LookUpName(self, op);
    }
    // A store's target that is a call's local by its slot (see
    // ResolveName): the local in use there; null when there is none.
    static __attribute__((always_inline)) CVariable* LocalTarget(CInterpretor* self, const CTranslatedOp& op) {
        const CCallScope* scope = static_cast<const CCallScope*>(self->m_scope);
        if (CVariable* const local = scope->m_dormant[op.parameter])
            return local;
        return scope->LocalAt(op.parameter - kFirstLocal, NameRefAt(op.pc));
    }
    // The first store of a call's local by its slot into the place of a
    // new variable: the local its scope parked taken back at once, as
    // MakeVariableOfPlaceAgain takes it back first (it raises nothing);
    // null where that function is to make the variable.
    static __attribute__((noinline)) CVariable* TakeBackLocalOfPlace(CInterpretor* self, CValue* place) {
        const uint8_t* instr = reinterpret_cast<const uint8_t*>(place->GetReferencePayload());
        const CNameCacheEntry& cached = self->CacheEntry(instr);
        const int slot = CInterpretor::LocalOfMark(cached.object);
        if (slot < 0 || cached.instr != instr || cached.stamp != self->m_bindEpoch || !self->m_sharedEpoch)
            return nullptr;
        return self->TakeBackParkedLocal(slot, instr);
    }
    // A target whose store made its block's variable last time (see
    // MakeVariableOfPlaceAgain), remembered as that dropped variable (see
    // TargetComesBack).
    static __attribute__((noinline)) void RememberDroppedTarget(CInterpretor* self, const CTranslatedOp& op) {
        const CNameCacheEntry& cached = self->CacheEntry(op.pc);
        if (cached.instr == op.pc && cached.stamp == self->m_bindEpoch && cached.object == self->DroppableMark() &&
            cached.variable->dropped) {
            op.stamp = self->m_bindEpoch | CTranslatedOp::kDroppableStamp;
            op.variable = cached.variable;
        }
    }
    static __attribute__((always_inline)) CVariable* VariableOf(CInterpretor* self, const CTranslatedOp& op) {
        const uint64_t differs = op.stamp ^ self->m_bindEpoch;
        if (__builtin_expect(differs == 0, 1)) {
            CVariable* const variable = op.variable;
            if (variable == nullptr)
                __builtin_unreachable();  // (see stamp) so the handlers' tests for none fold away here
            return variable;
        }
        // A parameter or a local of the running call by its position. (No
        // epoch has the parameter bit: this is op.stamp == m_bindEpoch |
        // kParameterStamp.)
        if (differs == CTranslatedOp::kParameterStamp && self->m_sharedEpoch)
            if (CVariable* const variable = static_cast<const CCallScope*>(self->m_scope)->m_dormant[op.parameter])
                return variable;
        if (differs == CTranslatedOp::kDroppableStamp && !op.variable->dropped)
            return op.variable;
        return ResolveName(self, op);
    }
    // VariableOf as a function object, for the lookups that take one.
    struct CNames {
        CInterpretor* self;
        __attribute__((always_inline)) CVariable* operator()(const CTranslatedOp& op) const {
            return VariableOf(self, op);
        }
    };
    // A target remembered as its block's variable, dropped since, whose
    // value is the operation right behind it, stored there by "=": a
    // constant, or a name other than the target's that holds a number. The
    // variable is taken back here, as the store would take it back after
    // the value (TakeBackStoreTarget), since that value reads no variable
    // of the target's name, makes none and raises nothing; the store then
    // writes into a variable found, with no place of a new variable and no
    // second test at the store. Null where the target goes the usual way.
    static __attribute__((always_inline)) CVariable* TakeBackBeforeValue(CInterpretor* self,
                                                                         const CTranslatedOp& op) {
        const CTranslatedOp& value = (&op)[1];
        if (value.level != op.level + 1 || value.arith != kArithAssign || self->m_textLoan.variable != nullptr)
            return nullptr;
        if (value.kind == CTranslatedOp::kNameStore) {
            if (NameRefAt(value.pc) == NameRefAt(op.pc))
                return nullptr;
            const CVariable* read = VariableOf(self, value);
            if (read == nullptr || read->value.GetTag() > CValue::kDouble)
                return nullptr;
        } else if (value.kind != CTranslatedOp::kIntStore && value.kind != CTranslatedOp::kDoubleStore &&
                   value.kind != CTranslatedOp::kTextStore) {
            return nullptr;
        }
        return self->TakeBackStoreTarget(op.pc, op.variable);
    }
    // For a target remembered as a dropped variable: whether its store
    // will take it back, so that the name is unknown (no lookup would find
    // it) and none is made. False as well once TakeBackBeforeValue took it
    // back: then it is found as a variable in use.
    static __attribute__((noinline)) bool TargetComesBack(CInterpretor* self, const CTranslatedOp& op) {
        if (TakeBackBeforeValue(self, op) != nullptr)
            return false;
        return op.pc != self->m_varDeclared &&
               self->DroppedVariableComesBack(op.variable, ReadU32(op.pc + kFieldNameRef));
    }
    // The target of a store of the steps (the store writes a number into
    // it in place): as VariableOf finds it, but a block's variable dropped
    // since its last store is taken back here, as the target's place and
    // the store would make it again, in place of a lookup bound to fail.
    // The steps read no name made new, so the variable is made after them
    // as the store makes it after the value. Null where no variable is
    // found, or where it needs making the general way.
    // A call's local left by its earlier call is taken back the same way
    // (out of line, so that a block's variable takes no detour).
    // (The local is asked for once: in use, or taken back.)
    static __attribute__((noinline)) CVariable* TakeBackOtherTarget(CInterpretor* self, const CTranslatedOp& op) {
        if (op.stamp == (self->m_bindEpoch | CTranslatedOp::kParameterStamp) && self->m_sharedEpoch &&
            op.parameter >= kFirstLocal) {
            if (CVariable* local = static_cast<const CCallScope*>(self->m_scope)->m_dormant[op.parameter])
                return local;
            if (self->m_textLoan.variable == nullptr)
                if (CVariable* local = self->TakeBackParkedLocal(op.parameter - kFirstLocal, op.pc))
                    return local;
        }
        return VariableOf(self, op);
    }
    static __attribute__((noinline)) CVariable* TakeBackTarget(CInterpretor* self, const CTranslatedOp& op) {
        if ((op.stamp ^ self->m_bindEpoch) == CTranslatedOp::kDroppableStamp && op.variable->dropped)
            return self->m_textLoan.variable == nullptr ? self->TakeBackStoreTarget(op.pc, op.variable) : nullptr;
        return TakeBackOtherTarget(self, op);
    }
    __attribute__((always_inline)) CVariable* StoreTargetAt(const CTranslatedOp& op) const {
        const uint64_t differs = op.stamp ^ self->m_bindEpoch;
        if (__builtin_expect(differs == 0, 1)) {
            if (op.variable == nullptr)
                __builtin_unreachable();  // (as in VariableOf)
            return op.variable;
        }
        // A parameter, or a local in use, of the running call (as
        // TakeBackTarget finds it, without its calls).
        if (differs == CTranslatedOp::kParameterStamp && self->m_sharedEpoch)
            if (CVariable* const variable = static_cast<const CCallScope*>(self->m_scope)->m_dormant[op.parameter])
                return variable;
        if (differs == CTranslatedOp::kDroppableStamp && !op.variable->dropped)
            return op.variable;
        return TakeBackTarget(self, op);
    }

    // A member step of kIntegerCondition: as the member's operation finds it,
    // an integer in a script object.
    struct CMembers {
        CInterpretor* self;
        template <class VariableAt>
        __attribute__((always_inline)) const CVariable* operator()(const CConditionStep& step,
                                                                   const CTranslatedOp& holder,
                                                                   VariableAt variableAt) const {
            CIBaseClassImpl* object = (step.arith & CConditionStep::kOfThis) != 0 ? self->m_thisObject
                                                                                  : ObjectHeldBy(variableAt(holder));
            const uint8_t* at = (step.arith & CConditionStep::kOfReduction) != 0 ? holder.instr : holder.at;
            return self->IsScriptObject(object) ? self->FindMemberAt(static_cast<CIBaseObjectVar*>(object), at)
                                                : nullptr;
        }
    };
    // A cell step of kIntegerCondition: the storage index of a cell of an
    // array within its sizes, as the cell's operation finds it; kOutside
    // for anything else (no array, an index that is no integer or lies
    // outside the sizes), where nothing has been grown or raised.
    template <class VariableAt>
    static __attribute__((always_inline)) uint32_t ConditionIndex(const CInterpretor* self, const CTranslatedOp* cell,
                                                                  VariableAt variableAt, const CScriptArray*& array) {
        if (array == nullptr) {
            const CVariable* variable = variableAt(*cell);
            if (variable == nullptr || variable->value.GetTag() != CValue::kArray)
                return CScriptArray::kOutside;
            array = self->HeldArray(variable->value.GetArrayHandle());
        }
        if (cell->cell.dimensions == 1) {
            uint32_t index;
            int32_t named;
            return OneIndexOfCell(cell, variableAt, &index, &named) && array->HoldsIndexWithin(index)
                       ? index
                       : CScriptArray::kOutside;
        }
        int32_t indices[3];
        if (!IndicesOfCell(cell, variableAt, indices))
            return CScriptArray::kOutside;
        return array->StoredIndexWithin(indices, cell->cell.dimensions);
    }
    // Its word (see CScriptArray): 0 for anything else, or no cell stored there yet.
    template <class VariableAt>
    static __attribute__((always_inline)) uintptr_t ConditionCell(const CInterpretor* self, const CTranslatedOp* cell,
                                                                  VariableAt variableAt, const CScriptArray*& array) {
        const uint32_t index = ConditionIndex(self, cell, variableAt, array);
        return index == CScriptArray::kOutside ? 0 : array->WordAt(index);
    }
    // The same for the steps' own evaluator, which also keeps the integer
    // of a one-index cell's index name (named), for the kSameCell step
    // behind.
    struct CCells {
        CInterpretor* self;
        template <class VariableAt>
        __attribute__((always_inline)) uintptr_t operator()(const CTranslatedOp* cell, VariableAt variableAt,
                                                            const CScriptArray*& array, int32_t& named) const {
            if (cell->cell.dimensions != 1)
                return ConditionCell(self, cell, variableAt, array);
            return OneIndexWord(self, cell, variableAt, array, named);
        }
    };
    // A name's variable as VariableOf finds it without a lookup: null where
    // one is needed.
    // (epoch: m_bindEpoch, which the caller read.)
    // And a member step's member (its holder: the operation of its value)
    // as CMembers finds it, where that takes no lookup nor search
    // (the holder bound, a script object, the member remembered): null
    // where one is needed.
    struct CBound {
        const CInterpretor* self;
        const CVariable* operator()(const CTranslatedOp& op, uint64_t epoch) const {
            const uint64_t stamp = op.stamp;
            if (__builtin_expect(stamp == epoch, 1)) {
                if (op.variable == nullptr)
                    __builtin_unreachable();  // (a bound name's variable never is)
                return op.variable;
            }
            // (A parameter or a local of the running call first, as in VariableOf.)
            if (stamp == (epoch | CTranslatedOp::kParameterStamp) && self->m_sharedEpoch)
                return static_cast<const CCallScope*>(self->m_scope)->m_dormant[op.parameter];
            if (stamp == (epoch | CTranslatedOp::kDroppableStamp))
                return op.variable->dropped ? nullptr : op.variable;
            return nullptr;
        }
        const CVariable* operator()(const CConditionStep& step, const CTranslatedOp& holder, uint64_t epoch) const {
            const CIBaseClassImpl* object = (step.arith & CConditionStep::kOfThis) != 0
                                                ? self->m_thisObject
                                                : ObjectHeldBy((*this)(holder, epoch));
            if (!self->IsScriptObject(object))
                return nullptr;
            return RememberedMember(self, static_cast<const CIBaseObjectVar*>(object),
                                    (step.arith & CConditionStep::kOfReduction) != 0 ? holder.instr : holder.at);
        }
        // And a cell of one index as CCells finds it, its names bound.
        uintptr_t operator()(const CTranslatedOp* cell, uint64_t epoch, const CScriptArray*& array,
                             int32_t& named) const {
            return OneIndexWord(
                self, cell, [this, epoch](const CTranslatedOp& name) { return (*this)(name, epoch); }, array, named);
        }
    };
    // The lookups the full way of the steps takes: names, members, cells.
    struct CStepLookups {
        CNames names;
        CMembers members;
        CCells cells;
    };
    // The answer of an operation's steps: the quick way where it may hold,
    // else the full one (both out of line, so that each handler inlines
    // only their calls), given the lookups it takes.
    __attribute__((always_inline)) int64_t StepsTruth(const CTranslatedOp* op) const {
        const CConditionStep* first = entry->conditionSteps.data() + op->i;
        if (__builtin_expect(first->quick != kQuickFull, 1)) {
            // (Its only answer below every value is kFullWay.)
            const int64_t value = QuickTruth(first, op, self->m_bindEpoch, CBound{self});
            if (__builtin_expect(value >= kLeastValue, 1))
                return value;
        }
        const CStepLookups lookups{{self}, {self}, {self}};
        return ConditionTruth(entry, op, lookups);
    }

    // A cell's value (of kind tag, no place) into the slot left, with the
    // cell as its origin; 0 when nothing reads it (the cell is a target).
    static __attribute__((always_inline)) void CellIntoSlot(CValue* left, CValue* cell, uint32_t tag, bool unread) {
        if (unread)
            left->SetInt(0);
        else if (tag == CValue::kInt)
            left->SetInt(cell->GetInt());
        else if (tag == CValue::kDouble)
            left->SetDouble(cell->GetDouble());
        else
            left->Assign(*cell);
        left->SetOrigin(cell);
    }
    // An assignment lets go of what its level's place holds. The place only
    // ever holds an array or an object (for a cell or member being made) or
    // the integer 0, so one that holds neither is left as it is.
    __attribute__((always_inline)) void ClearPlace(int32_t level) const {
        CValue& holder = self->m_places[level]->holder;
        constexpr uint32_t kContent = 1u << CValue::kText | 1u << CValue::kObject | 1u << CValue::kArray;
        if (__builtin_expect((kContent >> holder.GetTag()) & 1u, 0))
            holder.Clear();
    }
    // "=" of a reference (an object, an array or a counted text) held by
    // source into the variable targetLevel's slot has as its origin, when
    // the statement drops its value: what the operand's slot (the one
    // above) and the store would do, without the copy into the slot and
    // the move out of it. The slot lets go of what it held first, the
    // variable takes the new reference before its old value is let go (as
    // in Assign), and the slots and places are left as TakeSlotAbove leaves
    // them. False, with nothing done, when the store would go otherwise (a
    // target that is not a variable, a text lent, a value read) or could
    // fail (an object whose referrers must grow, a text to copy).
    __attribute__((always_inline)) bool ReferenceStore(const CValue& source, int32_t targetLevel,
                                                       const uint8_t* pc) const {
        const CValue* left = stack[targetLevel];
        CValue* target = left->GetOrigin();
        const uint32_t tag = source.GetTag();
        if (target == nullptr || left->GetTag() > CValue::kDouble || targetLevel != self->m_discardLevel ||
            self->m_textLoan.variable != nullptr)
            return false;
        if (tag == CValue::kObject) {
            const CIBaseClassImpl* object = source.GetObject();
            if (object == nullptr || object->m_referrerCount == object->ReferrerCapacity())
                return false;
        } else if (tag == CValue::kText) {
            if (!(source.GetFlags() & CValue::kGrowable) || (source.GetFlags() & CValue::kBorrowed))
                return false;
        } else if (tag != CValue::kArray) {
            return false;
        }
        self->m_evalLevel = targetLevel;
        self->m_pc = pc;
        stack[targetLevel + 1]->SetInt(0);
        if (tag == CValue::kObject)
            target->AssignObjectWithRoom(source);
        else
            target->Assign(source);
        self->m_places[targetLevel]->holder.Clear();
        self->TakeSlotAbove();
        stack[targetLevel]->SetOrigin(target);
        return true;
    }
    // An integer into the cell behind a cell store (op[1], a kIndexedCell),
    // as the statement's operations leave the array: grown as the cell
    // operation grows it, the cell made or written over a number, the
    // level's place cleared. False, with nothing written but the growth the
    // operations would make themselves, when the cell does not take it (no
    // array, an index that is no integer, a cell of another kind, a text
    // lent, no memory: the operations then raise 15).
    // The index of a stored cell outside an array's sizes: an array of one
    // dimension filled cell by cell grown by one in place (which raises
    // nothing, so no state is handed over), else grown to cover the
    // indices or refused, as indexName does it with the code pointer and
    // pending operators it has. Out of line, so that the loop keeps its
    // registers.
    static __attribute__((noinline)) uint32_t GrowToCover(CInterpretor* self, const CTranslatedExpression* entry,
                                                          int32_t base, const CTranslatedOp* cellOp,
                                                          CScriptArray* array, const int32_t* indices) {
        if (cellOp->cell.dimensions == 1 && array->GrewByOneAtEnd(static_cast<uint32_t>(indices[0])))
            return static_cast<uint32_t>(indices[0]);
        const CTranslatedOp& named = cellOp[cellOp->code - 1];
        self->m_evalLevel = base + cellOp->level;
        self->m_pc = named.at;
        SyncOperators(self, entry, base, named);
        const uint32_t index = array->CellIndex(indices, cellOp->cell.dimensions);
        self->m_evalLevel = base;  // (the store writes no level: see TW_ON_TO_BOUNDARY)
        return index;
    }
    // Any other cell's store, as IntoCell makes it (out of line, as above).
    static __attribute__((noinline)) bool StoreApart(CInterpretor* self, const CTranslatedExpression* entry,
                                                     int32_t base, const CTranslatedOp* cellOp, CScriptArray* array,
                                                     const int32_t* indices, int32_t value) {
        uint32_t index = array->StoredIndexWithin(indices, cellOp->cell.dimensions);
        if (index == CScriptArray::kOutside)
            index = GrowToCover(self, entry, base, cellOp, array, indices);
        return array->StoreNumberIntAt(index, value);
    }
    __attribute__((always_inline)) bool IntoCell(const CTranslatedOp* op, int32_t value) const {
        const CNames variableAt{self};
        const CTranslatedOp* cellOp = op + 1;
        const CVariable* variable = variableAt(*cellOp);
        if (__builtin_expect(variable == nullptr || variable->value.GetTag() != CValue::kArray ||
                                 self->m_textLoan.variable != nullptr,
                             0))
            return false;
        CScriptArray* array = self->HeldArray(variable->value.GetArrayHandle());
        // The cell at once: of one dimension within the size or one past
        // the end, else within the sizes; the integer into its word, or
        // into the cell made there already when it holds a number (a cell
        // holding anything else, or no memory for a cell: false; any other
        // index the whole way apart).
        int32_t indices[3];
        uint32_t index;
        bool within;
        if (cellOp->cell.dimensions == 1) {
            int32_t named;
            if (__builtin_expect(!OneIndexOfCell(cellOp, variableAt, &index, &named), 0))
                return false;
            within = array->HoldsOrAppends(index);
            indices[0] = static_cast<int32_t>(index);
        } else {
            if (__builtin_expect(!IndicesOfCell(cellOp, variableAt, indices), 0))
                return false;
            index = array->StoredIndexWithin(indices, cellOp->cell.dimensions);
            within = index != CScriptArray::kOutside;
        }
        if (within) {
            if (__builtin_expect(!array->StoreNumberIntAt(index, value), 0))
                return false;
        } else if (!StoreApart(self, entry, base, cellOp, array, indices, value)) {
            return false;
        }
        ClearPlace(base + cellOp->level);
        return true;
    }
    // The integer of a store's one step of names (see StoredByItself), its
    // names at offsets from the store's operation: false (out half-made)
    // when a name holds no integer or a division is by zero, where the
    // steps then run and count the miss.
    __attribute__((always_inline)) bool OneStep(const CConditionStep& step, const CTranslatedOp* store,
                                                int32_t& out) const {
        out = step.value;
        if (step.kind == CConditionStep::kConstant)
            return true;
        const CVariable* const first = VariableOf(self, store[step.value]);
        if (__builtin_expect(first == nullptr || first->value.GetTag() != CValue::kInt, 0))
            return false;
        out = first->value.GetInt();
        if (step.kind == CConditionStep::kName)
            return true;
        int32_t other = step.other;
        if (step.kind == CConditionStep::kNameName) {
            const CVariable* const second = VariableOf(self, store[step.other]);
            if (__builtin_expect(second == nullptr || second->value.GetTag() != CValue::kInt, 0))
                return false;
            other = second->value.GetInt();
        }
        return CompoundIntegers(step.arith, out, other, &out);
    }
    // The two integers of a step of one operator on names (kNameName,
    // kNameConstant), its names at offsets from the store's operation:
    // false when a name holds no integer.
    __attribute__((always_inline)) bool NamesOfStep(const CConditionStep& step, const CTranslatedOp* store,
                                                    int32_t& left, int32_t& right) const {
        const CVariable* const first = VariableOf(self, store[step.value]);
        if (__builtin_expect(first == nullptr || first->value.GetTag() != CValue::kInt, 0))
            return false;
        left = first->value.GetInt();
        right = step.other;
        if (step.kind == CConditionStep::kNameName) {
            const CVariable* const second = VariableOf(self, store[step.other]);
            if (__builtin_expect(second == nullptr || second->value.GetTag() != CValue::kInt, 0))
                return false;
            right = second->value.GetInt();
        }
        return true;
    }
    // The integer of a store's cell, alone or with one operator and a name
    // or an integer constant on either side (see OneOperatorWithCell), the
    // cell and the name at offsets from the store's operation: false (out
    // half-made) when a name or the cell holds no integer, the array has no
    // such cell or a division is by zero, where the steps then run and
    // count the miss. (The name is read before the cell whatever their
    // order: neither read changes anything.)
    __attribute__((always_inline)) bool WithCell(const CConditionStep* steps, const CTranslatedOp* store,
                                                 int32_t& out) const {
        const bool cellFirst = steps[0].kind == CConditionStep::kCell;
        const CConditionStep& other = steps[cellFirst ? 1 : 0];
        int32_t operand = other.value;
        if (other.kind == CConditionStep::kName || other.kind == CConditionStep::kWithName) {
            const CVariable* const name = VariableOf(self, store[other.value]);
            if (__builtin_expect(name == nullptr || name->value.GetTag() != CValue::kInt, 0))
                return false;
            operand = name->value.GetInt();
        }
        const CScriptArray* none = nullptr;
        if (__builtin_expect(!CScriptArray::IntInWord(
                                 ConditionCell(self, store + steps[cellFirst ? 0 : 1].value, CNames{self}, none), &out),
                             0))
            return false;
        if (other.kind == CConditionStep::kTruth)
            return true;
        const int32_t cell = out;
        return cellFirst ? CompoundIntegers(other.arith, cell, operand, &out)
                         : CompoundIntegers(steps[2].arith, operand, cell, &out);
    }
    // The value of a name (its variable found already) into the slot of its
    // level, with the variable as its origin.
    __attribute__((always_inline)) void LoadVariable(const CTranslatedOp& op, CVariable* variable,
                                                     int32_t level) const {
        CValue* slot = stack[level];
        if (variable != nullptr) {
            if (slot->CopyNumberFrom(&variable->value))
                return;
            const uint32_t tag = variable->value.GetTag();
            // A text is shared as AfterOtherValueOperand shares it, unless
            // a "+" or the statement's end follows (which may lend it); the
            // first operand of `t = t + ...;` lends it as
            // LendTextForAppend does, when the statement runs as one.
            if (tag == CValue::kText) {
                if (op.i == CTranslatedOp::kShareText) {
                    slot->Assign(variable->value);
                    slot->SetOrigin(&variable->value);
                    return;
                }
                if (op.i == CTranslatedOp::kLendText && self->m_textLoan.variable == nullptr &&
                    variable->value.HoldsOwnedText() && level - 1 == self->m_discardLevel &&
                    stack[level - 1]->GetOrigin() == &variable->value) {
                    self->LendText(slot, &variable->value, false);
                    slot->SetOrigin(&variable->value);
                    return;
                }
            }
        }
        self->m_evalLevel = level;
        self->m_pc = op.pc;
        SyncOperators(op);
        slot->SetOrigin(nullptr);
        self->OpEvalName();
    }
    __attribute__((always_inline)) void LoadInt(const CTranslatedOp& op, int32_t level) const {
        stack[level]->SetInt(op.i);
        stack[level]->SetOrigin(nullptr);
    }
    __attribute__((always_inline)) void LoadDouble(const CTranslatedOp& op, int32_t level) const {
        stack[level]->SetDouble(op.d);
        stack[level]->SetOrigin(nullptr);
    }
    // The text stays in the code: borrowed, as OpEvalString leaves it.
    __attribute__((always_inline)) void LoadText(const CTranslatedOp& op, int32_t level) const {
        stack[level]->SetString(op.text, 1);
        stack[level]->SetOrigin(nullptr);
    }
    // A postfix "++" or "--" (code) of a value known to hold a double.
    static __attribute__((always_inline)) void StepDouble(CValue* value, uint32_t code) {
        if (code == kOpIncrement)
            value->Increment();
        else
            value->Decrement();
    }
    // An integer variable stepped by delta in place (wrapping, as integer
    // arithmetic does); false for anything else (no variable, another kind,
    // a text lent), where nothing was written.
    __attribute__((always_inline)) bool SteppedInPlace(CVariable* variable, uint32_t delta) const {
        if (variable == nullptr || variable->value.GetTag() != CValue::kInt || self->m_textLoan.variable != nullptr)
            return false;
        int32_t* integer = variable->value.IntSlot();
        *integer = static_cast<int32_t>(static_cast<uint32_t>(*integer) + delta);
        return true;
    }
    // OpEvalIndexName behind its index list, for an array held by the
    // variable and indices inside its sizes, as AfterIndexedValue and
    // AfterValueOperand leave the cell that no member access follows: a
    // number or a text copied (a text shared, not lent: a cell is no name),
    // the target of an assignment that nothing reduces first unread, both
    // with the cell as the origin; a cell not made yet as the place an
    // assignment makes it in (the array held by the level's place); indices
    // outside the sizes grow the array first. Anything else (no array, a
    // place kind in the cell) the generic way.
    __attribute__((always_inline)) void CellOfIndexName(const CTranslatedOp& op, int32_t level) const {
        self->m_places[level]->count = op.i;
        CVariable* variable = VariableOf(self, op);
        if (!CellOfVariable(op, level, variable, op.ends))
            IndexNameGenerally(self, entry, base, op, level, variable);
    }
    // The cell of the array a variable holds, at the level's indices, into
    // the level's slot: false (nothing done but the count) when the general
    // way must go on: no variable, no array, or a cell that is not a plain
    // value.
    __attribute__((always_inline)) bool CellOfVariable(const CTranslatedOp& op, int32_t level, CVariable* variable,
                                                       bool ends) const {
        CLevelPlace* place = self->m_places[level];
        place->count = op.i;
        if (variable == nullptr)
            return false;
        CScriptArray* array = self->ArrayOf(variable->value);
        if (array == nullptr)
            return false;
        uint32_t index = array->StoredIndexWithin(place->indices, op.i);
        if (index == CScriptArray::kOutside) {
            // Grown to cover the indices, or refused, as
            // AfterIndexedValue does first.
            self->m_evalLevel = level;
            self->m_pc = op.at;
            SyncOperators(op);
            index = array->CellIndex(place->indices, op.i);
        }
        const uintptr_t word = array->WordAt(index);
        CValue* const left = stack[level];
        if (word == 0) {
            if (!place->holder.HoldArrayOf(variable->value, array))
                place->holder.Assign(variable->value);
            left->SetOrigin(nullptr);
            left->SetReference(CValue::kArrayCellRef, 1);
            return true;
        }
        // An integer word gets its cell, which the slot takes as its
        // origin (without memory for it: the general way, which raises).
        CValue* cell = CScriptArray::CellOfWord(word);
        if (cell == nullptr && (cell = array->CellForIntWord(index)) == nullptr)
            return false;
        const uint32_t tag = cell->GetTag();
        if (tag > CValue::kArray)
            return false;
        CellIntoSlot(left, cell, tag, ends);
        return true;
    }
    // As CallScriptObjectMember reads the cell of an indexed member of a
    // script object (member: found again behind the indices, or null): a
    // member that holds an array as an indexed name's array; anything else
    // (no member, no array, a cell that is not a plain value) as that
    // handler goes on.
    __attribute__((always_inline)) void CellOfMember(const CTranslatedOp& op, int32_t level, CVariable* member,
                                                     CIBaseClassImpl* object) const {
        if (!CellOfVariable(op, level, member, false))
            MemberCellGenerally(self, entry, base, op, level, member, object);
    }
    static __attribute__((noinline, cold)) void MemberCellGenerally(CInterpretor* self,
                                                                    const CTranslatedExpression* entry, int32_t base,
                                                                    const CTranslatedOp& op, int32_t level,
                                                                    CVariable* member, CIBaseClassImpl* object) {
        self->m_evalLevel = level;
        self->m_pc = op.at;
        SyncOperators(self, entry, base, op);
        self->m_valueStack[level]->SetOrigin(nullptr);
        self->AfterIndexedValue(member != nullptr ? &member->value : nullptr, NextInstr(op.pc),
                                CValue::kMemberArrayRef, object);
    }
    static __attribute__((noinline, cold)) void IndexNameGenerally(CInterpretor* self,
                                                                   const CTranslatedExpression* entry, int32_t base,
                                                                   const CTranslatedOp& op, int32_t level,
                                                                   CVariable* variable) {
        self->m_evalLevel = level;
        self->m_pc = op.at;
        SyncOperators(self, entry, base, op);
        self->m_valueStack[level]->SetOrigin(nullptr);
        self->AfterIndexedValue(variable != nullptr ? &variable->value : nullptr, op.pc, CValue::kIndexedNameRef,
                                nullptr);
    }
    // As OpEvalCall, the callee's variable remembered: anything but a
    // function found goes its way (errors 42 and 44 where it raises them).
    __attribute__((always_inline)) void Call(const CTranslatedOp& op, int32_t level) const {
        self->m_evalLevel = level;
        self->m_pc = op.pc;
        SyncOperators(op);
        stack[level]->SetOrigin(nullptr);
        CVariable* const found = VariableOf(self, op);
        if (found == nullptr || found->value.GetTag() != CValue::kFunction)
            self->OpEvalCall();
        else if (self->m_fastPaths)
            self->CallByTranslation(found->value.FunctionOf(), self->m_thisObject);
        else
            self->CallFunctionHere(found->value.FunctionOf(), self->m_thisObject);
    }
    // As kCall up to its arguments: true where the callee is a function
    // that takes them this way, and they run as the operations behind;
    // else the whole call goes as kCall's does (false: on behind its
    // kCallEnd).
    // (The pending operators are written only on the way of a call made
    // here: the argument operations write them where a handler runs, and
    // kCallEnd before the call.)
    __attribute__((always_inline)) bool BeginCall(const CTranslatedOp& op, int32_t level) const {
        self->m_evalLevel = level;
        self->m_pc = op.pc;
        stack[level]->SetOrigin(nullptr);
        CVariable* const found = VariableOf(self, op);
        if (found != nullptr && found->value.GetTag() == CValue::kFunction &&
            CalleeAhead(self, found->value.FunctionOf()))
            return true;
        SyncOperators(op);
        self->CallWithoutArgumentsAhead(found);
        return false;
    }
    // The arguments are in their cells: the code pointer behind the ")",
    // as the argument list leaves it.
    __attribute__((always_inline)) void EndCall(const CTranslatedOp& op, int32_t level) const {
        self->m_evalLevel = level;
        self->m_pc = op.pc;
        SyncOperators(op);
        self->SetArgCount(op.code);
        self->CallWithArgumentsReady(self->m_calleeAhead, op.ends ? self->m_thisAhead : self->m_thisObject);
    }
    // As BeginCall, the arguments a frame deeper (as CallDepthGuard takes
    // it: NestsArgumentsAhead keeps below the last frame), the callee kept
    // with the frame they go to.
    // (The pending operators as BeginCall writes them.)
    __attribute__((always_inline)) bool BeginNestedCall(const CTranslatedOp& op, int32_t level) const {
        self->m_evalLevel = level;
        self->m_pc = op.pc;
        stack[level]->SetOrigin(nullptr);
        CVariable* const found = VariableOf(self, op);
        if (found != nullptr && found->value.GetTag() == CValue::kFunction && NestsArgumentsAhead(self)) {
            self->m_translation->calleesAhead[self->m_callDepth++] = found->value.FunctionOf();
            return true;
        }
        SyncOperators(op);
        self->CallNestedWithoutArgumentsAhead(found);
        return false;
    }
    __attribute__((always_inline)) void EndNestedCall(const CTranslatedOp& op, int32_t level) const {
        self->m_evalLevel = level;
        self->m_pc = op.pc;
        SyncOperators(op);
        --self->m_callDepth;
        self->SetArgCount(op.code);
        self->CallWithNestedArgumentsReady(self->m_translation->calleesAhead[self->m_callDepth]);
    }
    // As kNameMember up to the arguments: true where the name holds a
    // script object whose member is a function, and the arguments run as
    // the operations behind; else the whole method call goes as
    // kNameMember's (false: on behind its kCallEnd). (The pending operators
    // as BeginCall writes them.)
    __attribute__((always_inline)) bool BeginMethodCall(const CTranslatedOp& op, int32_t level) const {
        self->m_evalLevel = level;
        stack[level]->SetOrigin(nullptr);
        if (op.code != 0) {
            // This.Method(...): This held by the running call already; anything
            // but a script object's function member the generic way.
            if (self->MethodOfObjectAhead(self->m_thisObject, NextInstr(op.pc)))
                return true;
            SyncOperators(op);
            self->m_pc = op.pc;
            self->EvalOperandAtLevel();
            return false;
        }
        CVariable* const found = VariableOf(self, op);
        if (found != nullptr && self->MethodAhead(&found->value, NextInstr(op.pc)))
            return true;
        SyncOperators(op);
        self->CallMethodWithoutArgumentsAhead(found, op.pc);
        return false;
    }
    // OpEvalClass up to the arguments: true where they run as the
    // operations behind; else the whole call goes as its generic operand
    // does (false: on behind its kGlobalMemberEnd). (The pending operators
    // as BeginCall writes them.)
    __attribute__((always_inline)) bool BeginGlobalMemberCall(const CTranslatedOp& op, int32_t level) const {
        self->m_evalLevel = level;
        stack[level]->SetOrigin(nullptr);
        if (self->GlobalMemberAhead(op.code, op.at, op.ends))
            return true;
        self->m_pc = op.pc;
        SyncOperators(op);
        self->EvalOperandAtLevel();
        return false;
    }
    // The arguments are in their cells, the code pointer behind the ")".
    __attribute__((always_inline)) void EndGlobalMemberCall(const CTranslatedOp& op, int32_t level) const {
        self->m_evalLevel = level;
        self->m_pc = op.pc;
        SyncOperators(op);
        self->m_callDepth -= op.ends ? 1 : 0;
        self->SetArgCount(op.code);
        self->CallGlobalMemberAhead(op.i, op.at);
    }
    // Two boundaries with no work due at either (the countdown above 1) and
    // a block stack with room for the level: as boundary, enter, boundary,
    // the operation to go on at; null where the boundary's work is due.
    __attribute__((always_inline)) const CTranslatedOp* EnterBetweenBoundaries(const CTranslatedOp& op) const {
        const CTranslatedOp* const open = op.next;
        if (__builtin_expect(self->m_tickCountdown < 2 ||
                                 static_cast<uint32_t>(self->m_blockLevel + 1) >= self->m_blockStack.GetSize(),
                             0))
            return nullptr;
        self->m_tickCountdown -= 2;
        self->m_pc = open->pc;
        self->m_blockStack.SetAt(++self->m_blockLevel, reinterpret_cast<uintptr_t>(open->record));
        self->m_discardLevel = self->m_chainDiscards[open[1].code];
        return open[1].next;
    }
    // The same with a block left that made no variable of the scope (its
    // drop would find none): as boundary, then boundaryLeave.
    __attribute__((always_inline)) const CTranslatedOp* LeaveBetweenBoundaries(const CTranslatedOp& op) const {
        const CTranslatedOp* const close = op.next;
        const CVariableTable& variables = self->m_scope->m_variables;
        if (__builtin_expect(self->m_tickCountdown < 2 || self->m_blockLevel <= 0 ||
                                 (variables.GetCount() != 0 && variables.m_maxLevel >= self->m_blockLevel),
                             0))
            return nullptr;
        self->m_tickCountdown -= 2;
        self->m_pc = close->at;
        self->m_blockStack.SetAt(self->m_blockLevel--, 0);
        self->m_discardLevel = self->m_chainDiscards[close->code];
        return close->next;
    }
    // The store's operator applied to the cell behind op (made already,
    // holding an integer) and value, the result written over the cell;
    // false, with nothing written, when it does not hold (a division by
    // zero included).
    __attribute__((always_inline)) bool CompoundIntoCell(const CTranslatedOp* op, int32_t value) const {
        const CScriptArray* array = nullptr;
        const uint32_t index = ConditionIndex(self, op + 1, CNames{self}, array);
        int32_t held, result;
        if (__builtin_expect(index == CScriptArray::kOutside || !CScriptArray::IntInWord(array->WordAt(index), &held) ||
                                 self->m_textLoan.variable != nullptr ||
                                 !CompoundIntegers(op[op->arith].arith, held, value, &result),
                             0))
            return false;
        // (An integer there: nothing to release; false only without memory
        // for a cell, nothing written.)
        return const_cast<CScriptArray*>(array)->StoreNumberIntAt(index, result);
    }
    // value into the member the assigned target behind op names (op[1], a
    // kMember), found as that operation finds it, holding a number in a
    // script object: as the store leaves it (an assignment clears its
    // place); false, with nothing written, for anything else.
    __attribute__((always_inline)) bool IntoMember(const CTranslatedOp* op, int32_t value, int32_t level) const {
        const CTranslatedOp& member = op[1];
        CIBaseClassImpl* object = member.code != 0 ? self->m_thisObject : ObjectHeldBy(VariableOf(self, member));
        CVariable* const found = self->IsScriptObject(object)
                                     ? self->FindMemberAt(static_cast<CIBaseObjectVar*>(object), member.at)
                                     : nullptr;
        if (__builtin_expect(
                found == nullptr || found->value.GetTag() > CValue::kDouble || self->m_textLoan.variable != nullptr, 0))
            return false;
        found->value.SetIntOverNumber(value);
        if (op->ends)
            ClearPlace(level);
        return true;
    }
    // "=" of a number (rightTag, b or number) into a cell that the
    // assignment makes, the array held by the level's place since the cell
    // was read, as OpAssign and CValue::StoreInArray do it: the cell found
    // again (the right operand may have grown the array, or dropped the
    // variable that held it), made, and the array let go. The result in
    // left is the right operand with its origin, as TakeSlotAbove leaves
    // it. False, with nothing written, where the array has gone or no
    // memory is left for the cell (the handler then raises 15).
    __attribute__((always_inline)) bool NumberIntoNewCell(const CTranslatedOp& op, int32_t level, const uint8_t* at,
                                                          uint32_t rightTag, int32_t b, double number, CValue* left,
                                                          CValue* origin) const {
        CLevelPlace* place = self->m_places[level];
        CScriptArray* array = self->ArrayOf(place->holder);
        if (array == nullptr)
            return false;
        self->m_evalLevel = level;  // where the indices or a cell without memory raise
        self->m_pc = at;
        uint32_t index = array->StoredIndexWithin(place->indices, place->count);
        if (index == CScriptArray::kOutside) {
            SyncOperators(op);
            index = array->CellIndex(place->indices, place->count);
        }
        // An integer over an empty or integer word is the word alone; a double
        // there gets a cell.
        CValue* cell = CScriptArray::CellOfWord(array->WordAt(index));
        if (cell != nullptr) {
            if (cell->GetTag() == CValue::kObject)
                --array->m_objectCells;
        } else if (rightTag == CValue::kInt ? !array->StoreIntWordAt(index, b)
                                            : (cell = array->NewCellAt(index)) == nullptr) {
            return false;
        }
        if (rightTag == CValue::kInt) {
            if (cell != nullptr)
                cell->SetInt(b);
            left->SetInt(b);
        } else {
            cell->SetDouble(number);
            left->SetDouble(number);
        }
        if (!place->holder.DropArrayHold(array, self->m_releaseAll != 0))
            place->holder.Clear();
        left->SetOrigin(origin);
        return true;
    }
    // A kNameMember, OpEvalName with a member access behind the name: the
    // member of the value its variable holds, as AfterOtherValueOperand
    // reaches it; an unknown name the generic way. False where the whole
    // expression goes the general way (the level and code pointer set for it).
    __attribute__((always_inline)) bool NameMember(const CTranslatedOp& op, int32_t level) const {
        CValue* const slot = stack[level];
        if (op.ends) {
            // The target of an assignment or a step, as the expression's first
            // operand (see ends): a script object's member handlers leave its
            // place; anything else the whole expression the general way.
            CIBaseClassImpl* object = op.code != 0 ? self->m_thisObject : ObjectHeldBy(VariableOf(self, op));
            if (!self->IsScriptObject(object)) {
                self->m_evalLevel = base;
                self->m_pc = op.pc;
                return false;
            }
            self->m_evalLevel = level;
            SyncOperators(op);
            slot->SetOrigin(nullptr);
            self->m_pc = op.pc;
            self->EvalOperandAtLevel();
            return true;
        }
        self->m_evalLevel = level;
        SyncOperators(op);
        slot->SetOrigin(nullptr);
        if (CVariable* variable = VariableOf(self, op); variable != nullptr) {
            self->m_pc = NextInstr(op.pc);
            self->MemberOnValue(&variable->value);
        } else {
            self->m_pc = op.pc;
            self->EvalOperandAtLevel();
        }
        return true;
    }
    // The operand of a fused reduction or store (kNameReduce ...
    // kMemberReduce, kNameStore ... kTextStore) into its slot as its own
    // operation leaves it, for the step behind it to go as it comes.
    __attribute__((always_inline)) void LoadFusedOperand(const CTranslatedOp& op, int32_t level) const {
        switch (op.kind) {
        case CTranslatedOp::kNameReduce: case CTranslatedOp::kNameStore:
            LoadVariable(op, VariableOf(self, op), level);
            break;
        case CTranslatedOp::kIntReduce: case CTranslatedOp::kIntStore:
            LoadInt(op, level);
            break;
        case CTranslatedOp::kTextReduce: case CTranslatedOp::kTextStore:
            LoadText(op, level);
            break;
        case CTranslatedOp::kMemberReduce:
            MemberIntoItsSlot(self, entry, base, op, level);
            break;
        default:
            LoadDouble(op, level);
            break;
        }
    }
    static __attribute__((noinline)) void MemberIntoItsSlot(CInterpretor* self, const CTranslatedExpression* entry,
                                                            int32_t base, const CTranslatedOp& op, int32_t level) {
        CIBaseClassImpl* object = op.ends ? self->m_thisObject : ObjectHeldBy(VariableOf(self, op));
        CVariable* found = self->IsScriptObject(object)
                               ? self->FindMemberAt(static_cast<CIBaseObjectVar*>(object), op.instr)
                               : nullptr;
        SyncOperators(self, entry, base, op);
        self->MemberIntoSlot(found, op.pc, op.instr, level, false);
    }
    // "=" of a text, object, function or array (the slot above level) into
    // the variable target, as OpAssign and AssignTarget do it: a text moved
    // when the statement drops its value, the loan of `t = t + x;` ended.
    __attribute__((always_inline)) void AssignReference(const CTranslatedOp& op, int32_t level, CValue* target) const {
        CValue* right = stack[level + 1];
        if (self->m_textLoan.variable == target)
            self->m_textLoan = CTextLoan();
        if (level == self->m_discardLevel && op.ends)
            target->TakeValueFrom(*right);
        else
            target->Assign(*right);
        self->m_places[level]->holder.Clear();
        self->TakeSlotAbove();
        stack[level]->SetOrigin(target);
    }
    // A kVarAgain: true where the name's lookup finds the variable the Var
    // would find declared again: its block's (the running level's), the
    // newest of the name in the running scope. The Var is then its
    // assignment alone (and a bare one nothing), which the operations
    // behind make without a lookup of their own that finds anything else:
    // the assignment's value makes no variable of this scope and drops
    // none. Where the lookup finds nothing, the assignment makes the
    // variable, in the running scope at the running level, as the Var's own
    // assignment would (its target is the place of a new variable in both),
    // and the operations take back the variable a block or a call made last
    // time as any store does. An array's Var declared again reads a cell of
    // it, which leaves everything as it is where the array is of the
    // constants' dimensions and its sizes hold them (else the cell's lookup
    // sizes or grows it, or raises).
    __attribute__((always_inline)) bool VarFoundAgain(const CTranslatedOp& op) const {
        const CVariable* const mine = VariableOf(self, op);
        if (mine == nullptr)
            return __builtin_expect(op.code != 0, 1);
        return __builtin_expect(mine->level == self->m_blockLevel &&
                                    self->m_scope->FindVariable(NameRefAt(op.pc)) == mine,
                                1) &&
               (InstrCode(op.pc) != kOpIndexName || ArrayHoldsConstants(mine->value.GetArray(), op.pc));
    }
    // Else the Var runs as a statement by itself: the operation behind its
    // own where it leaves the code pointer at its expression's end, as
    // usual; null where something else happened (a return begun), for the
    // loop to end.
    static __attribute__((noinline, cold)) const CTranslatedOp* VarRunApart(CInterpretor* self, int32_t base,
                                                                            const CTranslatedOp* op) {
        self->m_evalLevel = base;
        self->m_pc = op->at;
        self->m_discardLevel = self->m_chainDiscards[0];  // (as for a statement run by itself)
        CTranslation::RunStatementHere(self);
        op += op->i;
        if (__builtin_expect(self->m_returnFlag != 0 || self->m_pc != op->pc, 0))
            return nullptr;
        self->m_evalLevel = base;
        return op;
    }
    // The statement a kStatement goes on with where the one it ran left the
    // code pointer (found once and kept while it leaves it at the same
    // place): its operation, null where the chain holds none.
    __attribute__((always_inline)) const CTranslatedOp* StatementBehind(const CTranslatedOp* op) const {
        const uint8_t* next = self->Code() == kOpSemicolon ? NextInstr(self->m_pc) : self->m_pc;
        CTranslatedOp& statement = const_cast<CTranslatedOp&>(*op);  // a chain's own operation
        if (statement.at != next) {
            const auto found = entry->statements.find(next);
            statement.at = next;
            statement.next = found != entry->statements.end() ? found->second.first : nullptr;
            statement.code = found != entry->statements.end() && found->second.second ? 1 : 0;
        }
        return statement.next;
    }
    // The rest of a kMemberCellBegin whose object is no script object (a
    // native object, whose member runs before the indices, no object or an
    // unknown name, an error): the whole operand the general way.
    static __attribute__((noinline, cold)) void WholeOperandGenerally(CInterpretor* self,
                                                                      const CTranslatedExpression* entry, int32_t base,
                                                                      const CTranslatedOp& op, int32_t level) {
        self->m_evalLevel = level;
        self->m_pc = op.pc;
        SyncOperators(self, entry, base, op);
        self->m_valueStack[level]->SetOrigin(nullptr);
        self->EvalOperandAtLevel();
    }
    // As the translated Return begins: the return flag set before the
    // value is evaluated (outside any block, an error), none evaluated
    // without a target: false, for the loop to end at once.
    __attribute__((always_inline)) bool BeginReturn(const CTranslatedOp& op) const {
        if (self->m_blockLevel <= 0) {
            self->m_evalLevel = base;
            self->m_pc = op.pc;
            self->RaiseError(kErrorReturnOutsideBlock);
        }
        self->m_returnFlag = 1;
        if (self->m_returnTarget == nullptr) {
            self->m_evalLevel = base;
            self->m_pc = op.at;
            return false;
        }
        return true;
    }
    // The handlers of an entry's operations, given to them the first time
    // the entry runs: each kind's, the integer arithmetic its Arith goes
    // to, and the handlers of the stores and steps that work their value
    // out themselves (labels: the loop's, see RunTranslated).
    struct CHandlerLabels {
        const void* const* handlers;  // by kind
        // By Arith: a reduction's, a store's, a test's, and the operator of
        // a name's store of a cell, of a name's store of one step and of a
        // cell's store of one step.
        const void* const* reduceInt;
        const void* const* storeInt;
        const void* const* testInt;
        const void* const* cellInt;
        const void* const* stepStoreInt;
        const void* const* stepCellInt;
        // The handlers of stores that work their value out themselves, and
        // of steps that do their boundary's work or their test themselves.
        const void* oneStepStore, *cellStepStore, *nameCellStore, *cellOperandStore, *cellNamesStore, *namesStore,
            *integerStore;
        const void* nameStepUnreadAtEnd, *targetStepAtEnd, *nameStepThenTest, *targetStepThenTest;
    };
    static __attribute__((noinline, cold)) void ThreadOperations(const CTranslatedExpression* entry,
                                                                 const CHandlerLabels& labels) {
        for (const CTranslatedOp& each : entry->ops) {
            each.handler = labels.handlers[each.kind];
            switch (each.kind) {
            case CTranslatedOp::kStore: case CTranslatedOp::kNameStore: case CTranslatedOp::kIntStore:
            case CTranslatedOp::kDoubleStore: case CTranslatedOp::kTextStore:
                each.integers = labels.storeInt[each.arith];
                break;
            case CTranslatedOp::kNameTest: case CTranslatedOp::kMemberTest:
                each.integers = labels.testInt[each.arith];
                break;
            // (Some kinds use arith for a count: only an Arith names a table entry.)
            default: each.integers = each.arith < kArithCount ? labels.reduceInt[each.arith] : nullptr; break;
            }
            // A store of one step of names works it out itself.
            if (each.kind == CTranslatedOp::kIntegerStore && each.code == 1 &&
                StoredByItself(entry->conditionSteps[static_cast<size_t>(each.i)]))
                each.handler = labels.oneStepStore;
            // A cell's store of a cell with one operator reads it as a
            // name's store does.
            if (each.kind == CTranslatedOp::kCellOperandStore &&
                entry->conditionSteps[static_cast<size_t>(each.i) + 1].kind != CConditionStep::kTruth)
                each.handler = labels.cellStepStore;
            // (Only the compound store's first step is its target, and an
            // assignment's whose left operand is the target's own name,
            // `s = s - a[i];`, which is then the same variable.)
            if (each.kind == CTranslatedOp::kNameCellStore && each.ends) {
                const CConditionStep* const steps = &entry->conditionSteps[static_cast<size_t>(each.i)];
                if (steps[0].kind != CConditionStep::kName || steps[1].kind != CConditionStep::kCell ||
                    NameRefAt((&each)[steps[0].value].pc) != NameRefAt(each.pc))
                    each.handler = labels.cellStepStore;
            }
            // Its operator then goes straight to its own arithmetic.
            if (each.handler == labels.nameCellStore) {
                const uint8_t arith = entry->conditionSteps[static_cast<size_t>(each.i) + 2].arith;
                each.integers = arith < kArithCount ? labels.cellInt[arith] : labels.integerStore;
            }
            // A store of one operator on names (`x = i % 7;`, `a[i] = i % 7;`)
            // goes straight to the operator's own arithmetic.
            if (each.handler == labels.oneStepStore || each.handler == labels.cellOperandStore) {
                const CConditionStep& step = entry->conditionSteps[static_cast<size_t>(each.i)];
                if ((step.kind == CConditionStep::kNameName || step.kind == CConditionStep::kNameConstant) &&
                    step.arith < kArithCount) {
                    const bool cell = each.handler == labels.cellOperandStore;
                    each.handler = cell ? labels.cellNamesStore : labels.namesStore;
                    each.integers = cell ? labels.stepCellInt[step.arith] : labels.stepStoreInt[step.arith];
                }
            }
            // A step in place that is a statement of its own does its
            // boundary's work itself (see TW_ON_TO_BOUNDARY).
            const size_t at = static_cast<size_t>(&each - entry->ops.data());
            const size_t behind = each.kind == CTranslatedOp::kNameStepUnread ? 3
                                  : each.kind == CTranslatedOp::kTargetStep   ? each.code
                                                                              : 0;
            if (behind != 0 && at + behind < entry->ops.size() &&
                entry->ops[at + behind].kind == CTranslatedOp::kBoundary) {
                const bool unread = each.kind == CTranslatedOp::kNameStepUnread;
                each.handler = unread ? labels.nameStepUnreadAtEnd : labels.targetStepAtEnd;
                // A boundary on to a test of the same name (a While's "}"
                // past its top check): the stepped integer tested at once.
                const CTranslatedOp* to = entry->ops[at + behind].next;
                if (to->kind == CTranslatedOp::kNameTest && NameRefAt(to->pc) == NameRefAt(each.pc))
                    each.handler = unread ? labels.nameStepThenTest : labels.targetStepThenTest;
            }
        }
        entry->threaded = true;
    }
    // `(name).member` (a kParenNameMember): the slots as the name's operand,
    // the ")" and MemberOnParenthesis leave them (the value taken down one
    // level, then the number with the member as its origin in place of the
    // object), the code pointer behind the member; false, with nothing
    // changed, where the name holds no script object with a number there.
    // (Out of line: the loop keeps its registers.)
    static __attribute__((noinline)) bool NumberOfParenName(CInterpretor* self, const uint8_t* name,
                                                            const uint8_t* member, int32_t level) {
        const CVariable* variable = self->LookUpNameAt(name);
        if (variable == nullptr || variable->value.GetTag() != CValue::kObject)
            return false;
        CIBaseClassImpl* object = variable->value.GetObject();
        if (!self->IsScriptObject(object))
            return false;
        CVariable* found = self->FindMemberAt(static_cast<CIBaseObjectVar*>(object), member);
        if (found == nullptr || found->value.GetTag() > CValue::kDouble)
            return false;
        self->m_evalLevel = level;
        self->TakeSlotAbove();
        self->m_valueStack[level]->CopyNumberFrom(&found->value);
        self->m_pc = NextInstr(member);
        return true;
    }
};

// The threaded loop's dispatch (see RunTranslated): on to the handler of
// the operation op, at its level; on to the next operation.
#define TW_DISPATCH()                                   \
    do {                                                \
        level = base + op->level;                       \
        goto* op->handler;                              \
    } while (0)
#define TW_NEXT() \
    do {          \
        ++op;     \
        TW_DISPATCH(); \
    } while (0)
// On behind a statement whose quick way wrote no level (m_evalLevel is
// still base, as each statement begins with it): a plain boundary's work
// done at once, without its dispatch and its level write.
#define TW_ON_TO_BOUNDARY()                             \
    do {                                                \
        if (op->kind == CTranslatedOp::kBoundary)       \
            goto boundaryWork;                          \
        TW_DISPATCH();                                  \
    } while (0)
// The integer arithmetic of a reduction (kReduceInt), of a compound store
// (kStoreInt) and of the steps and tests that work out integers of their
// own, by Arith: a label of the loop for each, generic for the rest.
#define TW_INT_TABLE(prefix, generic)                                                                         \
    {                                                                                                         \
        &&generic, &&prefix##Add, &&prefix##Sub, &&prefix##Mul, &&prefix##Div, &&prefix##Mod, &&prefix##And, \
            &&prefix##Or, &&prefix##Xor, &&prefix##Shl, &&prefix##Shr, &&prefix##Eq, &&prefix##Ne,           \
            &&prefix##Lt, &&prefix##Gt, &&prefix##Le, &&prefix##Ge, &&prefix##LogicalAnd,                   \
            &&prefix##LogicalOr, &&generic, &&generic,                                                       \
    }

TW_THREADED_LOOP CValue* CInterpretor::RunTranslated(const CTranslatedExpression* entry) {
    const int32_t base = m_evalLevel;
    if (base >= entry->below)
        return nullptr;  // the general way (which raises 15 where the stack ends)

    CValue** const stack = m_valueStack;
    using Run = CTranslatedRun;
    const Run run{this, entry, base, stack};
    const Run::CNames variableAt{this};
    // Threaded dispatch: each operation jumps to the next one's handler by a
    // branch of its own, which the processor predicts far better than one
    // shared switch.
    static const void* const kHandlers[CTranslatedOp::kKindCount] = {
        &&operand, &&name, &&target, &&integer, &&real, &&omitted, &&unused, &&reduce, &&store, &&unused, &&take,
        &&negate, &&logicalNot, &&complement, &&nameReduce, &&intReduce, &&doubleReduce, &&nameStore, &&intStore,
        &&doubleStore, &&index, &&indexName, &&member, &&nameIndex, &&intIndex, &&call, &&text, &&nameMember,
        &&textReduce, &&textStore, &&branch, &&enter, &&topCheck, &&boundary, &&setPc, &&returnBegin, &&returnEnd,
        &&statement, &&switchGo, &&finished, &&nameIntReduce, &&nameNameReduce, &&nameDoubleReduce, &&nameStep,
        &&memberPath, &&memberReduce,
        &&nameTest, &&nameStepUnread, &&targetStep, &&constantNameReduce, &&integerCondition, &&indexedCell, &&boundaryLeave,
        &&callBegin, &&argument, &&callEnd, &&methodBegin, &&nameArgument, &&intArgument,
        &&integerStore, &&integerValue, &&cellIntegerStore, &&cellOperandStore, &&memberIntegerStore, &&memberTest,
        &&numberCondition, &&numberStore, &&numberValue, &&nameStepTest, &&nameCellStore, &&cellCompoundStore,
        &&boundaryEnter, &&boundaryToLeave, &&nestedCallBegin, &&nestedArgument, &&nestedCallEnd,
        &&globalMemberBegin, &&globalMemberEnd, &&choose, &&chosen, &&parenMember, &&nameTextCompare,
        &&nameSwitchGo, &&parenMember, &&varAgain, &&memberCellBegin, &&memberCell,
    };
    // The integer arithmetic by Arith: each leaves r, or goes the generic
    // way (reduceFallback, storeFallback).
    static const void* const kReduceInt[kArithCount] = TW_INT_TABLE(reduceInt, reduceSlow);
    static const void* const kStoreInt[kArithCount] = TW_INT_TABLE(storeInt, storeSlow);
    static const void* const kTestInt[kArithCount] = TW_INT_TABLE(testInt, nameTestSlow);
    static const void* const kCellInt[kArithCount] = TW_INT_TABLE(cellInt, integerStore);
    static const void* const kStepStoreInt[kArithCount] = TW_INT_TABLE(stepStoreInt, integerStore);
    static const void* const kStepCellInt[kArithCount] = TW_INT_TABLE(stepCellInt, cellIntegerStore);
    // The same for two numbers of which one at least is a double: the
    // arithmetic (a double) and, for reductions, the comparisons (an
    // integer); the rest by the handler.
    static const void* const kReduceDouble[kArithCount] = {
        &&reduceSlow, &&reduceDoubleAdd, &&reduceDoubleSub, &&reduceDoubleMul, &&reduceDoubleDiv,
        &&reduceDoubleMod, &&reduceSlow, &&reduceSlow, &&reduceSlow, &&reduceSlow,
        &&reduceSlow, &&reduceDoubleEq, &&reduceDoubleNe, &&reduceDoubleLt, &&reduceDoubleGt,
        &&reduceDoubleLe, &&reduceDoubleGe, &&reduceSlow, &&reduceSlow, &&reduceSlow,
        &&reduceSlow,
    };
    static const void* const kStoreDouble[kArithCount] = {
        &&storeSlow, &&storeDoubleAdd, &&storeDoubleSub, &&storeDoubleMul, &&storeDoubleDiv, &&storeDoubleMod,
        &&storeSlow, &&storeSlow, &&storeSlow, &&storeSlow, &&storeSlow, &&storeSlow, &&storeSlow, &&storeSlow,
        &&storeSlow, &&storeSlow, &&storeSlow, &&storeSlow, &&storeSlow, &&storeSlow, &&storeSlow,
    };
    const CTranslatedOp* op = entry->ops.data();
    int32_t level;
    // The step in hand: its left slot, the instruction it happens at, the
    // variable of a name, and the integer operands and result.
    CValue* left;
    CValue* target;
    const uint8_t* at;
    CVariable* found;
    int32_t a, b, r;
    double leftNumber, number;
    int order;  // a text comparison: strcmp's answer
    // Where a reduction goes when it is not quick: the generic reduction,
    // or first its right operand into its slot (a fused operand, a chained
    // result).
    const void* reduceFallback;
    // An index in hand: the instruction behind it and its position.
    const uint8_t* indexAt;
    int32_t position;
    // A store's right operand (its tag, and b or number), and where the
    // store goes when it is not quick: the generic store, or first the
    // right operand into its slot.
    uint32_t rightTag;
    const void* storeFallback;
    uint16_t misses;  // kCellIntegerStore, kMemberIntegerStore: its misses before its steps ran
    if (__builtin_expect(!entry->threaded, 0)) {
        static const Run::CHandlerLabels kLabels = {
            kHandlers, kReduceInt, kStoreInt, kTestInt, kCellInt, kStepStoreInt, kStepCellInt,
            &&oneStepStore, &&cellStepStore, &&nameCellStore, &&cellOperandStore, &&cellNamesStore, &&namesStore,
            &&integerStore, &&nameStepUnreadAtEnd, &&targetStepAtEnd, &&nameStepThenTest, &&targetStepThenTest,
        };
        Run::ThreadOperations(entry, kLabels);
    }
    TW_DISPATCH();
name:
    run.LoadVariable(*op, variableAt(*op), level);
    TW_NEXT();
nameIntReduce:
    // A name and the constant reduced into it (the next operation), both
    // in registers when the name holds a number.
    found = variableAt(*op);
    if (found == nullptr || found->value.GetTag() > CValue::kDouble)
        goto name;
    ++op;
    level = base + op->level;
    left = stack[level - 1];
    reduceFallback = &&nameLeftSlow;
    if (found->value.GetTag() == CValue::kInt) {
        a = found->value.GetInt();
        b = op->i;
        goto* op->integers;
    }
    leftNumber = found->value.GetDouble();
    number = op->i;
    goto reduceNumbers;
nameTextCompare:
    // A name's text and the text constant behind it, ordered as the
    // comparison orders them, without the text shared into the slot.
    found = variableAt(*op);
    if (found == nullptr || found->value.GetTag() != CValue::kText)
        goto name;
    ++op;
    level = base + op->level;
    left = stack[level - 1];
    order = CompareTexts(found->value.GetText(), op->text);
    goto textCompared;
nameDoubleReduce:
    found = variableAt(*op);
    if (found == nullptr || found->value.GetTag() > CValue::kDouble)
        goto name;
    ++op;
    level = base + op->level;
    left = stack[level - 1];
    reduceFallback = &&nameLeftSlow;
    leftNumber = AsDouble(found->value);
    number = op->d;
    goto reduceNumbers;
nameNameReduce: {
    // Two names reduced (the next operation reduces the second one into
    // the first), both in registers when both hold numbers.
    found = variableAt(*op);
    if (found == nullptr || found->value.GetTag() > CValue::kDouble)
        goto nameNameTexts;
    const CVariable* other = variableAt(op[1]);
    if (other == nullptr || other->value.GetTag() > CValue::kDouble)
        goto name;
    ++op;
    level = base + op->level;
    left = stack[level - 1];
    reduceFallback = &&nameLeftSlow;
    if ((found->value.GetTag() | other->value.GetTag()) == CValue::kInt) {
        a = found->value.GetInt();
        b = other->value.GetInt();
        goto* op->integers;
    }
    leftNumber = AsDouble(found->value);
    number = AsDouble(other->value);
    goto reduceNumbers;
}
nameNameTexts: {
    // Two names holding texts compared: ordered where they are, neither
    // slot written.
    const CVariable* other = variableAt(op[1]);
    if (found == nullptr || found->value.GetTag() != CValue::kText || other == nullptr ||
        other->value.GetTag() != CValue::kText || op[1].arith < kArithEq || op[1].arith > kArithGe)
        goto name;
    ++op;
    level = base + op->level;
    left = stack[level - 1];
    order = CompareTexts(found->value.GetText(), other->value.GetText() != nullptr ? other->value.GetText() : "");
    goto textCompared;
}
constantNameReduce:
    // A constant and the name reduced into it (the next operation), both
    // in registers when the name holds a number; the result at the
    // constant's level.
    found = variableAt(op[1]);
    if (found == nullptr || found->value.GetTag() > CValue::kDouble)
        goto constantAlone;
    left = stack[level];
    reduceFallback = &&constantLeftSlow;
    if (op->code == 0 && found->value.GetTag() == CValue::kInt) {
        a = op->i;
        b = found->value.GetInt();
        ++op;
        goto* kReduceInt[op->arith];
    }
    leftNumber = op->code != 0 ? op->d : op->i;
    number = AsDouble(found->value);
    ++op;
    goto reduceNumbers;
constantAlone:
    if (op->code != 0)
        goto real;
    goto integer;
constantLeftSlow:
    // The reduction cannot be done here: the constant into its slot as its
    // own operation leaves it, then the name and the reduction as they come.
    if (op[-1].code != 0)
        run.LoadDouble(op[-1], level);
    else
        run.LoadInt(op[-1], level);
    goto fusedSlow;
nameLeftSlow:
    // The reduction cannot be done here: the name (found, a number) into
    // its slot as its own operation leaves it, then the operand behind it
    // and the reduction as they come.
    run.LoadVariable(op[-1], found, level - 1);
    goto fusedSlow;
nameStep: {
    // The name's value into its slot as the name leaves it, then the step
    // as the quick store does it; the omitted operand between is not read.
    found = variableAt(*op);
    if (found == nullptr || found->value.GetTag() != CValue::kInt || m_textLoan.variable != nullptr)
        goto nameStepDouble;
    const int32_t value = found->value.GetInt();
    stack[level]->SetInt(value);
    stack[level]->SetOrigin(nullptr);
    *found->value.IntSlot() =
        static_cast<int32_t>(static_cast<uint32_t>(value) + (op[2].code == kOpIncrement ? 1u : ~0u));
    op += 3;
    TW_DISPATCH();
}
nameReduce:
    // A name with the reduction below it: two integers or two numbers
    // without the name's slot; anything else as the two steps apart.
    found = variableAt(*op);
    reduceFallback = &&fusedSlow;
    if (found != nullptr) {
        left = stack[level - 1];
        const CValue* right = &found->value;
        const uint32_t tags = left->GetTag() << 4 | right->GetTag();
        if (tags == (CValue::kInt << 4 | CValue::kInt)) {
            a = left->GetInt();
            b = right->GetInt();
            goto* op->integers;
        }
        if ((tags & kBothNumbers) == 0) {
            leftNumber = AsDouble(*left);
            number = AsDouble(*right);
            goto reduceNumbers;
        }
        // A text with the name's value, read where it is: the name can
        // lend its text only at the statement's end (`t = x + t;`).
        if (tags >> 4 == CValue::kText && (tags & 15) <= CValue::kText &&
            (op->i == CTranslatedOp::kShareText || op->i == CTranslatedOp::kAddedText)) {
            target = &found->value;  // the right operand (a local of its own costs registers)
            --level;
            at = op->at;
            goto reduceTextWith;
        }
    }
    goto fusedSlow;
intReduce:
    left = stack[level - 1];
    reduceFallback = &&fusedSlow;
    if (left->GetTag() == CValue::kInt) {
        a = left->GetInt();
        b = op->i;
        goto* op->integers;
    }
    if (left->GetTag() == CValue::kDouble) {
        leftNumber = left->GetDouble();
        number = op->i;
        goto reduceNumbers;
    }
    goto fusedSlow;
doubleReduce:
    left = stack[level - 1];
    reduceFallback = &&fusedSlow;
    if (left->GetTag() <= CValue::kDouble) {
        leftNumber = AsDouble(*left);
        number = op->d;
        goto reduceNumbers;
    }
    goto fusedSlow;
fusedSlow:
    // The operand into its slot, then the reduction as it comes.
    level = base + op->level;
    run.LoadFusedOperand(*op, level);
    --level;
    at = op->at;
    goto reduceHere;
nameStore:
    found = variableAt(*op);
    if (found == nullptr)
        goto storeOperandSlow;
    rightTag = found->value.GetTag();
    if (rightTag == CValue::kInt)
        b = found->value.GetInt();
    else if (rightTag == CValue::kDouble)
        number = found->value.GetDouble();
    else
        goto storeOperandSlow;
    goto storeOperand;
intStore:
    rightTag = CValue::kInt;
    b = op->i;
    goto storeOperand;
doubleStore:
    rightTag = CValue::kDouble;
    number = op->d;
storeOperand:
    // An operand with the store below it: the operand's value goes into
    // the target without the operand's slot.
    --level;
    at = op->at;
    storeFallback = &&storeOperandSlow;
    if (op->arith == kArithStep)
        goto storeOperandSlow;
    goto storeQuick;
storeOperandSlow:
    level = base + op->level;
    run.LoadFusedOperand(*op, level);
    --level;
    at = op->at;
    goto storeHere;
target: {
    // As AfterValueOperand leaves an assignment's target: its value unread,
    // its variable as the origin.
    CVariable* variable;
    if (__builtin_expect(op->stamp == m_bindEpoch, 1)) {
        variable = op->variable;
        if (variable == nullptr)
            __builtin_unreachable();  // (as in VariableOf)
    } else if ((op->stamp ^ m_bindEpoch) == CTranslatedOp::kDroppableStamp && op->variable->dropped &&
               Run::TargetComesBack(this, *op)) {
        // The place of a new variable, as for an unknown name below.
        stack[level]->SetOrigin(nullptr);
        stack[level]->SetReference(CValue::kNone, reinterpret_cast<uintptr_t>(op->pc));
        TW_NEXT();
    } else if (op->stamp == (m_bindEpoch | CTranslatedOp::kParameterStamp) && m_sharedEpoch &&
               op->parameter >= Run::kFirstLocal) {
        variable = Run::LocalTarget(this, *op);
        if (variable == nullptr) {
            // Before the call's first store of it: the place of a new
            // variable, which the store takes back at its slot (see
            // MakeVariableOfPlaceAgain); or an unknown name looked up.
            if (op->pc != m_varDeclared &&
                ParkedLocalComesBack(op->parameter - Run::kFirstLocal, NameRefAt(op->pc)) != nullptr) {
                stack[level]->SetOrigin(nullptr);
                stack[level]->SetReference(CValue::kNone, reinterpret_cast<uintptr_t>(op->pc));
                TW_NEXT();
            }
            variable = variableAt(*op);
        }
    } else {
        variable = variableAt(*op);
    }
    if (variable != nullptr) {
        stack[level]->SetInt(0);
        stack[level]->SetOrigin(&variable->value);
    } else if (op->pc != m_varDeclared) {
        // An unknown name, just looked up: the place of a new variable, as
        // OpEvalName leaves it (the store makes the variable).
        stack[level]->SetOrigin(nullptr);
        stack[level]->SetReference(CValue::kNone, reinterpret_cast<uintptr_t>(op->pc));
        Run::RememberDroppedTarget(this, *op);
    } else {
        m_evalLevel = level;
        m_pc = op->pc;
        Run::SyncOperators(this, entry, base, *op);
        EvalOperandAtLevel();  // an unknown name: the place of a new variable
    }
    TW_NEXT();
}
integer:
    run.LoadInt(*op, level);
    TW_NEXT();
real:
    run.LoadDouble(*op, level);
    TW_NEXT();
text:
    run.LoadText(*op, level);
    TW_NEXT();
nameMember: TW_COLD_PATH;
    if (!run.NameMember(*op, level))
        return nullptr;
    TW_NEXT();
omitted:
    stack[level]->SetOrigin(nullptr);
    stack[level]->SetDefault();
    TW_NEXT();
operand: TW_COLD_PATH;
    m_evalLevel = level;
    m_pc = op->pc;
    Run::SyncOperators(this, entry, base, *op);
    EvalOperandAtLevel();
    TW_NEXT();
call:
    run.Call(*op, level);
    TW_NEXT();
callBegin:
    if (!run.BeginCall(*op, level))
        op += op->i;
    TW_NEXT();
argument:
    m_argCells[m_callDepth * kFrameSize + op->code].Assign(*stack[level]);
    TW_NEXT();
nameArgument:
    // (As the argument list takes a lone name that holds a number.)
    found = variableAt(*op);
    if (found == nullptr || found->value.GetTag() > CValue::kDouble)
        goto nameReferenceArgument;
    m_argCells[m_callDepth * kFrameSize + op->code].Assign(found->value);
    op += 2;
    TW_DISPATCH();
nameReferenceArgument:
    // (Where an error would be raised: as the name operand leaves them.)
    m_evalLevel = level;
    m_pc = NextInstr(op->pc);
    Run::SyncOperators(this, entry, base, *op);
    if (found == nullptr || !ReferenceIntoArgument(found->value, stack[level], &m_argCells[m_callDepth * kFrameSize + op->code]))
        goto name;
    op += 2;
    TW_DISPATCH();
intArgument:
    m_argCells[m_callDepth * kFrameSize + op->code].SetInt(op->i);
    op += 2;
    TW_DISPATCH();
callEnd:
    run.EndCall(*op, level);
    TW_NEXT();
nestedCallBegin:
    if (!run.BeginNestedCall(*op, level))
        op += op->i;
    TW_NEXT();
nestedArgument:
    m_argCells[(m_callDepth - 1) * kFrameSize + op->code].Assign(*stack[level]);
    TW_NEXT();
nestedCallEnd:
    run.EndNestedCall(*op, level);
    TW_NEXT();
methodBegin:
    if (!run.BeginMethodCall(*op, level))
        op += op->i;
    TW_NEXT();
globalMemberBegin: TW_COLD_PATH;
    if (!run.BeginGlobalMemberCall(*op, level))
        op += op->i;
    TW_NEXT();
globalMemberEnd: TW_COLD_PATH;
    run.EndGlobalMemberCall(*op, level);
    TW_NEXT();
unused: TW_COLD_PATH;
    // Opens and pushes are gone once translated (SetPendingOperators).
    TW_NEXT();

reduce:
    at = op->pc;
reduceHere: {
    // A reduction at level with the code pointer at the instruction at: two
    // integers or two numbers directly, as CValue works them out; anything
    // else by the operator's handler.
    left = stack[level];
    const CValue* right = stack[level + 1];
    const uint32_t tags = left->GetTag() << 4 | right->GetTag();
    reduceFallback = &&reduceGeneric;
    if (tags == (CValue::kInt << 4 | CValue::kInt)) {
        a = left->GetInt();
        b = right->GetInt();
        goto* op->integers;
    }
    if ((tags & kBothNumbers) == 0) {
        leftNumber = AsDouble(*left);
        number = AsDouble(*right);
        goto reduceNumbers;
    }
    if (tags >> 4 == CValue::kText && (tags & 15) <= CValue::kText)
        goto reduceText;
}
reduceGeneric:
    m_evalLevel = level;
    m_pc = at;
    Run::SyncOperators(this, entry, base, *op);
    ApplyOperator(op->code);
    TW_NEXT();
reduceText:
    target = stack[level + 1];
reduceTextWith: {
    // A text and a text or a number (target, here the right operand), as OpAdd and
    // CValue::TextOp work them out: "+" appends (in place when the text is
    // held by this slot alone), the comparisons compare the bytes. The
    // handler keeps what else "+" does: the text lent by `t = x + t;`, and
    // the text of `t = t + x;` still shared with t, which t lets go of
    // first.
    m_evalLevel = level;  // where an error (15: no memory) is raised
    m_pc = at;
    if (op->arith == kArithAdd) {
        const CValue* origin = left->GetOrigin();
        if (target == m_textLoan.slot || (origin != nullptr && origin->GetText() == left->GetText()))
            goto* reduceFallback;
        left->SetOrigin(nullptr);
        left->AppendTextOf(*target);
        TW_NEXT();
    }
    order = left->CompareTextWith(*target);
    goto textOrdered;
}
textOrdered:
    // A comparison of left's text by the order of the bytes; anything else
    // by the handler.
    if (op->arith < kArithEq || op->arith > kArithGe)
        goto* reduceFallback;
    r = ComparisonHolds(op->arith, order);
    // The text goes now, as the handler lets it go.
    left->SetInt(r);
    goto reduceDone;
textCompared:
    // The same when left holds no text of the comparison's (its slot is
    // written only when the result is not handed on).
    r = ComparisonHolds(op->arith, order);
    goto reduceDone;
textReduce:
    // A text constant with the reduction below it: a text on the left
    // appended to or compared as reduceText does it, without the
    // constant's slot; anything else as the two steps apart.
    left = stack[level - 1];
    reduceFallback = &&fusedSlow;
    if (left->GetTag() != CValue::kText)
        goto fusedSlow;
    m_evalLevel = level - 1;  // where an error (15: no memory) is raised
    m_pc = op->at;
    if (op->arith == kArithAdd) {
        const CValue* origin = left->GetOrigin();
        if (origin != nullptr && origin->GetText() == left->GetText())
            goto fusedSlow;
        left->SetOrigin(nullptr);
        left->AppendText(op->text);
        TW_NEXT();
    }
    order = CompareTexts(left->GetText(), op->text);
    goto textOrdered;
textStore:
    // A text constant with "+=" onto a text below it, as storeText does it;
    // anything else as the two steps apart.
    --level;
    at = op->at;
    left = stack[level];
    target = left->GetOrigin();
    if (op->arith != kArithAdd || target == nullptr || left->GetTag() > CValue::kDouble ||
        target->GetTag() != CValue::kText || m_textLoan.variable != nullptr)
        goto storeOperandSlow;
    m_evalLevel = level;  // where an error (15: no memory) is raised
    m_pc = at;
    target->AppendText(op->text);
    goto storeDone;
reduceNumbers:
    // Two numbers, one at least a double (leftNumber, number).
    goto* kReduceDouble[op->arith];
reduceDoubleDone:
    if (op->chained) {
        rightTag = CValue::kDouble;
        goto chain;
    }
    left->SetDouble(number);
    left->SetOrigin(nullptr);
    TW_NEXT();
reduceDone:
    // The integer result r into left, or handed to the next operation.
    if (op->chained) {
        rightTag = CValue::kInt;
        b = r;
        goto chain;
    }
    left->SetInt(r);
    left->SetOrigin(nullptr);
    TW_NEXT();
reduceSlow: TW_COLD_PATH;
    goto* reduceFallback;
    TW_INT_ARITHMETIC(reduceInt, reduceDone, reduceSlow)
    TW_DOUBLE_ARITHMETIC(reduceDouble, reduceDoubleDone, reduceSlow)
    TW_DOUBLE_COMPARISONS(reduceDouble, reduceDone)
chain:
    // The result just made (rightTag: b or number) is the right operand of
    // the next operation, a reduction or a store one level below.
    if (__builtin_expect(op->ends, 0))
        goto chainTakes;
    ++op;
chainTo:
    level = base + op->level;
    at = op->pc;
    if (op->kind == CTranslatedOp::kIndex) {
        // An integer index straight into the list (a double through its
        // slot, as the index's own operation converts it).
        if (rightTag != CValue::kInt)
            goto chainSlow;
        m_places[level]->indices[op->i] = b;
        TW_NEXT();
    }
    if (op->kind == CTranslatedOp::kStore) {
        storeFallback = &&chainSlow;
        if (op->arith == kArithStep)
            goto chainSlow;
        goto storeQuick;
    }
    left = stack[level];
    reduceFallback = &&chainSlow;
    if (rightTag == CValue::kInt && left->GetTag() == CValue::kInt) {
        a = left->GetInt();
        goto* op->integers;
    }
    if (left->GetTag() <= CValue::kDouble) {
        leftNumber = AsDouble(*left);
        if (rightTag == CValue::kInt)
            number = b;
        goto reduceNumbers;
    }
    goto chainSlow;
chainTakes:
    // Each ")" on the way moves its level's place as TakeSlotAbove does;
    // the value itself goes on in registers to the operation behind them
    // (a reduction or a store; a unary operator or a branch out of line).
    // (A member of This reaches here with none.)
    while (op[1].kind == CTranslatedOp::kTake) {
        ++op;
        level = base + op->level;
        std::swap(m_places[level], m_places[level + 1]);
    }
    ++op;
    if (__builtin_expect(static_cast<uint32_t>(op->kind - CTranslatedOp::kReduce) > 1, 0) &&
        op->kind != CTranslatedOp::kIndex)
        goto chainPast;
    goto chainTo;
chainSlow:
    // The result into its slot, then the next operation as it comes.
    if (rightTag == CValue::kInt)
        stack[level + 1]->SetInt(b);
    else
        stack[level + 1]->SetDouble(number);
    stack[level + 1]->SetOrigin(nullptr);
    if (op->kind == CTranslatedOp::kStore)
        goto storeHere;
    if (op->kind == CTranslatedOp::kIndex)
        goto index;
    goto reduceHere;

store:
    at = op->pc;
storeHere: {
    // An assignment, compound assignment or postfix step of an integer or a
    // double held by a variable, as OpAssign, OpCompound and
    // OpPostIncrement do it; anything else by the handler.
    storeFallback = &&storeGeneric;
    if (op->arith == kArithStep) {
        left = stack[level];
        target = left->GetOrigin();
        if (target == nullptr || left->GetTag() > CValue::kDouble || m_textLoan.variable != nullptr ||
            target->GetTag() != CValue::kInt)
            goto storeStepDouble;
        target->SetInt(static_cast<int32_t>(static_cast<uint32_t>(target->GetInt()) +
                                            (op->code == kOpIncrement ? 1u : ~0u)));
        left->SetOrigin(nullptr);
        TW_NEXT();
    }
    const CValue* right = stack[level + 1];
    rightTag = right->GetTag();
    if (rightTag == CValue::kInt)
        b = right->GetInt();
    else if (rightTag == CValue::kDouble)
        number = right->GetDouble();
    else if (rightTag == CValue::kText)
        goto storeText;
    else if (rightTag >= CValue::kObject && rightTag <= CValue::kArray && op->arith == kArithAssign)
        goto storeText;  // "=" of a reference: CValue::Assign keeps its counts
    else
        goto storeGeneric;
}
storeQuick: {
    // The store of the right operand (rightTag, b or number) at level.
    left = stack[level];
    target = left->GetOrigin();
    if (target == nullptr)
        goto storeNoTarget;
    if (left->GetTag() > CValue::kDouble || m_textLoan.variable != nullptr) {
        if (left->GetTag() == CValue::kArrayCellRef && op->arith == kArithAssign)
            goto cellStore;
        goto* storeFallback;
    }
    if (op->arith == kArithAssign) {
        if (rightTag == CValue::kInt) {
            target->SetInt(b);
            left->SetIntOverNumber(b);
        } else {
            target->SetDouble(number);
            left->SetDoubleOverNumber(number);
        }
        run.ClearPlace(level);
        left->SetOrigin(target);
        TW_NEXT();
    }
    const uint32_t targetTag = target->GetTag();
    if (targetTag == CValue::kInt && rightTag == CValue::kInt) {
        a = target->GetInt();
        goto* op->integers;
    }
    if (targetTag <= CValue::kDouble) {
        leftNumber = AsDouble(*target);
        if (rightTag == CValue::kInt)
            number = b;
        goto* kStoreDouble[op->arith];
    }
    goto* storeFallback;
}
cellStore:
    // "=" of a number into a cell that the assignment makes (see
    // NumberIntoNewCell); the right operand's origin is the name's variable
    // of a fused operand, or its slot's.
    if (!run.NumberIntoNewCell(*op, level, at, rightTag, b, number, left,
                               op->kind == CTranslatedOp::kNameStore ? &found->value
                               : storeFallback == &&storeGeneric    ? stack[level + 1]->GetOrigin()
                                                                    : nullptr))
        goto* storeFallback;  // which raises 15 where the handler does
    TW_NEXT();
storeText: {
    // A text, object, function or array into a variable: "=" as OpAssign and
    // AssignTarget do it (a text moved when the statement drops its value;
    // the loan of `t = t + x;` ends), "+=" of a text onto a text as
    // OpCompound does it; anything else by the handler.
    left = stack[level];
    target = left->GetOrigin();
    if (target == nullptr && left->GetTag() == CValue::kNone && op->arith == kArithAssign)
        goto storeNewVariable;
    if (target == nullptr && left->GetTag() == CValue::kMemberRef && op->arith == kArithAssign)
        goto storeNewMember;
    if (target == nullptr || left->GetTag() > CValue::kDouble)
        goto storeGeneric;
    m_evalLevel = level;  // where an error (15: no memory) is raised
    m_pc = at;
    if (op->arith == kArithAssign) {
        run.AssignReference(*op, level, target);
        TW_NEXT();
    }
    if (op->arith != kArithAdd || target->GetTag() != CValue::kText || m_textLoan.variable != nullptr)
        goto storeGeneric;
    target->AppendTextOf(*stack[level + 1]);
    goto storeDone;
}
storeNoTarget:
    // A store with no variable under it: "=" into an unknown name makes
    // one, "=" into a cell being made makes the cell, anything else goes the
    // generic way (out of the quick path's way).
    if (left->GetTag() == CValue::kArrayCellRef && op->arith == kArithAssign)
        goto cellStore;
    if (left->GetTag() == CValue::kMemberRef && op->arith == kArithAssign)
        goto storeNewMember;
    if (left->GetTag() != CValue::kNone || op->arith != kArithAssign)
        goto* storeFallback;
storeNewVariable:
    // "=" into an unknown name: its variable made as OpAssign makes it
    // first, then the place is its target as for a name found, and the
    // store goes on as it would for that name.
    m_evalLevel = level;  // where an error (15: no memory) is raised
    m_pc = at;
    if (CVariable* local = Run::TakeBackLocalOfPlace(this, left)) {
        left->SetInt(0);
        left->SetOrigin(&local->value);
    } else {
        Run::SyncOperators(this, entry, base, *op);
        MakeVariableOfPlaceAgain(left);
    }
    if (rightTag <= CValue::kDouble)
        goto storeQuick;
    goto storeText;
storeNewMember:
    // "=" into a script object's member it does not have yet: made as
    // OpAssign makes it, in the object the place holds, then stored into
    // as a member found.
    m_evalLevel = level;  // where an error (a deleted object, no memory) is raised
    m_pc = at;
    Run::SyncOperators(this, entry, base, *op);
    MakeMemberOfPlace(left);
    if (rightTag <= CValue::kDouble)
        goto storeQuick;
    goto storeText;
storeSlow: TW_COLD_PATH;
    goto* storeFallback;
storeGeneric:
    m_evalLevel = level;
    m_pc = at;
    Run::SyncOperators(this, entry, base, *op);
    ApplyOperator(op->code);
    TW_NEXT();
storeDoubleDone:
    target->SetDouble(number);  // an integer target becomes a double, as CValue::Apply makes it
    goto storeDone;
    TW_DOUBLE_ARITHMETIC(storeDouble, storeDoubleDone, storeSlow)
storeIntDone:
    target->SetInt(r);
storeDone:
    // The value of an expression statement is dropped (OpCompound). (Every
    // way here has found a number in left.)
    if (level == m_discardLevel && op->ends)
        left->SetIntOverNumber(0);
    else
        left->Assign(*target);
    left->SetOrigin(target);
    TW_NEXT();
    TW_INT_ARITHMETIC(storeInt, storeIntDone, storeSlow)

take:
    m_evalLevel = level;
    TakeSlotAbove();
    TW_NEXT();
choose: {
    // As EvalConditional tests the condition in its slot (an object raises
    // 18 at the "?"), then on at the first instruction of the way taken.
    const CValue* condition = stack[level];
    if (__builtin_expect(condition->GetTag() == CValue::kInt, 1)) {
        r = condition->GetInt();
    } else {
        m_evalLevel = level;
        m_pc = op->pc;
        r = condition->GetInt();
    }
    m_pc = r != 0 ? NextInstr(op->pc) : op->at;
    op += r != 0 ? 1 : op->i;
    TW_DISPATCH();
}
parenMember: TW_COLD_PATH;
    if (op->kind == CTranslatedOp::kParenNameMember) {
        if (Run::NumberOfParenName(this, op->at, op->pc, level))
            op += op->code;
        TW_NEXT();
    }
    m_evalLevel = level;
    m_pc = op->pc;
    Run::SyncOperators(this, entry, base, *op);
    MemberOnParenthesis();
    TW_NEXT();
chosen:
    // The way's value taken down into the condition's slot, no variable's.
    m_evalLevel = level;
    m_pc = op->pc;
    TakeSlotAbove();
    stack[level]->SetOrigin(nullptr);
    op += op->i;
    TW_DISPATCH();
negate:
    // The unary operators: an integer directly, anything else by CValue.
    left = stack[level];
    if (left->GetTag() == CValue::kInt)
        left->SetInt(static_cast<int32_t>(0u - static_cast<uint32_t>(left->GetInt())));
    else
        left->Negate();
    left->SetOrigin(nullptr);
    TW_NEXT();
logicalNot:
    left = stack[level];
    if (left->GetTag() == CValue::kInt)
        left->SetInt(left->GetInt() == 0);
    else
        left->LogicalNot();
    left->SetOrigin(nullptr);
    TW_NEXT();
complement:
    left = stack[level];
    if (left->GetTag() == CValue::kInt)
        left->SetInt(~left->GetInt());
    else
        left->BitwiseNot();
    left->SetOrigin(nullptr);
    TW_NEXT();
index:
    indexAt = op->pc;
    position = op->i;
indexHere: {
    // EvalIndexList: the index just evaluated, at the "," or "]" behind it.
    const CValue* value = stack[level + 1];
    int32_t index;
    if (value->GetTag() == CValue::kInt) {
        index = value->GetInt();
    } else {
        m_evalLevel = level;
        m_pc = indexAt;
        index = value->GetInt();
    }
    m_places[level]->indices[position] = index;
    TW_NEXT();
}
nameIndex:
    // A name or a constant as an index by itself: an integer straight into
    // the index list; anything else through the operand's slot.
    found = variableAt(*op);
    if (found != nullptr && found->value.GetTag() == CValue::kInt) {
        m_places[level - 1]->indices[op->code] = found->value.GetInt();
        TW_NEXT();
    }
    run.LoadVariable(*op, found, level);
    indexAt = op->at;
    position = op->code;
    --level;
    goto indexHere;
intIndex:
    m_places[level - 1]->indices[op->code] = op->i;
    TW_NEXT();
member:
    // OpEvalName (or OpEvalThis) and CallScriptObjectMember for a member
    // found in a script object; anything else the generic way.
    {
        CIBaseClassImpl* object = op->code != 0 ? m_thisObject : ObjectHeldBy(variableAt(*op));
        found = IsScriptObject(object) ? FindMemberAt(static_cast<CIBaseObjectVar*>(object), op->at) : nullptr;
    }
memberFound:
    if (found != nullptr && (op->i != 0 || found->value.GetTag() == CValue::kInt)) {
        stack[level]->SetInt(op->i != 0 ? 0 : found->value.GetInt());
        stack[level]->SetOrigin(&found->value);
        TW_NEXT();
    }
    if (found == nullptr && op->ends)
        goto memberMissing;
    Run::SyncOperators(this, entry, base, *op);
    MemberIntoSlot(found, op->pc, op->at, level, op->i != 0);
    TW_NEXT();
memberMissing: TW_COLD_PATH;
    // Assigned or stepped, the first step of the expression, and not found:
    // a script object's member that "=" makes gets its place as the general
    // way leaves it (the store behind makes the member); anything else (a
    // native object, which may take the assignment or step itself, or an
    // error to raise) all of it the general way. (In a chain of statements,
    // the chain ends before its statement, which then runs by itself.)
    if (PlaceOfNewMember(op->code != 0 ? m_thisObject : ObjectHeldBy(variableAt(*op)),
                         op->kind == CTranslatedOp::kMemberPath ? NextInstr(op->pc) : op->at, op->at, level))
        TW_NEXT();
    m_evalLevel = base;
    m_pc = op->pc;
    return nullptr;
indexName:
    run.CellOfIndexName(*op, level);
    TW_NEXT();
memberCellBegin:
    if (IsScriptObject(op->code != 0 ? m_thisObject : ObjectHeldBy(variableAt(*op))))
        TW_NEXT();
    Run::WholeOperandGenerally(this, entry, base, *op, level);
    op += op->i;
    TW_NEXT();
memberCell: {
    // The object the begin found: This, or what the name holds, which
    // indices that only read cannot change.
    CIBaseClassImpl* object = op->code != 0 ? m_thisObject : ObjectHeldBy(variableAt(*op));
    CVariable* member = FindMemberAt(static_cast<CIBaseObjectVar*>(object), NextInstr(op->pc));
    run.CellOfMember(*op, level, member, object);
    TW_NEXT();
}
indexedCell: {
    // The cell of an array held by a name, its indices names and constants
    // (see FuseCells), as the index operations and indexName behind would
    // leave it; a cell not made yet as the place an assignment makes it in;
    // indices outside the sizes grow the array first. Anything else (an
    // index that is no integer, no array, a place kind in the cell) goes on
    // into those operations, which do it all the way they do: by then only
    // the place's index words (which they write again) and, at most, the
    // array's growth (which they would have made themselves) have changed.
    const CVariable* variable = variableAt(*op);
    if (variable == nullptr || variable->value.GetTag() != CValue::kArray)
        goto indexedCellApart;
    // The indices go where the index operations put them, for a cell that
    // an assignment makes (and CellIndex) to find them.
    CLevelPlace* place = m_places[level];
    int32_t* indices = place->indices;
    if (!IndicesOfCell(op, variableAt, indices))
        goto indexedCellApart;
    CScriptArray* array = HeldArray(variable->value.GetArrayHandle());
    uint32_t index = array->StoredIndexWithin(indices, op->cell.dimensions);
    if (index == CScriptArray::kOutside) {
        // Grown to cover the indices, or refused, as indexName does it with
        // the code pointer and pending operators it has.
        const CTranslatedOp& named = op[op->code - 1];
        m_evalLevel = level;
        m_pc = named.at;
        Run::SyncOperators(this, entry, base, named);
        index = GrowCellApart(array, indices, op->cell.dimensions);
    }
    const uintptr_t word = array->WordAt(index);
    left = stack[level];
    if (word == 0) {
        place->count = op->cell.dimensions;
        if (!place->holder.HoldArrayOf(variable->value, array))
            place->holder.Assign(variable->value);
        left->SetOrigin(nullptr);
        left->SetReference(CValue::kArrayCellRef, 1);
        op += op->code;
        TW_DISPATCH();
    }
    // An integer word is read as it is; a cell is made of it only for a
    // slot that takes the cell as its origin (without memory for it, the
    // operations behind raise).
    CValue* cell = CScriptArray::CellOfWord(word);
    const uint32_t tag = cell == nullptr ? CValue::kInt : cell->GetTag();
    if (tag > CValue::kArray)
        goto indexedCellApart;
    if (op->arith > kCellConstantInto && tag <= CValue::kDouble &&
        (op->arith != kCellStored || stack[level - 1]->GetTag() <= CValue::kDouble ||
         stack[level - 1]->GetTag() == CValue::kNone)) {
        // The number taken at once by the reduction or store behind the
        // cell (into a variable, a variable the store makes, or a cell made
        // already: a store that makes the cell gives the cell read as its
        // value's origin, so it takes the cell from its slot), or by the
        // branch that tests it, from the kIndexName's place on as a
        // reduction's result goes.
        rightTag = tag;
        if (cell == nullptr)
            b = CScriptArray::IntOfWord(word);
        else if (tag == CValue::kInt)
            b = cell->GetInt();
        else
            number = cell->GetDouble();
        if (op->arith >= kCellTested) {
            if (op->arith == kCellTested && tag == CValue::kInt) {
                r = b;
                op += op->code;
                goto branchOn;
            }
            op += op->code - 1;
            goto chainTakes;
        }
        op += op->code;
        goto chainTo;
    }
    if (op->arith == kCellConstantInto && tag == CValue::kInt) {
        a = cell == nullptr ? CScriptArray::IntOfWord(word) : cell->GetInt();
        goto cellConstantInto;
    }
    if (op->arith == kCellStored && tag >= CValue::kText) {
        // A reference stored at once into a variable (`v = a[i];`).
        const CTranslatedOp* store = op + op->code;
        if (store->kind == CTranslatedOp::kStore && store->arith == kArithAssign && store->ends &&
            run.ReferenceStore(*cell, level - 1, store->pc)) {
            op = store + 1;
            TW_DISPATCH();
        }
    }
    if (cell == nullptr && (cell = array->CellForIntWord(index)) == nullptr)
        goto indexedCellApart;
    Run::CellIntoSlot(left, cell, tag, op->ends);
    op += op->code;
    TW_DISPATCH();
}
indexedCellApart: TW_COLD_PATH;
    TW_NEXT();
branch: {
    // The condition of If, While or For, or of a loop's "}", just evaluated.
    const CValue* condition = stack[base + 1];
    if (condition->GetTag() == CValue::kInt) {
        r = condition->GetInt();
    } else {
        m_evalLevel = base;
        m_pc = op->pc;
        r = condition->GetInt();
    }
}
branchOn:
    // The branch with the condition's integer in r: on to the boundary
    // behind it, or the one after that (a branch has both behind it).
    if (r == 0) {
        op += 2;
        if (op->kind == CTranslatedOp::kBoundaryLeave)
            goto boundaryLeave;
        goto boundary;
    }
    if (op->record != nullptr) {
        m_evalLevel = base;
        m_pc = op->pc;
        EnterBlock(op->record);
    }
    ++op;
    goto* op->handler;  // (a boundary: it uses no level)
enter:
    m_evalLevel = base;
    m_pc = op->pc;
    EnterBlock(op->record);
    TW_NEXT();
nameTest:
    // A condition of a name (alone, or with an operator and a name or a
    // constant behind it): two integers tested without a value slot, then
    // the branch; anything else as the operations are.
    {
        // (A variable of its own, as in TW_STEP_NAMED_INTEGER.)
        const CVariable* const tested = variableAt(*op);
        if (tested == nullptr || tested->value.GetTag() != CValue::kInt)
            goto name;
        a = tested->value.GetInt();
    }
    TW_TEST_AGAINST(name);
memberTest:
    // A condition of a member, as kNameTest does it for a name. Anything
    // else (no script object, no such member, another kind) puts the
    // member into its slot as its own operation would (a member not found
    // the generic way from the operand's start), then the operations
    // behind it run.
    found = ScriptMemberApart(op->ends ? m_thisObject : ObjectHeldBy(variableAt(*op)), op->at);
    if (found == nullptr || found->value.GetTag() != CValue::kInt)
        goto memberTestApart;
    a = found->value.GetInt();
    TW_TEST_AGAINST(memberTestApart);  // (no division: on to tested)
memberTestApart: TW_COLD_PATH;
    Run::SyncOperators(this, entry, base, *op);
    MemberIntoSlot(found, op->pc, op->at, level, false);
    TW_NEXT();
tested:
    op += 2;
    goto branchOn;
nameTestSlow: TW_COLD_PATH;
    // A division by zero: its handler raises it.
    goto name;
    TW_INT_ARITHMETIC(testInt, tested, nameTestSlow)
integerCondition: {
    const int64_t truth = run.StepsTruth(op);
    if (truth < kLeastValue) {
        if (__builtin_expect(op->kind != CTranslatedOp::kIntegerCondition, 0)) {
            NumbersInstead(entry, op, CTranslatedOp::kNumberCondition);
            op->handler = kHandlers[op->kind];  // stood aside for good
        }
        TW_NEXT();
    }
    r = static_cast<int32_t>(truth);
    op += op->arith + 1;
    goto branchOn;
}
nameStepUnread:
    // `v++;` or `v--;` with nothing reading its value: an integer stepped in
    // place; anything else as the three operations are. (A variable of its
    // own, as in TW_STEP_NAMED_INTEGER.)
    {
        CVariable* const stepped = variableAt(*op);
        if (!run.SteppedInPlace(stepped, op->code == kOpIncrement ? 1u : ~0u)) {
            found = stepped;
            goto nameStepUnreadDouble;
        }
    }
    op += 3;
    TW_DISPATCH();
nameStepUnreadAtEnd:
    // The same as a statement of its own (see TW_ON_TO_BOUNDARY).
    {
        CVariable* const stepped = variableAt(*op);
        if (!run.SteppedInPlace(stepped, op->code == kOpIncrement ? 1u : ~0u)) {
            found = stepped;
            goto nameStepUnreadDouble;
        }
    }
    op += 3;
    goto boundaryWork;
nameStepTest:
    // A loop's `v++` or `v--` and its test of v: the integer stepped, then
    // tested as kNameTest does, alone or against a constant or another
    // name; anything else as the step's own operations are.
    TW_STEP_NAMED_INTEGER(nameStepUnreadDouble);
steppedTest:
    // The name's test (op) of the integer just stepped, in a: tested as
    // kNameTest tests it, without reading the name again; a right name that
    // holds no integer by kNameTest itself.
    level = base + op->level;
    if (op->code == CTranslatedOp::kTestConstant) {
        b = op[1].i;
        goto* op->integers;
    }
    if (op->code == CTranslatedOp::kTestAlone) {
        r = a;
        ++op;
        goto branchOn;
    }
    {
        const CVariable* const right = variableAt(op[1]);
        if (right != nullptr && right->value.GetTag() == CValue::kInt) {
            b = right->value.GetInt();
            goto* op->integers;
        }
    }
    TW_DISPATCH();
nameStepThenTest:
    // As nameStepUnreadAtEnd; with no work due at its boundary, on to the
    // test of the same name (nothing between can change the variable), as
    // nameStepTest tests it.
    TW_STEP_NAMED_INTEGER(nameStepUnreadAtEnd);
    goto steppedThenTest;
targetStepThenTest:
    // The same for targetStepAtEnd.
    {
        CVariable* const stepped = variableAt(*op);
        if (stepped == nullptr || stepped->value.GetTag() != CValue::kInt || m_textLoan.variable != nullptr)
            goto targetStepAtEnd;
        int32_t* integer = stepped->value.IntSlot();
        a = *integer = static_cast<int32_t>(static_cast<uint32_t>(*integer) + static_cast<uint32_t>(op->i));
    }
    if (op->ends)
        run.ClearPlace(level);
    op += op->code;
steppedThenTest:
    if (__builtin_expect(m_tickCountdown < 1, 0)) {
        __asm__ volatile("" ::: "memory");  // (as in boundaryEnter)
        goto boundaryWork;
    }
    --m_tickCountdown;
    m_discardLevel = m_chainDiscards[op->code];
    op = op->next;
    goto steppedTest;
nameStepUnreadDouble:
    // A double stepped in place as CValue steps it; anything else as the
    // three operations are.
    if (found == nullptr || found->value.GetTag() != CValue::kDouble || m_textLoan.variable != nullptr)
        goto name;
    Run::StepDouble(&found->value, op->code);
    op += 3;
    TW_DISPATCH();
nameStepDouble:
    // The same for a step whose value is read: the old double into the
    // name's slot first.
    if (found == nullptr || found->value.GetTag() != CValue::kDouble || m_textLoan.variable != nullptr)
        goto name;
    stack[level]->SetDouble(found->value.GetDouble());
    stack[level]->SetOrigin(nullptr);
    Run::StepDouble(&found->value, op[2].code);
    op += 3;
    TW_DISPATCH();
storeStepDouble:
    // A postfix step of a double held by a variable, a cell or a member, as
    // OpPostIncrement does it; anything else by the handler.
    if (target == nullptr || left->GetTag() > CValue::kDouble || m_textLoan.variable != nullptr ||
        target->GetTag() != CValue::kDouble)
        goto storeGeneric;
    Run::StepDouble(target, op->code);
    left->SetOrigin(nullptr);
    TW_NEXT();
targetStep:
    // `v += c;`, `v -= c;`, `v = v + c;` or `v = v - c;` with nothing
    // reading its value: an integer stepped in place (an assignment clears
    // its place, as the store does); anything else as the operations are.
    if (!run.SteppedInPlace(variableAt(*op), static_cast<uint32_t>(op->i)))
        goto target;
    if (op->ends)
        run.ClearPlace(level);
    op += op->code;
    TW_DISPATCH();
targetStepAtEnd:
    // The same as a statement of its own (see TW_ON_TO_BOUNDARY).
    if (!run.SteppedInPlace(variableAt(*op), static_cast<uint32_t>(op->i)))
        goto target;
    if (op->ends)
        run.ClearPlace(level);
    op += op->code;
    goto boundaryWork;
topCheck:
    // A "}" that closes another block than the one it was made for (or
    // none) runs by itself.
    if (m_blockLevel <= 0 || TopBlock() != op->record) {
        m_evalLevel = base;
        m_pc = op->pc;
        return nullptr;
    }
    TW_NEXT();
setPc:
    m_pc = op->pc;
    TW_NEXT();
varAgain:
    if (run.VarFoundAgain(*op))
        TW_NEXT();
    op = Run::VarRunApart(this, base, op);
    if (op == nullptr)
        return m_returnFlag != 0 ? stack[base + 1] : nullptr;
    TW_DISPATCH();
returnBegin:
    if (!run.BeginReturn(*op))
        return stack[base + 1];
    TW_NEXT();
returnEnd:
    // The statement loop returns at once (a non-null answer).
    m_evalLevel = base;
    m_pc = op->pc;
    if (op->code != 0)
        m_returnTarget->Assign(*stack[base + 1]);
    else
        m_returnTarget->SetInt(0);
    return stack[base + 1];
statement: TW_COLD_PATH; {
    // Its boundary goes on at the statement where it left the code pointer
    // (found once and kept while it leaves it at the same place).
    m_evalLevel = base;
    m_pc = op->pc;
    CTranslation::RunStatementHere(this);
statementLeft:
    // (Only a statement run by itself can have begun a Return: the
    // statement loop ends there.)
    if (__builtin_expect(m_returnFlag != 0, 0))
        return stack[base + 1];
    if (__builtin_expect(--m_tickCountdown < 0, 0))
        AfterStatementInChain();
    if (run.StatementBehind(op) == nullptr)
        return nullptr;
    m_evalLevel = base;  // (the next statement begins with it, see TW_ON_TO_BOUNDARY)
    m_discardLevel = m_chainDiscards[op->code];
    op = op->next;
    TW_DISPATCH();
}
switchGo:
    // As ExecSwitchBy behind its value; then on as behind a statement run
    // by itself, at the label found. An integer or a text against labels of
    // its kind finds its label's operation in the Switch's own table (no
    // copy of the value, nothing evaluated, so no return can have begun).
    m_evalLevel = base;
    r = SwitchLabel(op->chainSwitch->labels, stack[base + 1]);
    if (r >= 0 && op->chainSwitch->ops[r] != nullptr)
        goto switchLabelFound;
    m_pc = op->pc;
    StepInstr();
    SwitchOn(op->chainSwitch->labels.instr, stack[base + 1], &op->chainSwitch->labels);
    goto statementLeft;
nameSwitchGo:
    // A Switch over a name: its integer or text matched where it is, the
    // name's slot not written; anything else as the name, then the Switch.
    found = variableAt(*op);
    if (found == nullptr)
        goto name;
    r = SwitchLabel(op[1].chainSwitch->labels, &found->value);
    if (r < 0 || op[1].chainSwitch->ops[r] == nullptr)
        goto name;
    ++op;
    m_evalLevel = base;
switchLabelFound: {
    // On at label r's operation.
    const CChainSwitch* chainSwitch = op->chainSwitch;
    m_pc = chainSwitch->labels.targets[r];
    if (__builtin_expect(--m_tickCountdown < 0, 0))
        AfterStatementInChain();
    m_discardLevel = m_chainDiscards[chainSwitch->drops[r] ? 1 : 0];
    op = chainSwitch->ops[r];
    TW_DISPATCH();
}
boundaryLeave:
    m_evalLevel = base;
    m_pc = op->at;
    LeaveBlock();
    goto boundaryWork;
integerStore: {
    // An integer of the steps into a name holding a number, with nothing
    // reading the statement's value: as the store leaves the variable (an
    // assignment clears its place). Nothing is written before the name is
    // known to take it in place; else the target goes on as itself.
    const int64_t value = run.StepsTruth(op);
    if (__builtin_expect(value < kLeastValue, 0))
        goto integerStoreMissed;
    r = static_cast<int32_t>(value);
}
integerStoreHit: {
    // (A variable of its own, so that it stays in a register.)
    CVariable* const stored = run.StoreTargetAt(*op);
    if (__builtin_expect(stored == nullptr || stored->value.GetTag() > CValue::kDouble ||
                             m_textLoan.variable != nullptr,
                         0)) {
        found = stored;
        goto integerStoreRefused;
    }
    stored->value.SetIntOverNumber(r);
    if (op->ends)
        run.ClearPlace(level);
    op += op->arith;
    TW_ON_TO_BOUNDARY();
}
oneStepStore: {
    // A kIntegerStore of one step (see StoredByItself): its integers read
    // and the operator applied here, without the steps' call, then stored
    // as integerStore stores them; a name without an integer or a division
    // by zero goes to the steps, which count the miss.
    if (__builtin_expect(!run.OneStep(entry->conditionSteps.data()[op->i], op, r), 0))
        goto integerStore;
    if (__builtin_expect(op->misses != kConditionMisses, 0))
        op->misses = kConditionMisses;  // a hit, as the steps count one
    goto integerStoreHit;
}
namesStore:
    // oneStepStore's step of one operator on names: the operator's own
    // arithmetic (kStepStoreInt), back with r; a name without an integer
    // or a division by zero goes to the steps, which count the miss.
    if (__builtin_expect(!run.NamesOfStep(entry->conditionSteps.data()[op->i], op, a, b), 0))
        goto integerStore;
    goto* op->integers;
namesStored:
    if (__builtin_expect(op->misses != kConditionMisses, 0))
        op->misses = kConditionMisses;  // a hit, as the steps count one
    goto integerStoreHit;
    TW_INT_ARITHMETIC(stepStoreInt, namesStored, integerStore)
nameCellStore: {
    // A kNameCellStore of `name op= cell;` or `name = name op cell;`: the
    // target's integer and the cell's, the operator between them applied
    // here (a division by zero, a name or cell without an integer, a text
    // lent: the steps, which count the miss).
    const CConditionStep* const steps = entry->conditionSteps.data() + op->i;
    CVariable* const stored = variableAt(*op);
    if (__builtin_expect(stored == nullptr || stored->value.GetTag() != CValue::kInt ||
                             m_textLoan.variable != nullptr,
                         0))
        goto integerStore;
    const CScriptArray* none = nullptr;
    if (__builtin_expect(
            !CScriptArray::IntInWord(Run::ConditionCell(this, op + steps[1].value, variableAt, none), &b), 0))
        goto integerStore;
    a = stored->value.GetInt();
    found = stored;
    // The operator's own arithmetic (kCellInt), back with r (a division by
    // zero: the steps, which raise it).
    goto* op->integers;
}
nameCellStored: {
    found->value.SetIntOverNumber(r);
    if (op->ends)
        run.ClearPlace(level);
    if (__builtin_expect(op->misses != kConditionMisses, 0))
        op->misses = kConditionMisses;  // a hit, as the steps count one
    op += op->arith;
    TW_ON_TO_BOUNDARY();
}
    TW_INT_ARITHMETIC(cellInt, nameCellStored, integerStore)
cellStepStore: {
    // A kNameCellStore or kCellOperandStore of a cell with one operator
    // (see WithCell; for a name, also a lone cell) worked out here without
    // the steps' call, then stored as integerStore or cellOperandStore
    // stores it; anything else goes to the steps, which count the miss.
    misses = op->misses;
    if (__builtin_expect(!run.WithCell(entry->conditionSteps.data() + op->i, op, r), 0)) {
        if (op->kind == CTranslatedOp::kCellOperandStore)
            goto cellIntegerStore;
        goto integerStore;
    }
    if (op->kind == CTranslatedOp::kCellOperandStore)
        goto cellOperandStoreHit;
    if (__builtin_expect(misses != kConditionMisses, 0))
        op->misses = kConditionMisses;  // a hit, as the steps count one
    goto integerStoreHit;
}
integerValue: {
    // A value of the steps into its slot, as its last operation leaves it,
    // then on at the operation behind its own.
    const int64_t value = run.StepsTruth(op);
    if (__builtin_expect(value < kLeastValue, 0)) {
        if (__builtin_expect(op->kind != CTranslatedOp::kIntegerValue, 0)) {
            NumbersInstead(entry, op, CTranslatedOp::kNumberValue);
            op->handler = kHandlers[op->kind];  // stood aside for good
        }
        TW_NEXT();
    }
    stack[level]->SetInt(static_cast<int32_t>(value));
    stack[level]->SetOrigin(nullptr);
    op += op->arith + 1;
    TW_DISPATCH();
}
cellOperandStore: {
    // The one step of a lone cell or of names (a lone constant or name,
    // `i % 100`), read here without the steps' call (a name or cell
    // without an integer, a division by zero: the steps, which count the
    // miss), into the cell as cellIntegerStore writes it.
    misses = op->misses;
    const CConditionStep& lone = entry->conditionSteps.data()[op->i];
    if (lone.kind == CConditionStep::kCell) {
        const CScriptArray* none = nullptr;
        if (__builtin_expect(
                !CScriptArray::IntInWord(Run::ConditionCell(this, op + lone.value, variableAt, none), &r), 0))
            goto cellIntegerStore;
    } else if (__builtin_expect(!run.OneStep(lone, op, r), 0)) {
        goto cellIntegerStore;
    }
}
cellOperandStoreHit:
    if (__builtin_expect(misses != kConditionMisses, 0))
        op->misses = kConditionMisses;  // a hit, as the steps count one
    if (__builtin_expect(!run.IntoCell(op, r), 0))
        goto cellIntegerStoreRefused;
    op += op->arith + 1;
    TW_ON_TO_BOUNDARY();
cellNamesStore:
    // The same for cellOperandStore's step of one operator on names
    // (kStepCellInt), then into the cell as cellOperandStore writes it.
    misses = op->misses;
    if (__builtin_expect(!run.NamesOfStep(entry->conditionSteps.data()[op->i], op, a, b), 0))
        goto cellIntegerStore;
    goto* op->integers;
    TW_INT_ARITHMETIC(stepCellInt, cellOperandStoreHit, cellIntegerStore)
cellIntegerStore: {
    // An integer of the steps into the cell behind (see IntoCell).
    // (The steps' hits reset their misses: a cell that keeps refusing
    // counts from what they were before.)
    misses = op->misses;
    const int64_t value = run.StepsTruth(op);
    if (__builtin_expect(value < kLeastValue, 0)) {
        if (__builtin_expect(op->kind == CTranslatedOp::kPush, 0))
            op->handler = kHandlers[op->kind];  // stood aside for good
        TW_NEXT();
    }
    if (__builtin_expect(!run.IntoCell(op, static_cast<int32_t>(value)), 0))
        goto cellIntegerStoreRefused;
    op += op->arith + 1;
    TW_ON_TO_BOUNDARY();
}
cellCompoundStore: {
    // The steps' integer through the store's operator into the cell behind
    // (see CompoundIntoCell); where it does not hold, a miss, as for
    // cellIntegerStore. (A compound store leaves its level's place as it is.)
    misses = op->misses;
    const int64_t value = run.StepsTruth(op);
    if (__builtin_expect(value < kLeastValue, 0)) {
        if (__builtin_expect(op->kind == CTranslatedOp::kPush, 0))
            op->handler = kHandlers[op->kind];  // stood aside for good
        TW_NEXT();
    }
    if (__builtin_expect(!run.CompoundIntoCell(op, static_cast<int32_t>(value)), 0))
        goto cellIntegerStoreRefused;
    op += op->arith + 1;
    TW_ON_TO_BOUNDARY();
}
memberIntegerStore: {
    // An integer of the steps into the member behind (see IntoMember);
    // where it does not take it in place, the statement goes on as its own
    // operations.
    misses = op->misses;
    const int64_t value = run.StepsTruth(op);
    if (__builtin_expect(value < kLeastValue, 0)) {
        if (__builtin_expect(op->kind != CTranslatedOp::kMemberIntegerStore, 0))
            op->handler = kHandlers[op->kind];  // stood aside for good
        TW_NEXT();
    }
    if (__builtin_expect(!run.IntoMember(op, static_cast<int32_t>(value), level), 0))
        goto cellIntegerStoreRefused;
    op += op->arith + 1;
    TW_DISPATCH();
}
cellIntegerStoreRefused: TW_COLD_PATH;
    // A cell (or member) the steps' integer cannot go into: a miss, as a name of
    // another kind is; the statement goes on as its own operations.
    op->misses = static_cast<uint16_t>(misses - 1);
    if (op->misses == 0) {
        const_cast<CTranslatedOp*>(op)->kind = CTranslatedOp::kPush;  // a chain's own operation
        op->handler = kHandlers[CTranslatedOp::kPush];
    }
    TW_NEXT();
integerStoreRefused: TW_COLD_PATH;
    // Steps whose value the name does not take in place (it holds no
    // number, a text is lent): a miss, as a name of another kind is. A
    // target remembered under this epoch as a block's variable, dropped
    // since, that StoreTargetAt could not take back is made again by its
    // store at every run: the steps stand aside at once (their hit set the
    // count of misses back, so counting would never end it). Remembered
    // under an older epoch, it is a miss: the target remembers it anew
    // (see RememberDroppedTarget), and the next run may take it back.
    if ((found == nullptr && (op->stamp ^ m_bindEpoch) == CTranslatedOp::kDroppableStamp) || --op->misses == 0)
        const_cast<CTranslatedOp*>(op)->kind = CTranslatedOp::kTarget;  // a chain's own operation
integerStoreMissed: TW_COLD_PATH;
    // The target and the operations behind it go on as they are (the steps
    // wrote nothing); steps that missed too often in a row stood aside for good.
    if (__builtin_expect(op->kind == CTranslatedOp::kTarget, 0)) {
        NumbersInstead(entry, op, CTranslatedOp::kNumberStore);
        op->handler = kHandlers[op->kind];
    }
    goto target;
numberCondition: {
    // As kIntegerCondition, on numbers of both kinds.
    CNumberSlot truth;
    if (NumberValue<true>(entry, op, variableAt, &m_bindEpoch, &truth) == kNumberMissed) {
        if (__builtin_expect(op->kind != CTranslatedOp::kNumberCondition, 0))
            op->handler = kHandlers[op->kind];  // stood aside for good
        TW_NEXT();
    }
    r = truth.i;
    op += op->arith + 1;
    goto branchOn;
}
numberValue: {
    // As kIntegerValue, the value an integer or a double.
    CNumberSlot value;
    const uint32_t kind = NumberValue<false>(entry, op, variableAt, &m_bindEpoch, &value);
    if (__builtin_expect(kind == kNumberMissed, 0)) {
        if (__builtin_expect(op->kind != CTranslatedOp::kNumberValue, 0))
            op->handler = kHandlers[op->kind];  // stood aside for good
        TW_NEXT();
    }
    if (kind == CValue::kInt)
        stack[level]->SetInt(value.i);
    else
        stack[level]->SetDouble(value.d);
    stack[level]->SetOrigin(nullptr);
    op += op->arith + 1;
    TW_DISPATCH();
}
numberStore: {
    // As kIntegerStore, the value an integer or a double.
    CNumberSlot value;
    const uint32_t kind = NumberValue<false>(entry, op, variableAt, &m_bindEpoch, &value);
    if (__builtin_expect(kind == kNumberMissed, 0))
        goto integerStoreMissed;
    found = run.StoreTargetAt(*op);
    if (__builtin_expect(found == nullptr || found->value.GetTag() > CValue::kDouble || m_textLoan.variable != nullptr,
                         0))
        goto integerStoreRefused;
    if (kind == CValue::kInt)
        found->value.SetIntOverNumber(value.i);
    else
        found->value.SetDoubleOverNumber(value.d);
    if (op->ends)
        m_places[level]->holder.Clear();
    op += op->arith;
    TW_ON_TO_BOUNDARY();
}
boundaryEnter:
    m_evalLevel = base;
    if (const CTranslatedOp* const next = run.EnterBetweenBoundaries(*op)) {
        op = next;
        TW_DISPATCH();
    }
    // (Read afresh there: a count kept in a register from here would make
    // every boundary's countdown a load and a store.)
    __asm__ volatile("" ::: "memory");
    goto boundaryWork;
boundaryToLeave:
    m_evalLevel = base;
    if (const CTranslatedOp* const next = run.LeaveBetweenBoundaries(*op)) {
        op = next;
        TW_DISPATCH();
    }
    __asm__ volatile("" ::: "memory");  // (as in boundaryEnter)
    goto boundaryWork;
boundary:
    // The end of a statement, as the statement loop ends it: the work
    // between statements (the countdown alone while its word is above 0,
    // which it is not whenever more is due: counted down first, one
    // read-modify-write and a sign test, and given back on the slow way),
    // then the next statement in the chain, or the operation that ends the
    // chain for the statement loop to go on with it.
    m_evalLevel = base;
boundaryWork:
    if (__builtin_expect(--m_tickCountdown < 0, 0)) {
        m_pc = op->pc;
        AfterStatementInChain();
    }
    m_discardLevel = m_chainDiscards[op->code];
    op = op->next;
    TW_DISPATCH();
#undef TW_NEXT
#undef TW_ON_TO_BOUNDARY
#undef TW_DISPATCH
#undef TW_INT_TABLE
#undef TW_INT_ARITHMETIC
#undef TW_TEST_AGAINST
#undef TW_STEP_NAMED_INTEGER
#undef TW_DOUBLE_ARITHMETIC
#undef TW_DOUBLE_COMPARISONS
finished:
    m_pc = entry->end;
    m_evalLevel = base;
    return stack[base + 1];
cellConstantInto:
    // The integer constant reduced into a cell's integer (in a), as
    // kIntReduce does it from the cell's slot (which is not written).
    op += op->code;
    level = base + op->level;
    left = stack[level - 1];
    reduceFallback = &&fusedSlow;
    b = op->i;
    goto* op->integers;
chainPast:
    // A "!", "-" or "~" on an integer in hand, then on as behind a ")"; the
    // branch that tests the value (an integer in r, else from its slot); an
    // argument, the number into its cell as the argument's Assign leaves it
    // (a number holds nothing; the cell's owner is this interpreter's, as
    // the slot's is); or a Return's value, given back as returnEnd gives it
    // (such a Return has its target: see returnBegin).
    level = base + op->level;
    if (op->kind == CTranslatedOp::kBranch) {
        if (rightTag == CValue::kInt) {
            r = b;
            goto branchOn;
        }
        stack[level + 1]->SetDouble(number);
        stack[level + 1]->SetOrigin(nullptr);
        goto branch;
    }
    if (op->kind == CTranslatedOp::kArgument || op->kind == CTranslatedOp::kNestedArgument) {
        CValue& cell =
            m_argCells[(m_callDepth - (op->kind == CTranslatedOp::kNestedArgument ? 1 : 0)) * kFrameSize + op->code];
        if (rightTag == CValue::kInt)
            cell.SetInt(b);
        else
            cell.SetDouble(number);
        ++op;
        level = base + op->level;
        goto* op->handler;
    }
    if (op->kind == CTranslatedOp::kReturned) {
        m_evalLevel = base;
        m_pc = op->pc;
        if (rightTag == CValue::kInt)
            m_returnTarget->SetInt(b);
        else
            m_returnTarget->SetDouble(number);
        return stack[base + 1];
    }
    if (rightTag != CValue::kInt) {
        // A double: into its slot, then the unary operator as it comes.
        stack[level]->SetDouble(number);
        stack[level]->SetOrigin(nullptr);
        goto* kHandlers[op->kind];
    }
    if (op->kind == CTranslatedOp::kNot)
        b = b == 0;
    else if (op->kind == CTranslatedOp::kNegate)
        b = static_cast<int32_t>(0u - static_cast<uint32_t>(b));
    else
        b = ~b;
    goto chainTakes;
memberPath:
    // A member of a member (a.b.c): the plain members between gone through
    // in script objects; anything else the generic way, from the operand's
    // start.
    {
        CIBaseClassImpl* object = op->code != 0 ? m_thisObject : ObjectHeldBy(variableAt(*op));
        found = IsScriptObject(object)
                    ? MemberThroughMembers(static_cast<CIBaseObjectVar*>(object), NextInstr(op->pc), op->at)
                    : nullptr;
    }
    goto memberFound;
memberReduce:
    // A member with the reduction below it: two integers or two numbers
    // without the member's slot; anything else as the two steps apart.
    {
        CIBaseClassImpl* object = op->ends ? m_thisObject : ObjectHeldBy(variableAt(*op));
        found = IsScriptObject(object) ? FindMemberAt(static_cast<CIBaseObjectVar*>(object), op->instr) : nullptr;
    }
    reduceFallback = &&fusedSlow;
    if (found != nullptr) {
        left = stack[level - 1];
        const uint32_t tags = left->GetTag() << 4 | found->value.GetTag();
        if (tags == (CValue::kInt << 4 | CValue::kInt)) {
            a = left->GetInt();
            b = found->value.GetInt();
            goto* op->integers;
        }
        if ((tags & kBothNumbers) == 0) {
            leftNumber = AsDouble(*left);
            number = AsDouble(found->value);
            goto reduceNumbers;
        }
    }
    goto fusedSlow;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#undef TW_THREADED_LOOP
#undef TW_COLD_PATH
