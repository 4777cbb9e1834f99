// Script array access through CValue.
#include "runtime/base/runtime_errors.h"
#include "runtime/interp/values/script_value.h"

#include "runtime/interp/values/script_array.h"

#include <new>

// Callers that store into an array use this, so they raise kErrorInvalidReference when the value
// holds no array, while GetArrayItem instead makes one.
CScriptArray* CValue::RequireArray() const {
    CScriptArray* array = GetArray();
    if (array == nullptr)
        Raise(kErrorInvalidReference);
    return array;
}

// Reading an item of a value that holds no array first turns the value into an array with
// MakeArray, so the cell returned comes from that new array.
CValue* CValue::GetArrayItem(const int32_t* indices, int32_t count) {
    CScriptArray* array = GetArray();
    if (array == nullptr) {
        MakeArray();
        array = GetArray();
    }
    return array->GetStoredCell(array->CellIndex(indices, count));
}

// 0 when the value holds no array; otherwise the array's own index for these subscripts.
uint32_t CValue::GetArrayCellIndex(const int32_t* indices, int32_t count) {
    CScriptArray* array = GetArray();
    return array ? array->CellIndex(indices, count) : 0;
}

void CValue::StoreInArray(uint32_t index, const CValue& value) {
    CScriptArray* array = RequireArray();
    if (index >= array->GetStoredCellCount())
        Raise(kErrorIndexOutOfRange);
    const uintptr_t word = array->WordAt(index);
    // An integer stored over an empty word or an integer word is kept in the word itself, with no
    // cell; any other value, or any cell already there, goes through a CValue cell.
    if (value.m_tag == kInt && (word == 0 || CScriptArray::IsIntWord(word))) {
        // An integer over nothing or an integer: the word alone, as a rule.
        if (!array->StoreIntWordAt(index, value.m_payload.i))
            Raise(kErrorOutOfMemory);
        return;
    }
    CValue* cell = CScriptArray::CellOfWord(word);
    if (cell == nullptr && (cell = array->NewCellAt(index)) == nullptr)
        Raise(kErrorOutOfMemory);
    // wasObject is read before Assign so that m_objectCells changes by the difference: an object
    // over a non-object adds 1, a text over an object gives 0 - 1, and a like kind over a like
    // kind adds 0.
    bool wasObject = cell->m_tag == kObject;
    cell->Assign(value);
    // The array survives the assignment: this value holds it.
    array->m_objectCells += (cell->m_tag == kObject) - (wasObject ? 1 : 0);
}

void CValue::SetArrayItem(int32_t key, const CValue& value) {
    SetArrayItemAt(&key, 1, value);
}

void CValue::SetArrayItemText(int32_t key, const char* text) {
    // A temporary CValue over text carries it to SetArrayItemAt like any other value.
    CValue borrowed(m_owner, text, 1);
    SetArrayItemAt(&key, 1, borrowed);
}

void CValue::SetArrayItemAt(const int32_t* indices, int32_t count, const CValue& value) {
    CScriptArray* array = RequireArray();
    StoreInArray(array->CellIndex(indices, count), value);
}

void CValue::SetArrayCell(uint32_t flat, const CValue& value) {
    // A flat position is first mapped to its stored index by StoredIndexOf, then meets the same
    // range check as the other stores.
    StoreInArray(RequireArray()->StoredIndexOf(flat), value);
}
