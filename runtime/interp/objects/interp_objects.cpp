// Object creation ("New") by class id or by a script function, and
// destruction ("Delete") with the cascade over dependent objects.
#include "runtime/base/runtime_errors.h"
#include "runtime/interp/interpretor.h"
#include "runtime/interp/values/script_array.h"

#include <deque>
#include <new>

namespace {
// The members a constructor's first object gets room for.
constexpr uint32_t kFirstObjectMembers = 3;

bool StillHeld(const CValue& value) {
    return value.GetTag() == CValue::kObject && value.GetObject() != nullptr;
}
}  // namespace

CIBaseClassImpl* CInterpretor::CreateObject(uint32_t classId) {
    if (!IsClassCode(classId))
        RaiseError(kErrorUnexpectedOperation);
    if (IsGlobalClass(static_cast<int>(classId)))
        RaiseError(kErrorNewOfGlobalClass);
    const CClassBinding* binding = GetClassBinding(static_cast<int>(classId));
    if (binding == nullptr)
        RaiseError(kErrorObjectNotAlive);  // a class this runtime does not build: nothing was made
    CIBaseClassImpl* object = binding->factory(this);
    if (object == nullptr)
        return nullptr;
    try {
        object->ConstructFromArgs();
    } catch (const CIError& error) {
        // A constructor's error goes to the script's error handler like a
        // member's; when the handler takes it, New gives 0.
        object->Destroy(0);
        if (!HandleHandlerError(error))
            throw;
        return nullptr;
    } catch (...) {
        object->Destroy(0);
        throw;
    }
    if (!object->m_alive) {
        DeleteObject(object);
        return nullptr;
    }
    return object;
}

// A value that holds an object just made: from then on the release that
// leaves the object unreferenced notes it for the next collection
// (NoteUnreferenced), so it needs no note of its own; only where no value
// can hold it (no memory for the record of its holders) is it noted here.
CValue CInterpretor::HoldNewObject(CIBaseClassImpl* object) {
    try {
        return CValue(object);
    } catch (...) {
        NoteScriptObjectCandidate(object);
        throw;
    }
}

void CInterpretor::NewObject() {
    StepInstr();  // "New"
    if (Code() == kOpCallName) {
        // New F(args): F runs as the constructor of a fresh script object.
        CVariable* variable = CIBaseObjectVar::FindVariable(ReadU32(m_pc + kFieldNameRef));
        if (variable == nullptr || variable->value.GetTag() != CValue::kFunction)
            RaiseError(kErrorFunctionNotFound);
        const CFunctionRecord* function = variable->value.FunctionOf();
        // (By index, taken before the constructor runs: a program loaded by
        // the constructor has records of its own; its objects get no slots.)
        const std::size_t functionIndex = IndexOfFunction(function);
        CIBaseObjectVar* object = MakeObjectOf(function, functionIndex);
        CValue hold = HoldNewObject(object);
        // The constructor runs as a call by name with the object as This
        // (CallFunctionHere): by its translation whenever the translation
        // runs, in the scope that kept its parameters at its last object.
        CallFunctionHere(function, object);
        EndConstruction(functionIndex, object, hold);
        return;
    }
    const uint32_t classId = Code();
    if (!IsClassCode(classId))
        RaiseError(kErrorUnexpectedOperation);
    StepInstr();
    EvalArgumentsIntoFrame();
    if (classId == kClassString) {
        // New String(...) gives the text, not an object.
        CIBaseClassImpl* object = CreateObject(classId);
        if (object == nullptr) {
            Result()->SetInt(0);
            return;
        }
        CITextSubject* text = dynamic_cast<CITextSubject*>(object);
        Result()->SetString(text != nullptr ? text->GetTextValue() : "", 0);
        object->Destroy(0);
        return;
    }
    CIBaseClassImpl* object = CreateObject(classId);
    if (object == nullptr) {
        Result()->SetInt(0);
        return;
    }
    Result()->SetObject(object, 1);
    ++m_createdObjects;
}

CIBaseObjectVar* CInterpretor::MakeObjectOf(const CFunctionRecord* function, std::size_t functionIndex) {
    // Room in the object for as many members as the constructor's last
    // object had (the first object gets room for a few).
    const uint32_t members = function->objectMembers > 0 ? static_cast<uint32_t>(function->objectMembers)
                                                       : kFirstObjectMembers;
    CIBaseObjectVar* object;
    if (members <= CIScriptObject::kRoomMembers) {
        CObjectShape* shape = functionIndex < m_functions.size() ? ShapeOf(m_functions[functionIndex]) : nullptr;
        object = CIScriptObject::Make(this, kScriptObjectClassId, members, shape, &m_shapelessObjectSlabs.list);
        if (object == nullptr)
            RaiseError(kErrorOutOfMemory);
    } else {
        object = new CIBaseObjectVar(this, kScriptObjectClassId, true);
        object->m_variables.StartSized(CIScriptObject::kRoomMembers);
    }
    object->AssignInstanceNumber();
    return object;
}

