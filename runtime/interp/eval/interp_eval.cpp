// The expression evaluator and the operand handlers of the evaluation table.
//
// Expressions are evaluated from the code by operator precedence: slot i of
// the value stack holds the operand of level i, m_operatorStack[i] the
// operator pending between slots i and i + 1. The operation code of an
// operator is its precedence (higher binds tighter, equal codes associate to
// the left). An operand that is a variable leaves a copy of its value and
// remembers the variable as the slot's origin (the assignment target).
#include "runtime/base/runtime_errors.h"
#include "runtime/interp/interpretor.h"

#include "runtime/interp/values/script_array.h"

void CInterpretor::PushLevel() {
    // The value stack bounds expression nesting and script recursion: going
    // deeper is refused instead of writing past the stack.
    if (m_evalLevel + 2 >= kValueStackSize)
        RaiseError(kErrorOutOfMemory);
    ++m_evalLevel;
}

void CInterpretor::EvalOperandAtLevel() {
    CValue* slot = m_valueStack[m_evalLevel];
    slot->SetOrigin(nullptr);
    const uint16_t code = Code();
    // The commonest operands go by direct calls, which predict better than
    // the one indirect call through the table.
    switch (code) {
    case kOpName:
        OpEvalName();
        return;
    case kOpCallName:
        OpEvalCall();
        return;
    case kOpInt:
        slot->SetInt(ReadI32(m_pc + kFieldValue));
        StepInstr();
        return;
    case kOpCloseParen:
    case kOpComma:
    case kOpSemicolon:
        slot->SetDefault();  // the omitted operand of i++ and of f(a, , b)
        return;
    default:
        break;
    }
    if (code >= kOpTableSize)
        RaiseError(kErrorUnexpectedOperation);
    (this->*kEvaluationTable[code])();
}

void CInterpretor::ApplyOperator(uint32_t code) {
    switch (code) {
    case kOpAssign:
        OpAssign();
        return;
    case kOpAdd:
        OpAdd();
        return;
    case kOpLess:
        OpLess();
        return;
    case kOpIncrement:
        OpPostIncrement();
        return;
    default:
        (this->*kOperatorTable[code])();
        return;
    }
}

CValue* CInterpretor::EvalExpression() {
    // By its translation when it has one. (While a Var runs, its own
    // expression has a translation of its own; any other, in a function it
    // calls, never holds the declared name.)
    if (m_fastPaths) {
        if (CValue* value = RunTranslation())
            return value;
    }
    const int32_t base = m_evalLevel;
    m_operatorStack[base] = 0;
    PushLevel();
    EvalOperandAtLevel();
    return FinishExpression(base);
}

CValue* CInterpretor::FinishExpression(int32_t base) {
    for (;;) {
        uint32_t code = Code();
        if (!IsBinaryOperator(code))
            break;
        ReducePending(base, code);
        if (code == kOpConditional) {
            EvalConditional();
            continue;
        }
        m_operatorStack[m_evalLevel] = code;
        StepInstr();
        PushLevel();
        EvalOperandAtLevel();
    }
    ReducePending(base, 0);
    m_evalLevel = base;
    return m_valueStack[base + 1];
}

const char* CInterpretor::NameOf(uint32_t nameRef) const {
    const char* name = m_program.GetName(nameRef);
    return name != nullptr ? name : "";
}

CVariable* CInterpretor::LookUpName(uint32_t nameRef) {
    if (CVariable* variable = m_scope->FindVariable(nameRef))
        return variable;
    if (m_thisObject != m_scope && m_thisObject != this && IsScriptObject(m_thisObject)) {
        if (CVariable* variable = static_cast<CIBaseObjectVar*>(m_thisObject)->FindVariable(nameRef))
            return variable;
    }
    if (m_scope != this)
        return CIBaseObjectVar::FindVariable(nameRef);
    return nullptr;
}

// The position among the parameters of a variable found in the local
// scope under a shared epoch; -1 when it is none of them.
int CInterpretor::ParameterPosition(const CVariable* variable) const {
    const CCallScope* scope = static_cast<const CCallScope*>(m_scope);
    for (int i = 0; i < scope->m_dormantCount; ++i) {
        if (scope->m_dormant[i] == variable)
            return i;
    }
    return -1;
}

