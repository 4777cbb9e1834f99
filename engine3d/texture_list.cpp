/*
 * Holds a world's textures in a list, newest first, and finds their image files by searching
 * directory trees. Images are loaded through a user loader, the texture's own callback or the
 * world's image reader. Users such as sprites count their hold on a texture with TakeReference and
 * DropReference. A texture deleted while it is counted is only marked given up, and it is
 * destroyed when its last user drops it.
 */
#include "engine3d/texture_list.h"

#include "engine3d/file_search.h"
#include "engine3d/file_search_memo.h"
#include "engine3d/image_source.h"
#include "engine3d/material.h"
#include "engine3d/name_text.h"
#include "engine3d/texture.h"
#include "engine3d/world.h"
#include "runtime/base/sys_utils.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// "%s%c%s" into a path buffer; false when it does not fit.
bool JoinPath(char* out, const char* directory, const char* name) {
    // The separator is always a backslash; a path cut short by the buffer counts as a failure, not
    // as a shorter name.
    const int n = std::snprintf(out, LTextureList::kPathSize, "%s%c%s", directory, '\\', name);
    return n > 0 && n < LTextureList::kPathSize;
}

void TrimTrailingBackslash(char* path) {
    size_t n = std::strlen(path);
    if (n && path[n - 1] == '\\') path[n - 1] = '\0';
}

// The depth-first search of one tree. The search keeps a current directory
// of its own, entered and left as the process's would be (a relative path
// is entered from the search's current directory), so the process's stays
// as it is. `visited` holds the directories entered so far, by their full
// names.
class TreeSearch {
public:
    TreeSearch(LFileSearch& fs, const char* name, const char* current) : m_fs(fs), m_name(name), m_here(current) {}

    bool Run(const char* directory, char* out, int32_t depth) {
        // Depth is capped at kMaxSearchDepth levels below the start, and a directory that cannot
        // be resolved ends that branch.
        if (depth >= LTextureList::kMaxSearchDepth || !Enter(directory)) return false;
        // A name longer than a current directory could be is not remembered.
        if (m_here.size() < size_t(LTextureList::kPathSize)) {
            // A directory already entered, by any path, is not searched again, which stops a
            // search that comes back to a directory it has seen.
            for (const std::string& seen : m_visited)
                if (NamesEqual(seen.c_str(), m_here.c_str())) return false;
            m_visited.push_back(m_here);
        }
        // The path handed back is built from the names as given, not from the resolved full name:
        // searching root art finds walls\brick.bmp as art\walls\brick.bmp.
        if (m_fs.FindInDirectory(m_here.c_str(), m_name)) return JoinPath(out, directory, m_name);
        std::vector<std::string> subdirectories;
        m_fs.ListSubdirectories(m_here.c_str(), subdirectories);
        for (const std::string& entry : subdirectories) {
            // Names starting with a dot are skipped, which covers . and .. as well as any other
            // dotted name.
            if (entry.empty() || entry[0] == '.') continue;
            char path[LTextureList::kPathSize];
            if (!JoinPath(path, directory, entry.c_str())) continue;
            if (Run(path, out, depth + 1)) return true;
            // Each child is entered relative to the search's current directory, so after a branch
            // fails, `directory` is entered again before the next child.
            Enter(directory);
        }
        return false;
    }

private:
    bool Enter(const char* directory) {
        char full[4096];
        if (!m_fs.ResolveDirectory(m_here.c_str(), directory, full, sizeof full)) return false;
        m_here = full;
        return true;
    }

    LFileSearch& m_fs;
    const char* m_name;
    std::string m_here;
    std::vector<std::string> m_visited;
};

}  // namespace

LTextureList::LTextureList(L3DWorld* world) : m_world(world) {}

LTextureList::~LTextureList() {
    while (LDataNode* node = m_list.GetHead()) {
        LTexture* texture = static_cast<LTexture*>(node->value);
        node->referenceCount = 1;  // the list is going: no reference outlives it
        if (m_list.RemoveNode(node, 1)) delete texture;
    }
    m_givenUp.clear();
    m_users.clear();
}

LFileSearch& LTextureList::Search() {
    if (m_memo) return *m_memo;
    // While a RememberedSearch exists, every query goes through its memo; otherwise the set search
    // is used, or the system's when none is set.
    return m_search ? *m_search : GetSystemFileSearch();
}

void LTextureList::SetFileSearch(LFileSearch* search) {
    m_search = search;
    // An active memo is rebuilt over the new search, so it never answers from the old one's
    // results.
    if (m_memo) m_memo = std::make_unique<LFileSearchMemo>(m_search ? *m_search : GetSystemFileSearch());
}

