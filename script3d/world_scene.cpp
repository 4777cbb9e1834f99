#include "script3d/world_scene.h"

#include "runtime/classes/script_class.h"
#include "runtime/io/os_file.h"
#include "runtime/package/bank.h"
#include "runtime/package/program_container.h"
#include "script3d/ci_world.h"

namespace {

// The "ONLY" constants and their bits in the readers' and writers' masks.
struct OnlyOption {
    uint32_t constant;
    uint32_t loadBit;
    uint32_t saveBit;
};
constexpr OnlyOption kOnlyOptions[] = {
    {0x89AF0004, 0x2, 0x2},    {0x89AF0008, 0x4, 0x4},   {0x89AF0010, 0x8, 0x8},
    {0x89AF0020, 0x10, 0x10},  {0x89AF0040, 0x20, 0x20}, {0x89AF0080, 0x40, 0x40},
    {0x89AF0100, 0x80, 0x80},  {0x89AF0200, 0x800, 0x1000},
};

}  // namespace

uint32_t ReadSceneOptions(CInterpretor* in, int32_t first, bool forSave, const char** textureFolder) {
    uint32_t mask = forSave ? kWorldSaveDefaultMask : kWorldLoadDefaultMask;
    for (int32_t i = first; i < GetArgCount(in); ++i) {
        const CValue* value = GetArg(in, i);
        if (value->GetTag() == CValue::kText) {
            if (textureFolder != nullptr)
                *textureFolder = GetArgString(in, i);
            continue;
        }
        if (value->GetTag() != CValue::kInt)
            continue;
        const uint32_t constant = static_cast<uint32_t>(GetArgInt(in, i));
        const OnlyOption* option = nullptr;
        for (const OnlyOption& o : kOnlyOptions)
            if (o.constant == constant)
                option = &o;
        if (option == nullptr)
            RaiseError(in, kErrorBadOnlyConstant);
        mask |= forSave ? option->saveBit : option->loadBit;
    }
    return mask;
}

void LoadSceneFile(CIWorld* world, const char* file, uint32_t) {
    CInterpretor* in = world->m_interpretor;
    if (file == nullptr || *file == 0 || world->GetEngineWorld() == nullptr)
        RaiseError(in, kErrorBadArgument);
    CProgramContainer* package = PackageOf(in);
    const bool packaged = package != nullptr && package->FindElement(file, kBank3D) != nullptr;
    if (!packaged && !PathExists(file))
        RaiseError(in, kErrorFileMissing);
    RaiseError(in, kErrorUnknownFileKind);
}

void LoadSceneElement(CIWorld* world, int32_t index) {
    CInterpretor* in = world->m_interpretor;
    CProgramContainer* package = PackageOf(in);
    if (package == nullptr || index < 0 || package->GetElement(index, kBank3D) == nullptr)
        RaiseError(in, kErrorNoSceneElement);
    RaiseError(in, kErrorUnknownFileKind);
}
