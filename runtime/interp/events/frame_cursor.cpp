/*
 * Moves an animated object's frame by calling its target's frame interface with m_argument.
 * NextFrame and NextBackward choose the next frame from the play flags and the loop counter, and
 * report reaching the end through ended. Step and StepBack move one frame. Advance moves as many
 * frames as the elapsed time allows, either by per-frame delays or by a rate added every
 * kRateStepMs, with 100 per frame. m_lastTime is the time origin these methods update.
 */
#include "runtime/interp/events/frame_cursor.h"

void CFrameCursor::Init(CAnimatedObject* target, uint32_t now, int32_t fixedRate) {
    m_target = target;
    m_lastTime = now;
    m_fixedRate = fixedRate;
    m_rateAccumulator = 0;
}

void CFrameCursor::SetFrame(int32_t frame, uint32_t now) {
    const uint32_t a = m_argument;
    // An unchanged or out-of-range frame is ignored, but the time is still reset.
    if (frame != m_target->GetCurrentFrame(a) && frame >= m_target->GetFirstFrame(a) &&
        frame <= m_target->GetLastFrame(a)) {
        m_target->SetFrame(frame, a);
        m_target->Update(a);
    }
    m_lastTime = now;
}

int32_t CFrameCursor::NextFrame(int32_t frame, int32_t& ended) {
    ended = 0;
    if ((m_playFlags & kBackward) != 0)
        return NextBackward(frame, ended);
    const uint32_t a = m_argument;
    if (frame < m_target->GetLastFrame(a))
        return frame + 1;
    // At the last frame with no loops left, the cursor stays there and reports the end.
    if (m_loopCounter == 0) {
        ended = 1;
        return frame;
    }
    // An endless counter is never decremented.
    if (m_loopCounter != kEndless)
        --m_loopCounter;
    if ((m_playFlags & kBackAndForth) != 0) {
        // Back-and-forth reverses the direction and holds the last frame for this step.
        m_playFlags ^= kBackward;
        return frame;
    }
    return m_target->GetFrameLimit(a);
}

int32_t CFrameCursor::NextBackward(int32_t frame, int32_t& ended) {
    const uint32_t a = m_argument;
    const int32_t first = m_target->GetFirstFrame(a);
    const bool bounce = (m_playFlags & kBackAndForth) != 0;
    // Without loops, and in the last of several loops: down to first, then end.
    if (m_loopCount == 0 || (m_loopCounter != kEndless && m_loopCounter == m_loopCount)) {
        if (frame > first)
            return frame - 1;
        ended = 1;
        return frame;
    }
    const int32_t limit = m_target->GetFrameLimit(a);
    if (m_loopCounter == kEndless) {
        if (frame != limit && frame > first)
            return frame - 1;
        if (!bounce)
            return m_target->GetLastFrame(a);
        m_playFlags ^= kBackward;
        return frame == limit ? frame : first;
    }
    if (frame > limit)
        return frame - 1;
    // Backward, the counter counts up toward m_loopCount; once it is equal, the first branch plays
    // the last loop down to the first frame and ends.
    ++m_loopCounter;
    if (!bounce)
        return m_target->GetLastFrame(a);
    m_playFlags ^= kBackward;
    return limit;
}

void CFrameCursor::StepWith(uint32_t now, bool back) {
    const uint32_t a = m_argument;
    const int32_t frame = m_target->GetCurrentFrame(a);
    int32_t ended = 0;
    // StepBack flips the direction only for this NextFrame call; the second xor undoes it, so a
    // bounce flip made inside NextFrame still takes effect.
    if (back)
        m_playFlags ^= kBackward;
    const int32_t next = NextFrame(frame, ended);
    if (back)
        m_playFlags ^= kBackward;
    if (next != frame) {
        m_target->SetFrame(next, a);
        m_target->Update(a);
    }
    // When play ends, m_lastTime is left unchanged.
    if (ended)
        m_target->EndPlay(a);
    else
        m_lastTime = now;
}

void CFrameCursor::Step(uint32_t now) {
    StepWith(now, false);
}

void CFrameCursor::StepBack(uint32_t now) {
    StepWith(now, true);
}

void CFrameCursor::Advance(uint32_t now) {
    const uint32_t a = m_argument;
    const int32_t shown = m_target->GetCurrentFrame(a);
    int32_t frame = shown;
    uint32_t t = m_lastTime;
    int32_t ended = 0;
    if (m_target->IsPaused(a) != 0) {
        t = now;  // paused time is not made up later
    } else if (m_fixedRate == 0) {
        // Whole frames only; the start of the frame on show stays the origin.
        int64_t budget = static_cast<int32_t>(now - t);
        // For example, 250 ms elapsed with delays of 100 advances two frames and moves t by 200;
        // the remaining 50 ms carry over because t stays the origin.
        while (ended == 0) {
            int32_t d = m_target->GetFrameDelay(frame, a);
            // A non-positive delay counts as 1 ms, so the loop cannot spin without using up the
            // budget.
            if (d <= 0)
                d = 1;
            budget -= d;
            if (budget < 0)
                break;
            t += static_cast<uint32_t>(d);
            frame = NextFrame(frame, ended);
        }
    } else {
        const int32_t rate = m_target->GetFrameDelay(frame, a);
        // There is one rate step per kRateStepMs until m_lastTime passes now. For example, a rate
        // of 250 advances two frames and leaves 50 in the accumulator.
        while (ended == 0 && static_cast<int32_t>(now - m_lastTime) > 0) {
            m_rateAccumulator += rate;
            // A rate above 100 moves more than one frame per step.
            while (m_rateAccumulator >= 100 && ended == 0) {
                m_rateAccumulator -= 100;
                frame = NextFrame(frame, ended);
            }
            m_lastTime += kRateStepMs;
        }
        // Time left within a step is dropped here; only the accumulator carries a fraction of a
        // frame to the next call.
        t = now;
    }
    if (frame != m_target->GetCurrentFrame(a)) {
        m_target->SetFrame(frame, a);
        m_target->Update(a);
    }
    // The time is settled before the end is told: the owner may drop the cursor.
    m_lastTime = t;
    if (ended)
        m_target->EndPlay(a);
}
