#pragma once
// The interpreter's internals belong to the runtime: the modules above it reach
// the interpreter only through runtime/classes/script_class.h. Their builds
// define TW_MODULE_ABOVE_RUNTIME (cmake/TwModules.cmake), so that including
// this header from one of them fails to compile.
#ifdef TW_MODULE_ABOVE_RUNTIME
#error "runtime/interp/interpretor.h is the runtime's own; use runtime/classes/script_class.h"
#endif
// CInterpretor: the state of one running script program and the engine that
// runs it.
//
// The interpreter is itself the script object of class 0 and keeps the global
// variables in its own variable table (CIBaseObjectVar). It holds the compiled
// program and the code pointer, the value stack of the expression evaluator,
// the call frames with their argument cells, the block stack, the per-class
// instance lists, the script arrays, the global script objects and the
// services the script classes share.
//
// The implementation is split by job, in the rooms of runtime/interp/
// (docs/architecture.md draws them and the order of their includes):
//   run/interpretor.cpp            life cycle: construction, Load, PrepareRun, ReleaseAll
//   run/interp_run.cpp             CompileAndRun, Run, RunLoop, errors
//   eval/interp_eval.cpp           expression evaluator and the operand handlers
//   eval/interp_operators.cpp      binary operators, assignment, ++/--, conditional
//   eval/interp_statements.cpp     statement table and the two operation tables
//   eval/interp_control_flow.cpp   blocks, For/While/If/Else/Switch/Case/Break/Continue/Return
//   eval/interp_members.cpp        member access, inline cache, argument readers
//   eval/interp_functions.cpp      script functions, script-defined objects
//   objects/interp_objects.cpp     New, Delete, class records and bindings
//   objects/script_object_var.cpp  script objects' and scopes' variables
//   events/interp_events.cpp, events/interp_tick.cpp  event queue and tick-period work
//   translation/translated_ops.h   the translated form: operations of an
//                                  expression or a chain of statements
//   translation/expression_translator.cpp, translation_passes.cpp  making
//                                  an expression's operations
//   translation/interp_statement_*.cpp, chain_ops.cpp, chain_quickening.cpp,
//   condition_steps.cpp            statements and chains of them translated
//   translation/translated_loop.cpp  the operation loop (RunTranslated): its
//                                  handlers listed in translated_loop.h,
//                                  their bodies in loop_*.h by family, their
//                                  helpers in translated_run.h,
//                                  condition_truth.h and translated_arithmetic.h
//   translation/translation_state.h  the translation's own state and functions
//
// The block stack's two operations are EnterBlock and LeaveBlock (used by the
// control-flow handlers and by function calls alike).
//
// Limits, each refused with runtime error 15 rather than running past a
// fixed array or the native stack: the value stack (100 levels: expression
// nesting and script recursion together), the call frames (16: argument
// lists nested in argument lists) and a block stack that cannot grow.
//
// What a native script class may rely on and use is runtime/classes/script_class.h;
// this header is the interpreter's own.
#include "runtime/base/ci_error.h"
#include "runtime/base/runtime_errors.h"
#include "runtime/interp/boundary_field.h"
#include "runtime/classes/class_registry.h"
#include "runtime/classes/script_class.h"
#include "runtime/compiler/code_format.h"
#include "runtime/interp/events/event_queue.h"
#include "runtime/interp/events/message_filters.h"
#include "runtime/interp/objects/object_shape.h"
#include "runtime/interp/events/period_clock.h"
#include "runtime/base/pointer_array.h"
#include "runtime/base/pool_list.h"
#include "runtime/base/ref_string_array.h"
#include "runtime/interp/values/script_object.h"
#include "runtime/interp/values/script_value.h"
#include "runtime/interp/events/ticker_lists.h"
#include "runtime/interp/events/deferred_updates.h"
#include "runtime/interp/objects/variable_table.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CInterpretor;
class CCallScope;
class CScriptArray;
class CRunner;
class CProgramContainer;
class CBankSet;
class CSymbolTable;
class CScriptCompiler;
class CEventRecord;
class CIBaseMessages;
class CITextSubject;


// Class id of objects defined by scripts (and of the local-variable objects of
// script function calls): the instance-list slot after the 73 script classes.
constexpr uint32_t kScriptObjectClassId = 74;

struct CTranslatedStatements;
struct CTranslatedStatement;
struct CTranslatedExpression;
struct CTranslationState;
class CTranslation;
struct CTranslatedRun;
struct CSwitchLabels;

// A script function of the running program: what a function reference (CValue
// tag 4) points at. One per function block record, made at PrepareRun.
struct CFunctionRecord {
    // Parameters listed (a function with more reads them from its code at
    // every call, and keeps no shared epoch): every function's, since a
    // declaration of more than fifteen is refused.
    static constexpr int kListedParameters = 16;
    // Locals of a call remembered by slot (see CCallScope::m_localAt). A
    // local past the last slot leaves its call's shared epoch (every name
    // of the call is then looked up again once in each call): the slots are
    // enough for the locals of all but the longest functions.
    static constexpr int kLocalSlots = 32;
    uint32_t blockIndex;
    const CBlockRecord* block;
    // The names of the parameters, read from the code at the first call:
    // parameterState 0 not read yet, 1 listed here, 2 more than listed (read
    // from the code at every call).
    int32_t parameterState = 0;
    int32_t parameterCount = 0;
    uint32_t parameterNames[kListedParameters] = {};
    // The names of its calls' locals by slot, in the order its calls first
    // made them (see CCallScope::m_localAt): a slot names the same local in
    // every call, so that what its calls share remembers a local by slot.
    uint32_t localNames[kLocalSlots] = {};
    int32_t localCount = 0;
    // The slot of a local's name; -1 for a name that is none of its locals'.
    int LocalSlotOf(uint32_t nameRef) const {
        for (int32_t i = 0; i < localCount; ++i) {
            if (localNames[i] == nameRef)
                return i;
        }
        return -1;
    }
    // The members of the last object it made as a constructor (New F()),
    // -1 before the first: the next is made with room for as many.
    int32_t objectMembers = -1;
    // The shape of the objects it makes as a constructor (null before the
    // first; owned by the interpreter).
    CObjectShape* objectShape = nullptr;
    // What CInterpretor::ThisLacksLocals last learnt of an object shape:
    // none of the first localsShapeChecked locals is among the first
    // localsAbsentUpTo names of localsShape (an object whose members all
    // lie in that many slots or fewer lacks them).
    const CObjectShape* localsShape = nullptr;
    uint32_t localsAbsentUpTo = 0;
    int32_t localsShapeChecked = 0;
    // The epoch its calls share (0: none yet) and their This.
    uint64_t sharedEpoch = 0;
    const CIBaseClassImpl* sharedThis = nullptr;
    // Whether something remembered under sharedEpoch depends on This (a
    // variable found past the call's own scope: in This, or in the program
    // where This lacks the name). While nothing does, calls with another
    // object as This take the epoch up too: what it remembers of their
    // scope (parameters and locals by position) is the same for any This.
    bool sharedSeesThis = false;
    // The latest of its shared epochs that calls with another This took
    // up: such an epoch never remembers anything that depends on This (a
    // call under it leaves it before it would, see StampPastScope).
    uint64_t roamedUpTo = 0;
    // The generation at which sharedEpoch last passed its checks: while no
    // stamp has changed since, it passes them again.
    uint64_t sharedCheckedAt = 0;
    // Its body's first statement as made in bodyTable, the translated
    // statements of the code at bodyCode (null: the body begins with ";");
    // the table is held, so that no later one takes its place unseen.
    mutable std::shared_ptr<const CTranslatedStatements> bodyTable;
    mutable const uint8_t* bodyCode = nullptr;
    mutable CTranslatedStatement* bodyStatement = nullptr;
    // The code pointer at the body's first statement, in the code at bodyCode.
    mutable const uint8_t* bodyStart = nullptr;
    // Its chain, once made (null: none yet, or none at all), with the
    // levels it starts below and whether it drops its first value.
    mutable const CTranslatedExpression* bodyChain = nullptr;
    mutable int32_t bodyChainBelow = 0;
    mutable bool bodyChainDrops = false;
    // Where in the interpreter's scope pool the last scope that kept its
    // parameters was given back (a hint, checked before use: the scope
    // there may have been taken or moved since).
    mutable uint32_t pooledAt = 0;
};





// CIBaseObjectVar: a script object with its own script variables (the
// interpreter, script-defined objects, the local variables of a call).
class CIScriptObject;

class CIBaseObjectVar : public CIBaseClassImpl {
protected:
    // Declared first, so that they fill the two bytes the base class
    // leaves at its end (a script object is allocated for each New); the
    // object's two flags are bits of the base's (m_keepsLocals and
    // m_variablesInRoom).
    // A CIScriptObject's slots (at most CIScriptObject::kRoomMembers) and
    // those in use; no slot is taken once the two are equal.
    uint8_t m_slotRoom = 0;
    uint8_t m_slotsUsed = 0;

public:
    CIBaseObjectVar(CInterpretor* interpretor, uint32_t classId, bool link);
    ~CIBaseObjectVar() override;

    // Releases and deletes every variable, unlinks and deletes the object.
    void Destroy(int32_t releaseAll) override;
    // Drops references to the dying object from every variable.
    int32_t OnObjectDeleted(CIBaseClassImpl* object) override;

    // A new variable of that name at that block level (runtime error 15 when
    // the table cannot grow).
    CVariable* AddVariable(uint32_t nameRef, int32_t level);
    // AddVariable where it would take back this dropped variable of the
    // table, held vacant under that name (see
    // CInterpretor::DroppedVariableComesBack), without looking for it.
    CVariable* TakeBackDropped(CVariable* variable, uint32_t nameRef, int32_t level);
    // The newest variable of that name (a script object's members in its
    // slots too), null when none.
    CVariable* FindVariable(uint32_t nameRef) const;
    // FindVariable with the member's position (a table node's, or a slot
    // marked with kSlotPosition; untouched when none).
    CVariable* FindVariable(uint32_t nameRef, uint32_t* position) const;
    // The variable at a position FindVariable gave when it holds that name
    // (see CVariableTable::ItemWithKeyAt); null for any other.
    CVariable* VariableWithKeyAt(uint32_t position, uint32_t nameRef) const;
    // Variables in use: the table's and the slots'.
    int32_t VariableCount() const;
    // Each variable in use (the table's, then the slots'), passed to visit.
    template <typename Visit>
    void ForEachVariable(Visit&& visit) const;
    // This script object when all its members lie in its slots (its table
    // holds none); null for any other.
    const CIScriptObject* SlotsOnly() const;
    // Positions at and above this mark a script object's slots.
    static constexpr uint32_t kSlotPosition = CVariable::kNoNode;
    // Removes and destroys every variable created at or above the level.
    void DropVariablesFromLevel(int32_t level) {
        if (m_variables.GetCount() != 0 && m_variables.m_maxLevel >= level)
            DropVariablesFrom(level);
    }
    void ReleaseVariables();

    CVariableTable m_variables;
    // Changes with every change of the table that can change what a lookup
    // finds, to a value no table had before (the interpreter's cache of name
    // lookups relies on it): each change but a new name in the program's
    // own variables (see AddVariable).
    uint64_t m_stamp = 0;
    // Whether no name is in the table twice, so that a node holding a name
    // holds the variable a lookup of it finds. Known per stamp: only a
    // change of the stamp can bring a name in twice (the one change it
    // skips brings in a name the table does not hold).
    bool HoldsEachNameOnce() { return HoldsEachNameOnceKnown() || CheckEachNameOnce(); }
    // Known without a search: checked at this stamp, or a table without
    // nodes (a script object's slots hold each name once).
    bool HoldsEachNameOnceKnown() const { return !m_variables.HasNodes() || m_variables.OwnerWord() == m_stamp; }

    // A variable taken out of the table, deleted.
    void LetGoOfVariable(CVariable* variable);

protected:
    void FreeVariables();
    // FreeVariables where there is anything to free: a destroyed object's
    // destructors come after Destroy freed its variables.
    void FreeVariablesLeft() {
        if (m_variables.HasNodes() || m_slotsUsed != 0)
            FreeVariables();
    }

private:
    // Vacant nodes (see CVariableTable) kept beside as many variables in use.
    static constexpr int32_t kVacantLimit = 32;
    // Larger tables are not searched for a name held twice.
    static constexpr int32_t kCheckedNameLimit = 64;
    // The variables the table of a script object's members past its slots
    // has room for at first.
    static constexpr uint32_t kFirstMembersPastSlots = 3;
    bool CheckEachNameOnce();
    __attribute__((noinline)) CVariable* AddVariableSlowly(uint32_t nameRef, int32_t level);
    // Whether a local of the name made now in the running call's scope,
    // under its shared epoch, hides a global alone and keeps the epoch at
    // the slot its function knows for it (teaching the function the slot
    // where it has none yet).
    bool HidesGlobalAtKnownSlot(uint32_t nameRef);
    // The table keeps with its nodes (CVariableTable::OwnerWord) the stamp
    // at which it was last found to hold each name once, or, with
    // kNameTwice added (stamps stay below it), the stamp at which it held a
    // name twice; all ones before the first check.
    static constexpr uint64_t kNameTwice = uint64_t{1} << 63;
    // The table's names known to be held each once from now (at this stamp).
    void NamesHeldOnce() { m_variables.SetOwnerWord(m_stamp); }
    void VariablesChanged();
    // The stamps of a name added that hides nothing (see AddVariable).
    void NoteAdded(bool global);
    // A dropped variable back in use, made as the count made says.
    void BackInUse(CVariable* variable, uint64_t made, bool global);
    void DropVariablesFrom(int32_t level);
    // DropVariablesFrom past its common case, with the position of the
    // sole variable it took off the list (0 when it took none).
    __attribute__((noinline)) void DropVariablesSlowly(int32_t level, uint32_t sole);
    // A block end's number variable that is a call's local at its slot,
    // dropped by its slot alone; false, nothing changed, for any other.
    bool DropsLocalAtItsSlot(CVariable* variable);
    // A listed variable of a block's end dropped so when it was dropped
    // before (churned, remembered only with the droppable mark), whatever
    // it holds; false, nothing changed, for any other.
    bool DropsChurnedLocalAtItsSlot(uint32_t position, CVariable* variable);
    // DropVariablesFrom for any block end but one variable's.
    void DropListedOrAll(int32_t level);
    void DropVariableAt(uint32_t position, CVariable* variable);

};

