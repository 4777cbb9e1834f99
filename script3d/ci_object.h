#pragma once
// CIObject: the script class "Object", a polygon model placed in a world. It
// wraps one engine L3DObject: made by "New Object(world [, name])", or
// wrapped on demand around an engine object that a primitive, a scene load
// or a clone made (FromEngineObject by the engine kind). The engine object
// is this object's own until it joins the world's lists, which it does once
// it has a polygon (LocationChanged); from then on the world owns it.
//
// Files: ci_object.cpp (creation, wrapping, life, the member table),
// ci_object_geometry.cpp (polygons, points, render flags, box, scale,
// shadows, materials), ci_object_frames.cpp (mesh frames, clones, saving)
// and ci_object_animation.cpp (the two animation layers).
//
// Two animation layers play frames in time, each through its own frame
// cursor on the interpreter's tick list: layer 0 (kinematic) is the track
// table of animated kinds (1026, 33802), layer 1 (mesh) steps the engine
// object's mesh frames (kinds with bit 0x2). A layer's definitions are the
// engine's named tracks: first, last and restart frame, the loop count and
// two rates (percent of a frame per 20 ms at speed 0 and 100). The animation
// members act on the layer of the animation mode (1 kinematic, 2 mesh).
#include "runtime/interp/events/frame_cursor.h"
#include "script3d/location.h"

#include <cstdint>

class CIWorld;
class LAnimationIK;
class LMaterial;
class LPolygon;
struct LTrackRecord;

class CIObject : public CILocation, public CAnimatedObject, public CIUpdatable {
public:
    enum : int32_t { kLayerKinematic = 0, kLayerMesh = 1, kLayerCount = 2 };
    enum : uint32_t { kModeKinematic = 1, kModeMesh = 2 };
    enum : uint32_t { kShadowTrue = 0, kShadowTextured = 1 };
    // Play options: the constants' family and the restart option; the other
    // low bits are the cursor's play flags (REVERSE, LOOPREVERSE).
    static constexpr uint32_t kOptionFamily = 0xABCD0000u;
    static constexpr uint32_t kOptionRestart = 0xABCD0002u;
    static constexpr int32_t kDefaultSpeed = 50;

    explicit CIObject(CInterpretor* interpretor);

    void CallMember(int32_t memberId) override;
    // New Object(world [, name])
    void ConstructFromArgs() override;
    void Destroy(int32_t releaseAll) override;
    void LocationChanged() override;
    void ForgetWorld() override;
    void EngineObjectDestroyed(void* object) override;
    // The movements' animation link: PlayAnim from argument index on, on
    // the layer of the animation mode; StopAnimation stops what it started.
    bool PlayAnimationArgs(int32_t index) override;
    void StopAnimation() override;

    // A change of the mesh made from outside (a Polygon's): normals, box and
    // views are brought up to date, at once or when the update batch closes.
    void DeferGeometryUpdate() { DeferObjectUpdate(m_interpretor, this, 1, 0); }
    void ApplyUpdate(int32_t recomputeNormals, int32_t rebuild) override;

    // The wrapper of an engine object of the world's lists (registered).
    static CILocation* Wrap(CInterpretor* interpretor, CILocationWorld* world, L3DObject* object);
    // Wrapping for the object kinds (plain, animated, clones, dummies).
    static void RegisterWrappers();

    bool IsRegistered() const { return m_registered; }
    CIWorld* GetScriptWorld() const;
    bool IsLayerPlaying(int32_t layer) const { return m_layers[layer].ticker != 0; }
    int32_t GetLayerTiming(int32_t layer) const { return m_layers[layer].timing; }

    // CAnimatedObject: the argument word is the layer.
    int32_t GetCurrentFrame(uint32_t layer) override;
    void SetFrame(int32_t frame, uint32_t layer) override;
    void Update(uint32_t layer) override;
    void EndPlay(uint32_t layer) override;
    int32_t GetFrameDelay(int32_t frame, uint32_t layer) override;
    int32_t GetFirstFrame(uint32_t layer) override;
    int32_t GetLastFrame(uint32_t layer) override;
    int32_t GetFrameLimit(uint32_t layer) override;
    int32_t IsPaused(uint32_t) override { return 0; }

private:
    struct Layer {
        CFrameCursor cursor;
        uint32_t ticker = 0;  // 0: not playing
        int32_t timing = 0;
    };

