/*
 * Stands in for a DirectInput effect and records what the device code under test asks of it.
 * Creation copies the whole DIEFFECT, including its type-specific bytes and a custom force's
 * samples. Each SetParameters copies only the parts its flags name, and records the flags next to
 * them. GetParameters answers from those recorded sets, newest first. Every call that matters
 * appends a line, tagged with the effect's number, to the log its joystick owns, so a test can
 * check the order of device and effect calls.
 */
#pragma once
// A DirectInput effect object of our own: it keeps a copy of the description
// it was created with and of the values of every SetParameters, and logs each
// call (with its flags) into the log its device shares.
#include <cstdio>
#include <string>
#include <vector>

#include "input/win32/directinput_api.h"

// What one DIEFFECT carried, copied out of the caller's pointers.
struct FakeEffectValues {
    // The DIEFFECT is copied by value, so its pointer fields still point into the caller's memory.
    // The vectors below hold the copied contents.
    DIEFFECT effect;
    std::vector<DWORD> axes;
    std::vector<LONG> directions;
    bool hasEnvelope = false;
    DIENVELOPE envelope = {};
    std::vector<unsigned char> block;  // the type-specific bytes
    std::vector<LONG> samples;         // a custom force's samples

    FakeEffectValues() = default;
    // customForce: the block is a DICUSTOMFORCE whose samples are copied too.
    FakeEffectValues(const DIEFFECT& from, DWORD flags, bool customForce = false) : effect(from) {
        // A mask of ~0u is how creation asks for everything. Axes are copied when either DIEP_AXES
        // or DIEP_DIRECTION is set. Directions use the same cAxes count as the axes.
        const bool all = flags == ~0u;
        if ((all || (flags & (DIEP_AXES | DIEP_DIRECTION))) && from.rgdwAxes)
            axes.assign(from.rgdwAxes, from.rgdwAxes + from.cAxes);
        if ((all || (flags & DIEP_DIRECTION)) && from.rglDirection)
            directions.assign(from.rglDirection, from.rglDirection + from.cAxes);
        if ((all || (flags & DIEP_ENVELOPE)) && from.lpEnvelope) {
            hasEnvelope = true;
            envelope = *from.lpEnvelope;
        }
        // Type-specific bytes are copied only at creation. Samples are copied only when the block
        // is exactly one DICUSTOMFORCE in size.
        if (all && from.lpvTypeSpecificParams) {
            const auto* bytes = static_cast<const unsigned char*>(from.lpvTypeSpecificParams);
            block.assign(bytes, bytes + from.cbTypeSpecificParams);
            if (customForce && from.cbTypeSpecificParams == sizeof(DICUSTOMFORCE)) {
                const auto* custom = static_cast<const DICUSTOMFORCE*>(from.lpvTypeSpecificParams);
                if (custom->rglForceData) samples.assign(custom->rglForceData, custom->rglForceData + custom->cSamples);
            }
        }
    }
};

class FakeDIEffect : public IDirectInputEffect {
public:
    FakeEffectValues created;
    // setValues and setFlags run side by side: entry i of each belongs to the i-th SetParameters.
    std::vector<FakeEffectValues> setValues;  // one per SetParameters
    std::vector<DWORD> setFlags;
    // A test sets setResult to make SetParameters report failure. The values are still recorded.
    HRESULT setResult = DI_OK;
    // The count changes but never frees the object, because the joystick's created list owns it.
    ULONG references = 1;

    FakeDIEffect(int number, const DIEFFECT& description, bool customForce, std::vector<std::string>* log)
        : created(description, ~0u, customForce), m_number(number), m_log(log) {}

    STDMETHOD_(HRESULT, QueryInterface)(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHOD_(ULONG, AddRef)() override { return ++references; }
    // Each Release is logged, so a test can see when the device code lets an effect go.
    STDMETHOD_(ULONG, Release)() override {
        Log("Release");
        return --references;
    }
    STDMETHOD(Initialize)(HINSTANCE, DWORD, REFGUID) override { return E_NOTIMPL; }
    STDMETHOD(GetEffectGuid)(LPGUID) override { return E_NOTIMPL; }
    // Answers the values of the last SetParameters that carried the flag.
    STDMETHOD(GetParameters)(LPDIEFFECT out, DWORD flags) override {
        // The search runs from the newest recorded set to the oldest and takes the first whose
        // flags share any bit with the request. Duration, gain, sample period and trigger fields
        // are copied from it whatever was asked. If no set matches, the result is
        // DIERR_INVALIDPARAM.
        for (size_t i = setValues.size(); i-- > 0;) {
            if (!(setFlags[i] & flags)) continue;
            const DIEFFECT& v = setValues[i].effect;
            out->dwDuration = v.dwDuration;
            out->dwGain = v.dwGain;
            out->dwSamplePeriod = v.dwSamplePeriod;
            out->dwTriggerButton = v.dwTriggerButton;
            out->dwTriggerRepeatInterval = v.dwTriggerRepeatInterval;
            if ((flags & DIEP_ENVELOPE) && out->lpEnvelope) *out->lpEnvelope = setValues[i].envelope;
            if (flags & (DIEP_AXES | DIEP_DIRECTION)) {
                const std::vector<DWORD>& axes = setValues[i].axes;
                // When the caller's cAxes is too small, the needed count is written back and
                // DIERR_MOREDATA returned, with no axes copied. For example, two stored axes
                // against a cAxes of 1 set cAxes to 2.
                if (axes.size() > out->cAxes) {
                    out->cAxes = static_cast<DWORD>(axes.size());
                    return DIERR_MOREDATA;
                }
                out->cAxes = static_cast<DWORD>(axes.size());
                for (size_t a = 0; a < axes.size(); ++a) {
                    if (out->rgdwAxes) out->rgdwAxes[a] = axes[a];
                    if (out->rglDirection && a < setValues[i].directions.size())
                        out->rglDirection[a] = setValues[i].directions[a];
                }
            }
            return DI_OK;
        }
        return DIERR_INVALIDPARAM;
    }
    STDMETHOD(SetParameters)(LPCDIEFFECT values, DWORD flags) override {
        char line[64];
        // Flags are logged as eight hex digits, so flags of 12 read "SetParameters 0x0000000C".
        std::snprintf(line, sizeof line, "SetParameters 0x%08lX", static_cast<unsigned long>(flags));
        Log(line);
        setValues.emplace_back(*values, flags);
        setFlags.push_back(flags);
        return setResult;
    }
    STDMETHOD(Start)(DWORD, DWORD) override {
        Log("Start");
        return DI_OK;
    }
    STDMETHOD(Stop)() override {
        Log("Stop");
        return DI_OK;
    }
    STDMETHOD(GetEffectStatus)(LPDWORD) override { return E_NOTIMPL; }
    STDMETHOD(Download)() override {
        Log("Download");
        return DI_OK;
    }
    STDMETHOD(Unload)() override {
        Log("Unload");
        return DI_OK;
    }
    STDMETHOD(Escape)(LPDIEFFESCAPE) override { return E_NOTIMPL; }

private:
    // Lines take the form "effect N: what", where N is the effect's creation number within its
    // joystick.
    void Log(const char* what) { m_log->push_back("effect " + std::to_string(m_number) + ": " + what); }

    int m_number;
    // The log is not owned here. It is the joystick's log, and the joystick also owns this effect.
    std::vector<std::string>* m_log;
};