// A script object built by a constructor: one allocation holds the object
// and slots for as many members as the constructor's last object had. The
// members it makes in the order of its constructor's shape (see
// CObjectShape) live in the slots, found through the shape, which all
// objects of the constructor share; a member made out of that order, or
// past the room, goes to the object's table of names, and so does every
// later one (the table then holds the newest members, looked up first).
// An object whose members all found slots has no table at all.
class CIScriptObject final : public CIBaseObjectVar {
public:
    // Members up to which the room is laid out (larger objects have theirs
    // as any table).
    static constexpr uint32_t kRoomMembers = 64;
    // The object with slots for that many members (at least one) laid out
    // by shape (none: every member goes to the table), in a slab of the
    // shape's (see CObjectSlab), or of `shapeless` without a shape; null
    // when memory fails.
    static CIScriptObject* Make(CInterpretor* interpretor, uint32_t classId, uint32_t members,
                                CObjectShape* shape, CObjectSlabList* shapeless);
    // The slots go before the room does.
    ~CIScriptObject() override {
        FreeVariablesLeft();
        m_variablesInRoom = false;
    }
    // Made with Make, in a block of its slab: given back there.
    static void operator delete(void* block) { CObjectSlab::GiveBack(block); }

    // A fresh variable (integer 0) in the next slot for a member of that
    // name, which the object does not hold; null when the name goes to the
    // table: the slots are full, or the name is not the shape's next (from
    // then on every member goes to the table).
    CVariable* TakeSlot(uint32_t nameRef);
    // TakeSlot for the shape's next name alone (an object whose slots hold
    // a prefix of the shape holds that name nowhere in them); null for any
    // other name, the object unchanged.
    CVariable* TakeNextShapeSlot(uint32_t nameRef);
    // The member in the slot when that slot holds that name; null for any
    // other slot.
    CVariable* SlotWithKeyAt(uint32_t slot, uint32_t nameRef) const {
        return slot < m_slotsUsed && Shape()->NameAt(slot) == nameRef ? SlotAt(slot) : nullptr;
    }
    // The member of that name in a slot, with the slot; null when none.
    CVariable* FindSlot(uint32_t nameRef, uint32_t* slot) const {
        if (m_slotsUsed == 0)
            return nullptr;
        const int32_t at = Shape()->SlotOf(nameRef);
        if (at < 0 || static_cast<uint32_t>(at) >= m_slotsUsed)
            return nullptr;
        *slot = static_cast<uint32_t>(at);
        return SlotAt(static_cast<uint32_t>(at));
    }
    bool InSlot(const CVariable* variable) const {
        const CVariableHead* head = variable;
        return head >= Slots() && head < Slots() + m_slotsUsed;
    }
    uint32_t SlotsUsed() const { return m_slotsUsed; }
    // The shape its slots are laid out by (null: it has none), which its
    // slab keeps for all its objects.
    CObjectShape* Shape() const { return CObjectSlab::Of(this)->Shape(); }
    // The slots, each a variable's head alone (see CVariableHead::inSlot),
    // right behind the object.
    CVariableHead* Slots() const {
        return reinterpret_cast<CVariableHead*>(reinterpret_cast<uintptr_t>(this + 1));
    }
    // A slot as the variable the interpreter takes it for: only its head
    // is there.
    CVariable* SlotAt(uint32_t slot) const { return static_cast<CVariable*>(Slots() + slot); }
    uint32_t SlotName(uint32_t slot) const { return Shape()->NameAt(slot); }
    // Ends the slots' variables, newest first (each leaves the slots before
    // its value is released, so that nothing it releases finds it).
    void FreeSlots() {
        while (m_slotsUsed != 0) {
            CVariableHead* variable = Slots() + --m_slotsUsed;
            variable->~CVariableHead();
        }
        m_slotRoom = 0;
    }

private:
    CIScriptObject(CInterpretor* interpretor, uint32_t classId, uint32_t members,
                   CObjectShape* shape);
    // (The slot counts, m_slotRoom and m_slotsUsed, are the base's; the
    // shape is its slab's.)
};
static_assert(sizeof(CIScriptObject) % alignof(CVariableHead) == 0, "the slots follow the object aligned");
static_assert(CIScriptObject::kRoomMembers <= CObjectShape::kMostNames, "a shape names every slot");
static_assert(CIScriptObject::kRoomMembers <= UINT8_MAX, "a byte counts the slots");

inline const CIScriptObject* CIBaseObjectVar::SlotsOnly() const {
    return m_variablesInRoom && m_variables.GetCount() == 0 ? static_cast<const CIScriptObject*>(this) : nullptr;
}

inline CVariable* CIBaseObjectVar::FindVariable(uint32_t nameRef) const {
    CVariable* variable = m_variables.Find(nameRef);
    if (variable == nullptr && m_variablesInRoom) {
        uint32_t slot;
        variable = static_cast<const CIScriptObject*>(this)->FindSlot(nameRef, &slot);
    }
    return variable;
}

inline CVariable* CIBaseObjectVar::FindVariable(uint32_t nameRef, uint32_t* position) const {
    CVariable* variable = m_variables.Find(nameRef, position);
    if (variable == nullptr && m_variablesInRoom) {
        uint32_t slot;
        variable = static_cast<const CIScriptObject*>(this)->FindSlot(nameRef, &slot);
        if (variable != nullptr)
            *position = kSlotPosition | slot;
    }
    return variable;
}

inline CVariable* CIBaseObjectVar::VariableWithKeyAt(uint32_t position, uint32_t nameRef) const {
    if (position >= kSlotPosition)
        return m_variablesInRoom
                   ? static_cast<const CIScriptObject*>(this)->SlotWithKeyAt(position - kSlotPosition, nameRef)
                   : nullptr;
    return m_variables.ItemWithKeyAt(position, nameRef);
}

inline int32_t CIBaseObjectVar::VariableCount() const {
    return m_variables.GetCount() +
           (m_variablesInRoom ? static_cast<int32_t>(static_cast<const CIScriptObject*>(this)->SlotsUsed()) : 0);
}

template <typename Visit>
void CIBaseObjectVar::ForEachVariable(Visit&& visit) const {
    for (int bucket = 0; bucket < m_variables.GetBucketCount(); ++bucket) {
        uint32_t position = m_variables.GetBucketHead(bucket);
        while (position != 0) {
            const uint32_t key = m_variables.GetKeyAt(position);
            if (CVariable* variable = m_variables.GetNext(position))
                visit(key, variable);
        }
    }
    if (m_variablesInRoom) {
        const CIScriptObject* object = static_cast<const CIScriptObject*>(this);
        for (uint32_t slot = 0; slot < object->SlotsUsed(); ++slot)
            visit(object->SlotName(slot), object->SlotAt(slot));
    }
}

struct CTranslatedExpression;
struct CTranslatedStatements;
struct CTranslatedStatement;

// Whether the code at p is "+" and then only constants and names other than
// nameRef joined by "+" up to the statement's end: nothing that could read
// or change a text lent for `t = t + ...;` (interp_operators.cpp).
bool OnlyAppendsFollow(const uint8_t* p, uint32_t nameRef);

class CInterpretor : public CIBaseObjectVar {
public:
    static constexpr uint32_t kClassSlotCount = 75;  // class ids 0 to 74
    static constexpr int kValueStackSize = 100;
    static constexpr int kFrameCount = 16;
    static constexpr int kFrameSize = 16;
    static constexpr int kMaxArgs = 15;  // 16 or more arguments raise 13
    static constexpr int kTempBufferCount = 256;
    static constexpr int kGlobalObjectCount = 8;
    // Global objects in their slots.
    enum { kGlobalMath, kGlobalString, kGlobalKeyboard, kGlobalProgram, kGlobalSystem, kGlobalDisplay,
           kGlobalDisk, kGlobalEditor };
    // The slot of the global object of a class, or -1 (none).
    static int GlobalSlotOfClass(uint32_t classId);

    explicit CInterpretor(CRunner* runner = nullptr);
    ~CInterpretor() override;

    // ---- life cycle ----
    // 1 on success. Creates the class records and the program container;
    // with fromOwnFile set (or a package path) the package is read.
    int Load(const char* commandLine = nullptr, const char* packagePath = nullptr, int fromOwnFile = 0);
    // The status of the last Load's package read: 0, or why it failed.
    uint32_t GetLoadStatus() const { return m_loadStatus; }
    void Unload();
    void MarkDead() override;  // = Unload
    void Destroy(int32_t releaseAll) override;
    int32_t OnObjectDeleted(CIBaseClassImpl* object) override;
    // Releases everything of the last run, then makes the value stack, the
    // global objects and the global function variables of the program (null:
    // none) ready for a run.
    void PrepareRun(CCompiledProgram* program);
    void ReleaseAll();

    // ---- running ----
    // Compiles the loaded package into program (its start-up text first when
    // withStartText is set and hostContext is null, then every source module),
    // prepares and runs it. 1: ran to its end (or Quit); 0: compile or run
    // error (GetLastError).
    int CompileAndRun(CCompiledProgram* program, int32_t restartArgument = 0, void* hostContext = nullptr,
                      int withStartText = 0);
    // Runs a compiled program (taken over for the run and handed back).
    // entry 0: from the start. 1 or 0 as above.
    int Run(CCompiledProgram* program, uint32_t entry = 0);
    // The operation loop from the code offset entry; returnTarget receives
    // the value of a Return (null: nobody waits).
    void RunLoop(uint32_t entry, CValue* returnTarget);
    // RunLoop for a caller that puts the return state back itself (a call).
    void RunStatements(uint32_t entry, CValue* returnTarget);
    // The error of the last failed run or compile; null when none.
    const CIError* GetLastError() const { return m_lastError.get(); }
    // Handed a restart request (code 1) that needs a recompile: set by Run.
    int32_t m_restartRequested = 0;

    // ---- errors ----
    // Throws CIError with the source position of the running code; never
    // returns. Frees the temporary buffers first while a run is active.
    [[noreturn]] void RaiseError(int32_t code, int32_t detail = CIError::kNoDetail);
    [[noreturn]] void Quit() { RaiseError(kErrorEndOfRun); }

    // ---- evaluation ----
    CValue* EvalExpression();
    // While it lives, the value of the expression statement evaluated at the
    // current level is dropped (see OpCompound); the level before is put
    // back however the statement ends.
    class StatementValueDropped {
    public:
        explicit StatementValueDropped(CInterpretor* in) : m_level(&in->m_discardLevel), m_saved(in->m_discardLevel) {
            in->m_discardLevel = in->m_evalLevel + 1;
        }
        ~StatementValueDropped() { *m_level = m_saved; }
        StatementValueDropped(const StatementValueDropped&) = delete;
        StatementValueDropped& operator=(const StatementValueDropped&) = delete;

    private:
        int32_t* m_level;
        int32_t m_saved;
    };
    // The rest of an expression whose first operand was read at base + 1:
    // its operators and operands, then the reductions down to base.
    CValue* FinishExpression(int32_t base);
    // The expression at m_pc by its translation (expression_translator.cpp),
    // made the first time it runs; null (nothing done) when it has none.
    CValue* RunTranslation();
    // The translation of the expression at start, made the first time it is
    // asked for; and its run with the code pointer at start (null, nothing
    // done, when it cannot run it).
    CTranslatedExpression* TranslationAt(const uint8_t* start);
    CValue* RunTranslated(const CTranslatedExpression* entry);
    // The shared block of the text constant instruction at instr, made the
    // first time (text_constants.h); null for an instruction outside the code.
    char* TextConstantAt(const uint8_t* instr);
    // The translation's making of its forms and its statement runs
    // (translation_state.h), and its executor's lookups, loads and stores
    // (translated_run.h).
    friend class CTranslation;
    friend struct CTranslatedRun;
    friend struct CTranslatedLoop;
    // The expression at m_pc by the translation given, else the general way.
    CValue* EvalByTranslation(const CTranslatedExpression* entry);
    // The operation loop of the fast paths: the statements from m_pc,
    // each by its translated form or else its handler, with the work between
    // statements after each, until the return flag is set.
    void RunTranslatedStatements();
    // The same from a function body's first statement: its chain entered
    // at once when it has one, the loop for the rest.
    void RunBodyStatements(const CFunctionRecord* function);
    void RunBodyInsideVar(const CFunctionRecord* function);  // the same, called by a Var's expression
    // The rest of a function body from m_pc, where its chain stopped.
    void RunRestOfBody();
    // The same inline (interp_chain_entry.h).
    inline bool EnterChain(const CTranslatedExpression* chain, bool drops);
    // Switch with its value by the translation given (none: looked up) and
    // its labels as the translation decoded them (none: each evaluated).
    void ExecSwitchBy(const CTranslatedExpression* value, const CSwitchLabels* labels);
    // The Switch at instr, its block entered and its value evaluated: on at
    // the label that matches, the Default, or behind its block (labels: as
    // for ExecSwitchBy).
    void SwitchOn(const uint8_t* instr, const CValue* evaluated, const CSwitchLabels* labels);
    // The Switch at instr and its labels for the translation (their code
    // pointers as SwitchOn leaves them; no operations yet): kind kNone when
    // they are not all constants of one kind.
    void DecodeSwitchLabels(const uint8_t* instr, CSwitchLabels* labels);
    // The expression statement at m_pc by its translation, its value
    // dropped; false (nothing done) when it has none.
    bool RunTranslatedStatement() {
        if (!m_fastPaths || m_varDeclared != nullptr)
            return false;
        StatementValueDropped dropped(this);
        return RunTranslation() != nullptr;
    }
    // The translated forms made so far dropped (they are keyed by the code
    // they were made from).
    void ForgetTranslations();
    // The slot of the current evaluation level: where operands, handlers and
    // constant functions leave their value.
    CValue* Result() { return m_valueStack[m_evalLevel]; }

