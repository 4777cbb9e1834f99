#pragma once
// A QuickTime layer for tests: it starts or refuses as told, counts starts
// and stops and the VR library's loads, and makes movies and controllers of
// no substance. Installed for its life with SetOsQuickTime.
#include "media/os_quicktime.h"

#include <string>

namespace qt_test {

class FakeQuickTime : public COsQuickTime {
public:
    FakeQuickTime() { m_previous = SetOsQuickTime(this); }
    ~FakeQuickTime() override { SetOsQuickTime(m_previous); }

    bool starts = true;
    bool vrLoads = false;
    int starting = 0, stops = 0, vrLoadsDone = 0, vrUnloads = 0;

    bool StartLayer() override {
        ++starting;
        return starts;
    }
    void StopLayer() override { ++stops; }
    bool LoadVr() override {
        if (vrLoads) ++vrLoadsDone;
        return vrLoads;
    }
    void UnloadVr() override { ++vrUnloads; }
    void HandDirectDraw(void*, void*) override {}
    // The movie windows are the platform's (its window procedure passes
    // everything on while its own layer is not started).
    bool RegisterMovieWindowClass() override { return PlatformQuickTime()->RegisterMovieWindowClass(); }
    void* AssociatePort(void*) override { return &m_port; }
    void DissociatePort(void*) override {}
    void* OpenMovie(const char*, void*) override { return nullptr; }
    void DisposeMovie(void*) override {}
    bool CreateEmptyMovieFile(const char*) override { return false; }
    int32_t TimeScale(void*) override { return 600; }
    int32_t Duration(void*) override { return 0; }
    int32_t CurrentTime(void*) override { return 0; }
    int32_t PreferredRate(void*) override { return 0x10000; }
    int32_t LastError() override { return 0; }
    CQtBox MovieBox(void*) override { return CQtBox(); }
    bool HasTrack(void*, uint32_t, int32_t) override { return false; }
    void Task(void*, int32_t) override {}
    void* NewWorld(uint32_t, int32_t, int32_t, const uint32_t*) override { return nullptr; }
    void DisposeWorld(void*) override {}
    uint8_t* LockWorld(void*, int32_t*) override { return nullptr; }
    void UnlockWorld(void*) override {}
    void SetMovieWorld(void*, void*) override {}
    void* NewController(void*, const CQtBox&, int32_t, CIQTime*) override { return nullptr; }
    void DisposeController(void*) override {}
    int32_t Action(void*, int32_t, intptr_t) override { return 0; }
    int32_t ActionAtTime(void*, int32_t, int32_t, int32_t) override { return 0; }
    bool IsControllerVisible(void*) override { return false; }
    void SetControllerVisible(void*, bool) override {}
    void SetControllerBox(void*, const CQtBox&) override {}
    void* VrInstance(void*, void*, CIQTimeVrEvents*) override { return nullptr; }
    int32_t VrGoToNode(void*, int32_t) override { return 0; }
    int32_t VrCurrentNode(void*) override { return 0; }
    int32_t VrHotSpotAt(void*, int32_t, int32_t) override { return 0; }
    int32_t VrEnableHotSpot(void*, int32_t, int32_t, int32_t) override { return 0; }
    std::vector<int32_t> VrVisibleHotSpots(void*) override { return {}; }
    int32_t VrSetMouseOverTracking(void*, int32_t) override { return 0; }
    int32_t VrMouseOverTracking(void*) override { return 0; }
    int32_t VrSetMouseDownTracking(void*, int32_t) override { return 0; }
    int32_t VrMouseDownTracking(void*) override { return 0; }

private:
    COsQuickTime* m_previous;
    int m_port = 0;
};

}  // namespace qt_test
