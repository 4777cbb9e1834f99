// The number steps (see CNumberStep): made from an expression's
// operations, typed for the kinds its names hold, and worked out in
// registers. Part of the translated form: included by
// chain_quickening.cpp and, through interp_number_evaluator.h, by the
// operation loop, after the operations, the integer steps and their
// arithmetic, which it shares.
#pragma once

#include "runtime/interp/translation/interp_number_step.h"

namespace {

// The number steps of an expression made only of names, integer and double
// constants, parentheses and number operators (ops[first] to ops[end]), in
// the order the operations evaluate; false for any other (a member, a cell,
// a text). Names are counted from ops[origin], plus put; a compound
// operator (an Arith; else kNoArith) applies last to the name at put and the
// expression's value, as ConditionSteps makes the integer steps.
inline bool MakeNumberSteps(const CTranslatedOp* ops, size_t first, size_t end, size_t origin, int put,
                            uint8_t compound, std::vector<CNumberStep>& steps) {
    const size_t start = steps.size();
    int32_t depth = 0;
    const auto push = [&](CNumberStep::Form form, int32_t name, int32_t i, double d) {
        CNumberStep step;
        step.form = form;
        step.name = name;
        step.i = i;
        step.d = d;
        steps.push_back(step);
        return ++depth <= kConditionDepth;
    };
    // An operator straight behind a name or constant pushed last is one
    // step with it, and with a name pushed before it.
    const auto binary = [&](uint8_t arith) {
        const size_t n = steps.size();
        const bool operand = n - start >= 1 && steps[n - 1].form <= CNumberStep::kDouble;
        if (operand && n - start >= 2 && steps[n - 2].form == CNumberStep::kName) {
            CNumberStep& fused = steps[n - 2];
            const CNumberStep& right = steps[n - 1];
            fused.form = right.form == CNumberStep::kName  ? CNumberStep::kNameName
                         : right.form == CNumberStep::kInt ? CNumberStep::kNameInt
                                                           : CNumberStep::kNameDouble;
            fused.other = right.name;
            fused.i = right.i;
            fused.d = right.d;
            fused.arith = arith;
            steps.pop_back();
        } else if (operand) {
            CNumberStep& with = steps[n - 1];
            with.form = with.form == CNumberStep::kName  ? CNumberStep::kWithName
                        : with.form == CNumberStep::kInt ? CNumberStep::kWithInt
                                                         : CNumberStep::kWithDouble;
            with.arith = arith;
        } else {
            CNumberStep step;
            step.form = CNumberStep::kBinary;
            step.arith = arith;
            steps.push_back(step);
        }
        return arith >= kArithAdd && arith <= kArithLogicalOr && --depth >= 1;
    };
    const auto unary = [&](CNumberStep::Form form) {
        CNumberStep step;
        step.form = form;
        steps.push_back(step);
        return true;
    };
    bool made = end - first >= 2 && end - origin + put <= UINT8_MAX;
    if (compound != kNoArith)
        made = made && push(CNumberStep::kName, put, 0, 0.0);
    for (size_t k = first; made && k < end; ++k) {
        const CTranslatedOp& op = ops[k];
        const int32_t name = static_cast<int32_t>(k - origin) + put;
        switch (op.kind) {
        // (A fused name's operation behind it still does its own step.)
        case CTranslatedOp::kName: case CTranslatedOp::kNameIntReduce: case CTranslatedOp::kNameNameReduce:
        case CTranslatedOp::kNameDoubleReduce:
            made = push(CNumberStep::kName, name, 0, 0.0);
            break;
        case CTranslatedOp::kInt: made = push(CNumberStep::kInt, 0, op.i, op.i); break;
        case CTranslatedOp::kDouble: made = push(CNumberStep::kDouble, 0, 0, op.d); break;
        // (A constant fused with the name reduced into it: code 1 a double.)
        case CTranslatedOp::kConstantNameReduce:
            made = op.code == 0 ? push(CNumberStep::kInt, 0, op.i, op.i) : push(CNumberStep::kDouble, 0, 0, op.d);
            break;
        case CTranslatedOp::kNameReduce: made = push(CNumberStep::kName, name, 0, 0.0) && binary(op.arith); break;
        case CTranslatedOp::kIntReduce: made = push(CNumberStep::kInt, 0, op.i, op.i) && binary(op.arith); break;
        case CTranslatedOp::kDoubleReduce: made = push(CNumberStep::kDouble, 0, 0, op.d) && binary(op.arith); break;
        case CTranslatedOp::kReduce: made = binary(op.arith); break;
        case CTranslatedOp::kTake: break;
        case CTranslatedOp::kNot: made = unary(CNumberStep::kNot); break;
        case CTranslatedOp::kNegate: made = unary(CNumberStep::kNegate); break;
        case CTranslatedOp::kComplement: made = unary(CNumberStep::kComplement); break;
        default: made = false; break;
        }
    }
    if (compound != kNoArith)
        made = made && depth == 2 && binary(compound);
    made = made && depth == 1;
    if (!made) {
        steps.resize(start);
        return false;
    }
    CNumberStep truth;
    truth.form = CNumberStep::kTruth;
    steps.push_back(truth);
    return true;
}

}  // namespace
