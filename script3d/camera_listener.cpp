// The Camera as the sound listener of its speakers: the listener's sound
// manager (made for the first speaker, deleted with the last), the
// followers, and the listener factor members (ids 74 to 79).
#include "engine3d/camera.h"
#include "graphics2d/ci_surface.h"
#include "media/sound_manager.h"
#include "script3d/ci_camera.h"
#include "script3d/ci_camera_members.h"
#include "script3d/ci_speaker.h"

#include <algorithm>
#include <new>

namespace {
// The followers array gives memory back when this many slots are free.
constexpr std::size_t kFollowerStep = 16;
}  // namespace

bool CICamera::AcquireListener() {
    if (m_listener == nullptr) {
        // The listener hears through the window the camera draws into.
        CISurface* target = LiveTarget();
        void* window = target != nullptr && m_renderTarget != nullptr ? target->GetOwnerWindowHandle() : nullptr;
        if (window == nullptr)
            return false;
        m_listener = new (std::nothrow) CSoundManager(ProgramState(m_interpretor).Sound3DUsed(), window);
        if (m_listener == nullptr)
            return false;
        // A machine without sound keeps a closed listener: speakers then
        // stay silent and every listener call answers 0.
        m_listener->Open(window);
    }
    ++m_listenerUsers;
    return true;
}

void CICamera::ReleaseListener() {
    if (m_listenerUsers > 0 && --m_listenerUsers == 0) {
        delete m_listener;
        m_listener = nullptr;
    }
}

bool CICamera::HasListener3D() const {
    return m_listener != nullptr && m_listener->IsOpen() && m_listener->WantsListener();
}

void CICamera::AddFollower(CISpeaker* speaker) {
    if (std::find(m_followers.begin(), m_followers.end(), speaker) == m_followers.end())
        m_followers.push_back(speaker);
}

void CICamera::RemoveFollower(CISpeaker* speaker) {
    m_followers.erase(std::remove(m_followers.begin(), m_followers.end(), speaker), m_followers.end());
    if (m_followers.capacity() - m_followers.size() > kFollowerStep)
        m_followers.shrink_to_fit();
}

void CICamera::RecordSampleMotion() {
    m_sampleTime = TickerTime(m_interpretor);
    const float* p = m_camera != nullptr ? m_camera->GetPosition() : nullptr;
    for (int i = 0; i < 3; ++i)
        m_samplePosition[i] = p != nullptr ? p[i] : 0.0f;
}

void CICamera::DropFollowersAndListener() {
    // Each follower leaves the list and lets go of its samples, which the
    // listener's manager would otherwise delete under it.
    while (!m_followers.empty())
        m_followers.back()->CameraGone();
    m_followers.clear();
    m_followers.shrink_to_fit();
    delete m_listener;
    m_listener = nullptr;
    m_listenerUsers = 0;
}

// ---- the listener factor members ----

int32_t CICamera::SetListenerFactor() {
    CInterpretor* in = m_interpretor;
    if (m_listener == nullptr || !m_listener->IsOpen())
        return 0;
    float value = 0.0f;
    if (GetArgCount(in) > 0 && !IsArgDefault(in, 0)) {
        const uint32_t tag = GetArg(in, 0)->GetTag();
        if (tag != CValue::kInt && tag != CValue::kDouble)
            RaiseError(in, kErrorArgumentKind);
        value = ToStoredFloat(GetArgDouble(in, 0));
    }
    switch (GetCurrentMemberId(in)) {
    case kCameraSetSpeakerRollOffFactor: m_listener->SetRolloffFactor(value); break;
    case kCameraSetSpeakerDopplerFactor: m_listener->SetDopplerFactor(value); break;
    default: m_listener->SetDistanceFactor(value); break;
    }
    return 0;
}

int32_t CICamera::GetListenerFactor() {
    double value = 0.0;
    if (m_listener != nullptr && m_listener->IsOpen()) {
        switch (GetCurrentMemberId(m_interpretor)) {
        case kCameraGetSpeakerRollOffFactor: value = m_listener->GetRolloffFactor(); break;
        case kCameraGetSpeakerDopplerFactor: value = m_listener->GetDopplerFactor(); break;
        default: value = m_listener->GetDistanceFactor(); break;
        }
    }
    Result(m_interpretor)->SetDouble(value);
    return 0;
}
