// A "QuickTimeVR.qtx" of our own for the QTime tests under Wine: it exports
// every name the binding resolves (all 93, or all but "QTVRInteractionNudge"
// with TW_QTVR_MISSING_ONE). The calls the QTime class makes log to
// TW_TEST_QT_LOG; going to a node calls the installed leaving and entering
// procedures, asking for a hot spot calls the mouse-over procedure (entering),
// as a panorama would while the user moves over it.
#include "media/win32/quicktime_vr_entries.h"
#include "standin_log.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

using LeavingNodeProc = short(__cdecl*)(void* vr, unsigned long from, unsigned long to, unsigned char* cancel,
                                        LONG_PTR refCon);
using EnteringNodeProc = short(__cdecl*)(void* vr, unsigned long node, LONG_PTR refCon);
using HotSpotProc = short(__cdecl*)(void* vr, unsigned long hotSpot, unsigned long flags, LONG_PTR refCon);

struct Instance {
    unsigned long node = 1;
    unsigned char overTracking = 1, downTracking = 0;
    LeavingNodeProc leaving = nullptr;
    EnteringNodeProc entering = nullptr;
    HotSpotProc hotSpot = nullptr;
    LONG_PTR leavingRef = 0, enteringRef = 0, hotSpotRef = 0;
};

Instance* Of(void* vr) { return static_cast<Instance*>(vr); }

}  // namespace

#define EXPORT extern "C" __declspec(dllexport)

EXPORT short __cdecl QTVRGetQTVRTrack(void*, long) { return 1; }
EXPORT short __cdecl QTVRGetQTVRInstance(void** vr, void*, void*) {
    static Instance instance;
    instance = Instance();
    *vr = &instance;
    Log("vr instance");
    return 0;
}
EXPORT short __cdecl QTVRSetLeavingNodeProc(void* vr, LeavingNodeProc proc, LONG_PTR ref, long) {
    Of(vr)->leaving = proc;
    Of(vr)->leavingRef = ref;
    return 0;
}
EXPORT short __cdecl QTVRSetEnteringNodeProc(void* vr, EnteringNodeProc proc, LONG_PTR ref, long) {
    Of(vr)->entering = proc;
    Of(vr)->enteringRef = ref;
    return 0;
}
EXPORT short __cdecl QTVRSetMouseOverHotSpotProc(void* vr, HotSpotProc proc, LONG_PTR ref, long) {
    Of(vr)->hotSpot = proc;
    Of(vr)->hotSpotRef = ref;
    return 0;
}
EXPORT short __cdecl QTVRGoToNodeID(void* vr, unsigned long node) {
    Instance* in = Of(vr);
    Log("go to node " + std::to_string(node));
    unsigned char cancel = 0;
    if (in->leaving != nullptr) in->leaving(vr, in->node, node, &cancel, in->leavingRef);
    in->node = node;
    if (in->entering != nullptr) in->entering(vr, node, in->enteringRef);
    return 0;
}
EXPORT unsigned long __cdecl QTVRGetCurrentNodeID(void* vr) { return Of(vr)->node; }
EXPORT short __cdecl QTVRPtToHotSpotID(void* vr, long point, unsigned long* id) {
    const int x = short(point & 0xFFFF), y = short((point >> 16) & 0xFFFF);
    *id = unsigned(x + 1000 * y);
    if (Of(vr)->hotSpot != nullptr) Of(vr)->hotSpot(vr, *id, 0, Of(vr)->hotSpotRef);
    return 0;
}
EXPORT short __cdecl QTVREnableHotSpot(void*, unsigned long kind, unsigned long id, unsigned char enable) {
    Log("hot spot " + std::to_string(kind) + " " + std::to_string(id) + " " + std::to_string(enable));
    return 0;
}
// Three hot spots in view, 11, 12 and 13, put into the handle with the
// layer's own memory calls, as QuickTime VR does.
EXPORT unsigned long __cdecl QTVRGetVisibleHotSpots(void*, char** ids) {
    using SetSize = void(__cdecl*)(char**, long);
    auto setSize = reinterpret_cast<SetSize>(GetProcAddress(GetModuleHandleA(TW_QUICKTIME_LIBRARY), "SetHandleSize"));
    if (setSize == nullptr) return 0;
    setSize(ids, 12);
    const unsigned long values[3] = {11, 12, 13};
    for (int i = 0; i < 3; ++i) reinterpret_cast<uint32_t*>(*ids)[i] = uint32_t(values[i]);
    return 3;
}
EXPORT short __cdecl QTVRSetMouseOverTracking(void* vr, unsigned char on) {
    Of(vr)->overTracking = on;
    return 0;
}
EXPORT unsigned char __cdecl QTVRGetMouseOverTracking(void* vr) { return Of(vr)->overTracking; }
EXPORT short __cdecl QTVRSetMouseDownTracking(void* vr, unsigned char on) {
    Of(vr)->downTracking = on;
    return 0;
}
EXPORT unsigned char __cdecl QTVRGetMouseDownTracking(void* vr) { return Of(vr)->downTracking; }

// Every other name: present, and never called by the class. The names
// defined above are picked out of the list by the usual probe idiom.
#define TW_SECOND(a, b, ...) b
#define TW_PROBE(...) TW_SECOND(__VA_ARGS__, 0, )
#define TW_CAT(a, b) TW_CAT_(a, b)
#define TW_CAT_(a, b) a##b
#define TW_DEFINED_QTVRGetQTVRTrack ~, 1,
#define TW_DEFINED_QTVRGetQTVRInstance ~, 1,
#define TW_DEFINED_QTVRSetLeavingNodeProc ~, 1,
#define TW_DEFINED_QTVRSetEnteringNodeProc ~, 1,
#define TW_DEFINED_QTVRSetMouseOverHotSpotProc ~, 1,
#define TW_DEFINED_QTVRGoToNodeID ~, 1,
#define TW_DEFINED_QTVRGetCurrentNodeID ~, 1,
#define TW_DEFINED_QTVRPtToHotSpotID ~, 1,
#define TW_DEFINED_QTVREnableHotSpot ~, 1,
#define TW_DEFINED_QTVRGetVisibleHotSpots ~, 1,
#define TW_DEFINED_QTVRSetMouseOverTracking ~, 1,
#define TW_DEFINED_QTVRGetMouseOverTracking ~, 1,
#define TW_DEFINED_QTVRSetMouseDownTracking ~, 1,
#define TW_DEFINED_QTVRGetMouseDownTracking ~, 1,
#ifdef TW_QTVR_MISSING_ONE
#define TW_DEFINED_QTVRInteractionNudge ~, 1,
#endif
#define TW_EXPORT_1(name)
#define TW_EXPORT_0(name) EXPORT long __cdecl name() { return 0; }
#define TW_EXPORT_OTHER(name) TW_CAT(TW_EXPORT_, TW_PROBE(TW_DEFINED_##name))(name)
TW_QTVR_ENTRIES(TW_EXPORT_OTHER)
