/*
 * Implements the driver list: a use-counted back-end object made and destroyed through the
 * registry, plus a plain copy of its description made once. Acquire creates the back end on first
 * use and enumerates unless told to keep it. Enumerate acquires with keep set, copies the
 * description and releases, so a list read only for its records keeps no back end alive. GetName,
 * GetCount and GetAt enumerate first. The copy helpers turn the back end's linked device, driver
 * and mode records into arrays, and a failed copy leaves partial arrays for FreeDevice.
 */
#include "script3d/render_driver_list.h"

#include "engine3d/engine_globals.h"
#include "render/driver.h"
#include "runtime/base/sys_utils.h"

#include <cstring>

namespace {

// A copy of a fixed-size name field that need not be terminated.
bool CopyField(char** to, const char* field, size_t size) {
    // Keeps at most 64 characters and always terminates the result; copying stops at the field's
    // size or its first zero.
    char bounded[65];
    size_t n = 0;
    while (n < size && n + 1 < sizeof bounded && field[n] != '\0') {
        bounded[n] = field[n];
        ++n;
    }
    bounded[n] = '\0';
    return AssignStringBuffer(to, bounded);
}

// Counts are reset after freeing, so the loops never revisit freed entries.
void FreeDisplay(CRenderDisplayRecord& display) {
    FreeAndNull(&display.name);
    FreeAndNull(&display.modes);
    display.modeCount = 0;
}

void FreeDevice(CRenderDeviceRecord& device) {
    for (int32_t i = 0; i < device.displayCount; ++i) FreeDisplay(device.displays[i]);
    FreeAndNull(&device.name);
    FreeAndNull(&device.displays);
    device.displayCount = 0;
}

// Length of a next-linked chain; null gives 0.
template <class Record>
int32_t CountList(const Record* first) {
    int32_t n = 0;
    for (const Record* r = first; r != nullptr; r = r->next) ++n;
    return n;
}

// to must start zeroed, as CallocRetry leaves it, because modeCount is advanced from its current
// value.
bool CopyDisplay(CRenderDisplayRecord& to, const LDriverRecord& from) {
    to.word = static_cast<uint32_t>(from.windowed);
    if (!CopyField(&to.name, from.name, sizeof from.name))
        return false;
    const int32_t count = CountList(from.firstMode);
    if (!AllocRetry(sizeof(CRenderModeRecord) * static_cast<size_t>(count), &to.modes))
        return false;
    for (const LModeRecord* m = from.firstMode; m != nullptr; m = m->next)
        to.modes[to.modeCount++] = {m->width, m->height, m->depth};
    return true;
}

// Fills `to` (zeroed); false when any part could not be copied (what was
// copied stays for the caller to free).
bool CopyDevice(CRenderDeviceRecord& to, const LDeviceRecord& from) {
    if (!CopyField(&to.name, from.name, sizeof from.name))
        return false;
    // Displays are zero-filled and displayCount counts the entry being copied before it succeeds.
    // A failure part-way therefore leaves entries that FreeDevice can free, the partial one
    // included.
    const int32_t count = CountList(from.firstDriver);
    if (!CallocRetry(sizeof(CRenderDisplayRecord) * static_cast<size_t>(count), &to.displays))
        return false;
    for (const LDriverRecord* r = from.firstDriver; r != nullptr; r = r->next) {
        CRenderDisplayRecord& display = to.displays[to.displayCount++];
        if (!CopyDisplay(display, *r))
            return false;
    }
    return true;
}

}  // namespace

CRenderDriverList::CRenderDriverList(L3DRenderAPIRegistry* registry) : m_registry(registry) {}

CRenderDriverList::~CRenderDriverList() {
    FreeRecords();
    if (m_backEnd != nullptr)
        Registry().Destroy(m_backEnd);
}

L3DRenderAPIRegistry& CRenderDriverList::Registry() {
    return m_registry != nullptr ? *m_registry : RenderAPIRegistry();
}

