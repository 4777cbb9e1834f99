/*
 * Implements the script Matrix as twelve floats in row-major 3 x 4 order, so element (r, c) sits
 * at index 4 * r + c. ReadMatrixArgs turns the accepted argument forms into such a buffer; Set,
 * the combining members and other classes read matrices through it. CallMember sends member ids
 * through a table to handlers, and each handler returns 0. Errors are raised through RaiseError
 * and BadForm, and neither returns to its caller.
 */
#include "script3d/ci_matrix.h"

#include "engine3d/math3d.h"
#include "runtime/interp/values/script_array.h"
#include "script3d/ci_matrix_members.h"
#include "script3d/location.h"

#include <cstring>

namespace {

bool IsNumber(const CValue* v) { return v->GetTag() == CValue::kInt || v->GetTag() == CValue::kDouble; }

// Every unaccepted argument form ends here with runtime error kErrorBadArgument; being noreturn,
// callers need no path after it.
[[noreturn]] void BadForm(CInterpretor* in) { RaiseError(in, kErrorBadArgument); }

// Element (r, c) of a 3 x 4 script array of numbers; an empty cell is 0.
float ArrayElement(CInterpretor* in, CScriptArray* array, int32_t r, int32_t c) {
    const int32_t indices[2] = {r, c};
    // A zero word is a cell that was never set; a word holding an integer gives it directly; any
    // other word leads to a value cell that must be numeric.
    const uintptr_t word = array->WordAt(array->StoredIndexWithin(indices, 2));
    int32_t i = 0;
    if (word == 0)
        return 0.0f;
    if (CScriptArray::IntInWord(word, &i))
        return static_cast<float>(i);
    const CValue* cell = CScriptArray::CellOfWord(word);
    if (cell == nullptr || !IsNumber(cell))
        BadForm(in);
    return ToStoredFloat(cell->GetDouble());
}

// Only a two-dimensional array of exactly 3 by 4 is taken; elements go to a local buffer first, so
// out is untouched when an element is not a number.
void ReadArrayForm(CInterpretor* in, const CValue* value, float out[12]) {
    CScriptArray* array = value->GetArray();
    if (array == nullptr || array->m_dimensionCount != 2 || array->m_sizes[0] != 3 || array->m_sizes[1] != 4)
        BadForm(in);
    float m[12];
    for (int32_t r = 0; r < 3; ++r)
        for (int32_t c = 0; c < 4; ++c) m[4 * r + c] = ArrayElement(in, array, r, c);
    std::memcpy(out, m, sizeof m);
}

}  // namespace

CIMatrix::CIMatrix(CInterpretor* interpretor)
    : CIBaseClassImpl(interpretor, kClassMatrix, true) {}

// The matrix owns no engine object, so leaving the class list and freeing itself is the whole
// teardown.
void CIMatrix::Destroy(int32_t) {
    UnlinkFromClassList();
    delete this;
}

// Arguments are ignored; m_m is zero from its initialiser.
void CIMatrix::ConstructFromArgs() { AssignInstanceNumber(); }

// m_translation keeps its zero initialiser; only the twelve elements are copied.
CIMatrix* CIMatrix::MakeObject(CInterpretor* interpretor, const float m[12]) {
    auto* matrix = new CIMatrix(interpretor);
    std::memcpy(matrix->m_m, m, sizeof matrix->m_m);
    matrix->AssignInstanceNumber();
    return matrix;
}

// Only the class id is checked; for null or another class, out is left as it was.
bool CIMatrix::ReadMatrixObject(CIBaseClassImpl* object, float out[12]) {
    if (object == nullptr || object->m_classId != kClassMatrix)
        return false;
    std::memcpy(out, static_cast<CIMatrix*>(object)->m_m, sizeof(float) * 12);
    return true;
}

