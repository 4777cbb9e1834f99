#pragma once
// Angle reduction shared by the runtime.

// NormalizeAngle of an angle outside (-0.001, 2*pi).
float NormalizeAngleOutOfRange(float radians);

// Wraps an angle in radians into [0, 2*pi) with 2*pi = 6.283185307178; a result
// within 0.001 of zero becomes exactly 0 (so tiny negative angles do not turn
// into almost a full turn). Non-finite angles give 0.
inline float NormalizeAngle(float radians) {
    // Most angles are in range already and come back as they are, or are
    // (about) zero (inline: every turn and aim reduces two or more). NaN
    // fails every test.
    const double a = radians;
    if (a >= 0.001 && a < 6.283185307178) return radians;
    if (a > -0.001 && a < 0.001) return 0.0f;
    return NormalizeAngleOutOfRange(radians);
}
