// Member access on native script objects: the inline cache of member-access
// instructions, argument lists evaluated into call frames, the native handler
// convention's argument readers, and class constants.
#include "runtime/base/runtime_errors.h"
#include "runtime/interp/interpretor.h"

#include "runtime/base/number_text.h"
#include "runtime/classes/script_class.h"
#include "runtime/compiler/symbol_table.h"

// The member id of the member-access instruction at the code pointer for the
// class of the record. The instruction remembers the last class it resolved
// for, so that the name is looked up again only when the class changes.
uint32_t CInterpretor::ResolveMember(CClassRecord* record) {
    const uint32_t cachedId = ReadU32(m_pc + kFieldCacheMember);
    const uint32_t cachedClass = ReadU32(m_pc + kFieldCacheClass);
    if (cachedId != 0 && cachedClass == record->classId)
        return cachedId;
    const CMemberRecord* member =
        record->index != nullptr ? record->index->Find(NameOf(ReadU32(m_pc + kFieldNameRef))) : nullptr;
    if (member == nullptr)
        RaiseError(kErrorUnknownMember);
    uint8_t* writable = m_program.code.data() + (m_pc - CodeBase());
    WriteU32(writable + kFieldCacheMember, member->memberId);
    WriteU32(writable + kFieldCacheClass, record->classId);
    return member->memberId;
}

void CInterpretor::RememberSiteMemberPosition(const uint8_t* instr, uint32_t position) {
    // (Only a member instruction has the fields.)
    const uint16_t code = InstrCode(instr);
    if (code < kOpMemberCall || code > kOpMemberIndex)
        return;
    uint8_t* writable = m_program.code.data() + (instr - CodeBase());
    WriteU32(writable + kFieldCacheMember, position);
    WriteU32(writable + kFieldCacheClass, kScriptMemberSite);
}

__attribute__((noinline)) CVariable* CInterpretor::ScriptMemberApart(CIBaseClassImpl* object, const uint8_t* instr) {
    return IsScriptObject(object) ? FindMemberAt(static_cast<CIBaseObjectVar*>(object), instr) : nullptr;
}

// FindMemberAt past its inline ways: the member by name, its position and
// the object's state remembered. A member not made yet of an object whose
// members all lie in slots (its constructor about to make it) is a miss
// found here at once, without the registers the rest needs.
__attribute__((noinline)) CVariable* CInterpretor::FindMemberByName(CIBaseObjectVar* object, const uint8_t* instr) {
    if (const CIScriptObject* slotsOnly = object->SlotsOnly()) {
        // No table to search (the usual object a constructor built): its
        // shape says which slot holds the name, if any.
        uint32_t slot;
        CVariable* variable = slotsOnly->FindSlot(ReadU32(instr + kFieldNameRef), &slot);
        if (variable == nullptr)
            return nullptr;
        return RememberMemberInSlot(object, instr, variable, slot);
    }
    return FindMemberInTable(object, instr);
}

__attribute__((noinline)) CVariable* CInterpretor::RememberMemberInSlot(CIBaseObjectVar* object,
                                                                        const uint8_t* instr, CVariable* variable,
                                                                        uint32_t slot) {
    if (!object->HoldsEachNameOnce())
        return variable;
    RememberSiteMemberPosition(instr, CIBaseObjectVar::kSlotPosition | slot);
    RememberMember(object, instr, variable);
    return variable;
}

__attribute__((noinline)) CVariable* CInterpretor::FindMemberInTable(CIBaseObjectVar* object, const uint8_t* instr) {
    const uint32_t nameRef = ReadU32(instr + kFieldNameRef);
    uint32_t position = SiteMemberPosition(instr);
    CVariable* variable = object->HoldsEachNameOnce() ? object->VariableWithKeyAt(position, nameRef) : nullptr;
    if (variable == nullptr) {
        variable = object->FindVariable(nameRef, &position);
        if (variable == nullptr)
            return nullptr;
        RememberSiteMemberPosition(instr, position);
    }
    RememberMember(object, instr, variable);
    return variable;
}

void CInterpretor::RememberMember(const CIBaseObjectVar* object, const uint8_t* instr, CVariable* variable) {
    CNameCacheEntry& entry = CacheEntry(instr);
    entry.instr = instr;
    entry.object = object;
    entry.stamp = object->m_stamp;
    entry.variable = variable;
}

