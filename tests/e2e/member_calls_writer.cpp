// Writes generated member-call programs (tests/support/member_call_generator.h)
// as application folders for the end-to-end run of member-calls.sh, with the
// boxes and dialogs left in that the launcher answers.
//
// Usage: member_calls_writer OUT_DIR BATCHES PROGRAMS FIRST_SEED
// Starting a packed application under Wine costs about a second, so each
// folder OUT_DIR/bN holds one script of PROGRAMS programs run one after the
// other. Their names (objects, results, handlers) get the program's number as
// a suffix, so they do not meet. After each program but the last, an empty
// file ran-K.txt is made in the working folder: the check counts them to know
// how far a batch came. The last program runs with no error handler, so its
// first error shows the runtime's error box and ends the run.
#include "app/script_modules.h"
#include "tests/support/member_call_generator.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The names the generator gives to the things a program owns.
bool IsProgramName(const std::string& word) {
    static const char* const kNames[] = {"OnErr", "errors", "hits", "arr", "H0", "H1", "H2", "r0", "r1", "r2", "r3",
                                         "o0",    "o1",     "o2",   "o3",  "o4", "o5", "o6", "o7"};
    for (const char* name : kNames)
        if (word == name)
            return true;
    return false;
}

// The program's own names with "_K" added; texts and member names after a
// "." are left as they are.
std::string Suffixed(const std::string& source, int k) {
    std::string out;
    const std::string suffix = "_" + std::to_string(k);
    for (size_t i = 0; i < source.size();) {
        const char c = source[i];
        if (c == '"') {
            size_t end = i + 1;
            while (end < source.size() && source[end] != '"')
                end += source[end] == '\\' ? 2 : 1;
            end = end < source.size() ? end + 1 : source.size();
            out.append(source, i, end - i);
            i = end;
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            size_t end = i;
            while (end < source.size() && (std::isalnum(static_cast<unsigned char>(source[end])) || source[end] == '_'))
                ++end;
            const std::string word = source.substr(i, end - i);
            out += word;
            if ((i == 0 || source[i - 1] != '.') && IsProgramName(word))
                out += suffix;
            i = end;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: member_calls_writer OUT_DIR BATCHES PROGRAMS FIRST_SEED\n");
        return 2;
    }
    const std::string out = argv[1];
    const int batches = std::atoi(argv[2]), programs = std::atoi(argv[3]);
    const unsigned long long firstSeed = std::strtoull(argv[4], nullptr, 10);
    RegisterScriptModules();
    unsigned long long seed = firstSeed;
    for (int b = 0; b < batches; ++b) {
        const std::string folder = out + "/b" + std::to_string(b);
        std::error_code made;
        std::filesystem::create_directories(folder, made);
        std::ofstream manifest(folder + "/manifest.txt", std::ios::binary);
        manifest << "title = Member calls " << b << "\n[sources Main]\ngenerated.src\n";
        std::ofstream script(folder + "/generated.src", std::ios::binary);
        if (!manifest || !script) {
            std::fprintf(stderr, "member_calls_writer: cannot write into %s\n", folder.c_str());
            return 1;
        }
        for (int k = 0; k < programs; ++k, ++seed) {
            differential::CChoices choices(seed);
            std::string program =
                Suffixed(membercalls::CMemberCallGenerator(choices, membercalls::EWaiting::kAnswered, 30).Generate(), k);
            const bool last = k == programs - 1;
            if (last) {
                const std::string handler = "Program.OnError = OnErr_" + std::to_string(k) + ";";
                const size_t at = program.find(handler);
                if (at == std::string::npos) {
                    std::fprintf(stderr, "member_calls_writer: the program sets no error handler\n");
                    return 1;
                }
                program.replace(at, handler.size(), "Program.OnError = 0;");
            }
            script << "// seed " << seed << "\n" << program;
            if (!last)
                script << "mark_" << k << " = New File(\"ran-" << k << ".txt\");\nmark_" << k << ".Create(\"ran-" << k
                       << ".txt\");\nmark_" << k << ".Close();\n";
        }
    }
    return 0;
}
