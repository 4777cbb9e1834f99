#pragma once
// Millisecond clock of the operation loop, the tickers and the message pump.
#include <atomic>
#include <cstdint>

// A 32-bit millisecond counter that wraps around after about 49.7 days; compare
// times only through unsigned differences.
uint32_t OsTimeMs();

// A word that a timer thread of the platform's changes each time OsTimeMs
// may have stepped (every millisecond natively; at each tick of the system
// timer on Windows), later only by the delay in waking that thread: one load
// tells a loop that the clock has not moved since it last looked. The first
// hold starts the thread, the release of the last stops and joins it (one
// release for each hold that gave a word). Null when no thread could be
// started.
const std::atomic<uint32_t>* OsHoldClockWord();
void OsReleaseClockWord();
