#pragma once
// What the tests over real sockets on 127.0.0.1 share, natively and under
// Wine: the sockets layer started per test, free ports, and waiting with a
// deadline for something a poll must see.
#include "net/nyx_socket_conn.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace loopback {

class SocketsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(StartSockets(), 1); }
    void TearDown() override { StopSockets(); }
};

// True as soon as done() is; false after the time-out.
inline bool WaitFor(const std::function<bool()>& done, int milliseconds = 3000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A port no socket of this machine listens on or is bound to at the moment
// (TCP and UDP), and the one after it too when `pair`.
inline int32_t FreePort(bool pair) {
    ISocketPort& port = SystemSocketPort();
    for (int attempt = 0; attempt < 50; ++attempt) {
        const OsSocket probe = port.OpenTcp();
        SocketAddress a{0x7F000001, 0};
        port.Bind(probe, a);
        port.LocalName(probe, &a);
        port.Close(probe);
        bool free = a.port != 0 && (!pair || a.port < 0xFFFF);
        for (int k = 0; free && k <= (pair ? 1 : 0); ++k) {
            const SocketAddress at{0, static_cast<uint16_t>(a.port + k)};
            for (bool tcp : {true, false}) {
                const OsSocket s = tcp ? port.OpenTcp() : port.OpenUdp();
                if (port.Bind(s, at) != 0) free = false;
                port.Close(s);
            }
        }
        if (free) return a.port;
    }
    return 0;
}

}  // namespace loopback
