/*
 * Declares a joystick read through DirectInput, with axes, hats and buttons taken from one
 * DIJOYSTATE2, plus force-feedback effects. Create and Adopt both end in the private constructor,
 * and the capabilities in m_caps then decide the reported counts, force feedback and whether Poll
 * is needed. Effects are addressed two ways. A position indexes m_supported, the effect types
 * DirectInput lists. An effect number indexes m_effects, the effects made so far, to which
 * CreateWithBlock appends. Effect creation and the device-wide effect commands answer -1 when
 * m_device2 is null.
 */
#pragma once
// CDIJoystickDevice: a joystick through DirectInput, read in the extended
// joystick format (axes, two sliders, rotations, 4 hats, 128 buttons).
// Counts, force feedback and polling come from the device's capabilities;
// the effects it supports are listed once, at construction.
#include <vector>

#include "input/input_device.h"
#include "input/win32/directinput_api.h"

class CDIJoystickDevice : public CInputDevice {
public:
    // These are fixed slot counts of the state; GetAxisCount, GetButtonCount and GetPovCount
    // report the device's own counts from m_caps instead.
    enum { kAxes = 5, kRotations = 3, kHats = 4, kButtons = 128 };

    static CDIJoystickDevice* Create(uint32_t tableIndex, IDirectInputA* directInput, const GUID& instance,
                                     HWND window, int exclusive);
    // Takes over a device that has its data format (and one reference to it).
    static CDIJoystickDevice* Adopt(uint32_t tableIndex, IDirectInputDeviceA* device);
    ~CDIJoystickDevice() override;

    // Each count is the capability DirectInput reported, passed through Count so it fits int32_t.
    int32_t GetAxisCount() override { return Count(m_caps.dwAxes); }
    int32_t GetButtonCount() override { return Count(m_caps.dwButtons); }
    int32_t GetPovCount() override { return Count(m_caps.dwPOVs); }
    int32_t GetButtonState(int32_t button) override;
    int32_t GetPov(int32_t hat) override;
    int32_t HasForceFeedback() override { return (m_caps.dwFlags & DIDC_FORCEFEEDBACK) ? 1 : 0; }
    // Either polled flag is enough to answer 1, meaning the data must be refreshed by Poll before
    // it is read.
    int32_t NeedsPoll() override { return (m_caps.dwFlags & (DIDC_POLLEDDEVICE | DIDC_POLLEDDATAFORMAT)) ? 1 : 0; }
    void Poll() override;
    int32_t SetAxisRange(int32_t axis, int32_t minimum, int32_t maximum) override;
    int32_t GetAxisRange(int32_t axis, int32_t* minimum, int32_t* maximum) override;
    int32_t GetRotationRange(int32_t axis, int32_t* minimum, int32_t* maximum) override;
    int32_t GetAxisPosition(int32_t axis) override;
    int32_t GetRotationPosition(int32_t axis) override;
    void SetRange(int32_t minimum, int32_t maximum) override;
    int32_t SetAutoCenter(int32_t on) override;
    int32_t SetAxisMode(int32_t absolute) override;
    int32_t SetDeadZone(int32_t axis, int32_t value) override;
    int32_t GetDeadZone(int32_t axis) override;
    int32_t SetSaturation(int32_t axis, int32_t value) override;
    int32_t GetSaturation(int32_t axis) override;
    int32_t SetForceFeedbackGain(int32_t gain) override;
    int32_t GetForceFeedbackLoad() override;
    int32_t GetGranularity(int32_t axis) override;
    int32_t GetAxisVelocity(int32_t axis) override;
    int32_t GetAxisAcceleration(int32_t axis) override;
    int32_t GetAxisForce(int32_t axis) override;

