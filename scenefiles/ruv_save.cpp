// The binary scene writer: the header chunk around the engine's own chunk
// writers, in the order the reader expects.
#include "engine3d/base_cluster.h"
#include "engine3d/camera.h"
#include "engine3d/chunk_stream.h"
#include "engine3d/world.h"
#include "runtime/io/io_status.h"
#include "runtime/io/os_file.h"
#include "scenefiles/ruv_file.h"

namespace {

// Texture files go to the texture folder (made when missing) for the
// length of one save; the process's current directory never changes.
class ExportFolder {
public:
    ExportFolder(L3DWorld* world, const char* folder) : m_world(folder && *folder ? world : nullptr) {
        if (!m_world) return;
        if (!IsDirectoryPath(folder)) CreateDirectoryPath(folder);
        m_world->SetExportFolder(folder);
    }
    ~ExportFolder() {
        if (m_world) m_world->SetExportFolder(nullptr);
    }
    ExportFolder(const ExportFolder&) = delete;
    ExportFolder& operator=(const ExportFolder&) = delete;

private:
    L3DWorld* m_world;
};

// Closes the header chunk and the file; a file that could not be written
// whole is removed, so no half scene is left behind.
uint32_t CloseScene(LChunkStream& out, int32_t header, const char* path) {
    out.EndChunk(header);
    const uint32_t status = out.Close();
    if (status != kIoOk) DeletePathFile(path);
    return status;
}

}  // namespace

uint32_t LRuvFile::SaveWorld(const char* path, L3DWorld* world, uint32_t saveFlags, const char* textureFolder) {
    if (path == nullptr) return kIoCannotOpen;
    LChunkStream out(path, LChunkStream::kFileBufferSize);
    if (out.GetStatus() != kIoOk || world == nullptr) return out.Close();
    const int32_t header = out.BeginChunk(ChunkTag("HRUV"));
    out.WriteU32(kVersion);
    ExportFolder folder(world, (saveFlags & kSaveTextureFolder) ? textureFolder : nullptr);
    if (saveFlags & kSaveWorld) world->SaveWorld(out, saveFlags);
    if (saveFlags & kSaveCameras)
        for (LDataNode* n = world->GetCameraList().GetHead(); n; n = n->next) {
            auto* camera = static_cast<L3DCamera*>(n->value);
            if (camera->IsSavable()) camera->SaveObject(out, kSaveElements);
        }
    if (saveFlags & kSaveSounds) world->GetSoundList().Save(out);
    if (saveFlags & kSaveZones) world->GetZoneList().Save(out);
    if (saveFlags & kSaveLights) {
        world->GetAmbientLight().Save(out);
        world->GetLightList().WriteLightChunk(out, saveFlags);
    }
    if (saveFlags & kSaveMaterials) world->GetMaterialList().WriteMaterialChunk(out, saveFlags);
    if (saveFlags & kSaveTextures) world->SaveTextures(out, saveFlags);
    if (saveFlags & kSaveBlobs) world->GetBlobList().SaveBlobs(out);
    world->GetBaseCluster().SaveClusters(out, nullptr, saveFlags);
    if (saveFlags & kSaveSprites) world->GetSpriteList().Save(out);
    return CloseScene(out, header, path);
}

uint32_t LRuvFile::SaveObject(const char* path, L3DWorld* world, L3DObject* object, const char* textureFolder) {
    if (path == nullptr) return kIoCannotOpen;
    LChunkStream out(path, LChunkStream::kFileBufferSize);
    if (out.GetStatus() != kIoOk || world == nullptr) return out.Close();
    const int32_t header = out.BeginChunk(ChunkTag("HRUV"));
    out.WriteU32(kVersion);
    ExportFolder folder(world, textureFolder);
    world->GetMaterialList().WriteMaterialChunk(out, kSaveElements);
    world->GetBaseCluster().SaveClusters(out, object, kSaveElements);
    return CloseScene(out, header, path);
}
