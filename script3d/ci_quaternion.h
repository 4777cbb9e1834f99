#pragma once
// CIQuaternion: the script class "Quaternion", four floats w, x, y, z over
// the engine's quaternion functions. A plain value: no engine object behind
// it. A zero quaternion has no direction: Normalize leaves it, Inverse and
// Divide by it raise runtime error 14 and change nothing, and its angle and
// axis read 0.
#include "runtime/classes/script_class.h"

#include <cstdint>

class CIQuaternion : public CIBaseClassImpl {
public:
    explicit CIQuaternion(CInterpretor* interpretor);

    void CallMember(int32_t memberId) override;
    void Destroy(int32_t releaseAll) override;
    // New Quaternion(SetValue's arguments)
    void ConstructFromArgs() override;

    float m_q[4] = {0, 0, 0, 0};  // w, x, y, z

private:
    int32_t SetW(); int32_t SetX(); int32_t SetY(); int32_t SetZ();
    int32_t GetW(); int32_t GetX(); int32_t GetY(); int32_t GetZ();
    int32_t SetFromAngle(); int32_t GetAngleAngle(); int32_t GetAngleX(); int32_t GetAngleY(); int32_t GetAngleZ();
    int32_t SetValue(); int32_t SetIdentity(); int32_t Reset();
    int32_t Add(); int32_t Subtract(); int32_t Multiply(); int32_t Divide(); int32_t Square(); int32_t Sqrt();
    int32_t GetLength(); int32_t DotProductUniformized(); int32_t DotProduct(); int32_t Scale(); int32_t Rescale();
    int32_t IsEqual(); int32_t Normalize(); int32_t Inverse(); int32_t Negate(); int32_t Exp(); int32_t Log();
    int32_t LnDif(); int32_t Slerp(); int32_t MakeMatrix(); int32_t MakeInvertedMatrix();

    // The Quaternion argument at index (runtime error 14 for anything else).
    const float* OtherArg(int32_t index);
    // A number that must be given (runtime error 14 when omitted).
    float RequiredNumber(int32_t index);
    // w, x, y, z from four numbers at index on: runtime error 21 unless
    // exactly four arguments from there, 14 when one is omitted.
    void ReadFourNumbers(int32_t index, float out[4]);
    int32_t SetComponent(int32_t component);
    int32_t GetComponent(int32_t component);
    // 0: the angle, 1-3: the axis.
    int32_t GetAnglePart(int32_t part);
    int32_t ResultNumber(double value);
    bool IsZero() const;
};
