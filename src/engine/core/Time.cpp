#include "engine/core/Time.h"

#include <algorithm>

namespace eng {

void Time::BeginFrame(float unscaledSeconds) {
    unscaledSeconds = std::max(unscaledSeconds, 0.0f);
    unscaledDeltaTime = unscaledSeconds;
    unscaledTime += unscaledSeconds;
    deltaTime = std::min(unscaledSeconds, kMaxFrameTime) * timeScale;
    time += deltaTime;
    frameCount++;
}

bool Time::BeginFixedStep() {
    // A small tolerance keeps a frame of exactly n fixed steps from losing the last one to
    // rounding of the accumulated clocks.
    if (timeScale <= 0 || fixedTime + kFixedStep > time + 1e-7) return false;
    fixedTime += kFixedStep;
    inFixedStep = true;
    return true;
}

void Time::Reset() { *this = Time(); }

}  // namespace eng
