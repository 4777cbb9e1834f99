#pragma once
// CITexture: the script class "Texture", the script face of one engine
// texture (LTexture) of a script world. Its pixels come from a package
// picture or an image file, or from a script surface that it mirrors: each
// refresh of that surface copies the picture into the texture. It also wraps
// textures the engine made by itself (a loaded scene's), one wrapper per
// engine texture, found again through the texture's callback object.
//
// Links: the world and the source surface are told to this object when they
// go (it is a dependent of both classes); the engine texture tells it when
// the engine destroys the texture, and the wrapper is then deleted the way
// Delete does. The engine is never reached once a link is cleared: every
// member that needs the texture raises runtime error 15 without one.
#include "engine3d/manage_clbk.h"
#include "graphics2d/surface_render.h"
#include "runtime/classes/script_class.h"
#include "script3d/texture_buffer.h"

#include <cstdint>
#include <string>

class CISurface;
class CIWorld;
class LTexture;
class L3DWorld;

class CITexture : public CIBaseClassImpl, public LCLBKObject, public ISurfaceTexture {
public:
    explicit CITexture(CInterpretor* interpretor);
    ~CITexture() override;

    void CallMember(int32_t memberId) override;
    // New Texture(world [, surface] [, file name] [, width, height] [, name])
    void ConstructFromArgs() override;
    void Destroy(int32_t releaseAll) override;
    int32_t OnObjectDeleted(CIBaseClassImpl* object) override;
    // The engine may still use the texture: collection never takes it.
    int32_t IsReferenced() override { return 1; }

    // LCLBKObject: the engine destroys the texture.
    void EngineObjectDestroyed(void* object) override;

    // ISurfaceTexture (a surface made from the texture, and the refresh of
    // the source surface).
    int32_t GetWidth() override;
    int32_t GetHeight() override;
    int32_t GetDepth() override;
    bool CopyInto(CSurface* picture) override;
    void RefreshFrom(CSurface* picture) override;
    CISurface* MirroredSurface() override { return m_source; }

    // Creation; each raises the runtime error of its failure.
    void CreateNamed(CIWorld* world, CISurface* surface);
    void CreateEmpty(CIWorld* world, int32_t width, int32_t height, const char* name);
    void CreateFromImage(CIWorld* world, const char* file);

    // "Load": a surface becomes the source (the file name is emptied); a
    // file is loaded (runtime error 44 when it fails, the names then kept).
    void LoadSurface(CISurface* surface);
    void LoadFile(const char* file);

    // The wrapper of an engine texture (made when it has none).
    static CITexture* WrapTexture(CInterpretor* interpretor, CIWorld* world, LTexture* texture);
    // The wrapper as the call's result, 0 for no texture.
    static void ReturnWrapped(CInterpretor* interpretor, CIWorld* world, LTexture* texture);

    LTexture* GetEngineTexture() const { return m_texture; }
    CIWorld* GetWorld() const { return m_world; }
    CISurface* GetSourceSurface() const { return m_source; }

private:
    // The texture list's loader while a texture of this class loads (the
    // argument is the loading object), and the engine's refill of a texture
    // of this class: the source surface's picture, else the file.
    static int32_t ListLoader(LTexture* texture, const char* path, void* argument);
    static int32_t RefillFromOwner(LTexture* texture);
    int32_t Load();
    int32_t SetTiling();
    int32_t SetOffset();
    int32_t GetTilingX();
    int32_t GetTilingY();
    int32_t GetOffsetX();
    int32_t GetOffsetY();
    int32_t GetName();
    int32_t SetName();
    int32_t GetFileName();
    int32_t GetSurface();

    // The world's engine world (runtime error 55 without one).
    L3DWorld* EngineWorldOf(CIWorld* world);
    // The texture member of a call (runtime error 15 without one).
    LTexture* Texture();
    // A new engine texture of the world under the name (runtime error 15).
    LTexture* NewEngineTexture(CIWorld* world, const char* name);
    // The interpreter's image depth follows the world's texture depth.
    int32_t FollowTextureDepth();
    // The surface becomes the source, linked both ways, held by a value.
    void LinkSource(CISurface* surface);
    void UnlinkSource();
    void InstallCallbacks();
    void ClearCallbacks();
    // Joins the world's texture list (runtime error 15).
    void JoinTextureList();
    // Loads the file through the world's texture list with this class's
    // loader: false when it fails.
    bool LoadThroughList(const char* file);
    void NotifyViews();
    void TakeSurfacePicture();
    // The picture into the texture; false when it cannot be copied.
    bool TakePicture(CSurface* picture);
    // Tiling and offset members: a pair of floats of the texture.
    int32_t SetPair(void (LTexture::*set)(float, float), void (LTexture::*get)(float*, float*) const);
    int32_t AnswerPair(void (LTexture::*get)(float*, float*) const, int32_t which);

    std::string m_name;  // the file name; empty for a surface's texture
    CTextureBuffer m_buffer;
    CIWorld* m_world = nullptr;
    LTexture* m_texture = nullptr;
    CISurface* m_source = nullptr;
    CValue m_sourceHold;  // keeps the source surface from collection
    // The source's picture at the texture's depth when the two differ, kept
    // from one refresh to the next.
    std::unique_ptr<CSurface> m_conversion;
};

void RegisterTextureClass();