CVariable* CInterpretor::LookUpNameAndRemember(const uint8_t* instr) {
    CNameCacheEntry& entry = CacheEntry(instr);
    // The lookup remembered as the local at slot, read first by the later
    // calls under the same epoch.
    const auto RememberBySlot = [&entry, instr](int slot, uint64_t stamp) {
        entry.instr = instr;
        entry.object = LocalMark(slot);
        entry.stamp = stamp;
        entry.variable = nullptr;
    };
    // A call that left its shared epoch at a drop in its scope reads and
    // remembers lookups as under that epoch, which its next calls take up
    // again (see CCallScope::m_droppedFrom).
    const bool afterDrops = AfterDropsInCall();
    if (afterDrops) {
        if (CVariable* variable = RememberedBeforeDrops(instr))
            return variable;
    }
    const bool shared = m_sharedEpoch || afterDrops;
    uint64_t stamp = afterDrops ? static_cast<const CCallScope*>(m_scope)->m_droppedFrom : m_bindEpoch;
    const uint32_t nameRef = ReadU32(instr + kFieldNameRef);
    CVariable* variable = LookUpName(nameRef);
    if (variable == nullptr)
        return nullptr;
    // (Found in the call's own scope: in use at its node there.)
    const bool own = shared && m_scope->m_variables.ItemInUseAt(variable->Position()) == variable;
    const int position = own ? ParameterPosition(variable) : -1;
    // A variable of the call's own scope that is no listed parameter is
    // another variable in every call sharing the epoch: remembered by its
    // slot when it has one, else not at all (after the drops, for this
    // call alone, with its own bind epoch).
    if (position < 0 && own) {
        const int slot = static_cast<const CCallScope*>(m_scope)->SlotOf(variable);
        if (slot >= 0) {
            RememberBySlot(slot, stamp);
            return variable;
        }
        if (!afterDrops)
            return variable;
        stamp = m_bindEpoch;
    }
    if (!own) {
        const uint64_t sharedStamp = stamp;
        stamp = StampPastScope(stamp);
        // A global under the name of one of the call's locals, found while
        // the epoch is still shared: remembered by the local's slot, which
        // the later calls under the epoch read first. One of them may make
        // the local, hiding the global, and keep the epoch (see
        // CIBaseObjectVar::HidesGlobalAtKnownSlot).
        if (shared && stamp == sharedStamp && CIBaseObjectVar::FindVariable(nameRef) == variable) {
            const int slot = static_cast<const CCallScope*>(m_scope)->m_slotsOf != nullptr
                                 ? static_cast<const CCallScope*>(m_scope)->m_slotsOf->LocalSlotOf(nameRef)
                                 : -1;
            if (slot >= 0) {
                RememberBySlot(slot, stamp);
                return variable;
            }
        }
    }
    entry.instr = instr;
    entry.object = position >= 0 ? ParameterMark(position) : variable->Level() > 0 ? DroppableMark() : nullptr;
    entry.stamp = stamp;
    entry.variable = position >= 0 ? nullptr : variable;
    return variable;
}

static bool IsMemberAccess(uint16_t code) {
    return code == kOpMemberCall || code == kOpMember || code == kOpMemberIndex;
}

// What follows an operand that holds a value: a member access on an object or
// a text, or the value itself with its variable as target.
void CInterpretor::AfterOtherValueOperand(CValue* value, uint32_t nameRef) {
    CValue* result = Result();
    if (IsMemberAccess(Code())) {
        MemberOnValue(value);
        return;
    }
    // The left operand of "=" or of a compound assignment that nothing
    // reduces first is never read: only its variable counts. Not copying it
    // keeps s += "x" from copying the whole text every time.
    const uint16_t next = Code();
    if (IsAssignCode(next) &&
        m_operatorStack[m_evalLevel - 1] < next) {
        result->SetInt(0);
    } else if (nameRef == kNotAName || !value->HoldsOwnedText() ||
               !(next == kOpAdd ? LendTextForAppend(result, value, nameRef)
                                : next == kOpSemicolon && LendTextForPrepend(result, value))) {
        result->Assign(*value);
    }
    result->SetOrigin(value);
}

// The member access at the code pointer on a value: a member of the object it
// refers to, or a String member of its text; other values have no members.
void CInterpretor::MemberOnValue(CValue* value) {
    const uint32_t tag = value->GetTag();
    if (tag == CValue::kObject) {
        CIBaseClassImpl* object = value->GetObject();
        if (object == nullptr)
            RaiseError(kErrorNullObject);
        if (IsScriptObject(object))
            CallScriptObjectMember(static_cast<CIBaseObjectVar*>(object));
        else
            CallObjectMember(object);
        return;
    }
    if (tag != CValue::kText)
        RaiseError(kErrorMemberOfPlainValue);
    MemberOnText(nullptr, value);
}

