#pragma once
// Variations of the textured fixture scene shared by the frame comparisons of
// the hardware back ends: lit textures, and translucency with a second layer.
#include "software_reference.h"

#include "render/driver.h"

#include <cstring>

inline void PairsOffTheCorner(SoftwareScene& scene) { scene.MovePairsOffTheCorner(); }

// The brick Gouraud-lit, the sphere Lambert-lit (their routines chosen
// again at the next frame).
inline void LitTextures(SoftwareScene& scene) {
    PairsOffTheCorner(scene);
    if (scene.built.size() < 2) return;
    LPolygonOwner* brick = scene.built[0];
    LPolygonOwner* sphere = scene.built[1];
    brick->objectFlags |= L3DObject::kFlagGouraud;
    sphere->objectFlags |= 0x20;
    for (const char* name : {"red", "blue"})
        if (LMaterial* m = scene.world->GetMaterialList().FindByName(name)) m->Refresh();
}

// The backdrop with a second, black layer (added on top, it must change
// nothing).
inline void TwoLayers(SoftwareScene& scene) {
    PairsOffTheCorner(scene);
    LBaseMaterial& materials = scene.world->GetMaterialList();
    LDriverLink* driver = scene.world->GetRenderTarget()->GetDriverLink();
    scene.textures.emplace_back(driver->CreateTexture(nullptr, "black", nullptr));
    LTexture* black = scene.textures.back().get();
    black->BindCamera(nullptr, 8, 8, 32);
    if (LMaterial* grey = materials.FindByName("grey")) grey->SetTexture(1, black), grey->Refresh();
}

// The blue material half see-through as a program makes it, through its
// semi-transparency, which reaches its texture too (here a texture of its
// own with the smooth texture's texels); and two layers. Direct3D and
// OpenGL blend it by the texture's alpha, the software renderer by the
// material's byte.
inline void TranslucentTextureAndTwoLayers(SoftwareScene& scene) {
    TwoLayers(scene);
    LMaterial* blue = scene.world->GetMaterialList().FindByName("blue");
    LTexture* shared = blue ? blue->GetTexture(0) : nullptr;
    if (!shared || shared->GetBitsPerPixel() != 32) return;
    LDriverLink* driver = scene.world->GetRenderTarget()->GetDriverLink();
    scene.textures.emplace_back(driver->CreateTexture(nullptr, "blue", nullptr));
    LTexture* own = scene.textures.back().get();
    own->SetTranslucency(160);
    if (own->BindCamera(nullptr, shared->GetWidth(), shared->GetHeight(), 32) != 0) return;
    for (int32_t y = 0; y < shared->GetHeight(); ++y)
        std::memcpy(own->GetPixels() + y * own->GetPitch(), shared->GetPixels() + y * shared->GetPitch(),
                    size_t(shared->GetWidth()) * 4);
    blue->SetTexture(0, own);
    blue->SetSemiTransparency(160);
    blue->Refresh();
}