    // Force-feedback effects (di_joystick_effects.cpp).
    int32_t CreateEffect(int32_t position) override;
    int32_t CreateConditionEffect(int32_t position, int32_t offset, int32_t positiveCoefficient,
                                  int32_t negativeCoefficient, int32_t positiveSaturation,
                                  int32_t negativeSaturation, int32_t deadBand) override;
    int32_t CreateConstantForceEffect(int32_t position, int32_t magnitude) override;
    int32_t CreatePeriodicEffect(int32_t position, int32_t magnitude, int32_t offset, int32_t phase,
                                 int32_t period) override;
    int32_t CreateRampForceEffect(int32_t position, int32_t start, int32_t end) override;
    int32_t CreatePeriodicEffectAgain(int32_t position, int32_t magnitude, int32_t offset, int32_t phase,
                                      int32_t period) override;
    int32_t CreateEffectFromFile(const char* file) override;
    int32_t DownloadEffect(int32_t effect) override;
    int32_t UnloadEffect(int32_t effect) override;
    int32_t SetEffectAxes(int32_t effect, const int32_t* axes, int32_t count) override;
    int32_t SetEffectDuration(int32_t effect, int32_t value) override;
    int32_t SetEffectGain(int32_t effect, int32_t value) override;
    int32_t SetEffectSamplePeriod(int32_t effect, int32_t value) override;
    int32_t SetEffectTriggerButton(int32_t effect, int32_t value) override;
    int32_t SetEffectTriggerDelay(int32_t effect, int32_t value) override;
    int32_t SetEffectTriggerInterval(int32_t effect, int32_t value) override;
    int32_t ContinueAllEffects() override;
    int32_t PauseAllEffects() override;
    int32_t ResetAllEffects() override;
    int32_t SetActuators(int32_t on) override;
    int32_t StopAllEffects() override;
    int32_t StartEffect(int32_t effect) override;
    int32_t StopEffect(int32_t effect) override;
    int32_t RemoveEffectEnvelope(int32_t effect) override;
    int32_t SetEffectEnvelope(int32_t effect, int32_t attackLevel, int32_t attackTime, int32_t fadeLevel,
                              int32_t fadeTime) override;
    int32_t SetEffectDirection(int32_t effect, const int32_t* axes, const int32_t* directions,
                               int32_t count) override;
    int32_t GetEffectAxes(int32_t effect, int32_t* axes, int32_t room) override;
    int32_t GetEffectDuration(int32_t effect) override;
    int32_t GetEffectGain(int32_t effect) override;
    int32_t GetEffectSamplePeriod(int32_t effect) override;
    int32_t GetEffectTriggerButton(int32_t effect) override;
    int32_t GetEffectTriggerDelay(int32_t effect) override;
    int32_t GetEffectTriggerInterval(int32_t effect) override;
    int32_t GetEffectEnvelope(int32_t effect, int32_t* attackLevel, int32_t* attackTime, int32_t* fadeLevel,
                              int32_t* fadeTime) override;
    int32_t GetEffectDirection(int32_t effect, int32_t* axes, int32_t* directions, int32_t room) override;
    int32_t GetEffectName(int32_t position, const char** name) override;
    int32_t GetEffectType(int32_t position) override;

private:
    CDIJoystickDevice(uint32_t tableIndex, IDirectInputDeviceA* device);
    // Clamps to INT32_MAX so the count never turns negative as int32_t: 0x80000000 gives
    // 0x7FFFFFFF, while 128 stays 128.
    static int32_t Count(DWORD n) { return static_cast<int32_t>(n > 0x7FFFFFFF ? 0x7FFFFFFF : n); }
    const DIJOYSTATE2& State();
    int32_t Range(DWORD offset, int32_t* minimum, int32_t* maximum);
    // A DWORD property of one axis (-1: the device); -1 for another axis.
    int32_t SetDword(REFGUID property, int32_t axis, DWORD value);
    int32_t GetDword(REFGUID property, int32_t axis);

    // Acquire is called on this interface before effect parameter and effect calls; the effect
    // interface itself is m_device2.
    IDirectInputDeviceA* m_device;
    IDirectInputDevice2A* m_device2 = nullptr;  // for Poll; null when the device has none
    // Holds the capabilities behind GetAxisCount, GetButtonCount, GetPovCount, HasForceFeedback
    // and NeedsPoll.
    DIDEVCAPS m_caps;
    DIJOYSTATE2 m_state;

    // Effects: creation from a description, and the parameter calls.
    void ListSupportedEffects();
    // Creates an effect of the supported type at position, with a description built from blockType
    // and block, and appends it to m_effects; answers its index or -1.
    int32_t CreateWithBlock(int32_t position, int32_t blockType, const int32_t* block, const int32_t* samples);
    // Answers the effect at an index of m_effects, or null for a negative or too large index;
    // every per-effect call checks its index here first.
    IDirectInputEffect* Effect(int32_t effect) const;
    // Sets parameters without downloading them; answers 1 when DirectInput accepts, 0 when it
    // refuses, and -1 for an unknown effect.
    int32_t SetParameter(int32_t effect, DIEFFECT* values, DWORD flag, bool acquire);
    // Sets one DWORD field of DIEFFECT, named by a pointer to member, through SetParameter with
    // the matching DIEP flag.
    int32_t SetOne(int32_t effect, DWORD DIEFFECT::*field, int32_t value, DWORD flag, bool acquire);
    int32_t GetOne(int32_t effect, DWORD DIEFFECT::*field, DWORD flag);
    // Runs call on the effect, after Acquire if asked, and answers its HRESULT as int32_t; answers
    // -1 for an unknown effect.
    template <class Call>
    int32_t EffectCall(int32_t effect, bool acquire, Call call);
    // Sends a device-wide force-feedback command through m_device2 and answers its HRESULT, or -1
    // when there is no m_device2.
    int32_t Command(DWORD command);

    std::vector<DIEFFECTINFOA> m_supported;    // IDirectInputDevice2::EnumEffects, all types
    std::vector<IDirectInputEffect*> m_effects;  // created, in order: an effect's index is its position
};
