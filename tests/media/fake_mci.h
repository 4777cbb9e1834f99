#pragma once
// An MCI sequencer the tests drive: it logs every command, fails the ones a
// test names, and hands the notification sink to the test, which sends the
// notices a real device would.
#include "media/os_mci.h"

#include <string>
#include <vector>

namespace mci_test {

class FakeMci : public COsMci {
public:
    FakeMci() { m_previous = SetOsMci(this); }
    ~FakeMci() override { SetOsMci(m_previous); }

    uint32_t OpenSequencer(const char* path, uint32_t* deviceId) override {
        log.push_back(std::string("open ") + path);
        if (failOpen) return 1;
        *deviceId = nextDevice++;
        open.push_back(*deviceId);
        return 0;
    }
    uint32_t Play(uint32_t deviceId, void* window, bool fromStart) override {
        log.push_back("play " + std::to_string(deviceId) + (fromStart ? " from 0" : "") +
                      (window == kWindow ? " notify" : ""));
        return failPlay ? 1 : 0;
    }
    uint32_t Pause(uint32_t deviceId) override {
        log.push_back("pause " + std::to_string(deviceId));
        return failPause ? 1 : 0;
    }
    uint32_t Close(uint32_t deviceId) override {
        log.push_back("close " + std::to_string(deviceId));
        for (size_t i = 0; i < open.size(); ++i)
            if (open[i] == deviceId) open.erase(open.begin() + long(i));
        return 0;
    }
    void* CreateNotifyWindow(CMciNotifySink s, void* c) override {
        ++windowsMade;
        sink = s;
        context = c;
        return kWindow;
    }
    void DestroyNotifyWindow(void*) override { sink = nullptr; }

    // A notice as the window would pass it on (nothing once it is gone).
    void Notify(uint32_t deviceId, uint32_t code) {
        if (sink != nullptr) sink(context, deviceId, code);
    }
    std::string TakeLog() {
        std::string all;
        for (const std::string& line : log) all += (all.empty() ? "" : "; ") + line;
        log.clear();
        return all;
    }

    static inline void* const kWindow = reinterpret_cast<void*>(0x1234);
    std::vector<std::string> log;
    std::vector<uint32_t> open;
    uint32_t nextDevice = 1;
    bool failOpen = false, failPlay = false, failPause = false;
    int windowsMade = 0;
    CMciNotifySink sink = nullptr;
    void* context = nullptr;

private:
    COsMci* m_previous = nullptr;
};

}  // namespace mci_test
