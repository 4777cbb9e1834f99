/*
 * Turns volume and pan into logarithmic hundredths of a decibel, and clamps frequency settings.
 */
#include "media/sound_levels.h"

#include <cmath>
#include <cstdlib>

int32_t VolumeToAttenuation(int32_t volume) {
    if (volume <= 0) return -10000;
    if (volume >= 1000) return 0;
    return static_cast<int32_t>(3333.3333 * std::log10(volume * 0.001));
}

int32_t PanToDevicePan(int32_t pan) {
    if (pan == 0) return 0;
    if (pan <= -1000) return -10000;
    if (pan >= 1000) return 10000;
    // A magnitude of 1000 reaches 10000. A magnitude of 1 gives log10(1) = 0, the same as centre.
    // The sign is put back afterwards.
    const double level = std::log10(static_cast<double>(std::abs(pan))) * (10000.0 / std::log10(1000.0));
    return static_cast<int32_t>(pan < 0 ? -level : level);
}

uint32_t ClampFrequency(uint32_t hz) {
    if (hz == 0) return 0;
    if (hz < 100) return 100;
    if (hz > 100000) return 100000;
    return hz;
}