// Each member between is found as CallScriptObjectMember finds it, and its
// object is gone into as MemberOnValue goes into it. Anything else (a
// missing member, a number, a text, a native object, a deleted one) is left
// to the general way, which raises the error or calls the native member.
CVariable* CInterpretor::MemberThroughMembers(CIBaseObjectVar* object, const uint8_t* first, const uint8_t* last) {
    for (const uint8_t* instr = first;; instr = NextInstr(instr)) {
        CVariable* found = FindMemberAt(object, instr);
        if (found == nullptr || instr == last)
            return found;
        if (found->value.GetTag() != CValue::kObject)
            return nullptr;
        CIBaseClassImpl* inner = found->value.GetObject();
        if (!IsScriptObject(inner))
            return nullptr;
        object = static_cast<CIBaseObjectVar*>(inner);
    }
}

__attribute__((noinline)) bool CInterpretor::PlaceOfNewMember(CIBaseClassImpl* object, const uint8_t* first,
                                                              const uint8_t* last, int32_t level) {
    if (InstrCode(NextInstr(last)) != kOpAssign || !IsScriptObject(object))
        return false;
    CIBaseObjectVar* owner = static_cast<CIBaseObjectVar*>(object);
    if (first != last) {
        owner = OwnerThroughMembers(owner, first, last);
        if (owner == nullptr)
            return false;
    }
    CLevelPlace* place = m_places[level];
    if (owner == m_thisObject && owner->m_activeCalls > 0) {
        // This, in use by the running call until the "=" behind is done
        // (the right side returns to this call): held without a count.
        place->holder.Clear();
        place->runningThis = owner;
    } else {
        place->holder.SetObject(owner, 1);
        place->runningThis = nullptr;
    }
    CValue* slot = m_valueStack[level];
    slot->SetReference(CValue::kMemberRef, reinterpret_cast<uintptr_t>(last));
    slot->SetOrigin(nullptr);
    return true;
}

__attribute__((noinline)) CIBaseObjectVar* CInterpretor::OwnerThroughMembers(CIBaseObjectVar* object,
                                                                            const uint8_t* first,
                                                                            const uint8_t* last) {
    for (const uint8_t* instr = first; instr != last; instr = NextInstr(instr)) {
        CVariable* found = FindMemberAt(object, instr);
        if (found == nullptr || found->value.GetTag() != CValue::kObject || !IsScriptObject(found->value.GetObject()))
            return nullptr;
        object = static_cast<CIBaseObjectVar*>(found->value.GetObject());
    }
    return object;
}

// As AfterValueOperand leaves a member: a number copied (or, unread, the
// target of an assignment, 0), with the member as the origin; anything else
// by the handlers, and a member not found from the operand's start (the
// generic operand, which raises the error or calls a native member). The
// caller has set the pending operators.
void CInterpretor::MemberIntoSlot(CVariable* member, const uint8_t* operandAt, const uint8_t* memberAt,
                                  int32_t level, bool unread) {
    CValue* slot = m_valueStack[level];
    if (member != nullptr) {
        if (unread) {
            slot->SetInt(0);
            slot->SetOrigin(&member->value);
            return;
        }
        if (slot->CopyNumberFrom(&member->value))
            return;
        m_evalLevel = level;
        m_pc = NextInstr(memberAt);
        slot->SetOrigin(nullptr);
        AfterValueOperand(&member->value);
        return;
    }
    m_evalLevel = level;
    m_pc = operandAt;
    EvalOperandAtLevel();
}

// The argument list at the code pointer into the frame of the current depth;
// calls inside the arguments use the frames above it.
void CInterpretor::EvalArgumentsIntoFrame() {
    if (Code() == kOpCloseParen) {
        StepInstr();
        SetArgCount(0);
        return;
    }
    if (m_fastPaths && m_varDeclared == nullptr) {
        EvalArgumentsByTranslation();
        return;
    }
    CValue* cells = &m_argCells[m_callDepth * kFrameSize];
    int32_t count = 0;
    {
        CallDepthGuard deeper(this);
        for (;;) {
            // A lone integer constant goes straight into its cell.
            const uint16_t code = Code();
            const uint16_t after = InstrCode(NextInstr(m_pc));
            if (IsIntConstant(code) &&
                (after == kOpComma || after == kOpCloseParen)) {
                if (count < kFrameSize)
                    cells[count].SetInt(ReadI32(m_pc + kFieldValue));
                StepInstr();
            } else {
                CValue* value = EvalExpression();
                if (count < kFrameSize)
                    cells[count].Assign(*value);
            }
            ++count;
            if (Code() != kOpComma)
                break;
            StepInstr();
        }
        StepInstr();  // the closing ")"
    }
    if (count > kMaxArgs)
        RaiseError(kErrorTooManyArguments);
    SetArgCount(count);
}