// CRenderChoice sets each list to kind 1 with its own index as the id.
void CRenderDriverList::Set(int32_t kind, int32_t id) {
    m_kind = kind;
    m_id = id;
}

// Kind 0 answers 1 without asking the registry.
int32_t CRenderDriverList::IsAvailable() {
    if (m_kind == kNoBackEnd)
        return 1;
    return Registry().Query(m_id);
}

int32_t CRenderDriverList::IsActive() const { return m_kind == kNoBackEnd || m_useCount != 0 ? 1 : 0; }

// Enumerate's own Acquire passes keep so it does not enumerate again from inside.
LDriverLink* CRenderDriverList::Acquire(int32_t keep) {
    if (m_id == -1)
        return nullptr;
    if (m_kind == kNoBackEnd)
        return m_backEnd;
    // Made only when no back end exists yet; later acquires share it.
    if (m_backEnd == nullptr && IsAvailable())
        m_backEnd = Registry().Create(m_id);
    // A back end that could not be made is not counted: no Release is owed.
    if (m_backEnd == nullptr)
        return nullptr;
    ++m_useCount;
    if (!keep)
        Enumerate();
    return m_backEnd;
}

// Only registered lists count, and a Release at zero is ignored. The last release destroys the
// back end, so the next Acquire makes a new one.
void CRenderDriverList::Release() {
    if (m_kind != kRegistered || m_useCount <= 0)
        return;
    if (--m_useCount == 0 && m_backEnd != nullptr) {
        Registry().Destroy(m_backEnd);
        m_backEnd = nullptr;
    }
}

void CRenderDriverList::Enumerate() {
    // m_enumerated stays 0 on failure, so each reader retries; a registered list with id -1 never
    // enumerates.
    if (m_enumerated)
        return;
    if (m_kind == kNoBackEnd) {
        m_enumerated = 1;
        return;
    }
    if (m_id == -1)
        return;
    // If another user already holds the back end, the Release below only drops this use.
    LDriverLink* backEnd = Acquire(1);
    if (backEnd == nullptr)
        return;
    CopyDescription(backEnd);
    m_enumerated = 1;
    Release();
}

void CRenderDriverList::CopyDescription(LDriverLink* backEnd) {
    FreeRecords();
    // A back end that is not an LAPICLBK leaves the list with no name and no devices.
    auto* driver = dynamic_cast<LAPICLBK*>(backEnd);
    if (driver == nullptr)
        return;
    // A name that cannot be copied reads as ""; the devices are still listed.
    char name[kNameBufferSize];
    driver->GetDisplayName(name, kNameBufferSize);
    AssignStringBuffer(&m_name, name);
    for (const LDeviceRecord* d = driver->firstDevice; d != nullptr; d = d->next) {
        // Zeroed so the copy and FreeDevice see null pointers and zero counts; on success the
        // record moves into m_devices by value.
        CRenderDeviceRecord device = {};
        if (CopyDevice(device, *d) &&
            ReallocRetry(sizeof(CRenderDeviceRecord) * (static_cast<size_t>(m_deviceCount) + 1), &m_devices))
            m_devices[m_deviceCount++] = device;
        else
            FreeDevice(device);  // dropped with everything below it
    }
}

// Also run before each copy, so a new description never mixes with an old one.
void CRenderDriverList::FreeRecords() {
    for (int32_t i = 0; i < m_deviceCount; ++i) FreeDevice(m_devices[i]);
    FreeAndNull(&m_devices);
    m_deviceCount = 0;
    FreeAndNull(&m_name);
}

const char* CRenderDriverList::GetName() {
    Enumerate();
    return m_name != nullptr ? m_name : "";
}

int32_t CRenderDriverList::GetCount() {
    Enumerate();
    return m_deviceCount;
}

const CRenderDeviceRecord* CRenderDriverList::GetAt(int32_t index) {
    Enumerate();
    if (index < 0 || index >= m_deviceCount)
        return nullptr;
    return &m_devices[index];
}
