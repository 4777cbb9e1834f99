#pragma once
// The value of one control on an open device, 0 to 65535: buttons and keys
// 0 or 65535, an axis pushed one way its distance from the centre scaled to
// 0..65535 (a dead zone round the centre reads 0), a hat as the device
// reports it.
#include <cstdint>

class CInputDevice;

constexpr int32_t kControlFullValue = 65535;
// Distance from an axis's centre below which it reads 0.
constexpr int64_t kAxisDeadZone = 2000;

// `row` indexes the control table; -1 (or a null device) reads 0.
int32_t ReadControlValue(CInputDevice* device, int32_t row);
