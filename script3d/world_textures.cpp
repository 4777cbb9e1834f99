// The world's texture lookup: a Texture of this world answers itself, a
// name the first texture of that name, an index the texture at that
// position of the list; the answer is the texture's one wrapper, or 0.
#include "engine3d/texture.h"
#include "script3d/ci_texture.h"
#include "script3d/ci_world.h"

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
