#pragma once

#include <cstdint>

namespace eng {

// The clocks of a scene. Scaled time stands still at time scale 0 (pause, end screen); the
// unscaled clocks always run. Inside a fixed step, DeltaTime reads as the fixed step and Now as
// the time of that step.
class Time {
public:
    static constexpr float kFixedStep = 0.02f;
    // Longest scaled frame the clocks accept; a longer hitch is clipped to this.
    static constexpr float kMaxFrameTime = 0.3333f;

    double Now() const { return inFixedStep ? fixedTime : time; }
    float DeltaTime() const { return inFixedStep ? kFixedStep : deltaTime; }
    float FixedDeltaTime() const { return kFixedStep; }
    double FixedTime() const { return fixedTime; }
    double UnscaledNow() const { return unscaledTime; }
    float UnscaledDeltaTime() const { return unscaledDeltaTime; }
    float TimeScale() const { return timeScale; }
    // Negative values count as 0.
    void SetTimeScale(float scale) { timeScale = scale > 0 ? scale : 0; }
    uint64_t FrameCount() const { return frameCount; }
    bool InFixedStep() const { return inFixedStep; }

    // Frame driver (used by the engine's frame loop).
    void BeginFrame(float unscaledSeconds);
    // True while another fixed step is due; advances the fixed clock and enters the step.
    bool BeginFixedStep();
    void EndFixedStep() { inFixedStep = false; }
    // Back to zero, time scale 1 (a scene reload).
    void Reset();

private:
    double time = 0;
    double fixedTime = 0;
    double unscaledTime = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    uint64_t frameCount = 0;
    bool inFixedStep = false;
};

}  // namespace eng
