#pragma once
// CIZone: the script class "Zone", an invisible box of a world that scripts
// place, move and size like any 3D object and ask whether a point lies
// inside. It wraps one engine zone of the world's zone list: made by
// "New Zone(world [, place] [, width, height, depth])", or wrapped on
// demand around a zone of a loaded scene. The world's list owns the engine
// zone; Delete takes it out of the list.
#include "script3d/world_element.h"

#include <cstdint>

class L3DZone;

class CIZone : public CIWorldElement {
public:
    static constexpr int32_t kDefaultSize = 100;

    explicit CIZone(CInterpretor* interpretor);

    void CallMember(int32_t memberId) override;
    void ConstructFromArgs() override;
    void Destroy(int32_t releaseAll) override;

    static CILocation* Wrap(CInterpretor* interpretor, CILocationWorld* world, L3DObject* object);

private:
    int32_t IsIn(); int32_t SetSize(); int32_t GetWidth(); int32_t GetHeight(); int32_t GetDepth();

    L3DZone* Zone() const;
    void RemoveFromWorld(L3DWorld* world, L3DObject* element) override;
};

void RegisterZoneClass();
