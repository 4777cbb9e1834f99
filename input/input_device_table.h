#pragma once
// The process-wide device table: records filled once by a reference-counted
// enumeration and shared by every game input manager. Where the records come
// from and how a record's device object is built belongs to an
// InputDeviceSource (DirectInput or the USER and multimedia fallback on
// Windows, nothing in the headless build; fakes in tests).
#include <cstdint>
#include <string>
#include <vector>

#include "input/input_device.h"

struct InputDeviceRecord {
    enum { kSourceFallback = 1, kSourceDirectInput = 2 };
    uint32_t source = kSourceFallback;
    // Described by DirectInput.
    uint32_t deviceTypeWord = 0;
    uint8_t instanceGuid[16] = {};
    // Described by the fallback.
    uint32_t inputType = kInputTypeNone;
    uint32_t subtype = 0;
    uint32_t joystickId = 0;
    std::string instanceName;  // empty for the fallback
    std::string productName;
    CInputDevice* device = nullptr;  // the open device object
};

class InputDeviceSource {
public:
    virtual ~InputDeviceSource() {}
    // Appends the machine's devices; 1 on success. On 0 the source has let go
    // of everything it took and the table drops what was appended.
    virtual int32_t Load(void* instance, std::vector<InputDeviceRecord>& records) = 0;
    // Lets go of what Load took (called once the last user releases).
    virtual void Unload() = 0;
    // The device object of the record, or null when it cannot be built; a
    // construction that fails leaves nothing behind.
    virtual CInputDevice* MakeDevice(const InputDeviceRecord& record, uint32_t index, void* window,
                                     int exclusive) = 0;
    // The system's control panel for the devices; 1 on success.
    virtual int32_t RunControlPanel(void*) { return 0; }
};

class InputDeviceTable : public CInputDeviceTable {
public:
    explicit InputDeviceTable(InputDeviceSource& source) : m_source(source) {}
    ~InputDeviceTable() override;

    int32_t Enumerate(void* instance) override;
    void Release() override;
    int32_t GetCount() override { return static_cast<int32_t>(m_records.size()); }
    uint32_t GetInputType(int32_t index) override;
    // Null for an unknown index or input type, a record already open, or a
    // device object that cannot be built.
    CInputDeviceHandle* Open(int32_t index, void* window, int exclusive) override;
    CInputDevice* GetOpenDevice(uint32_t index) override;
    void Close(CInputDeviceHandle* handle) override;

    uint32_t GetSubtype(int32_t index);
    // The empty text for an unknown index.
    const std::string& GetInstanceName(int32_t index);
    const std::string& GetProductName(int32_t index);
    // 1 on success; 0 while the table is not enumerated or the source has none.
    int32_t RunControlPanel(void* window);

    int32_t GetUserCount() const { return m_users; }

private:
    const InputDeviceRecord* Find(int32_t index) const;
    void DropRecords();

    InputDeviceSource& m_source;
    std::vector<InputDeviceRecord> m_records;
    int32_t m_users = 0;
    int m_loaded = 0;  // the source holds what Load took
};

// The table of this process, over the platform's source.
InputDeviceTable& GetInputDeviceTable();
