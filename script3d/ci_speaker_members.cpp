// The Speaker members of its own (ids 52 on): the maximum distance, playing
// with the listener brought up to date, the cone, and the sample's members
// as the Sound class has them. Without a sample (none could be made, or the
// camera went) they do nothing, and the getters answer GetVolume 1000 and 0
// for the rest.
#include "engine3d/sound_objects.h"
#include "engine3d/world.h"
#include "media/sound_sample.h"
#include "script3d/ci_camera.h"
#include "script3d/ci_speaker.h"
#include "script3d/ci_speaker_members.h"
#include "script3d/ci_world.h"

#include <algorithm>

namespace {

// A full turn in degrees. It is the upper limit of every cone angle and the value an omitted angle
// takes.
constexpr uint32_t kFullCone = 360;

// An argument counts as given only when the call passed at least i+1 arguments and that one is not
// marked default. A missing trailing argument and an explicit default are treated alike.
bool Given(CInterpretor* in, int32_t i) { return GetArgCount(in) > i && !IsArgDefault(in, i); }

// For example, IntOr(in, 1, 0) on a call with a single argument answers 0.
int32_t IntOr(CInterpretor* in, int32_t i, int32_t fallback) { return Given(in, i) ? GetArgInt(in, i) : fallback; }

// An angle in degrees as an unsigned number limited to a full turn: a
// negative one counts as a full turn.
uint32_t ConeAngle(CInterpretor* in, int32_t i) {
    // The cast comes before the limit, so 400 becomes 360, 90 stays 90, and an omitted angle is
    // 360.
    return std::min(static_cast<uint32_t>(IntOr(in, i, int32_t(kFullCone))), kFullCone);
}

}  // namespace

void CISpeaker::CallMember(int32_t memberId) {
    // Ids up to kSharedMemberCount are the location members shared with other classes. They need
    // m_location, and without it they answer 0 instead of reaching the table.
    if (memberId <= kSharedMemberCount) {
        if (m_location == nullptr) {
            Result(m_interpretor)->SetInt(0);  // the sound went: nothing to move
            return;
        }
        // A false answer means the shared members do not handle this id, so it falls through to
        // the speaker's own table.
        if (CallLocationMember(memberId))
            return;
    }
    // The table is a function-local static, built on the first call and shared by every speaker.
    static const CDispatchEntry<CISpeaker> kHandlers[] = {
        TW_MEMBER(Speaker, SetDistanceMax),   TW_MEMBER(Speaker, GetDistanceMax),
        TW_MEMBER(Speaker, PlaySound),        TW_MEMBER(Speaker, StopSound),
        TW_MEMBER(Speaker, PauseSound),       TW_MEMBER(Speaker, ResumeSound),
        TW_MEMBER(Speaker, GetVolume),        TW_MEMBER(Speaker, SetLoop),
        TW_MEMBER(Speaker, IsSoundLooping),   TW_MEMBER(Speaker, IsSoundPlaying),
        TW_MEMBER(Speaker, IsSoundPaused),    TW_MEMBER(Speaker, IsSoundCompleted),
        TW_MEMBER(Speaker, GetLoopCount),     TW_MEMBER(Speaker, GetFrequency),
        TW_MEMBER(Speaker, SetFrequency),     TW_MEMBER(Speaker, SetSpeakerConeAngle),
        TW_MEMBER(Speaker, SetConeOutsideVolume), TW_MEMBER(Speaker, GetDuration),
        TW_MEMBER(Speaker, SetPos),           TW_MEMBER(Speaker, GetPos),
    };
    DispatchMember(this, kHandlers, memberId);
}

// Calls the sample's getter through the member pointer and casts its result to int32_t. Without a
// sample it answers the fallback, which is 1000 for GetVolume and 0 for the others.
template <class Getter>
int32_t CISpeaker::AnswerFromSample(Getter get, int32_t withoutSample) {
    Result(m_interpretor)->SetInt(m_sample != nullptr ? static_cast<int32_t>((m_sample->*get)()) : withoutSample);
    return 0;
}

// ---- distance ----

int32_t CISpeaker::SetDistanceMax() {
    // Without a distance, nothing changes.
    if (!Given(m_interpretor, 0))
        return 0;
    // The distance goes to the engine world's sound list as its fade distance. A 3D sample also
    // gets it as its maximum distance, keeping the minimum that GetDistances just read; if that
    // read fails, the sample is left as it is.
    const float distance = ToStoredFloat(GetArgDouble(m_interpretor, 0));
    CIWorld* world = ScriptWorld();
    if (world != nullptr && world->GetEngineWorld() != nullptr)
        world->GetEngineWorld()->GetSoundList().fadeDistance = distance;
    float minimum = 0.0f, maximum = 0.0f;
    if (Is3DSample() && m_sample->GetDistances(&minimum, &maximum))
        m_sample->SetDistances(minimum, distance);
    return 0;
}

