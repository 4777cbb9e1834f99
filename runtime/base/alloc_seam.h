#pragma once
// The retrying allocators' test seam as seen by an allocator with an inlined
// usual path (a pool pop): it takes that path only while the seam is idle,
// and otherwise goes through AllocRetryFrom (runtime/base/sys_utils.h), so an
// injected failure lands where it would.
#include <atomic>

namespace tw {
namespace detail {
// Injected failures not yet used up (armed by tw::testing::SetAllocFailures).
extern std::atomic<int> g_injectedFailures;
}  // namespace detail
}  // namespace tw

inline bool AllocSeamIdle() { return tw::detail::g_injectedFailures.load(std::memory_order_relaxed) == 0; }
