/*
 * Reads and writes the tab-levelled input settings text. CSettingsLines splits the stream into
 * buffered lines. ReadInputSettingsStream counts each line's leading tabs and hands the rest to
 * ReadLine, which keeps the current setting, player, action and device type in ReadState so that
 * deeper lines attach to what came before. Writing builds the whole file in one string with
 * WriteSetting and WriteBindings, then sends it to the stream in chunks. Both entry points return
 * 0 instead of throwing when memory runs out.
 */
#include "input/input_settings_file.h"

#include "input/text_no_case.h"
#include "runtime/io/stream.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

namespace {

// The deepest level: four tabs mark a binding line, and the reader skips any line with more tabs.
constexpr int kMaxLevel = 4;
// A speech phrase between these two markers may hold blanks and '+' and still stays one token; the
// markers are matched with case counting.
const char kSpeechBegin[] = "SPEECH_BEGIN[";
const char kSpeechEnd[] = "]SPEECH_END";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsControlSeparator(char c) { return IsBlank(c) || c == '+'; }

// Lines of the stream, read through a buffer of its own.
class CSettingsLines {
public:
    explicit CSettingsLines(CStream& stream) : m_stream(stream) {}

    // The next line's text without its ending, cut to the line limit; false at
    // the end of the data.
    bool Next(std::string* line) {
        line->clear();
        // A stream already at its end gives no line, but a last line with no LF still counts as a
        // line.
        int c = NextByte();
        if (c < 0) return false;
        bool endedByLf = false;
        for (; c >= 0; c = NextByte()) {
            if (c == '\n') {
                endedByLf = true;
                break;
            }
            // Bytes past the limit are dropped while the loop keeps reading up to the LF, so the
            // tail of a long line never becomes a line of its own; with kSettingsLineBytes 512, at
            // most 511 bytes are kept.
            if (line->size() < kSettingsLineBytes - 1) line->push_back(static_cast<char>(c));
        }
        // One or two trailing CR or LF go; the LF that ended the line is one.
        for (int strip = endedByLf ? 1 : 2; strip > 0 && !line->empty() && line->back() == '\r'; --strip)
            line->pop_back();
        // Cuts the text at its first NUL byte, and the stored bytes after it are lost.
        line->resize(std::strlen(line->c_str()));
        return true;
    }

    // A read that failed other than by reaching the end ends the lines early.
    bool Failed() const { return m_failed; }

private:
    // Refills the buffer only once every byte of it has been used. After a failed read m_failed
    // stays set, so every later call returns -1 as well.
    int NextByte() {
        if (m_at == m_end) {
            int32_t got = 0;
            const uint32_t status = m_stream.ReadCounted(m_buffer, sizeof m_buffer, &got);
            // Reaching the end of the data is not a failure; only other statuses make Failed true.
            if (status != kIoOk && status != kIoEndOfData) m_failed = true;
            if (m_failed || got <= 0) return -1;
            m_at = 0;
            m_end = got;
        }
        return m_buffer[m_at++];
    }