    // ---- native handler convention ----
    int32_t GetArgCount() const { return m_argCounts[m_callDepth]; }
    // The cells of the current frame (GetArgCount of them are arguments).
    const CValue* ArgCells() const { return &m_argCells[m_callDepth * kFrameSize]; }
    CValue* GetArg(int32_t i);
    int32_t IsArgDefault(int32_t i);
    int32_t GetArgInt(int32_t i);
    void GetArgInt2(int32_t i, int32_t* a, int32_t* b);
    void GetArgInt4(int32_t i, int32_t* a, int32_t* b, int32_t* c, int32_t* d);
    double GetArgDouble(int32_t i);
    float GetArgFloat(int32_t i);
    const char* GetArgString(int32_t i);
    CIBaseClassImpl* GetArgObject(int32_t i);
    CIBaseClassImpl* GetArgObjectOfClass(int32_t i, uint32_t classId);
    uint16_t GetCurrentMemberId() const { return m_currentMemberId; }
    // For event members (obj.OnClick = F): expects "=" at the code pointer
    // (runtime error 40 otherwise), evaluates the expression and answers the
    // function it names, or null for 0.
    CFunctionRecord* ReadAssignedFunction();
    // Runs a script function with arguments already in the current frame
    // (count set with SetArgCount) and leaves its value in *result. The
    // function runs in a fresh local scope with thisObject as This.
    void CallFunctionDirect(CFunctionRecord* function, CIBaseClassImpl* thisObject, CValue* result);
    inline void SetArgCount(int32_t count);

    // Raises the call depth for the lifetime of the guard (so that script
    // code run from a handler uses its own frame); runtime error 13 when no
    // frame is left.
    class CallDepthGuard {
    public:
        explicit CallDepthGuard(CInterpretor* interpretor) : m_interpretor(interpretor) {
            if (interpretor->m_callDepth + 1 >= kFrameCount)
                interpretor->RaiseError(kErrorOutOfMemory);
            ++interpretor->m_callDepth;
        }
        ~CallDepthGuard() { --m_interpretor->m_callDepth; }
        CallDepthGuard(const CallDepthGuard&) = delete;
        CallDepthGuard& operator=(const CallDepthGuard&) = delete;

    private:
        CInterpretor* m_interpretor;
    };

    // ---- objects ----
    // The object of "New" with class id (arguments already in the current
    // frame); null when refused. Runtime errors 65 (global class), 16 (not a
    // class), 38 (class not built in this runtime).
    CIBaseClassImpl* CreateObject(uint32_t classId);
    // Destroys the object and every object that depends on it.
    void DeleteObject(CIBaseClassImpl* object);
    CClassRecord* GetClassRecord(uint32_t classId) {
        return classId < kClassSlotCount ? &m_classRecords[classId] : nullptr;
    }
    CIBaseClassImpl* GetGlobalObject(int slot) const { return m_globalObjects[slot]; }
    uint32_t GetFirstInstance(uint32_t classId) const { return m_classLists[classId].GetHeadPosition(); }
    CIBaseClassImpl* NextInstance(uint32_t classId, uint32_t& position) const {
        return reinterpret_cast<CIBaseClassImpl*>(m_classLists[classId].GetNext(position));
    }
    int32_t CountInstances(uint32_t classId) const {
        return m_classLists[classId].GetCount() + (classId == kScriptObjectClassId ? m_objectsInSlabs : 0);
    }
    // The script objects that lie in slabs (CIBaseClassImpl::kInSlabs),
    // which the script objects' instance list does not hold, each passed
    // to visit (which must neither make nor delete objects).
    template <typename Visit>
    void ForEachObjectInSlabs(Visit&& visit) const;
    // Script objects in slabs, listed by them.
    int32_t m_objectsInSlabs = 0;

    // ---- block stack ----
    // Raises the block level and stores the record (runtime error 15 when the
    // stack cannot grow).
    void EnterBlock(const CBlockRecord* record) {
        const int32_t level = m_blockLevel + 1;
        if (static_cast<uint32_t>(level) < m_blockStack.GetSize())
            m_blockStack.SetAt(level, reinterpret_cast<uintptr_t>(record));
        else if (!m_blockStack.SetAtGrow(level, reinterpret_cast<uintptr_t>(record)))
            RaiseError(kErrorOutOfMemory);
        m_blockLevel = level;
    }
    // Drops the variables of the current scope at or above the level, clears
    // the slot and lowers the level.
    void LeaveBlock() {
        if (m_blockLevel <= 0)
            return;
        m_scope->DropVariablesFromLevel(m_blockLevel);
        m_blockStack.SetAt(m_blockLevel, 0);
        --m_blockLevel;
    }
    int32_t GetBlockLevel() const { return m_blockLevel; }

    // ---- short-lived and temporary buffers ----
    // A buffer that lives until the next tick period; never null (runtime
    // error 15 when memory fails; there is no count limit).
    char* AllocStatementString(std::size_t size);
    void FreeStatementStrings();
    std::size_t GetStatementStringCount() const { return m_statementStrings.size(); }
    // Handles 1 to 256; 15 when memory fails, 44 when the table is full.
    uint32_t AddTempBuffer(std::size_t size, void** out);
    void FreeTempBuffer(uint32_t handle);
    void FreeTempBuffers();

    // ---- arrays ----
    // Inline: every array cell read or written finds its array here.
    CScriptArray* GetArray(uint32_t handle) const {
        return reinterpret_cast<CScriptArray*>(m_arrayList.GetAt(handle));
    }
    // GetArray for a handle that a value holds as an array, without its
    // range test: such a handle was given by the list, whose pool never
    // shrinks, so the item is the one GetArray finds. Every cell the
    // translation reads or writes finds its array here.
    CScriptArray* HeldArray(uint32_t handle) const {
        return reinterpret_cast<CScriptArray*>(m_arrayList.ItemInList(handle));
    }
    // The array a value holds (as CValue::GetArray, inline).
    CScriptArray* ArrayOf(const CValue& value) const {
        return value.GetTag() == CValue::kArray ? GetArray(value.GetArrayHandle()) : nullptr;
    }
    void ReleaseArrays();

    // ---- program ----
    CCompiledProgram& GetProgram() { return m_program; }
    // false: the general evaluator alone, without any of the fast paths
    // (the translation, method statements, in-place text building): the
    // reference the differential test compares them with. The product never
    // clears it; a front end for tests may (twrun --general), before the run.
    bool m_fastPaths = true;
    // An operation handler; the tables are built by TableBuilder.
    using Handler = void (CInterpretor::*)();
    struct TableBuilder;
    const uint8_t* CodeBase() const { return m_program.code.data(); }
    uint32_t AddNamedItem(const char* name);
    CProgramContainer* GetProgramContainer() const { return m_container.get(); }
    // Makes the package's program at the current program index current (the
    // first one for an index of 0 or less or beyond the list) and returns it;
    // null without a package. Script code of a module runs with the index of
    // its module, so its resources come from its own program.
    CBankSet* GetCurrentBank();
    void EndIfNoWindows();

    // ---- events, message filters, tick-period work ----
    // (interp_events.cpp: the event queue, its delivery, the message filters,
    // the guarded member calls and the script's error handler;
    // interp_tick.cpp: the tick-period work, the pump, Wait and Tick, the
    // tickers, the redraw pass and the garbage collection)

    // Events. Post* raise 61 when more than m_eventLimit events wait, 15 when
    // no record can be made; null arguments are omitted.
    uint32_t PostEvent(CFunctionRecord* handler, const CValue* a1 = nullptr, const CValue* a2 = nullptr,
                       const CValue* a3 = nullptr, const CValue* a4 = nullptr, const CValue* a5 = nullptr,
                       const CValue* a6 = nullptr, const CValue* a7 = nullptr, const CValue* a8 = nullptr);
    // A waiting event of the same handler and target only takes the new
    // arguments.
    uint32_t PostEventCoalesced(CFunctionRecord* handler, const void* target, const CValue* a1 = nullptr,
                                const CValue* a2 = nullptr, const CValue* a3 = nullptr, const CValue* a4 = nullptr,
                                const CValue* a5 = nullptr, const CValue* a6 = nullptr, const CValue* a7 = nullptr,
                                const CValue* a8 = nullptr);
    // Runs the handler of the event at the delivery cursor to its end (RunLoop
    // calls it between statements when m_deliveryCursor != 0, events are
    // enabled and no call is in progress). However the handler ends, the
    // event is removed, the call counter and the interrupted code's state are
    // restored, so later events are still delivered.
    void DeliverEvent();
    // Deletes every queued event and resets the delivery state; also empties
    // the ticker lists, whose clients go with the objects (ReleaseAll).
    void ClearEvents();
    int32_t CountEvents() const { return m_events.GetCount(); }
    int32_t m_callsInProgress = 0;  // event handlers and callbacks running
    // The queue's cursor, kept here for the work between statements.
    CBoundaryField<CInterpretor, CDueWhenNonZero> m_deliveryCursor{this, 0};
    int32_t m_eventLimit = 128;
    CEventQueue m_events{this};

    // Message filters, in registration order (CIBaseMessages registers itself).
    CMessageFilters m_messageFilters;

    // Errors of member calls. A runtime error inside goes to the script's
    // error handler when there is one (the script then goes on); codes 0 and 1
    // (end, restart) always unwind.
    void CallMemberGuarded(CIBaseClassImpl* object, int32_t memberId);
    // ConstructFromArgs with errors routed the same way; 38 when the object
    // is not alive afterwards.
    void ConstructChecked(CIBaseClassImpl* object);
    // True when the script's error handler took the error: it is logged by
    // the logger (the Program object) and an event is posted to the handler
    // with code, message, module, column and line.
    bool HandleHandlerError(const CIError& error);
    // The Program class registers the script's handler (null: none) and how
    // errors are logged with the Program object.
    void SetScriptErrorHandler(CFunctionRecord* handler, ScriptErrorLogger logger = nullptr, void* context = nullptr);
    CFunctionRecord* GetScriptErrorHandler() const { return m_scriptErrorHandler; }

    // Tick-period work of the operation loop (after the countdown was reset):
    // statement strings, tickers, collection, redraw, pump.
    // The time matters to active tickers, to a requested redraw and to the
    // pump. While neither of the first two waits and the clock has not
    // stepped since it was last read (see CPeriodClock), the pump cannot
    // have come due and the clock is not read; the rest is done as always.
    // Most periods end so: that much is inline in the boundaries' slow ways,
    // the rest is out of line.
    void TickPeriodWork() {
        // Strings of code that a nested loop interrupted stay (see the floor).
        if (m_statementStrings.size() > m_statementStringFloor)
            FreeStatementStringsAboveFloor();
        const bool timed = m_tickers.GetActiveCount() > 0 || (m_refreshRequested && m_refreshEnabled);
        if (!timed && m_periodClock.Unchanged()) {
            CountCreatedObjects();
            return;
        }
        TimedPeriodWork();
    }
    void FreeStatementStringsAboveFloor();
    // Sets the pump, ticker and refresh times at the start of a run.
    void ResetTickTimes();
    // Pumps when more than 50 ms passed since the last pump: messages go to
    // the filters, then to their windows; idle below speed 100 it sleeps.
    void PumpMessages(uint32_t now);
    // Pumps, polls and ticks (no sleep) until ms have passed: 0; 1 when the
    // quit message came.
    int32_t Wait(uint32_t ms);
    int32_t WaitUnlessInCall(uint32_t ms);
    // Periodic work of modal loops: a pending error, tickers, redraw and one
    // event when no call is in progress.
    void Tick();
    // The pump's polls of the video and QuickTime objects and the multiplayer
    // client, registered by those modules.
    enum PollSlot { kPollVideo, kPollQuickTime, kPollNetwork, kPollSlots };
    using PollHook = void (*)(CInterpretor* interpretor);
    static void SetPollHook(PollSlot slot, PollHook hook);
    void PollComponents();
    uint32_t m_lastPumpTime = 0;
    // The clock of the tick periods, the pump and the redraw; a run holds
    // the platform's clock word while it goes on.
    CPeriodClock m_periodClock;
    // The period's work once the time matters: tickers, collection, redraw,
    // pump.
    void TimedPeriodWork();
    void CountCreatedObjects() {
        m_collectionCounter += static_cast<int32_t>(m_createdObjects - m_createdSeen);
        m_createdSeen = m_createdObjects;
        if (m_collectionCounter > m_programState.collectionThreshold)
            CollectGarbage();
    }
    void RunDueTickers(uint32_t now);
    // Statement strings below this count belong to code that a nested loop
    // interrupted (a native handler waiting): the nested tick periods free
    // only those above it.
    std::size_t m_statementStringFloor = 0;

    // Tickers (see CTickerLists).
    uint32_t AddAnimation(CITickClient* object);
    void RemoveAnimation(uint32_t position);
    uint32_t AddMovement(CITickClient* movement);
    void RemoveMovement(uint32_t position);
    void RemoveMovementsOf(const void* location);
    uint32_t AddTickObject(CITickClient* cursor);
    int32_t RemoveTickObject(uint32_t position);
    void RunTickers(uint32_t now);
    CTickerLists m_tickers;
    // The tickers' clock: the periods' unless a test or a benchmark sets one
    // of the tickers' own.
    uint32_t TickerNow() const { return m_tickerClock ? m_tickerClock(m_tickerClockContext) : m_periodClock.Now(); }
    uint32_t (*m_tickerClock)(void* context) = nullptr;
    void* m_tickerClockContext = nullptr;
    CDeferredUpdates m_deferredUpdates;

    // Garbage collection: drops object and array references of unused
    // argument cells and value-stack slots, then deletes every unreferenced
    // object. Runs when the counter (objects created since the last
    // collection) exceeds the threshold.
    void CollectGarbage();
    int32_t m_collectionCounter = 0;
    // A value let go of the last counted reference to object: during a
    // collection the object joins it, so that whatever a deleted object
    // held goes in the same pass.
    void NoteUnreferenced(CIBaseClassImpl* object) {
        if (m_collectionQueue != nullptr)
            QueueForCollection(object);
        else if (object->m_classId == kScriptObjectClassId)
            NoteScriptObjectCandidate(object);
    }
    // A script object that just lost its last counted reference (or one
    // just made that no value could hold): it may be unreferenced at the
    // next collection. Only a value's release makes a script object that
    // was held unreferenced, so a collection looks at these instead of
    // walking every script object: its work follows what was dropped
    // since the last one, not what lives.
    void NoteScriptObjectCandidate(CIBaseClassImpl* object);

