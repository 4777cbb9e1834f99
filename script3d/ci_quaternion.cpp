/*
 * Quaternion members hold four floats in m_q and no engine object. CallMember picks a handler by
 * member id from its table. Handlers read their arguments through OtherArg, RequiredNumber or
 * ReadFourNumbers, call the engine's Quat functions (mostly in place on m_q), and answer through
 * ResultNumber or a new Matrix. Divide and Inverse first compute into a local array and raise
 * before m_q changes when the result is not finite.
 */
#include "script3d/ci_quaternion.h"

#include "engine3d/math3d.h"
#include "script3d/ci_matrix.h"
#include "script3d/ci_quaternion_members.h"
#include "script3d/location.h"

#include <cmath>

namespace {
// Only integer and double tags count as numbers; text, objects and the rest fail this test.
bool IsNumber(const CValue* v) { return v->GetTag() == CValue::kInt || v->GetTag() == CValue::kDouble; }
}  // namespace

CIQuaternion::CIQuaternion(CInterpretor* interpretor)
    : CIBaseClassImpl(interpretor, kClassQuaternion, true) {}

void CIQuaternion::Destroy(int32_t) {
    UnlinkFromClassList();
    delete this;
}

void CIQuaternion::ConstructFromArgs() {
    SetValue();
    AssignInstanceNumber();
}

void CIQuaternion::CallMember(int32_t memberId) {
    // The table is static, so it is built only on the first call; DispatchMember uses memberId to
    // pick the handler.
    static const CDispatchEntry<CIQuaternion> kHandlers[] = {
        TW_MEMBER(Quaternion, SetW),
        TW_MEMBER(Quaternion, SetX),
        TW_MEMBER(Quaternion, SetY),
        TW_MEMBER(Quaternion, SetZ),
        TW_MEMBER(Quaternion, GetW),
        TW_MEMBER(Quaternion, GetX),
        TW_MEMBER(Quaternion, GetY),
        TW_MEMBER(Quaternion, GetZ),
        TW_MEMBER(Quaternion, SetFromAngle),
        TW_MEMBER(Quaternion, GetAngleAngle),
        TW_MEMBER(Quaternion, GetAngleX),
        TW_MEMBER(Quaternion, GetAngleY),
        TW_MEMBER(Quaternion, GetAngleZ),
        TW_MEMBER(Quaternion, SetValue),
        TW_MEMBER(Quaternion, SetIdentity),
        TW_MEMBER(Quaternion, Reset),
        TW_MEMBER(Quaternion, Add),
        TW_MEMBER(Quaternion, Subtract),
        TW_MEMBER(Quaternion, Multiply),
        TW_MEMBER(Quaternion, Divide),
        TW_MEMBER(Quaternion, Square),
        TW_MEMBER(Quaternion, Sqrt),
        TW_MEMBER(Quaternion, GetLength),
        TW_MEMBER(Quaternion, DotProductUniformized),
        TW_MEMBER(Quaternion, DotProduct),
        TW_MEMBER(Quaternion, Scale),
        TW_MEMBER(Quaternion, Rescale),
        TW_MEMBER(Quaternion, IsEqual),
        TW_MEMBER(Quaternion, Normalize),
        TW_MEMBER(Quaternion, Inverse),
        TW_MEMBER(Quaternion, Negate),
        TW_MEMBER(Quaternion, Exp),
        TW_MEMBER(Quaternion, Log),
        TW_MEMBER(Quaternion, LnDif),
        TW_MEMBER(Quaternion, Slerp),
        TW_MEMBER(Quaternion, MakeMatrix),
        TW_MEMBER(Quaternion, MakeInvertedMatrix),
    };
    DispatchMember(this, kHandlers, memberId);
}

// ---- arguments and results ----

const float* CIQuaternion::OtherArg(int32_t index) {
    // Anything but a Quaternion, including an omitted or null object, raises. The pointer returned
    // points into the argument's own m_q, which can be this object's.
    CIBaseClassImpl* other = ObjectArgumentOrNull(m_interpretor, index);
    if (other == nullptr || other->m_classId != kClassQuaternion)
        RaiseError(m_interpretor, kErrorBadArgument);
    return static_cast<CIQuaternion*>(other)->m_q;
}

float CIQuaternion::RequiredNumber(int32_t index) {
    // The tag is checked before GetArgDouble, so text or an object raises instead of being
    // converted.
    if (IsArgDefault(m_interpretor, index) || !IsNumber(GetArg(m_interpretor, index)))
        RaiseError(m_interpretor, kErrorBadArgument);
    return ToStoredFloat(GetArgDouble(m_interpretor, index));
}

