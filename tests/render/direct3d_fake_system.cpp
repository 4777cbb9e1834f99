/*
 * Fills LRenderAPI_Direct3D::system with lambdas that send each call to the one FakeDirect3D in
 * current, so the renderer can be driven with no real device. Each lambda records its arguments or
 * counts the call in the fake's fields. Calls whose name a test put in failing return kD3DFail.
 * Handed-out objects come from Make, which owns them and lists them in live until the release
 * entry erases them. Constructing a FakeDirect3D installs the table and makes itself current, so
 * one fake is in use at a time and every call must come while it lives; its destructor puts the
 * saved table back.
 */
#include "direct3d_fake_system.h"

// Set by the constructor and cleared by the destructor; F dereferences it unchecked, so the system
// table may only be called while a fake exists.
FakeDirect3D* FakeDirect3D::current = nullptr;

namespace {

FakeDirect3D& F() { return *FakeDirect3D::current; }

// kD3DFail when a test named this call in failing, otherwise 0.
int32_t ResultOf(const char* name) { return F().Fails(name) ? kD3DFail : 0; }

// Offers formats in order, counting each one in *visited when a counter is given, and stops at the
// first the visitor returns false for. With the default depth list and a visitor that stops at 16
// bits, the count ends at 2. It always returns 0, so an empty list is no failure here.
int32_t VisitAll(const std::vector<LD3DPixelFormat>& formats, LD3DFormatVisitor visit, void* context,
                 int32_t* visited = nullptr) {
    for (const LD3DPixelFormat& f : formats) {
        if (visited) ++*visited;
        if (!visit(f, context)) break;
    }
    return 0;
}

}  // namespace

