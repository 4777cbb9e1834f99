/*
 * Reads a force-feedback effect file through a CProfileLookup into an FFEffectFile. The effect
 * name is matched against the device's supported list, and the matching entry fixes the type code.
 * The type code picks which CustomValues keys form the block, and the other sections fill timing,
 * trigger, envelope and direction. The device's axis count bounds every list and the number of
 * custom-force channels.
 */
#include "input/ff_effect_file.h"

#include <new>

#include "input/text_no_case.h"
#include "runtime/io/ini_text.h"

namespace {

const char kGeneral[] = "GeneralValues";
const char kCustom[] = "CustomValues";
const char kEnvelope[] = "Envelope";
const char kDirection[] = "Direction";
const size_t kListChars = 255;

const char* const kConditionKeys[] = {"lOffset", "lPositiveCoefficient", "lNegativeCoefficient",
                                      "dwPositiveSaturation", "dwNegativeSaturation", "lDeadBand"};
const char* const kConstantKeys[] = {"lMagnitude"};
const char* const kCustomKeys[] = {"cChannels", "dwSamplePeriod", "cSamples"};
const char* const kRampKeys[] = {"lStart", "lEnd"};
const char* const kPeriodicKeys[] = {"dwMagnitude", "lOffset", "dwPhase", "dwPeriod"};

struct BlockKeys {
    const char* const* keys;
    size_t count;
};

// N is deduced from the array, so a block's count always matches its key table.
template <size_t N>
BlockKeys Keys(const char* const (&keys)[N]) {
    return {keys, N};
}

// Common or unknown codes get no keys, so no block is read and FFEffectBlockValues gives 0.
BlockKeys BlockKeysOf(int32_t typeCode) {
    switch (typeCode) {
    case kFFEffectCondition: return Keys(kConditionKeys);
    case kFFEffectConstantForce: return Keys(kConstantKeys);
    case kFFEffectCustomForce: return Keys(kCustomKeys);
    case kFFEffectRampForce: return Keys(kRampKeys);
    case kFFEffectPeriodic: return Keys(kPeriodicKeys);
    default: return {nullptr, 0};
    }
}

// The samples of a custom force; false when the counts cannot be honoured.
bool ReadSamples(CProfileLookup& file, int32_t deviceAxes, FFEffectFile* out) {
    // Indices 0 and 2 are cChannels and cSamples, so the block must be read first. Example on a
    // 2-axis device: 2 channels with 6 samples pass, 2 channels with 5 samples fail because 5 % 2
    // is 1, and 3 channels fail.
    const int32_t channels = out->block[0], count = out->block[2];
    if (channels < 1 || channels > deviceAxes || count < 0 || count > kMaxCustomSamples || count % channels != 0)
        return false;
    try {
        out->samples.reserve(static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        const std::string key = "rglForceData" + std::to_string(i);
        out->samples.push_back(file.Int(kCustom, key.c_str(), 0));
    }
    return true;
}

}  // namespace

int32_t FFEffectTypeCodeOf(uint32_t effectType) {
    // Only the low byte counts: 0x0104 masks to 4 and gives condition, and any unmapped byte gives
    // common.
    switch (effectType & 0xFF) {
    case 4: return kFFEffectCondition;
    case 1: return kFFEffectConstantForce;
    case 5: return kFFEffectCustomForce;
    case 2: return kFFEffectRampForce;
    case 3: return kFFEffectPeriodic;
    default: return kFFEffectCommon;
    }
}

size_t FFEffectBlockValues(int32_t typeCode) { return BlockKeysOf(typeCode).count; }

bool ReadNumberList(const std::string& text, int32_t limit, std::vector<int32_t>* out) {
    out->clear();
    size_t start = 0;
    // A trailing ';' adds no entry, because start then equals the size. The limit is checked
    // before each push: with limit 2, "3;4;5" keeps 3 and 4 and returns false.
    while (start < text.size()) {
        size_t end = text.find(';', start);
        const bool last = end == std::string::npos;
        if (last) end = text.size();
        if (static_cast<int64_t>(out->size()) >= limit) return false;
        out->push_back(IniIntOf(text.substr(start, end - start)));
        if (last) break;
        start = end + 1;
    }
    return true;
}

bool ReadFFEffectFile(CProfileLookup& file, const std::vector<FFEffectKind>& supported, int32_t deviceAxes,
                      FFEffectFile* out) {
    *out = FFEffectFile();
    const std::string name = file.Text(kGeneral, "EffectName", "", kMaxEffectNameChars);
    if (name.empty()) return false;
    // The loop stops at the first case-insensitive match, so a duplicated name takes its earliest
    // position.
    for (size_t i = 0; i < supported.size() && out->position < 0; ++i) {
        if (EqualsNoCase(supported[i].name.c_str(), name.c_str())) {
            out->position = static_cast<int32_t>(i);
            out->typeCode = supported[i].typeCode;
        }
    }
    if (out->position < 0) return false;

    const BlockKeys keys = BlockKeysOf(out->typeCode);
    for (size_t i = 0; i < keys.count; ++i) out->block.push_back(file.Int(kCustom, keys.keys[i], 0));
    if (out->typeCode == kFFEffectCustomForce && !ReadSamples(file, deviceAxes, out)) {
        *out = FFEffectFile();
        return false;
    }

    out->duration = file.Int(kGeneral, "Duration", 0);
    out->gain = file.Int(kGeneral, "Gain", 0);
    out->samplePeriod = file.Int(kGeneral, "SamplePeriod", 0);
    out->triggerButton = file.Int(kGeneral, "TriggerButton", -1);
    out->triggerDelay = file.Int(kGeneral, "TriggerDelay", 0);
    out->triggerInterval = file.Int(kGeneral, "TriggerInterval", 0);
    // A too-long Axis list is cleared, so it is not applied, but the effect is still returned.
    if (!ReadNumberList(file.Text(kGeneral, "Axis", "", kListChars), deviceAxes, &out->axes)) out->axes.clear();

    out->attackLevel = file.Int(kEnvelope, "AttackLevel", 0);
    out->attackTime = file.Int(kEnvelope, "AttackTime", 0);
    out->fadeLevel = file.Int(kEnvelope, "FadeLevel", 0);
    out->fadeTime = file.Int(kEnvelope, "FadeTime", 0);
    // One zero among the four values disables the envelope, while the values read stay in their
    // fields.
    out->hasEnvelope = out->attackLevel != 0 && out->attackTime != 0 && out->fadeLevel != 0 && out->fadeTime != 0;

    const bool axesFit =
        ReadNumberList(file.Text(kDirection, "Axis", "", kListChars), deviceAxes, &out->directionAxes);
    const bool rotationsFit =
        ReadNumberList(file.Text(kDirection, "AxisRotation", "", kListChars), deviceAxes, &out->directionRotations);
    // Both lists must fit the axes, be non-empty and match in length; otherwise both are cleared.
    out->hasDirection = axesFit && rotationsFit && !out->directionAxes.empty() &&
                        out->directionAxes.size() == out->directionRotations.size();
    if (!out->hasDirection) {
        out->directionAxes.clear();
        out->directionRotations.clear();
    }
    return true;
}
