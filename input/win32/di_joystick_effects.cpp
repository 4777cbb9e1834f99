// The force-feedback effects of CDIJoystickDevice: the supported effects as
// DirectInput lists them, effects created from parameters or from an effect
// file, and the parameter, effect and device calls over them.
#include <cstring>
#include <new>

#include "input/ff_effect_file.h"
#include "input/profile_lookup.h"
#include "input/win32/di_joystick_device.h"

namespace {

// SetParameters answers that count as success.
bool Accepted(HRESULT result) {
    // DI_TRUNCATED and its restarted form count as success, so a value the device clipped to its
    // limits still answers 1 from SetParameter; failure codes and any other success code give 0.
    return result == DI_OK || result == DI_DOWNLOADSKIPPED || result == DI_EFFECTRESTARTED || result == DI_TRUNCATED ||
           result == DI_TRUNCATEDANDRESTARTED;
}

// Every set and get here starts from this zeroed DIEFFECT with dwSize set. DIEFF_OBJECTOFFSETS
// makes axes data-format offsets such as DIJOFS_X, and DIEFF_CARTESIAN makes directions Cartesian
// coordinates; pointers and counts stay zero until a caller fills them.
DIEFFECT EmptyParameters() {
    DIEFFECT values;
    std::memset(&values, 0, sizeof values);
    values.dwSize = sizeof values;
    values.dwFlags = DIEFF_OBJECTOFFSETS | DIEFF_CARTESIAN;
    return values;
}

// The description every effect is created with: infinite, full gain, no
// trigger, the X and Y axes with direction 0, no envelope, and the block of
// blockType filled from its values in the effect-file order.
class NewEffectDescription {
public:
    // block holds values in the field order of the matching DirectInput structure. For the custom
    // force, block is channels, sample period and sample count, and samples points to the force
    // data, which is referenced rather than copied, so it must outlive the creation call.
    NewEffectDescription(int32_t blockType, const int32_t* block, const int32_t* samples) {
        m_values = EmptyParameters();
        m_values.dwDuration = INFINITE;
        m_values.dwGain = DI_FFNOMINALMAX;
        m_values.dwTriggerButton = DIEB_NOTRIGGER;
        // The axis and direction arrays are members, so these pointers stay valid for as long as
        // the description lives.
        m_values.cAxes = 2;
        m_values.rgdwAxes = m_axes;
        m_values.rglDirection = m_directions;
        std::memset(&m_block, 0, sizeof m_block);
        switch (blockType) {
        // The order is offset, positive and negative coefficient, positive and negative
        // saturation, then dead band; DICONDITION holds the two saturations as DWORD.
        case kFFEffectCondition:
            m_block.condition = {block[0], block[1], block[2], static_cast<DWORD>(block[3]),
                                 static_cast<DWORD>(block[4]), block[5]};
            Use(&m_block.condition, sizeof m_block.condition);
            break;
        case kFFEffectConstantForce:
            m_block.constant.lMagnitude = block[0];
            Use(&m_block.constant, sizeof m_block.constant);
            break;
        case kFFEffectCustomForce:
            m_block.custom.cChannels = static_cast<DWORD>(block[0]);
            m_block.custom.dwSamplePeriod = static_cast<DWORD>(block[1]);
            m_block.custom.cSamples = static_cast<DWORD>(block[2]);
            m_block.custom.rglForceData = const_cast<LONG*>(reinterpret_cast<const LONG*>(samples));
            Use(&m_block.custom, sizeof m_block.custom);
            break;
        case kFFEffectRampForce:
            m_block.ramp = {block[0], block[1]};
            Use(&m_block.ramp, sizeof m_block.ramp);
            break;
        // The order is magnitude, offset, phase, period; in DIPERIODIC only the offset is signed.
        case kFFEffectPeriodic:
            m_block.periodic = {static_cast<DWORD>(block[0]), block[1], static_cast<DWORD>(block[2]),
                                static_cast<DWORD>(block[3])};
            Use(&m_block.periodic, sizeof m_block.periodic);
            break;
        // kFFEffectCommon and any unknown type keep the null type-specific pointer and size 0 from
        // EmptyParameters.
        default:
            break;
        }
    }
    // Copies are deleted because m_values points into this object's own m_axes, m_directions and
    // m_block, so a copy would still point at the original.
    NewEffectDescription(const NewEffectDescription&) = delete;
    NewEffectDescription& operator=(const NewEffectDescription&) = delete;