    // Redraw clients (CIRefresh) and the redraw pass. A pass asked for while
    // one runs (an error raised inside a redraw) does nothing.
    void RefreshAll();
    void RequestRefresh();
    // Redraws that follow the clients: the visible group boxes, then the
    // visible static texts, registered by those classes.
    enum RedrawSlot { kRedrawGroupBoxes, kRedrawStaticTexts, kRedrawSlots };
    static void SetRedrawAllHook(RedrawSlot slot, PollHook hook);
    CPoolList m_redrawList;
    int32_t m_refreshRequested = 0;
    int32_t m_refreshEnabled = 1;
    int32_t m_refreshing = 0;
    uint32_t m_refreshInterval = 50;
    uint32_t m_lastRefresh = 0;

private:
    // ReleaseAll's part for the script objects that lie in slabs.
    void DestroyObjectsInSlabs();
    // Each list of slabs that script objects take their storage from: of
    // every shape and slot count, and of objects without a shape.
    template <typename Visit>
    void ForEachObjectSlabList(Visit&& visit) const;
    // The script object a slab's block holds when its slab lists it
    // (CIBaseClassImpl::kInSlabs); null otherwise.
    static CIBaseClassImpl* ObjectListedIn(void* block);
    bool IsCollectionExempt(const CIBaseClassImpl* object) const;
    // An object to look at in the running collection, with the place in its
    // class list it had then: when that place no longer holds it, it has
    // gone with another object and is never touched.
    // An object in a slab is listed by its slab instead: its entry keeps
    // its instance number, and the count of slabs given back, at which its
    // slab was there (see StillListed).
    struct CCollectionEntry {
        CIBaseClassImpl* object;
        uint32_t classId;
        uint32_t position;
        uint32_t number;
        uint32_t slabReleases;
    };
    static CCollectionEntry EntryOf(CIBaseClassImpl* object) {
        return {object, object->m_classId, object->m_listPosition, object->m_instanceNumber,
                object->m_listPosition == CIBaseClassImpl::kInSlabs ? CObjectSlab::Releases() : 0};
    }
    void QueueForCollection(CIBaseClassImpl* object);
    bool StillListed(const CCollectionEntry& entry) const;
    // Whether the entry's object is in its block still (the slab being there).
    bool HoldsEntrysObject(const CCollectionEntry& entry) const;
    // Gone from its list, or referenced again: nothing to collect.
    bool IsSettled(const CCollectionEntry& entry) const;
    void DropSettledCandidates(std::vector<CCollectionEntry>& entries) const;
    // The script objects a collection queues: the unreferenced candidates
    // in their class list's order (newest first); those in use by a running
    // call stay candidates for the next one.
    void QueueScriptObjectCandidates(std::vector<CCollectionEntry>& queue);
    // Drops candidates that have gone or are referenced, and repeats.
    void CompactScriptObjectCandidates();
    std::vector<CCollectionEntry> m_scriptObjectCandidates;
    std::size_t m_candidateLimit = 4096;
    std::vector<CCollectionEntry>* m_collectionQueue = nullptr;  // while a collection runs
    // The queue's room between collections, kept up to that many entries.
    std::vector<CCollectionEntry> m_collectionRoom;
    static constexpr std::size_t kCollectionRoomKept = 4096;
    uint32_t m_createdSeen = 0;  // m_createdObjects at the last tick period
    CFunctionRecord* m_scriptErrorHandler = nullptr;
    ScriptErrorLogger m_scriptErrorLogger = nullptr;
    void* m_scriptErrorContext = nullptr;
    static PollHook s_pollHooks[kPollSlots];
    static PollHook s_redrawHooks[kRedrawSlots];

public:
    // ---- end of events, message filters, tick-period work ----

    // ---- state (read by the handlers of other modules) ----
    CPoolList m_arrayList;  // a position is an array handle
    // An assignment under way whose target is a cell of an array being
    // freed (its right operand dropped the last hold of the array:
    // `g[0] = F();` where F sets g) stores into m_divertedTarget instead,
    // which nothing reads, never into the freed cell.
    // (Called by CScriptArray::Free.)
    void DivertTargetsIn(const CScriptArray* array);
    uint64_t m_variableGeneration = 0;  // source of the variable tables' stamps
    // How many variables any table got (added, or taken back in use) under
    // the names of each slot: while a slot's count stays, no table holds a
    // variable of those names that it did not hold then (see
    // DroppedVariableComesBack).
    static constexpr int kNamesMadeBits = 8;
    uint64_t m_namesMade[1 << kNamesMadeBits] = {};
    static uint32_t NamesMadeSlot(uint32_t nameRef) { return (nameRef * 0x9E3779B1u) >> (32 - kNamesMadeBits); }
    // The same counts for the program's own variables made anew (see
    // AddVariable): while a slot's count stays, no global of those names
    // came to be, in use or dropped (see ParkedLocalComesBack).
    uint64_t m_globalNamesMade[1 << kNamesMadeBits] = {};
    // Whether making the name now, under the running call's shared epoch,
    // takes back the local its scope left at slot's node at the end of an
    // earlier call: made then hiding nothing, no variable of the name in use
    // in the scope now (it would be at the slot's node), no global of the
    // name made since, and This unchanged (the shared epoch would be left
    // or renewed). Then a lookup of the name finds nothing.
    CVariable* ParkedLocalComesBack(int slot, uint32_t nameRef) const;
    // A store's target that makes the name now (instr): that local back in
    // use when it comes back; null when the name is to be made the usual
    // way.
    CVariable* TakeBackParkedLocal(int slot, const uint8_t* instr);
    int32_t m_releaseAll = 0;
    // Live objects per class id, newest first; script objects in slabs are
    // found in their slabs instead.
    CPoolList m_classLists[kClassSlotCount];
    uint32_t m_instanceCounters[kClassSlotCount] = {};  // never reset between runs
    uint32_t m_createdObjects = 0;
    CRunner* m_runner;
    CBoundaryField<CInterpretor, CDueWhenNotNegative> m_pendingError{this, -1};
    int32_t m_runState = 0;  // 0 idle, 1 running, 3 compile or run error caught
    int32_t m_loaded = 0;
    uint32_t m_loadStatus = 0;
    CIBaseClassImpl* m_currentWindow = nullptr;
    // The statements left before the next period's work, less what
    // m_countdownHeld keeps aside while other work is due (see
    // MakeBoundaryDue): the one word every statement boundary tests.
    int32_t m_tickCountdown = 0;
    int32_t m_countdownHeld = 0;
    int32_t m_tickPeriod = 10;
    // The countdown as the work between statements counts it.
    int32_t TickCountdown() const { return m_tickCountdown + m_countdownHeld; }
    void SetTickCountdown(int32_t countdown) {
        m_tickCountdown = countdown;
        m_countdownHeld = 0;
    }
    // Something besides the countdown is due: the countdown's word reads 0
    // (its count kept aside) until the next boundary's slow way takes it
    // back and does what is due.
    void MakeBoundaryDue() {
        m_countdownHeld += m_tickCountdown;
        m_tickCountdown = 0;
    }
    uint32_t m_packageSettings[7] = {100, 0, 0, 0, 0, 0, 0};
    int32_t m_programIndex = 0;
    int32_t m_restartArgument = 0;
    std::string m_followOnFile;  // empty: a restart recompiles the package
    // Program-wide switches the system, sound and input classes read and set.
    CProgramState m_programState;
    // The per-interpreter services of script_class.h, as loaded by Load.
    struct CLoadedService {
        CInterpreterService service;
        void* object;
    };
    std::vector<CLoadedService> m_services;
    int LoadServices();
    void UnloadServices();

    // Evaluation.
    int32_t m_evalLevel = 0;
    // Call frames.
    int32_t m_callDepth = 0;
    int32_t m_argHighWater = 0;
    uint16_t m_currentMemberId = 0;
    // Return state of the running loop (its code pointer and the return's
    // target follow).
    int32_t m_returnFlag = 0;
    // From here to m_contextCheckedAt, what a call's frame saves and puts
    // back, side by side in the order the frame keeps them, so that it is
    // copied in few wide moves.
    // Code pointer and return target of the running loop.
    const uint8_t* m_pc = nullptr;
    CValue* m_returnTarget = nullptr;
    // Scopes: new local variables go to m_scope; This is m_thisObject.
    CIBaseObjectVar* m_scope;
    CIBaseClassImpl* m_thisObject;
    // Names resolve through the tables of the scope, of This and of the
    // globals. The context epoch changes whenever one of those tables
    // changes or another scope or This is entered, to a value no earlier
    // context had; name lookups remembered with the epoch stay valid while
    // it is the same.
    //
    // A call of a function whose parameters are listed (see CFunctionRecord)
    // shares one epoch with the other calls of that function with the same
    // This, while its local scope holds its parameters alone: names found
    // among the parameters are remembered by their position (the scope's
    // m_dormant), all others by their variable. m_sharedEpoch tells that
    // the epoch is such a shared one.
    //
    // The bind epoch is the context epoch but for drops: it stays when
    // variables are dropped. The name cache and the translated operations
    // remember lookups with it and check that the variable found was not
    // dropped since (CVariable::dropped); a dropped variable stays unused
    // until the bind epoch changes (RetireVacantVariables), so a remembered one
    // cannot have become another. The other remembered lookups go by the
    // context epoch, which every drop changes.
    uint64_t m_contextEpoch = 1;
    uint64_t m_bindEpoch = 1;
    // The running call's slots (its scope's m_dormant) while the epoch is
    // shared, else a row of nulls: a parameter's or local's read by its
    // position takes one load, with no test of m_sharedEpoch and no load of
    // m_scope. Kept by SetSharedEpoch, after m_scope.
    static constexpr CVariable* kNoSharedSlots[CFunctionRecord::kListedParameters + CFunctionRecord::kLocalSlots] = {};
    CVariable* const* m_sharedSlots = kNoSharedSlots;
    inline void SetSharedEpoch(bool shared);
    // The generation at which the running context was made or last passed
    // RestoreContext's checks. Every stamp comes from the generation, so
    // while it stays there the context would pass them again: a call's frame
    // then puts it back without them.
    uint64_t m_contextCheckedAt = 0;
    // (Here, past the run of fields a call's frame copies, rather than
    // beside the epochs: see m_pc.)
    bool m_sharedEpoch = false;
    void EnterContext(CIBaseObjectVar* scope, CIBaseClassImpl* thisObject) {
        m_scope = scope;
        m_thisObject = thisObject;
        m_contextEpoch = ++m_variableGeneration;
        m_bindEpoch = m_contextEpoch;
        SetSharedEpoch(false);
        m_contextCheckedAt = m_variableGeneration;
    }
    // Back to a context left at epoch (and bindEpoch): both again when none
    // of its tables changed since and no dropped variable went back to use,
    // else a new one.
    void RestoreContext(CIBaseObjectVar* scope, CIBaseClassImpl* thisObject, uint64_t epoch, uint64_t bindEpoch,
                        bool shared);
    // (sharedSlots: m_sharedSlots as the context left it, which tells
    // whether its epoch was shared.)
    void PutBackContext(CIBaseObjectVar* scope, CIBaseClassImpl* thisObject, uint64_t epoch, uint64_t bindEpoch,
                        CVariable* const* sharedSlots, uint64_t checkedAt);  // inline in interp_call_frame.h
    void NoteVariablesChanged(const CIBaseObjectVar* table) {
        if (table == m_scope || table == m_thisObject || table == this) {
            m_contextEpoch = table->m_stamp;
            m_bindEpoch = m_contextEpoch;
            SetSharedEpoch(false);
        }
    }
    // A member new to the running call's This, under a name that no global
    // holds (a vacant node counts, as in NewLocalHidesNothing), hides
    // nothing: a lookup searches the call's scope, then This, then the
    // globals, so every lookup remembered still finds what it found (one of
    // the name found nothing, and none is remembered), and only the context
    // epoch moves, as for a local that hides nothing (NoteLocalAdded).
    // Anything else as NoteVariablesChanged.
    void NoteMemberAdded(const CIBaseObjectVar* table, uint32_t nameRef) {
        if (table == m_thisObject && table != m_scope && table != this && !m_variables.Holds(nameRef)) {
            m_contextEpoch = table->m_stamp;
            return;
        }
        NoteVariablesChanged(table);
    }
    // A drop changes the context epoch alone, unless the epoch is shared:
    // in the calls that share it a variable of the call's scope is another
    // one, which the bind epoch must not outlive. A drop in the call's own
    // scope leaves the lookups remembered with the shared epoch valid for
    // this call all the same (see CCallScope::m_droppedFrom). A local in use
    // at its slot is remembered under the shared epoch by that slot alone,
    // which finds it gone: its drop keeps the epoch.
    void NoteVariablesDropped(const CIBaseObjectVar* table, const CVariable* variable);  // inline, after CCallScope
    // A name new to table, the running scope (not under a shared epoch),
    // hides nothing that a lookup found: the table does not hold it, nor do
    // This's table and the program's (which come after it in every lookup),
    // and no dropped global of that name waits in a vacant node to come
    // back. Lookups remembered with the bind epoch then stay valid.
    bool NewLocalHidesNothing(const CIBaseObjectVar* table, uint32_t nameRef) const;
    // Such a name but for the program's table, which holds it (in use, or
    // in a vacant node): the new local hides a global alone.
    bool NewLocalHidesGlobalAlone(const CIBaseObjectVar* table, uint32_t nameRef) const;
    // Such a name made (table has its new stamp): the context epoch follows
    // the stamp, for the caches that go by it, but the bind epoch
    // stays.
    void NoteLocalAdded(const CIBaseObjectVar* table) { m_contextEpoch = table->m_stamp; }
    // The dropped variables of table's vacant nodes back to the pool: a new
    // bind epoch first, so that no remembered lookup finds one as another.
    void RetireVacantVariables(CIBaseObjectVar* table);
    // The generation at which dropped variables last went back to use: a
    // bind epoch from before it is not taken up again.
    uint64_t m_droppedReused = 0;

private:
    bool NewLocalHidesNoLocalNorMember(const CIBaseObjectVar* table, uint32_t nameRef) const;

    // Operation tables (interp_statements.cpp).
    static const Handler* const kStatementTable;
    static const Handler* const kEvaluationTable;
    static const Handler* const kOperatorTable;

