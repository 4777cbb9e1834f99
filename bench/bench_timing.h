#pragma once
// Timing shared by the benchmarks.
#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>

namespace bench {
using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Best of three runs in seconds, so page faults of first writes and a busy
// moment on the machine do not decide the figure.
template <typename F>
double Best(F&& run) {
    double best = 1e30;
    for (int i = 0; i < 3; ++i) {
        const auto t0 = Clock::now();
        run();
        const double t = Seconds(t0);
        if (t < best) best = t;
    }
    return best;
}

// Clocks in milliseconds: the time that passed, and the processor time of
// this process (time the core gave other processes is not counted; the
// process must run on one thread).
inline double WallMilliseconds() {
    return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
}
inline double ProcessorMilliseconds() { return 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// Milliseconds per call by the clock over repeated calls lasting at least
// 20 ms of it.
inline double MillisecondsPerCall(const std::function<void()>& f, double (*clock)() = WallMilliseconds) {
    int reps = 0;
    const double start = clock();
    double elapsed;
    do {
        f();
        ++reps;
        elapsed = clock() - start;
    } while (elapsed < 20);
    return elapsed / reps;
}

// Best time of one call in milliseconds: one warming call (caches, lazily
// made tables), then `runs` runs of repeated calls of at least 20 ms each.
inline double BestMillisecondsPerCall(const std::function<void()>& f, int runs = 7) {
    f();
    double best = 1e30;
    for (int run = 0; run < runs; ++run)
        best = std::min(best, MillisecondsPerCall(f));
    return best;
}

// The best times of two calls (ours and a reference) in processor time, their
// runs taken in turns so that a busy moment on a shared machine (caches,
// memory traffic) weighs on both alike.
inline void BestMillisecondsPerCallInTurns(const std::function<void()>& a, const std::function<void()>& b,
                                           double& bestA, double& bestB, int runs = 15) {
    a();
    b();
    bestA = bestB = 1e30;
    for (int run = 0; run < runs; ++run) {
        bestA = std::min(bestA, MillisecondsPerCall(a, ProcessorMilliseconds));
        bestB = std::min(bestB, MillisecondsPerCall(b, ProcessorMilliseconds));
    }
}
}  // namespace bench
