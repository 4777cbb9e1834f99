#pragma once
// CILight: the script class "Light", a coloured point light of a world. It
// wraps one engine light of the world's light list: made by
// "New Light(world [, place], colour, radius, intensity, type)", or wrapped
// on demand around a light of a loaded scene (wrappers are fixed lights).
// The world's list owns the engine light; Delete takes it out of the list.
#include "script3d/world_element.h"

#include <cstdint>

class CIWorld;
class L3DLight;

class CILight : public CIWorldElement {
public:
    // The light types the engine keeps (STATIC gives fixed, else movable).
    enum : uint32_t { kTypeDynamic = 2, kTypeStatic = 4 };
    static constexpr uint32_t kConstantStatic = 0x89AF0001u;
    static constexpr int32_t kDefaultRadius = 100;
    static constexpr int32_t kDefaultIntensity = 40;
    static constexpr uint32_t kDefaultColour = 0xFFFFFFu;
    // The second engine kind that a Light wraps (the first is the engine's
    // own light kind).
    static constexpr uint32_t kEngineKindLightAlso = 4100;

    explicit CILight(CInterpretor* interpretor);

    void CallMember(int32_t memberId) override;
    void ConstructFromArgs() override;
    void Destroy(int32_t releaseAll) override;

    static CILocation* Wrap(CInterpretor* interpretor, CILocationWorld* world, L3DObject* object);

    uint32_t GetType() const { return m_type; }

private:
    int32_t SetIntensity(); int32_t SetRadius(); int32_t GetColor(); int32_t GetIntensity(); int32_t GetRadius();
    int32_t SetColor(); int32_t HideBox(); int32_t ShowBox(); int32_t IsBoxVisible();

    L3DLight* Light() const;
    void RemoveFromWorld(L3DWorld* world, L3DObject* element) override;

    uint32_t m_type = kTypeDynamic;
};

void RegisterLightClass();
