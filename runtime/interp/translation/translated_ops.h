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
#pragma once

#include "runtime/interp/interpretor.h"
#include "runtime/interp/translation/interp_number_step.h"
#include "runtime/interp/translation/switch_labels.h"
#include "runtime/interp/translation/text_constants.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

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
        // On a name whose arguments only read (arith: kArgumentsRead, and
        // none is a cell of the name), a text the name holds takes the
        // String object's member as kTextMemberBegin's origin does, and its
        // kCallEnd (at: the member call) runs it on the name's text.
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
        // name or This, code 1: of This), or assigned as the expression's
        // first operand (`o.m[i] = v`; the begin's ends): the begin checks
        // that the object is a script object (anything else runs the whole
        // operand the general way, then on i operations, behind the end;
        // assigned, the whole expression); the indices' operations and
        // kIndex follow, then the end (at: the instruction behind "]", i:
        // how many indices; ends: the cell is not read, as kIndexName's)
        // finds the member through its instruction's cache and reads the
        // cell as an indexed name's, or leaves its place.
        kMemberCellBegin, kMemberCell,
        // A member call on a text that a member of an object holds
        // (`This.text.CharAt(i)`, `o.a.name.IndexOf(t)`; pc: the name or
        // This, code 1: of This; at: the last member) with nothing behind
        // its ")": the begin finds the member in a script object, checks
        // that it holds a text in a counted block (or none) and that the
        // String object's member is known from the call's cache, and holds
        // the text in its slot, as the general way keeps it while the
        // arguments run; anything else runs the whole operand the general
        // way, then on i operations, behind the end. Where the arguments
        // only read (arith: kArgumentsRead, or kArgumentsReadThis), nothing can change the member while they run:
        // the slot keeps the member as its origin instead, and the text is
        // read where it is. The arguments as kGlobalMemberBegin's; the end
        // (code: how many; at: the member call) runs the String member on
        // the text held or the origin's. A member holding a script object
        // whose member is a function takes the call as a method call
        // (`This.target.Post(m)`, `o.a.b.M()`): the object and the method
        // kept as kMethodBegin keeps them, or, where the arguments may
        // call (ends), as kNestedMethodBegin keeps them with the frame
        // (the object held as a running call's This); the end calls the
        // method when its begin kept an object.
        kTextMemberBegin, kTextMemberEnd,
        // A method call as kMethodBegin, whose arguments may call functions
        // or read members (kNestedArgument): they run one frame deeper, as
        // a nested call's do, the callee and the object kept with that
        // frame (see CTranslationState::calleesAhead and thisesAhead), the
        // object held as a running call's This while they run, so that
        // nothing they do deletes or collects it; the end (code: how many
        // arguments) calls the method on it. On a name (arith:
        // kMayHoldText), a text the name holds in a counted block (or none)
        // is held in the slot while the arguments run, as kTextMemberBegin
        // holds a member's, no object kept with the frame, and the end (at:
        // the member call) runs the String member on it.
        kNestedMethodBegin, kNestedMethodEnd,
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
    // kAddedText when "+" follows it otherwise; kText: the constant's block
    // (held in the expression's texts), which the values that load it share.
    // kTextMemberBegin (arith): its arguments only read, without or with
    // members of This.
    static constexpr uint8_t kArgumentsRead = 1;
    static constexpr uint8_t kArgumentsReadThis = 2;
    // kNestedMethodBegin (arith): on a name, whose text may take the call.
    static constexpr uint8_t kMayHoldText = 3;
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
    // The blocks of its text constants (kText and the kinds made of it),
    // held while its operations may load them.
    CSharedTexts texts;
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

inline bool IsMemberCode(uint16_t code) {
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

// What takes a kIndexedCell's value (its arith): its slot, or at once the
// reduction of an integer constant into it (`a[i] + 1`), the reduction or
// the store behind it, or the branch that tests it, right behind it or
// behind ")"s and prefix operators (see TestCellsInBranch). (Those after
// kCellConstantInto take a double as well.)
enum CellTaker : uint8_t { kCellRead, kCellConstantInto, kCellReduced, kCellStored, kCellTested, kCellTestedThrough };

// The name of the operand at pc (a name instruction).
inline uint32_t NameRefAt(const uint8_t* pc) {
    return ReadU32(pc + kFieldNameRef);
}
