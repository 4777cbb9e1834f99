/*
 * Picks the speech layer, installed or platform, and probes whether an engine can be created and
 * registered, undoing everything the probe made before answering.
 */
#include "media/os_speech.h"

#include "media/sound_manager.h"
#include "media/voice_sink.h"

namespace {
COsSpeech* g_installed = nullptr;
}

COsSpeech* OsSpeech() { return g_installed != nullptr ? g_installed : PlatformSpeech(); }

COsSpeech* SetOsSpeech(COsSpeech* speech) {
    COsSpeech* previous = g_installed;
    g_installed = speech;
    return previous;
}

int32_t IsSpeechEngineAvailable() {
    ReleaseAllSoundDevices();
    COsSpeech* speech = OsSpeech();
    const bool initialized = speech->Initialize();
    CVoiceEngine* engine = speech->NewEngine();
    // The probe takes its own reference on the sink before Register, so the engine may hold the
    // sink too; the last Release gives that reference back.
    CVoiceSink* sink = new CVoiceSink(nullptr);
    sink->AddRef();
    const bool registered = engine != nullptr && engine->Register("probe", sink) == 0;
    // Release lets the engine drop the sink before the wrapper is deleted and the probe's
    // reference is released.
    if (engine != nullptr) engine->Release();
    delete engine;
    sink->Release();
    // A failed Initialize still lets the probe try the engine, but Uninitialize runs only after a
    // successful one.
    if (initialized) speech->Uninitialize();
    return registered ? 1 : 0;
}
