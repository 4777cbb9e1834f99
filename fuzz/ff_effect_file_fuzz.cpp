// Effect files on arbitrary INI text: reading ends, stays in bounds
// (ASan/UBSan), and what it accepts keeps every count within the device's
// limits, so that the device never builds a description past them.
#include "input/ff_effect_file.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Aborting turns any broken rule into a crash the fuzzer records.
void Check(bool ok) {
    if (!ok) std::abort();
}

// A successful read's position indexes this table, and its typeCode must match the entry there.
const std::vector<FFEffectKind> kSupported = {
    {"Constant", kFFEffectConstantForce}, {"Ramp", kFFEffectRampForce},   {"Sine", kFFEffectPeriodic},
    {"Spring", kFFEffectCondition},       {"Custom", kFFEffectCustomForce}, {"Special", kFFEffectCommon},
};
// The axis limit handed to the reader; the axis and direction counts below are held to it.
const int32_t kDeviceAxes = 4;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The whole input becomes the INI text, NUL bytes included.
    CProfileTextLookup lookup(std::string(reinterpret_cast<const char*>(data), size));
    FFEffectFile file;
    if (!ReadFFEffectFile(lookup, kSupported, kDeviceAxes, &file)) {
        // A rejected file must stay empty: position -1 with no block values or samples.
        Check(file.position == -1 && file.block.empty() && file.samples.empty());
        return 0;
    }
    Check(file.position >= 0 && static_cast<size_t>(file.position) < kSupported.size());
    Check(file.typeCode == kSupported[static_cast<size_t>(file.position)].typeCode);
    Check(file.block.size() == FFEffectBlockValues(file.typeCode));
    if (file.typeCode == kFFEffectCustomForce) {
        // For custom force block[0] is the channel count and block[2] the sample count; samples
        // must split evenly, so 3 channels allow 0, 3, 6 samples up to kMaxCustomSamples.
        const int32_t channels = file.block[0];
        Check(channels >= 1 && channels <= kDeviceAxes);
        Check(file.samples.size() == static_cast<size_t>(file.block[2]));
        Check(file.samples.size() <= static_cast<size_t>(kMaxCustomSamples));
        Check(file.samples.size() % static_cast<size_t>(channels) == 0);
    } else {
        Check(file.samples.empty());
    }
    Check(file.axes.size() <= static_cast<size_t>(kDeviceAxes));
    Check(file.directionAxes.size() <= static_cast<size_t>(kDeviceAxes));
    Check(file.directionAxes.size() == file.directionRotations.size());
    // A direction is present exactly when at least one direction axis is, each with its rotation.
    Check(file.hasDirection == !file.directionAxes.empty());
    // An accepted envelope has all four of its values nonzero.
    Check(!file.hasEnvelope ||
          (file.attackLevel != 0 && file.attackTime != 0 && file.fadeLevel != 0 && file.fadeTime != 0));
    return 0;
}
