/*
 * Implements the script class Vector: each object keeps one CVector3 in m_v, and CallMember sends
 * a member id through a static dispatch table to a private handler. Handlers read their arguments
 * from the interpreter and either change m_v in place or write a number into the result slot,
 * returning 0. ReadArgument is the one parser for vector arguments, so every member that takes a
 * vector accepts the same forms. The two matrix members depend on a reader installed through
 * SetMatrixReader. Both ConstructFromArgs and MakeObject assign an instance number, and Destroy
 * unlinks the object from the class list before deleting it.
 */
#include "scriptsys/ci_vector.h"
#include "runtime/base/runtime_errors.h"
#include "scriptsys/ci_vector_members.h"

#include "runtime/classes/class_registry.h"
#include "runtime/classes/script_class.h"
#include "runtime/interp/values/script_array.h"
#include "runtime/interp/values/script_value.h"
#include "runtime/classes/script_class.h"

namespace {

// Shared by all Vector objects and null until SetMatrixReader is called; while it is null,
// ReadMatrix raises the wrong-class error even for a real Matrix object.
CIVector::MatrixReader g_matrixReader = nullptr;

// Null-tolerant, and only the int and double tags count as numbers, so a text value is not a
// number here.
bool IsNumber(const CValue* v) { return v && (v->GetTag() == CValue::kInt || v->GetTag() == CValue::kDouble); }

// Null and non-number values give 0, which is how missing array cells and non-number array items
// become 0 in ReadArgument.
float NumberOr0(const CValue* v) { return IsNumber(v) ? v->GetFloat() : 0.0f; }

}  // namespace

CIVector::CIVector(CInterpretor* interpretor)
    : CIBaseClassImpl(interpretor, kClassVector, true) {}

// Unlinking before the delete keeps a freed object out of the class list; releaseAll is not used.
void CIVector::Destroy(int32_t) {
    UnlinkFromClassList();
    delete this;
}

void CIVector::SetMatrixReader(MatrixReader reader) { g_matrixReader = reader; }

// The vector is copied in directly from C++ code, with no script arguments read.
CIVector* CIVector::MakeObject(CInterpretor* interpretor, const CVector3& v) {
    CIVector* vector = new CIVector(interpretor);
    vector->m_v = v;
    vector->AssignInstanceNumber();
    return vector;
}

// The first argument is checked as a Vector object first, then as an array, and only then as three
// separate values. Example: an array holding 4 and a text gives (4, 0, 0), because the text cell
// is not a number and the third cell is missing.
CVector3 CIVector::ReadArgument(CInterpretor* interpretor, int32_t index) {
    CVector3 v;
    const CValue* first = GetArg(interpretor, index);
    if (first->IsObjectOfClass(kClassVector)) {
        return static_cast<CIVector*>(first->GetObject())->m_v;
    }
    // A null array gives the zero vector; only cells 0 to 2 are read, and further cells are
    // ignored.
    if (first->GetTag() == CValue::kArray) {
        if (CScriptArray* array = first->GetArray()) {
            float parts[3] = {0.0f, 0.0f, 0.0f};
            for (uint32_t i = 0; i < 3 && i < array->GetCellCount(); ++i) parts[i] = NumberOr0(array->GetCell(i));
            v.Set(parts[0], parts[1], parts[2]);
        }
        return v;
    }
    float parts[3] = {0.0f, 0.0f, 0.0f};
    for (int32_t i = 0; i < 3; ++i) {
        const CValue* arg = GetArg(interpretor, index + i);
        // Only in the three-value form is a text converted with GetFloat; inside an array, the
        // same text counts as 0.
        if (arg->GetTag() == CValue::kText)
            parts[i] = arg->GetFloat();
        else
            parts[i] = NumberOr0(arg);
    }
    v.Set(parts[0], parts[1], parts[2]);
    return v;
}

void CIVector::ConstructFromArgs() {
    m_v = ReadArgument(m_interpretor, 0);
    AssignInstanceNumber();
}

void CIVector::CallMember(int32_t memberId) {
    // Built on the first call and shared by every Vector object.
    static const CDispatchEntry<CIVector> kHandlers[] = {
        TW_MEMBER(Vector, Set),
        TW_MEMBER(Vector, Reset),
        TW_MEMBER(Vector, AddVector),
        TW_MEMBER(Vector, SubVector),
        TW_MEMBER(Vector, MulVector),
        TW_MEMBER(Vector, Scale),
        TW_MEMBER(Vector, Rescale),
        TW_MEMBER(Vector, Negate),
        TW_MEMBER(Vector, IsEqual),
        TW_MEMBER(Vector, GetLength),
        TW_MEMBER(Vector, Distance),
        TW_MEMBER(Vector, DotProductUniformized),
        TW_MEMBER(Vector, DotProduct),
        TW_MEMBER(Vector, CrossProduct),
        TW_MEMBER(Vector, Normalize),
        TW_MEMBER(Vector, Average),
        TW_MEMBER(Vector, Lerp),
        TW_MEMBER(Vector, Combine),
        TW_MEMBER(Vector, GetX),
        TW_MEMBER(Vector, GetY),
        TW_MEMBER(Vector, GetZ),
        TW_MEMBER(Vector, SetX),
        TW_MEMBER(Vector, SetY),
        TW_MEMBER(Vector, SetZ),
        TW_MEMBER(Vector, MulVectorMatrix),
        TW_MEMBER(Vector, MulNormalMatrix),
    };
    DispatchMember(this, kHandlers, memberId);
}

