#pragma once
// CIWorld: the script class "World", the script's handle on one engine world
// (L3DWorld). It makes the engine world on a render driver for a window or
// surface, answers the world's objects, lights, cameras, blobs, zones and
// materials as script objects, creates primitives, sets the world-wide
// switches, and keeps the list of script cameras that show the world: each
// change asks them to redraw, and it decides which one is active.
//
// The engine world's render target is made by the world's driver at
// construction (vertices and polygons are made through it from the start);
// a surface that a camera binds to the world is handed the same target
// through ISurfaceWorld.
//
// Release deletes the engine world with the interpreter's 3D updates
// suspended, after every location of the world has let go of its engine
// data (ForgetWorld): script objects that outlive their world keep working
// on nothing.
#include "engine3d/world.h"
#include "graphics2d/surface_render.h"
#include "script3d/location.h"
#include "script3d/world_name_index.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class L3DCamera;
class LAPICLBK;
class LRenderAPICLBK;
class CRenderTarget;

// What the world needs of a script camera that shows it.
class CIWorldCamera {
public:
    virtual CIBaseClassImpl* CameraObject() = 0;
    // A camera without a render target is not listed.
    virtual bool HasRenderTarget() = 0;
    // The driver id of the camera's render binding.
    virtual int32_t GetRenderDriver() = 0;
    virtual void SetActive(bool active) = 0;
    virtual bool IsActive() = 0;
    // Draws the world again (a change of the world).
    virtual void Redraw() = 0;
    virtual L3DCamera* GetEngineCamera() = 0;

protected:
    ~CIWorldCamera() = default;
};

class CIWorld : public CIBaseClassImpl, public CILocationWorld, public ISurfaceWorld, public LWorldOwner {
public:
    explicit CIWorld(CInterpretor* interpretor);
    ~CIWorld() override;

    void CallMember(int32_t memberId) override;
    // New World([window | surface] [, scene file | scene element index])
    void ConstructFromArgs() override;
    void Destroy(int32_t releaseAll) override;

    // CILocationWorld.
    CIBaseClassImpl* WorldObject() override { return this; }
    CFunctionRecord* CollideHandler() override { return m_onCollide; }
    void LocationJoined(CILocation* location) override;
    void LocationLeft(CILocation* location) override;

    // ISurfaceWorld: each surface that shows the world gets a render target
    // of its own, made by the world's driver (null for another driver);
    // GetRenderAPI answers the first one made that is still held.
    ISurfaceRenderAPI* GetRenderAPI() override;
    ISurfaceRenderAPI* CreateRenderAPI(int32_t driver) override;
    int32_t GetDriver() override { return m_driverId; }
    void TargetReleased(CRenderTarget* target);

    // LWorldOwner: the world never outlives this object, which owns it.
    void TakeReference() override {}
    void ReleaseReference() override {}

    L3DWorld* GetEngineWorld() const { return m_world; }
    // The number of the next texture named "Texture %i" (from 1).
    int32_t NextTextureNumber() { return ++m_textureCounter; }
    int32_t GetDriverId() const { return m_driverId; }
    LRenderAPICLBK* GetRenderTarget() const { return m_renderTarget; }

    // ---- the camera list ----
    // A camera that got a render target: listed (first empty slot, else
    // appended) and made the active one. Runtime error 59 when its binding
    // uses another driver than the world.
    void AttachCamera(CIWorldCamera* camera);
    // Every listed camera is active exactly when it is this one.
    void ActivateCamera(CIWorldCamera* camera);
    // The camera goes: its slots empty; when none left is active, the first
    // left becomes active.
    void ForgetCamera(CIWorldCamera* camera);
    const std::vector<CIWorldCamera*>& GetCameras() const { return m_cameras; }
    // Every listed camera redraws; nothing while 3D updates are suspended.
    void RefreshViews();

