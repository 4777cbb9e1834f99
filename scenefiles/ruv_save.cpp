// The binary scene writer: the header chunk around the engine's own chunk
// writers, in the order the reader expects.
#include "engine3d/base_cluster.h"
#include "engine3d/camera.h"
#include "engine3d/chunk_stream.h"
#include "engine3d/world.h"
#include "runtime/io/file_replace.h"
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

// The scene is written to a temporary file beside the target, which takes
// the target's place only once it is complete: a failed save leaves an
// existing scene as it was. A target that is not a regular file (a folder, a
// device, a pipe) is refused, never opened, moved or deleted.
class SceneTarget : public CReplacementFile {
public:
    explicit SceneTarget(const char* path) : CReplacementFile(path, "ruv") {}
    // Closes the stream; a complete scene then replaces the target.
    uint32_t Finish(LChunkStream& out) {
        const uint32_t status = out.Close();
        if (status != kIoOk) return status;
        return Replace() == 0 ? kIoOk : kIoCannotCreate;
    }
};

}  // namespace

uint32_t LRuvFile::SaveWorld(const char* path, L3DWorld* world, uint32_t saveFlags, const char* textureFolder) {
    SceneTarget target(path);
    LChunkStream out(target.TakeFile(), LChunkStream::kFileBufferSize);
    if (out.GetStatus() != kIoOk) return out.Close();
    if (world == nullptr) return target.Finish(out);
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
    out.EndChunk(header);
    return target.Finish(out);
}

uint32_t LRuvFile::SaveObject(const char* path, L3DWorld* world, L3DObject* object, const char* textureFolder) {
    SceneTarget target(path);
    LChunkStream out(target.TakeFile(), LChunkStream::kFileBufferSize);
    if (out.GetStatus() != kIoOk) return out.Close();
    if (world == nullptr) return target.Finish(out);
    const int32_t header = out.BeginChunk(ChunkTag("HRUV"));
    out.WriteU32(kVersion);
    ExportFolder folder(world, textureFolder);
    world->GetMaterialList().WriteMaterialChunk(out, kSaveElements);
    world->GetBaseCluster().SaveClusters(out, object, kSaveElements);
    out.EndChunk(header);
    return target.Finish(out);
}
