/*
 * Implements the script Voice object around a speech engine and a reference-counted sink.
 * Construction registers the sink with the engine under a name taken from the object's address.
 * The engine's start and done notices reach the object through the sink, which update the speaking
 * flag and post the script's assigned handler. Speak drops non-ASCII bytes before handing text to
 * the engine.
 */
#include "media/ci_voice.h"
#include "media/ci_voice_members.h"

#include "media/os_speech.h"
#include "media/sound_manager.h"
#include "media/voice_sink.h"
#include "runtime/base/ci_error.h"

#include <cstdio>
#include <string>

namespace {

// Poll interval of Speak's blocking wait, in ms.
constexpr uint32_t kWaitStepMs = 100;

}  // namespace

// ---- the sink ----

uint32_t CVoiceSink::Release() {
    // At zero the sink deletes itself, so a caller must not touch it after a Release that answers
    // 0.
    const uint32_t left = --m_references;
    if (left == 0) delete this;
    return left;
}

void CVoiceSink::SpeakingStarted() {
    // The owner is null once the Voice has detached, so a notice that arrives late is dropped.
    if (m_owner != nullptr) m_owner->NoticeSpeakingStarted();
}

void CVoiceSink::SpeakingDone() {
    if (m_owner != nullptr) m_owner->NoticeSpeakingDone();
}

// ---- the Voice ----

CIVoice::CIVoice(CInterpretor* interpretor)
    : CIBaseClassImpl(interpretor, kClassVoice, true) {
    // Kept so that Destroy pairs Uninitialize only with a successful Initialize.
    m_comInitialized = OsSpeech()->Initialize();
}

void CIVoice::Destroy(int32_t) {
    if (m_engine != nullptr) {
        m_engine->Release();
        delete m_engine;
        m_engine = nullptr;
    }
    if (m_sink != nullptr) {
        // ClearOwner comes before Release, so a sink the engine still references no longer points
        // at this object, which is about to be deleted.
        m_sink->ClearOwner();
        m_sink->Release();
        m_sink = nullptr;
    }
    if (m_comInitialized) OsSpeech()->Uninitialize();
    m_comInitialized = false;
    UnlinkFromClassList();
    // The object deletes itself; nothing may use it once Destroy returns.
    delete this;
}

void CIVoice::CallMember(int32_t memberId) {
    static const CDispatchEntry<CIVoice> kHandlers[] = {
        TW_MEMBER(Voice, Speak),
        TW_MEMBER(Voice, IsSpeaking),
        TW_MEMBER(Voice, OnStartSpeaking),
        TW_MEMBER(Voice, OnSpeakingDone),
    };
    DispatchMember(this, kHandlers, memberId);
}

void CIVoice::ConstructFromArgs() {
    ReleaseAllSoundDevices();
    m_engine = OsSpeech()->NewEngine();
    m_sink = new CVoiceSink(this);
    m_sink->AddRef();
    if (m_engine == nullptr) RaiseError(m_interpretor, kErrorSoundEngine);
    char name[16];
    // The address is cut to an int and printed in decimal; at most 11 characters, so 16 bytes hold
    // it with its terminator.
    std::snprintf(name, sizeof name, "%d", static_cast<int>(reinterpret_cast<intptr_t>(this)));
    if (m_engine->Register(name, m_sink) != 0) RaiseError(m_interpretor, kErrorSoundEngine);
    AssignInstanceNumber();
}

// ---- events ----

void CIVoice::Post(CFunctionRecord* handler) {
    if (handler == nullptr) return;
    try {
        CValue self(this);
        const CValue* args[1] = {&self};
        // The Voice itself is the only argument to the handler.
        PostEventCoalesced(m_interpretor, handler, this, args, 1);
    } catch (const CIError& error) {
        // Kept pending rather than thrown, since the caller is the engine's notice path.
        KeepPendingError(m_interpretor, error);
    }
}

void CIVoice::NoticeSpeakingStarted() {
    // The flag is set before posting, so a handler that asks IsSpeaking sees the new state.
    m_speaking = 1;
    Post(m_onStart);
}

void CIVoice::NoticeSpeakingDone() {
    m_speaking = 0;
    Post(m_onDone);
}

// ---- members ----

int32_t CIVoice::Speak() {
    CInterpretor* in = m_interpretor;
    ReleaseAllSoundDevices();
    // A missing text counts as empty, and a missing or default second argument means no wait.
    const char* given = GetArgCount(in) >= 1 ? GetArgString(in, 0) : "";
    const int32_t wait = GetArgCount(in) >= 2 && !IsArgDefault(in, 1) ? GetArgInt(in, 1) : 0;
    // The engine takes plain characters only.
    std::string text;
    // Bytes of 0x80 and above are dropped, so text of only such bytes counts as empty.
    for (const char* p = given != nullptr ? given : ""; *p != '\0'; ++p)
        if (static_cast<unsigned char>(*p) < 0x80) text += *p;
    if (text.empty() || m_engine == nullptr) {
        // Nothing to say answers 1, while a missing engine answers 0.
        Result(in)->SetInt(text.empty() ? 1 : 0);
        return 0;
    }
    const bool taken = m_engine->Speak(text.c_str()) == 0;
    // Only a wait of exactly 1 blocks, polling the engine every 100 ms; any other value returns at
    // once.
    if (wait == 1)
        while (m_engine->IsSpeaking()) OsSpeech()->Pause(kWaitStepMs);
    Result(in)->SetInt(taken ? 1 : 0);
    return 0;
}

int32_t CIVoice::IsSpeaking() {
    // Answers the flag kept from the sink's notices; the engine is not queried.
    Result(m_interpretor)->SetInt(m_speaking);
    return 0;
}

int32_t CIVoice::OnStartSpeaking() {
    // Replaces any handler assigned before.
    m_onStart = ReadAssignedFunction(m_interpretor);
    return 0;
}

int32_t CIVoice::OnSpeakingDone() {
    m_onDone = ReadAssignedFunction(m_interpretor);
    return 0;
}