// A member written after a call (a.B().C, s.ToUpperCase().Length()) applies
// to the call's result. The result is taken out of the slot first: the next
// handler writes its own result there.
void CInterpretor::MemberOnCallResult() {
    if (!IsMemberAccess(Code()))
        return;
    CValue held(this);
    held.Assign(*Result());
    MemberOnValue(&held);
}

void CInterpretor::MemberOnText(const char* text, const CValue* value) {
    CIBaseClassImpl* subject = m_globalObjects[kGlobalString];
    if (subject != m_textSubjectOf) {
        m_textSubject = dynamic_cast<CITextSubject*>(subject);
        m_textSubjectOf = subject;
    }
    CITextSubject* holder = m_textSubject;
    if (holder == nullptr)
        RaiseError(kErrorMemberOfPlainValue);
    if (Code() == kOpMemberCall) {
        CallTextMember(subject, holder, text, value);
        return;
    }
    if (m_textMembersOpen == 0 &&
        AnswerTextMemberWithoutLoading(subject, holder,
                                       value != nullptr ? value->TextView()
                                                        : (text != nullptr ? std::string_view(text) : std::string_view())))
        return;
    // A text member inside the arguments of another (p.SubString(q.Length()))
    // loads its own text into the same String object: the outer text is
    // loaded again when the inner member ends, before the outer one reads it.
    struct COuterText {
        CITextSubject* holder;
        CValue text;
        bool kept;
        COuterText(CInterpretor* in, CITextSubject* h, bool nested) : holder(h), text(in), kept(nested) {
            if (kept)
                holder->CopyLoadedValue(&text);
        }
        ~COuterText() {
            if (kept)
                holder->LoadValue(text);
        }
    } outer(this, holder, m_textMembersOpen > 0);
    if (value != nullptr)
        holder->LoadValue(*value);  // shared, not copied
    else
        holder->LoadText(text);
    struct COpen {
        int32_t& count;
        explicit COpen(int32_t& open) : count(open) { ++count; }
        ~COpen() { --count; }
    } open(m_textMembersOpen);
    CallObjectMember(subject, true);
}

// As CallObjectMember does it for a handler member with no arguments and
// nothing behind it, the handler's answer taken from the subject without
// the text loaded.
bool CInterpretor::AnswerTextMemberWithoutLoading(CIBaseClassImpl* subject, CITextSubject* holder,
                                                  std::string_view text) {
    const uint16_t code = Code();
    const uint8_t* after = NextInstr(m_pc);
    if (code == kOpMemberCall) {
        if (InstrCode(after) != kOpCloseParen)
            return false;
        after = NextInstr(after);
    } else if (code != kOpMember) {
        return false;
    }
    CClassRecord* record = GetClassRecord(subject->m_classId);
    if (record == nullptr || IsMemberAccess(InstrCode(after)))
        return false;
    const uint32_t memberId = ResolveMember(record);
    if (!RunsMemberHandler(record, code, memberId) ||
        !holder->AnswerWithoutLoading(static_cast<int32_t>(memberId), text, Result()))
        return false;
    m_pc = after;
    SetArgCount(0);
    m_currentMemberId = static_cast<uint16_t>(memberId);
    return true;
}

int32_t CInterpretor::EvalIndexList(int32_t* indices) {
    int32_t count = 0;
    for (;;) {
        CValue* value = EvalExpression();
        if (count == CScriptArray::kMaxDimensions)
            RaiseError(kErrorIndexCount);
        indices[count++] = value->GetInt();
        if (Code() != kOpComma)
            break;
        StepInstr();
    }
    StepInstr();  // the "]"
    return count;
}

// ---- operand handlers ----

void CInterpretor::OpEvalError() {
    RaiseError(kErrorUnexpectedOperation);
}

void CInterpretor::OpEvalInt() {
    Result()->SetInt(ReadI32(m_pc + kFieldValue));
    StepInstr();
}

void CInterpretor::OpEvalDouble() {
    Result()->SetDouble(ReadF64(m_pc + kFieldValue));
    StepInstr();
}

void CInterpretor::OpEvalString() {
    const uint8_t* instr = m_pc;
    const char* text = m_program.StringConstantText(m_pc);
    StepInstr();
    if (Code() == kOpDot) {
        StepInstr();
        MemberOnText(text);
        return;
    }
    // The constant's block, made once and shared: nothing copied where the
    // value is stored or passed. Code outside the program's is borrowed.
    if (char* shared = TextConstantAt(instr))
        Result()->ShareText(shared);
    else
        Result()->SetString(text, 1);
}

