// The speakers' sound step, run by their camera's frame and before a speaker
// plays: the listener takes the camera's position, velocity and
// orientation, each 3D sample its sound's; without a 3D listener the engine
// computes every sound's volume and pan for the camera, which ordinary
// samples take.
//
// Velocities are units per second over the milliseconds since the last
// update; when no time has passed the previous velocity stays. Every value
// handed to the device is a finite float.
#include "engine3d/camera.h"
#include "engine3d/sound_objects.h"
#include "engine3d/world.h"
#include "media/sound_manager.h"
#include "media/sound_sample.h"
#include "script3d/ci_camera.h"
#include "script3d/ci_speaker.h"
#include "script3d/ci_world.h"

namespace {

float Finite(float v) { return ToStoredFloat(double(v)); }

// The velocity of a move from `from` to `to` in `elapsed` ms; false when no
// time passed.
bool Velocity(const float* from, const float* to, uint32_t elapsed, float out[3]) {
    if (elapsed == 0)
        return false;
    for (int i = 0; i < 3; ++i)
        out[i] = ToStoredFloat((double(to[i]) - double(from[i])) * 1000.0 / double(uint64_t(elapsed)));
    return true;
}

// Stores now and `position` as the last update; true when it moved.
bool Record(uint32_t now, const float* position, uint32_t* lastTime, float* last) {
    bool moved = false;
    for (int i = 0; i < 3; ++i) {
        moved = moved || last[i] != position[i];
        last[i] = position[i];
    }
    *lastTime = now;
    return moved;
}

void UpdateEngineSounds(CICamera* camera) {
    CIWorld* world = camera->ScriptWorld();
    if (world != nullptr && world->GetEngineWorld() != nullptr && camera->GetEngineCamera() != nullptr)
        world->GetEngineWorld()->GetSoundList().UpdateAll(camera->GetEngineCamera());
}

}  // namespace

void CISpeaker::UpdateListener(CICamera* camera, uint32_t now, bool notify) {
    CSoundManager* listener = camera->GetListener();
    L3DCamera* eye = camera->GetEngineCamera();
    if (listener == nullptr || eye == nullptr)
        return;
    const float* p = eye->GetPosition();
    float velocity[3];
    const bool timed = Velocity(camera->m_samplePosition, p, now - camera->m_sampleTime, velocity);
    const bool moved = Record(now, p, &camera->m_sampleTime, camera->m_samplePosition);
    if (!camera->HasListener3D()) {
        UpdateEngineSounds(camera);
        return;
    }
    // The camera's front and top in the world: its third and second view
    // rows (the top as the engine's screen y, which the manager turns up).
    const float* r = eye->GetViewRows();
    if (timed)
        listener->SetListenerVelocity(velocity[0], velocity[1], velocity[2]);
    listener->SetListenerPosition(Finite(p[0]), Finite(p[1]), Finite(p[2]));
    listener->SetListenerOrientation(r[6], r[7], r[8], r[3], r[4], r[5]);
    if (moved && notify)
        camera->Redraw();
    // Ordinary samples (disk files) still take the engine's volume and pan.
    for (CISpeaker* speaker : camera->GetFollowers())
        if (speaker->m_sample != nullptr && !speaker->m_sample->Wants3D()) {
            UpdateEngineSounds(camera);
            break;
        }
}

void CISpeaker::UpdateSound(uint32_t now, bool notify) {
    if (m_sample == nullptr || m_sound == nullptr)
        return;
    if (!Is3DSample()) {
        m_sample->SetVolume(SaturatedInt(m_sound->GetVolume()));
        m_sample->SetPan(SaturatedInt(m_sound->GetPan()));
        return;
    }
    const float* p = m_sound->GetPosition();
    const float* m = m_sound->GetRotation().m;
    float velocity[3];
    const bool timed = Velocity(m_last, p, now - m_lastTime, velocity);
    const bool moved = Record(now, p, &m_lastTime, m_last);
    if (timed)
        m_sample->Set3DVelocity(velocity[0], velocity[1], velocity[2]);
    m_sample->Set3DPosition(Finite(p[0]), Finite(p[1]), Finite(p[2]));
    m_sample->SetConeOrientation(Finite(m[2]), Finite(m[6]), Finite(m[10]));  // (0, 0, 1) turned
    if (moved && notify)
        if (CIWorld* world = ScriptWorld())
            world->RefreshViews();
}

void CISpeaker::UpdateSpeakers(CICamera* camera, uint32_t now, CSoundSample* only) {
    if (camera == nullptr || camera->GetListener() == nullptr)
        return;
    UpdateListener(camera, now, false);
    for (CISpeaker* speaker : camera->GetFollowers())
        if (speaker->m_sample != nullptr && (only == nullptr || speaker->m_sample == only))
            speaker->UpdateSound(now, false);
}
