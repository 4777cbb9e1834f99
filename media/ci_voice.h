#pragma once
// CIVoice: the script class "Voice", text spoken by the Voice Text speech
// engine (media/os_speech.h). The engine reports the start and end of
// speaking through the object's sink (media/voice_sink.h), which become the
// events "OnStartSpeaking" and "OnSpeakingDone".
#include "runtime/classes/script_class.h"

#include <cstdint>

class CVoiceEngine;
class CVoiceSink;
struct CFunctionRecord;

class CIVoice : public CIBaseClassImpl {
public:
    explicit CIVoice(CInterpretor* interpretor);

    void CallMember(int32_t memberId) override;
    // Lets go of the engine, then of the sink (which the engine may still
    // hold: it outlives this object and ignores further notices).
    void Destroy(int32_t releaseAll) override;
    // New Voice: releases the sound devices and registers with the engine;
    // runtime error 64 when that cannot be done.
    void ConstructFromArgs() override;

    // The sink's notices (nothing thrown: an error is kept pending).
    void NoticeSpeakingStarted();
    void NoticeSpeakingDone();

private:
    void Post(CFunctionRecord* handler);

    int32_t Speak();
    int32_t IsSpeaking();
    int32_t OnStartSpeaking();
    int32_t OnSpeakingDone();

    CVoiceEngine* m_engine = nullptr;
    CVoiceSink* m_sink = nullptr;
    int32_t m_speaking = 0;
    CFunctionRecord* m_onStart = nullptr;
    CFunctionRecord* m_onDone = nullptr;
    bool m_comInitialized = false;
};