void CInterpretor::OpEvalZero() {
    Result()->SetInt(0);
    StepInstr();
}

void CInterpretor::OpEvalOne() {
    Result()->SetInt(1);
    StepInstr();
}

void CInterpretor::OpEvalOmitted() {
    Result()->SetDefault();
    StepInstr();
}

void CInterpretor::OpEvalMissing() {
    // ")", "," or ";" where an operand should be: an omitted value, not stepped.
    Result()->SetDefault();
}

void CInterpretor::OpEvalParen() {
    StepInstr();
    EvalExpression();
    TakeSlotAbove();
    if (Code() != kOpCloseParen)
        RaiseError(kErrorCloseParenExpected);
    StepInstr();
    if (IsMemberAccess(Code()))
        MemberOnParenthesis();
}

void CInterpretor::MemberOnParenthesis() {
    // A number member of a script object that an operator (or the end)
    // reads: copied straight into the slot, as the access on the copy below
    // leaves it (the number replaces the slot's hold on the object, which
    // the copy would let go of right after).
    CValue* slot = Result();
    if (Code() == kOpMember && slot->GetTag() == CValue::kObject) {
        CIBaseClassImpl* object = slot->GetObject();
        const uint16_t behind = InstrCode(NextInstr(m_pc));
        if (IsScriptObject(object) && !IsAssignCode(behind) && !IsMemberAccess(behind)) {
            CVariable* member = FindMemberAt(static_cast<CIBaseObjectVar*>(object), m_pc);
            if (member != nullptr && member->value.GetTag() <= CValue::kDouble) {
                StepInstr();
                slot->CopyNumberFrom(&member->value);
                return;
            }
        }
    }
    // The value's own member access, on a copy: the handler writes its
    // result into the slot.
    CValue value(this);
    value.Assign(*Result());
    AfterValueOperand(&value);
}

void CInterpretor::OpEvalNot() {
    StepInstr();
    EvalOperandAtLevel();
    Result()->LogicalNot();
    Result()->SetOrigin(nullptr);
}

void CInterpretor::OpEvalComplement() {
    StepInstr();
    EvalOperandAtLevel();
    Result()->BitwiseNot();
    Result()->SetOrigin(nullptr);
}

void CInterpretor::OpEvalNegate() {
    StepInstr();
    EvalOperandAtLevel();
    Result()->Negate();
    Result()->SetOrigin(nullptr);
}

void CInterpretor::OpEvalPrefixIncrement() {
    StepInstr();
    EvalOperandAtLevel();
    CValue* target = Result()->GetOrigin();
    if (target == nullptr)
        RaiseError(kErrorUnconvertibleValue);
    target->Increment();
    Result()->Assign(*target);
    Result()->SetOrigin(target);
}

void CInterpretor::OpEvalPrefixDecrement() {
    StepInstr();
    EvalOperandAtLevel();
    CValue* target = Result()->GetOrigin();
    if (target == nullptr)
        RaiseError(kErrorUnconvertibleValue);
    target->Decrement();
    Result()->Assign(*target);
    Result()->SetOrigin(target);
}

// The variable a Var finds for the name it declares: one of this very block
// in the running scope (declared again), else none (the Var makes a new one
// that hides any other of the name).
static CVariable* VariableDeclaredAgain(const CIBaseObjectVar* scope, uint32_t nameRef, int32_t level) {
    CVariable* variable = scope->FindVariable(nameRef);
    return variable != nullptr && variable->Level() == level ? variable : nullptr;
}

void CInterpretor::OpEvalName() {
    const uint8_t* instr = m_pc;
    const uint32_t nameRef = ReadU32(m_pc + kFieldNameRef);
    StepInstr();
    CVariable* variable =
        instr == m_varDeclared ? VariableDeclaredAgain(m_scope, nameRef, m_blockLevel) : LookUpNameAt(instr);
    if (variable == nullptr) {
        Result()->SetReference(CValue::kNone, reinterpret_cast<uintptr_t>(instr));
        return;
    }
    AfterValueOperand(&variable->value, nameRef);
}

