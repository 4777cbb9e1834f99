/*
 * Turns Nyx callbacks into text lines for tests: Record is installed as a callback with a NyxLog
 * as its context and appends one line per event, and Of later filters those lines by their leading
 * name. Player-side events are named by the player that received them, server-side ones by "srv".
 * A code that matches no case appends nothing.
 */
#pragma once
// Every Nyx callback as one line "<who> <code> ...", so that a test can
// compare each participant's lines with the protocol's sequences.
#include "net/nyx_player.h"
#include "net/nyx_server.h"

#include <string>
#include <vector>

namespace {

struct NyxLog {
    std::vector<std::string> lines;

    // The lines of one participant ("ann", "bob" or "srv"), in order.
    std::vector<std::string> Of(const std::string& who) const {
        std::vector<std::string> out;
        for (const std::string& l : lines)
            if (l.compare(0, who.size() + 1, who + " ") == 0) out.push_back(l.substr(who.size() + 1));
        return out;
    }
    // The context must point to a NyxLog.
    static void Record(void* context, const NyxEvent& e) {
        auto* log = static_cast<NyxLog*>(context);
        const std::string code = std::to_string(static_cast<int32_t>(e.code));
        // A missing text, user or channel becomes an empty field rather than dropping the line.
        const std::string text = e.text ? *e.text : "";
        const std::string user = e.user ? e.user->name : "";
        const std::string channel = e.channel ? e.channel->name : "";
        switch (e.code) {
        case NyxCallback::kUserText:
            log->lines.push_back(e.player->name + " " + code + " " + user + ": " + text + " " + std::to_string(e.kind));
            break;
        case NyxCallback::kServerText:
            log->lines.push_back(e.player->name + " " + code + " " + text + " " + std::to_string(e.kind));
            break;
        case NyxCallback::kWelcome:
        case NyxCallback::kPlayerGone: log->lines.push_back(e.player->name + " " + code); break;
        case NyxCallback::kChannelJoined:
        case NyxCallback::kChannelGone: log->lines.push_back(e.player->name + " " + code + " " + channel); break;
        case NyxCallback::kUserPresent:
        case NyxCallback::kUserJoined:
        case NyxCallback::kUserLeft:
            // User events carry no player of their own here, so the channel's owning player names
            // the line, e.g. "bob 4 room ann".
            log->lines.push_back(e.channel->player.name + " " + code + " " + channel + " " + user);
            break;
        case NyxCallback::kUserRenamed:
            log->lines.push_back(e.channel->player.name + " " + code + " " + channel + " " + text + ">" + user);
            break;
        case NyxCallback::kHello:
        // These lines start with a fixed "srv", so a player named "srv" would mix its lines into
        // Of("srv").
        case NyxCallback::kConnectionGone: log->lines.push_back("srv " + code + " " + e.connection->name); break;
        case NyxCallback::kSessionJoined:
        case NyxCallback::kSessionLeft:
            log->lines.push_back("srv " + code + " " + e.connection->name + " " + e.session->name);
            break;
        case NyxCallback::kServerGotText:
            log->lines.push_back("srv " + code + " " + e.connection->name + ": " + text + " " + std::to_string(e.kind));
            break;
        }
    }
};

}  // namespace
