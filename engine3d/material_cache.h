#pragma once
// Per-object material caches for the indexed drawing of the hardware back
// ends. An LCacheMaterial lists one material's triangles in one mesh frame,
// numbers their distinct vertices compactly (the number lives in the
// vertex's index field; kUnnumbered means none) and keeps an index array of
// three numbers per triangle that the render target draws in one call.
// LMaterialCacheList is a frame's list of caches, one per material.
//
// Numbers are 16-bit: a triangle that would need number 65535 is refused by
// AddTriangle, and its owner draws it polygon by polygon instead.
//
// Beside them: the little-endian record writers of the binary scene writer.
#include "engine3d/data_link.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class COutStream;
class LCameraView;
class LMaterial;
class LPolygon;
class LPolygonOwner;
class L3DPoint;

// A back end's vertex array for one cache; the cache destroys it.
class LCacheVertexArray {
public:
    virtual ~LCacheVertexArray() = default;
};

// The material that the cluster code is projecting at the moment: its caches
// are neither rebuilt nor drawn. Null unless the cluster code has set it
// around its projection (it clears it afterwards).
LMaterial* GetClusterProjectedMaterial();
void SetClusterProjectedMaterial(LMaterial* material);

class LCacheMaterial : public LDataLink {
public:
    enum : int32_t { kUnnumbered = 65535 };

    explicit LCacheMaterial(LMaterial* material);
    virtual ~LCacheMaterial();

    // 1 when the triangle was listed; 0 for a polygon that is not a triangle,
    // or one whose vertices would need the number kUnnumbered.
    virtual int32_t AddTriangle(LPolygon* polygon);
    // AddTriangle on each polygon in turn, with the list's nodes appended
    // in one run (a mesh being built). The number listed.
    int32_t AddTriangles(LPolygon* const* polygons, int32_t count);
    // Unlists the polygon (nothing when it is not listed). A vertex that no
    // remaining triangle uses goes back to kUnnumbered.
    virtual void RemovePolygon(LPolygon* polygon);
    // Renumbers the vertices and makes the index array for the triangle
    // count, when dirty with at least one triangle and not for the world's
    // default shadow material. -1 when the index array could not be had: the
    // cache stays dirty, without an index array; else 0.
    virtual int32_t Rebuild(LCameraView* camera, LPolygonOwner* object);
    // The render target draws the cache when its index count is non-zero.
    virtual void Draw(LCameraView* camera, LPolygonOwner* object);

    // Fills the index array for this frame (see the .cpp).
    void BuildIndices(LCameraView* camera, LPolygonOwner* object, int32_t clip);

    const uint16_t* GetIndices() const { return m_indices; }
    int32_t GetIndexCount() const { return m_indexCount; }
    int32_t GetVertexCount() const { return m_vertexCount; }
    LMaterial* GetMaterial() const { return m_material; }
    int32_t IsDirty() const { return m_dirty; }
    // The next Rebuild renumbers (shading changes).
    void MarkDirty() { m_dirty = 1; }
    // As a new cache: no numbers counted, no index array or vertex array,
    // dirty; the triangles stay listed, each to be numbered again in list
    // order by Renumber.
    void Reset();
    // AddTriangle's numbering of a triangle the cache lists already.
    void Renumber(LPolygon* triangle);
    LCacheVertexArray* GetVertexArray() const { return m_vertexArray; }
    void SetVertexArray(LCacheVertexArray* array);

private:
    void Number(L3DPoint* point);
    // Whether the triangle's vertices, numbered, keep below kUnnumbered.
    bool HasRoomFor(const LPolygon* triangle) const;
    bool UsedByListedTriangle(const L3DPoint* point) const;

    uint16_t* m_indices = nullptr;
    int32_t m_indexCount = 0;
    int32_t m_vertexCount = 0;
    LCacheVertexArray* m_vertexArray = nullptr;
    LMaterial* m_material;
    int32_t m_dirty = 1;
};

class LMaterialCacheList : public LDataLink {
public:
    LMaterialCacheList() = default;
    ~LMaterialCacheList();

    // The material's cache takes the triangle (a new cache is made when the
    // material has none). The cache's answer; 0 when nothing could be made.
    int32_t AddPolygon(LMaterial* material, LPolygon* polygon);
    // AddPolygon(material, p) for each polygon in turn: the material's
    // cache is found (or made) once. The number listed.
    int32_t AddPolygons(LMaterial* material, LPolygon* const* polygons, int32_t count);
    // A cache left without triangles is destroyed.
    void RemovePolygon(LMaterial* material, LPolygon* polygon);
    // Destroys the cache at a position, or every cache for -1; a position
    // without a cache changes nothing.
    void DeleteAt(int32_t position);
    void RemoveMaterial(LMaterial* material);
    void MarkDirty();  // every cache
    LCacheMaterial* FindByMaterial(const LMaterial* material) const;
    // Whether the caches hold what destroying them all and adding each
    // polygon of `polygons` anew (in that order) would give them: each cache
    // lists exactly its material's triangles of `polygons` in their order,
    // the caches lie in the order their materials first appear, and none is
    // long enough for AddTriangle to refuse a triangle. Relist then rebuilds
    // them in place, keeping the caches and their nodes.
    bool HoldsInOrder(const std::vector<LPolygon*>& polygons) const;
    // Relisting: ResetAll, then Relist for each polygon in that order
    // instead of AddPolygon.
    void ResetAll();
    void Relist(LMaterial* material, LPolygon* polygon);
    void SetClip() { m_clip = 1; }
    void ClearClip() { m_clip = 0; }
    int32_t GetClip() const { return m_clip; }
    // Per frame: rebuild, build the indices and draw every cache.
    void Update(LCameraView* camera, LPolygonOwner* object);

private:
    void Destroy(LDataNode* node);

    int32_t m_clip = 0;
};

// The cache's vertices by their numbers into out[0..count); a number no
// listed triangle carries leaves its entry as it was.
void CachePointsByNumber(const LCacheMaterial& cache, L3DPoint** out, size_t count);

// Record writers of the binary scene format, little-endian through the
// stream's Write.
void WriteTriangleRecord(COutStream& out, const uint16_t indices[3], uint16_t materialPosition);
void WriteQuadRecord(COutStream& out, const uint16_t indices[4], uint16_t materialPosition);
void WritePairRecord(COutStream& out, uint32_t first, uint16_t second);
void WriteSixWords(COutStream& out, const uint32_t values[6]);
void WriteFourWords(COutStream& out, const uint32_t values[4]);
// u16 length and the characters, the byte, then six u16.
void WriteNamedRecord(COutStream& out, const char* name, uint8_t byte, const uint16_t values[6]);
// 48 raw bytes: a 3x4 float matrix.
void WriteMatrixRecord(COutStream& out, const float matrix[12]);
