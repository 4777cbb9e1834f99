#pragma once
// Scene loading of a world: construction with a scene, "Load" and
// "LoadObject". The scene file readers are not part of this runtime yet: a
// scene that does not exist raises runtime error 17 (a packaged element of
// that index: 33), any other scene runtime error 62 (none of the kinds that
// can be read). The option masks are read as they will be used.
#include <cstdint>

class CIWorld;
class CInterpretor;

// The load mask when no option is given ("ONLY..." options OR their bits in).
constexpr uint32_t kWorldLoadDefaultMask = 0xEFE;
constexpr uint32_t kWorldSaveDefaultMask = 0x1EFE;

// The mask of a load (save: forSave) with the options of the arguments from
// `first` on: each integer must be one of the "ONLY" constants (else runtime
// error 63); a text other than the omitted one is the texture folder.
uint32_t ReadSceneOptions(CInterpretor* interpretor, int32_t first, bool forSave, const char** textureFolder);

// Each raises the runtime error of its failure.
void LoadSceneFile(CIWorld* world, const char* file, uint32_t mask);
void LoadSceneElement(CIWorld* world, int32_t index);
