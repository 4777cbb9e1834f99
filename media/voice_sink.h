#pragma once
// The speech engine's notification sink of a Voice. It is shared: the Voice
// holds one reference and the engine its own, and it deletes itself when the
// last one goes. The Voice clears the owner at release, so notices that the
// engine sends later do nothing.
#include <cstdint>

class CIVoice;

class CVoiceSink {
public:
    explicit CVoiceSink(CIVoice* owner) : m_owner(owner) {}
    CVoiceSink(const CVoiceSink&) = delete;
    CVoiceSink& operator=(const CVoiceSink&) = delete;

    uint32_t AddRef() { return ++m_references; }
    uint32_t Release();
    void ClearOwner() { m_owner = nullptr; }

    // The engine's notices; they never throw.
    void SpeakingStarted();
    void SpeakingDone();

private:
    ~CVoiceSink() = default;

    uint32_t m_references = 0;
    CIVoice* m_owner;
};