    CStream& m_stream;
    uint8_t m_buffer[4096];
    int32_t m_at = 0;
    int32_t m_end = 0;
    bool m_failed = false;
};

// Where the reader is in the file.
struct ReadState {
    // Each field stays null (or none) until a line of its level is read, and a level-0 line resets
    // all four.
    CInputSetting* setting = nullptr;
    CInputPlayer* player = nullptr;
    CInputAction* action = nullptr;
    uint32_t deviceType = kGameDeviceNone;
};

// Example: "=Joystick;Mouse" skips '=' alone, matches Joystick and the ';' after it, then matches
// Mouse, giving two types; the third preferred type keeps its value. Words match by prefix, so
// "Mousepad" counts as Mouse and its tail is skipped one character at a time.
void ReadPreferredDevices(const char* p, CInputSetting* setting) {
    static const struct {
        const char* word;
        uint32_t type;
    } kWords[] = {{"Joystick", kGameDeviceJoystick}, {"Keyboard", kGameDeviceKeyboard},
                  {"Mouse", kGameDeviceMouse}, {"Speech", kGameDeviceNone}};
    uint32_t types[3];
    int32_t count = 0;
    while (*p) {
        bool matched = false;
        for (const auto& w : kWords) {
            if (!StartsWithNoCase(p, w.word)) continue;
            // Speech, and any word after the third, is skipped without storing anything.
            if (w.type != kGameDeviceNone && count < 3) types[count++] = w.type;
            p += std::strlen(w.word);
            if (*p) ++p;  // the separator after the word
            matched = true;
            break;
        }
        if (!matched) ++p;
    }
    setting->SetPreferredTypes(types, count);
}

// The number of a "Player" line, or 0 when there is none that fits 32 bits.
uint32_t PlayerNumber(const char* p) {
    while (IsBlank(*p)) ++p;
    // Accumulates in 64 bits so the overflow test fits: "Player 4294967296" returns 0 as soon as n
    // passes 0xFFFFFFFF.
    uint64_t n = 0;
    const char* digits = p;
    for (; *p >= '0' && *p <= '9'; ++p) {
        n = n * 10 + static_cast<uint64_t>(*p - '0');
        if (n > 0xFFFFFFFFu) return 0;
    }
    while (IsBlank(*p)) ++p;
    // No digits, or anything other than blanks after them, gives 0: "Player" alone and "Player 2x"
    // both fail.
    return p == digits || *p ? 0 : static_cast<uint32_t>(n);
}

bool ReadLevel1(const char* text, ReadState* state) {
    // A level-1 line before any level-0 line fails the load.
    if (!state->setting) return false;
    if (StartsWithNoCase(text, "PreferredDevices")) {
        ReadPreferredDevices(text + std::strlen("PreferredDevices"), state->setting);
        return true;
    }
    if (!StartsWithNoCase(text, "Player")) return false;
    const uint32_t number = PlayerNumber(text + std::strlen("Player"));
    const uint32_t count = static_cast<uint32_t>(state->setting->GetPlayerCount());
    // With two players, "Player 3" appends a player, "Player 1" replaces the first with an empty
    // one, and "Player 4" or "Player 0" fails.
    if (number == 0 || number > count + 1) return false;
    state->player = number == count + 1 ? state->setting->AddPlayer()
                                        : state->setting->ReplacePlayer(static_cast<int32_t>(number - 1));
    // Clearing the action makes any binding line before the new player's first action line fail.
    state->action = nullptr;
    return true;
}

// The end of the control token at `p` (a non-separator).
const char* TokenEnd(const char* p) {
    while (*p && !IsControlSeparator(*p)) {
        // Example: in "SPEECH_BEGIN[fire now]SPEECH_END+KEY_VK_A" the first token ends just after
        // the closing marker, so the blank inside the phrase does not split it.
        if (std::strncmp(p, kSpeechBegin, sizeof kSpeechBegin - 1) == 0) {
            const char* end = std::strstr(p + sizeof kSpeechBegin - 1, kSpeechEnd);
            // A phrase with no closing marker takes the rest of the line.
            if (!end) return p + std::strlen(p);
            p = end + sizeof kSpeechEnd - 1;
        } else {
            ++p;
        }
    }
    return p;
}

void ReadBinding(const char* p, const ReadState& state) {
    CInputBinding* binding = nullptr;
    std::string token;
    // The first token becomes the binding's main control and every later token an extra control of
    // that same binding; a line of separators alone adds nothing.
    for (;;) {
        while (IsControlSeparator(*p)) ++p;
        if (!*p) return;
        const char* end = TokenEnd(p);
        token.assign(p, end);
        p = end;
        // The binding is added by action name, because the player's add functions look actions up
        // by name.
        const char* action = state.action->GetName().c_str();
        if (!binding)
            binding = state.player->AddBindingOfType(state.deviceType, action, token.c_str());
        else
            state.player->AddExtraControl(binding, token.c_str());
    }
}

std::string Trimmed(const char* text) {
    while (IsBlank(*text)) ++text;
    std::string s(text);
    while (!s.empty() && IsBlank(s.back())) s.pop_back();
    return s;
}

// One line of text after its `level` tabs; false fails the load.
bool ReadLine(int level, const char* text, CInputSettingList* settings, ReadState* state) {
    switch (level) {
    case 0:
        *state = ReadState();
        // The name is stored as read, with no trimming, so blanks stay part of it.
        state->setting = settings->Add(text);
        return true;
    case 1:
        return ReadLevel1(text, state);
    case 2:
        if (!state->player) return false;
        state->action = state->player->AddAction(Trimmed(text).c_str());
        return true;
    case 3:
        // An unknown word stores kGameDeviceNone, so the level-4 lines under it are accepted and
        // dropped.
        state->deviceType = DeviceTypeOfWord(text);
        return true;
    default:
        // Only level 4 reaches here, since deeper lines are filtered out before ReadLine.
        if (!state->action) return false;
        if (state->deviceType != kGameDeviceNone) ReadBinding(text, *state);
        return true;
    }
}

void Append(std::string* out, const char* a, const char* b = "", const char* c = "") {
    out->append(a).append(b).append(c);
}

void WriteBindings(const CInputAction& action, uint32_t deviceType, std::string* out) {
    // The device word line is written even for an empty list, so each action always gets its three
    // device lines.
    Append(out, "\t\t\t", WordOfDeviceType(deviceType), "\r\n");
    for (const CInputBinding* binding : action.GetBindings(deviceType)) {
        Append(out, "\t\t\t\t", binding->control.name.c_str());
        for (const CInputControlRef& extra : binding->extras) Append(out, "+", extra.name.c_str());
        Append(out, "\r\n");
    }
}

void WriteSetting(const CInputSetting& setting, std::string* out) {
    // All three preferred slots are written with ';' between them, so the line always holds two
    // semicolons.
    Append(out, setting.GetName().c_str(), "\r\n\tPreferredDevices=");
    for (int i = 0; i < 3; ++i) {
        const char* word = WordOfDeviceType(setting.GetPreferredTypes()[i]);
        Append(out, i ? ";" : "", word ? word : "");
    }
    Append(out, "\r\n");
    for (int32_t p = 0; p < setting.GetPlayerCount(); ++p) {
        // Numbers run 1, 2, ... in order, so on reading, each Player line names the next player
        // and is appended.
        Append(out, "\tPlayer ", std::to_string(p + 1).c_str(), "\r\n");
        const CInputPlayer& player = *setting.GetPlayer(p);
        for (int32_t a = 0; a < player.GetActionCount(); ++a) {
            const CInputAction& action = *player.GetAction(a);
            Append(out, "\t\t", action.GetName().c_str(), "\r\n");
            // This order of types gives the order of the device lines under each action.
            for (uint32_t type : {kGameDeviceMouse, kGameDeviceJoystick, kGameDeviceKeyboard})
                WriteBindings(action, type, out);
        }
    }
}

}  // namespace