    // Evaluation helpers.
    void PushLevel();
    void ReduceTo(int32_t level);
    void ApplyOperator(uint32_t code);
    // Applies the pending operators above base of the same or tighter
    // precedence than code (code 0: all of them), as the next operator's
    // turn comes.
    void ReducePending(int32_t base, uint32_t code) {
        while (m_evalLevel - 1 > base && code <= m_operatorStack[m_evalLevel - 1]) {
            --m_evalLevel;
            ApplyOperator(m_operatorStack[m_evalLevel]);
        }
    }
    void EvalOperandAtLevel();
    void StepInstr() { m_pc = NextInstr(m_pc); }
    uint16_t Code() const { return InstrCode(m_pc); }
    void EvalArgumentsIntoFrame();
    // EvalArgumentsIntoFrame by the translations the list keeps of its
    // arguments: for the translation, outside Var
    // (interp_call_arguments.cpp).
    void EvalArgumentsByTranslation();
    const CValue* NumberNamedAt(const uint8_t* instr);
    int32_t EvalIndexList(int32_t* indices);
    static constexpr uint32_t kNotAName = 0xFFFFFFFF;
    // nameRef: the name the value's variable was found by (kNotAName: not
    // a variable found by name).
    void AfterValueOperand(CValue* value, uint32_t nameRef = kNotAName) {
        // A number that an operator (or the statement's end) reads, the
        // commonest operand: copied, with its variable as the origin.
        const uint16_t next = Code();
        if (value->GetTag() <= CValue::kDouble && !IsAssignCode(next) &&
            !(next >= kOpMemberCall && next <= kOpMemberIndex)) {
            CValue* result = Result();
            result->Assign(*value);
            result->SetOrigin(value);
            return;
        }
        AfterOtherValueOperand(value, nameRef);
    }
    void AfterOtherValueOperand(CValue* value, uint32_t nameRef);
    static_assert(kOpMember == kOpMemberCall + 1 && kOpMemberIndex == kOpMember + 1, "member accesses in one range");
    // Hands the global String object a text (a literal) or a text value.
    void MemberOnText(const char* text, const CValue* value = nullptr);
    // The member at the code pointer answered by the String object without
    // the text loaded (see CITextSubject::AnswerWithoutLoading); false
    // when it cannot be, with nothing done but the member's resolution.
    bool AnswerTextMemberWithoutLoading(CIBaseClassImpl* subject, CITextSubject* holder, std::string_view text);
    // The member call at the code pointer on a text (a literal, or a text
    // value), run by the String object on the text where it is, unloaded.
    void CallTextMember(CIBaseClassImpl* subject, CITextSubject* holder, const char* text, const CValue* value);
    // Whether the argument list at instr is made of constants, names and
    // members of a script object's This, joined by operators that assign
    // nothing: its evaluation runs no script and changes no variable.
    bool ArgumentsChangeNothing(const uint8_t* instr) const;
    void MemberOnValue(CValue* value);
    // Follows a member chain on the result a call left in the result slot.
    void MemberOnCallResult();
    // (expression).Member: the member access at the code pointer on the
    // value the parenthesis left in the result slot.
    void MemberOnParenthesis();
    // The variable of a name: the current call's, the current object's, then
    // the global one; null when none.
    CVariable* LookUpName(uint32_t nameRef);

    void AfterIndexedValue(CValue* value, const uint8_t* instr, uint32_t unresolvedKind, CIBaseClassImpl* owner);
    void DeclareWithVar();
    const char* NameOf(uint32_t nameRef) const;

    // Operand handlers (evaluation table).
    void OpEvalError();
    void OpEvalClass();
    void OpEvalCall();
    // The call by name at the code pointer of the function its name found,
    // with its result in the slot of the level.
    void CallFunctionByName(const CFunctionRecord* function);
    void CallByTranslation(const CFunctionRecord* function, CIBaseClassImpl* thisObject);
    // A call of the function at the code pointer, by whichever way takes it.
    void CallFunctionHere(const CFunctionRecord* function, CIBaseClassImpl* thisObject);
    // The call made by the translation once its arguments are in the cells
    // of the current depth (count set): its result in the slot of the level.
    // (Its arguments run no script code: no other call takes a scope
    // between them and this one.)
    void CallWithArgumentsReady(const CFunctionRecord* function, CIBaseClassImpl* thisObject);
    // The same for a call by name whose arguments made calls (see
    // AcquireScopeBeneath).
    void CallWithNestedArgumentsReady(const CFunctionRecord* function);
    // The same for a method call on thisObject whose arguments made calls.
    void CallMethodWithNestedArgumentsReady(const CFunctionRecord* function, CIBaseClassImpl* thisObject);
    // The objects of method calls whose arguments an error left, let go
    // (their counts of running calls taken back) once the run is over.
    void LetGoOfMethodObjectsAhead();
    void RunTranslatedBody(CCallScope* scope, const CFunctionRecord* function, CIBaseClassImpl* thisObject);
    // Else the call, arguments and all, as a translated call by name whose
    // arguments call (found: the variable its name finds, null: none).
    void CallNestedWithoutArgumentsAhead(CVariable* found);
    // Else the call, arguments and all, as OpEvalCall (found: the variable
    // the name finds, null: none).
    void CallWithoutArgumentsAhead(CVariable* found);
    // A translated method call on the value of a name, with memberCall its
    // member call: true when the arguments may run as operations (the
    // value a script object whose member is a function), the callee and
    // its This noted.
    bool MethodAhead(CValue* value, const uint8_t* memberCall);
    // The same on an object (This's: `This.Method(...)`).
    bool MethodOfObjectAhead(CIBaseClassImpl* object, const uint8_t* memberCall);
    // Else the method call the whole way, as a name with a member behind
    // it goes (found: the name's variable, null: none; name: its instruction).
    void CallMethodWithoutArgumentsAhead(CVariable* found, const uint8_t* name);
    // A translated member call of the global object of slot, with memberCall
    // its member call: true when its arguments may run as operations (the
    // object built, the member the call's cache names for its class, a
    // frame above for the arguments, outside Var); where they may call
    // (nests), the frame depth raised for them, as CallDepthGuard raises
    // it. Else the call goes the general way, where each error is raised.
    bool GlobalMemberAhead(int slot, const uint8_t* memberCall, bool nests);
    // Then, the arguments in the frame: as CallObjectMember runs a member
    // call's handler. The object and member are found again as
    // GlobalMemberAhead found them: nothing writes a global object's slot
    // while the program runs, nor another class into the cache of a member
    // call behind a class. (No value keeps the object alive: the
    // interpreter holds its global objects for as long as it runs, as
    // CallObjectMember's held says.)
    void CallGlobalMemberAhead(int slot, const uint8_t* memberCall);
    // The same for a member call on a text held by the translated form's
    // slot (text_member_calls.cpp): true, and the frame depth raised where
    // the arguments nest, when the String object is there and the call's
    // cache names its member; false, nothing changed, else.
    bool TextMemberAhead(const uint8_t* memberCall, bool nests);
    // Then, the arguments in the frame: the member run on the text the
    // slot holds, as CallTextMember runs it, its answer in the slot.
    void CallTextMemberAhead(const uint8_t* memberCall);
    // The String object's text subject cached again (true: ask again).
    bool TakeTextSubject(CIBaseClassImpl* subject);
    // CallTextMemberAhead on a text the slot itself holds.
    void CallTextMemberOfSlot(uint32_t memberId);
    // A member the text subject does not answer at once, run by its handler.
    void RunTextMember(uint32_t memberId, std::string_view text);
    void OpEvalName();
    void OpEvalIndexName();
    void OpEvalVar();
    void OpEvalNew();
    void OpEvalThis();
    void OpEvalCurWindow();
    void OpEvalInt();
    void OpEvalString();
    void OpEvalDouble();
    void OpEvalZero();
    void OpEvalOne();
    void OpEvalOmitted();
    void OpEvalMissing();
    void OpEvalParen();
    void OpEvalNot();
    void OpEvalComplement();
    void OpEvalPrefixIncrement();
    void OpEvalPrefixDecrement();
    void OpEvalNegate();

    // Statement handlers.
    void OpStatementError();
    void OpEndOfCode();
    void OpStatementClass();
    void OpStatementCall();
    void OpStatementExpression();
    void OpStatementMember();
    void OpStatementVar();
    void OpStatementDelete();
    void OpStatementFunction();
    void OpStatementCurWindow();
    void OpModuleStart();
    void OpStep();
    void ExecFor();
    void ExecReturn();
    void ExecBreak();
    void ExecContinue();
    void ExecIf();
    void ExecElse();
    void ExecWhile();
    void ExecIn();
    void ExecSwitch();
    void ExecCase();
    void ExecBlockBegin();
    void ExecBlockEnd();

    // Operator handlers (statement table, 119 to 152).
    void OpAssign();
    void OpCompound(CValueOp op);
    void OpBinary(CValueOp op);
    void OpAddAssign();
    void OpSubAssign();
    void OpMulAssign();
    void OpDivAssign();
    void OpAndAssign();
    void OpOrAssign();
    void OpXorAssign();
    void OpModAssign();
    void OpShlAssign();
    void OpShrAssign();
    void OpGreaterEqual();
    void OpLessEqual();
    void OpEqual();
    void OpLess();
    void OpGreater();
    void OpNotEqual();
    void OpLogicalAnd();
    void OpLogicalOr();
    void OpInfixNot();
    void OpInfixComplement();
    void OpPostIncrement();
    void OpPostDecrement();
    void OpAdd();
    void OpSubtract();
    void OpDivide();
    void OpMultiply();
    void OpBitAnd();
    void OpBitOr();
    void OpBitXor();
    void OpModulo();
    void OpShiftLeft();
    void OpShiftRight();
    void OpConditionalReduce();
    void EvalConditional();

    // Blocks.
    const CBlockRecord* BlockAt(uint32_t index) const;
    const CBlockRecord* TopBlock() const {
        return reinterpret_cast<const CBlockRecord*>(m_blockStack.GetAt(m_blockLevel));
    }
    const CBlockRecord* RequireTopBlock();
    void GoBehind(uint32_t offset) { m_pc = NextInstr(CodeBase() + offset); }
    void GoTo(uint32_t offset) { m_pc = CodeBase() + offset; }
    bool TestAt(uint32_t offset);

    // Members and functions.
    // held: an object the interpreter itself holds for as long as it runs
    // (the String object that text members go to: no value refers to it,
    // so no script can delete it and collection passes it by), which needs
    // no value to keep it alive through its arguments and its handler.
    void CallObjectMember(CIBaseClassImpl* object, bool held = false);
    void CallScriptObjectMember(CIBaseObjectVar* object);
    uint32_t ResolveMember(CClassRecord* record);
    // Whether a member access of that code runs the class's handler for the
    // member (else the member is a constant of the class).
    static bool RunsMemberHandler(const CClassRecord* record, uint16_t code, uint32_t memberId);
    void EvalClassConstant();
    void CallConstant(uint32_t classId, uint32_t memberId);
    // Calls the function (the value of a variable or member, read before its
    // arguments are evaluated) with the argument list at the code pointer.
    void CallScriptFunction(CCallScope* localScope, CIBaseClassImpl* thisObject, const CFunctionRecord* function);
    class LocalScope;
    // Counts the object as the This of a running call while it lives (it
    // may be neither deleted nor collected meanwhile).
    class ActiveObject {
    public:
        explicit ActiveObject(CIBaseClassImpl* object) : m_object(object) { ++object->m_activeCalls; }
        ~ActiveObject() { --m_object->m_activeCalls; }
        ActiveObject(const ActiveObject&) = delete;
        ActiveObject& operator=(const ActiveObject&) = delete;