void CIQuaternion::ReadFourNumbers(int32_t index, float out[4]) {
    // Exactly four arguments must remain from index on: with index 0 and three arguments, the
    // count error is raised.
    if (GetArgCount(m_interpretor) - index != 4)
        RaiseError(m_interpretor, kErrorArgumentCount);
    float q[4];
    // The numbers go into a local array first, so an omitted third number raises while out (m_q,
    // when SetValue passes it) is still untouched.
    for (int32_t i = 0; i < 4; ++i) q[i] = RequiredNumber(index + i);
    QuatCopy(q, out);
}

int32_t CIQuaternion::ResultNumber(double value) {
    Result(m_interpretor)->SetDouble(value);
    return 0;
}

// The comparison is exact: a component of 1e-30 already makes the quaternion non-zero.
bool CIQuaternion::IsZero() const { return m_q[0] == 0.0f && m_q[1] == 0.0f && m_q[2] == 0.0f && m_q[3] == 0.0f; }

// ---- components ----

int32_t CIQuaternion::SetComponent(int32_t component) {
    const double d = GetArgDouble(m_interpretor, 0);
    // An omitted argument reads as kArgDefaultDouble, and the component then stays as it was.
    if (d != kArgDefaultDouble)
        m_q[component] = ToStoredFloat(d);
    return 0;
}
// Component 0 is w, and 1 to 3 are x, y and z, matching the order of m_q.
int32_t CIQuaternion::GetComponent(int32_t component) { return ResultNumber(m_q[component]); }

int32_t CIQuaternion::SetW() { return SetComponent(0); }
int32_t CIQuaternion::SetX() { return SetComponent(1); }
int32_t CIQuaternion::SetY() { return SetComponent(2); }
int32_t CIQuaternion::SetZ() { return SetComponent(3); }
int32_t CIQuaternion::GetW() { return GetComponent(0); }
int32_t CIQuaternion::GetX() { return GetComponent(1); }
int32_t CIQuaternion::GetY() { return GetComponent(2); }
int32_t CIQuaternion::GetZ() { return GetComponent(3); }

int32_t CIQuaternion::SetFromAngle() {
    float a[4];
    ReadFourNumbers(0, a);
    QuatSetFromAngle(a[0], a[1], a[2], a[3], m_q);
    return 0;
}

int32_t CIQuaternion::GetAnglePart(int32_t part) {
    // The zeros stand when the quaternion is zero, because QuatGetAngle is not called then; each
    // part then reads 0.
    float values[4] = {0, 0, 0, 0};
    if (!IsZero())
        QuatGetAngle(m_q, &values[0], &values[1], &values[2], &values[3]);
    // A length that overflows gives no angle either.
    return ResultNumber(std::isfinite(values[part]) ? values[part] : 0.0f);
}
int32_t CIQuaternion::GetAngleAngle() { return GetAnglePart(0); }
int32_t CIQuaternion::GetAngleX() { return GetAnglePart(1); }
int32_t CIQuaternion::GetAngleY() { return GetAnglePart(2); }
int32_t CIQuaternion::GetAngleZ() { return GetAnglePart(3); }

int32_t CIQuaternion::SetValue() {
    CInterpretor* in = m_interpretor;
    const int32_t count = GetArgCount(in);
    // No arguments resets. One object argument copies a Quaternion or converts a Matrix. Anything
    // else must be exactly four numbers, w, x, y, z.
    if (count == 0) {
        QuatReset(m_q);
    } else if (count == 1 && GetArg(in, 0)->GetTag() == CValue::kObject) {
        CIBaseClassImpl* object = GetArg(in, 0)->GetObject();
        float matrix[12];
        if (object != nullptr && object->m_classId == kClassQuaternion)
            QuatCopy(static_cast<CIQuaternion*>(object)->m_q, m_q);
        else if (CIMatrix::ReadMatrixObject(object, matrix))
            QuatFromMatrix(matrix, m_q);
        else
            RaiseError(in, kErrorBadArgument);
    } else {
        ReadFourNumbers(0, m_q);
    }
    return 0;
}

int32_t CIQuaternion::SetIdentity() {
    QuatSetIdentity(m_q);
    return 0;
}
int32_t CIQuaternion::Reset() {
    QuatReset(m_q);
    return 0;
}

