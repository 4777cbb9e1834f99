#pragma once
// Force-feedback effect files: INI text naming one of the device's supported
// effects and the values to give it. Integers default to 0 unless stated.
//
//   [GeneralValues]
//     EffectName       the supported effect, without regard to case (text,
//                      at most 255 characters; required)
//     Duration Gain SamplePeriod TriggerDelay TriggerInterval
//                      applied when non-zero
//     TriggerButton    default -1, always applied
//     Axis             decimal numbers separated by ";" (a number after the
//                      last ";" counts, an empty one does not)
//   [CustomValues]     the block of the effect's type, in this order:
//     condition  lOffset lPositiveCoefficient lNegativeCoefficient
//                dwPositiveSaturation dwNegativeSaturation lDeadBand
//     constant   lMagnitude
//     custom     cChannels dwSamplePeriod cSamples, then cSamples values
//                under rglForceData0, rglForceData1, ...
//     ramp       lStart lEnd
//     periodic   dwMagnitude lOffset dwPhase dwPeriod
//     common     nothing
//   [Envelope]   AttackLevel AttackTime FadeLevel FadeTime: applied only
//                when all four are non-zero
//   [Direction]  Axis, AxisRotation: two ";" lists, applied only when they
//                have the same number of entries (one or more)
// An empty "Axis" list keeps the effect's two axes.
//
// Counts come from outside: an axis or direction list longer than the
// device's axes is not applied, and a custom force needs 1 to axes channels
// and at most kMaxCustomSamples samples, a multiple of the channels.
#include <cstdint>
#include <string>
#include <vector>

#include "input/profile_lookup.h"

// Effect type codes as scripts see them.
enum FFEffectTypeCode : int32_t {
    kFFEffectCommon = 1,
    kFFEffectCondition = 2,
    kFFEffectConstantForce = 3,
    kFFEffectCustomForce = 4,
    kFFEffectRampForce = 5,
    kFFEffectPeriodic = 6,
};

// The type code of a DirectInput effect type word (its low byte).
int32_t FFEffectTypeCodeOf(uint32_t effectType);

// Number of 32-bit values in the type's block (custom force: the three
// counts before the samples).
size_t FFEffectBlockValues(int32_t typeCode);

constexpr size_t kMaxEffectNameChars = 255;
constexpr int32_t kMaxCustomSamples = 65536;

struct FFEffectKind {
    std::string name;
    int32_t typeCode;
};

struct FFEffectFile {
    int32_t position = -1;  // in the supported list
    int32_t typeCode = 0;
    std::vector<int32_t> block;    // FFEffectBlockValues(typeCode) values, in the layout's order
    std::vector<int32_t> samples;  // custom force only
    int32_t duration = 0, gain = 0, samplePeriod = 0;
    int32_t triggerButton = -1, triggerDelay = 0, triggerInterval = 0;
    std::vector<int32_t> axes;  // empty: not applied
    bool hasEnvelope = false;
    int32_t attackLevel = 0, attackTime = 0, fadeLevel = 0, fadeTime = 0;
    bool hasDirection = false;
    std::vector<int32_t> directionAxes, directionRotations;
};

// Reads an effect file for a device with these supported effects and axes.
// False, with nothing to create, when the name is missing or unsupported or
// the custom-force counts cannot be honoured.
bool ReadFFEffectFile(CProfileLookup& file, const std::vector<FFEffectKind>& supported, int32_t deviceAxes,
                      FFEffectFile* out);

// A ";" list of decimal numbers; false when it has more than `limit` entries
// (reading stops there).
bool ReadNumberList(const std::string& text, int32_t limit, std::vector<int32_t>* out);
