// Float constants the engine tests share.
#pragma once

#include <limits>

constexpr float kPi = 3.14159265f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
