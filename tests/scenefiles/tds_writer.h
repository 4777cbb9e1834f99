#pragma once
// 3D Studio files written for the tests (layout: scenefiles/tds_file.h).
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class TdsBytes {
public:
    // Opens a chunk; Close patches its length to cover what was written since.
    TdsBytes& Open(uint16_t id) {
        m_open.push_back(bytes.size());
        U16(id);
        U32(0);
        return *this;
    }
    TdsBytes& Close() {
        const size_t at = m_open.back();
        m_open.pop_back();
        const uint32_t length = uint32_t(bytes.size() - at);
        for (int i = 0; i < 4; ++i) bytes[at + 2 + i] = char(length >> (8 * i));
        return *this;
    }
    TdsBytes& U8(uint8_t v) {
        bytes += char(v);
        return *this;
    }
    TdsBytes& U16(uint16_t v) { return U8(uint8_t(v)).U8(uint8_t(v >> 8)); }
    TdsBytes& U32(uint32_t v) { return U16(uint16_t(v)).U16(uint16_t(v >> 16)); }
    TdsBytes& F32(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        return U32(bits);
    }
    TdsBytes& Name(const std::string& name) {
        bytes += name;
        return U8(0);
    }
    // A chunk of three floats or three bytes.
    TdsBytes& FloatColour(float r, float g, float b) { return Open(0x0010).F32(r).F32(g).F32(b).Close(); }
    TdsBytes& ByteColour(uint8_t r, uint8_t g, uint8_t b) { return Open(0x0011).U8(r).U8(g).U8(b).Close(); }

    std::string bytes;

private:
    std::vector<size_t> m_open;
};

struct TdsMesh {
    std::string name;
    std::vector<float> points;  // x, y, z per point, as the file stores them
    std::vector<float> mapping;  // u, v per point (empty: none)
    std::vector<uint16_t> faces;  // three corners per face
    struct Group {
        std::string material;
        std::vector<uint16_t> faces;
    };
    std::vector<Group> groups;
    float origin[3] = {0, 0, 0};
};

// A mesh chunk (0x4000 with its 0x4100) in the file's order: points,
// mapping, local matrix (identity axes), faces with their groups.
inline void WriteTdsMesh(TdsBytes& out, const TdsMesh& mesh) {
    out.Open(0x4000).Name(mesh.name).Open(0x4100);
    out.Open(0x4110).U16(uint16_t(mesh.points.size() / 3));
    for (float f : mesh.points) out.F32(f);
    out.Close();
    if (!mesh.mapping.empty()) {
        out.Open(0x4140).U16(uint16_t(mesh.mapping.size() / 2));
        for (float f : mesh.mapping) out.F32(f);
        out.Close();
    }
    out.Open(0x4160);
    for (float f : {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f}) out.F32(f);
    out.F32(mesh.origin[0]).F32(mesh.origin[1]).F32(mesh.origin[2]).Close();
    if (!mesh.faces.empty() || !mesh.groups.empty()) {
        out.Open(0x4120).U16(uint16_t(mesh.faces.size() / 3));
        for (size_t i = 0; i + 2 < mesh.faces.size(); i += 3)
            out.U16(mesh.faces[i]).U16(mesh.faces[i + 1]).U16(mesh.faces[i + 2]).U16(7);
        for (const TdsMesh::Group& g : mesh.groups) {
            out.Open(0x4130).Name(g.material).U16(uint16_t(g.faces.size()));
            for (uint16_t f : g.faces) out.U16(f);
            out.Close();
        }
        out.Close();
    }
    out.Close().Close();
}

// The file around `editor` (the editor data's content) and `keyframer` (the
// keyframer's content; empty: none): the main chunk, the version chunk and
// the mesh version whose byte lands at offset 28.
inline std::string TdsFile(const std::string& editor, const std::string& keyframer = std::string(),
                           uint8_t meshVersion = 3) {
    TdsBytes out;
    out.Open(0x4D4D).Open(0x0002).U32(3).Close();
    out.Open(0x3D3D).Open(0x3D3E).U32(meshVersion).Close();
    out.bytes += editor;
    out.Close();
    if (!keyframer.empty()) {
        out.Open(0xB000);
        out.bytes += keyframer;
        out.Close();
    }
    out.Close();
    return out.bytes;
}
