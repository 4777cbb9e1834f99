// World lookups over 10,000 objects: "GetObject" by name and by index
// through the script class, beside a std::unordered_map lookup of the same
// names in the same run. One run; the times and ratios are printed (not a
// timed test).
#include "bench_timing.h"
#include "bench_world.h"
#include "runtime/interp/interpretor.h"
#include "script3d/ci_world.h"
#include "script3d/ci_world_members.h"

#include <cstdio>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

const int kObjects = 10000;
const int kLookups = 1000;

CValue* Call(CInterpretor& in, CIBaseClassImpl* object, int32_t member, const char* text, int32_t index) {
    in.SetArgCount(1);
    if (text != nullptr)
        in.GetArg(0)->SetString(text, 0);
    else
        in.GetArg(0)->SetInt(index);
    in.Result()->Clear();
    in.m_currentMemberId = static_cast<uint16_t>(member);
    object->CallMember(member);
    return in.Result();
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

    long found = 0;
    const double byName = bench::BestMillisecondsPerCall([&] {
        for (int p : picks)
            found += Call(in, world, kWorldGetObject, names[p].c_str(), 0)->GetObject() != nullptr;
    }) / kLookups;
    const double inMap = bench::BestMillisecondsPerCall([&] {
        for (int p : picks)
            found += map.find(names[p]) != map.end();
    }) / kLookups;
    const double firstIndex = bench::BestMillisecondsPerCall([&] {
        for (int i = 0; i < kLookups; ++i)
            found += Call(in, world, kWorldGetObject, nullptr, i % 64)->GetObject() != nullptr;
    }) / kLookups;
    const double lastIndex = bench::BestMillisecondsPerCall([&] {
        for (int i = 0; i < kLookups; ++i)
            found += Call(in, world, kWorldGetObject, nullptr, kObjects - 1 - i % 64)->GetObject() != nullptr;
    }) / kLookups;

    std::printf("World.GetObject over %d objects (per lookup)\n", kObjects);
    std::printf("  by name               %10.4f us\n", byName * 1e3);
    std::printf("  std::unordered_map    %10.4f us\n", inMap * 1e3);
    std::printf("  ratio                 %10.2fx   (aim: within 2x)\n", byName / inMap);
    std::printf("  by index, first 64    %10.4f us\n", firstIndex * 1e3);
    std::printf("  by index, last 64     %10.4f us\n", lastIndex * 1e3);
    std::printf("  last / first          %10.2fx   (aim: constant time)\n", lastIndex / firstIndex);
    std::printf("  (found %ld)\n", found);
    in.Unload();
    return 0;
}