// count is the number of arguments from index on; none (or index past the end) yields the zero
// matrix.
void CIMatrix::ReadMatrixArgs(CInterpretor* in, int32_t index, float out[12]) {
    const int32_t count = GetArgCount(in) - index;
    float m[12] = {};
    if (count <= 0) {
        std::memcpy(out, m, sizeof m);
        return;
    }
    const CValue* first = GetArg(in, index);
    if (first->GetTag() == CValue::kObject) {
        CIBaseClassImpl* object = first->GetObject();
        if (ReadMatrixObject(object, m)) {
            if (count > 1)
                BadForm(in);
        } else {
            // One to four Vectors: the columns in order, the rest 0.
            CILocation::VectorReader readVector = CILocation::GetVectorReader();
            // Without a registered vector reader no Vector can be read, so this form fails as a
            // whole.
            if (count > 4 || readVector == nullptr)
                BadForm(in);
            for (int32_t c = 0; c < count; ++c) {
                const CValue* arg = GetArg(in, index + c);
                if (arg->GetTag() != CValue::kObject || arg->GetObject() == nullptr ||
                    arg->GetObject()->m_classId != kClassVector)
                    BadForm(in);
                float v[3];
                if (!readVector(in, index + c, v))
                    BadForm(in);
                // Vector c fills column c: a second Vector (1, 2, 3) gives m[1] = 1, m[5] = 2,
                // m[9] = 3, and a fourth one fills the translation column.
                for (int32_t r = 0; r < 3; ++r) m[4 * r + c] = v[r];
            }
        }
    } else if (first->GetTag() == CValue::kArray) {
        if (count > 1)
            BadForm(in);
        ReadArrayForm(in, first, m);
    } else {
        // Numbers column by column: m[0][0], m[1][0], m[2][0], m[0][1], ...
        if (count > 12)
            BadForm(in);
        // Argument i goes to row i % 3, column i / 3: i = 4 lands at m[5] (1, 1), i = 11 at m[11]
        // (2, 3); omitted arguments leave their 0.
        for (int32_t i = 0; i < count; ++i) {
            if (IsArgDefault(in, index + i))
                continue;
            const CValue* arg = GetArg(in, index + i);
            if (!IsNumber(arg))
                BadForm(in);
            m[4 * (i % 3) + i / 3] = ToStoredFloat(arg->GetDouble());
        }
    }
    // The result is copied out only after every check passed, so a target such as m_m stays intact
    // when a form is refused.
    std::memcpy(out, m, sizeof m);
}

void CIMatrix::CallMember(int32_t memberId) {
    static const CDispatchEntry<CIMatrix> kHandlers[] = {
        TW_MEMBER(Matrix, Reset),
        TW_MEMBER(Matrix, SetIdentity),
        TW_MEMBER(Matrix, Set),
        TW_MEMBER(Matrix, AddMatrix),
        TW_MEMBER(Matrix, SubMatrix),
        TW_MEMBER(Matrix, MulMatrix),
        TW_MEMBER(Matrix, Transpose),
        TW_MEMBER(Matrix, Invert),
        TW_MEMBER(Matrix, Normalize),
        TW_MEMBER(Matrix, MakeTranslationMatrix),
        TW_MEMBER(Matrix, MakeScaleMatrix),
        TW_MEMBER(Matrix, MakeRotationMatrix),
        TW_MEMBER(Matrix, SetValue),
        TW_MEMBER(Matrix, GetValue),
    };
    DispatchMember(this, kHandlers, memberId);
}

int32_t CIMatrix::Reset() { return LMatrix34::Zero(m_m); }

int32_t CIMatrix::SetIdentity() {
    LMatrix34::SetIdentity(m_m);
    return 0;
}

int32_t CIMatrix::Set() {
    ReadMatrixArgs(m_interpretor, 0, m_m);
    return 0;
}

// The argument matrix is read from index 0 first; m_m is both first operand and destination of the
// operation.
int32_t CIMatrix::Combine(void (*operation)(const float*, const float*, float*)) {
    float a[12];
    ReadMatrixArgs(m_interpretor, 0, a);
    operation(m_m, a, m_m);
    return 0;
}