    // The script object of an engine object of this world as the call's
    // result (integer 0 when none can be had).
    void ResultEngineObject(L3DObject* object);
    // GetObject by name for native callers and the script member alike:
    // the script object of the first object so named, ignoring ASCII case
    // (null when none).
    CILocation* ObjectNamed(std::string_view name);

private:
    // Members (ci_world_members.cpp, world_lights.cpp, world_primitives.cpp).
    int32_t GetObject(); int32_t GetNObjects(); int32_t ShowObjects(); int32_t HideObjects(); int32_t GetLight();
    int32_t GetNLights(); int32_t ShowLights(); int32_t HideLights(); int32_t GetCamera(); int32_t GetNCameras();
    int32_t ShowCameras(); int32_t HideCameras(); int32_t GetSpeaker(); int32_t GetNSpeakers();
    int32_t HideSpeakers(); int32_t ShowSpeakers(); int32_t GetBlob(); int32_t GetNBlobs(); int32_t HideBlobs();
    int32_t ShowBlobs(); int32_t GetZone(); int32_t GetNZones(); int32_t HideZones(); int32_t ShowZones();
    int32_t GetTexture(); int32_t GetNTextures(); int32_t GetMaterial(); int32_t GetNMaterials(); int32_t Load();
    int32_t Save(); int32_t Scale(); int32_t SetWireframe(); int32_t SetGouraud(); int32_t SetFlat();
    int32_t SetMapped(); int32_t SetLightColor(); int32_t GetLightColor(); int32_t SetNight(); int32_t GetNight();
    int32_t SetLightVector(); int32_t GetLightVector(); int32_t SetLambert(); int32_t IsBackFacesCulling();
    int32_t SetBackFacesCulling(); int32_t SetBackground(); int32_t ShowObjectBox(); int32_t HideObjectBox();
    int32_t SetLightIntensity(); int32_t GetLightIntensity(); int32_t ShowAxis(); int32_t HideAxis();
    int32_t ShowObjectAxis(); int32_t HideObjectAxis(); int32_t SetCollision(); int32_t SetStatic();
    int32_t Optimize(); int32_t CreateSphere(); int32_t CreateBrick(); int32_t CreatePyramid();
    int32_t LoadObject(); int32_t OnCollide(); int32_t CreatePlane();
    // The lookup members: an object of the class (by the name of its engine
    // object; one of this world answers itself), a name, or an index.
public:
    struct LookupList;

private:
    int32_t Lookup(uint32_t classId, const LookupList& list);
    // The script object of the list's first element so named (null: none).
    CILocation* Named(const LookupList& list, const char* name);
    // Shows or hides every element of a list, then refreshes.
    int32_t ShowList(LDataLink& list, bool on);
    // Runs a change of the world, then refreshes.
    template <class F>
    int32_t Switched(F change) {
        change();
        RefreshViews();
        return 0;
    }
    // A switch over the objects: the engine's answer as 1/0, then refresh.
    int32_t AnswerSwitch(int32_t engineAnswer);
    // The object position of argument i: an index, or -1 (all) when omitted.
    int32_t ObjectPositionArg(int32_t i);
    // The primitive members' common path.
    int32_t MakePrimitive(L3DObject* object);
    // SetBackground of an image file or a Surface (argument i).
    int32_t SetBackgroundImage(int32_t i);
    // The render target (window or surface) named by the arguments, else the
    // current window's surface; runtime error 98 without one.
    void ReadTarget();
    void MakeEngineWorld();
    // The scene of the construction: a file name or a packaged element.
    void LoadScene(const char* file, int32_t element);
    void ReleaseEngineWorld();

    CFunctionRecord* m_onCollide = nullptr;
    L3DWorld* m_world = nullptr;
    std::vector<CIWorldCamera*> m_cameras;
    std::vector<CILocation*> m_locations;
    int32_t m_driverId = -1;
    LDriverLink* m_driver = nullptr;
    LRenderAPICLBK* m_renderTarget = nullptr;
    // Stands in as the target while the engine world is built (the render
    // target needs the world): only its driver is asked for.
    std::unique_ptr<LRenderTargetLink> m_driverOnly;
    std::vector<CRenderTarget*> m_targets;
    // GetObject by name: FindObject's answer without its walk.
    CWorldNameIndex m_names;
    int32_t m_textureCounter = 0;
};

void RegisterWorldClass();
