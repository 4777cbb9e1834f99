// The 3D Studio reader against lib3ds's raw reading of the installed gl-117
// models (assimp as a second witness for the face counts and material
// names), and against animated files that lib3ds writes.
#include "engine3d/key_tracks.h"
#include "engine3d/material.h"
#include "engine3d/object.h"
#include "engine3d/retry_new.h"
#include "engine3d/texture.h"
#include "scenefiles/scene_identify.h"
#include "scenefiles/tds_file.h"
#include "tests/scenefiles/ruk_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#ifdef TW_WITH_LIB3DS
#include <lib3ds/file.h>
#include <lib3ds/material.h>
#include <lib3ds/matrix.h>
#include <lib3ds/mesh.h>
#include <lib3ds/node.h>
#include <lib3ds/vector.h>
#endif
#ifdef TW_WITH_ASSIMP
#include <assimp/cimport.h>
#include <assimp/scene.h>
#endif

namespace {

#ifdef TW_WITH_LIB3DS

// Deleter for the unique_ptr, so every Lib3dsFile loaded or built here is released through
// lib3ds_file_free when its holder leaves scope, also when an ASSERT returns early.
struct FreeLib3ds {
    void operator()(Lib3dsFile* file) const { lib3ds_file_free(file); }
};
using Lib3ds = std::unique_ptr<Lib3dsFile, FreeLib3ds>;

// Collects full paths of the folder's entries whose names end in ".3ds" (case as written, and
// longer than four characters, so a bare ".3ds" is passed over); a folder that cannot be opened
// gives an empty list, which the test turns into a skip.
std::vector<std::string> Models() {
    std::vector<std::string> files;
    if (DIR* dir = opendir(TW_GL117_MODELS)) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.size() > 4 && name.substr(name.size() - 4) == ".3ds")
                files.push_back(std::string(TW_GL117_MODELS) + "/" + name);
        }
        closedir(dir);
    }
    // readdir gives entries in no set order; sorting makes the models, and so their traces and
    // failures, come in a repeatable sequence.
    std::sort(files.begin(), files.end());
    return files;
}

// Every texture "loads": its file name is what the test compares.
int32_t AnyTexture(LTexture* texture, const char*, void*) {
    // The 4 x 4 image of 3 bytes a pixel needs 48 bytes; the callback answers 1 only when
    // SetPixels returns 0, so no image file is read.
    uint8_t* pixels = nullptr;
    AllocRetry(4 * 4 * 3, &pixels);
    return texture->SetPixels(pixels, 12, nullptr, 0, 4, 4, 1, 24, nullptr) == 0;
}

// Loads one file through the engine's reader into a fresh world; the search path and the callback
// are set before LoadFromFile so each texture the file names gets a texture object whose file name
// can be compared. result keeps LoadFromFile's answer, which the tests require to be 1.
struct OurLoad {
    explicit OurLoad(const std::string& path) {
        g.world.GetTextureList().SetSearchPath("maps/");
        g.world.SetUserLoadCallback(&AnyTexture, nullptr);
        result = reader.LoadFromFile(&g.world, path.c_str(), nullptr, nullptr);
    }
    GeometryWorld g;
    L3dsFile reader;
    int32_t result = 0;
};

// The points as the file stores them. lib3ds mirrors the points of a mesh
// whose matrix has a negative determinant by M x scale(-1, 1, 1) x M^-1;
// that transform is its own inverse, so applying it again gives them back.
std::vector<Lib3dsVector> StoredPoints(Lib3dsMesh* mesh, int32_t* mirrored) {
    // Copied into a plain vector so a mesh with a non-negative determinant can be answered
    // unchanged.
    std::vector<Lib3dsVector> points(mesh->points);
    for (uint32_t k = 0; k < mesh->points; ++k)
        for (int a = 0; a < 3; ++a) points[k][a] = mesh->pointL[k].pos[a];
    // A zero determinant counts as not mirrored; only a negative one goes on to the flip.
    if (lib3ds_matrix_det(mesh->matrix) >= 0.0f) return points;
    // Counted for the summary printed after all models.
    ++*mirrored;
    Lib3dsMatrix inverse, flip;
    lib3ds_matrix_copy(inverse, mesh->matrix);
    lib3ds_matrix_inv(inverse);
    lib3ds_matrix_copy(flip, mesh->matrix);
    lib3ds_matrix_scale_xyz(flip, -1.0f, 1.0f, 1.0f);
    lib3ds_matrix_mult(flip, inverse);
    // Transforms from mesh->pointL, the positions lib3ds mirrored, into points, replacing the
    // plain copy made above.
    for (uint32_t k = 0; k < mesh->points; ++k) lib3ds_vector_transform(points[k], flip, mesh->pointL[k].pos);
    return points;
}

