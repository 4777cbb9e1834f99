/*
 * Implements the Sound script object. Construction opens a stream in one of three ways: a
 * package's sound bank by name, a disk file by name, or a bank element by index. LoadFromMemory
 * instead opens a stream over a private copy of a block. Either way the stream goes to the
 * interpreter's sound manager, which makes the sample. The object keeps the stream, and any copied
 * bytes, alive beside the sample. Member calls pass through a static dispatch table to small
 * handlers that read arguments with their defaults and forward them to the sample, or answer a
 * fixed value when there is none.
 */
#include "media/ci_sound.h"
#include "media/ci_sound_members.h"

#include "media/interpreter_sound.h"
#include "media/sound_manager.h"
#include "media/sound_sample.h"
#include "runtime/io/file_stream.h"
#include "runtime/io/io_status.h"
#include "runtime/io/memory_stream.h"
#include "runtime/package/bank.h"
#include "runtime/package/program_container.h"

#include <cstring>
#include <new>

namespace {

// Argument i, or fallback when fewer were given or it was omitted.
int32_t IntOr(CInterpretor* in, int32_t i, int32_t fallback) {
    // Example: Stop() called with no arguments has a count of 0, so 0 < 0 fails and the fallback 1
    // is used. An argument marked default also gives the fallback.
    return i < GetArgCount(in) && !IsArgDefault(in, i) ? GetArgInt(in, i) : fallback;
}

// Streams over package elements get a file handle of their own: the service
// timer reads them on its thread while the script may read the package.
constexpr int kOwnHandle = 1;

}  // namespace

CISound::CISound(CInterpretor* interpretor)
    : CIBaseClassImpl(interpretor, kClassSound, true) {}

CISound::~CISound() { ReleaseSound(); }

// Each member is cleared after release, so a second call (LoadFromMemory followed later by the
// destructor) releases nothing twice.
void CISound::ReleaseSound() {
    delete m_sample;  // unlinks itself from its manager
    m_sample = nullptr;
    m_stream.reset();
    m_data.reset();
}

// The destructor releases the sound. Nothing may touch the object after this delete.
void CISound::Destroy(int32_t) {
    UnlinkFromClassList();
    delete this;
}

CStream* CISound::OpenNamed(const char* name) {
    CProgramContainer* package = PackageOf(m_interpretor);
    // The sound bank's element of that name, else the disk file.
    if (package) return package->OpenResource(name, kBankSounds, kOwnHandle);
    // Without a package only the disk is tried. An empty name, a failed allocation or a failed
    // open gives null, and LoadSample turns null into error 14.
    std::unique_ptr<CFileStream> file(new (std::nothrow) CFileStream);
    if (!file || !name[0] || file->Open(name) != kIoOk) return nullptr;
    // Ownership passes to the caller, which is LoadSample.
    return file.release();
}

CStream* CISound::OpenBankIndex(int32_t index) {
    CProgramContainer* package = PackageOf(m_interpretor);
    // Error 14 when there is no package or the package has no sound bank; error 33 follows when
    // the index names no element.
    if (!package || !package->FindBankById(kBankSounds)) RaiseError(m_interpretor, kErrorBadArgument);
    CElement* element = package->GetElement(index, kBankSounds);
    if (!element) RaiseError(m_interpretor, kErrorNoSceneElement);
    return element->OpenStream(kOwnHandle);
}

void CISound::LoadSample(CStream* stream) {
    // Taking ownership first means a raised error, which unwinds, still deletes the stream.
    std::unique_ptr<CStream> owned(stream);
    CSoundManager* manager = SoundManagerOf(m_interpretor);
    if (!owned || !manager) RaiseError(m_interpretor, kErrorBadArgument);
    // The sample gets the raw pointer. The stream moves into m_stream only after the sample
    // exists, so on failure the unique_ptr frees it.
    m_sample = manager->CreateSample(owned.get(), 0);
    if (!m_sample) RaiseError(m_interpretor, kErrorBadArgument);
    m_stream = std::move(owned);
}

void CISound::ConstructFromArgs() {
    CInterpretor* in = m_interpretor;
    if (GetArgCount(in) != 1) RaiseError(in, kErrorArgumentCount);
    const CValue* source = GetArg(in, 0);
    if (source->GetTag() == CValue::kText) {
        const char* name = source->GetText();
        // A null text counts as an empty name.
        LoadSample(OpenNamed(name ? name : ""));
    } else if (source->GetTag() == CValue::kInt) {
        LoadSample(OpenBankIndex(source->GetInt()));
    } else {
        RaiseError(in, kErrorBadArgument);
    }
    // Reached only when loading succeeded, because every failure above raises an error first.
    AssignInstanceNumber();
}

void CISound::LoadFromMemory(const void* block, int32_t size) {
    // Checked before ReleaseSound, so a bad call keeps the sound the object already has.
    if (!block || size <= 0) RaiseError(m_interpretor, kErrorBadArgument);
    // From here on, a failure leaves the object with no sample, and its members then do nothing.
    ReleaseSound();
    std::unique_ptr<uint8_t[]> copy(new (std::nothrow) uint8_t[static_cast<size_t>(size)]);
    std::unique_ptr<CMemoryStream> stream(new (std::nothrow) CMemoryStream);
    if (!copy || !stream) RaiseError(m_interpretor, kErrorBadArgument);
    std::memcpy(copy.get(), block, static_cast<size_t>(size));
    // If Attach fails, both the copy and the stream are freed by their unique_ptrs.
    if (stream->Attach(copy.get(), size) != kIoOk) RaiseError(m_interpretor, kErrorBadArgument);
    // The copy is kept before the sample is made, so the bytes outlive the stream that reads them.
    m_data = std::move(copy);
    LoadSample(stream.release());
    // AssignInstanceNumber runs only while m_alive is false.
    if (!m_alive) AssignInstanceNumber();
}

