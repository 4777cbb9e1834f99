#pragma once
// CIMaterial: the script class "Material", the script face of one engine
// material (LMaterial) of a script world: colour, two texture layers,
// reflection type, colour key, translucency, render modes, environment
// mapping, additive blending, the collision switch, the name, and a scroll
// of the texture coordinates on the interpreter's animation list.
//
// A material is made by "New Material(...)" or wraps an engine material on
// demand (one wrapper per engine material, found again through its callback
// object). A wrapper stays while its engine material lives, so a collection
// never takes a material out of the scene; Delete of either kind deletes the
// engine material.
//
// Links: when the world goes (its engine world is deleted, or the world
// object is deleted) the material forgets world and engine material and
// stays an empty object whose members do nothing. When the engine deletes
// the material while the world lives, the wrapper is deleted as Delete does.
#include "engine3d/manage_clbk.h"
#include "runtime/classes/script_class.h"
#include "runtime/interp/events/ticker_lists.h"
#include "script3d/object_links.h"

#include <cstdint>

class CIWorld;
class LMaterial;
class LTexture;

class CIMaterial : public CIBaseClassImpl, public LCLBKObject, public CITickClient, public IScriptMaterial {
public:
    // The engine colour of a new material when none is given (0x00BBGGRR).
    static constexpr uint32_t kDefaultEngineColour = 0x00FFFFu;
    // The UV scroll: texture units per millisecond per unit of speed.
    static constexpr double kScrollPerMs = 0.05;

    explicit CIMaterial(CInterpretor* interpretor);

    void CallMember(int32_t memberId) override;
    // New Material(world, texture, name, colour), in any order.
    void ConstructFromArgs() override;
    void Destroy(int32_t releaseAll) override;
    int32_t OnObjectDeleted(CIBaseClassImpl* object) override;
    int32_t IsReferenced() override;
    void EngineObjectDestroyed(void* object) override;
    // The UV scroll step.
    void Tick(uint32_t now) override;

    // IScriptMaterial.
    LMaterial* GetEngineMaterial() override { return m_material; }
    CILocationWorld* GetMaterialWorld() override;

    // The wrapper of an engine material (made when it has none; runtime
    // error 15 when it cannot be); null for no material.
    static CIMaterial* Wrap(CInterpretor* interpretor, CIWorld* world, LMaterial* material);
    // A new Material "Material" of the world over the engine texture (or
    // none), in the default colour; raises the runtime error of a failure.
    static CIMaterial* Make(CInterpretor* interpretor, CIWorld* world, LTexture* texture);
    // The wrapper as the call's result, 0 for no material.
    static void ReturnWrapped(CInterpretor* interpretor, CIWorld* world, LMaterial* material);

    CIWorld* GetWorld() const { return m_world; }
    bool IsScrolling() const { return m_animation != 0; }

private:
    int32_t SetColor(); int32_t GetColor(); int32_t SetTexture(); int32_t GetTexture();
    int32_t SetNormal(); int32_t SetMat(); int32_t SetMetal(); int32_t SetPlastic();
    int32_t SetTransparentColor(); int32_t GetTransparentColor(); int32_t SetSemiTransparency();
    int32_t GetSemiTransparency(); int32_t Hide(); int32_t Show(); int32_t IsVisible();
    int32_t SetWireFrame(); int32_t IsWireFrame(); int32_t SetFlat(); int32_t IsFlat(); int32_t SetMapped();
    int32_t IsMapped(); int32_t ShiftUV(); int32_t AnimUV(); int32_t SetEnvironmentMapping();
    int32_t IsEnvironmentMapping(); int32_t IsCollisionEnabled(); int32_t EnableCollision();
    int32_t IsNormal(); int32_t IsMat(); int32_t IsMetal(); int32_t IsPlastic(); int32_t IsTransparent();
    int32_t SetAdditiveBlendingMode(); int32_t IsAdditiveBlendingMode(); int32_t GetName(); int32_t SetName();

    int32_t SetReflection(int32_t type);
    int32_t IsReflection(int32_t type);
    // A render-mode bit: set or cleared by a flag argument, and tested.
    int32_t SetModeBit(uint32_t bit);
    int32_t IsModeBit(uint32_t bit);
    int32_t Answer(int32_t value);
    // After every change: the views of the world draw again.
    int32_t Changed();
    void StopScroll();
    // Forgets world and engine material (the world goes).
    void ForgetWorld();
    // Makes the engine material in the world's list.
    void Create(CIWorld* world, const char* name, LTexture* texture, uint32_t colour);

    CIWorld* m_world = nullptr;
    LMaterial* m_material = nullptr;
    float m_speedU = 0.0f;
    float m_speedV = 0.0f;
    uint32_t m_animation = 0;  // position on the animation list, 0: none
    bool m_madeOnDemand = false;
};

void RegisterMaterialClass();
