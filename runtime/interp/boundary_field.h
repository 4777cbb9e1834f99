#pragma once
// A field that can make work between statements due (an event waiting, an
// error pending, the next boundary already done by a handler). The statement
// boundaries test one word, the tick countdown; so whoever sets such a field
// to a value that makes work due, from whatever module, also tells the owner
// (Owner::MakeBoundaryDue), which makes the next boundary take its slow way.
// Reads give the plain value.
#include <cstdint>

template <typename Owner, typename Rule>
class CBoundaryField {
public:
    using Value = typename Rule::Value;

    CBoundaryField(Owner* owner, Value value) : m_value(value), m_owner(owner) {}
    CBoundaryField(const CBoundaryField&) = delete;

    operator Value() const { return m_value; }

    CBoundaryField& operator=(Value value) {
        m_value = value;
        if (Rule::Due(value))
            m_owner->MakeBoundaryDue();
        return *this;
    }
    CBoundaryField& operator=(const CBoundaryField& other) { return *this = other.m_value; }

private:
    Value m_value;
    Owner* m_owner;
};

// The delivery cursor: an event waits while it is not 0.
struct CDueWhenNonZero {
    using Value = uint32_t;
    static bool Due(uint32_t value) { return value != 0; }
};

// A pending error: one is kept while it is not negative.
struct CDueWhenNotNegative {
    using Value = int32_t;
    static bool Due(int32_t value) { return value >= 0; }
};

// A flag that asks the next boundary for something.
struct CDueWhenSet {
    using Value = bool;
    static bool Due(bool value) { return value; }
};
