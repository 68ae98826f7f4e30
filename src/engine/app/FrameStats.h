#pragma once

#include <cstddef>
#include <string>

#include "engine/core/SceneSystem.h"

namespace eng {

// What one frame cost, split the way the work divides: the game's and engine's update (events,
// fixed steps, updates, scheduled work, destroys), the preparation of the picture (the renderer
// gathering, culling and packing what it draws, and the GUI pass laying out its draw lists), and
// submitting it to GL up to the buffer swap (the driver's work). Milliseconds of wall time.
struct FrameSample {
    double frameMs = 0;  // from the start of this frame to the start of the next
    double updateMs = 0;
    double prepareMs = 0;
    double submitMs = 0;
    int drawCalls = 0;
    long long triangles = 0;
    size_t components = 0;  // live components in the scene
};

// Keeps the last frame's figures and the means of the last whole second of unscaled time, for
// the statistics overlay and the --stats file. Filled by the engine every frame.
class FrameStats final : public SceneSystem {
public:
    SystemOrder Order() const override { return SystemOrder::Render; }
    using SceneSystem::SceneSystem;

    // Adds a finished frame that ended at `unscaledNow` seconds.
    void Record(const FrameSample& sample, double unscaledNow);

    const FrameSample& Last() const { return last; }
    // Means over the last completed second (frames per second counted, not averaged).
    const FrameSample& Second() const { return second; }
    double SecondFps() const { return secondFps; }
    // Completed seconds so far; grows by one each time Second() is renewed.
    int Seconds() const { return seconds; }

    // One JSON object on one line with the last second's figures.
    std::string SecondJson() const;

private:
    FrameSample last, second, sum;
    int frames = 0, seconds = 0;
    double secondStart = -1, secondFps = 0;
};

}  // namespace eng