// Keeps what follows the last slash or backslash, e.g. "maps\\brick.gif" gives "brick.gif"; a null
// path gives "" and a path ending in a separator gives "".
std::string BareName(const char* path) {
    std::string name = path != nullptr ? path : "";
    const size_t cut = name.find_last_of("/\\");
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

#endif

}  // namespace

#ifdef TW_WITH_LIB3DS

TEST(TdsOracle, Gl117ModelsMatchLib3ds) {
    const std::vector<std::string> models = Models();
    if (models.empty()) GTEST_SKIP() << "gl-117-data is not installed";
    // EXPECT rather than ASSERT: a different count is reported, but each model found is still
    // checked.
    EXPECT_EQ(models.size(), 55u);
    int32_t mirrored = 0;
    for (const std::string& path : models) {
        SCOPED_TRACE(path);
        char sentence[64] = "";
        EXPECT_EQ(IdentifySceneFile(path.c_str(), sentence, sizeof sentence), kScene3DS);
        EXPECT_STREQ(sentence, "This is a valid <3DS> 3DStudio 4 Mesh File.");

        const Lib3ds file(lib3ds_file_load(path.c_str()));
        ASSERT_NE(file, nullptr);
        OurLoad ours(path);
        ASSERT_EQ(ours.result, 1);
        // The objects are copied into unmatched below so each lib3ds mesh claims one object by
        // name; two meshes of one name each take a different object.
        const std::vector<L3DObject*>& made = ours.reader.GetObjects();

        // Materials: every name, and its first map's file.
        std::set<std::string> materialNames;
        for (Lib3dsMaterial* m = file->materials; m != nullptr; m = m->next) {
            materialNames.insert(m->name);
            LMaterial* material = ours.g.world.GetMaterialList().FindByName(m->name);
            ASSERT_NE(material, nullptr) << m->name;
            const std::string map = m->texture1_map.name;
            if (map.empty()) {
                EXPECT_EQ(material->GetTexture(0), nullptr) << m->name;
            } else {
                ASSERT_NE(material->GetTexture(0), nullptr) << m->name;
                EXPECT_EQ(BareName(material->GetTexture(0)->GetFileNameText()), map);
            }
        }

        // Meshes (lib3ds keeps them sorted by name): names, points (stored
        // with y and z exchanged, in place), faces with their corners and
        // materials.
        size_t i = 0;
        int64_t faces = 0;
        std::vector<L3DObject*> unmatched = made;
        for (Lib3dsMesh* mesh = file->meshes; mesh != nullptr; mesh = mesh->next, ++i) {
            SCOPED_TRACE(mesh->name);
            const auto match = std::find_if(unmatched.begin(), unmatched.end(), [&](L3DObject* o) {
                return std::string(o->GetNameText()) == mesh->name;
            });
            ASSERT_NE(match, unmatched.end());
            L3DObject* object = *match;
            unmatched.erase(match);
            faces += mesh->faces;
            const std::vector<Lib3dsVector> stored = StoredPoints(mesh, &mirrored);
            // Starting above zero keeps the tolerance positive for an all-zero mesh; the tolerance
            // is relative, e.g. coordinates up to 250 allow 0.025.
            float size = 1e-6f;
            for (uint32_t k = 0; k < mesh->points; ++k)
                for (int a = 0; a < 3; ++a) size = std::max(size, std::fabs(stored[k][a]));
            const float tolerance = 1e-4f * size;
            // At least, not equal: only the first mesh->points points are compared, index for
            // index with the stored ones.
            ASSERT_GE(object->GetPoints()->GetCount(), int32_t(mesh->points));
            // Needed before ToWorld, which maps local points through the object's transform.
            object->ComputeTransform();
            float worst = 0.0f;
            for (uint32_t k = 0; k < mesh->points; ++k) {
                float world[3];
                object->ToWorld(object->GetPoints()->GetPoint(int32_t(k))->local, world);
                const float* p = stored[k];
                // World y is held against stored z and world z against stored y, the exchange the
                // reader applies.
                worst = std::max({worst, std::fabs(world[0] - p[0]), std::fabs(world[1] - p[2]),
                                  std::fabs(world[2] - p[1])});
            }
            EXPECT_LE(worst, tolerance);
            // The polygon list is walked in order with f indexing faceL, so the reader's polygons
            // must come in the file's face order.
            ASSERT_EQ(object->GetNPolygons(0), int32_t(mesh->faces));
            int32_t f = 0;
            for (LDataNode* n = object->GetPolygonList()->GetHead(); n != nullptr; n = n->next, ++f) {
                const auto* polygon = static_cast<const LPolygon*>(n->value);
                const Lib3dsFace& face = mesh->faceL[f];
                for (int c = 0; c < 3; ++c) {
                    float world[3];
                    object->ToWorld(polygon->points[c]->local, world);
                    // A corner index past the point count falls back to point 0 instead of reading
                    // past stored.
                    const float* p = stored[face.points[c] < mesh->points ? face.points[c] : 0];
                    EXPECT_NEAR(world[0], p[0], tolerance) << f;
                    EXPECT_NEAR(world[1], p[2], tolerance) << f;
                    EXPECT_NEAR(world[2], p[1], tolerance) << f;
                }
                // Faces with an empty material name skip the material check.
                if (face.material[0] != 0) {
                    char name[256];
                    polygon->material->GetName(name, sizeof name);
                    EXPECT_STREQ(name, face.material) << f;
                }
            }
        }
        // i counts lib3ds meshes; together with an empty unmatched list this means one object per
        // mesh and none extra.
        EXPECT_EQ(i, made.size());
        EXPECT_TRUE(unmatched.empty());

#ifdef TW_WITH_ASSIMP
        // assimp splits meshes by material; its totals and names must agree.
        const aiScene* scene = aiImportFile(path.c_str(), 0);
        // EXPECT so a failed import records a failure and the loop goes on to the next model.
        EXPECT_NE(scene, nullptr);
        if (scene != nullptr) {
            int64_t assimpFaces = 0;
            for (unsigned m = 0; m < scene->mNumMeshes; ++m) assimpFaces += scene->mMeshes[m]->mNumFaces;
            // Splitting by material leaves the face total unchanged, so assimp's sum must equal
            // lib3ds's.
            EXPECT_EQ(assimpFaces, faces);
            for (unsigned m = 0; m < scene->mNumMaterials; ++m) {
                aiString name;
                // Every material name assimp reports, except the one excluded here, must be one
                // lib3ds read.
                if (aiGetMaterialString(scene->mMaterials[m], "?mat.name", 0, 0, &name) == aiReturn_SUCCESS &&
                    std::string(name.C_Str()) != "%%%DEFAULT") {
                    EXPECT_EQ(materialNames.count(name.C_Str()), 1u) << name.C_Str();
                }
            }
            aiReleaseImport(scene);
        }
#endif
    }
    // Printed, not checked: it shows how many meshes took the flip in StoredPoints.
    std::printf("meshes that lib3ds mirrors: %d\n", int(mirrored));
}

