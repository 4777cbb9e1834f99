/*
 * Stands in for a DirectInput joystick device that the input code under test opens. Tests fill the
 * public fields: capabilities, the state returned by GetDeviceState, ranges and other DWORD
 * properties per object, the listed effects, and failure switches. Counters and one ordered log
 * show what the code asked. CreateEffect maps a GUID back to a listed effect, builds a
 * FakeDIEffect that writes into the same log, and keeps ownership of it. Many methods answer
 * E_NOTIMPL.
 */
#pragma once
// A DirectInput joystick of our own (none exists under Wine here): canned
// capabilities, a 272-byte extended state and DIPROP_RANGE per object, with
// counts of what the device under test asked. With force feedback it lists
// the effects given to it and makes fake effect objects that log their calls,
// as it logs the device commands.
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "input/win32/directinput_api.h"
#include "tests/input/win32/fake_di_effect.h"

class FakeDIJoystick : public IDirectInputDevice2A {
public:
    DIDEVCAPS caps;
    DIJOYSTATE2 state;
    // A device-wide set overwrites every range already stored but adds none, so a test seeds each
    // object offset first.
    std::map<DWORD, DIPROPRANGE> ranges;  // by object offset; DIPH_DEVICE sets all
    // Other properties (DWORD values) by property number and object (device: ~0).
    std::map<std::pair<uintptr_t, DWORD>, DWORD> dwords;
    // When set, GetDeviceState fails with DIERR_INPUTLOST.
    bool failState = false;
    // When cleared, QueryInterface refuses IDirectInputDevice2A.
    bool hasDevice2 = true;
    int polls = 0, stateReads = 0, acquires = 0;
    ULONG references = 1;
    std::vector<DIEFFECTINFOA> effects;  // what EnumEffects lists
    // The created effects stay alive after their Release calls, so a test can inspect them when
    // the device code is done.
    std::vector<std::unique_ptr<FakeDIEffect>> created;
    std::vector<std::string> log;  // effect calls and device commands, in order
    bool failCreate = false;

    // Lists an effect: its GUID is made from its place in the list.
    void AddEffect(const char* name, DWORD type) {
        DIEFFECTINFOA info;
        std::memset(&info, 0, sizeof info);
        info.dwSize = sizeof info;
        // Data1 is a fixed base plus the effect's index in the list. CreateEffect subtracts the
        // same base to find the listed effect again.
        info.guid.Data1 = 0xFFEC0000u + static_cast<DWORD>(effects.size());
        info.dwEffType = type;
        // After the memset, copying at most size-1 bytes keeps the name terminated. Longer names
        // are cut.
        std::strncpy(info.tszName, name, sizeof info.tszName - 1);
        effects.push_back(info);
    }

    FakeDIJoystick() {
        std::memset(&caps, 0, sizeof caps);
        caps.dwSize = sizeof caps;
        std::memset(&state, 0, sizeof state);
    }

