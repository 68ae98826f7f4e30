/*
 * Picks the frame cap that applies and hands out frame start times one period apart.
 */
#include "engine/app/FramePacer.h"

namespace eng {

int FramePacer::EffectiveCap(std::optional<int> option, int target, int displayRate, bool hidden) {
    int cap = option ? *option : target;
    if (cap < 0) cap = displayRate > 0 ? displayRate : kDefaultFps;
    // Unlimited is stored as 0, so a plain comparison would miss it.
    if (hidden && (cap == 0 || cap > kHiddenFps)) cap = kHiddenFps;
    return cap;
}

FramePacer::Clock::time_point FramePacer::Next(Clock::time_point now, int fps) {
    if (fps <= 0) {
        running = false;
        return now;
    }
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
    // At 50 fps with `next` at 100 ms, ending at 115 gives 120; ending at 125 restarts the beat
    // and gives 145.
    if (!running || now > next + period) next = now;
    running = true;
    next += period;
    return next;
}

}  // namespace eng
