#pragma once
// A recording stand-in for the Direct3D calls (LRenderAPI_Direct3D::system)
// and a "DX3D" driver over it with one device, one driver record and a few
// modes. Any call can be made to fail by its name; the device's render and
// stage-0 states are kept as they were last set.
#include "render/direct3d/direct3d_renderer.h"
#include "render/direct3d/vertex_rules.h"
#include "render/driver.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct FakeDirect3D {
    static FakeDirect3D* current;
    int dd = 0, d3d = 0;
    std::set<std::string> failing;
    std::set<void*> live;
    std::set<void*> primaries;
    std::map<uint32_t, uint32_t> renderStates, stageStates;
    std::vector<std::pair<uint32_t, uint32_t>> renderLog;
    std::map<uint32_t, uint32_t> stage1States;
    // Each primitive with a copy of its vertices (and indices).
    struct Draw {
        uint32_t type;
        std::vector<LD3DVertex> vertices;
        std::vector<uint16_t> indices;
        uint32_t flags;
        std::map<uint32_t, uint32_t> states, stage0, stage1;  // in force at the draw
        void* texture0;
    };
    std::vector<float> clearDepths;
    std::vector<Draw> drawn;
    // The order of scene, texture, state and draw calls: "begin", "end",
    // "draw", "texture <stage> <set|null>", "rs <state> <value>", "blit",
    // "clear <width> <height>".
    std::vector<std::string> events;
    std::map<uint32_t, void*> bound;  // the texture each stage holds
    int textureSets = 0;
    int stateSets = 0;  // render and texture-stage states set
    std::vector<const void*> deviceIds;  // each CreateDevice's id (null: RGB)
    std::vector<LD3DSurfaceRequest> surfaces;
    std::vector<LD3DPixelFormat> textureFormats, depthFormats;
    int32_t depthFormatsVisited = 0;
    std::vector<std::string> texts;
    std::vector<uint32_t> clears;
    int blits = 0, flips = 0, draws = 0, scenes = 0, restores = 0;
    // Each blit: destination, source and the two rectangles.
    struct Blit {
        void *destination, *source;
        std::vector<int32_t> destinationRect, sourceRect;
    };
    std::vector<Blit> blitLog;
    int32_t displayBits = 16;
    std::vector<uint8_t> lockMemory = std::vector<uint8_t>(64 * 64 * 4);
    int32_t lockPitch = 256;
    int locks = 0;
    int32_t beginSceneResult = 0, blitResult = 0;
    int32_t validateResult = 0;
    LD3DDeviceCaps hardware, software;
    void* device = nullptr;
    LDirect3DSystem saved = LRenderAPI_Direct3D::system;

    FakeDirect3D();
    ~FakeDirect3D() {
        LRenderAPI_Direct3D::system = saved;
        current = nullptr;
    }
    bool Fails(const char* name) const { return failing.count(name) != 0; }
    void* Make() {
        owned.emplace_back(new char);
        live.insert(owned.back().get());
        return owned.back().get();
    }
    int32_t Out(const char* name, void** object) {
        if (Fails(name)) return kD3DFail;
        *object = Make();
        return 0;
    }
    std::vector<std::unique_ptr<char>> owned;
};

// A "DX3D" driver whose interfaces are the stand-in's (the system's own,
// where there are any, are put back for the driver to release).
struct FakeDirect3DDriver : LAPI_Direct3D {
    LDriverRecord* record = nullptr;
    void* systemInterfaces[2] = {directDraw4, direct3D3};
    explicit FakeDirect3DDriver(FakeDirect3D& fake) {
        directDraw4 = &fake.dd;
        direct3D3 = &fake.d3d;
        LDeviceRecord* device = AddDevice("Display", nullptr);
        record = AddDriver(device, "Direct3D HAL", 1, std::calloc(1, 16));
        for (int32_t d : {16, 24, 32}) AddMode(record, {640, 480}, d, nullptr);
        enumerated = 1;
    }
    ~FakeDirect3DDriver() override {
        DeleteAllRenderTargets();
        directDraw4 = systemInterfaces[0];
        direct3D3 = systemInterfaces[1];
        sharedObject = nullptr;
    }
};
