#pragma once
// Pins the calling thread to its first allowed processor while it lives
// (Linux): code that chooses between a thread of its own and the caller's
// by the processors it may use takes the caller's.
#include <sched.h>

class PinnedToOne {
public:
    PinnedToOne() {
        m_saved = sched_getaffinity(0, sizeof m_old, &m_old) == 0;
        int first = 0;
        while (m_saved && first < CPU_SETSIZE && !CPU_ISSET(first, &m_old)) ++first;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(first, &one);
        m_set = m_saved && sched_setaffinity(0, sizeof one, &one) == 0;
    }
    ~PinnedToOne() {
        if (m_saved) sched_setaffinity(0, sizeof m_old, &m_old);
    }
    PinnedToOne(const PinnedToOne&) = delete;
    PinnedToOne& operator=(const PinnedToOne&) = delete;
    bool Ok() const { return m_set; }

private:
    cpu_set_t m_old;
    bool m_saved = false, m_set = false;
};
