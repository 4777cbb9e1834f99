#pragma once
// The device layer as the game input manager sees it.
//
// CInputDevice is the one interface of every open device object (keyboard,
// mouse, joystick; DirectInput or the USER and multimedia fallback). The
// operations below are its slots in order, numbered as the device layer counts
// them; a device overrides what it can answer and inherits the base answers
// (0 for queries, nothing for commands). Slots not listed belong to the device
// layer alone (the force-feedback operations, 40 to 79, come with the devices
// that carry them).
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