    private:
        CIBaseClassImpl* m_object;
    };
    // Binds the arguments of the current frame to the parameters in the
    // local scope; true when the scope's parameter variables of its last
    // call of the same function were taken up again (the table unchanged).
    bool BindParameters(CCallScope* localScope, CFunctionRecord* function);
    inline bool ResumeParameters(CCallScope* localScope, const CFunctionRecord* function);
    // ResumeParameters' binding of the kept parameters first to count-1:
    // each its argument, or the default value where none was given.
    void ResumeParametersFrom(CCallScope* localScope, int32_t first, int32_t count);
    void ReadParameterNames(CFunctionRecord* function);
    // The context of a call: the epoch of the scope's last call of the same
    // function with the same This when nothing it resolved names in changed
    // since, else a new one.
    // (Inline where the shared epoch passed its checks at this generation
    // already, as it does call after call; the rest out of line.)
    inline void EnterCallContext(CCallScope* localScope, CIBaseClassImpl* thisObject, CFunctionRecord* function);
    void EnterCallContextSlowly(CCallScope* localScope, CIBaseClassImpl* thisObject, CFunctionRecord* function);
    // Whether the function's shared epoch, checked at this generation, is
    // taken up by a call with another This (then noted as its This).
    bool SharedEpochRoams(CIBaseClassImpl* thisObject, CFunctionRecord* function);
    // Leaves the function's own block: its listed parameters stay in the
    // scope for its next call of the same function (values released), every
    // other variable goes.
    inline void LeaveFunctionBlock(CCallScope* localScope);
    // LeaveFunctionBlock's clearing of the kept parameters from first on.
    void ClearKeptParametersFrom(CCallScope* localScope, int32_t first);
    void DropLocalsKeepingParameters(CCallScope* scope, int32_t level);
    void DropUnparkedLocals(CCallScope* scope, int32_t level);
    // The scope's locals with a slot at or above level left in vacant
    // nodes for the next call (see CCallScope::m_localAt).
    void ParkLocals(CCallScope* scope, int32_t level);
    void ParkLocalsFrom(CCallScope* scope, int32_t level, int32_t first);
    static bool IsKeptParameter(const CCallScope* scope, const CVariable* variable);
    void RunFunctionBody(CCallScope* localScope, CIBaseClassImpl* thisObject, const CFunctionRecord* function,
                         CValue* result);
    // Runs body() in the call's frame (interp_call_frame.h).
    template <class Body>
    inline void InCallFrame(CCallScope* localScope, CIBaseClassImpl* thisObject, const CFunctionRecord* function,
                            Body&& body);
    void MarkDependents(CIBaseClassImpl* object, std::deque<CValue>& marked);
    bool IsActiveScope(const CIBaseClassImpl* object) const;
    // An assignment under way (its right operand running) whose target is
    // a member of the object or a cell of an array a member holds: deleting
    // the object would leave the assignment writing into freed storage.
    bool HoldsPendingTarget(const CIBaseClassImpl* object) const;
    int RunOnce(CCompiledProgram* program, uint32_t entry, int32_t* endCode);
    int CompilePackage(CCompiledProgram* program, void* hostContext, int withStartText);
    bool PrepareChecked(CCompiledProgram* program);
    void AddPackageSources(CScriptCompiler& compiler, void* hostContext, int withStartText);
    void NewObject();
    CValue HoldNewObject(CIBaseClassImpl* object);
    // New F(...): the object F's call is to construct, numbered, before its
    // arguments run; and, once F has run on it (hold: the value that holds
    // it meanwhile, moved from there), the object checked alive and left in
    // the slot of the level, F's record (at functionIndex, as it was before
    // F ran) told how many members its objects have.
    CIBaseObjectVar* MakeObjectOf(const CFunctionRecord* function, std::size_t functionIndex);
    void EndConstruction(std::size_t functionIndex, CIBaseObjectVar* object, CValue& hold);
    // The position of a function's record in the program's records (their
    // count for a record of another program's).
    std::size_t IndexOfFunction(const CFunctionRecord* function) const;
    // The shape of the objects a constructor makes, made at its first
    // object; null when memory fails.
    CObjectShape* ShapeOf(CFunctionRecord& function);
    CValue* Right();
    CValue* ArrayVariableFor(const uint8_t* instr, CIBaseObjectVar* object);
    CIBaseObjectVar* PlaceObject();
    // The variable "=" makes for the unknown name of an unresolved place
    // (kNone): in the running scope at the block level. The place becomes
    // what a name found leaves (integer 0, the variable its origin).
    CValue* MakeVariableOfPlace(CValue* place);
    // The member "=" makes for the place of a member its script object
    // lacks (kMemberRef), in the object the level's place holds; the place
    // becomes what a member found leaves.
    CValue* MakeMemberOfPlace(CValue* place);
    // MakeVariableOfPlace for a translated store: the dropped variable that
    // the name cache remembers for the place's name comes back without a
    // lookup when AddVariable would take that one back; the variable made
    // is remembered for the name as a lookup would remember it.
    CValue* MakeVariableOfPlaceAgain(CValue* place);
    // The dropped variable that the name cache remembers for the target at
    // instr, when making its name now takes it back as it is (see
    // MakeVariableOfPlaceAgain); null when a lookup or AddVariable is needed.
    CVariable* RememberedToTakeBack(const uint8_t* instr);
    // A translated store into its target remembered as variable, a block's
    // variable dropped since: the variable taken back, exactly as the
    // target's place and MakeVariableOfPlaceAgain would make it, when that
    // needs no lookup (so raises nothing); else null, nothing changed.
    CVariable* TakeBackStoreTarget(const uint8_t* instr, CVariable* variable);
    // Whether making nameRef now, in the running scope, takes back that
    // dropped variable exactly as AddVariable would, so that a lookup of
    // the name fails until then: it was made last time hiding nothing, no
    // table got a variable of a name of its slot since (m_namesMade), its
    // vacant node is the running scope's, and no table that a lookup
    // searches before the scope's or after it holds the name.
    bool DroppedVariableComesBack(const CVariable* variable, uint32_t nameRef) const;
    bool IsScriptObject(const CIBaseClassImpl* object) const {
        return object != nullptr && (object->m_classId == kScriptObjectClassId || object == this);
    }
    void MakeFunctionRecords();
    void CreateGlobalObjects();

    CCompiledProgram m_program;
    std::unique_ptr<CIError> m_lastError;
    CRefStringArray m_names;
    int32_t m_blockLevel = 0;
    CPointerArray m_blockStack;
    CClassRecord m_classRecords[kClassSlotCount];
    CIBaseClassImpl* m_globalObjects[kGlobalObjectCount] = {};
    // The text side of the String object that text members run on, cast once
    // per object rather than at every member of a text.
    const CIBaseClassImpl* m_textSubjectOf = nullptr;
    CITextSubject* m_textSubject = nullptr;
    // Text members whose arguments are being evaluated: each runs on the
    // text loaded last, which a text member in its arguments replaces
    // (s.SubString(t.Length()) runs on t), so while any is open every text
    // member loads its text.
    int32_t m_textMembersOpen = 0;
    CValue m_defaultCell;
    CValue m_divertedTarget;
    CValue* m_valueStack[kValueStackSize] = {};
    uint32_t m_operatorStack[kValueStackSize] = {};
    // Per evaluation level: what an unresolved place of the slot refers to
    // (the object or the array, held counted) and the indices it was read
    // with. Moves with its slot.
    struct CLevelPlace {
        explicit CLevelPlace(CInterpretor* owner) : holder(owner) {}
        CValue holder;
        // The object that gets a new member where the holder holds none: the
        // This of a running call, which can be neither deleted nor
        // collected while the call runs (see PlaceOfNewMember), so named
        // here without a count taken and given back.
        CIBaseObjectVar* runningThis = nullptr;
        int32_t indices[10] = {};
        int32_t count = 0;
    };
    CLevelPlace* m_places[kValueStackSize] = {};
    CLevelPlace* Place() { return m_places[m_evalLevel]; }
    // The indices an indexed place of the current level was read with.
    void SetPlaceIndices(const int32_t* indices, int32_t count) {
        CLevelPlace* place = Place();
        for (int32_t i = 0; i < count; ++i)
            place->indices[i] = indices[i];
        place->count = count;
    }
    // Moves the slot above the current level into the current one (and the
    // current one up), so that a nested expression's value needs no copy.
    void TakeSlotAbove() {
        std::swap(m_valueStack[m_evalLevel], m_valueStack[m_evalLevel + 1]);
        std::swap(m_places[m_evalLevel], m_places[m_evalLevel + 1]);
    }
    const uint8_t* m_varDeclared = nullptr;  // name instruction just declared by Var
    int32_t m_discardLevel = -1;              // level whose value an expression statement drops
    // While a chain of statements runs, the dropped level of its statements,
    // indexed by a boundary's code: [0] the level of the statements around
    // it, which its statements other than expression statements see; [1]
    // the level an expression statement of the chain drops (one above the
    // chain's base). One indexed load at each boundary, no test.
    int32_t m_chainDiscards[2] = {-1, -1};
    // Text building by `t = t + a + b;` (see interp_operators.cpp): while
    // the statement runs, t's text is lent to the slot of its first operand
    // (t itself holds integer 0), grows there in place and goes back by the
    // assignment; an error in between gives it back as it was.
    struct CTextLoan {
        CValue* variable = nullptr;  // null: no loan
        CValue* slot = nullptr;
        std::size_t length = 0;
        bool prefix = false;  // lent by `t = x + t;`
    };
    CTextLoan m_textLoan;
    // The variable's text lent to the slot when the statement is of that
    // form (nameRef: the name the variable was found by); false otherwise.
    bool LendTextForAppend(CValue* slot, CValue* variable, uint32_t nameRef);
    bool LendTextForPrepend(CValue* slot, CValue* variable);
    // The variable's text into the slot, lent until the assignment.
    void LendText(CValue* slot, CValue* variable, bool prefix);
    CValue* TextAssignedBack(CValue* left);
    void ReturnTextLoan();
    // target = right as "=" does it: a text whose copy nobody keeps (the
    // value of an expression statement) is moved, not copied.
    void AssignTarget(CValue* target, CValue* right);
    // Pools of local-scope objects and of variables, reused across calls.
    // The scope pool has room for a scope for every call a chain of calls
    // can have open (each call takes at least a level of the value stack),
    // so a deep recursion makes no scope afresh per call.
    static constexpr std::size_t kScopePoolLimit = kValueStackSize;
    static constexpr std::size_t kVariablePoolLimit = 256;
    // How deep AcquireScopeFor looks into the pool, and how many scopes it
    // makes rather than bind another function's.
    static constexpr std::size_t kScopeSearchDepth = 8;
    static constexpr std::size_t kScopesMadeForFunctions = 64;
    // (The scopes in a fixed array: a call takes and gives back its scope
    // with a count and a slot.)
    CCallScope* m_scopePool[kScopePoolLimit] = {};
    std::size_t m_scopePoolCount = 0;
    std::size_t m_scopesMade = 0;
    std::vector<CVariable*> m_variablePool;
    // A local scope from the pool (or a new one); back to the pool, with the
    // parameters of its call kept for the next call of the same function.
    CCallScope* AcquireScope() {
        if (m_scopePoolCount == 0)
            return NewScope();
        return m_scopePool[--m_scopePoolCount];
    }
    // A scope for a call of function: one of the last scopes given back that
    // kept its parameters, else a new one while the scopes made stay few,
    // else the top one. Functions that call each other in turn (methods of
    // one object, called one after another) so keep a scope each, instead
    // of taking the same one and binding it anew at every call.
    inline CCallScope* AcquireScopeFor(const CFunctionRecord* function);
    CCallScope* AcquireScopeForOthers(const CFunctionRecord* function);
    // One of the last scopes given back that kept function's parameters;
    // null when none did.
    inline CCallScope* TakePooledScopeOf(const CFunctionRecord* function);
    // The pooled scope at position taken out (the last one moves there).
    inline CCallScope* TakePooledScopeAt(std::size_t position);
    // The function of the pooled scope at position told where it is.
    inline void NotePooledAt(std::size_t position);
    // A call whose arguments made calls takes its scope after them, and
    // they gave theirs back on top of the pool: unless one of the last
    // scopes given back kept its function's parameters (TakePooledScopeOf),
    // it takes another than the top one (the one under the top), and
    // gives its own back under the top, so that both keep finding their
    // parameters call after call.
    inline CCallScope* AcquireScopeBeneath(const CFunctionRecord* function);
    inline void ReleaseScopeBeneath(CCallScope* scope);
    CCallScope* NewScope();
    inline void ReleaseScope(CCallScope* scope);
    // Whether a scope given back can wait in the pool for its function's
    // next call: it keeps that function's parameters dormant and holds
    // nothing else (the pool's own room is asked separately).
    static inline bool Poolable(const CCallScope* scope);
    void ReleaseScopeSlowly(CCallScope* scope);
    void FreePools();

public:
    // A variable from the pool (or a new one), holding integer 0; null when
    // memory fails. RecycleVariable releases its value and keeps it.
    CVariable* NewVariable();
    void RecycleVariable(CVariable* variable);

private:
    // Name lookups remembered per instruction. LookUpNameAt's are valid while
    // the bind epoch is the same (object null; or DroppableMark, and the
    // variable not dropped; or the mark of a
    // parameter's position under a shared epoch); FindMemberAt's while the
    // object is the same and its table unchanged (its stamp).
    struct CNameCacheEntry {
        const uint8_t* instr = nullptr;
        const CIBaseObjectVar* object = nullptr;
        uint64_t stamp = 0;
        CVariable* variable = nullptr;
    };
    // A parameter is remembered with a mark in place of the object: small
    // values that no object has, one per position of the listed parameters.
    static const CIBaseObjectVar* ParameterMark(int position) {
        return reinterpret_cast<const CIBaseObjectVar*>(static_cast<uintptr_t>(position) + 1);
    }
    static int ParameterOfMark(const CIBaseObjectVar* object) {
        const uintptr_t position = reinterpret_cast<uintptr_t>(object) - 1;
        return position < CFunctionRecord::kListedParameters ? static_cast<int>(position) : -1;
    }
    // A variable made in a block (level above 0) is remembered with this
    // mark: it may be dropped while the bind epoch stays, so a use checks
    // that it was not. The program's variables of level 0 are never dropped
    // so (see DropVariablesFrom) and need no check.
    static const CIBaseObjectVar* DroppableMark() { return ParameterMark(CFunctionRecord::kListedParameters); }
    // A local of the running call, made under its shared epoch, is
    // remembered by its slot (see CCallScope::m_localAt), with marks past
    // the droppable one.
    static const CIBaseObjectVar* LocalMark(int slot) {
        return ParameterMark(CFunctionRecord::kListedParameters + 1 + slot);
    }
    static int LocalOfMark(const CIBaseObjectVar* object) {
        const uintptr_t slot = reinterpret_cast<uintptr_t>(object) - 2 - CFunctionRecord::kListedParameters;
        return slot < CFunctionRecord::kLocalSlots ? static_cast<int>(slot) : -1;
    }
    CNameCacheEntry& CacheEntry(const uint8_t* instr) {
        return m_nameCache[(reinterpret_cast<uintptr_t>(instr) >> 2) & (kNameCacheSize - 1)];
    }
    // A member variable of a script object, remembered per instruction
    // while the object's table is unchanged (inline: every member read and
    // write of a script object comes here).
    CVariable* FindMemberAt(CIBaseObjectVar* object, const uint8_t* instr) {
        const CNameCacheEntry& entry = CacheEntry(instr);
        if (entry.instr == instr && entry.object == object && entry.stamp == object->m_stamp)
            return entry.variable;
        // Another object made alike (the usual way of a method called on
        // one object after another): its member at the position the
        // instruction found its member at last, with nothing written.
        if (object->HoldsEachNameOnceKnown()) {
            if (CVariable* variable = object->VariableWithKeyAt(SiteMemberPosition(instr),
                                                                ReadU32(instr + kFieldNameRef)))
                return variable;
        }
        return FindMemberByName(object, instr);
    }
    // FindMemberAt for an object that may be none or no script object
    // (null then), out of line for a handler that keeps few registers.
    CVariable* ScriptMemberApart(CIBaseClassImpl* object, const uint8_t* instr);
    CVariable* FindMemberByName(CIBaseObjectVar* object, const uint8_t* instr);
    // FindMemberByName's two ways past a miss in the slots: a member found
    // in a slot remembered (where the object holds each name once), and a
    // member looked for in the object's table of names.
    CVariable* RememberMemberInSlot(CIBaseObjectVar* object, const uint8_t* instr, CVariable* variable,
                                    uint32_t slot);
    CVariable* FindMemberInTable(CIBaseObjectVar* object, const uint8_t* instr);
    // The member found for the instruction, remembered with the object's stamp.
    void RememberMember(const CIBaseObjectVar* object, const uint8_t* instr, CVariable* variable);
    // The member named at last, reached from object through the plain
    // member instructions from first on (a.b.c); null when one of them is
    // missing or holds no script object.
    CVariable* MemberThroughMembers(CIBaseObjectVar* object, const uint8_t* first, const uint8_t* last);
    // `o.m = v`, `o.a.b.m = v` where o (and each member between) is a
    // script object, for a member m named at last that the caller found
    // missing (the members between found again, to learn its owner): the place of
    // level made as CallScriptObjectMember makes it, the object that gets
    // the member held by the level's place, so that the "=" behind makes
    // it. False, nothing done, for anything else (no script object, a
    // member between missing, or m assigned by another operator or
    // stepped, which raise their error the general way).
    bool PlaceOfNewMember(CIBaseClassImpl* object, const uint8_t* first, const uint8_t* last, int32_t level);
    // The object reached from object through the members from first up to
    // last (not included), each found as a script object; null where one is
    // missing or holds anything else.
    CIBaseObjectVar* OwnerThroughMembers(CIBaseObjectVar* object, const uint8_t* first, const uint8_t* last);
    // The value of the member at memberAt (found in a script object, or
    // null) into the slot of level, as the operand at operandAt leaves it;
    // unread: the target of an assignment.
    void MemberIntoSlot(CVariable* member, const uint8_t* operandAt, const uint8_t* memberAt, int32_t level,
                        bool unread);
    static constexpr int kNameCacheSize = 256;
    CNameCacheEntry m_nameCache[kNameCacheSize];
    // The table position (or slot) of the member a member instruction found
    // last, kept in the instruction's own cache fields (those ResolveMember
    // keeps a native member id in, marked so that it does not take the
    // position for one). Objects made alike hold their members at the same
    // positions, so that the member of the next object reached through the
    // same instruction is found there without a lookup; any position is safe
    // to try, since the member found there must hold the name.
    static constexpr uint32_t kScriptMemberSite = 0xFFFFFFFFu;  // no class has this id
    static uint32_t SiteMemberPosition(const uint8_t* instr) {
        return ReadU32(instr + kFieldCacheClass) == kScriptMemberSite ? ReadU32(instr + kFieldCacheMember) : 0;
    }
    void RememberSiteMemberPosition(const uint8_t* instr, uint32_t position);
    // Inline (below CCallScope): the remembered variable or parameter; the
    // rest is LookUpNameAndRemember.
    inline CVariable* LookUpNameAt(const uint8_t* instr);
    // Whether the running call left its shared epoch at a drop in its scope
    // and the bind epoch has not moved on since (see
    // CCallScope::m_droppedFrom).
    inline bool AfterDropsInCall() const;
    // Then: the variable that the name cache remembers for instr with that
    // shared epoch, read as the epoch reads it in this call; null when it
    // remembers none so, or a local no longer in use.
    inline CVariable* RememberedBeforeDrops(const uint8_t* instr);
    CVariable* LookUpNameAndRemember(const uint8_t* instr);
    // The stamp to remember a variable found past the running call's own
    // scope (in This or in the program) with, in place of stamp (the bind
    // epoch, or the shared epoch the call left at a drop): a shared epoch
    // of the call's function is marked as one that depends on This, or,
    // when calls with another This took it up, left first (as at a drop in
    // the call's scope) for the call's own bind epoch, so that it keeps
    // holding nothing that depends on This.
    inline uint64_t StampPastScope(uint64_t stamp);
    // RestoreContext's test of This for an epoch taken up with another This.
    __attribute__((noinline)) bool RoamedEpochTakesThis(const CIBaseObjectVar* scope, uint64_t bindEpoch, bool shared);
    // Whether This holds none of the names of the function's locals by
    // slot: then a call with it finds each of them in its own scope, or
    // nowhere, as the calls that made them did.
    bool ThisLacksLocals(const CIBaseClassImpl* thisObject, CFunctionRecord* function) const {
        return function->localCount == 0 || ThisLacksNamedLocals(thisObject, function);
    }
    bool ThisLacksNamedLocals(const CIBaseClassImpl* thisObject, CFunctionRecord* function) const;