FakeDirect3D::FakeDirect3D() {
    current = this;
    // Hardware and software caps differ only in flags, 1 against 0; tests clear hardware.flags to
    // make the device look like software.
    hardware.flags = 1;
    hardware.maxTextureWidth = hardware.maxTextureHeight = 2048;
    hardware.minTextureWidth = hardware.minTextureHeight = 1;
    software = hardware;
    software.flags = 0;
    // Offered as 24, 16, then 32 bits, so a search for 16 bits must pass the first entry.
    depthFormats = {{32, kPixelZBuffer, 0, 24, 0, 0xFFFFFF, 0, 0}, {32, kPixelZBuffer, 0, 16, 0, 0xFFFF, 0, 0},
                    {32, kPixelZBuffer, 0, 32, 0, 0xFFFFFFFF, 0, 0}};
    // Two opaque formats (16 and 32 bits) and three with alpha pixels; tests erase entries by
    // position, so the order matters.
    textureFormats = {{32, kPixelRGB, 0, 16, 0xF800, 0x7E0, 0x1F, 0},
                      {32, kPixelRGB | kPixelAlphaPixels, 0, 16, 0x7C00, 0x3E0, 0x1F, 0x8000},
                      {32, kPixelRGB | kPixelAlphaPixels, 0, 16, 0xF00, 0xF0, 0xF, 0xF000},
                      {32, kPixelRGB, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0},
                      {32, kPixelRGB | kPixelAlphaPixels, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000}};
    // Every entry is a captureless lambda, so it reaches the fake only through current.
    LRenderAPI_Direct3D::system = {
        [](void*, void*, uint32_t) { return ResultOf("setCooperativeLevel"); },
        [](void*, int32_t, int32_t, int32_t) { return ResultOf("setDisplayMode"); },
        [](void*) { return ++F().restores, 0; },
        [](void*) { return F().displayBits; },
        [](void*, const LD3DSurfaceRequest& r, void** s) {
            // Each request is recorded before any failure check, so surfaces.back() is the
            // depth-buffer request even when it failed.
            F().surfaces.push_back(r);
            // Only requests with caps bit 0x20000 can fail under the name createZBuffer; every
            // request can still fail as createSurface.
            if ((r.caps & 0x20000) && F().Fails("createZBuffer")) return kD3DFail;
            const int32_t result = F().Out("createSurface", s);
            // Only successful surfaces with caps bit 0x200 are remembered in primaries.
            if (result == 0 && (r.caps & 0x200)) F().primaries.insert(*s);
            return result;
        },
        [](void*, void*, void** c) { return F().Out("createClipper", c); },
        [](void* object) { F().live.erase(object); },
        [](void*, uint32_t, void** a) { return F().Out("attachedSurface", a); },
        [](void*, void*) { return ResultOf("addAttachedSurface"); },
        [](void*, void*) { return 0; },
        [](void*, LD3DSurfaceInfo* info) {
            ++F().locks;
            if (F().Fails("lock")) return kD3DFail;
            // Every lock returns the same 64*64*4 byte buffer with a pitch of 256, that is 64
            // four-byte pixels per row.
            info->pixels = F().lockMemory.data();
            info->pitch = F().lockPitch;
            return 0;
        },
        [](void*) { return 0; },
        [](void*) { return 0; },
        [](void*, void** t) { return F().Out("textureInterface", t); },
        [](void* destination, const int32_t* d, void* source, const int32_t* s) {
            // Copies four values from each rectangle, so checks made later do not depend on the
            // caller's arrays.
            F().blitLog.push_back({destination, source, std::vector<int32_t>(d, d + 4), std::vector<int32_t>(s, s + 4)});
            F().events.push_back("blit");
            // The blit is counted even when blitResult is a failure code.
            return ++F().blits, F().blitResult;
        },
        [](void*) { return ++F().flips, 0; },
        [](void*, const char* text, int32_t length) { F().texts.emplace_back(text, size_t(length)); },
        [](void*, const void*, LD3DDeviceCaps* h, LD3DDeviceCaps* s) {
            if (F().Fails("findDevice")) return kD3DFail;
            *h = F().hardware, *s = F().software;
            return 0;
        },
        [](void*, const void*, LD3DFormatVisitor visit, void* context) {
            // Only depth enumeration counts visits; texture enumeration passes no counter.
            return VisitAll(F().depthFormats, visit, context, &F().depthFormatsVisited);
        },
        [](void*, const void* id, void*, void** device) {
            // Each id is recorded, null ones from the RGB path included, before the failure check,
            // whose name depends on whether id is null.
            F().deviceIds.push_back(id);
            if (F().Fails(id ? "createDevice" : "createRGBDevice")) return kD3DFail;
            *device = F().device = F().Make();
            return 0;
        },
        [](void*, void*, void** m) { return F().Out("createLightMaterial", m); },
        [](void*, void*, int32_t, int32_t, void** v) { return F().Out("createViewport", v); },
        [](void*, LD3DDeviceCaps* h, LD3DDeviceCaps* s) {
            *h = F().hardware, *s = F().software;
            return 0;
        },
        [](void*, LD3DFormatVisitor visit, void* context) { return VisitAll(F().textureFormats, visit, context); },
        [](void*, uint32_t state, uint32_t value) {
            ++F().stateSets;
            // renderStates keeps the last value per state, renderLog every set in order.
            F().renderStates[state] = value;
            F().renderLog.emplace_back(state, value);
            F().events.push_back("rs " + std::to_string(state) + " " + std::to_string(value));
            return 0;
        },
        [](void*, uint32_t stage, uint32_t state, uint32_t value) {
            // Any stage other than 0 is written into stage1States.
            ++F().stateSets;
            (stage == 0 ? F().stageStates : F().stage1States)[state] = value;
            return 0;
        },
        [](void*, uint32_t, uint32_t) { return 0; },
        [](void*, uint32_t stage, void* texture) {
            ++F().textureSets;
            F().events.push_back("texture " + std::to_string(stage) + (texture ? " set" : " null"));
            // The event is logged before the failure check, and bound keeps its old texture when
            // setTexture fails.
            if (F().Fails("setTexture")) return kD3DFail;
            F().bound[stage] = texture;
            return 0;
        },
        [](void*) { return F().validateResult; },
        [](void*) {
            F().events.push_back("begin");
            // A negative beginSceneResult is returned unchanged with no scene counted; any other
            // value counts a scene and returns 0.
            return F().beginSceneResult < 0 ? F().beginSceneResult : (++F().scenes, 0);
        },
        [](void*) { return F().events.push_back("end"), 0; },
        [](void*, uint32_t type, const void* vertices, int32_t count, uint32_t flags) {
            const auto* v = static_cast<const LD3DVertex*>(vertices);
            // Snapshots the render states, both stage maps and stage 0's texture, so each Draw
            // shows what was in force when it was drawn.
            F().drawn.push_back({type, std::vector<LD3DVertex>(v, v + count), {}, flags, F().renderStates,
                                 F().stageStates, F().stage1States, F().bound[0]});
            F().events.push_back("draw");
            return ++F().draws, 0;
        },
        [](void*, uint32_t type, const void* vertices, int32_t count, const uint16_t* indices, int32_t indexCount,
           uint32_t flags) {
            const auto* v = static_cast<const LD3DVertex*>(vertices);
            // Indexed draws copy their indices too; plain draws leave indices empty.
            F().drawn.push_back({type, std::vector<LD3DVertex>(v, v + count),
                                 std::vector<uint16_t>(indices, indices + indexCount), flags, F().renderStates,
                                 F().stageStates, F().stage1States, F().bound[0]});
            F().events.push_back("draw");
            return ++F().draws, 0;
        },
        [](void*, void** dd) { return F().Out("renderTargetDirectDraw", dd); },
        [](void*, int32_t width, int32_t height, uint32_t flags, uint32_t, float z) {
            F().events.push_back("clear " + std::to_string(width) + " " + std::to_string(height));
            F().clearDepths.push_back(z);
            // clears gets the flags and clearDepths the z value, one entry each per call, in the
            // same order.
            return F().clears.push_back(flags), 0;
        },
        [](void*, int32_t* x, int32_t* y) { *x = 10, *y = 20; },
        [](void*) { return 0x10CF0000; },
        [](void*, int32_t) {},
    };
}
