/*
 * Test doubles for the engine, all kept in memory. TestDriver hands out plain textures and sprites
 * and counts what it frees, and GeometryDriver adds real points and polygons on top. TestTarget
 * returns its driver and records each sprite it is asked to draw, and TestWorld builds a driver, a
 * target and a world bound together. FakeTree answers the locator's directory calls from maps
 * keyed by backslash paths, with links that redirect one path to another. FakeImageSource serves
 * images from one static map, and its getters work only after a successful Open.
 */
#pragma once
// A world over a test driver that makes plain textures and sprites and a
// render target that records drawn sprites; an in-memory directory tree for
// the locator; an in-memory image source.
#include "engine3d/file_search.h"
#include "engine3d/image_source.h"
#include "engine3d/point.h"
#include "engine3d/polygon.h"
#include "engine3d/render_link.h"
#include "engine3d/sprite.h"
#include "engine3d/texture.h"
#include "engine3d/world.h"

#include <map>
#include <set>
#include <string>
#include <vector>

class TestDriver : public LDriverLink {
public:
    L3DPoint* CreatePoint(float, float, float, float, float) override { return nullptr; }
    LPolygon* CreatePolygon(LPolygonOwner*, int32_t, void*) override { return nullptr; }
    void DeletePoint(L3DPoint*) override {}
    void DeletePolygon(LPolygon*) override {}
    LTexture* CreateTexture(L3DWorld* world, const char* name, LCLBKObject* cb) override {
        return new LTexture(world, name, cb);
    }
    // Setting failSprites makes every sprite request return null.
    LSprite* CreateSprite(L3DWorld* world) override { return failSprites ? nullptr : new LSprite(world); }
    // The counters let a test check how many textures and sprites went back through the driver.
    void DeleteTexture(LTexture* t) override {
        ++texturesDeleted;
        delete t;
    }
    void DeleteSprite(LSprite* s) override {
        ++spritesDeleted;
        delete s;
    }
    bool failSprites = false;
    int texturesDeleted = 0, spritesDeleted = 0;
};

// A driver that makes and frees real vertices and polygons.
class GeometryDriver : public TestDriver {
public:
    L3DPoint* CreatePoint(float x, float y, float z, float u, float v) override {
        return new L3DPoint(x, y, z, u, v);
    }
    LPolygon* CreatePolygon(LPolygonOwner* owner, int32_t reserved, void* cb) override {
        return new LPolygon(owner, reserved, cb);
    }
    void DeletePoint(L3DPoint* p) override { delete p; }
    void DeletePolygon(LPolygon* p) override {
        ++polygonsDeleted;
        delete p;
    }
    int polygonsDeleted = 0;
};

class TestTarget : public LRenderTargetLink {
public:
    explicit TestTarget(LDriverLink* d) : driver(d) {}
    LDriverLink* GetDriverLink() const override { return driver; }
    void DrawSprite(L3DCamera*, LSprite* s) override { drawn.push_back(s); }
    LDriverLink* driver;
    std::vector<LSprite*> drawn;
};

// Members are built in declaration order, so the driver exists before the target takes its
// address, and the target before the world does.
struct TestWorld {
    TestDriver driver;
    TestTarget target{&driver};
    L3DWorld world{&target};
};

