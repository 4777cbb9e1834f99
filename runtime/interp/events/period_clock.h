#pragma once
// The clock that the operation loop's tick periods look at. While the
// platform's clock word (OsHoldClockWord) shows what it showed at the last
// reading, the millisecond clock has not stepped since (but for the delay in
// waking the platform's timer) and is not read again: a period that needs no
// time costs a load and a comparison, and the first period after a step reads
// the clock, so that the pump comes at the first period once it is due.
// Without a word (none held, or the platform could not start its timer)
// every look reads the clock.
#include <atomic>
#include <cstdint>

class CPeriodClock {
public:
    CPeriodClock();
    ~CPeriodClock();
    CPeriodClock(const CPeriodClock&) = delete;
    CPeriodClock& operator=(const CPeriodClock&) = delete;

    // The word has not changed since the last Read.
    bool Unchanged() const { return m_word->load(std::memory_order_relaxed) == m_seen; }
    // The milliseconds now, the word noted first: a step while the clock
    // is read shows at the next look.
    uint32_t Read() {
        m_seen = m_word->load(std::memory_order_acquire) + m_wordless;
        return Now();
    }
    uint32_t Now() const { return m_now(m_context); }

    // The platform's word is held while anything holds this clock (a run
    // of the interpreter, however deep); one Release for each Hold.
    void Hold();
    void Release();

    // A test's clock: a word it changes at its steps and the time it shows.
    // It stays until the clock goes (the holds then leave the word alone).
    void UseTestClock(const std::atomic<uint32_t>* word, uint32_t (*now)(void* context), void* context);

private:
    void UseWord(const std::atomic<uint32_t>* word);

    const std::atomic<uint32_t>* m_word;
    uint32_t m_seen = 0;
    // 1 without a word: the value noted never matches the stand-in's 0.
    uint32_t m_wordless = 1;
    uint32_t (*m_now)(void* context);
    void* m_context = nullptr;
    int32_t m_holds = 0;
    bool m_platformWord = false;
    bool m_testClock = false;
};
