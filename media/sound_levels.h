#pragma once
// The sample's settings in the device's units: volume 0..1000 and pan
// -1000..1000 become hundredths of a decibel on a logarithmic scale, so that
// half the volume setting sounds about half as loud.
#include <cstdint>

// Volume 0..1000 (clamped) to attenuation: 0 -> -10000, 500 -> -1003, 1000 -> 0.
int32_t VolumeToAttenuation(int32_t volume);
// Pan -1000..1000 (clamped) to the device's pan: -10 -> -3333, 1000 -> 10000.
int32_t PanToDevicePan(int32_t pan);
// A frequency setting: 0 stays 0 (the format's own rate), others 100..100000.
uint32_t ClampFrequency(uint32_t hz);
