#pragma once
// The device layer as the game input manager sees it.
//
// CInputDevice is the one interface of every open device object (keyboard,
// mouse, joystick; DirectInput or the USER and multimedia fallback). The
// operations below are its slots in order, numbered as the device layer counts
// them; a device overrides what it can answer and inherits the base answers
// (0 for queries, nothing for commands; -1 for every force-feedback slot, 40
// to 79, until a device carries effects). Slots not listed belong to the
// device layer alone.
//
// CInputDeviceTable is the process-wide list of the machine's devices,
// filled once by a reference-counted enumeration. It numbers input types
// 1 mouse, 2 keyboard, 3 joystick (0 unknown); the manager converts them to
// its own codes (control_names.h) once, where it builds its device list.
//
// A CInputDeviceHandle stands for one open device: it holds the table index,
// and every query goes through the table to that record's open device object.
// The table opens handles and closes them again (closing deletes the device
// object, then the handle).
#include <cstdint>

class CInputDevice {
public:
    // Axis range of a new device object.
    enum { kDefaultRangeMin = -65535, kDefaultRangeMax = 65535 };

    explicit CInputDevice(uint32_t tableIndex) : m_tableIndex(tableIndex) {}
    virtual ~CInputDevice() {}                                                  // slot 0

    virtual int32_t GetAxisCount() { return 0; }                                 // 1
    virtual int32_t GetButtonCount() { return 0; }                               // 2: buttons or keys
    virtual int32_t GetPovCount() { return 0; }                                  // 3: hat switches
    virtual int32_t IsToggleButton(int32_t) { return 0; }                        // 4
    virtual int32_t GetButtonState(int32_t) { return 0; }                        // 5: non-zero while pressed
    virtual int32_t GetPov(int32_t) { return 0; }                                // 6: as the device reports it
    virtual int32_t HasForceFeedback() { return 0; }                             // 7
    virtual int32_t NeedsPoll() { return 0; }                                    // 10: poll before reading
    virtual void Poll() {}                                                       // 11
    virtual int32_t SetAxisRange(int32_t, int32_t, int32_t) { return 0; }        // 15: (axis, min, max)
    virtual int32_t GetAxisRange(int32_t, int32_t*, int32_t*) { return 0; }      // 16: (axis, &min, &max)
    virtual int32_t GetRotationRange(int32_t, int32_t*, int32_t*) { return 0; }  // 17
    // Device properties of the DirectInput joystick; axis -1 means the whole
    // device. The setters answer 1 on success.
    virtual int32_t SetAutoCenter(int32_t) { return 0; }                         // 18: (on)
    virtual int32_t SetAxisMode(int32_t) { return 0; }                           // 19: (absolute)
    virtual int32_t SetDeadZone(int32_t, int32_t) { return 0; }                  // 20: (axis, 0..10000)
    virtual int32_t GetDeadZone(int32_t) { return 0; }                           // 21: (axis)
    virtual int32_t SetSaturation(int32_t, int32_t) { return 0; }                // 22: (axis, 0..10000)
    virtual int32_t GetSaturation(int32_t) { return 0; }                         // 23: (axis)
    virtual int32_t SetForceFeedbackGain(int32_t) { return 0; }                  // 24: (0..10000)
    virtual int32_t GetAxisPosition(int32_t) { return 0; }                       // 25
    virtual int32_t GetRotationPosition(int32_t) { return 0; }                   // 26
    virtual int32_t GetForceFeedbackLoad() { return 0; }                         // 27: percent
    virtual int32_t GetGranularity(int32_t) { return 0; }                        // 28: (axis)
    // Velocity, acceleration and force of an axis (0 X, 1 Y, 2 Z) from the
    // extended state.
    virtual int32_t GetAxisVelocity(int32_t) { return 0; }                       // 29
    virtual int32_t GetAxisAcceleration(int32_t) { return 0; }                   // 30
    virtual int32_t GetAxisForce(int32_t) { return 0; }                          // 31
    // Stores one range for all axes; the base keeps it for the device to use.
    virtual void SetRange(int32_t minimum, int32_t maximum) {                    // 39
        m_rangeMin = minimum;
        m_rangeMax = maximum;
        m_rangeSet = 1;
    }

