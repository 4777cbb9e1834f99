// The world's textures as script objects. The lookup: a Texture of this world answers itself, a
// name the first texture of that name, an index the texture at that
// position of the list; the answer is the texture's one wrapper, or 0.
#include "engine3d/material.h"
#include "engine3d/texture.h"
#include "graphics2d/ci_surface.h"
#include "script3d/ci_texture.h"
#include "script3d/ci_world.h"

#include <new>

int32_t CIWorld::GetTexture() {
    CInterpretor* in = m_interpretor;
    LTextureList& list = m_world->GetTextureList();
    LTexture* found = nullptr;
    const CValue* value = GetArgCount(in) > 0 ? GetArg(in, 0) : nullptr;
    if (value != nullptr && value->GetTag() == CValue::kObject) {
        auto* texture = dynamic_cast<CITexture*>(value->GetObject());
        if (texture != nullptr && texture->GetWorld() == this)
            found = texture->GetEngineTexture();
    } else if (value != nullptr && value->GetTag() == CValue::kText) {
        found = list.FindByName(GetArgString(in, 0));
    } else {
        const int32_t index = value == nullptr || value->IsDefault() ? 0 : GetArgInt(in, 0);
        if (index >= 0 && index < list.GetCount())
            if (LDataNode* node = list.GetList().GetNodeAt(index))
                found = static_cast<LTexture*>(node->value);
    }
    CITexture::ReturnWrapped(in, this, found);
    return 0;
}

// SetBackground of an image: the background material's texture takes the
// file or the surface when there is one; else a new Texture is made from it
// and a material "Background Material" over that texture becomes the
// background. Runtime error 15 when the texture or the material cannot be
// made, 14 for a surface without a picture.
int32_t CIWorld::SetBackgroundImage(int32_t i) {
    CInterpretor* in = m_interpretor;
    const CValue* value = GetArg(in, i);
    CISurface* surface = nullptr;
    const char* file = nullptr;
    if (value->GetTag() == CValue::kText) {
        file = GetArgString(in, i);
    } else {
        surface = dynamic_cast<CISurface*>(value->GetObject());
        if (surface == nullptr || surface->GetPicture() == nullptr)
            RaiseError(in, kErrorBadArgument);
    }
    LMaterial* material = m_world->GetBackgroundMaterial();
    if (material != nullptr && material->GetTexture(0) != nullptr) {
        CITexture* texture = CITexture::WrapTexture(in, this, material->GetTexture(0));
        if (surface != nullptr)
            texture->LoadSurface(surface);
        else
            texture->LoadFile(file);
    } else {
        auto* texture = new (std::nothrow) CITexture(in);
        if (texture == nullptr)
            RaiseError(in, kErrorOutOfMemory);
        try {
            if (surface != nullptr)
                texture->CreateNamed(this, surface);
            else
                texture->CreateFromImage(this, file);
        } catch (const CIError&) {
            texture->Destroy(0);
            RaiseError(in, kErrorOutOfMemory);
        }
        texture->AssignInstanceNumber();
        material = m_world->GetMaterialList().CreateMaterial("Background Material", texture->GetEngineTexture(),
                                                             LMaterial::kColourFromTexture, 0, nullptr);
        if (material == nullptr)
            RaiseError(in, kErrorOutOfMemory);
    }
    const int32_t set = m_world->SetBackground(material);
    RefreshViews();
    Result(in)->SetInt(set == 0 ? 1 : 0);
    return 0;
}