LTextureList::RememberedSearch::RememberedSearch(LTextureList& list) : m_list(list) {
    // Only the first holder builds the memo, over the search in use at that moment; nested holders
    // share it, and the last to go destroys it.
    if (m_list.m_memoHolds++ == 0) m_list.m_memo = std::make_unique<LFileSearchMemo>(m_list.Search());
}

LTextureList::RememberedSearch::~RememberedSearch() {
    if (--m_list.m_memoHolds == 0) m_list.m_memo.reset();
}

int32_t LTextureList::AddTexture(LTexture* texture) {
    if (!texture) return kAbsent;
    // New textures go to the front, so FindByName returns the most recently added texture of a
    // name.
    LDataNode* node = m_list.InsertAt(texture, 0);
    if (!node) return kAbsent;
    node->referenceCount = 1;
    ++m_count;
    return 0;
}

int32_t LTextureList::LocateFile(const char* name, char* out) {
    if (!name || !out) return 0;
    if (m_userLoad) {
        // With a user loader, the name is appended to the search directory as it is, with no
        // separator and no check that the file exists; the result only has to fit.
        const int n = std::snprintf(out, kPathSize, "%s%s", m_searchDirectory, name);
        return n >= 0 && n < kPathSize ? 1 : 0;
    }
    if (!*name) return 0;
    const char* bare = name;
    // Only the bare file name is searched for: maps/brick.bmp and maps\brick.bmp both look for
    // brick.bmp, and a name ending in a separator finds nothing.
    for (const char* p = name; *p; ++p)
        if (*p == '\\' || *p == '/') bare = p + 1;
    if (!*bare) return 0;
    LFileSearch& fs = Search();
    char current[kPathSize];
    if (!fs.GetCurrentDir(current, sizeof current)) return 0;
    TrimTrailingBackslash(current);
    char searchRoot[256];
    CopyBounded(searchRoot, sizeof searchRoot, m_searchDirectory);
    TrimTrailingBackslash(searchRoot);
    int32_t found = 0;
    // The search directory's tree is tried first, then the current directory's; each pass starts
    // with its own visited set.
    if (*searchRoot) found = TreeSearch(fs, bare, current).Run(searchRoot, out, 0) ? 1 : 0;
    if (!found) found = TreeSearch(fs, bare, current).Run(current, out, 0) ? 1 : 0;
    return found;
}

LTexture* LTextureList::LoadTexture(const char* textureName, const char* fileName) {
    char path[kPathSize];
    if (!m_world || !LocateFile(fileName, path)) return nullptr;
    LTexture* texture = m_world->CreateTexture(textureName, nullptr);
    if (!texture) return nullptr;
    // A texture whose image does not load, or that the list cannot take, is handed back to the
    // world to delete.
    if (!LoadTextureImage(texture, path) || AddTexture(texture) != 0) {
        m_world->DeleteTexture(texture);
        return nullptr;
    }
    return texture;
}

int32_t LTextureList::LoadTextureImage(LTexture* texture, const char* path) {
    if (!texture) return 0;
    // The file name is stored first, so a later Reload reads the same path.
    texture->SetFileName(path);
    int32_t ok = 0;
    if (m_userLoad) {
        ok = m_userLoad(texture, path, m_userArgument) ? 1 : 0;
    } else if (texture->updateCallback) {
        ok = texture->updateCallback(texture) ? 1 : 0;
    } else if (LImageSource* image = m_world ? m_world->GetImageFile() : nullptr) {
        if (path && image->Open(path)) {
            const int32_t w = image->GetWidth(), h = image->GetHeight();
            const int32_t depth = texture->CheckColourDepth();
            const int64_t pitch = TexturePitch(w, depth);
            const PaletteEntry* palette = image->GetPalette();
            // 8-bit images are read against the world's palette when it has one, so their indices
            // match it.
            if (depth == 8 && m_world->GetPalette()) palette = m_world->GetPalette()->entries;
            uint8_t* pixels = nullptr;
            uint8_t* mask = nullptr;
            const bool fits = w > 0 && h > 0 && BytesPerPixel(depth) && pitch > 0 &&
                              pitch * h <= LTexture::kMaxBufferBytes && int64_t(w) * h <= LTexture::kMaxBufferBytes;
            if (fits && AllocRetry(size_t(pitch * h), &pixels) &&
                (!image->HasMask() || AllocRetry(size_t(w) * size_t(h), &mask))) {
                // The mask starts as all 255 before the reader writes it.
                if (mask) std::memset(mask, 255, size_t(w) * size_t(h));
                if (image->Read(depth, pixels, int32_t(pitch), palette, mask)) {
                    ok = texture->SetPixels(pixels, int32_t(pitch), mask, w, w, h, 1, depth, palette) == 0 ? 1 : 0;
                    // SetPixels now owns both buffers and frees them itself on failure, so they
                    // are not freed here.
                    pixels = mask = nullptr;
                }
            }
            FreeAndNull(&pixels);
            FreeAndNull(&mask);
            image->Close();
        }
    }
    // Whatever the outcome, the device data is released and the materials are told. Success also
    // needs pixels to be present afterwards, so a loader that reports success without filling them
    // still fails.
    texture->ReleaseDevice();
    if (m_world) m_world->GetMaterialList().TextureChanged(texture);
    return ok && texture->GetPixels() ? 1 : 0;
}

