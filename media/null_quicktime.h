/*
 * Overrides each virtual member of COsQuickTime with a body that returns at once. Handles and
 * pointers come back null, times, counts and codes come back 0, and boxes, strings and lists come
 * back empty. CNoQuickTime adds no state, and nothing it is handed is stored or written, so its
 * calls may come in any order. A test layer derives from it, overrides only the members its role
 * needs, and inherits these answers for the rest.
 */
#pragma once
// A QuickTime layer that is not there: it never starts, and every other
// call does nothing and answers 0. The native build's layer, and the base of
// test layers that play only some roles.
#include "media/os_quicktime.h"

class CNoQuickTime : public COsQuickTime {
public:
    // Answers false, yet every member below stays callable and answers as shown.
    bool StartLayer() override { return false; }
    void StopLayer() override {}
    bool LoadVr() override { return false; }
    void UnloadVr() override {}
    void HandDirectDraw() override {}
    // Answers true, the only success any member here reports; each other bool member answers
    // false.
    bool RegisterMovieWindowClass() override { return true; }
    void* AssociatePort(void*) override { return nullptr; }
    void DissociatePort(void*) override {}
    void* OpenMovie(const char*, void*) override { return nullptr; }
    void DisposeMovie(void*) override {}
    bool CreateEmptyMovieFile(const char*) override { return false; }
    int32_t TimeScale(void*) override { return 0; }
    int32_t Duration(void*) override { return 0; }
    int32_t CurrentTime(void*) override { return 0; }
    int32_t PreferredRate(void*) override { return 0; }
    int32_t LastError() override { return 0; }
    // A CQtBox built by its default constructor.
    CQtBox MovieBox(void*) override { return CQtBox(); }
    void Task(void*, int32_t) override {}
    void Edit(void*, EditOperation) override {}
    bool SaveMovie(void*, const char*) override { return false; }
    bool ExportMovie(void*, const char*, uint32_t, uint32_t, int32_t) override { return false; }
    void DeleteSegment(void*, int32_t, int32_t) override {}
    void InsertSegment(void*, void*, int32_t, int32_t, int32_t) override {}
    void* FindTrack(void*, uint32_t, int32_t) override { return nullptr; }
    void* NewTrack(void*, int32_t, int32_t, int32_t) override { return nullptr; }
    void* BeginMediaEdit(void*, uint32_t, int32_t) override { return nullptr; }
    int32_t TrackDuration(void*) override { return 0; }
    bool AddCompressedFrame(void*, void*, int32_t, int32_t, uint32_t, int32_t, int32_t) override { return false; }
    void EndMediaEdit(void*, void*) override {}
    bool NewEffectTrack(void*, void*, CQtEffectTrack*) override { return false; }
    void* NewAtomContainer() override { return nullptr; }
    void DisposeAtomContainer(void*) override {}
    bool InsertAtom(void*, uint32_t, const uint8_t*, int32_t) override { return false; }
    uint32_t AtomCode(void*, uint32_t) override { return 0; }
    bool AddEffectSample(const CQtEffectTrack&, void*, int32_t) override { return false; }
    // Answers kNoEffectList, an outcome of the base class's DialogOutcome.
    DialogOutcome RunEffectDialog(void*) override { return kNoEffectList; }
    // An empty path.
    std::string ChooseFileWithPreview() override { return std::string(); }
    void* NewWorld(uint32_t, int32_t, int32_t, const uint32_t*) override { return nullptr; }
    void DisposeWorld(void*) override {}
    // Answers null and leaves the int32_t out-parameter as the caller set it.
    uint8_t* LockWorld(void*, int32_t*) override { return nullptr; }
    void UnlockWorld(void*) override {}
    void SetMovieWorld(void*, void*) override {}
    // Answers null; the CIQTime pointer is not kept.
    void* NewController(void*, const CQtBox&, int32_t, CIQTime*) override { return nullptr; }
    void DisposeController(void*) override {}
    int32_t Action(void*, int32_t, intptr_t) override { return 0; }
    int32_t ActionAtTime(void*, int32_t, int32_t, int32_t) override { return 0; }
    bool IsControllerVisible(void*) override { return false; }
    void SetControllerVisible(void*, bool) override {}
    void SetControllerBox(void*, const CQtBox&) override {}
    // Answers null; the events pointer is not kept.
    void* VrInstance(void*, void*, CIQTimeVrEvents*) override { return nullptr; }
    int32_t VrGoToNode(void*, int32_t) override { return 0; }
    int32_t VrCurrentNode(void*) override { return 0; }
    int32_t VrHotSpotAt(void*, int32_t, int32_t) override { return 0; }
    int32_t VrEnableHotSpot(void*, int32_t, int32_t, int32_t) override { return 0; }
    // An empty list.
    std::vector<int32_t> VrVisibleHotSpots(void*) override { return {}; }
    int32_t VrSetMouseOverTracking(void*, int32_t) override { return 0; }
    int32_t VrMouseOverTracking(void*) override { return 0; }
    int32_t VrSetMouseDownTracking(void*, int32_t) override { return 0; }
    int32_t VrMouseDownTracking(void*) override { return 0; }
};

