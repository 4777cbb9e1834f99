// One tick of the movement list: 10,000 Positions in timed moves (started by
// their "Move" member) and 1,000 more that follow every tenth of them, run
// through the interpreter's tickers, beside the floor of the same number of
// direct L3DLocation::SetPositionAndAngles calls. Prints both times per tick
// and their ratio (not a timed test).
#include "app/script_modules.h"
#include "bench_timing.h"
#include "engine3d/location.h"
#include "runtime/interp/interpretor.h"
#include "script3d/ci_position.h"
#include "script3d/ci_position_members.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace {

const int kMovers = 10000;
const int kFollowers = 1000;

uint32_t g_now = 1;
uint32_t Clock(void*) { return g_now; }

CIPosition* NewPosition(CInterpretor& in, double x) {
    in.SetArgCount(3);
    in.GetArg(0)->SetDouble(x);
    in.GetArg(1)->SetDouble(0.0);
    in.GetArg(2)->SetDouble(0.0);
    return static_cast<CIPosition*>(in.CreateObject(kClassPosition));
}

void CallMember(CInterpretor& in, CIBaseClassImpl* object, int32_t member, std::initializer_list<double> args,
                CIBaseClassImpl* first = nullptr) {
    in.SetArgCount(static_cast<int32_t>(args.size()) + (first ? 1 : 0));
    int32_t i = 0;
    if (first)
        in.GetArg(i++)->SetObject(first, 1);
    for (double a : args)
        in.GetArg(i++)->SetDouble(a);
    in.m_currentMemberId = static_cast<uint16_t>(member);
    object->CallMember(member);
}

}  // namespace

int main() {
    RegisterScriptModules();
    CInterpretor in;
    in.PrepareRun(nullptr);
    SetTickerClock(&in, &Clock, nullptr);

    std::vector<CIPosition*> movers;
    for (int i = 0; i < kMovers; ++i) {
        movers.push_back(NewPosition(in, i));
        CallMember(in, movers.back(), kPositionMove, {100.0, 3600.0});
    }
    for (int i = 0; i < kFollowers; ++i) {
        CIPosition* follower = NewPosition(in, -i);
        CallMember(in, follower, kPositionFollow, {}, movers[static_cast<size_t>(i) * (kMovers / kFollowers)]);
    }
    std::vector<std::unique_ptr<L3DLocation>> plain;
    for (int i = 0; i < kMovers + kFollowers; ++i)
        plain.emplace_back(new L3DLocation(0, 0, 0, static_cast<float>(i), 0, 0));
    float step = 0.0f;
    double script = 0.0, direct = 0.0;
    bench::BestMillisecondsPerCallInTurns(
        [&] {
            ++g_now;
            RunTickers(&in, g_now);
        },
        [&] {
            step += 0.001f;
            for (auto& l : plain)
                l->SetPositionAndAngles(L3DLocation::kKeep, L3DLocation::kKeep, L3DLocation::kKeep,
                                        l->GetPosition()[0], 0.0f, -step);
        },
        script, direct);

    // What the ticks did: the movers went forward by the clock.
    const float z = movers[0]->GetEngineLocation()->GetPosition()[2];
    std::printf("movement tick: %d timed moves + %d followers\n", kMovers, kFollowers);
    std::printf("  direct SetPositionAndAngles: %.3f ms per tick\n", direct);
    std::printf("  script movement tick:        %.3f ms per tick\n", script);
    std::printf("  ratio: %.2fx (first mover at z = %.4f)\n", script / direct, z);
    return z < 0.0f ? 0 : 1;
}
