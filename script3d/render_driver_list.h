#pragma once
// CRenderDriverList: one render back end as scripts list it. The entry
// answers whether its back end can run here and, on first use, copies the
// back end's self-description into plain records (its name; its devices;
// each device's display records, which are the back end's driver records;
// each display's modes) so that the list can be read without keeping the
// back end alive. It also counts the users of a back-end object acquired
// for rendering: the last Release destroys it.
//
// Kind 0 is the entry without a back-end object (always available and
// active); kind 1 an entry of the render registry, by its id (0 to 3).
//
// Every copy comes from the retrying allocators: a device whose copy fails
// is dropped with everything below it, and nothing of it is kept.
#include <cstdint>

class L3DRenderAPIRegistry;
class LDriverLink;

// A display mode: width, height, depth (the back end's mode description
// holds them as depth, width, height).
struct CRenderModeRecord {
    int32_t width;
    int32_t height;
    int32_t depth;
};

struct CRenderDisplayRecord {
    char* name;
    uint32_t word;  // 1 when the record can render into a window
    CRenderModeRecord* modes;
    int32_t modeCount;
};

struct CRenderDeviceRecord {
    char* name;
    CRenderDisplayRecord* displays;
    int32_t displayCount;
};

class CRenderDriverList {
public:
    enum : int32_t { kNoBackEnd = 0, kRegistered = 1 };
    // The back end's name is read into a buffer of this size (cut, terminated).
    enum : int32_t { kNameBufferSize = 260 };

    // Kind 0, id -1; the process's render registry unless another is given.
    explicit CRenderDriverList(L3DRenderAPIRegistry* registry = nullptr);
    ~CRenderDriverList();
    CRenderDriverList(const CRenderDriverList&) = delete;
    CRenderDriverList& operator=(const CRenderDriverList&) = delete;

    void Set(int32_t kind, int32_t id);
    int32_t IsAvailable();
    int32_t IsActive() const;
    // The back-end object with one more use (null for id -1, kind 0, or a
    // back end that cannot be made); enumerates unless keep is set.
    LDriverLink* Acquire(int32_t keep);
    void Release();
    const char* GetName();
    int32_t GetCount();
    const CRenderDeviceRecord* GetAt(int32_t index);

    int32_t GetKind() const { return m_kind; }
    int32_t GetId() const { return m_id; }
    int32_t GetUseCount() const { return m_useCount; }
    LDriverLink* GetBackEnd() const { return m_backEnd; }
    bool IsEnumerated() const { return m_enumerated != 0; }

private:
    void Enumerate();
    void CopyDescription(LDriverLink* backEnd);
    void FreeRecords();
    L3DRenderAPIRegistry& Registry();

    L3DRenderAPIRegistry* m_registry;
    int32_t m_kind = kNoBackEnd;
    int32_t m_id = -1;
    LDriverLink* m_backEnd = nullptr;
    int32_t m_useCount = 0;
    int32_t m_enumerated = 0;
    char* m_name = nullptr;
    CRenderDeviceRecord* m_devices = nullptr;
    int32_t m_deviceCount = 0;
};