void CInterpretor::EndConstruction(std::size_t functionIndex, CIBaseObjectVar* object, CValue& hold) {
    if (!StillHeld(hold) || !object->m_alive)
        RaiseError(kErrorObjectNotAlive);
    // (The count is only a hint of size.)
    if (functionIndex < m_functions.size())
        m_functions[functionIndex].objectMembers = object->VariableCount();
    // (Moved: the hold goes at once, and the object is never left
    // unreferenced on the way.)
    Result()->TakeObjectFrom(hold);
    ++m_createdObjects;
}

std::size_t CInterpretor::IndexOfFunction(const CFunctionRecord* function) const {
    return (reinterpret_cast<uintptr_t>(function) - reinterpret_cast<uintptr_t>(m_functions.data())) /
           sizeof(CFunctionRecord);
}

CObjectShape* CInterpretor::ShapeOf(CFunctionRecord& function) {
    if (function.objectShape == nullptr) {
        try {
            function.objectShape = &m_objectShapes.emplace_back();
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    return function.objectShape;
}

void CInterpretor::MarkDependents(CIBaseClassImpl* object, std::deque<CValue>& marked) {
    const CClassInfo* info = GetScriptClassInfo(static_cast<int>(object->m_classId));
    if (info == nullptr || info->dependents == nullptr)
        return;
    for (const uint16_t* dependent = info->dependents; *dependent != 0; ++dependent) {
        for (uint32_t position = GetFirstInstance(*dependent); position != 0;) {
            CIBaseClassImpl* candidate = NextInstance(*dependent, position);
            if (candidate == nullptr || candidate == object)
                continue;
            bool already = false;
            for (const CValue& m : marked)
                already = already || (StillHeld(m) && m.GetObject() == candidate);
            if (already || !candidate->OnObjectDeleted(object))
                continue;
            marked.emplace_back(candidate);
            MarkDependents(candidate, marked);
        }
    }
}

void CInterpretor::DeleteObject(CIBaseClassImpl* object) {
    if (m_releaseAll || object == nullptr || object == this)
        return;
    if (IsActiveScope(object) || HoldsPendingTarget(object))
        RaiseError(kErrorObjectKind);  // the object of a running call, or of an assignment under way: its variables are in use
    if (object->IsReferenced()) {
        // Held by counted values while the cascade runs, so that an object
        // destroyed by another's Destroy is noticed and never destroyed twice.
        std::deque<CValue> marked;
        marked.emplace_back(object);
        MarkDependents(object, marked);
        OnObjectDeleted(object);
        for (std::size_t i = 1; i < marked.size(); ++i) {
            if (!StillHeld(marked[i]))
                continue;
            CIBaseClassImpl* dependent = marked[i].GetObject();
            marked[i].Clear();
            dependent->Destroy(0);
        }
        if (!StillHeld(marked[0]))
            return;
        marked[0].Clear();
    }
    object->Destroy(0);
}

bool CInterpretor::HoldsPendingTarget(const CIBaseClassImpl* object) const {
    if (!IsScriptObject(object))
        return false;
    const CIBaseObjectVar* members = static_cast<const CIBaseObjectVar*>(object);
    // A member, or a cell of an array a member holds.
    const auto holds = [&](const CValue* target) {
        bool held = false;
        members->ForEachVariable([&](uint32_t, const CVariable* member) {
            if (held || target == &member->value) {
                held = true;
                return;
            }
            const CScriptArray* array = ArrayOf(member->value);
            for (uint32_t k = 0; array != nullptr && k < array->GetStoredCellCount(); ++k)
                if (target == array->MadeCellAt(k))
                    held = true;
        });
        return held;
    };
    // Every level below the running one holds an expression under way,
    // with the operator pending behind its operand.
    for (int32_t level = 0; level < m_evalLevel && level < kValueStackSize; ++level) {
        const CValue* target = m_valueStack[level]->GetOrigin();
        if (target != nullptr && IsAssignCode(m_operatorStack[level]) && holds(target))
            return true;
    }
    return false;
}

void CInterpretor::DivertTargetsIn(const CScriptArray* array) {
    // Releasing everything (the value stack may be gone already): no
    // assignment is under way.
    if (m_releaseAll)
        return;
    for (int32_t level = 0; level < m_evalLevel && level < kValueStackSize; ++level) {
        CValue* slot = m_valueStack[level];
        const CValue* target = slot->GetOrigin();
        if (target != nullptr && target != &m_divertedTarget && IsAssignCode(m_operatorStack[level]) &&
            array->MadeCell(target)) {
            m_divertedTarget.Clear();
            slot->SetOrigin(&m_divertedTarget);
        }
    }
}

bool CInterpretor::IsActiveScope(const CIBaseClassImpl* object) const {
    return object == m_scope || object == m_thisObject || (object != nullptr && object->m_activeCalls > 0);
}