// The float is widened to a double for the script, so results carry float precision only.
void CIVector::ResultFloat(float value) { Result(m_interpretor)->SetDouble(value); }

// Stricter than ReadArgument: a text argument is rejected here rather than converted.
float CIVector::RequiredNumber(int32_t index) {
    const CValue* arg = GetArg(m_interpretor, index);
    if (!IsNumber(arg)) RaiseError(m_interpretor, kErrorBadArgument, CIError::kNoDetail);
    return arg->GetFloat();
}

// These members change m_v in place and leave the result slot alone; each vector operand goes
// through ReadArgument from index 0.
int32_t CIVector::Set() { m_v = ReadArgument(m_interpretor, 0); return 0; }
int32_t CIVector::Reset() { m_v.Set(0.0f, 0.0f, 0.0f); return 0; }
int32_t CIVector::AddVector() { m_v.Add(ReadArgument(m_interpretor, 0)); return 0; }
int32_t CIVector::SubVector() { m_v.Sub(ReadArgument(m_interpretor, 0)); return 0; }
int32_t CIVector::MulVector() { m_v.MulComponents(ReadArgument(m_interpretor, 0)); return 0; }
int32_t CIVector::Negate() { m_v.Negate(); return 0; }
int32_t CIVector::Normalize() { m_v.Normalize(); return 0; }
int32_t CIVector::CrossProduct() { m_v.Cross(ReadArgument(m_interpretor, 0)); return 0; }
int32_t CIVector::Average() { m_v.Average(ReadArgument(m_interpretor, 0)); return 0; }

// An omitted factor leaves the vector unchanged rather than raising an error; Rescale below does
// the same.
int32_t CIVector::Scale() {
    if (!IsArgDefault(m_interpretor, 0)) m_v.Scale(GetArgFloat(m_interpretor, 0));
    return 0;
}

int32_t CIVector::Rescale() {
    if (!IsArgDefault(m_interpretor, 0)) m_v.Rescale(GetArgFloat(m_interpretor, 0));
    return 0;
}

// The comparison is reported as integer 1 or 0, not as a float.
int32_t CIVector::IsEqual() { Result(m_interpretor)->SetInt(m_v.Equals(ReadArgument(m_interpretor, 0)) ? 1 : 0); return 0; }
int32_t CIVector::GetLength() { ResultFloat(m_v.Length()); return 0; }
int32_t CIVector::Distance() { ResultFloat(m_v.Distance(ReadArgument(m_interpretor, 0))); return 0; }
int32_t CIVector::DotProductUniformized() { ResultFloat(m_v.DotNormalized(ReadArgument(m_interpretor, 0))); return 0; }
int32_t CIVector::DotProduct() { ResultFloat(m_v.Dot(ReadArgument(m_interpretor, 0))); return 0; }

// Unlike Scale, an omitted factor here raises the bad-argument error. The target vector is read
// from index 1 on, so it can be a Vector, an array, or three numbers at indexes 1 to 3.
int32_t CIVector::Lerp() {
    if (IsArgDefault(m_interpretor, 0)) RaiseError(m_interpretor, kErrorBadArgument, CIError::kNoDetail);
    const float t = GetArgFloat(m_interpretor, 0);
    m_v.Lerp(t, ReadArgument(m_interpretor, 1));
    return 0;
}

// Both weights must be real numbers, and the vector operand starts at index 2.
int32_t CIVector::Combine() {
    const float a = RequiredNumber(0);
    const float b = RequiredNumber(1);
    m_v.Combine(a, b, ReadArgument(m_interpretor, 2));
    return 0;
}

int32_t CIVector::GetX() { ResultFloat(m_v.x); return 0; }
int32_t CIVector::GetY() { ResultFloat(m_v.y); return 0; }
int32_t CIVector::GetZ() { ResultFloat(m_v.z); return 0; }
// A text value is rejected by RequiredNumber rather than converted, unlike in the constructor
// form.
int32_t CIVector::SetX() { m_v.x = RequiredNumber(0); return 0; }
int32_t CIVector::SetY() { m_v.y = RequiredNumber(0); return 0; }
int32_t CIVector::SetZ() { m_v.z = RequiredNumber(0); return 0; }

// Fills all 12 floats of the caller's array through the installed reader, or raises the
// wrong-class error.
void CIVector::ReadMatrix(float m[12]) {
    // Runtime error 47 unless the argument is a Matrix object.
    CIBaseClassImpl* matrix = GetArgObjectOfClass(m_interpretor, 0, kClassMatrix);
    if (!g_matrixReader || !g_matrixReader(matrix, m)) RaiseError(m_interpretor, kErrorWrongClass, CIError::kNoDetail);
}

// Both matrix members read the matrix the same way and differ only in which CVector3 transform
// they apply.
int32_t CIVector::MulVectorMatrix() {
    float m[12];
    ReadMatrix(m);
    m_v.TransformPoint(m);
    return 0;
}

int32_t CIVector::MulNormalMatrix() {
    float m[12];
    ReadMatrix(m);
    m_v.TransformDirection(m);
    return 0;
}
