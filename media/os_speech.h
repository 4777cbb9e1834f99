#pragma once
// The Voice Text speech engine as the Voice class uses it. The Windows build
// creates the engine's COM server (media/win32/); the native build has none
// (media/headless/). Tests install an engine of their own with SetOsSpeech.
#include <cstdint>

class CVoiceSink;

// One engine object: what the Voice asks of it. The engine may hold the sink
// (with its own reference) and call it on the interpreter's thread, also
// after the Voice is gone.
class CVoiceEngine {
public:
    virtual ~CVoiceEngine() {}
    // Creates the engine and registers the sink under the application name:
    // 0 or the failure result.
    virtual int32_t Register(const char* applicationName, CVoiceSink* sink) = 0;
    // Speaks text (bytes below 0x80 only): 0 when the request was taken.
    virtual int32_t Speak(const char* text) = 0;
    // 1 while the engine says it is speaking.
    virtual int32_t IsSpeaking() = 0;
    // Lets go of every interface held (the engine then drops the sink).
    virtual void Release() = 0;
};

class COsSpeech {
public:
    virtual ~COsSpeech() {}
    // The per-object COM initialisation: true when it succeeded and the
    // matching Uninitialize is due.
    virtual bool Initialize() = 0;
    virtual void Uninitialize() = 0;
    // A new engine wrapper (nothing created yet); null when none can be made.
    virtual CVoiceEngine* NewEngine() = 0;
    // Waits between two questions of a waiting "Speak".
    virtual void Pause(uint32_t ms) = 0;
};

COsSpeech* OsSpeech();
// Installs speech (null: the platform's again); answers the previous one.
COsSpeech* SetOsSpeech(COsSpeech* speech);
COsSpeech* PlatformSpeech();

// 1 when an engine can be created and registered (the sound devices are
// released first, as the engine wants the wave device); else 0.
int32_t IsSpeechEngineAvailable();