void CInterpretor::CallObjectMember(CIBaseClassImpl* object, bool held) {
    CClassRecord* record = GetClassRecord(object->m_classId);
    if (record == nullptr)
        RaiseError(kErrorUnknownMember);
    const uint16_t code = Code();
    const uint32_t memberId = ResolveMember(record);
    StepInstr();
    // Keep the object alive while its arguments are evaluated.
    CValue keep(held ? nullptr : object);
    const int32_t level = m_evalLevel;
    const int32_t depth = m_callDepth;
    if (code == kOpMemberCall) {
        EvalArgumentsIntoFrame();
    } else {
        SetArgCount(0);
    }
    if (!held && (keep.GetTag() != CValue::kObject || keep.GetObject() == nullptr))
        RaiseError(kErrorNullObject);  // the object died meanwhile
    Result()->SetInt(0);
    m_currentMemberId = static_cast<uint16_t>(memberId);
    if (RunsMemberHandler(record, code, memberId))
        CallMemberGuarded(object, static_cast<int32_t>(memberId));
    else
        CallConstant(record->classId, memberId);
    // A handled error inside the handler leaves the stacks where they were.
    m_evalLevel = level;
    m_callDepth = depth;
    if (code == kOpMemberIndex) {
        // obj.Member[i]: an element of the array the member answers.
        int32_t indices[10];
        int32_t count = EvalIndexList(indices);
        CValue array(this);
        array.Assign(*Result());
        CScriptArray* held = array.GetArray();
        if (held == nullptr)
            RaiseError(kErrorInvalidReference);
        CValue* cell = array.GetArrayItem(indices, count);
        if (cell == nullptr)
            Result()->SetInt(0);
        else
            Result()->Assign(*cell);
    }
    MemberOnCallResult();
}

// As CallObjectMember calls a member of the String object with the text
// loaded (see MemberOnText), but the member reads the text where it is: no
// share of it taken and let go, no nested text to load again afterwards.
// The text must stay the one the call began with while the arguments run;
// where they could change it or drop its holder, a share is held meanwhile.
void CInterpretor::CallTextMember(CIBaseClassImpl* subject, CITextSubject* holder, const char* text,
                                  const CValue* value) {
    CClassRecord* record = GetClassRecord(subject->m_classId);
    if (record == nullptr)
        RaiseError(kErrorUnknownMember);
    const uint32_t memberId = ResolveMember(record);
    StepInstr();
    // A text value's null text is the empty text, a missing literal the
    // missing text, as loading them makes them.
    const auto viewOf = [text](const CValue* of) {
        if (of != nullptr)
            return of->GetText() != nullptr ? of->TextView() : std::string_view("", 0);
        return text != nullptr ? std::string_view(text) : std::string_view();
    };
    // A member without arguments that the class answers from the text
    // alone (Length) needs no frame.
    if (Code() == kOpCloseParen && holder->AnswerWithoutLoading(static_cast<int32_t>(memberId), viewOf(value), Result())) {
        StepInstr();
        SetArgCount(0);
        m_currentMemberId = static_cast<uint16_t>(memberId);
        MemberOnCallResult();
        return;
    }
    CValue kept(this);
    if (value != nullptr && !ArgumentsChangeNothing(m_pc)) {
        kept.Assign(*value);
        value = &kept;
    }
    const int32_t level = m_evalLevel;
    const int32_t depth = m_callDepth;
    EvalArgumentsIntoFrame();
    Result()->SetInt(0);
    m_currentMemberId = static_cast<uint16_t>(memberId);
    const std::string_view view = viewOf(value);
    try {
        holder->CallMemberOnText(static_cast<int32_t>(memberId), view);
    } catch (const CIError& error) {
        if (!HandleHandlerError(error))
            throw;
    }
    // A handled error inside the handler leaves the stacks where they were.
    m_evalLevel = level;
    m_callDepth = depth;
    MemberOnCallResult();
}

