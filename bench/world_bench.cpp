// World lookups over 10,000 objects, beside a std::unordered_map lookup of
// the same names in the same run:
//   - by name as the class performs it (CIWorld::ObjectNamed, the path that
//     native callers and the script member share), against the map;
//   - by name as a whole script member call (argument set, dispatch, the
//     lookup, the result value set), against the map;
//   - by index through the member call, first and last positions.
// The names are held by the caller, so the member call's argument is a view
// of the text, as a script variable's shared text is. Several rounds in one
// run, each timing the loops in turn (best of 40 chunks of 5 ms each); the
// times and ratios are printed (not a timed test).
#include "bench_timing.h"
#include "bench_world.h"
#include "runtime/interp/interpretor.h"
#include "script3d/ci_world.h"
#include "script3d/ci_world_members.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

const int kObjects = 10000;
const int kLookups = 1000;
const int kRounds = 5;

CValue* Call(CInterpretor& in, CIBaseClassImpl* object, int32_t member, const char* text, int32_t index) {
    in.SetArgCount(1);
    if (text != nullptr)
        in.GetArg(0)->SetString(text, 1);
    else
        in.GetArg(0)->SetInt(index);
    in.Result()->Clear();
    in.m_currentMemberId = static_cast<uint16_t>(member);
    object->CallMember(member);
    return in.Result();
}

// Best milliseconds per call of each of the loops, timed in turn, chunk by
// chunk: the loops meet the same moments of a busy machine.
std::vector<double> BestInterleaved(const std::vector<std::function<void()>>& loops, int chunks = 40) {
    std::vector<double> best(loops.size(), 1e30);
    for (const auto& f : loops)
        f();  // warming
    for (int chunk = 0; chunk < chunks; ++chunk)
        for (std::size_t j = 0; j < loops.size(); ++j) {
            int reps = 0;
            double elapsed;
            const auto start = bench::Clock::now();
            do {
                loops[j]();
                ++reps;
                elapsed = std::chrono::duration<double, std::milli>(bench::Clock::now() - start).count();
            } while (elapsed < 5);
            best[j] = std::min(best[j], elapsed / reps);
        }
    return best;
}

}  // namespace

int main() {
    bench::RegisterModules();
    CInterpretor in;
    CIWorld* world = bench::LoadWorld(in);
    if (world == nullptr)
        return 1;

    std::vector<std::string> names;
    std::unordered_map<std::string, CIBaseClassImpl*> map;
    for (int i = 0; i < kObjects; ++i) {
        in.SetArgCount(0);
        in.m_currentMemberId = kWorldCreatePlane;
        world->CallMember(kWorldCreatePlane);
        names.push_back("Plane #" + std::to_string(i));
        map[names.back()] = in.Result()->GetObject();
    }
    std::mt19937 rng(7);
    std::vector<int> picks(kLookups);
    for (int& p : picks)
        p = static_cast<int>(rng() % kObjects);
    // Every lookup must answer the map's object, or the figures mean nothing.
    for (int p : picks)
        if (world->ObjectNamed(names[p]) != map[names[p]] ||
            Call(in, world, kWorldGetObject, names[p].c_str(), 0)->GetObject() != map[names[p]]) {
            std::printf("lookup of \"%s\" answered another object\n", names[p].c_str());
            return 1;
        }

    std::printf("World.GetObject over %d objects, us per lookup (%d rounds)\n", kObjects, kRounds);
    std::printf("%-6s %9s %9s %7s | %9s %7s | %9s %9s %7s\n", "round", "map", "method", "ratio", "member",
                "ratio", "index 0", "index end", "ratio");
    long found = 0;
    for (int round = 1; round <= kRounds; ++round) {
        const std::vector<double> t = BestInterleaved({
            [&] {
                for (int p : picks)
                    found += map.find(names[p]) != map.end();
            },
            [&] {
                for (int p : picks)
                    found += world->ObjectNamed(names[p]) != nullptr;
            },
            [&] {
                for (int p : picks)
                    found += Call(in, world, kWorldGetObject, names[p].c_str(), 0)->GetObject() != nullptr;
            },
            [&] {
                for (int i = 0; i < kLookups; ++i)
                    found += Call(in, world, kWorldGetObject, nullptr, i % 64)->GetObject() != nullptr;
            },
            [&] {
                for (int i = 0; i < kLookups; ++i)
                    found += Call(in, world, kWorldGetObject, nullptr, kObjects - 1 - i % 64)->GetObject() != nullptr;
            },
        });
        const double inMap = t[0] / kLookups, method = t[1] / kLookups, member = t[2] / kLookups;
        const double firstIndex = t[3] / kLookups, lastIndex = t[4] / kLookups;
        std::printf("%-6d %9.4f %9.4f %6.2fx | %9.4f %6.2fx | %9.4f %9.4f %6.2fx\n", round, inMap * 1e3,
                    method * 1e3, method / inMap, member * 1e3, member / inMap, firstIndex * 1e3, lastIndex * 1e3,
                    lastIndex / firstIndex);
    }
    std::printf("aims: method within 2x of the map; by index constant time (found %ld)\n", found);
    in.Unload();
    return 0;
}