namespace {

// snprintf cuts the name to fit node->name; the caller for the root passes 0xFFFF as parent, the
// others pass the id of the node above.
Lib3dsNode* ObjectNode(Lib3dsFile* file, const char* name, int id, int parent, const float* pivot) {
    Lib3dsNode* node = lib3ds_node_new_object();
    std::snprintf(node->name, sizeof node->name, "%s", name);
    node->node_id = Lib3dsWord(id);
    node->parent_id = Lib3dsWord(parent);
    for (int a = 0; a < 3; ++a) node->data.object.pivot[a] = pivot[a];
    lib3ds_file_insert_node(file, node);
    return node;
}

void AddPositionKeys(Lib3dsNode* node, int count, float step) {
    // Keys are made from last to first: frames (count - 1) * 10 down to 0 with x = step * k, e.g.
    // count 3 and step 1 give frames 0, 10, 20 with x 0, 1, 2; y and z stay 1 and 2 so the
    // exchange shows.
    for (int k = count - 1; k >= 0; --k) {
        Lib3dsLin3Key* key = lib3ds_lin3_key_new();
        key->tcb.frame = k * 10;
        key->value[0] = step * float(k);
        key->value[1] = 1.0f;
        key->value[2] = 2.0f;
        lib3ds_lin3_track_insert(&node->data.object.pos_track, key);
    }
    // One rotation key (0.25 about z) and one unit scale key, the single keys the test expects
    // back for each object.
    Lib3dsQuatKey* turn = lib3ds_quat_key_new();
    turn->angle = 0.25f;
    turn->axis[2] = 1.0f;
    lib3ds_quat_track_insert(&node->data.object.rot_track, turn);
    Lib3dsLin3Key* scale = lib3ds_lin3_key_new();
    scale->value[0] = scale->value[1] = scale->value[2] = 1.0f;
    lib3ds_lin3_track_insert(&node->data.object.scl_track, scale);
}

}  // namespace

