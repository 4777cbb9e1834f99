// The operation loop's helpers (CTranslatedRun). For the operation loop's
// file alone.
#pragma once

#include "runtime/interp/translation/condition_truth.h"
#include "runtime/interp/values/script_array.h"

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
    return variable != nullptr && variable->value.GetTag() == CValue::kObject ? variable->value.ObjectOf() : nullptr;
}
}  // namespace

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
                op.stamp = self->m_bindEpoch | BindingMark(found->Level() > 0, found);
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
        if (CVariable* const local = self->m_sharedSlots[op.parameter])
            return local;
        return static_cast<const CCallScope*>(self->m_scope)->LocalAt(op.parameter - kFirstLocal, NameRefAt(op.pc));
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
        if (differs == CTranslatedOp::kParameterStamp)
            if (CVariable* const variable = self->m_sharedSlots[op.parameter])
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
            if (CVariable* local = self->m_sharedSlots[op.parameter])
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
        // TakeBackTarget finds it, without its calls); a local not in use
        // yet, at its first store in the call, taken back by one call.
        if (differs == CTranslatedOp::kParameterStamp) {
            if (CVariable* const variable = self->m_sharedSlots[op.parameter])
                return variable;
            if (self->m_sharedEpoch)
                return TakeBackLocalTarget(self, op);
        }
        if (differs == CTranslatedOp::kDroppableStamp && !op.variable->dropped)
            return op.variable;
        return TakeBackTarget(self, op);
    }
    // StoreTargetAt's way for a target remembered by its position in the
    // running call under its shared epoch, with none in use there: a local
    // its scope parked comes back, anything else is found as VariableOf
    // finds it (what TakeBackTarget does for such a target, without its
    // tests again).
    static __attribute__((noinline)) CVariable* TakeBackLocalTarget(CInterpretor* self, const CTranslatedOp& op) {
        if (op.parameter >= kFirstLocal && self->m_textLoan.variable == nullptr)
            if (CVariable* local = self->TakeBackParkedLocal(op.parameter - kFirstLocal, op.pc))
                return local;
        return VariableOf(self, op);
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
            if (stamp == (epoch | CTranslatedOp::kParameterStamp))
                return self->m_sharedSlots[op.parameter];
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
    // in Assign), and the places are left as TakeSlotAbove leaves them; the
    // two slots are left holding integer 0 where they stand (the level's
    // with the target as its origin): the statement drops its value, and
    // the next operand writes the slot above again, so no swap is needed.
    // False, with nothing done, when the store would go otherwise (a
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
            const CIBaseClassImpl* object = source.ObjectOf();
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
        CInterpretor::CLevelPlace** const places = self->m_places;
        CInterpretor::CLevelPlace* const place = places[targetLevel];
        place->holder.Clear();
        places[targetLevel] = places[targetLevel + 1];
        places[targetLevel + 1] = place;
        // (The level's slot held a number: its origin is the target already.)
        stack[targetLevel]->SetInt(0);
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
    // An array, a null object or an object whose referrers have room for
    // one more: what a copy takes without any way to fail.
    static __attribute__((always_inline)) bool HoldsWithoutFailing(const CValue& value) {
        const uint32_t tag = value.GetTag();
        if (tag == CValue::kArray)
            return true;
        if (tag != CValue::kObject)
            return false;
        const CIBaseClassImpl* object = value.ObjectOf();
        return object == nullptr || object->m_referrerCount < object->ReferrerCapacity();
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
            } else if (HoldsWithoutFailing(variable->value)) {
                // An object or an array, copied as AfterOtherValueOperand
                // copies it (no member access or assignment follows a
                // kName), where the copy cannot fail.
                slot->Assign(variable->value);
                slot->SetOrigin(&variable->value);
                return;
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
    // The constant's block shared (made at translation): nothing copied.
    __attribute__((always_inline)) void LoadText(const CTranslatedOp& op, int32_t level) const {
        stack[level]->ShareText(const_cast<char*>(op.text));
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
        if (!CellOfVariable(op, level, member, op.ends))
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
        if (op.ends && self->m_thisAhead == nullptr) {
            self->CallTextMemberAhead(op.at);  // (as BeginMethodCall chose)
            return;
        }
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
        if (found != nullptr && found->value.GetTag() == CValue::kText) {
            if (op.arith == CTranslatedOp::kArgumentsRead && self->TextMemberAhead(NextInstr(op.pc), false)) {
                // A String member on the name's text, read where it is at
                // the end (arguments that only read leave it there); no
                // This ahead tells the end so.
                self->m_thisAhead = nullptr;
                stack[level]->SetOrigin(&found->value);
                return true;
            }
        } else if (found != nullptr && self->MethodAhead(&found->value, NextInstr(op.pc))) {
            return true;
        }
        SyncOperators(op);
        self->CallMethodWithoutArgumentsAhead(found, op.pc);
        return false;
    }
    // A member call on the object a member holds (`This.a.M(...)`,
    // `o.a.b.M(...)`, reached by kTextMemberBegin): true where the object is
    // a script object whose member is a function, the arguments then running
    // as the operations behind, as for a method call on a name's object;
    // where they run a frame deeper (nests), the object is held as a
    // running call's This while they run, as kNestedMethodBegin holds it.
    // False, nothing changed, for anything else.
    __attribute__((always_inline)) bool BeginMethodOfMember(CIBaseClassImpl* object, const uint8_t* memberCall,
                                                            bool nests, int32_t level) const {
        if (!self->MethodOfObjectAhead(object, memberCall))
            return false;
        self->m_evalLevel = level;
        stack[level]->SetOrigin(nullptr);
        if (nests) {
            CTranslationState& state = *self->m_translation;
            ++self->m_thisAhead->m_activeCalls;
            state.calleesAhead[self->m_callDepth] = self->m_calleeAhead;
            state.thisesAhead[self->m_callDepth] = self->m_thisAhead;
            ++self->m_callDepth;
        }
        return true;
    }
    // The arguments of a member call begun by BeginMethodOfMember in their
    // cells (nests: the frame deeper let go of already): the method called
    // on the object its begin kept; false where the begin kept none (the
    // call is a text's).
    __attribute__((always_inline)) bool EndMethodOfMember(bool nests) const {
        if (!nests) {
            if (self->m_thisAhead == nullptr)
                return false;
            self->CallWithArgumentsReady(self->m_calleeAhead, self->m_thisAhead);
            return true;
        }
        CTranslationState& state = *self->m_translation;
        const int32_t depth = self->m_callDepth;
        CIBaseObjectVar* const object = state.thisesAhead[depth];
        if (object == nullptr)
            return false;
        state.thisesAhead[depth] = nullptr;
        --object->m_activeCalls;
        self->CallMethodWithNestedArgumentsReady(state.calleesAhead[depth], object);
        return true;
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
        return __builtin_expect(mine->Level() == self->m_blockLevel &&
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
