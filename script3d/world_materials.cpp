// World.GetMaterial: a material of the world's list as its one Material
// object, by Material object (one of this world answers itself, another
// goes by its name), by name or by index.
#include "engine3d/material.h"
#include "script3d/ci_material.h"
#include "script3d/ci_world.h"

int32_t CIWorld::GetMaterial() {
    CInterpretor* in = m_interpretor;
    LBaseMaterial& list = m_world->GetMaterialList();
    Result(in)->SetInt(0);
    const CValue* value = GetArgCount(in) > 0 ? GetArg(in, 0) : nullptr;
    LMaterial* found = nullptr;
    if (value != nullptr && value->GetTag() == CValue::kObject) {
        auto* material = dynamic_cast<CIMaterial*>(value->GetObject());
        if (material == nullptr || material->m_classId != kClassMaterial || material->GetEngineMaterial() == nullptr)
            return 0;
        if (material->GetWorld() == this) {
            Result(in)->SetObject(material, 1);
            return 0;
        }
        found = list.FindByName(material->GetEngineMaterial()->GetNameText());
    } else if (value != nullptr && value->GetTag() == CValue::kText) {
        found = list.FindByName(GetArgString(in, 0));
    } else {
        const int32_t index = value == nullptr || value->IsDefault() ? 0 : GetArgInt(in, 0);
        if (index >= 0 && index < list.GetMaterialCount())
            found = static_cast<LMaterial*>(list.GetValueAt(index));
    }
    CIMaterial::ReturnWrapped(in, this, found);
    return 0;
}