// Directories are absolute paths with '\\'; a link maps a path to another.
class FakeTree : public LFileSearch {
public:
    // For example, "C:\\a\\b.bmp" registers "C:\\a" (and "C:") as directories and lists "b.bmp"
    // under "C:\\a".
    void AddFile(const std::string& path) {
        const size_t cut = path.rfind('\\');
        AddDir(path.substr(0, cut));
        files[path.substr(0, cut)].push_back(path.substr(cut + 1));
    }
    // Each ancestor is added before the child is listed under it, and a path already known returns
    // early, so no subdirectory is listed twice. For example, "C:\\a\\b" adds itself, then
    // "C:\\a", and stops at "C:".
    void AddDir(const std::string& path) {
        if (dirs.count(path)) return;
        dirs.insert(path);
        const size_t cut = path.rfind('\\');
        if (cut != std::string::npos && cut > 0) {
            AddDir(path.substr(0, cut));
            subdirs[path.substr(0, cut)].push_back(path.substr(cut + 1));
        }
    }
    // Only one link is followed, so a link whose target is itself a link is not chained.
    std::string Resolve(std::string p) const {
        auto l = links.find(p);
        return l == links.end() ? p : l->second;
    }
    // The buffer must hold the path plus its terminator, so "C:" needs a size of at least 3.
    int32_t GetCurrentDir(char* out, size_t size) override {
        if (cwd.size() + 1 > size) return 0;
        std::copy(cwd.begin(), cwd.end(), out);
        out[cwd.size()] = '\0';
        return 1;
    }
    // The call is counted even when it fails, and a failure leaves cwd unchanged.
    int32_t SetCurrentDir(const char* path) override {
        ++enters;
        std::string p = Resolve(path);
        if (!dirs.count(p)) return 0;
        cwd = p;
        return 1;
    }
    // Absolute paths start with "C:"; others are taken below `base`.
    int32_t ResolveDirectory(const char* base, const char* path, char* out, size_t size) override {
        ++resolves;
        std::string p = path;
        if (p.empty()) return 0;
        // A relative "tex" under base "C:\\w" becomes "C:\\w\\tex", and links are looked up only
        // after this join.
        if (p.compare(0, 2, "C:") != 0) p = std::string(base) + "\\" + p;
        p = Resolve(p);
        if (!dirs.count(p) || p.size() + 1 > size) return 0;
        std::copy(p.begin(), p.end(), out);
        out[p.size()] = '\0';
        return 1;
    }
    int32_t FindInDirectory(const char* directory, const char* name) override {
        for (const std::string& f : files[directory])
            if (f == name) return 1;
        return 0;
    }
    void ListSubdirectories(const char* directory, std::vector<std::string>& out) override {
        // The listing replaces whatever was in out and always starts with "." and "..".
        out = {".", ".."};
        for (const std::string& d : subdirs[directory]) out.push_back(d);
    }
    // Records the pair as "from>to" and reports success without touching any file; the third
    // argument is ignored.
    int32_t CopyFile(const char* from, const char* to, int32_t) override {
        copies.push_back(std::string(from) + ">" + to);
        return 1;
    }
    std::string cwd = "C:";
    std::set<std::string> dirs{"C:"};
    std::map<std::string, std::vector<std::string>> files, subdirs;
    std::map<std::string, std::string> links;
    std::vector<std::string> copies;
    int enters = 0;    // SetCurrentDir calls
    int resolves = 0;  // ResolveDirectory calls
};

// Images by path: width, height and 0x00BBGGRR texels (row-major); 24-bit
// and 32-bit reads only, plus 8-bit as the low byte.
struct FakeImage {
    int32_t w, h;
    std::vector<uint32_t> texels;
    std::vector<uint8_t> alpha;
};
class FakeImageSource : public LImageSource {
public:
    // A function-local static, so every instance shares it and tests fill it before calling Open.
    static std::map<std::string, FakeImage>& Images() {
        static std::map<std::string, FakeImage> images;
        return images;
    }
    static LImageSource* Make() { return new FakeImageSource; }
    int32_t Open(const char* path) override {
        auto it = Images().find(path);
        m_image = it == Images().end() ? nullptr : &it->second;
        return m_image ? 1 : 0;
    }
    int32_t GetWidth() const override { return m_image->w; }
    int32_t GetHeight() const override { return m_image->h; }
    // Reports 24 bits whatever the stored image holds.
    int32_t GetBitsPerPixel() const override { return 24; }
    const PaletteEntry* GetPalette() const override { return nullptr; }
    int32_t HasMask() const override { return m_image->alpha.empty() ? 0 : 1; }
    // One byte per pixel writes the low byte. Three or more write blue, green, red, so 0x00112233
    // becomes 0x11, 0x22, 0x33, and a fourth byte is left as it was. Any other byte count writes
    // nothing to the pixel.
    int32_t Read(int32_t depth, uint8_t* pixels, int32_t pitch, const PaletteEntry*, uint8_t* mask) override {
        const int32_t bytes = BytesPerPixel(depth);
        for (int32_t y = 0; y < m_image->h; ++y)
            for (int32_t x = 0; x < m_image->w; ++x) {
                const uint32_t c = m_image->texels[size_t(y * m_image->w + x)];
                uint8_t* p = pixels + y * pitch + x * bytes;
                if (bytes == 1) p[0] = uint8_t(c);
                if (bytes >= 3) p[0] = uint8_t(c >> 16), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c);
                // Mask rows are packed at the image width; pitch is not applied to them.
                if (mask && !m_image->alpha.empty()) mask[y * m_image->w + x] = m_image->alpha[size_t(y * m_image->w + x)];
            }
        return 1;
    }
    void Close() override { m_image = nullptr; }

private:
    const FakeImage* m_image = nullptr;
};
