#pragma once
// L3dsFile: reads a 3D Studio mesh file into an engine world.
//
// Layout: a tree of chunks, each a u16 identifier and a u32 length that
// counts the whole chunk with its 6-byte header, little-endian. A chunk's
// data is followed by its sub-chunks up to its end.
//
//   0x4D4D main (repeated main chunks are read one after another)
//     0x3D3D editor data
//       0xAFFF material: 0xA000 name, 0xA010/0xA020/0xA030 ambient, diffuse,
//              specular (a colour sub-chunk: 0x0010/0x0013 three f32,
//              0x0011/0x0012 three bytes), 0xA050 transparency (a percentage
//              sub-chunk: 0x0030 u16, 0x0031 f32), 0xA085 wire, 0xA100
//              shading u16, 0xA200 first map: 0xA300 file name, 0xA354 V
//              scale, 0xA356 U scale, 0xA358 U offset, 0xA35A V offset (f32)
//       0x4000 named object: a NUL-terminated name, then
//         0x4100 triangle mesh: 0x4110 points (u16 n, n x three f32),
//                0x4140 mapping (u16 n, n x two f32), 0x4160 local matrix
//                (four rows of three f32: the axes, then the origin; the
//                points are already where the matrix puts the object),
//                0x4120 faces (u16 n, n x four u16: three corners, flags;
//                then 0x4130 groups: name, u16 n, n x u16 face index)
//         0x4600 light: three f32 position, then 0x0010/0x0011 colour,
//                0x4620 off, 0x465B outer range (f32)
//         0x4010 hides the object made last
//     0xB000 keyframer: 0xB008 segment (u32 start, end), 0xB009 current
//       frame (u32), 0xB002 object node:
//         0xB030 node id (u16), 0xB010 header (name, u16, u16, u16 parent
//         node id; 0xFFFF: none), 0xB011 instance name, 0xB013 pivot (three
//         f32), 0xB014 box (six f32), 0xB020/0xB021/0xB022/0xB026/0xB029
//         position, rotation, scale, morph and hide tracks: u16 flags,
//         eight bytes, u32 key count, then per key u32 frame, u16 spline
//         flags, one f32 per set flag bit (0x1 tension, 0x2 continuity,
//         0x4 bias, 0x8 ease to, 0x10 ease from) and the value: three f32
//         (position, scale), four f32 angle and axis (rotation), a name
//         (morph), nothing (hide).
//
// A file point (x, y, z) is the engine point (x, z, y). Names are read up to
// their terminator or 256 bytes, kept to 255 characters.
//
// Bad input: a chunk shorter than its header, or one reaching past its
// parent, is a read error; so is a count whose records do not fit in their
// chunk (checked before anything is allocated). A read error ends that chunk
// and every enclosing one; what was made stays in the world and Load
// answers 0.
#include <cstdint>
#include <string>
#include <vector>

class CStream;
class L3DWorld;
class L3DObject;
class LMaterial;
class LPolygon;
struct LKeyTrack;
struct LRukStatistics;

// 1 when the stream starts with the main chunk's identifier and the mesh
// version byte at offset 28 is at least 3; the stream is left anywhere.
int32_t IsTdsFile(CStream* stream);

class L3dsFile {
public:
    static constexpr int32_t kNameSize = 256;
    static constexpr uint16_t kNoParent = 0xFFFF;

    L3dsFile() = default;
    L3dsFile(const L3dsFile&) = delete;
    L3dsFile& operator=(const L3dsFile&) = delete;

    // 0 when the file cannot be opened; the name defaults to the file's title.
    int32_t LoadFromFile(L3DWorld* world, const char* path, const char* name, LRukStatistics* statistics);
    // 1 on success (a stream that holds no main chunk loads nothing), 0 on a
    // read error. The caller keeps the stream.
    int32_t Load(L3DWorld* world, CStream* stream, const char* name, LRukStatistics* statistics);

    // The first object made by the last load (null: none), and every mesh
    // object it made, in file order.
    L3DObject* GetFirstObject() const { return m_first; }
    const std::vector<L3DObject*>& GetObjects() const { return m_made; }

private:
    struct Chunk {
        uint16_t id;
        int32_t start;
        int32_t end;
    };
    // What a keyframer node named, kept until every node is read.
    struct Node {
        int32_t id = -1;
        int32_t parent = kNoParent;
        L3DObject* object = nullptr;
        float pivot[3] = {0, 0, 0};
    };
    struct MeshPoint {
        float p[3];
        float u, v;
        float normal[4];  // sum of the face normals and their number
        bool mapped;
    };
    struct MaterialPair {
        std::string file;
        LMaterial* material;
        bool gouraud;
    };

    // Reads.
    bool Ok() const { return m_status == 0; }
    void Fail(uint32_t status);
    bool ReadU16(uint16_t* value);
    bool ReadU32(uint32_t* value);
    bool ReadFloat(float* value);
    bool ReadFloats(float* values, int32_t count);
    // A name up to its terminator, 256 bytes or the chunk's end.
    void ReadName(char* out, int32_t end);
    // True when `count` records of `size` bytes fit before `end`; a read
    // error otherwise.
    bool Fits(int32_t count, int32_t size, int32_t end);
    // Calls `handle` for each sub-chunk from the current position up to
    // `end`; after each the stream is at the sub-chunk's end.
    template <typename Handle>
    void Walk(int32_t end, Handle handle);

    // tds_file.cpp: editor data.
    void ReadMain(const Chunk& main);
    void ReadEditor(const Chunk& editor);
    void ReadNamedObject(const Chunk& chunk);
    void ReadMesh(const Chunk& chunk, const char* name);
    void ReadPoints(const Chunk& chunk);
    void ReadMapping(const Chunk& chunk);
    // The faces with their groups' materials.
    void ReadFaces(const Chunk& chunk, L3DObject* object, std::vector<LPolygon*>& made);
    // Adds the points read to the object's point list (once per mesh).
    void PlacePoints(L3DObject* object);
    void FinishMesh(L3DObject* object, const std::vector<LPolygon*>& made);
    void ReadLight(const Chunk& chunk);
    uint32_t ReadColour(int32_t end, bool* found);
    void ReadMaterial(const Chunk& chunk);

    // tds_keyframer.cpp.
    void ReadKeyframer(const Chunk& chunk);
    void ReadNode(const Chunk& chunk);
    void ReadTrack(const Chunk& chunk, L3DObject* object, int32_t which);
    L3DObject* FindMade(const char* name) const;
    L3DObject* MakeDummy();
    void LinkNodes();

    L3DWorld* m_world = nullptr;
    CStream* m_stream = nullptr;
    uint32_t m_status = 0;
    LRukStatistics* m_stats = nullptr;
    std::string m_name;
    L3DObject* m_recent = nullptr;
    L3DObject* m_first = nullptr;
    // Objects made from the editor data, in file order.
    std::vector<L3DObject*> m_made;
    std::vector<MeshPoint> m_points;
    bool m_placed = false;
    std::vector<MaterialPair> m_materials;
    // Keyframer state: its segment and nodes.
    int32_t m_segment[2] = {0, 0};
    std::vector<Node> m_nodes;
    // A track with more than one key makes the file animated.
    bool m_animatedFile = false;
    int32_t m_loads = 0;
};
