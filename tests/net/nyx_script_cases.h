#pragma once
// The multiplayer script classes run by whole programs: the e2e cases'
// scripts, compiled and run in this process on 127.0.0.1 (a free port and a
// scratch folder on the command line), their files held against the same
// goldens the packed cases are held against.
#include "net/nyx_client.h"
#include "net/nyx_client_service.h"
#include "runtime/interp/interpretor.h"
#include "tests/net/loopback_support.h"
#include "tests/support/script_event_poster.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace nyxscript {

inline std::string CaseFile(const std::string& caseName, const std::string& name) {
    return std::string(TW_E2E_CASES) + "/" + caseName + "/" + name;
}

inline std::string AsText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Runs the case's main.src with "<port> <folder>\" as its command line and
// compares every file of its written/ folder named in `files`.
inline void RunCase(const std::string& caseName, const std::vector<std::string>& files, int32_t port = 0) {
    TestFolder folder;
    ASSERT_TRUE(folder.Ok());
    CInterpretor in;
    // The interpreter's client starts the sockets layer before a port is probed.
    ASSERT_EQ(in.Load(""), 1);
    if (port == 0) port = loopback::FreePort(true);
    ASSERT_NE(port, 0);
    const std::string commandLine = std::to_string(port) + " " + folder.Path() + "\\";
    in.m_programState.commandLine = commandLine;
    const std::string source = AsText(ReadWholeFile(CaseFile(caseName, "main.src")));
    ASSERT_FALSE(source.empty());
    EXPECT_EQ(RunScriptText(in, "main.src", source), "");
    in.Unload();
    for (const std::string& name : files) {
        SCOPED_TRACE(caseName + "/" + name);
        const std::string got = AsText(ReadWholeFile(folder.File(name)));
        EXPECT_EQ(got, AsText(ReadWholeFile(CaseFile(caseName, "written/" + name))));
    }
}

}  // namespace nyxscript

TEST(NyxScript, OneProgramHostsAServerAndMeetsTwoPlayers) {
    nyxscript::RunCase("nyx-meeting", {"result.txt", "server.txt", "ann.txt", "bob.txt"});
}

// Run by tests/net/nyx_echo_peer.py, which serves its ports from
// TW_NYX_ECHO_PORT on.
TEST(NyxSocketScript, RawSocketsAgainstThePythonPeer) {
    const char* port = std::getenv("TW_NYX_ECHO_PORT");
    if (!port) GTEST_SKIP() << "run by tests/net/nyx_echo_peer.py";
    nyxscript::RunCase("nyx-socket", {"result.txt"}, std::atoi(port));
}

// A full event queue met inside the network pass: the pass goes on, the
// dropped player is destroyed with its channel, and the run stops with 61
// from the operation loop.
TEST(NyxScript, AFullQueueInsideThePassIsRaisedAfterThePass) {
    CInterpretor in;
    ASSERT_EQ(in.Load(""), 1);
    const int32_t port = loopback::FreePort(true);
    ASSERT_NE(port, 0);
    // The first event's handler fills the queue, drops the player and
    // waits: inside a handler nothing is delivered, so the pass's posts fail.
    const std::string source =
        "Function Nothing(a) { }\n"
        "Function Flood(a) {\n"
        "    If (a == 1) { Return 0; }\n"
        "    n = 0;\n"
        "    While (n < 128) { t.Start(1); n++; }\n"
        "    server.Disconnect();\n"
        "    t.GetInterval(500);\n"
        "}\n"
        "t = New Timer();\n"
        "t.OnTimeElapsed = Flood;\n"
        "host = New Nyx();\n"
        "net = New Nyx();\n"
        "server = host.HostServer(" + std::to_string(port) + ");\n"
        "p = net.Connect(\"127.0.0.1\", " + std::to_string(port) + ", \"ann\");\n"
        "p.OnDisconnected = Nothing;\n"
        "room = p.SignOn(\"room\");\n"
        "room.OnUserLeft = Nothing;\n"
        "i = 0;\n"
        "While (room.GetUserCount() == 0 && i < 200) { Program.Wait(20); i++; }\n"
        "t.Start(0);\n"
        "Program.Wait(100);\n";
    EXPECT_EQ(RunScriptText(in, "full", source), "full: Error #61 at line 7.");
    CNyxClient* client = NyxClientOf(&in);
    ASSERT_NE(client, nullptr);
    EXPECT_FALSE(client->IsPolling());
    ASSERT_EQ(client->services.size(), 2u);
    EXPECT_EQ(client->services[1]->GetPlayerCount(), 0);
    EXPECT_EQ(client->services[0]->GetServerCount(), 0);
}

TEST(NyxScript, WrongArgumentsRaiseTheirErrorsAndRefusalsAnswerZero) {
    nyxscript::RunCase("nyx-errors", {"result.txt"});
}

// Run by tests/net/nyx_player_peer.py, whose player tries TW_NYX_PLAYER_PORT.
TEST(NyxPythonPlayer, ARenameReachesTheOtherPlayer) {
    const char* port = std::getenv("TW_NYX_PLAYER_PORT");
    if (!port) GTEST_SKIP() << "run by tests/net/nyx_player_peer.py";
    nyxscript::RunCase("nyx-rename", {"result.txt"}, std::atoi(port));
}

// Run by tests/net/nyx_namespaces.py --script, with the Python players and a
// Python server on addresses of their own: the script's events are printed
// as "nyxlog script <line>" for the driver to compare.
TEST(NyxNamespaceScript, BlastTextReachesThePlayersItNames) {
    const char* port = std::getenv("TW_NYX_NS_PORT");
    const char* otherHost = std::getenv("TW_NYX_NS_SCRIPT_HOST");
    const char* otherPort = std::getenv("TW_NYX_NS_SCRIPT_PORT");
    if (!port || !otherHost || !otherPort) GTEST_SKIP() << "run by tests/net/nyx_namespaces.py";
    TestFolder folder;
    ASSERT_TRUE(folder.Ok());
    CInterpretor in;
    ASSERT_EQ(in.Load(""), 1);
    in.m_programState.commandLine =
        std::string(port) + " " + folder.Path() + "\\ " + otherHost + " " + otherPort;
    const std::string source = nyxscript::AsText(ReadWholeFile(std::string(TW_NET_TEST_SCRIPTS) + "/nyx_blasts.src"));
    ASSERT_FALSE(source.empty());
    EXPECT_EQ(RunScriptText(in, "nyx_blasts.src", source), "");
    in.Unload();
    const std::string events = nyxscript::AsText(ReadWholeFile(folder.File("events.txt")));
    size_t at = 0;
    while (at < events.size()) {
        size_t end = events.find('\n', at);
        if (end == std::string::npos) end = events.size();
        std::string line = events.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::printf("nyxlog script %s\n", line.c_str());
        at = end + 1;
    }
    std::fflush(stdout);
}