int32_t LTextureList::RemoveAndDestroy(LDataNode* node) {
    LTexture* texture = static_cast<LTexture*>(node->value);
    // A texture that users still count is only marked given up and left in the list. For example,
    // deleting a texture a sprite shows returns 0, and the texture stays until the sprite sets
    // another texture and DropReference brings the count to zero.
    if (m_givenUp.count(texture)) return 0;  // its users keep it
    if (m_users.count(texture)) {
        m_givenUp.insert(texture);
        return 0;
    }
    if (m_list.RemoveNode(node, 1)) {
        --m_count;
        if (m_world)
            m_world->DeleteTexture(texture);
        else
            delete texture;
    }
    return 0;
}

int32_t LTextureList::DeleteTexture(LTexture* texture) {
    LDataNode* node = texture ? m_list.FindNode(texture) : nullptr;
    return node ? RemoveAndDestroy(node) : kAbsent;
}

void LTextureList::TakeReference(LTexture* texture) {
    if (texture && m_list.FindNode(texture)) ++m_users[texture];
}

void LTextureList::DropReference(LTexture* texture) {
    const auto users = m_users.find(texture);
    // A texture nobody counted is ignored, as is any drop that leaves users behind.
    if (users == m_users.end() || --users->second > 0) return;
    m_users.erase(users);
    LDataNode* node = m_list.FindNode(texture);
    // The last user of a deleted texture: the deletion completes now.
    if (node && m_givenUp.erase(texture)) RemoveAndDestroy(node);
}

int32_t LTextureList::DeleteTextureAt(int32_t position) {
    if (position != -1) {
        LDataNode* node = m_list.GetNodeAt(position);
        return node ? RemoveAndDestroy(node) : kAbsent;
    }
    for (LDataNode* node = m_list.GetHead(); node;) {
        // The next node is read first because RemoveAndDestroy may unlink this one; textures with
        // users stay in the list, marked given up.
        LDataNode* next = node->next;
        RemoveAndDestroy(node);
        node = next;
    }
    return 0;
}

LTexture* LTextureList::FindByName(const char* name) const {
    for (LDataNode* node = m_list.GetHead(); node; node = node->next) {
        LTexture* texture = static_cast<LTexture*>(node->value);
        if (NamesEqual(texture->GetNameText(), name)) return texture;
    }
    return nullptr;
}

LTexture* LTextureList::FindNextByName(const LTexture* texture, const char* name) const {
    LDataNode* node = m_list.FindNode(texture);
    for (node = node ? node->next : nullptr; node; node = node->next) {
        LTexture* next = static_cast<LTexture*>(node->value);
        if (NamesEqual(next->GetNameText(), name)) return next;
    }
    return nullptr;
}

int32_t LTextureList::SetSearchPath(const char* directory) {
    CopyBounded(m_searchDirectory, sizeof m_searchDirectory, directory);
    // Returns the stored length plus the terminator, after any truncation to the buffer.
    return int32_t(std::strlen(m_searchDirectory)) + 1;
}

void LTextureList::ReleaseAll() {
    for (LDataNode* node = m_list.GetHead(); node; node = node->next) static_cast<LTexture*>(node->value)->ReleaseDevice();
}

void LTextureList::ReloadAll() {
    for (LDataNode* node = m_list.GetHead(); node; node = node->next) static_cast<LTexture*>(node->value)->Reload();
}

void LTextureList::ReloadOtherDepths(int32_t depth) {
    for (LDataNode* node = m_list.GetHead(); node; node = node->next) {
        auto* texture = static_cast<LTexture*>(node->value);
        // Only file-loaded textures at another depth are reloaded: those with a device image or a
        // camera are left alone, and those without pixels have nothing to convert.
        if (texture->GetPixels() && texture->GetBitsPerPixel() != depth && !texture->GetDeviceImage() &&
            !texture->GetCamera())
            texture->ReloadAtWorldDepth();
    }
}
