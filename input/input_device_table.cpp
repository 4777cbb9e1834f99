/*
 * Keeps the device records a source reports and the one device object each record may have open.
 * Enumerate and Release count users: only the first Enumerate asks the source to load, and only
 * the last Release drops the records and unloads the source. Queries go through Find, which turns
 * any out-of-range index into null, so they answer a neutral value. Open builds a record's device
 * object through the source and wraps its index in a new handle; Close deletes that object and
 * then the handle.
 */
#include "input/input_device_table.h"

#include "input/input_subtypes.h"

InputDeviceTable::~InputDeviceTable() {
    DropRecords();
    if (m_loaded) m_source.Unload();
}

int32_t InputDeviceTable::Enumerate(void* instance) {
    // The count rises even when this first load fails, so every Enumerate needs its Release, and a
    // later Enumerate then answers 1 over an empty table.
    if (m_users++ > 0) return 1;
    const int32_t ok = m_source.Load(instance, m_records);
    if (!ok) {
        m_records.clear();
        return 0;
    }
    m_loaded = 1;
    return 1;
}

void InputDeviceTable::Release() {
    // A Release with no users left is ignored, so the count never drops below zero.
    if (m_users == 0 || --m_users > 0) return;
    DropRecords();
    if (m_loaded) m_source.Unload();
    m_loaded = 0;
}

void InputDeviceTable::DropRecords() {
    // Device objects still open hold the source's interfaces: they go first.
    for (InputDeviceRecord& record : m_records) {
        delete record.device;
        record.device = nullptr;
    }
    m_records.clear();
}

const InputDeviceRecord* InputDeviceTable::Find(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_records.size()) return nullptr;
    return &m_records[static_cast<size_t>(index)];
}

uint32_t InputDeviceTable::GetInputType(int32_t index) {
    const InputDeviceRecord* record = Find(index);
    if (!record) return kInputTypeNone;
    // DirectInput records derive their type from the device word; fallback records store it
    // directly.
    return record->source == InputDeviceRecord::kSourceDirectInput ? InputTypeOfDeviceWord(record->deviceTypeWord)
                                                                     : record->inputType;
}

uint32_t InputDeviceTable::GetSubtype(int32_t index) {
    const InputDeviceRecord* record = Find(index);
    if (!record) return 0;
    return record->source == InputDeviceRecord::kSourceDirectInput ? SubtypeOfDeviceWord(record->deviceTypeWord)
                                                                     : record->subtype;
}

// Returned by reference for unknown indexes, so it has to outlive every caller.
static const std::string kNoName;

const std::string& InputDeviceTable::GetInstanceName(int32_t index) {
    const InputDeviceRecord* record = Find(index);
    return record ? record->instanceName : kNoName;
}

const std::string& InputDeviceTable::GetProductName(int32_t index) {
    const InputDeviceRecord* record = Find(index);
    return record ? record->productName : kNoName;
}

CInputDeviceHandle* InputDeviceTable::Open(int32_t index, void* window, int exclusive) {
    const InputDeviceRecord* found = Find(index);
    // A record already open is refused, so each record holds at most one device object.
    if (!found || found->device || GetInputType(index) == kInputTypeNone) return nullptr;
    InputDeviceRecord& record = m_records[static_cast<size_t>(index)];
    // A handle whose object could not be built would answer nothing: the
    // caller is told instead, so that it can take another device.
    record.device = m_source.MakeDevice(record, static_cast<uint32_t>(index), window, exclusive);
    if (!record.device) return nullptr;
    return new CInputDeviceHandle(this, static_cast<uint32_t>(index));
}

CInputDevice* InputDeviceTable::GetOpenDevice(uint32_t index) {
    if (index >= m_records.size()) return nullptr;
    return m_records[index].device;
}

void InputDeviceTable::Close(CInputDeviceHandle* handle) {
    if (!handle) return;
    const uint32_t index = handle->GetTableIndex();
    // An index past the current records still has its handle deleted, with no device to free.
    if (index < m_records.size()) {
        delete m_records[index].device;
        m_records[index].device = nullptr;
    }
    delete handle;
}

int32_t InputDeviceTable::RunControlPanel(void* window) { return m_loaded ? m_source.RunControlPanel(window) : 0; }
