/*
 * Keeps the word that CPeriodClock compares against: the platform's word while holds nest, a
 * constant zero word when none is held, or a test's word and time source once one is installed,
 * after which holds leave the platform alone.
 */
#include "runtime/interp/events/period_clock.h"

#include "runtime/interp/events/os_clock.h"

namespace {

const std::atomic<uint32_t> kNoWord{0};

uint32_t SystemMs(void*) {
    return OsTimeMs();
}

}  // namespace

CPeriodClock::CPeriodClock() : m_word(&kNoWord), m_now(&SystemMs) {}

CPeriodClock::~CPeriodClock() {
    if (m_platformWord)
        OsReleaseClockWord();
}

void CPeriodClock::UseWord(const std::atomic<uint32_t>* word) {
    m_word = word != nullptr ? word : &kNoWord;
    m_wordless = word != nullptr ? 0 : 1;
    // Noting one past the current value makes the next Unchanged false, so the first look reads
    // the clock: word 7 leaves m_seen at 8.
    m_seen = m_word->load(std::memory_order_relaxed) + 1;  // the next look reads
}

void CPeriodClock::Hold() {
    // Only the outermost Hold asks the platform for its word.
    if (m_holds++ != 0 || m_testClock)
        return;
    const std::atomic<uint32_t>* word = OsHoldClockWord();
    m_platformWord = word != nullptr;
    UseWord(word);
}

void CPeriodClock::Release() {
    // A Release without a matching Hold is ignored.
    if (m_holds == 0 || --m_holds != 0 || !m_platformWord)
        return;
    m_platformWord = false;
    UseWord(nullptr);
    OsReleaseClockWord();
}

void CPeriodClock::UseTestClock(const std::atomic<uint32_t>* word, uint32_t (*now)(void* context), void* context) {
    if (m_platformWord) {
        m_platformWord = false;
        OsReleaseClockWord();
    }
    m_testClock = true;
    m_now = now;
    m_context = context;
    UseWord(word);
}
