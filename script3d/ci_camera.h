#pragma once
// CICamera: the script class "Camera", an engine camera (L3DCamera) of one
// script world that draws the world into a render target: a window's
// surface or a script surface. The camera binds the world to the target
// (the surface makes its render target for the world's driver), is the
// camera the target draws when it refreshes, and keeps the frame rate,
// fog, focus, visible distance and background colour of its frames.
//
// The target surface is held (counted) while bound, so that it is told
// to us before it goes; a target that goes leaves the camera unbound, and
// no later frame reaches it.
//
// Frames are drawn inside surface refreshes and window paints, which may
// run from a window procedure: the draw step lets no runtime error through
// (it is kept pending for the operation loop).
#include "graphics2d/surface_render.h"
#include "script3d/ci_world.h"
#include "script3d/location.h"
#include "script3d/render_choice.h"

#include <cstdint>
#include <vector>

class CISpeaker;
class CISurface;
class CSoundManager;
class CRenderTarget;
class L3DCamera;

class CICamera : public CILocation, public CIWorldCamera, public ISurfaceCamera {
public:
    static constexpr int32_t kRateSamples = 10;

    explicit CICamera(CInterpretor* interpretor);
    ~CICamera() override;

    void CallMember(int32_t memberId) override;
    // New Camera(world [, window | surface])
    void ConstructFromArgs() override;
    void Destroy(int32_t releaseAll) override;
    int32_t OnObjectDeleted(CIBaseClassImpl* object) override;
    void ForgetWorld() override;
    void EngineObjectDestroyed(void* object) override;

    // CIWorldCamera.
    CIBaseClassImpl* CameraObject() override { return this; }
    bool HasRenderTarget() override { return m_target != nullptr; }
    int32_t GetRenderDriver() override;
    void SetActive(bool active) override;
    bool IsActive() override { return m_words.active != 0; }
    void Redraw() override;
    L3DCamera* GetEngineCamera() override { return m_camera; }

    // ISurfaceCamera: the world as the surface sees it, and the draw-frame
    // step of its refresh and paint.
    ISurfaceWorld* GetWorld() override { return ScriptWorld(); }
    void RenderFrame() override;

    // The script camera of an engine camera that has none (a scene's).
    static CILocation* Wrap(CInterpretor* interpretor, CILocationWorld* world, L3DObject* object);

    CIWorld* ScriptWorld() const { return static_cast<CIWorld*>(m_world); }
    CISurface* GetTargetSurface() const { return m_target; }
    CRenderTarget* GetRenderTarget() const { return m_renderTarget; }
    const CRenderCameraWords& GetRenderWords() const { return m_words; }
    // The mean of the non-zero frame-rate samples (0 without any).
    int32_t MeanFrameRate() const;

    // ---- the sound listener of the speakers that follow this camera
    // (camera_listener.cpp) ----
    // One more user of the listener, which is made on the target's window
    // at its first use; false, and nothing counted, without a window to
    // hear through.
    bool AcquireListener();
    // One user fewer; the last one deletes the listener.
    void ReleaseListener();
    CSoundManager* GetListener() const { return m_listener; }
    // True when the listener plays 3D buffers (an open device with a 3D
    // listener); otherwise speakers get the engine's volume and pan.
    bool HasListener3D() const;
    void AddFollower(CISpeaker* speaker);
    void RemoveFollower(CISpeaker* speaker);
    const std::vector<CISpeaker*>& GetFollowers() const { return m_followers; }
    // The time and camera position of the last listener update, which
    // speakers read and rewrite for the listener's velocity.
    uint32_t m_sampleTime = 0;
    float m_samplePosition[3] = {};
    void RecordSampleMotion();

private:
    // Members from 52 on (ci_camera_members.cpp).
    int32_t SetFocus(); int32_t GetFocus(); int32_t GetNPolygons(); int32_t SetBackgroundColor();
    int32_t GetSpeed(); int32_t Render(); int32_t SetRender(); int32_t ActivateRender(); int32_t FindPolygonAt();
    int32_t SetCollisionRadius(); int32_t GetCollisionRadius(); int32_t EnableFog(); int32_t IsFogEnabled();
    int32_t GetFogColor(); int32_t SetFogColor(); int32_t SetFogMaxZPosition(); int32_t SetFogMinZPosition();
    int32_t GetFogMaxZPosition(); int32_t GetFogMinZPosition(); int32_t GetMaxVisibleDistance();
    int32_t SetMaxVisibleDistance(); int32_t FindObjectAt(); int32_t SetListenerFactor(); int32_t GetListenerFactor();
    int32_t ShowGrid(); int32_t HideGrid();
    int32_t Grid(bool show);

    // Binds to the target surface (runtime errors 10, 15 and 59) and
    // refreshes; the engine camera must exist.
    void Bind(CIBaseClassImpl* targetObject, CISurface* surface);
    void Unbind();
    // The target surface, null while the interpreter releases every object.
    CISurface* LiveTarget() const;
    // The surface draws this camera's frames from now on.
    void TellTarget();
    // The frame-rate sample of a frame drawn at now.
    void CountFrame(uint32_t now);
    void DrawFrame();

    L3DCamera* m_camera = nullptr;
    CIBaseClassImpl* m_targetObject = nullptr;
    CISurface* m_target = nullptr;
    CRenderTarget* m_renderTarget = nullptr;
    CRenderCameraWords m_words;  // active, and bound (rendering)
    uint32_t m_lastFrameTime = 0;
    int32_t m_rates[kRateSamples] = {};
    int32_t m_nextRate = 0;
    bool m_drawing = false;
    bool m_framed = false;  // a frame was drawn
    CSoundManager* m_listener = nullptr;
    int32_t m_listenerUsers = 0;
    std::vector<CISpeaker*> m_followers;
    // Every follower is told that the camera goes, then the listener goes.
    void DropFollowersAndListener();
};

void RegisterCameraClass();