void CISound::CallMember(int32_t memberId) {
    // Built once. DispatchMember maps the member id to its handler.
    static const CDispatchEntry<CISound> kHandlers[] = {
        TW_MEMBER(Sound, Play),           TW_MEMBER(Sound, Stop),         TW_MEMBER(Sound, Pause),
        TW_MEMBER(Sound, Resume),         TW_MEMBER(Sound, GetVolume),    TW_MEMBER(Sound, GetPan),
        TW_MEMBER(Sound, GetFrequency),   TW_MEMBER(Sound, SetVolume),    TW_MEMBER(Sound, SetPan),
        TW_MEMBER(Sound, SetFrequency),   TW_MEMBER(Sound, SetLoop),      TW_MEMBER(Sound, IsLooping),
        TW_MEMBER(Sound, IsPlaying),      TW_MEMBER(Sound, IsPaused),     TW_MEMBER(Sound, IsCompleted),
        TW_MEMBER(Sound, GetLoopCount),   TW_MEMBER(Sound, StopAllSamples), TW_MEMBER(Sound, GetDuration),
        TW_MEMBER(Sound, SetPos),         TW_MEMBER(Sound, GetPos),
    };
    DispatchMember(this, kHandlers, memberId);
}

template <class Getter>
int32_t CISound::AnswerFromSample(Getter get, int32_t withoutSample) {
    // The getter's result (for example bool or uint32_t) is cast to int32_t. With no sample,
    // GetVolume answers 1000.
    Result(m_interpretor)->SetInt(m_sample ? static_cast<int32_t>((m_sample->*get)()) : withoutSample);
    return 0;
}

int32_t CISound::Play() {
    if (m_sample) m_sample->Play();
    return 0;
}

int32_t CISound::Stop() {
    // The first argument (default 1) is passed as true when it is nonzero.
    if (m_sample) m_sample->Stop(IntOr(m_interpretor, 0, 1) != 0, 1);
    return 0;
}

int32_t CISound::Pause() {
    if (m_sample) m_sample->Pause();
    return 0;
}

int32_t CISound::Resume() {
    if (m_sample) m_sample->Resume();
    return 0;
}

int32_t CISound::GetVolume() { return AnswerFromSample(&CSoundSample::GetVolume, 1000); }

int32_t CISound::GetPan() { return AnswerFromSample(&CSoundSample::GetPan, 0); }

int32_t CISound::GetFrequency() { return AnswerFromSample(&CSoundSample::GetFrequency, 0); }

int32_t CISound::SetVolume() {
    if (m_sample) m_sample->SetVolume(IntOr(m_interpretor, 0, 1000));
    return 0;
}

int32_t CISound::SetPan() {
    if (m_sample) m_sample->SetPan(IntOr(m_interpretor, 0, 0));
    return 0;
}

int32_t CISound::SetFrequency() {
    // A negative rate is below the sample's lowest: it clamps to 100 Hz.
    const int32_t hz = IntOr(m_interpretor, 0, 0);
    // A negative rate reaches the sample as 1; for example, -5 becomes 1. Zero, which is also the
    // default when the argument is omitted, passes as 0.
    if (m_sample) m_sample->SetFrequency(hz < 0 ? 1u : static_cast<uint32_t>(hz));
    return 0;
}

int32_t CISound::SetLoop() {
    const int32_t loop = IntOr(m_interpretor, 0, 1);
    const int32_t count = IntOr(m_interpretor, 1, 0);
    // The loop flag defaults to 1 and the count to 0. The count is cast to unsigned, so -1 becomes
    // 4294967295.
    if (m_sample) m_sample->SetLoop(loop, static_cast<uint32_t>(count));
    return 0;
}

int32_t CISound::IsLooping() { return AnswerFromSample(&CSoundSample::IsLooping, 0); }

int32_t CISound::IsPlaying() { return AnswerFromSample(&CSoundSample::IsPlaying, 0); }

int32_t CISound::IsPaused() { return AnswerFromSample(&CSoundSample::IsPaused, 0); }

int32_t CISound::IsCompleted() { return AnswerFromSample(&CSoundSample::IsCompleted, 0); }

int32_t CISound::GetLoopCount() { return AnswerFromSample(&CSoundSample::GetLoopCount, 0); }

int32_t CISound::StopAllSamples() {
    // Works even without a sample, because it calls no member of this object's sample.
    ReleaseAllSoundDevices();
    return 0;
}

int32_t CISound::GetDuration() { return AnswerFromSample(&CSoundSample::GetDurationMs, 0); }

int32_t CISound::SetPos() {
    // Needs exactly one non-default argument and raises error 21 otherwise. This check runs before
    // the sample is tested, so it applies even without a sample.
    if (GetArgCount(m_interpretor) != 1 || IsArgDefault(m_interpretor, 0))
        RaiseError(m_interpretor, kErrorArgumentCount);
    if (m_sample) m_sample->SetPositionMs(GetArgInt(m_interpretor, 0));
    return 0;
}

int32_t CISound::GetPos() { return AnswerFromSample(&CSoundSample::GetPositionMs, 0); }