namespace {

bool IsConstantOrName(uint16_t code) {
    return IsIntConstant(code) || code == kOpName || code == kOpString || code == kOpDouble || code == kOpZero ||
           code == kOpTrue || code == kOpFalse;
}

// A binary operator that reads its operands alone (no assignment, no
// conditional, whose ways are not all run).
bool ReadsOnly(uint16_t code) {
    return IsBinaryOperator(code) && !IsAssignCode(code) && code != kOpConditional && code != kOpNot &&
           code != kOpComplement && code != kOpIncrement && code != kOpDecrement;
}

}  // namespace

bool CInterpretor::ArgumentsChangeNothing(const uint8_t* instr) const {
    if (InstrCode(instr) == kOpCloseParen)
        return true;
    for (;;) {
        const uint16_t code = InstrCode(instr);
        if (code == kOpThis) {
            // (A member of a native object may run anything.)
            if (!IsScriptObject(m_thisObject))
                return false;
            instr = NextInstr(instr);
            if (InstrCode(instr) != kOpMember)
                return false;
        } else if (!IsConstantOrName(code)) {
            return false;
        }
        instr = NextInstr(instr);
        const uint16_t after = InstrCode(instr);
        if (after == kOpCloseParen)
            return true;
        if (after != kOpComma && !ReadsOnly(after))
            return false;
        instr = NextInstr(instr);
    }
}

bool CInterpretor::GlobalMemberAhead(int slot, const uint8_t* memberCall, bool nests) {
    CIBaseClassImpl* object = m_globalObjects[slot];
    if (object == nullptr || GetClassRecord(object->m_classId) == nullptr || m_varDeclared != nullptr ||
        m_callDepth + 1 >= kFrameCount)
        return false;
    // (ResolveMember's cache: a miss goes the general way, which fills it.)
    const uint32_t memberId = ReadU32(memberCall + kFieldCacheMember);
    if (memberId == 0 || ReadU32(memberCall + kFieldCacheClass) != object->m_classId)
        return false;
    m_callDepth += nests ? 1 : 0;
    return true;
}

void CInterpretor::CallGlobalMemberAhead(int slot, const uint8_t* memberCall) {
    const int32_t level = m_evalLevel;
    const int32_t depth = m_callDepth;
    const uint32_t memberId = ReadU32(memberCall + kFieldCacheMember);
    Result()->SetInt(0);
    m_currentMemberId = static_cast<uint16_t>(memberId);
    CallMemberGuarded(m_globalObjects[slot], static_cast<int32_t>(memberId));
    // A handled error inside the handler leaves the stacks where they were.
    m_evalLevel = level;
    m_callDepth = depth;
}

bool CInterpretor::RunsMemberHandler(const CClassRecord* record, uint16_t code, uint32_t memberId) {
    const CClassInfo* info = record->info;
    const uint32_t base = info != nullptr ? info->constantBase : 0;
    const uint32_t classId = record->classId;
    return code == kOpMemberCall || base == 0 || memberId < base || classId == kClassMath || classId == kClassDisk ||
           classId == kClassEditor;
}

void CInterpretor::CallConstant(uint32_t classId, uint32_t memberId) {
    const CClassBinding* binding = GetClassBinding(static_cast<int>(classId));
    if (binding != nullptr && binding->constantFunction != nullptr) {
        binding->constantFunction(this);
        return;
    }
    const CConstantValue* constant = FindClassConstant(static_cast<int>(classId), memberId);
    if (constant == nullptr)
        RaiseError(kErrorUnknownMember);
    if (constant->text != nullptr)
        Result()->SetString(constant->text, 1);
    else
        Result()->SetInt(constant->value);
}

void CInterpretor::EvalClassConstant() {
    const uint32_t classId = Code();
    CClassRecord* record = GetClassRecord(classId);
    StepInstr();
    if (Code() != kOpMember)
        RaiseError(kErrorUnexpectedOperation);
    const uint32_t memberId = ResolveMember(record);
    m_currentMemberId = static_cast<uint16_t>(memberId);
    StepInstr();
    // Only constants are reached without an object.
    const uint32_t base = record->info != nullptr ? record->info->constantBase : 0;
    if (base == 0 || memberId <= base)
        RaiseError(kErrorUnknownMember);
    CallConstant(classId, memberId);
}