    // The work the operation loop does between statements (events, the tick
    // countdown and period work, quit and pending errors).
    void BetweenStatements();
    inline void ExecuteStatementByHandler(uint16_t code);
    // Set by a handler that did the work between statements after the last
    // statement it ran: the operation loop does not do it again.
    CBoundaryField<CInterpretor, CDueWhenSet> m_betweenDone{this, false};
    // The work between statements after the one just run, as the operation
    // loop does it (none when a handler did it already). Every cause of
    // work besides the countdown makes the countdown's word read 0, so
    // while it is above 0 the countdown is all there is to do. (No Return
    // is under way: the statement loops stop before this.)
    void AfterStatement() {
        if (__builtin_expect(m_tickCountdown > 0, 1))
            --m_tickCountdown;
        else
            AfterStatementSlow();
    }
    // The boundary's complete test, on the countdown taken back.
    void AfterStatementSlow();
    // The same at a boundary inside a chain, with the code pointer where
    // the statement loop would have it, so that the chain goes on behind it:
    // what runs sees the state the statement loop would show. Called with
    // the countdown's word just counted below 0 (the chain's boundaries
    // count first and test the sign), which it gives back first.
    void AfterStatementInChain();
    // The end of the work between statements: a quit or an error set by
    // what ran is raised, and the boundary stays due while work waits.
    void AfterPeriodWork();
    // The countdown's word holds the whole count again.
    void TakeBackCountdown() {
        m_tickCountdown += m_countdownHeld;
        m_countdownHeld = 0;
    }
    // After the work between statements: the next boundary takes the slow
    // way again while anything besides the countdown is still due.
    void KeepBoundaryDue() {
        if (m_deliveryCursor != 0 || m_pendingError >= 0 || m_betweenDone)
            MakeBoundaryDue();
    }
    // The statement just run needs nothing between statements but the
    // countdown (RunLoop does the rest).
    bool QuietBetweenStatements() const {
        return m_tickCountdown > 0 && m_returnFlag == 0 && NothingWaiting();
    }
    // No event, pending error or quit waits for the work between statements.
    bool NothingWaiting() const { return m_deliveryCursor == 0 && m_pendingError < 0 && *m_quitFlag == 0; }
    // The runner's quit flag (a zero of its own without a runner). The host
    // may set it without any code of the interpreter running, so setting it
    // cannot make a boundary due: the boundaries' slow way looks at it,
    // which runs at least once a tick period (every statement while events
    // are off).
    const volatile int32_t* m_quitFlag;
    // An expression statement that starts with name.Method( on a script
    // object's function member, run as OpStatementExpression runs it with
    // the first operand read directly; false (nothing done) when it is not
    // one (interp_functions.cpp).
    bool RunMethodStatement();
    // The position among the parameters of a variable found in the local
    // scope under a shared epoch; -1 when it is none of them.
    int ParameterPosition(const CVariable* variable) const;
    // IsScriptObject(m_thisObject) ? its stamp : 0, without the call.
    uint64_t ThisStamp() const {
        const CIBaseClassImpl* object = m_thisObject;
        if (object == this)
            return m_stamp;
        if (object != nullptr && object->m_classId == kScriptObjectClassId)
            return static_cast<const CIBaseObjectVar*>(object)->m_stamp;
        return 0;
    }
    std::vector<char*> m_statementStrings;
    void* m_tempBuffers[kTempBufferCount] = {};
    std::vector<CFunctionRecord> m_functions;
    // The shapes of the objects of every constructor that ran (kept while
    // any object may use one, so until the interpreter goes).
    std::deque<CObjectShape> m_objectShapes;
    // The slabs of objects without a shape (those of a program loaded by
    // another, whose constructors have records of their own).
    COwnedObjectSlabList m_shapelessObjectSlabs;
    std::unique_ptr<CProgramContainer> m_container;
    int32_t m_argCounts[kFrameCount] = {};
    CValue* m_argCells = nullptr;  // kFrameCount * kFrameSize cells
    char m_argText[kFrameCount * kFrameSize][48] = {};
    // The function a translated call found before its arguments ran as
    // operations (nothing in those can call another).
    const CFunctionRecord* m_calleeAhead = nullptr;
    CIBaseObjectVar* m_thisAhead = nullptr;  // a method call's object
    // What the translation keeps of its own (translation_state.h): its
    // tables of translated forms and what its calls note; made with the
    // interpreter.
    std::unique_ptr<CTranslationState> m_translation;
};

// The object for the local variables of one call (see LocalScope), and what
// the call leaves for the next call of the same function in the same scope
// object. It is never visible to scripts (This names the caller's object), so
// it is not listed with the script objects; objects are reused from a small
// pool, which saves two heap blocks per call.
class CCallScope : public CIBaseObjectVar {
public:
    explicit CCallScope(CInterpretor* interpretor)
        : CIBaseObjectVar(interpretor, kScriptObjectClassId, false) {
        // A block's end in the call finds its variables without a walk.
        m_variables.ListBlockVariables();
        m_keepsLocals = true;
    }

    // The function whose parameters the scope keeps (see m_dormant), and
    // how many.
    const CBlockRecord* m_dormantBlock = nullptr;
    int32_t m_dormantCount = 0;
    // Its slots in use, from the first (see m_localAt).
    int32_t m_localCount = 0;
    // The level of its running call's function block, which its parameters
    // have. A local in use at its slot at that level (made outside the
    // body's inner blocks) is not on the table's list of block variables,
    // as the parameters are not: no block end but the call's own drops it,
    // and the call's end parks it by its slot (see ParkLocals).
    int32_t m_callLevel = 0;
    // The function whose locals' slots (CFunctionRecord::localNames) its
    // calls keep; null when none.
    CFunctionRecord* m_slotsOf = nullptr;
    // The function whose shared epoch its running call entered; null when
    // the call has none.
    CFunctionRecord* m_epochOf = nullptr;
    // The stamp of the table once the parameters were bound, or once a
    // local was made since under the calls' shared epoch: while it is the
    // same, the table holds the parameters and those locals alone.
    uint64_t m_bindStamp = 0;
    // The shared epoch that its running call left at a drop in it, and
    // the bind epoch it left it for (see NoteVariablesDropped). Until the
    // bind epoch moves on from m_droppedTo, the call's tables are what they
    // were under m_droppedFrom, but for the variables the call dropped
    // since: a lookup remembered with m_droppedFrom, read as that epoch
    // reads it in this call (a parameter by position, a local at its slot
    // while in use, any other variable as remembered while not dropped),
    // still finds what a lookup finds, and is remembered again without one.
    uint64_t m_droppedFrom = 0;
    uint64_t m_droppedTo = 0;
    // (The slots' arrays last: the fields above keep their places whatever
    // the count of slots.)
    // The parameter variables of the last call, kept in the table between
    // calls (holding integer 0) while m_dormantBlock names its function.
    // Behind them, at kListedParameters + slot, the call's local of each
    // slot while it is in use at its slot's node (see InUseAt); null while
    // it is not (not made yet in the call, parked, dropped, or made where
    // it got no slot). Both are read by position: what a call's shared
    // epoch remembers of a parameter or a local is its position here.
    CVariable* m_dormant[CFunctionRecord::kListedParameters + CFunctionRecord::kLocalSlots] = {};
    static constexpr int kFirstLocal = CFunctionRecord::kListedParameters;
    CVariable*& InUseAt(int slot) { return m_dormant[kFirstLocal + slot]; }
    // The nodes of the variables its calls of that function made at their
    // first store under the shared epoch, hiding nothing (see
    // CIBaseObjectVar::AddVariable): in use until the call ends, then left
    // vacant for the next call to take back. The name cache remembers such
    // a local by its slot; a node that no longer holds the name in use
    // (parked, or reused by another name) is looked up again.
    uint32_t m_localAt[CFunctionRecord::kLocalSlots] = {};
    // The count of globals made under names like each local's (see
    // CInterpretor::m_globalNamesMade) when it was last made hiding nothing.
    uint64_t m_localGlobals[CFunctionRecord::kLocalSlots] = {};
    // The variable in use of that name at slot's node; null when there is
    // none there.
    CVariable* LocalAt(int slot, uint32_t nameRef) const {
        return m_variables.ItemWithKeyAt(m_localAt[slot], nameRef);
    }
    // Whether a local of that name made now gets a slot: its function's
    // slot of the name, or a free one.
    bool HasSlotFor(uint32_t nameRef) const {
        if (m_slotsOf == nullptr)
            return false;
        return m_slotsOf->localCount < CFunctionRecord::kLocalSlots || m_slotsOf->LocalSlotOf(nameRef) >= 0;
    }
    // A local just made (AddVariable, HasSlotFor true) kept at its slot,
    // in use; the shared epoch knows the table as it is now.
    void KeepLocal(CVariable* variable, uint32_t nameRef, uint64_t globalsMade) {
        CFunctionRecord* function = m_slotsOf;
        int32_t i = 0;
        while (i < function->localCount && function->localNames[i] != nameRef)
            ++i;
        if (i == function->localCount) {
            function->localNames[i] = nameRef;
            ++function->localCount;
        }
        // (The slots before it that this scope's calls never made hold
        // node 0, which no variable has.)
        if (i >= m_localCount)
            m_localCount = i + 1;
        m_localAt[i] = variable->position;
        m_localGlobals[i] = globalsMade;
        KeepInUse(i, variable);
        if (variable->level == m_callLevel)
            m_variables.TakeOffList(variable->position);
        m_bindStamp = m_stamp;
    }
    // Its locals forgotten: none in use, no slot kept (the scope goes to
    // another function, or to the same one bound anew). (No slot from
    // m_localCount on was ever kept or in use since the last time.)
    void ForgetLocals(CFunctionRecord* slotsOf) {
        for (int32_t i = 0; i < m_localCount; ++i) {
            m_localAt[i] = 0;
            InUseAt(i) = nullptr;
        }
        m_localCount = 0;
        m_slotsOf = slotsOf;
    }
    void KeepInUse(int slot, CVariable* variable) {
        InUseAt(slot) = variable;
        variable->keptAt = static_cast<uint8_t>(slot + 1);
    }
    // A variable of the table that leaves use (parked, or a block's end,
    // an error's drop, a removal): no longer at its slot.
    void ForgetInUse(CVariable* variable) {
        if (variable->keptAt != 0) {
            InUseAt(variable->keptAt - 1) = nullptr;
            variable->keptAt = 0;
        }
    }
    // The slot of a variable in use; -1 when it has none.
    int SlotOf(const CVariable* variable) const {
        for (int32_t i = 0; i < m_localCount; ++i) {
            if (m_localAt[i] == variable->position)
                return i;
        }
        return -1;
    }
};

inline void CInterpretor::SetSharedEpoch(bool shared) {
    m_sharedEpoch = shared;
    m_sharedSlots = shared ? static_cast<const CCallScope*>(m_scope)->m_dormant : kNoSharedSlots;
}