// ---- arithmetic ----

int32_t CIQuaternion::Add() {
    QuatAdd(m_q, OtherArg(0), m_q);
    return 0;
}
int32_t CIQuaternion::Subtract() {
    QuatSubtract(m_q, OtherArg(0), m_q);
    return 0;
}
int32_t CIQuaternion::Multiply() {
    QuatMultiply(m_q, OtherArg(0), m_q);
    return 0;
}

int32_t CIQuaternion::Divide() {
    const float* other = OtherArg(0);
    float result[4];
    // The quotient goes into result first, so m_q keeps its value when the check below raises.
    QuatDivide(m_q, other, result);
    // A zero divisor (or one whose squared length is 0 in floats).
    for (float v : result)
        if (!std::isfinite(v))
            RaiseError(m_interpretor, kErrorBadArgument);
    QuatCopy(result, m_q);
    return 0;
}

int32_t CIQuaternion::Square() {
    QuatSquare(m_q, m_q);
    return 0;
}
int32_t CIQuaternion::Sqrt() {
    QuatSqrt(m_q, m_q);
    return 0;
}

int32_t CIQuaternion::GetLength() { return ResultNumber(QuatGetLength(m_q)); }
int32_t CIQuaternion::DotProduct() { return ResultNumber(QuatDotProduct(m_q, OtherArg(0))); }

int32_t CIQuaternion::DotProductUniformized() {
    const float* other = OtherArg(0);
    const float value = QuatDotProductUniformized(m_q, other);
    return ResultNumber(std::isfinite(value) ? value : 0.0f);  // a zero length has no direction
}

int32_t CIQuaternion::Scale() {
    QuatScale(m_q, RequiredNumber(0), m_q);
    return 0;
}
int32_t CIQuaternion::Rescale() {
    QuatRescale(m_q, RequiredNumber(0), m_q);
    return 0;
}

int32_t CIQuaternion::IsEqual() {
    Result(m_interpretor)->SetInt(QuatIsEqual(m_q, OtherArg(0)));
    return 0;
}

int32_t CIQuaternion::Normalize() {
    // A zero quaternion is left as it is, since it has no length to divide by.
    if (!IsZero())
        QuatNormalize(m_q, m_q);
    return 0;
}

int32_t CIQuaternion::Inverse() {
    float result[4];
    if (!IsZero())
        QuatInverse(m_q, result);
    // IsZero is tested first, so for a zero quaternion the error is raised without reading result,
    // which was never filled.
    if (IsZero() || !std::isfinite(result[0]) || !std::isfinite(result[1]) || !std::isfinite(result[2]) ||
        !std::isfinite(result[3]))
        RaiseError(m_interpretor, kErrorBadArgument);
    QuatCopy(result, m_q);
    return 0;
}

int32_t CIQuaternion::Negate() {
    if (IsZero()) {  // normalising leaves it: only the signs change
        for (int32_t i = 1; i < 4; ++i) m_q[i] = -m_q[i];
        return 0;
    }
    QuatNegate(m_q, m_q);
    return 0;
}

int32_t CIQuaternion::Exp() {
    QuatExp(m_q, m_q);
    return 0;
}
int32_t CIQuaternion::Log() {
    QuatLog(m_q, m_q);
    return 0;
}
int32_t CIQuaternion::LnDif() {
    QuatLnDif(m_q, OtherArg(0), m_q);
    return 0;
}

int32_t CIQuaternion::Slerp() {
    const float* other = OtherArg(0);
    // Argument 0 is the other quaternion, 1 is t and 2 is spins. All three are read before
    // QuatSlerp, so a bad argument leaves m_q unchanged.
    const float t = RequiredNumber(1);
    const float spins = RequiredNumber(2);
    QuatSlerp(m_q, other, spins, t, m_q);
    return 0;
}

int32_t CIQuaternion::MakeMatrix() {
    float m[12];
    QuatMakeMatrix(m_q, m);
    // The result is a new Matrix object built from the twelve floats.
    Result(m_interpretor)->SetObject(CIMatrix::MakeObject(m_interpretor, m), 1);
    return 0;
}

int32_t CIQuaternion::MakeInvertedMatrix() {
    float m[12];
    // The same as MakeMatrix, but built from the inverted matrix.
    QuatMakeInvertedMatrix(m_q, m);
    Result(m_interpretor)->SetObject(CIMatrix::MakeObject(m_interpretor, m), 1);
    return 0;
}
