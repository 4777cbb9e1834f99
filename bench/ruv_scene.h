#pragma once
// The scene of the binary scene benchmarks: 100 objects x 1,000 triangles
// (100,000 polygons) over 100 textured materials, as a text scene, as an OBJ
// with its MTL of the same meshes, and the textures' bitmaps.
#include "engine3d/object.h"
#include "engine3d/world.h"
#include "runtime/io/io_status.h"
#include "runtime/io/os_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

namespace bench {

constexpr int kObjects = 100;
constexpr int kTriangles = 1000;  // per object
constexpr int kTextures = 100;

// A 16 x 16 24-bit BMP of one colour.
inline std::string Bitmap(int seed) {
    const int side = 16, row = side * 3;
    const uint32_t pixels = uint32_t(row * side), size = 54 + pixels;
    std::string b(size, '\0');
    auto put = [&b](size_t at, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    put(2, size, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, side, 4);
    put(22, side, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(34, pixels, 4);
    for (uint32_t i = 0; i < pixels; ++i) b[54 + i] = char((seed * 37 + i % 3 * 80) & 0xFF);
    return b;
}

// Each object a strip of triangles over two rows of points, all of one
// textured material; the text scene and the OBJ name the same points,
// texture pairs and triangles.
struct Scene {
    std::string ruk, obj, mtl;
};

inline Scene MakeScene() {
    Scene s;
    char line[256];
    s.ruk = "[SCRIPT_INFORMATION]\r\nSCR_Version = 1068708661\r\n\r\n[BASEMATERIAL]\r\n";
    std::snprintf(line, sizeof line, "BMA_NbMaterial = %d\r\n", kTextures);
    s.ruk += line;
    s.obj = "mtllib scene.mtl\n";
    for (int m = 0; m < kTextures; ++m) {
        std::snprintf(line, sizeof line,
                      "\r\n[MATERIAL]\r\nMAT_MatName = 'Mat%d'\r\nMAT_TextureFileName = 'tex%d.bmp'\r\n"
                      "MAT_TextureName = 'Tex%d'\r\nMAT_ColorMat = RGB(255,255,255)\r\n",
                      m, m, m);
        s.ruk += line;
        std::snprintf(line, sizeof line, "newmtl Mat%d\nKd 1 1 1\nmap_Kd tex%d.bmp\n", m, m);
        s.mtl += line;
    }
    std::snprintf(line, sizeof line, "\r\n[BASECLUSTER]\r\nBCL_NbStaticObj = 0\r\nBCL_NbDynamicObj = %d\r\n", kObjects);
    s.ruk += line;
    const int columns = kTriangles / 2 + 1;
    int base = 1;
    for (int o = 0; o < kObjects; ++o) {
        std::snprintf(line, sizeof line, "\r\n[OBJECT]\r\nOBJ_Objecttype = 'Default'\r\nOBJ_ObjName = 'Obj%d'\r\n", o);
        s.ruk += line;
        std::snprintf(line, sizeof line, "BPO_NbPoint = %d\r\n", 2 * columns);
        s.ruk += line;
        std::snprintf(line, sizeof line, "o Obj%d\nusemtl Mat%d\n", o, o % kTextures);
        s.obj += line;
        for (int c = 0; c < columns; ++c)
            for (int r = 0; r < 2; ++r) {
                const float x = float(c), y = float(r), z = float(o), u = x / float(columns), v = y;
                std::snprintf(line, sizeof line, "P3D_Definition = P3DDEF(%5.5f,%5.5f,%5.5f,%5.5f,%5.5f)\r\n", x, y,
                              z, u, v);
                s.ruk += line;
                std::snprintf(line, sizeof line, "v %5.5f %5.5f %5.5f\nvt %5.5f %5.5f\n", x, y, z, u, v);
                s.obj += line;
            }
        std::snprintf(line, sizeof line, "OBJ_NbPolygon = %d\r\n", kTriangles);
        s.ruk += line;
        for (int t = 0; t < kTriangles; ++t) {
            const int q = t / 2, a = 2 * q;
            const int p0 = a, p1 = t % 2 ? a + 3 : a + 1, p2 = t % 2 ? a + 2 : a + 3;
            std::snprintf(line, sizeof line, "POL_Definition = POLDEF(%d,%d,%d,Mat%d)\r\n", p0, p1, p2, o % kTextures);
            s.ruk += line;
            std::snprintf(line, sizeof line, "f %d/%d %d/%d %d/%d\n", base + p0, base + p0, base + p1, base + p1,
                          base + p2, base + p2);
            s.obj += line;
        }
        base += 2 * columns;
    }
    return s;
}

// Polygons of the world's objects, to check that a load took them all.
inline int32_t PolygonCount(L3DWorld& world) {
    int32_t polygons = 0;
    for (int32_t i = 0; i < world.GetObjectCount(); ++i) polygons += world.GetObject(i)->GetNPolygons(1);
    return polygons;
}

// The file's bytes through the runtime's file layer in one call: what a save
// is measured against.
inline bool PlainWrite(const std::string& path, const std::string& bytes) {
    FileHandle h = CreateFileHandle(path.c_str());
    if (h == kNoFileHandle) return false;
    const bool ok = WriteFileChecked(h, bytes.data(), int32_t(bytes.size())) == 0;
    CloseFileHandle(h);
    return ok;
}

}  // namespace bench
