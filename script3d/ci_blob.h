#pragma once
// CIBlob: the script class "Blob", a flat textured quad of a world that
// turns to face the camera about the axes its flags allow. It wraps one
// engine blob of the world's blob list and the Material whose texture the
// quad shows: made by "New Blob(world, place, image [, name] [, width,
// height])" where the image is a file name, a Material, a Surface or a
// Texture, or wrapped on demand around a blob of a loaded scene. The
// world's list owns the engine blob; Delete takes it out of the list. The
// blob holds its material by a value, so that collection leaves it.
#include "script3d/world_element.h"

#include <cstdint>

class CIMaterial;
class CITexture;
class CIWorld;
class L3DBlob;

class CIBlob : public CIWorldElement {
public:
    explicit CIBlob(CInterpretor* interpretor);

    void CallMember(int32_t memberId) override;
    void ConstructFromArgs() override;
    void Destroy(int32_t releaseAll) override;
    void ForgetWorld() override;
    int32_t OnObjectDeleted(CIBaseClassImpl* object) override;

    static CILocation* Wrap(CInterpretor* interpretor, CILocationWorld* world, L3DObject* object);

    CIMaterial* GetMaterialObject() const { return m_material; }

private:
    int32_t SetWidth(); int32_t SetHeight(); int32_t SetImage(); int32_t GetMaterial(); int32_t GetTexture();
    int32_t IsAxisMovingX(); int32_t IsAxisMovingY(); int32_t IsAxisMovingZ();
    int32_t SetAxisMovingX(); int32_t SetAxisMovingY(); int32_t SetAxisMovingZ();

    L3DBlob* Blob() const;
    void RemoveFromWorld(L3DWorld* world, L3DObject* element) override;
    // The material of the image argument at i (a file name, a Material, a
    // Surface or a Texture), made when needed.
    CIMaterial* MaterialOfImage(CIWorld* world, int32_t i);
    // A new Material of the world over the texture.
    CIMaterial* NewMaterial(CIWorld* world, CITexture* texture);
    void HoldMaterial(CIMaterial* material);
    // Width (0) or height (1) from an integer argument (runtime error 14).
    int32_t SetSize(int32_t which);
    int32_t IsAxis(uint8_t flag);
    int32_t SetAxis(uint8_t flag);

    CIMaterial* m_material = nullptr;
    CValue m_materialHold;  // keeps the material from collection
};

void RegisterBlobClass();
