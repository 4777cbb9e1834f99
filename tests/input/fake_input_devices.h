#pragma once
// A device table of fake devices whose buttons, keys, axes and hats a test
// sets, for the game input manager without a device layer.
#include "input/input_device.h"

#include <map>
#include <memory>
#include <vector>

// The defaults equal the range the manager sets in the allocation tests, with position 0.
struct FakeAxis {
    int32_t minimum = -65535, maximum = 65535, position = 0;
};

class FakeInputDevice : public CInputDevice {
public:
    explicit FakeInputDevice(uint32_t index) : CInputDevice(index) {}

    // Maps index to state; an index with no entry reads 0 through Find and is not added.
    std::map<int32_t, int32_t> buttons, povs;
    // GetAxisPosition and GetRotationPosition use operator[], so reading an unknown index inserts
    // a default FakeAxis, which later SetRange calls also rewrite.
    std::map<int32_t, FakeAxis> axes, rotations;
    int needsPoll = 0;
    int forceFeedback = 0;
    int32_t axisCount = 0, buttonCount = 0;
    // polls counts Poll calls and rangeCalls counts SetRange calls; neither is ever reset.
    int polls = 0;
    int rangeCalls = 0;

    int32_t GetAxisCount() override { return axisCount; }
    int32_t GetButtonCount() override { return buttonCount; }
    int32_t HasForceFeedback() override { return forceFeedback; }
    int32_t GetButtonState(int32_t i) override { return Find(buttons, i); }
    int32_t GetPov(int32_t i) override { return Find(povs, i); }
    int32_t NeedsPoll() override { return needsPoll; }
    void Poll() override { ++polls; }
    int32_t GetAxisRange(int32_t i, int32_t* lo, int32_t* hi) override { return Range(axes, i, lo, hi); }
    int32_t GetRotationRange(int32_t i, int32_t* lo, int32_t* hi) override { return Range(rotations, i, lo, hi); }
    int32_t GetAxisPosition(int32_t i) override { return axes[i].position; }
    int32_t GetRotationPosition(int32_t i) override { return rotations[i].position; }
    // The manager sets one range for every axis, as a device does.
    void SetRange(int32_t lo, int32_t hi) override {
        // The base call runs first, so RangeMin, RangeMax and RangeSet report what CInputDevice
        // recorded.
        CInputDevice::SetRange(lo, hi);
        ++rangeCalls;
        for (auto* list : {&axes, &rotations})
            for (auto& a : *list) a.second.minimum = lo, a.second.maximum = hi;
        // Axes not yet in the maps take this range on their first Range query.
        defaultRange = {lo, hi, 0};
    }
    int32_t RangeMin() const { return m_rangeMin; }
    int32_t RangeMax() const { return m_rangeMax; }
    int RangeSet() const { return m_rangeSet; }

private:
    static int32_t Find(const std::map<int32_t, int32_t>& m, int32_t i) {
        auto it = m.find(i);
        return it == m.end() ? 0 : it->second;
    }
    // Always answers 1. The first query of an index stores a copy of defaultRange, so that axis
    // keeps its own range from then on.
    int32_t Range(std::map<int32_t, FakeAxis>& m, int32_t i, int32_t* lo, int32_t* hi) {
        if (!m.count(i)) m[i] = defaultRange;
        *lo = m[i].minimum;
        *hi = m[i].maximum;
        return 1;
    }
    FakeAxis defaultRange;
};

// Records of input types (device-layer codes); Open makes a FakeInputDevice
// that stays readable through device(i) while open.
class FakeDeviceTable : public CInputDeviceTable {
public:
    // refuse and noObject are sized to the type count and start at 0, so every index opens with a
    // device object until a test sets a flag.
    explicit FakeDeviceTable(std::vector<uint32_t> inputTypes) : m_types(std::move(inputTypes)) {
        m_open.resize(m_types.size());
        refuse.resize(m_types.size());
        noObject.resize(m_types.size());
    }

    std::vector<int> refuse;    // Open answers null
    std::vector<int> noObject;  // Open answers a handle without a device object
    int enumerations = 0, releases = 0, opens = 0, closes = 0;
    void* lastWindow = nullptr;
    // Stays -1 until the first Open that is not refused.
    int lastExclusive = -1;

    // Counts the call and answers 1 through the comma operator; the window argument is ignored.
    int32_t Enumerate(void*) override { return ++enumerations, 1; }
    void Release() override { ++releases; }
    int32_t GetCount() override { return static_cast<int32_t>(m_types.size()); }
    uint32_t GetInputType(int32_t i) override { return m_types[i]; }
    // A refused index returns null before any counter or last-call field changes. Otherwise a new
    // handle comes back even when noObject leaves no device, and reopening an index replaces its
    // previous device object.
    CInputDeviceHandle* Open(int32_t i, void* window, int exclusive) override {
        if (refuse[i]) return nullptr;
        ++opens;
        lastWindow = window;
        lastExclusive = exclusive;
        if (!noObject[i]) m_open[i] = std::make_unique<FakeInputDevice>(i);
        return new CInputDeviceHandle(this, static_cast<uint32_t>(i));
    }
    CInputDevice* GetOpenDevice(uint32_t i) override { return m_open[i].get(); }
    // The slot is read through the handle before the handle is deleted; only the device is
    // dropped.
    void Close(CInputDeviceHandle* handle) override {
        ++closes;
        m_open[handle->GetTableIndex()].reset();
        delete handle;
    }

    // Same pointer as GetOpenDevice, but typed as the fake so tests reach its maps and counters;
    // null once closed.
    FakeInputDevice* device(int i) { return m_open[i].get(); }
    // Counts device objects, so a handle opened under noObject is not counted.
    int OpenCount() const {
        int n = 0;
        for (auto& d : m_open) n += d != nullptr;
        return n;
    }

private:
    std::vector<uint32_t> m_types;
    std::vector<std::unique_ptr<FakeInputDevice>> m_open;
};