// Inline: a block's variable is taken back at every run of its block, into
// the store that makes it again.
inline CVariable* CIBaseObjectVar::TakeBackDropped(CVariable* variable, uint32_t nameRef, int32_t level) {
    const uint64_t made = ++m_interpretor->m_namesMade[CInterpretor::NamesMadeSlot(nameRef)];
    m_variables.ReoccupyAt(variable->position, level);
    BackInUse(variable, made, static_cast<CIBaseObjectVar*>(m_interpretor) == this);
    return variable;
}

inline void CInterpretor::NoteVariablesDropped(const CIBaseObjectVar* table, const CVariable* variable) {
    if (table == m_scope || table == m_thisObject || table == this) {
        m_contextEpoch = table->m_stamp;
        if (m_sharedEpoch && table == m_scope && table != this && variable->keptAt != 0) {
            // (Under the shared epoch the scope holds the parameters and the
            // locals at their slots alone, before the drop and after it.)
            CCallScope* scope = static_cast<CCallScope*>(m_scope);
            if (scope->InUseAt(variable->keptAt - 1) == variable) {
                scope->m_bindStamp = scope->m_stamp;
                return;
            }
        }
        if (m_sharedEpoch) {
            if (table == m_scope) {
                CCallScope* scope = static_cast<CCallScope*>(m_scope);
                scope->m_droppedFrom = m_bindEpoch;
                scope->m_droppedTo = m_contextEpoch;
            }
            m_bindEpoch = m_contextEpoch;
        }
        SetSharedEpoch(false);
    }
}

inline uint64_t CInterpretor::StampPastScope(uint64_t stamp) {
    if (m_scope == this)
        return stamp;
    CCallScope* scope = static_cast<CCallScope*>(m_scope);
    CFunctionRecord* function = scope->m_epochOf;
    const bool shared = (m_sharedEpoch && stamp == m_bindEpoch) || (stamp == scope->m_droppedFrom && AfterDropsInCall());
    if (function == nullptr || !shared)
        return stamp;
    if (stamp > function->roamedUpTo) {
        if (stamp == function->sharedEpoch)
            function->sharedSeesThis = true;
        return stamp;
    }
    if (m_sharedEpoch) {
        m_contextEpoch = ++m_variableGeneration;
        scope->m_droppedFrom = m_bindEpoch;
        scope->m_droppedTo = m_contextEpoch;
        m_bindEpoch = m_contextEpoch;
        SetSharedEpoch(false);
    }
    return m_bindEpoch;
}

inline bool CInterpretor::AfterDropsInCall() const {
    return m_scope != this && static_cast<const CCallScope*>(m_scope)->m_droppedTo == m_bindEpoch;
}

inline CVariable* CInterpretor::RememberedBeforeDrops(const uint8_t* instr) {
    const CCallScope* scope = static_cast<const CCallScope*>(m_scope);
    const CNameCacheEntry& entry = CacheEntry(instr);
    if (entry.instr != instr || entry.stamp != scope->m_droppedFrom)
        return nullptr;
    if (entry.object == nullptr)
        return entry.variable;
    if (entry.object == DroppableMark())
        return entry.variable->dropped ? nullptr : entry.variable;
    const int position = ParameterOfMark(entry.object);
    if (position >= 0)
        return scope->m_dormant[position];
    const int slot = LocalOfMark(entry.object);
    return slot >= 0 ? scope->LocalAt(slot, ReadU32(instr + kFieldNameRef)) : nullptr;
}

inline CVariable* CInterpretor::ParkedLocalComesBack(int slot, uint32_t nameRef) const {
    const CCallScope* scope = static_cast<const CCallScope*>(m_scope);
    CVariable* parked = scope->m_variables.VacantItemWithKeyAt(scope->m_localAt[slot], nameRef);
    if (parked == nullptr || parked->madeAt == 0 ||
        scope->m_localGlobals[slot] != m_globalNamesMade[NamesMadeSlot(nameRef)])
        return nullptr;
    return parked;
}

// Inline: each first store of a call's local comes here.
__attribute__((always_inline)) inline CVariable* CInterpretor::TakeBackParkedLocal(int slot, const uint8_t* instr) {
    const uint32_t nameRef = ReadU32(instr + kFieldNameRef);
    CVariable* variable = instr != m_varDeclared ? ParkedLocalComesBack(slot, nameRef) : nullptr;
    if (variable == nullptr)
        return nullptr;
    // What AddVariable would take back, without its lookups; the slot and
    // its count of globals stay as they are. The scope's stamp and the
    // epochs stay too: a lookup of the name found nothing before (see
    // ParkedLocalComesBack) and now finds the local at its slot, which is
    // how everything remembered under the shared epoch reads it; nothing
    // remembered under it holds a variable of the call's scope but the
    // parameters by position (the name cache and the translated operations
    // keep that rule).
    // So the call's frame and the next call keep their quick ways.
    const uint64_t made = ++m_namesMade[NamesMadeSlot(nameRef)];
    CCallScope* scope = static_cast<CCallScope*>(m_scope);
    // (The node where ParkedLocalComesBack found it.)
    const uint32_t position = scope->m_localAt[slot];
    scope->KeepInUse(slot, variable);
    variable->dropped = 0;
    variable->madeAt = made;
    // (Last: only the variable is live across the list's growth, so the
    // usual way saves no registers.) At the call's own level it stays off
    // the list (see CCallScope::m_callLevel).
    if (m_blockLevel == scope->m_callLevel)
        scope->m_variables.ReoccupyUnlistedAt(position, m_blockLevel);
    else
        scope->m_variables.ReoccupyAt(position, m_blockLevel);
    return variable;
}

inline void CIBaseObjectVar::BackInUse(CVariable* variable, uint64_t made, bool global) {
    variable->dropped = 0;
    variable->madeAt = made;
    NoteAdded(global);
}

inline void CIBaseObjectVar::NoteAdded(bool global) {
    if (!global) {
        m_stamp = ++m_interpretor->m_variableGeneration;
        m_interpretor->NoteLocalAdded(this);
    }
}

// Inline: a block's variable made again asks it at its target and its store.
inline bool CInterpretor::DroppedVariableComesBack(const CVariable* variable, uint32_t nameRef) const {
    // Made last time hiding nothing: then no variable of that name was in
    // use in the scope, This or the program (nor a vacant global of it,
    // for a call's scope). While the slot's count stays, none came since,
    // in any table.
    if (variable->MadeAt() == 0 || variable->MadeAt() != m_namesMade[NamesMadeSlot(nameRef)])
        return false;
    // Under a shared epoch AddVariable makes a call's variable afresh.
    if (m_scope != this && m_sharedEpoch)
        return false;
    // Its vacant node in the running scope, where AddVariable makes it:
    // no node of that name came in front of it since (the count).
    if (!m_scope->m_variables.HoldsVacant(variable, nameRef))
        return false;
    // This is the same for one scope; asked all the same, as the lookup
    // asks it.
    if (m_thisObject != m_scope && m_thisObject != this && IsScriptObject(m_thisObject) &&
        static_cast<const CIBaseObjectVar*>(m_thisObject)->FindVariable(nameRef) != nullptr)
        return false;
    return true;
}

inline CVariable* CInterpretor::LookUpNameAt(const uint8_t* instr) {
    CNameCacheEntry& entry = CacheEntry(instr);
    if (entry.instr == instr && entry.stamp == m_bindEpoch) {
        if (entry.object == nullptr)
            return entry.variable;
        if (entry.object == DroppableMark()) {
            if (!entry.variable->dropped)
                return entry.variable;
        } else {
            // A parameter is another variable in every call that shares the
            // epoch, but always at the same position of the running call's
            // scope.
            const int position = ParameterOfMark(entry.object);
            if (position >= 0 && m_sharedEpoch)
                return m_sharedSlots[position];
            // A local is in use at its slot's node from its first store in
            // the call on; before it nothing is found while it would come
            // back, and the name is looked up otherwise.
            const int slot = LocalOfMark(entry.object);
            if (slot >= 0 && m_sharedEpoch) {
                const uint32_t nameRef = ReadU32(instr + kFieldNameRef);
                if (CVariable* local = static_cast<const CCallScope*>(m_scope)->LocalAt(slot, nameRef))
                    return local;
                if (ParkedLocalComesBack(slot, nameRef) != nullptr)
                    return nullptr;
            }
        }
    }
    return LookUpNameAndRemember(instr);
}

// Back to the pool with its kept parameters, while the pool has room for it
// without growing; the rest the slow way.
inline void CInterpretor::SetArgCount(int32_t count) {
    m_argCounts[m_callDepth] = count;
    const int32_t extent = m_callDepth * kFrameSize + count;
    if (extent > m_argHighWater)
        m_argHighWater = extent;
}

inline void CInterpretor::NotePooledAt(std::size_t position) {
    // (A scope that keeps parameters was bound for its function in this
    // program: PrepareRun lets every pooled scope forget its function.)
    const CCallScope* scope = m_scopePool[position];
    if (scope->m_dormantBlock != nullptr && scope->m_slotsOf != nullptr)
        scope->m_slotsOf->pooledAt = static_cast<uint32_t>(position);
}

inline CCallScope* CInterpretor::TakePooledScopeAt(std::size_t position) {
    CCallScope* scope = m_scopePool[position];
    const std::size_t last = --m_scopePoolCount;
    if (position != last) {
        m_scopePool[position] = m_scopePool[last];
        NotePooledAt(position);
    }
    return scope;
}

inline CCallScope* CInterpretor::TakePooledScopeOf(const CFunctionRecord* function) {
    const std::size_t count = m_scopePoolCount;
    // Where its scope was given back, unless taken or moved since; else
    // among the last ones given back.
    if (function->pooledAt < count && m_scopePool[function->pooledAt]->m_dormantBlock == function->block)
        return TakePooledScopeAt(function->pooledAt);
    const std::size_t last = count > kScopeSearchDepth ? count - kScopeSearchDepth : 0;
    for (std::size_t i = count; i > last; --i) {
        if (m_scopePool[i - 1]->m_dormantBlock == function->block)
            return TakePooledScopeAt(i - 1);
    }
    return nullptr;
}

inline CCallScope* CInterpretor::AcquireScopeFor(const CFunctionRecord* function) {
    // (The top one first, inline: a recursion or a loop of calls of one
    // function finds its scope there.)
    if (m_scopePoolCount != 0 && m_scopePool[m_scopePoolCount - 1]->m_dormantBlock == function->block)
        return m_scopePool[--m_scopePoolCount];
    return AcquireScopeForOthers(function);
}

inline CCallScope* CInterpretor::AcquireScopeBeneath(const CFunctionRecord* function) {
    if (CCallScope* scope = TakePooledScopeOf(function))
        return scope;
    if (m_scopePoolCount == 0)
        return NewScope();
    // (Any other scope rather than the top one, which the calls in the
    // arguments will want back.)
    if (m_scopePoolCount == 1)
        return NewScope();
    std::swap(m_scopePool[m_scopePoolCount - 1], m_scopePool[m_scopePoolCount - 2]);
    NotePooledAt(m_scopePoolCount - 2);
    return AcquireScope();
}

inline bool CInterpretor::Poolable(const CCallScope* scope) {
    return scope->m_dormantBlock != nullptr && scope->m_variables.GetCount() == scope->m_dormantCount;
}

inline void CInterpretor::ReleaseScopeBeneath(CCallScope* scope) {
    // What ReleaseScope and the swap below leave, written once: the scope
    // under the top one (whose noted place stays as the swap leaves it).
    const std::size_t count = m_scopePoolCount;
    if (count != 0 && count < kScopePoolLimit && Poolable(scope)) {
        m_scopePool[count] = m_scopePool[count - 1];
        m_scopePool[count - 1] = scope;
        scope->m_slotsOf->pooledAt = static_cast<uint32_t>(count - 1);
        m_scopePoolCount = count + 1;
        return;
    }
    ReleaseScope(scope);
    // (The one moved to the top is found there, or by the search.)
    if (m_scopePoolCount >= 2 && m_scopePool[m_scopePoolCount - 1] == scope) {
        std::swap(m_scopePool[m_scopePoolCount - 1], m_scopePool[m_scopePoolCount - 2]);
        NotePooledAt(m_scopePoolCount - 2);
    }
}

inline void CInterpretor::ReleaseScope(CCallScope* scope) {
    if (Poolable(scope) && m_scopePoolCount < kScopePoolLimit) {
        // (A scope that keeps parameters knows their function.)
        scope->m_slotsOf->pooledAt = static_cast<uint32_t>(m_scopePoolCount);
        m_scopePool[m_scopePoolCount++] = scope;
        return;
    }
    ReleaseScopeSlowly(scope);
}

class CInterpretor::LocalScope {
public:
    explicit LocalScope(CInterpretor* interpretor) : m_interpretor(interpretor), m_object(interpretor->AcquireScope()) {}
    LocalScope(CInterpretor* interpretor, const CFunctionRecord* function)
        : m_interpretor(interpretor), m_object(interpretor->AcquireScopeFor(function)) {}
    ~LocalScope() { m_interpretor->ReleaseScope(m_object); }
    LocalScope(const LocalScope&) = delete;
    LocalScope& operator=(const LocalScope&) = delete;
    CCallScope* Get() const { return m_object; }

private:
    CInterpretor* m_interpretor;
    CCallScope* m_object;
};


template <typename Visit>
void CInterpretor::ForEachObjectSlabList(Visit&& visit) const {
    for (const CObjectShape& shape : m_objectShapes)
        for (uint32_t room = 0; room <= CObjectShape::kMostNames; ++room)
            visit(*shape.SlabsFor(room));
    visit(m_shapelessObjectSlabs.list);
}

inline CIBaseClassImpl* CInterpretor::ObjectListedIn(void* block) {
    CIBaseClassImpl* object = static_cast<CIScriptObject*>(block);
    return object->m_listPosition == CIBaseClassImpl::kInSlabs ? object : nullptr;
}

template <typename Visit>
void CInterpretor::ForEachObjectInSlabs(Visit&& visit) const {
    ForEachObjectSlabList([&visit](const CObjectSlabList& list) {
        CObjectSlab::ForEachLive(list, [&visit](void* block) {
            if (CIBaseClassImpl* object = ObjectListedIn(block))
                visit(object);
        });
    });
}
