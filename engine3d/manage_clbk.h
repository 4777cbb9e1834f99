#pragma once
// LManageCLBKObject: the base of engine objects tied to a script-side owner.
// It holds one callback object and tells it, through the callback's first
// virtual operation, when the engine object is destroyed, so the owner can
// drop its pointer.
#include <cstdint>

class LCLBKObject {
public:
    // The engine object `object` (the LManageCLBKObject part) is going away.
    virtual void EngineObjectDestroyed(void* object) = 0;
    // The owner's kind as the owner declared it (null: not declared), so an
    // owner finds callbacks of its own kind without a run-time type check.
    const void* OwnerTag() const { return m_ownerTag; }

protected:
    explicit LCLBKObject(const void* ownerTag = nullptr) : m_ownerTag(ownerTag) {}
    ~LCLBKObject() = default;

private:
    const void* m_ownerTag;
};

class LManageCLBKObject {
public:
    explicit LManageCLBKObject(LCLBKObject* callback = nullptr)
        : m_callback(callback), m_callbackTag(callback ? callback->OwnerTag() : nullptr) {}
    LManageCLBKObject(const LManageCLBKObject&) = delete;
    LManageCLBKObject& operator=(const LManageCLBKObject&) = delete;
    virtual ~LManageCLBKObject() {
        if (m_callback) m_callback->EngineObjectDestroyed(this);
    }

    LCLBKObject* GetCallback() const { return m_callback; }
    // The callback's owner tag, kept beside it: read without reaching the
    // callback's own memory.
    const void* GetCallbackTag() const { return m_callbackTag; }
    // The owner detaches itself (or a new one attaches) without a notice.
    void SetCallback(LCLBKObject* callback) {
        m_callback = callback;
        m_callbackTag = callback ? callback->OwnerTag() : nullptr;
    }

private:
    LCLBKObject* m_callback;
    const void* m_callbackTag;
};