    const DIEFFECT* Values() const { return &m_values; }

private:
    // Points the description at the one union member that was filled, with that member's size.
    void Use(void* block, DWORD size) {
        m_values.cbTypeSpecificParams = size;
        m_values.lpvTypeSpecificParams = block;
    }

    DWORD m_axes[2] = {DIJOFS_X, DIJOFS_Y};
    LONG m_directions[2] = {0, 0};
    union {
        DICONDITION condition;
        DICONSTANTFORCE constant;
        DICUSTOMFORCE custom;
        DIRAMPFORCE ramp;
        DIPERIODIC periodic;
    } m_block;
    DIEFFECT m_values;
};

// Copies each listed effect into the vector. If allocation fails, the listing stops instead of
// letting an exception leave the callback, and the types listed so far are kept.
BOOL CALLBACK AddSupportedEffect(LPCDIEFFECTINFOA info, LPVOID list) {
    try {
        static_cast<std::vector<DIEFFECTINFOA>*>(list)->push_back(*info);
        return DIENUM_CONTINUE;
    } catch (...) {
        return DIENUM_STOP;
    }
}

}  // namespace

void CDIJoystickDevice::ListSupportedEffects() {
    // Without m_device2 the list stays empty, so every position is out of range: CreateWithBlock
    // and GetEffectType both answer -1.
    if (m_device2 != nullptr) m_device2->EnumEffects(AddSupportedEffect, &m_supported, DIEFT_ALL);
}