int ReadInputSettingsStream(CStream& stream, CInputSettingList* settings) {
    try {
        CSettingsLines lines(stream);
        ReadState state;
        std::string line;
        while (lines.Next(&line)) {
            // Empty lines are skipped, including lines left empty by the NUL cut.
            if (line.empty()) continue;
            size_t level = 0;
            while (level < line.size() && line[level] == '\t') ++level;
            // A line with more than kMaxLevel tabs is ignored; it does not fail the load.
            if (level > kMaxLevel) continue;
            // The first failing line stops the read, and the settings and players added before it
            // stay in the list.
            if (!ReadLine(static_cast<int>(level), line.c_str() + level, settings, &state)) return 0;
        }
        // A read error after the last line still makes the answer 0.
        return lines.Failed() ? 0 : 1;
    } catch (const std::bad_alloc&) {
        return 0;  // what was read before stays
    }
}

int WriteInputSettingsStream(const CInputSettingList& settings, COutStream& stream) {
    try {
        // The whole text is built first, so running out of memory while building writes nothing.
        std::string out;
        for (int32_t i = 0; i < settings.GetCount(); ++i) WriteSetting(*settings.Get(i), &out);
        for (size_t at = 0; at < out.size();) {
            // Chunks are 1 << 20 bytes: 2.5 MiB of text goes out as writes of 1 MiB, 1 MiB and 0.5
            // MiB. A failed write returns 0 after the earlier chunks have already been sent.
            const int32_t chunk = static_cast<int32_t>(std::min<size_t>(out.size() - at, 1 << 20));
            if (stream.Write(out.data() + at, chunk) != kIoOk) return 0;
            at += static_cast<size_t>(chunk);
        }
        return 1;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}