int32_t CIMatrix::AddMatrix() { return Combine(&LMatrix34::Add); }
int32_t CIMatrix::SubMatrix() { return Combine(&LMatrix34::Subtract); }
int32_t CIMatrix::MulMatrix() { return Combine(&LMatrix34::Multiply); }

int32_t CIMatrix::Transpose() {
    LMatrix34::TransposeRotation(m_m, m_m);
    return 0;
}

int32_t CIMatrix::Invert() {
    // A singular matrix has no inverse: it stays as it is.
    if (LMatrix34::Invert(m_m, m_m) == 0)
        RaiseError(m_interpretor, kErrorBadArgument);
    return 0;
}

int32_t CIMatrix::Normalize() {
    LMatrix34::NormalizeRows(m_m, m_m);
    return 0;
}

// Argument 0 must be a Vector the registered reader accepts; otherwise runtime error
// kErrorBadArgument.
void CIMatrix::ReadVector(float out[3]) {
    CILocation::VectorReader readVector = CILocation::GetVectorReader();
    if (readVector == nullptr || !readVector(m_interpretor, 0, out))
        RaiseError(m_interpretor, kErrorBadArgument);
    for (int32_t i = 0; i < 3; ++i) out[i] = ToStoredFloat(out[i]);  // an infinite or NaN part
}

int32_t CIMatrix::MakeTranslationMatrix() {
    float v[3];
    ReadVector(v);
    LMatrix34::MakeTranslation(v, m_m);
    return 0;
}

int32_t CIMatrix::MakeScaleMatrix() {
    float v[3];
    ReadVector(v);
    LMatrix34::MakeScale(v, m_m);
    return 0;
}

// Three angles, or three angles and three translation parts; omitted angles count as 0.
int32_t CIMatrix::MakeRotationMatrix() {
    CInterpretor* in = m_interpretor;
    const int32_t count = GetArgCount(in);
    if (count != 3 && count != 6)
        RaiseError(in, kErrorBadArgument);
    float angles[3];
    for (int32_t i = 0; i < 3; ++i) {
        const double d = GetArgDouble(in, i);
        angles[i] = d == kArgDefaultDouble ? 0.0f : ToStoredFloat(d);
    }
    // An omitted translation part keeps the stored value: after (5, 6, 7), a call giving only 1 as
    // the first part rotates with translation (1, 6, 7).
    for (int32_t i = 3; i < count; ++i) {
        const double d = GetArgDouble(in, i);
        if (d != kArgDefaultDouble)
            m_translation[i - 3] = ToStoredFloat(d);
    }
    LMatrix34::MakeRotationEuler(angles[0], angles[1], angles[2], m_m, m_translation);
    return 0;
}

// Row 2, column 3 gives index 11, the last translation element.
int32_t CIMatrix::ElementArg(int32_t index) {
    CInterpretor* in = m_interpretor;
    if (IsArgDefault(in, index) || IsArgDefault(in, index + 1))
        RaiseError(in, kErrorObjectArgumentMissing);
    const int32_t row = GetArgInt(in, index);
    const int32_t column = GetArgInt(in, index + 1);
    if (row < 0 || row > 2 || column < 0 || column > 3)
        RaiseError(in, kErrorMatrixIndex);
    return 4 * row + column;
}

// A missing value is reported before the row and column are checked.
int32_t CIMatrix::SetValue() {
    if (IsArgDefault(m_interpretor, 0))
        RaiseError(m_interpretor, kErrorObjectArgumentMissing);
    const float value = ToStoredFloat(GetArgDouble(m_interpretor, 0));
    m_m[ElementArg(1)] = value;
    return 0;
}

// The float element is handed back as a double result.
int32_t CIMatrix::GetValue() {
    Result(m_interpretor)->SetDouble(m_m[ElementArg(0)]);
    return 0;
}
