#pragma once
// Scene loading of a world: construction with a scene, "Load" and
// "LoadObject". A scene is a packaged element of the scene bank or a file,
// identified by its content; the text or binary scene reader reads it. The
// 3D Studio reader is not part of this runtime yet: its files are of no
// readable kind. "Save" writes a binary scene.
#include <cstdint>

class CElement;
class CIWorld;
class CInterpretor;
class L3DObject;

// The load mask when no option is given ("ONLY..." options OR their bits in).
constexpr uint32_t kWorldLoadDefaultMask = 0xEFE;
constexpr uint32_t kWorldSaveDefaultMask = 0x1EFE;

// The mask of a load (save: forSave) with the options of the arguments from
// `first` on: each integer must be one of the "ONLY" constants (else runtime
// error 63); a text other than the omitted one is the texture folder.
uint32_t ReadSceneOptions(CInterpretor* interpretor, int32_t first, bool forSave, const char** textureFolder);

// Each raises the runtime error of its failure: a missing file 17, a file
// of no readable kind 62, a failed read 44 (a packaged scene: 15), no
// element at an index 33, no such object in the scene 51.
void LoadSceneFile(CIWorld* world, const char* file, uint32_t mask, const char* textureFolder = nullptr);
void LoadScenePackaged(CIWorld* world, CElement* element, uint32_t mask);
void LoadSceneElement(CIWorld* world, int32_t index);
// Writes the world with the save mask (or only `object`, with the
// materials) as a binary scene, the texture files into "_textures" beside
// the file. A file that cannot be written: runtime error 14.
void SaveScene(CIWorld* world, const char* file, uint32_t mask, L3DObject* object);
// The object of that name (ignoring case; empty: the first) with its
// descendants, merged into the world.
L3DObject* LoadSceneObject(CIWorld* world, const char* file, const char* name);