int32_t CDIJoystickDevice::CreateWithBlock(int32_t position, int32_t blockType, const int32_t* block,
                                           const int32_t* samples) {
    // position indexes m_supported, the same order used by GetEffectName, GetEffectType and the
    // kinds given to the effect-file reader.
    if (m_device2 == nullptr || position < 0 || static_cast<size_t>(position) >= m_supported.size()) return -1;
    try {
        // Reserving first means the push_back after a successful CreateEffect cannot throw, so an
        // effect that was created is always stored.
        m_effects.reserve(m_effects.size() + 1);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    NewEffectDescription description(blockType, block, samples);
    IDirectInputEffect* effect = nullptr;
    // A failed call, or a null effect returned with success, answers -1 and appends nothing.
    if (FAILED(m_device2->CreateEffect(m_supported[static_cast<size_t>(position)].guid, description.Values(),
                                       &effect, nullptr)) ||
        effect == nullptr)
        return -1;
    m_effects.push_back(effect);
    // The index is the new effect's place in m_effects: the first effect made is 0, the next is 1,
    // and so on.
    return static_cast<int32_t>(m_effects.size() - 1);
}

int32_t CDIJoystickDevice::CreateEffect(int32_t position) {
    // No type-specific block is given, so the effect has only the common parameters.
    return CreateWithBlock(position, kFFEffectCommon, nullptr, nullptr);
}

int32_t CDIJoystickDevice::CreateConditionEffect(int32_t position, int32_t offset, int32_t positiveCoefficient,
                                                 int32_t negativeCoefficient, int32_t positiveSaturation,
                                                 int32_t negativeSaturation, int32_t deadBand) {
    const int32_t block[] = {offset, positiveCoefficient, negativeCoefficient,
                             positiveSaturation, negativeSaturation, deadBand};
    return CreateWithBlock(position, kFFEffectCondition, block, nullptr);
}

int32_t CDIJoystickDevice::CreateConstantForceEffect(int32_t position, int32_t magnitude) {
    // The magnitude on its own is the one-value block for DICONSTANTFORCE.
    return CreateWithBlock(position, kFFEffectConstantForce, &magnitude, nullptr);
}

int32_t CDIJoystickDevice::CreatePeriodicEffect(int32_t position, int32_t magnitude, int32_t offset, int32_t phase,
                                                int32_t period) {
    const int32_t block[] = {magnitude, offset, phase, period};
    return CreateWithBlock(position, kFFEffectPeriodic, block, nullptr);
}

int32_t CDIJoystickDevice::CreateRampForceEffect(int32_t position, int32_t start, int32_t end) {
    const int32_t block[] = {start, end};
    return CreateWithBlock(position, kFFEffectRampForce, block, nullptr);
}

int32_t CDIJoystickDevice::CreatePeriodicEffectAgain(int32_t position, int32_t magnitude, int32_t offset,
                                                     int32_t phase, int32_t period) {
    // Makes the same effect as CreatePeriodicEffect with the same arguments.
    return CreatePeriodicEffect(position, magnitude, offset, phase, period);
}

int32_t CDIJoystickDevice::CreateEffectFromFile(const char* file) {
    if (file == nullptr) return -1;
    // If allocation fails while building the kinds or reading the file, the function answers -1.
    try {
        std::vector<FFEffectKind> kinds;
        // The kinds follow m_supported in order, so values.position, later passed to
        // CreateWithBlock, is checked against that same list.
        for (const DIEFFECTINFOA& info : m_supported) kinds.push_back({info.tszName, FFEffectTypeCodeOf(info.dwEffType)});
        CProfileFileLookup lookup(file);
        FFEffectFile values;
        // If the file cannot be read into values, the function answers -1 before any effect is
        // made.
        if (!ReadFFEffectFile(lookup, kinds, GetAxisCount(), &values)) return -1;
        const int32_t effect = CreateWithBlock(values.position, values.typeCode, values.block.data(),
                                               values.samples.data());
        if (effect < 0) return -1;
        // Zero fields are skipped, so the description's defaults of infinite duration and full
        // gain stay. The setters' own results are ignored, and the effect index is returned even
        // when one of them is refused.
        if (values.duration != 0) SetEffectDuration(effect, values.duration);
        if (values.gain != 0) SetEffectGain(effect, values.gain);
        if (values.samplePeriod != 0) SetEffectSamplePeriod(effect, values.samplePeriod);
        // Unlike the fields around it, the trigger button is written even when it is zero.
        SetEffectTriggerButton(effect, values.triggerButton);
        // SetEffectTriggerDelay does nothing, so a delay read from the file has no effect.
        if (values.triggerDelay != 0) SetEffectTriggerDelay(effect, values.triggerDelay);
        if (values.triggerInterval != 0) SetEffectTriggerInterval(effect, values.triggerInterval);
        if (!values.axes.empty())
            SetEffectAxes(effect, values.axes.data(), static_cast<int32_t>(values.axes.size()));
        if (values.hasEnvelope)
            SetEffectEnvelope(effect, values.attackLevel, values.attackTime, values.fadeLevel, values.fadeTime);
        if (values.hasDirection)
            SetEffectDirection(effect, values.directionAxes.data(), values.directionRotations.data(),
                               static_cast<int32_t>(values.directionAxes.size()));
        return effect;
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

// Negative indexes are caught by the first test, before the size_t cast could turn them into huge
// values.
IDirectInputEffect* CDIJoystickDevice::Effect(int32_t effect) const {
    return effect >= 0 && static_cast<size_t>(effect) < m_effects.size() ? m_effects[static_cast<size_t>(effect)]
                                                                         : nullptr;
}

// ---- parameters ----

int32_t CDIJoystickDevice::SetParameter(int32_t effect, DIEFFECT* values, DWORD flag, bool acquire) {
    IDirectInputEffect* target = Effect(effect);
    if (target == nullptr) return -1;
    // The gain, axes, envelope and direction setters request Acquire; the duration, sample period
    // and trigger setters do not.
    if (acquire) m_device->Acquire();
    // DIEP_NODOWNLOAD is added to every flag, so a change is stored in the effect object and
    // reaches the device on the next download or start.
    return Accepted(target->SetParameters(values, flag | DIEP_NODOWNLOAD)) ? 1 : 0;
}

int32_t CDIJoystickDevice::SetOne(int32_t effect, DWORD DIEFFECT::*field, int32_t value, DWORD flag, bool acquire) {
    DIEFFECT values = EmptyParameters();
    // The int is stored bit for bit: -1 becomes 0xFFFFFFFF, which is INFINITE for a duration.
    values.*field = static_cast<DWORD>(value);
    return SetParameter(effect, &values, flag, acquire);
}

int32_t CDIJoystickDevice::GetOne(int32_t effect, DWORD DIEFFECT::*field, DWORD flag) {
    IDirectInputEffect* target = Effect(effect);
    DIEFFECT values = EmptyParameters();
    // Answers -1 for an unknown effect or a failed read; a stored 0xFFFFFFFF, such as INFINITE,
    // also comes back as -1 after the cast.
    if (target == nullptr || FAILED(target->GetParameters(&values, flag))) return -1;
    return static_cast<int32_t>(values.*field);
}

int32_t CDIJoystickDevice::SetEffectAxes(int32_t effect, const int32_t* axes, int32_t count) {
    // A null array, or a count outside 0 to GetAxisCount(), is refused without calling
    // DirectInput. It answers 0 for an existing effect and -1 for an unknown one. With 3 axes, a
    // count of 4 gives 0.
    if (axes == nullptr || count < 0 || count > GetAxisCount()) return Effect(effect) ? 0 : -1;
    DIEFFECT values = EmptyParameters();
    values.cAxes = static_cast<DWORD>(count);
    // The int32_t values pass through unchanged as DWORD data-format offsets such as DIJOFS_X, as
    // DIEFF_OBJECTOFFSETS requires.
    values.rgdwAxes = const_cast<DWORD*>(reinterpret_cast<const DWORD*>(axes));
    return SetParameter(effect, &values, DIEP_AXES, true);
}

int32_t CDIJoystickDevice::SetEffectDuration(int32_t effect, int32_t value) {
    return SetOne(effect, &DIEFFECT::dwDuration, value, DIEP_DURATION, false);
}
int32_t CDIJoystickDevice::SetEffectGain(int32_t effect, int32_t value) {
    return SetOne(effect, &DIEFFECT::dwGain, value, DIEP_GAIN, true);
}
int32_t CDIJoystickDevice::SetEffectSamplePeriod(int32_t effect, int32_t value) {
    return SetOne(effect, &DIEFFECT::dwSamplePeriod, value, DIEP_SAMPLEPERIOD, false);
}
int32_t CDIJoystickDevice::SetEffectTriggerButton(int32_t effect, int32_t value) {
    return SetOne(effect, &DIEFFECT::dwTriggerButton, value, DIEP_TRIGGERBUTTON, false);
}
// DirectInput 5 has no start delay: kept as a slot that does nothing.
int32_t CDIJoystickDevice::SetEffectTriggerDelay(int32_t, int32_t) { return 0; }
int32_t CDIJoystickDevice::SetEffectTriggerInterval(int32_t effect, int32_t value) {
    return SetOne(effect, &DIEFFECT::dwTriggerRepeatInterval, value, DIEP_TRIGGERREPEATINTERVAL, false);
}

int32_t CDIJoystickDevice::RemoveEffectEnvelope(int32_t effect) {
    // Because EmptyParameters leaves lpEnvelope null, DIEP_ENVELOPE here removes the effect's
    // envelope.
    DIEFFECT values = EmptyParameters();
    return SetParameter(effect, &values, DIEP_ENVELOPE, true);
}

int32_t CDIJoystickDevice::SetEffectEnvelope(int32_t effect, int32_t attackLevel, int32_t attackTime,
                                             int32_t fadeLevel, int32_t fadeTime) {
    DIENVELOPE envelope = {sizeof(DIENVELOPE), static_cast<DWORD>(attackLevel), static_cast<DWORD>(attackTime),
                           static_cast<DWORD>(fadeLevel), static_cast<DWORD>(fadeTime)};
    DIEFFECT values = EmptyParameters();
    values.lpEnvelope = &envelope;
    return SetParameter(effect, &values, DIEP_ENVELOPE, true);
}

int32_t CDIJoystickDevice::SetEffectDirection(int32_t effect, const int32_t* axes, const int32_t* directions,
                                              int32_t count) {
    // Uses the same refusal rule as SetEffectAxes: 0 for an existing effect, -1 for an unknown
    // one, with no DirectInput call.
    if (axes == nullptr || directions == nullptr || count < 0 || count > GetAxisCount())
        return Effect(effect) ? 0 : -1;
    DIEFFECT values = EmptyParameters();
    values.cAxes = static_cast<DWORD>(count);
    values.rgdwAxes = const_cast<DWORD*>(reinterpret_cast<const DWORD*>(axes));
    // Directions pair with axes by index; under DIEFF_CARTESIAN each is a coordinate along its
    // axis.
    values.rglDirection = const_cast<LONG*>(reinterpret_cast<const LONG*>(directions));
    return SetParameter(effect, &values, DIEP_DIRECTION, true);
}

int32_t CDIJoystickDevice::GetEffectAxes(int32_t effect, int32_t* axes, int32_t room) {
    IDirectInputEffect* target = Effect(effect);
    // room is the capacity of axes. DirectInput writes the effect's axis count back into cAxes,
    // which becomes the result; a failed read gives -1.
    if (target == nullptr || axes == nullptr || room < 0) return -1;
    DIEFFECT values = EmptyParameters();
    values.cAxes = static_cast<DWORD>(room);
    values.rgdwAxes = reinterpret_cast<DWORD*>(axes);
    if (FAILED(target->GetParameters(&values, DIEP_AXES))) return -1;
    return static_cast<int32_t>(values.cAxes);
}

int32_t CDIJoystickDevice::GetEffectDuration(int32_t effect) {
    return GetOne(effect, &DIEFFECT::dwDuration, DIEP_DURATION);
}
int32_t CDIJoystickDevice::GetEffectGain(int32_t effect) { return GetOne(effect, &DIEFFECT::dwGain, DIEP_GAIN); }
int32_t CDIJoystickDevice::GetEffectSamplePeriod(int32_t effect) {
    return GetOne(effect, &DIEFFECT::dwSamplePeriod, DIEP_SAMPLEPERIOD);
}
int32_t CDIJoystickDevice::GetEffectTriggerButton(int32_t effect) {
    return GetOne(effect, &DIEFFECT::dwTriggerButton, DIEP_TRIGGERBUTTON);
}
// Matches the setter that does nothing: 0 for any existing effect, -1 otherwise.
int32_t CDIJoystickDevice::GetEffectTriggerDelay(int32_t effect) { return Effect(effect) ? 0 : -1; }
int32_t CDIJoystickDevice::GetEffectTriggerInterval(int32_t effect) {
    return GetOne(effect, &DIEFFECT::dwTriggerRepeatInterval, DIEP_TRIGGERREPEATINTERVAL);
}

int32_t CDIJoystickDevice::GetEffectEnvelope(int32_t effect, int32_t* attackLevel, int32_t* attackTime,
                                             int32_t* fadeLevel, int32_t* fadeTime) {
    IDirectInputEffect* target = Effect(effect);
    DIENVELOPE envelope = {sizeof(DIENVELOPE), 0, 0, 0, 0};
    DIEFFECT values = EmptyParameters();
    values.lpEnvelope = &envelope;
    // Answers 1 on success. Answers -1 for an unknown effect or a failed read, with the outputs
    // left unwritten.
    if (target == nullptr || FAILED(target->GetParameters(&values, DIEP_ENVELOPE))) return -1;
    *attackLevel = static_cast<int32_t>(envelope.dwAttackLevel);
    *attackTime = static_cast<int32_t>(envelope.dwAttackTime);
    *fadeLevel = static_cast<int32_t>(envelope.dwFadeLevel);
    *fadeTime = static_cast<int32_t>(envelope.dwFadeTime);
    return 1;
}

int32_t CDIJoystickDevice::GetEffectDirection(int32_t effect, int32_t* axes, int32_t* directions, int32_t room) {
    IDirectInputEffect* target = Effect(effect);
    if (target == nullptr || axes == nullptr || directions == nullptr || room < 0) return -1;
    DIEFFECT values = EmptyParameters();
    values.cAxes = static_cast<DWORD>(room);
    values.rgdwAxes = reinterpret_cast<DWORD*>(axes);
    values.rglDirection = reinterpret_cast<LONG*>(directions);
    // Axes and directions are read together, so each direction lines up with the axis at the same
    // index; the result is the count DirectInput wrote.
    if (FAILED(target->GetParameters(&values, DIEP_AXES | DIEP_DIRECTION))) return -1;
    return static_cast<int32_t>(values.cAxes);
}

// ---- effect and device calls ----

template <class Call>
int32_t CDIJoystickDevice::EffectCall(int32_t effect, bool acquire, Call call) {
    IDirectInputEffect* target = Effect(effect);
    if (target == nullptr) return -1;
    if (acquire) m_device->Acquire();
    // The result is the HRESULT itself, so 0 (DI_OK) means success here, unlike the 1/0 of
    // SetParameter. Failure HRESULTs are negative, and -1 also stands for an unknown effect.
    return static_cast<int32_t>(call(target));
}

int32_t CDIJoystickDevice::DownloadEffect(int32_t effect) {
    return EffectCall(effect, true, [](IDirectInputEffect* e) { return e->Download(); });
}
int32_t CDIJoystickDevice::UnloadEffect(int32_t effect) {
    return EffectCall(effect, true, [](IDirectInputEffect* e) { return e->Unload(); });
}
int32_t CDIJoystickDevice::StopEffect(int32_t effect) {
    return EffectCall(effect, true, [](IDirectInputEffect* e) { return e->Stop(); });
}
// Starts with the parameters the effect has: DIEP_START alone.
int32_t CDIJoystickDevice::StartEffect(int32_t effect) {
    // No other DIEP flag is given, so nothing in values is applied; DIEP_START then starts the
    // effect, or restarts it if it is playing.
    return EffectCall(effect, true, [](IDirectInputEffect* e) {
        DIEFFECT values = EmptyParameters();
        return e->SetParameters(&values, DIEP_START);
    });
}

int32_t CDIJoystickDevice::Command(DWORD command) {
    // As with EffectCall, the HRESULT comes back as is, so 0 means success.
    return m_device2 != nullptr ? static_cast<int32_t>(m_device2->SendForceFeedbackCommand(command)) : -1;
}
int32_t CDIJoystickDevice::ContinueAllEffects() { return Command(DISFFC_CONTINUE); }
int32_t CDIJoystickDevice::PauseAllEffects() { return Command(DISFFC_PAUSE); }
int32_t CDIJoystickDevice::ResetAllEffects() { return Command(DISFFC_RESET); }
int32_t CDIJoystickDevice::SetActuators(int32_t on) {
    // Any nonzero on turns the actuators on; only 0 turns them off.
    return Command(on ? DISFFC_SETACTUATORSON : DISFFC_SETACTUATORSOFF);
}
int32_t CDIJoystickDevice::StopAllEffects() { return Command(DISFFC_STOPALL); }

// ---- the supported effects ----

int32_t CDIJoystickDevice::GetEffectName(int32_t position, const char** name) {
    // Inside the list, name points into m_supported and stays valid while this object lives and
    // the list is unchanged.
    if (position < 0 || static_cast<size_t>(position) >= m_supported.size()) return CInputDevice::GetEffectName(position, name);
    *name = m_supported[static_cast<size_t>(position)].tszName;
    return 0;
}

int32_t CDIJoystickDevice::GetEffectType(int32_t position) {
    if (position < 0 || static_cast<size_t>(position) >= m_supported.size()) return -1;
    // The DirectInput effect type is mapped to the same code CreateEffectFromFile gives the file
    // reader for this position.
    return FFEffectTypeCodeOf(m_supported[static_cast<size_t>(position)].dwEffType);
}
