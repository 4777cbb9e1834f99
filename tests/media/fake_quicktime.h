#pragma once
// A QuickTime layer for tests: it starts or refuses as told, counts starts
// and stops and the VR library's loads, and makes movies and controllers of
// no substance. Installed for its life with SetOsQuickTime.
#include "media/null_quicktime.h"

#include <string>

namespace qt_test {

class FakeQuickTime : public CNoQuickTime {
public:
    FakeQuickTime() { m_previous = SetOsQuickTime(this); }
    ~FakeQuickTime() override { SetOsQuickTime(m_previous); }

    bool starts = true;
    bool vrLoads = false;
    int starting = 0, stops = 0, vrLoadsDone = 0, vrUnloads = 0, handOvers = 0;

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
    void HandDirectDraw() override { ++handOvers; }
    // The movie windows are the platform's (its window procedure passes
    // everything on while its own layer is not started).
    bool RegisterMovieWindowClass() override { return PlatformQuickTime()->RegisterMovieWindowClass(); }
    void* AssociatePort(void*) override { return &m_port; }

private:
    COsQuickTime* m_previous;
    int m_port = 0;
};

}  // namespace qt_test