    // ---- geometry, flags, shadows, materials (ci_object_geometry.cpp) ----
    int32_t Scale(); int32_t GetNPolygons(); int32_t AddPolygon(); int32_t RemovePolygon();
    int32_t SetPolygon(); int32_t SetGouraud(); int32_t IsGouraud(); int32_t SetLambert(); int32_t IsLambert();
    int32_t GetWidth(); int32_t GetHeight(); int32_t GetDepth(); int32_t HideBox(); int32_t ShowBox();
    int32_t IsBoxVisible(); int32_t ReplacePolygonMaterial(); int32_t ReplaceMaterial(); int32_t ApplyMaterial();
    int32_t SetStatic(); int32_t SetWireFrame(); int32_t SetFlat(); int32_t SetMapped(); int32_t IsWireFrame();
    int32_t IsFlat(); int32_t IsMapped(); int32_t GetPolygon(); int32_t GetNPoints(); int32_t RemovePoint();
    int32_t GetPoint(); int32_t AddPoint(); int32_t SetShadowMode(); int32_t GetShadowMode();
    int32_t EnableShadow(); int32_t SetShadowTexture(); int32_t SetShadowTextureSize();
    int32_t GetShadowTexture(); int32_t GetShadowTextureWidth(); int32_t GetShadowTextureHeight();
    // ---- mesh frames, clones, saving (ci_object_frames.cpp) ----
    int32_t AppendObjectAsMeshFrame(); int32_t GetNMeshFrames(); int32_t RemoveMeshFrame();
    int32_t Clone(); int32_t Duplicate(); int32_t Save();
    int32_t CopyAt(bool clone);
    // ---- animation (ci_object_animation.cpp) ----
    int32_t AddAnimDefinition(); int32_t SetAnimDefinition(); int32_t DelAnimDefinition(); int32_t SetAnim();
    int32_t GetAnim(); int32_t GetNFrames(); int32_t SetFrameMember(); int32_t GetFrame(); int32_t NextFrame();
    int32_t PreviousFrame(); int32_t PlayAnim(); int32_t StopAnim(); int32_t SetAnimSpeed();
    int32_t SetAnimMode(); int32_t GetAnimMode();

    // The point arguments of AddPolygon and SetPolygon from index on:
    // checked and counted before anything changes, then appended.
    int64_t CountPointArgs(int32_t index);
    void AppendPointArgs(LPolygon* polygon, int32_t index);
    // After a change of the mesh: planes, normals and box, then the views.
    void GeometryChanged();
    // The material of argument i: a Material of this world, else error 125.
    LMaterial* MaterialArg(int32_t i);
    // A render switch's argument (on when non-zero) and its ending.
    int32_t FlagArg() { return GetArgInt(m_interpretor, 0) != 0 ? 1 : 0; }
    int32_t Switched();
    int32_t Answer(int32_t value);

    // The layer of the animation mode, checked for the engine kind (72, 92).
    int32_t ActiveLayer();
    // Layer 0's track table (null for kinds that are not animated).
    LAnimationIK* KinematicTable() const;
    LTrackRecord* FindDefinition(int32_t layer, const char* name) const;
    LTrackRecord* SelectedDefinition(int32_t layer) const;
    int32_t SelectDefinition(int32_t layer, const char* name);
    int32_t StepFrame(bool forward);
    int32_t PlayLayer(int32_t layer, int32_t index);
    void StopLayer(int32_t layer);
    void StopLayers();

    Layer m_layers[kLayerCount];
    uint32_t m_shadowMode = kShadowTrue;
    uint32_t m_animMode = kModeKinematic;
    int32_t m_movementLayer = -1;  // the layer a movement started, -1 none
    bool m_registered = false;
};