    STDMETHOD_(HRESULT, QueryInterface)(REFIID riid, void** out) override {
        if (IsEqualGUID(riid, IID_IDirectInputDevice2A) && hasDevice2) {
            *out = static_cast<IDirectInputDevice2A*>(this);
            ++references;
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHOD_(ULONG, AddRef)() override { return ++references; }
    // Release only counts down and never frees the object.
    STDMETHOD_(ULONG, Release)() override { return --references; }
    STDMETHOD(GetCapabilities)(LPDIDEVCAPS out) override {
        *out = caps;
        return S_OK;
    }
    STDMETHOD(EnumObjects)(LPDIENUMDEVICEOBJECTSCALLBACKA, LPVOID, DWORD) override { return E_NOTIMPL; }
    static std::pair<uintptr_t, DWORD> Key(REFGUID property, LPCDIPROPHEADER header) {
        return {reinterpret_cast<uintptr_t>(&property), header->dwHow == DIPH_DEVICE ? ~0u : header->dwObj};
    }
    STDMETHOD(GetProperty)(REFGUID property, LPDIPROPHEADER header) override {
        if (&property != &DIPROP_RANGE) {
            auto found = dwords.find(Key(property, header));
            if (found == dwords.end()) return DIERR_NOTFOUND;
            reinterpret_cast<DIPROPDWORD*>(header)->dwData = found->second;
            return S_OK;
        }
        // Ranges are answered only for requests by offset. Device-wide or other requests get
        // DIERR_UNSUPPORTED.
        if (header->dwHow != DIPH_BYOFFSET) return DIERR_UNSUPPORTED;
        auto found = ranges.find(header->dwObj);
        if (found == ranges.end()) return DIERR_NOTFOUND;
        reinterpret_cast<DIPROPRANGE*>(header)->lMin = found->second.lMin;
        reinterpret_cast<DIPROPRANGE*>(header)->lMax = found->second.lMax;
        return S_OK;
    }
    STDMETHOD(SetProperty)(REFGUID property, LPCDIPROPHEADER header) override {
        if (&property != &DIPROP_RANGE) {
            dwords[Key(property, header)] = reinterpret_cast<const DIPROPDWORD*>(header)->dwData;
            return S_OK;
        }
        const DIPROPRANGE& range = *reinterpret_cast<const DIPROPRANGE*>(header);
        if (header->dwHow == DIPH_DEVICE) {
            for (auto& entry : ranges) entry.second = range;
        } else {
            ranges[header->dwObj] = range;
        }
        return S_OK;
    }
    STDMETHOD(Acquire)() override {
        ++acquires;
        log.push_back("Acquire");
        return S_OK;
    }
    STDMETHOD(Unacquire)() override { return S_OK; }
    STDMETHOD(GetDeviceState)(DWORD size, LPVOID data) override {
        ++stateReads;
        // Only a buffer exactly the size of DIJOYSTATE2 is filled. stateReads counts failed reads
        // as well.
        if (failState || size != sizeof state) return DIERR_INPUTLOST;
        std::memcpy(data, &state, size);
        return S_OK;
    }
    STDMETHOD(GetDeviceData)(DWORD, LPDIDEVICEOBJECTDATA, LPDWORD, DWORD) override { return E_NOTIMPL; }
    STDMETHOD(SetDataFormat)(LPCDIDATAFORMAT) override { return S_OK; }
    STDMETHOD(SetEventNotification)(HANDLE) override { return E_NOTIMPL; }
    STDMETHOD(SetCooperativeLevel)(HWND, DWORD) override { return S_OK; }
    STDMETHOD(GetObjectInfo)(LPDIDEVICEOBJECTINSTANCEA, DWORD, DWORD) override { return E_NOTIMPL; }
    STDMETHOD(GetDeviceInfo)(LPDIDEVICEINSTANCEA) override { return E_NOTIMPL; }
    STDMETHOD(RunControlPanel)(HWND, DWORD) override { return E_NOTIMPL; }
    STDMETHOD(Initialize)(HINSTANCE, DWORD, REFGUID) override { return E_NOTIMPL; }
    STDMETHOD(CreateEffect)(REFGUID guid, LPCDIEFFECT description, LPDIRECTINPUTEFFECT* out, LPUNKNOWN) override {
        *out = nullptr;
        // With failCreate set, nothing is logged or created. The out pointer is already null.
        if (failCreate) return DIERR_DEVICEFULL;
        const int number = static_cast<int>(created.size());
        // A GUID not built by AddEffect gives an index past the list, which is refused with
        // DIERR_DEVICENOTREG. Being unsigned, a Data1 below the base wraps to a large index and
        // fails the same way.
        const DWORD listed = guid.Data1 - 0xFFEC0000u;
        if (listed >= effects.size()) return DIERR_DEVICENOTREG;
        // Example: creating the second listed effect first logs "CreateEffect 1 as effect 0".
        log.push_back("CreateEffect " + std::to_string(listed) + " as effect " + std::to_string(number));
        const bool customForce = DIEFT_GETTYPE(effects[listed].dwEffType) == DIEFT_CUSTOMFORCE;
        created.push_back(std::make_unique<FakeDIEffect>(number, *description, customForce, &log));
        *out = created.back().get();
        return DI_OK;
    }
    STDMETHOD(EnumEffects)(LPDIENUMEFFECTSCALLBACKA callback, LPVOID context, DWORD type) override {
        // Only the request for all types is answered. A callback that returns anything other than
        // DIENUM_CONTINUE stops the listing early.
        if (type != DIEFT_ALL) return E_NOTIMPL;
        for (const DIEFFECTINFOA& info : effects)
            if (callback(&info, context) != DIENUM_CONTINUE) break;
        return DI_OK;
    }
    STDMETHOD(GetEffectInfo)(LPDIEFFECTINFOA, REFGUID) override { return E_NOTIMPL; }
    STDMETHOD(GetForceFeedbackState)(LPDWORD) override { return E_NOTIMPL; }
    STDMETHOD(SendForceFeedbackCommand)(DWORD command) override {
        char line[48];
        // Commands are logged as at least two hex digits, so command 1 reads "Command 0x01".
        std::snprintf(line, sizeof line, "Command 0x%02lX", static_cast<unsigned long>(command));
        log.push_back(line);
        return DI_OK;
    }
    STDMETHOD(EnumCreatedEffectObjects)(LPDIENUMCREATEDEFFECTOBJECTSCALLBACK, LPVOID, DWORD) override {
        return E_NOTIMPL;
    }
    STDMETHOD(Escape)(LPDIEFFESCAPE) override { return E_NOTIMPL; }
    STDMETHOD(Poll)() override {
        ++polls;
        return S_OK;
    }
    STDMETHOD(SendDeviceData)(DWORD, LPCDIDEVICEOBJECTDATA, LPDWORD, DWORD) override { return E_NOTIMPL; }
};