    // Force feedback. Effects are indices into the device's list of created
    // effects; "position" indexes its list of supported effects. Creators
    // answer the new effect's index, the parameter setters 1 or 0, commands
    // DirectInput's result; -1 everywhere on a device without effects.
    virtual int32_t CreateEffect(int32_t) { return -1; }                         // 40: (position)
    virtual int32_t CreateConditionEffect(int32_t, int32_t, int32_t, int32_t,    // 41: (position, offset,
                                          int32_t, int32_t, int32_t) {           //   +coefficient, -coefficient,
        return -1;                                                               //   +saturation, -saturation,
    }                                                                            //   dead band)
    virtual int32_t CreateConstantForceEffect(int32_t, int32_t) { return -1; }   // 42: (position, magnitude)
    // (position, magnitude, offset, phase, period); 45 is a second entry
    // with the same periodic block.
    virtual int32_t CreatePeriodicEffect(int32_t, int32_t, int32_t, int32_t, int32_t) { return -1; }   // 43
    virtual int32_t CreateRampForceEffect(int32_t, int32_t, int32_t) { return -1; }  // 44: (position, start, end)
    virtual int32_t CreatePeriodicEffectAgain(int32_t, int32_t, int32_t, int32_t, int32_t) { return -1; }  // 45
    virtual int32_t CreateEffectFromFile(const char*) { return -1; }             // 46: (effect file)
    virtual int32_t DownloadEffect(int32_t) { return -1; }                       // 47: (effect)
    virtual int32_t UnloadEffect(int32_t) { return -1; }                         // 48
    virtual int32_t SetEffectAxes(int32_t, const int32_t*, int32_t) { return -1; }  // 49: (effect, axes, count)
    virtual int32_t SetEffectDuration(int32_t, int32_t) { return -1; }           // 50: (effect, value)
    virtual int32_t SetEffectGain(int32_t, int32_t) { return -1; }               // 51
    virtual int32_t SetEffectSamplePeriod(int32_t, int32_t) { return -1; }       // 52
    virtual int32_t SetEffectTriggerButton(int32_t, int32_t) { return -1; }      // 53
    virtual int32_t SetEffectTriggerDelay(int32_t, int32_t) { return -1; }       // 54
    virtual int32_t SetEffectTriggerInterval(int32_t, int32_t) { return -1; }    // 55
    virtual int32_t ContinueAllEffects() { return -1; }                          // 56
    virtual int32_t PauseAllEffects() { return -1; }                             // 57
    virtual int32_t ResetAllEffects() { return -1; }                             // 58
    virtual int32_t SetActuators(int32_t) { return -1; }                         // 59: (on)
    virtual int32_t StopAllEffects() { return -1; }                              // 60
    virtual int32_t StartEffect(int32_t) { return -1; }                          // 61: (effect)
    virtual int32_t StopEffect(int32_t) { return -1; }                           // 62
    virtual int32_t RemoveEffectEnvelope(int32_t) { return -1; }                 // 63
    virtual int32_t SetEffectEnvelope(int32_t, int32_t, int32_t, int32_t, int32_t) {  // 64: (effect, attack level,
        return -1;                                                               //   attack time, fade level,
    }                                                                            //   fade time)
    virtual int32_t SetEffectDirection(int32_t, const int32_t*, const int32_t*, int32_t) {  // 65: (effect, axes,
        return -1;                                                               //   directions, count)
    }
    // Getters of the parameters above (66 to 74; 75 to 77 are the device
    // layer's own).
    virtual int32_t GetEffectAxes(int32_t, int32_t*, int32_t) { return -1; }     // 66: (effect, axes, room)
    virtual int32_t GetEffectDuration(int32_t) { return -1; }                    // 67
    virtual int32_t GetEffectGain(int32_t) { return -1; }                        // 68
    virtual int32_t GetEffectSamplePeriod(int32_t) { return -1; }                // 69
    virtual int32_t GetEffectTriggerButton(int32_t) { return -1; }               // 70
    virtual int32_t GetEffectTriggerDelay(int32_t) { return -1; }                // 71
    virtual int32_t GetEffectTriggerInterval(int32_t) { return -1; }             // 72
    virtual int32_t GetEffectEnvelope(int32_t, int32_t*, int32_t*, int32_t*, int32_t*) { return -1; }  // 73
    virtual int32_t GetEffectDirection(int32_t, int32_t*, int32_t*, int32_t) { return -1; }  // 74
    // The supported effect at a position: its name (answers 0 and sets
    // *name) and its type code (1 common to 6 periodic).
    virtual int32_t GetEffectName(int32_t, const char** name) {                  // 78: (position, &name)
        *name = nullptr;
        return -1;
    }
    virtual int32_t GetEffectType(int32_t) { return -1; }                        // 79: (position)

    uint32_t GetTableIndex() const { return m_tableIndex; }

protected:
    uint32_t m_tableIndex;
    int32_t m_rangeMin = kDefaultRangeMin;
    int32_t m_rangeMax = kDefaultRangeMax;
    int m_rangeSet = 0;  // set by SetRange
};

class CInputDeviceTable;

class CInputDeviceHandle {
public:
    CInputDeviceHandle(CInputDeviceTable* table, uint32_t tableIndex) : m_table(table), m_tableIndex(tableIndex) {}
    virtual ~CInputDeviceHandle() {}

    uint32_t GetTableIndex() const { return m_tableIndex; }
    // The record's open device object; null when none could be made.
    inline CInputDevice* GetDevice() const;

private:
    CInputDeviceTable* m_table;
    uint32_t m_tableIndex;
};

// Device-layer input types.
enum InputType : uint32_t { kInputTypeNone = 0, kInputTypeMouse = 1, kInputTypeKeyboard = 2, kInputTypeJoystick = 3 };

class CInputDeviceTable {
public:
    virtual ~CInputDeviceTable() {}

    // Fills the table on the first call (module instance for DirectInput) and
    // counts the users; 1 on success, 0 when the enumeration failed (the table
    // is then empty). Later calls return 1.
    virtual int32_t Enumerate(void* instance) = 0;
    // Counterpart of Enumerate: the last release empties the table.
    virtual void Release() = 0;
    virtual int32_t GetCount() = 0;
    virtual uint32_t GetInputType(int32_t index) = 0;  // InputType
    // Opens the record's device for the window (exclusive: no other program
    // reads it while the window is in the foreground). Null for an unknown
    // input type or when the device object cannot be made, so that the
    // caller can take another device.
    virtual CInputDeviceHandle* Open(int32_t index, void* window, int exclusive) = 0;
    // The record's open device object, or null.
    virtual CInputDevice* GetOpenDevice(uint32_t index) = 0;
    // Deletes the record's device object, then the handle.
    virtual void Close(CInputDeviceHandle* handle) = 0;
};

inline CInputDevice* CInputDeviceHandle::GetDevice() const { return m_table->GetOpenDevice(m_tableIndex); }