TEST(TdsOracle, AnimatedFilesWrittenByLib3ds) {
    GeometryWorld scratch;
    // Three meshes of one triangle; nodes Hull (root), Gun (under Hull) and
    // Flag (under Gun), with keys on Hull and Gun.
    const Lib3ds written(lib3ds_file_new());
    Lib3dsFile* file = written.get();
    // Fifty frames cover the last key, at frame 20 on Hull.
    file->frames = 50;
    for (const char* name : {"Hull", "Gun", "Flag"}) {
        Lib3dsMesh* mesh = lib3ds_mesh_new(name);
        lib3ds_mesh_new_point_list(mesh, 3);
        lib3ds_mesh_new_face_list(mesh, 1);
        for (int k = 0; k < 3; ++k) {
            mesh->pointL[k].pos[0] = float(k);
            mesh->pointL[k].pos[1] = float(k * k);
            mesh->pointL[k].pos[2] = 5.0f;
            mesh->faceL[0].points[k] = Lib3dsWord(k);
        }
        // An identity matrix has determinant 1, so lib3ds mirrors none of these points.
        lib3ds_matrix_identity(mesh->matrix);
        lib3ds_file_insert_mesh(file, mesh);
    }
    const float pivots[3][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    AddPositionKeys(ObjectNode(file, "Hull", 0, 0xFFFF, pivots[0]), 3, 1.0f);
    AddPositionKeys(ObjectNode(file, "Gun", 1, 0, pivots[1]), 2, 2.0f);
    AddPositionKeys(ObjectNode(file, "Flag", 2, 1, pivots[2]), 1, 0.0f);
    char folder[] = "/tmp/tds-oracle-XXXXXX";
    // mkdtemp replaces the X's and creates the folder; it and the file are removed at the test's
    // end.
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/animated.3ds";
    ASSERT_TRUE(lib3ds_file_save(file, path.c_str()));

    // lib3ds's reading of its own file is the reference.
    const Lib3ds reference(lib3ds_file_load(path.c_str()));
    ASSERT_NE(reference, nullptr);
    OurLoad ours(path);
    ASSERT_EQ(ours.result, 1);
    for (const char* name : {"Hull", "Gun", "Flag"}) {
        SCOPED_TRACE(name);
        Lib3dsNode* node = lib3ds_file_node_by_name(reference.get(), name, LIB3DS_OBJECT_NODE);
        ASSERT_NE(node, nullptr);
        L3DObject* object = nullptr;
        for (L3DObject* o : ours.reader.GetObjects())
            if (std::string(o->GetNameText()) == name) object = o;
        ASSERT_NE(object, nullptr);
        // The parent from the node tree; the root's is the file's animated object.
        ASSERT_NE(object->GetParent(), nullptr);
        // node->parent is set by lib3ds from parent_id when it reads the file.
        if (node->parent != nullptr)
            EXPECT_STREQ(object->GetParent()->GetNameText(), node->parent->name);
        else
            EXPECT_EQ(object->GetParent()->GetKind(), uint32_t(L3DObject::kKindAnimated));
        const float* pivot = node->data.object.pivot;
        EXPECT_FLOAT_EQ(object->GetHotSpot()[0], pivot[0]);
        // The pivot's y and z are exchanged like the points.
        EXPECT_FLOAT_EQ(object->GetHotSpot()[1], pivot[2]);
        EXPECT_FLOAT_EQ(object->GetHotSpot()[2], pivot[1]);
        // Position keys: frames and values with y and z exchanged.
        const LKeyTrack* position = object->GetKeys()->Get(LKeySet::kTranslate);
        ASSERT_NE(position, nullptr);
        // Both key lists are walked in step; the ASSERT stops if ours runs out first, and the
        // count check after the loop catches ours having more.
        const LKey* ours_key = position->first;
        int32_t count = 0;
        for (Lib3dsLin3Key* k = node->data.object.pos_track.keyL; k != nullptr; k = k->next, ++count) {
            ASSERT_NE(ours_key, nullptr);
            // Our key times are the file's frame numbers as floats.
            EXPECT_EQ(ours_key->time, float(k->tcb.frame));
            EXPECT_EQ(ours_key->value[0], k->value[0]);
            EXPECT_EQ(ours_key->value[1], k->value[2]);
            EXPECT_EQ(ours_key->value[2], k->value[1]);
            ours_key = ours_key->next;
        }
        EXPECT_EQ(position->count, count);
        ASSERT_NE(object->GetKeys()->Get(LKeySet::kRotate), nullptr);
        EXPECT_EQ(object->GetKeys()->Get(LKeySet::kRotate)->count, 1);
        ASSERT_NE(object->GetKeys()->Get(LKeySet::kScale), nullptr);
        EXPECT_EQ(object->GetKeys()->Get(LKeySet::kScale)->count, 1);
    }
    std::remove(path.c_str());
    rmdir(folder);
}

#endif