int32_t CISpeaker::GetDistanceMax() {
    double answer = 0.0;
    float minimum = 0.0f, maximum = 0.0f;
    CIWorld* world = ScriptWorld();
    // The sample's own maximum comes first. The world's fade distance is the fallback, and 0.0 is
    // the answer when neither exists.
    if (Is3DSample() && m_sample->GetDistances(&minimum, &maximum))
        answer = maximum;
    else if (world != nullptr && world->GetEngineWorld() != nullptr)
        answer = world->GetEngineWorld()->GetSoundList().fadeDistance;
    Result(m_interpretor)->SetDouble(answer);
    return 0;
}

// ---- playing ----

bool CISpeaker::UpdateBeforePlaying() {
    // An attached camera that is not active is reported before the sample and camera are checked.
    if (m_camera != nullptr && !m_camera->IsActive())
        RaiseError(m_interpretor, kErrorCameraNotActive);
    if (m_sample == nullptr || m_camera == nullptr)
        return false;
    // One tick reading serves both updates, so the listener and the sound are brought to the same
    // moment before the sample starts.
    const uint32_t now = TickerTime(m_interpretor);
    UpdateListener(m_camera, now, true);
    UpdateSound(now, true);
    return true;
}

int32_t CISpeaker::PlaySound() {
    if (UpdateBeforePlaying())
        m_sample->Play();
    return 0;
}

int32_t CISpeaker::ResumeSound() {
    if (UpdateBeforePlaying())
        m_sample->Resume();
    return 0;
}

int32_t CISpeaker::StopSound() {
    // The first argument defaults to 1, and any nonzero value passes true. The second value passed
    // is always 1.
    if (m_sample != nullptr)
        m_sample->Stop(IntOr(m_interpretor, 0, 1) != 0, 1);
    return 0;
}

int32_t CISpeaker::PauseSound() {
    if (m_sample != nullptr)
        m_sample->Pause();
    return 0;
}

// ---- the cone ----

int32_t CISpeaker::SetSpeakerConeAngle() {
    // Both angles are limited first and then ordered, so (270, 90) passes 90 then 270. With no
    // arguments, both are 360.
    const uint32_t a = ConeAngle(m_interpretor, 0), b = ConeAngle(m_interpretor, 1);
    if (m_sample != nullptr && m_sample->Wants3D())
        m_sample->SetConeAngles(std::min(a, b), std::max(a, b));
    return 0;
}

int32_t CISpeaker::SetConeOutsideVolume() {
    if (m_sample != nullptr && m_sample->Wants3D())
        m_sample->SetConeOutsideVolume(IntOr(m_interpretor, 0, 1000));
    return 0;
}

// ---- the sample's members ----

int32_t CISpeaker::GetVolume() { return AnswerFromSample(&CSoundSample::GetVolume, 1000); }
int32_t CISpeaker::IsSoundLooping() { return AnswerFromSample(&CSoundSample::IsLooping, 0); }
int32_t CISpeaker::IsSoundPlaying() { return AnswerFromSample(&CSoundSample::IsPlaying, 0); }
int32_t CISpeaker::IsSoundPaused() { return AnswerFromSample(&CSoundSample::IsPaused, 0); }
int32_t CISpeaker::IsSoundCompleted() { return AnswerFromSample(&CSoundSample::IsCompleted, 0); }
int32_t CISpeaker::GetLoopCount() { return AnswerFromSample(&CSoundSample::GetLoopCount, 0); }
int32_t CISpeaker::GetFrequency() { return AnswerFromSample(&CSoundSample::GetFrequency, 0); }
int32_t CISpeaker::GetDuration() { return AnswerFromSample(&CSoundSample::GetDurationMs, 0); }
int32_t CISpeaker::GetPos() { return AnswerFromSample(&CSoundSample::GetPositionMs, 0); }

int32_t CISpeaker::SetLoop() {
    const int32_t loop = IntOr(m_interpretor, 0, 1);
    // The count is cast to unsigned, so -1 reaches SetLoop as 4294967295.
    const int32_t count = IntOr(m_interpretor, 1, 0);
    if (m_sample != nullptr)
        m_sample->SetLoop(loop, static_cast<uint32_t>(count));
    return 0;
}

int32_t CISpeaker::SetFrequency() {
    // A negative rate is below the sample's lowest: it clamps to 100 Hz.
    const int32_t hz = IntOr(m_interpretor, 0, 0);
    if (m_sample != nullptr)
        m_sample->SetFrequency(hz < 0 ? 1u : static_cast<uint32_t>(hz));
    return 0;
}

int32_t CISpeaker::SetPos() {
    // Exactly one non-default argument is required, the position in milliseconds.
    if (GetArgCount(m_interpretor) != 1 || IsArgDefault(m_interpretor, 0))
        RaiseError(m_interpretor, kErrorArgumentCount);
    if (m_sample != nullptr)
        m_sample->SetPositionMs(GetArgInt(m_interpretor, 0));
    return 0;
}
