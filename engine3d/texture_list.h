#pragma once
// LTextureList: a world's textures. It loads textures from image files found
// by LocateFile, finds them by name, releases or reloads their device data on
// a display change and deletes them. Each listed texture's node holds one
// reference of the list's own; a sprite or material showing the texture adds
// one (TakeReference), counted by the list (any number of users: the node's
// own count is a byte). DeleteTexture gives up the list's own reference once:
// while users remain the texture stays listed and alive, and the user that
// lets go last (DropReference) destroys it, so no user is left holding a
// destroyed texture however often it is deleted.
//
// LocateFile finds an image file by a depth-first search of a directory tree:
// the search directory's tree first, then the current directory's; in each
// directory its own files before its subdirectories; directories whose names
// begin with '.' never entered. Paths are built with '\\'. A path that does
// not fit in 260 characters is not found; the search goes at most
// kMaxSearchDepth levels deep and never enters a directory twice (a link to
// an ancestor cannot make it loop).
#include "engine3d/data_link.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>

class L3DWorld;
class LTexture;
class LFileSearch;
class LFileSearchMemo;

class LTextureList {
public:
    enum : int32_t { kAbsent = 15, kPathSize = 260, kMaxSearchDepth = 32 };
    // Loads every texture instead of the image files while set.
    using UserLoadCallback = int32_t (*)(LTexture* texture, const char* path, void* argument);

    explicit LTextureList(L3DWorld* world = nullptr);
    ~LTextureList();
    LTextureList(const LTextureList&) = delete;
    LTextureList& operator=(const LTextureList&) = delete;

    int32_t AddTexture(LTexture* texture);
    // 1 found (out holds the path), 0 not.
    int32_t LocateFile(const char* name, char* out);
    LTexture* LoadTexture(const char* textureName, const char* fileName);
    // 1 when the texture holds pixels afterwards (filled by the user load
    // callback, the texture's own loader or the image file), else 0.
    int32_t LoadTextureImage(LTexture* texture, const char* path);
    int32_t DeleteTexture(LTexture* texture);
    // A user's reference to a listed texture (nothing for an unlisted one).
    void TakeReference(LTexture* texture);
    void DropReference(LTexture* texture);
    int32_t DeleteTextureAt(int32_t position);
    LTexture* FindByName(const char* name) const;
    LTexture* FindNextByName(const LTexture* texture, const char* name) const;
    int32_t SetSearchPath(const char* directory);
    const char* GetSearchPath() const { return m_searchDirectory; }
    void ReleaseAll();
    void ReloadAll();
    // Reloads at the world's depth every texture whose pixels are stored at
    // another depth than `depth`, except those a device or a camera holds.
    void ReloadOtherDepths(int32_t depth);

    void SetUserLoadCallback(UserLoadCallback callback, void* argument) {
        m_userLoad = callback;
        m_userArgument = argument;
    }
    UserLoadCallback GetUserLoadCallback() const { return m_userLoad; }
    void* GetUserLoadArgument() const { return m_userArgument; }
    // The file search used by LocateFile (the system's unless set; tests).
    void SetFileSearch(LFileSearch* search);
    // Held by a scene load for its span: LocateFile's questions about
    // directories (the current one, the search folder resolved, a folder's
    // subdirectories) are asked once and then answered from memory
    // (engine3d/file_search_memo.h). Holds may nest; the memo goes with
    // the last.
    class RememberedSearch {
    public:
        explicit RememberedSearch(LTextureList& list);
        ~RememberedSearch();
        RememberedSearch(const RememberedSearch&) = delete;
        RememberedSearch& operator=(const RememberedSearch&) = delete;

    private:
        LTextureList& m_list;
    };
    void SetWorld(L3DWorld* world) { m_world = world; }

    int32_t GetCount() const { return m_count; }
    LDataLink& GetList() { return m_list; }
    LDataNode* FindNode(const LTexture* texture) const { return m_list.FindNode(texture); }

private:
    int32_t RemoveAndDestroy(LDataNode* node);
    LFileSearch& Search();

    LDataLink m_list;
    // Listed textures whose own reference DeleteTexture has given up: they
    // stay only for their users.
    std::unordered_set<const LTexture*> m_givenUp;
    // The users of each texture that has any.
    std::unordered_map<const LTexture*, int32_t> m_users;
    int32_t m_count = 0;
    char m_searchDirectory[256] = {};
    UserLoadCallback m_userLoad = nullptr;
    void* m_userArgument = nullptr;
    L3DWorld* m_world;
    LFileSearch* m_search = nullptr;
    std::unique_ptr<LFileSearchMemo> m_memo;
    int32_t m_memoHolds = 0;
};