CFunctionRecord* CInterpretor::ReadAssignedFunction() {
    if (Code() != kOpAssign)
        RaiseError(kErrorNotFunction);
    StepInstr();
    CValue* value = EvalExpression();
    switch (value->GetTag()) {
    case CValue::kFunction: return value->GetFunction();
    case CValue::kInt:
    case CValue::kDouble:
    case CValue::kText:
        if (value->GetInt() == 0)
            return nullptr;
        RaiseError(kErrorNotFunction);
    case CValue::kNone:
    case CValue::kMemberRef:
    case CValue::kIndexedNameRef:
    case CValue::kMemberArrayRef:
    case CValue::kArrayCellRef: RaiseError(kErrorUnconvertibleValue);
    default: RaiseError(kErrorNotFunction);
    }
}

// ---- argument readers ----

CValue* CInterpretor::GetArg(int32_t i) {
    if (i < 0 || i >= GetArgCount())
        return &m_defaultCell;
    return &m_argCells[m_callDepth * kFrameSize + i];
}

int32_t CInterpretor::IsArgDefault(int32_t i) {
    if (i < 0 || i >= GetArgCount())
        return 1;
    return GetArg(i)->IsDefault();
}

int32_t CInterpretor::GetArgInt(int32_t i) {
    if (i < 0 || i >= GetArgCount())
        return kArgDefaultInt;
    return GetArg(i)->GetInt();
}

void CInterpretor::GetArgInt2(int32_t i, int32_t* a, int32_t* b) {
    *a = *b = kArgDefaultInt;
    const int32_t count = GetArgCount();
    if (i >= 0 && i < count)
        *a = GetArg(i)->GetInt();
    if (i + 1 >= 0 && i + 1 < count)
        *b = GetArg(i + 1)->GetInt();
}

void CInterpretor::GetArgInt4(int32_t i, int32_t* a, int32_t* b, int32_t* c, int32_t* d) {
    int32_t* out[4] = {a, b, c, d};
    const int32_t count = GetArgCount();
    for (int32_t k = 0; k < 4; ++k) {
        *out[k] = kArgDefaultInt;
        if (i + k >= 0 && i + k < count)
            *out[k] = GetArg(i + k)->GetInt();
    }
}

double CInterpretor::GetArgDouble(int32_t i) {
    if (i < 0 || i >= GetArgCount())
        return kArgDefaultDouble;
    return GetArg(i)->GetDouble();
}

float CInterpretor::GetArgFloat(int32_t i) {
    if (i < 0 || i >= GetArgCount())
        return kArgDefaultFloat;
    return GetArg(i)->GetFloat();
}

const char* CInterpretor::GetArgString(int32_t i) {
    if (i < 0 || i >= GetArgCount())
        return CValue::kOmittedText;
    CValue* cell = GetArg(i);
    const int32_t slot = m_callDepth * kFrameSize + i;
    // Numbers are written into a buffer of the cell rather than a statement
    // string, so the text survives the statement strings being freed while
    // the handler runs (a Wait, an event handler).
    switch (cell->GetTag()) {
    case CValue::kInt:
        tw::FormatInt(m_argText[slot], sizeof m_argText[slot], cell->GetInt());
        return m_argText[slot];
    case CValue::kDouble:
        tw::FormatDouble(m_argText[slot], sizeof m_argText[slot], cell->GetDouble());
        return m_argText[slot];
    default:
        return cell->GetString();
    }
}

CIBaseClassImpl* CInterpretor::GetArgObject(int32_t i) {
    if (i < 0 || i >= GetArgCount())
        RaiseError(kErrorObjectArgumentMissing);
    return GetArg(i)->GetObject();
}

CIBaseClassImpl* CInterpretor::GetArgObjectOfClass(int32_t i, uint32_t classId) {
    if (i < 0 || i >= GetArgCount())
        RaiseError(kErrorWrongClass);
    CValue* cell = GetArg(i);
    if (!cell->IsObjectOfClass(classId))
        RaiseError(kErrorWrongClass);
    return cell->GetObject();
}
