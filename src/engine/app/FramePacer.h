#pragma once

#include <chrono>
#include <optional>

namespace eng {

// Paces the frames of a window to a frame cap by sleeping, not spinning, so the work per second
// follows the cap where vsync does not hold the frames back (a virtual display, a driver without
// it). Frames start on a steady beat; a frame that runs late by more than one period starts the
// beat again instead of hurrying to catch up.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // While out of sight (minimised, in the background) frames are made at most this often.
    static constexpr int kHiddenFps = 10;
    // Without a setting or a known display rate.
    static constexpr int kDefaultFps = 60;

    // The cap in force: the command line's over the game's (`target`, see Scene::TargetFrameRate),
    // -1 meaning the display's rate or kDefaultFps; 0 is unlimited. Hidden windows slow down.
    static int EffectiveCap(std::optional<int> option, int target, int displayRate, bool hidden);

    // When the next frame should start, given that this one ended at `now` and the cap is `fps`;
    // `now` itself when there is no cap.
    Clock::time_point Next(Clock::time_point now, int fps);

private:
    Clock::time_point next{};
    bool running = false;
};

}  // namespace eng