// Reads the element of an array value at the indices (the place holds the
// indices already), or leaves an unresolved element.
void CInterpretor::AfterIndexedValue(CValue* value, const uint8_t* instr, uint32_t unresolvedKind,
                                     CIBaseClassImpl* owner) {
    CLevelPlace* place = Place();
    CScriptArray* array = value != nullptr ? value->GetArray() : nullptr;
    if (array != nullptr) {
        uint32_t index = array->CellIndex(place->indices, place->count);
        CValue* cell = array->GetStoredCell(index);
        if (cell != nullptr) {
            AfterValueOperand(cell);
            return;
        }
        place->holder.Assign(*value);
        Result()->SetReference(CValue::kArrayCellRef, 1);
        return;
    }
    // No array yet (unknown name, or a variable that holds something else):
    // only an assignment can follow, which makes the array.
    if (owner != nullptr)
        place->holder.SetObject(owner, 1);
    else
        place->holder.Clear();
    Result()->SetReference(unresolvedKind, reinterpret_cast<uintptr_t>(instr));
    if (value == nullptr && Code() != kOpAssign && instr != m_varDeclared)
        RaiseError(kErrorUnconvertibleValue);
}

void CInterpretor::OpEvalIndexName() {
    const uint8_t* instr = m_pc;
    StepInstr();
    int32_t indices[CScriptArray::kMaxDimensions];
    SetPlaceIndices(indices, EvalIndexList(indices));
    // (Var a[n]; hides an array of another block or of the program as
    // Var a; hides a variable: it does not size or write that one.)
    const uint32_t nameRef = ReadU32(instr + kFieldNameRef);
    CVariable* variable =
        instr == m_varDeclared ? VariableDeclaredAgain(m_scope, nameRef, m_blockLevel) : LookUpNameAt(instr);
    AfterIndexedValue(variable != nullptr ? &variable->value : nullptr, instr, CValue::kIndexedNameRef, nullptr);
}

void CInterpretor::DeclareWithVar() {
    StepInstr();
    const uint8_t* name = m_pc;
    // A function called in the expression (Var c[F(2)];) may declare
    // variables of its own: the declaration it interrupts is restored after
    // each, not forgotten.
    const uint8_t* outer = m_varDeclared;
    m_varDeclared = name;
    CValue* value;
    try {
        value = EvalExpression();
    } catch (...) {
        m_varDeclared = outer;
        throw;
    }
    m_varDeclared = outer;
    // "Var x" alone still creates x.
    const uint32_t tag = value->GetTag();
    if ((tag == CValue::kNone || tag == CValue::kIndexedNameRef) && InstrCode(name) != kOpEnd &&
        value->GetReferencePayload() == reinterpret_cast<uintptr_t>(name)) {
        CVariable* variable = m_scope->AddVariable(ReadU32(name + kFieldNameRef), m_blockLevel);
        if (tag == CValue::kIndexedNameRef)
            variable->value.MakeArray();
        value->Assign(variable->value);
        value->SetOrigin(&variable->value);
    }
}

void CInterpretor::OpEvalVar() {
    DeclareWithVar();
    TakeSlotAbove();
}

void CInterpretor::OpEvalThis() {
    StepInstr();
    CIBaseClassImpl* object = m_thisObject;
    if (IsMemberAccess(Code())) {
        if (IsScriptObject(object))
            CallScriptObjectMember(static_cast<CIBaseObjectVar*>(object));
        else
            CallObjectMember(object);
        return;
    }
    Result()->SetObject(object, 1);
}

void CInterpretor::OpEvalCurWindow() {
    if (m_currentWindow == nullptr)
        RaiseError(kErrorNoCurrentWindow);
    StepInstr();
    if (IsMemberAccess(Code())) {
        CallObjectMember(m_currentWindow);
        return;
    }
    Result()->SetObject(m_currentWindow, 1);
}

void CInterpretor::OpEvalClass() {
    const uint16_t classId = Code();
    const int slot = GlobalSlotOfClass(classId);
    if (slot < 0) {
        EvalClassConstant();
        return;
    }
    CIBaseClassImpl* object = m_globalObjects[slot];
    if (object == nullptr && InstrCode(NextInstr(m_pc)) == kOpMember) {
        EvalClassConstant();  // its constants need no object
        return;
    }
    StepInstr();
    if (!IsMemberAccess(Code()))
        RaiseError(kErrorUnexpectedOperation);
    if (object == nullptr)
        RaiseError(kErrorObjectNotAlive);  // a global object this runtime does not build
    CallObjectMember(object);
}

int CInterpretor::GlobalSlotOfClass(uint32_t classId) {
    switch (classId) {
    case kClassMath: return kGlobalMath;
    case kClassDisk: return kGlobalDisk;
    case kClassKeyboard: return kGlobalKeyboard;
    case kClassSystem: return kGlobalSystem;
    case kClassProgram: return kGlobalProgram;
    case kClassDisplay: return kGlobalDisplay;
    case kClassEditor: return kGlobalEditor;
    default: return -1;
    }
}
