#pragma once
// CIMatrix: the script class "Matrix", a 3 x 4 affine matrix (rotation and
// scale in the first three columns, translation in the fourth; the engine's
// LMatrix34 layout) and a stored translation that MakeRotationMatrix keeps.
// A plain value: no engine object behind it.
//
// The matrix argument forms (ReadMatrixArgs, also read by other classes):
// nothing (the zero matrix); one Matrix (a copy); one to four Vectors (the
// columns 0 to 3, the columns without a Vector 0); one script array of
// 3 x 4 numbers (element (r, c) is m[r][c]); up to twelve numbers, column
// by column (omitted ones 0). Anything else is runtime error 14.
#include "runtime/classes/script_class.h"

#include <cstdint>

class CIMatrix : public CIBaseClassImpl {
public:
    explicit CIMatrix(CInterpretor* interpretor);

    void CallMember(int32_t memberId) override;
    void Destroy(int32_t releaseAll) override;
    // New Matrix(): the zero matrix, whatever the arguments.
    void ConstructFromArgs() override;

    // The matrix of the argument forms from index on (runtime error 14 for
    // a form it does not take).
    static void ReadMatrixArgs(CInterpretor* interpretor, int32_t index, float out[12]);
    // The matrix of a Matrix object (false for another object).
    static bool ReadMatrixObject(CIBaseClassImpl* object, float out[12]);
    // A live, listed Matrix holding m (translation store 0); the caller
    // stores the reference.
    static CIMatrix* MakeObject(CInterpretor* interpretor, const float m[12]);

    float m_translation[3] = {0, 0, 0};
    float m_m[12] = {};

private:
    int32_t Reset(); int32_t SetIdentity(); int32_t Set(); int32_t AddMatrix(); int32_t SubMatrix();
    int32_t MulMatrix(); int32_t Transpose(); int32_t Invert(); int32_t Normalize();
    int32_t MakeTranslationMatrix(); int32_t MakeScaleMatrix(); int32_t MakeRotationMatrix();
    int32_t SetValue(); int32_t GetValue();

    // The element index of row and column from argument index on: runtime
    // error 19 when either is omitted, 88 outside 0-2 and 0-3.
    int32_t ElementArg(int32_t index);
    void ReadVector(float out[3]);
    // m = operation(m, the matrix of the argument forms).
    int32_t Combine(void (*operation)(const float*, const float*, float*));
};
