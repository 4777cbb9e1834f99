// A step of an expression worked out on numbers of both kinds
// (kNumberCondition, kNumberStore): the steps of the integer evaluator
// (see CConditionStep) with double constants as well, each typed for the
// kinds its names held when the steps were last typed. A typed step works
// on integers or on doubles alone, so no step tests the kind of a value it
// computed; a name is guarded by the one tag it was typed for.
#pragma once

#include <cstdint>

struct CNumberStep {
    // What the step does, whatever the kinds: the forms of CConditionStep,
    // with the constant of either kind.
    enum Form : uint8_t {
        kName, kInt, kDouble, kBinary, kNameName, kNameInt, kNameDouble, kWithName, kWithInt, kWithDouble,
        kNegate, kNot, kComplement, kTruth,
    };
    // How it does it, for the kinds its operands were typed: on integers
    // (kI*) or doubles (kD*). kRetype: the steps are to be typed first
    // (never typed yet, or a name held another kind last time).
    enum Kind : uint8_t {
        kRetype,
        kIName, kDName, kIConstant, kDConstant,
        kIBinary, kDBinary, kINameName, kDNameName, kINameConstant, kDNameConstant,
        kIWithName, kDWithName, kIWithConstant, kDWithConstant,
        kINegate, kDNegate, kINot, kIComplement,
        kDone,
        // The double steps whose operands are all doubles (ints 0): no
        // operand converted, each name guarded by the one tag, and the
        // operator part of the kind (kPure + form * kPureAriths + its place
        // among + - * / % == != < > <= >=), one dispatch for the step.
        kPure,
        kKinds = kPure + 5 * 11  // five forms, eleven operators
    };
    static constexpr uint8_t kPureAriths = 11;
    // The forms of a pure double step, in their order among the kinds.
    enum PureForm : uint8_t { kPureBinary, kPureNameName, kPureNameConstant, kPureWithName, kPureWithConstant };
    // The operands a double step finds held as integers (converted as
    // CValue::UnifyOperands converts them): the left one, the right one.
    static constexpr uint8_t kLeftInt = 1;
    static constexpr uint8_t kRightInt = 2;
    uint8_t form;
    uint8_t kind = kRetype;
    uint8_t arith = 0;   // the binary forms: the Arith
    uint8_t ints = 0;    // a double step: kLeftInt, kRightInt
    // The names' operations, counted from the operation of the steps (the
    // first name, the second).
    int32_t name = 0;
    int32_t other = 0;
    // The constant: as an integer (an integer constant) and as a double.
    int32_t i = 0;
    double d = 0.0;
    // The evaluator's label for kind, set with the kinds of the list (the
    // first step, which may be typed again, dispatches by its kind).
    const void* label = nullptr;
};
